/*
 * Writes paths for objects and components, and finds them again from such text. Both directions
 * rest on one rule: an index counts only namesakes, in the order of the list they stand in.
 * Lookups cut the path at each slash, let parseSegment split name from index and let pick choose
 * among the candidates; bad syntax and a missing object both end in null. The parsed names are
 * views into the caller's text.
 */
#include "engine/scene/Paths.h"

#include <charconv>

#include "engine/core/ClassRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hound {

namespace {

struct Segment {
    std::string_view name;
    int index = 0;
    bool ok = true;
};

// "Wheel[2]" gives name "Wheel" and index 2; "Wheel" alone gives index 0. "Wheel[]", "Wheel[x]",
// "Wheel[-1]" and a closing bracket with no opening one come back with `ok` false.
Segment parseSegment(std::string_view s) {
    Segment seg{s, 0, true};
    if (!s.empty() && s.back() == ']') {
        std::size_t open = s.rfind('[');
        if (open == std::string_view::npos) return {s, 0, false};
        std::string_view digits = s.substr(open + 1, s.size() - open - 2);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seg.index);
        if (ec != std::errc{} || p != digits.data() + digits.size() || seg.index < 0) return {s, 0, false};
        seg.name = s.substr(0, open);
    }
    return seg;
}

// The i-th of the same-named among `candidates`.
template <class List, class NameOf>
GameObject* pick(const List& candidates, const Segment& seg, NameOf nameOf) {
    int seen = 0;
    for (auto* c : candidates) {
        GameObject& g = nameOf(c);
        // The name test short-circuits, so `seen` advances on namesakes alone: for "B[1]" among A,
        // B, C, B it picks the last.
        if (g.name() == seg.name && seen++ == seg.index) return &g;
    }
    return nullptr;
}

// Goes down one segment per turn and stops early once pick finds nothing. "." stays on the same
// object, and a trailing slash adds no step, so "A/" ends at A.
GameObject* walk(GameObject* at, std::string_view rest) {
    while (at && !rest.empty()) {
        std::size_t slash = rest.find('/');
        Segment seg = parseSegment(rest.substr(0, slash));
        if (!seg.ok) return nullptr;
        if (seg.name != ".")
            at = pick(at->transform().children(), seg, [](Transform* t) -> GameObject& { return t->gameObject(); });
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return at;
}

// Adds the index only when namesakes exist, so a path changes form when a second sibling of that
// name appears.
std::string segmentOf(const GameObject& g, const std::vector<GameObject*>& siblings) {
    int index = 0, count = 0;
    for (const GameObject* s : siblings) {
        if (s->name() != g.name()) continue;
        if (s == &g) index = count;
        ++count;
    }
    return count > 1 ? g.name() + "[" + std::to_string(index) + "]" : g.name();
}

}  // namespace

std::string objectPath(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    if (parent) {
        std::vector<GameObject*> siblings;
        for (Transform* t : parent->children()) siblings.push_back(&t->gameObject());
        return objectPath(parent->gameObject()) + "/" + segmentOf(object, siblings);
    }
    // A root without a scene has no list to be counted in, so its name stands without an index.
    static const std::vector<GameObject*> none;
    return segmentOf(object, object.scene() ? object.scene()->roots() : none);
}

std::string componentPath(const Component& component) {
    const GameObject& g = component.gameObject();
    const std::string& cls = component.classInfo().name;
    // Counts components whose own class has this name; a derived class does not count here.
    int index = 0, count = 0;
    for (const auto& c : g.components()) {
        if (c->classInfo().name != cls) continue;
        if (c.get() == &component) index = count;
        ++count;
    }
    std::string out = objectPath(g) + ":" + cls;
    if (count > 1) {
        out += '[';
        out += std::to_string(index);
        out += ']';
    }
    return out;
}

GameObject* findByPath(const std::vector<GameObject*>& roots, std::string_view path) {
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    Segment seg = parseSegment(path.substr(0, slash));
    if (!seg.ok) return nullptr;
    GameObject* root = pick(roots, seg, [](GameObject* g) -> GameObject& { return *g; });
    return slash == std::string_view::npos ? root : walk(root, path.substr(slash + 1));
}

GameObject* findByPath(GameObject& root, std::string_view path) {
    if (path.empty()) return nullptr;
    return walk(&root, path);
}

Component* findComponent(const GameObject& object, std::string_view classAndIndex) {
    Segment seg = parseSegment(classAndIndex);
    if (!seg.ok) return nullptr;
    const ClassInfo* info = ClassRegistry::instance().find(seg.name);
    if (!info) return nullptr;
    // Transform is taken from the object itself rather than from its component list, and there is
    // just one, so "Transform[1]" finds nothing.
    if (seg.name == "Transform") return seg.index == 0 ? const_cast<Transform*>(&object.transform()) : nullptr;
    int seen = 0;
    for (const auto& c : object.components())
        if (c->classInfo().isA(*info) && seen++ == seg.index) return c.get();
    return nullptr;
}

std::optional<ComponentAddress> splitComponentPath(std::string_view path) {
    // The last colon splits, so an object name may hold one: "A:B/C:Light" gives "A:B/C" and
    // "Light". Both parts are views into `path` and must not outlive its text.
    std::size_t colon = path.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == path.size()) return std::nullopt;
    return ComponentAddress{path.substr(0, colon), path.substr(colon + 1)};
}

}  // namespace hound
