/*
 * Reads scene-format JSON and builds the object tree it describes, expanding template instances on
 * the way. build handles one object, then its components, then its children, which come back to
 * build; an object with a "template" key goes through instantiateTemplate, which builds the
 * template's data and lays the instance's own settings over it. Every object made lands in one
 * flat list, owned_, whatever its place in the tree. References are resolved by the caller through
 * the shared context after building, and only then can checkRequiredReferences and
 * validateTemplates do their work.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/JsonNumbers.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Paths.h"
#include "engine/scene/Template.h"

namespace hound {

using nlohmann::json;

namespace {

// applyObjectKeys refuses any key that is not listed here, so a new key must be added both here
// and where it is read. "components", "children" and "template" are listed although other methods
// read them.
const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position",
                                              "rotation", "scale",   "components", "children", "template",
                                              "override"};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Objects nest at most this deep in a scene, templates' objects included. The engine
// walks the hierarchy by recursion (transforms, paths, waking), so a limit keeps a
// hostile file from overflowing the stack; the game's scenes nest fewer than ten.
constexpr int kMaxDepth = 100;

// Counts `parent` and all its ancestors, so a root, whose parent is null, gets 0 and its child 1.
int depthBelow(const Transform* parent) {
    int depth = 0;
    for (; parent; parent = parent->parent()) ++depth;
    return depth;
}

std::string objectWhere(const std::string& file, const std::string& path) {
    return file + ": object " + inQuotes(path);
}

Vec3 readVec3(const json& j, const std::string& where, const char* key) {
    // The shape is settled first, so a failure in the loop below can only be a number out of
    // range, such as 1e39, and the message can quote that one number.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw LoadError(where + ": " + key + ": expected [x, y, z], got " + describeJson(j));
    Vec3 v;
    for (int i = 0; i < 3; ++i) {
        std::optional<float> x = floatFromJson(j[static_cast<std::size_t>(i)]);
        if (!x) throw LoadError(where + ": " + key + ": " + notAFloat(j[static_cast<std::size_t>(i)]));
        v[i] = *x;
    }
    return v;
}

// A component's own check of its fields, as a load error in the loader's words.
void checkComponent(const Component& c, const std::string& at) {
    // An empty field name means the complaint concerns the component as a whole, and the message
    // then leaves the field part out.
    if (std::optional<FieldError> e = c.checkFields())
        throw LoadError(at + (e->field.empty() ? "" : " field " + inQuotes(e->field)) + ": " + e->message);
}

}  // namespace

json parseJsonFile(const std::string& file, const std::string& shownName) {
    // Binary mode keeps every byte as it is in the file, so the parser's byte offsets still match
    // `text` where text mode would translate line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(shownName + ": cannot read the file", StatusCode::Missing);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    // "file:line:col: " of the byte at `at`.
    auto place = [&](std::size_t at) {
        at = std::min(at, text.size());
        int line = 1, col = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        return shownName + ":" + std::to_string(line) + ":" + std::to_string(col) + ": ";
    };
    try {
        return json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        // The parser's text repeats the place: "[json.exception.parse_error.101] parse error
        // at line 5, column 10: syntax error ..."; only what follows is news.
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) {
            if (auto q = what.find(": ", p); q != std::string::npos) what = what.substr(q + 2);
        }
        // The parser counts bytes from 1, while `place` takes an offset from 0; a byte of 0 has
        // nothing before it to step back to.
        throw LoadError(place(e.byte == 0 ? 0 : e.byte - 1) + what);
    } catch (const json::exception& e) {
        // A number beyond double range: "[json.exception.out_of_range.406] number overflow
        // parsing '1e400'" names the number but not its place; its first occurrence is it.
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        std::size_t open = what.find('\''), close = what.rfind('\'');
        // Two separate quotes are needed: with one, open equals close, and with none both are
        // npos, so the test fails in either case and the message names the file alone.
        std::size_t at = open < close ? text.find(what.substr(open + 1, close - open - 1)) : std::string::npos;
        throw LoadError((at == std::string::npos ? shownName + ": " : place(at)) + what);
    }
}

int layerFromJson(const json& j, const std::string& where) {
    if (j.is_string()) {
        int l = engine().layers.NameToLayer(j.get<std::string>());
        if (l < 0) throw LoadError(where + ": unknown layer " + inQuotes(j.get<std::string>()));
        return l;
    }
    std::optional<int> l = intFromJson(j);
    // The range is that of 32 layers. 3.0 is refused too, because the parser holds it as a double
    // and intFromJson takes integers only.
    if (!l || *l < 0 || *l > 31)
        throw LoadError(where + ": layer: expected a layer name or a whole number from 0 to 31, got " + foundJson(j));
    return *l;
}

// Recurses through addChildren. The object joins its parent before anything else is read, so
// depthBelow sees the full chain of ancestors when its children are built. `parentPath` only
// serves error messages; the hierarchy itself comes from `parent`.
GameObject& SceneBuilder::build(const json& object, Transform* parent, GameObject* root, const std::string& parentPath) {
    if (!object.is_object()) throw LoadError(file_ + ": expected an object, got " + describeJson(object));
    if (object.contains("template")) return instantiateTemplate(object, parent, root, parentPath);
    if (!object.contains("name") || !object["name"].is_string())
        throw LoadError(file_ + ": an object under " + inQuotes(parentPath.empty() ? "the scene" : parentPath) +
                        " has no \"name\"");
    std::string name = object["name"].get<std::string>();
    // An object with 99 ancestors is the hundredth level and passes; one with 100 is refused as
    // "nested 101 deep", before it is created.
    if (depthBelow(parent) >= kMaxDepth)
        throw LoadError(file_ + ": object " + inQuotes(name) + " is nested " + std::to_string(depthBelow(parent) + 1) +
                        " deep; objects nest at most " + std::to_string(kMaxDepth) + " deep");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (object.contains("override"))
        throw LoadError(objectWhere(file_, path) + ": \"override\" belongs to a template instance");

    auto owned = std::make_unique<GameObject>(name);
    GameObject& g = *owned;
    g.sequence = engine().world.nextSequence();
    // Ownership moves to the builder before any later step can throw, so a failed load frees the
    // object with the builder. `g` stays valid, since moving the pointer or growing the vector
    // does not move the object.
    owned_.push_back(std::move(owned));
    if (parent) g.transform().SetParent(parent, false);
    // A template's own root is where its relative paths start.
    GameObject* scope = root ? root : nullptr;
    // The name was given to the constructor, so this call passes false and leaves it alone.
    applyObjectKeys(g, object, objectWhere(file_, path), false);
    if (object.contains("components")) addComponents(g, object["components"], scope, path);
    if (object.contains("children")) addChildren(g, object["children"], scope, path);
    return g;
}

// Serves plain objects and template instances alike. A key that is absent leaves the present value
// untouched, which is how an instance keeps whatever its template set. Unknown keys are refused
// before the first setter runs.
void SceneBuilder::applyObjectKeys(GameObject& g, const json& object, const std::string& where, bool isInstance) {
    for (auto& [key, value] : object.items())
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
            throw LoadError(where + ": unknown key " + inQuotes(key));
    if (isInstance && object.contains("name")) {
        if (!object["name"].is_string()) throw LoadError(where + ": name: expected a string");
        g.setName(object["name"].get<std::string>());
    }
    if (object.contains("tag")) {
        if (!object["tag"].is_string()) throw LoadError(where + ": tag: expected a string");
        g.setTag(object["tag"].get<std::string>());
    }
    if (object.contains("layer")) g.setLayer(layerFromJson(object["layer"], where));
    if (object.contains("active")) {
        if (!object["active"].is_boolean()) throw LoadError(where + ": active: expected true or false");
        g.setActiveSelfQuiet(object["active"].get<bool>());
    }
    Transform& t = g.transform();
    if (object.contains("position")) t.setLocalPosition(readVec3(object["position"], where, "position"));
    if (object.contains("rotation")) t.setLocalEulerAngles(readVec3(object["rotation"], where, "rotation"));
    if (object.contains("scale")) t.setLocalScale(readVec3(object["scale"], where, "scale"));
}

// Each entry is created, attached, handed to the object, filled from its JSON and checked before
// the next one starts. `root` is passed on to readFields as the scope for references: the
// template's root inside a template, null in a scene.
void SceneBuilder::addComponents(GameObject& g, const json& list, GameObject* root, const std::string& path) {
    std::string where = objectWhere(file_, path);
    if (!list.is_array()) throw LoadError(where + ": components: expected an array");
    for (const json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw LoadError(where + ": a component without \"type\"");
        std::string type = c["type"].get<std::string>();
        const ClassInfo* info = ClassRegistry::instance().find(type);
        if (!info) throw LoadError(where + ": unknown component " + inQuotes(type));
        // A class without a create function cannot be made from data, and an object already has
        // its Transform, whose values come from the object's own keys.
        if (!info->create || type == "Transform")
            throw LoadError(where + ": component " + inQuotes(type) + " cannot be added");
        std::unique_ptr<Component> comp = info->create();
        comp->attach(g, *info, engine().world.nextSequence());
        std::string at = where + " component " + inQuotes(type);
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean()) throw LoadError(at + ": enabled: expected true or false");
            comp->setEnabledQuiet(c["enabled"].get<bool>());
        }
        // Kept because the move on the next line empties `comp`, while the fields are still to be
        // read.
        Component* raw = comp.get();
        g.attachComponent(std::move(comp));
        // The pointer enters as a Component* and must be cast back from void* to exactly that type
        // before `fields` is called. The two names at the end are the keys this loop has handled
        // itself.
        readFields([](void* p, FieldVisitor& v) { static_cast<Component*>(p)->fields(v); }, raw, c, ctx_, root, at,
                   {"type", "enabled"});
        checkComponent(*raw, at);
    }
}

void SceneBuilder::addChildren(GameObject& g, const json& list, GameObject* root, const std::string& path) {
    if (!list.is_array()) throw LoadError(objectWhere(file_, path) + ": children: expected an array");
    for (const json& child : list) build(child, &g.transform(), root, path);
}

// Works in two scopes. The template's data is built first, with the template's file name in errors
// and its root as the start of paths; then the instance's keys, overrides, extra components and
// extra children are applied in the scope of the surrounding object. That order lets the
// instance's values win.
GameObject& SceneBuilder::instantiateTemplate(const json& object, Transform* parent, GameObject* root,
                                              const std::string& parentPath) {
    std::string shown = object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>()
                                                                              : std::string("(template)");
    std::string path = parentPath.empty() ? shown : parentPath + "/" + shown;
    std::string where = objectWhere(file_, path);
    if (!object["template"].is_string()) throw LoadError(where + ": template: expected a path");
    std::string tpath = object["template"].get<std::string>();
    const Template* tpl;
    try {
        tpl = &ctx_.assets->load<Template>(tpath);
    } catch (const LoadError& e) {
        // The template's own message is kept and prefixed with the instance that asked for it, so
        // both places can be found.
        throw LoadError(where + ": " + e.what());
    }
    // An instance without a name of its own is called as the template's root.
    if (!object.contains("name") && tpl->root().is_object() && tpl->root().contains("name") &&
        tpl->root()["name"].is_string()) {
        shown = tpl->root()["name"].get<std::string>();
        path = parentPath.empty() ? shown : parentPath + "/" + shown;
        where = objectWhere(file_, path);
    }
    // The stack holds only templates whose data is being built right now. If A holds B and B holds
    // A, the second A finds itself in [A, B] and stops the recursion; two instances of A side by
    // side are fine, as the first is popped before the second starts.
    if (std::find(templateStack_.begin(), templateStack_.end(), tpath) != templateStack_.end())
        throw LoadError(where + ": template " + inQuotes(tpath) + " contains itself");

    // The template's own data resolves its paths from its root, and errors name its file.
    templateStack_.push_back(tpath);
    // The file name and the stack are put back only when the template was built without a throw. A
    // builder that threw therefore must not be used again; the callers here drop it.
    std::string outerFile = file_;
    file_ = tpath;
    GameObject* instanceRoot = nullptr;
    {
        // The root is built first so that its components can refer to it as ".".
        const json& data = tpl->root();
        // The root of a template may not be an instance itself, so the build call below never
        // comes straight back to this method.
        if (!data.is_object() || data.contains("template") || !data.contains("name"))
            throw LoadError(tpath + ": a template holds one object with a \"name\"");
        // Copied key by key: a copy of the whole would copy every child too, by recursion.
        json rootOnly = json::object();
        for (auto& [key, value] : data.items())
            if (key != "components" && key != "children") rootOnly[key] = value;
        // Without components or children this call has nothing that needs a scope, so null will
        // do; both are added right after, with the new root as their scope.
        instanceRoot = &build(rootOnly, parent, nullptr, parentPath);
        std::string tplPath = instanceRoot->name();
        if (data.contains("components")) addComponents(*instanceRoot, data["components"], instanceRoot, tplPath);
        if (data.contains("children")) addChildren(*instanceRoot, data["children"], instanceRoot, tplPath);
    }
    file_ = outerFile;
    templateStack_.pop_back();

    // What the instance sets is resolved where the instance stands.
    applyObjectKeys(*instanceRoot, object, where, true);
    // The instance may just have renamed the root, so the path is taken from the object again for
    // the messages about its added components and children.
    path = parentPath.empty() ? instanceRoot->name() : parentPath + "/" + instanceRoot->name();
    // Overrides come before the instance's own additions, so a key can only reach what the
    // template built.
    if (object.contains("override")) {
        const json& ov = object["override"];
        if (!ov.is_object()) throw LoadError(where + ": override: expected {\"PATH:Component\": {field: value}}");
        for (auto& [key, fields] : ov.items()) {
            // "Body/Wheel[1]:Light" splits into the object "Body/Wheel[1]", searched from the
            // instance's root, and the component "Light"; ".:Light" means the root itself. A key
            // without a colon gives no address and ends in the same error as an unknown object.
            auto addr = splitComponentPath(key);
            GameObject* target = addr ? findByPath(*instanceRoot, addr->objectPath) : nullptr;
            if (!target) throw LoadError(where + ": override " + inQuotes(key) + ": no such object in the template");
            Component* c = findComponent(*target, addr->component);
            if (!c) throw LoadError(where + ": override " + inQuotes(key) + ": no such component in the template");
            readFields([](void* p, FieldVisitor& v) { static_cast<Component*>(p)->fields(v); }, c, fields, ctx_, root,
                       where + " override " + inQuotes(key));
            // The component passed this check with the template's values, but the override may
            // have changed them, so it is checked again.
            checkComponent(*c, where + " override " + inQuotes(key));
        }
    }
    if (object.contains("components")) addComponents(*instanceRoot, object["components"], root, path);
    if (object.contains("children")) addChildren(*instanceRoot, object["children"], root, path);
    return *instanceRoot;
}

void SceneBuilder::checkRequiredReferences() const {
    // owned_ is flat, so this covers every depth and the objects of template instances too. The
    // first empty reference ends the check.
    for (const std::unique_ptr<GameObject>& g : owned_) {
        for (const auto& c : g->components()) {
            // A component switched off takes no part in the frame: its references are
            // checked when it is switched on (the runner's `set ...enabled true`).
            if (!c->enabled()) continue;
            if (std::optional<std::string> empty = emptyRequiredReference(*c))
                throw LoadError(objectWhere(file_, objectPath(*g)) + " component " + inQuotes(c->classInfo().name) +
                                " " + *empty);
        }
    }
}

// Uses ctx.templates as a work list, taken from the back. Each template is built once on its own,
// and the ones it names join the list; those already validated are skipped, so templates that name
// each other do not keep the loop going.
void validateTemplates(BuildContext& ctx) {
    // Checking a template may meet further templates; go until none is left.
    while (!ctx.templates.empty()) {
        const Template* t = ctx.templates.back();
        ctx.templates.pop_back();
        if (t->validated) continue;
        auto* mutableT = const_cast<Template*>(t);
        mutableT->validated = true;  // before building: a template may name itself in a field
        // A separate context lets the template resolve by itself, without the roots of the scene
        // that named it. It is declared before the builder, which keeps a reference to it.
        BuildContext inner;
        inner.assets = ctx.assets;
        try {
            SceneBuilder builder(inner, t->path());
            // A bare instance sends the check through the same code a scene would use. The objects
            // belong to the builder and are destroyed with it at the end of the try block.
            json wrapper = {{"template", t->path()}};
            builder.build(wrapper, nullptr, nullptr, "");
            inner.resolve();
            builder.checkRequiredReferences();
        } catch (const LoadError&) {
            // The mark was set early, so it must be taken back on failure; otherwise a later check
            // would skip a template that never passed.
            mutableT->validated = false;
            throw;
        }
        for (const Template* more : inner.templates) ctx.templates.push_back(more);
    }
}

const AssetKind Template::kAssetKind{
    "template", [](const std::filesystem::path& file, std::string_view path) -> std::unique_ptr<AssetBase> {
        // Loading a template only parses it; objects arise when an instance is built. `file` is
        // the path to open and `path` the name shown in errors.
        return std::make_unique<Template>(parseJsonFile(file.string(), std::string(path)));
    }};

}  // namespace hound
