/*
 * Places UI objects on the screen, finds the topmost graphic under a point and turns touches,
 * mouse and stick input into handler calls. Placement climbs from an object to its canvas, while
 * hit testing walks down from each canvas; both apply the same rectangle rule. A pointer that
 * comes down on a live handler leaves an entry in the press list, and later moves and the lift go
 * to that handler, wherever the pointer is by then.
 */
#include "engine/ui/Ui.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"

namespace hound {

namespace {

// The handler behind a component, if it may take events now.
PointerHandler* liveHandler(Component* c) {
    if (!c) return nullptr;
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h) return nullptr;
    // A Behaviour must itself be enabled as well as sit on an active object; other components have
    // only their object's active state to check.
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled() ? h : nullptr;
    return c->gameObject().activeInHierarchy() ? h : nullptr;
}

// An enabled canvas counts as a root even when nested under another one; a disabled one is treated
// as an ordinary element.
bool isRootCanvas(const GameObject& g) {
    Canvas* c = g.GetComponent<Canvas>();
    return c && c->enabled();
}

// Recurses up to the nearest enabled canvas, then applies each RectTransform on the way back down,
// so every object gets its parent's finished rectangle. Returns false when the climb runs out of
// parents.
bool locate(const GameObject& g, Vec2 screen, Ui::Placement& out) {
    if (Canvas* c = g.GetComponent<Canvas>(); c && c->enabled()) {
        out.scale = c->scaleFactor(screen);
        out.rect = c->rect(screen);
        return true;
    }
    Transform* parent = g.transform().parent();
    if (!parent || !locate(parent->gameObject(), screen, out)) return false;
    // Without a RectTransform the object takes over its parent's rectangle unchanged.
    if (auto* rt = g.GetComponent<RectTransform>()) out.rect = rt->rectIn(out.rect);
    return true;
}

}  // namespace

Vec2 Ui::screenSize() const {
    const Platform* p = engine().findSystem<Platform>();
    return p ? Vec2(static_cast<float>(p->screenWidth), static_cast<float>(p->screenHeight)) : Vec2(1280, 720);
}

std::optional<Ui::Placement> Ui::place(const GameObject& object) const {
    Placement p;
    if (!locate(object, screenSize(), p)) return std::nullopt;
    return p;
}

void Ui::addCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps one entry, so it is not walked twice per raycast.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void Ui::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

// --- hit testing ------------------------------------------------------------------------

void Ui::walk(GameObject& object, const Rect& parent, Vec2 point, bool isRoot, Graphic*& hit) const {
    // An inactive object hides its whole subtree from the pointer.
    if (!object.activeInHierarchy()) return;
    if (!isRoot && isRootCanvas(object)) return;  // drawn, and hit, as a canvas of its own
    Rect rect = parent;
    if (!isRoot)
        if (auto* rt = object.GetComponent<RectTransform>()) rect = rt->rectIn(parent);
    // The test guards only this object's graphics. Children are walked even when the point is
    // outside, since they may reach beyond their parent's rectangle.
    if (rect.contains(point))
        for (const auto& c : object.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) hit = g;
    // Later siblings draw over earlier ones, children over their parent.
    for (Transform* child : object.transform().children()) walk(child->gameObject(), rect, point, false, hit);
}

Graphic* Ui::raycast(Vec2 screenPoint) {
    // Draw order: ascending sorting order, then creation; whatever is drawn last is on top.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        // The sequence breaks ties, because std::sort does not keep the order of equal elements.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->sequence() < b->sequence();
    });
    Vec2 screen = screenSize();
    Graphic* hit = nullptr;
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        float scale = canvas->scaleFactor(screen);
        // The point is divided by the scale to match the canvas-unit rectangles: pixel 300 at
        // scale 2 is unit 150. `hit` carries over between canvases, so a later canvas overrides an
        // earlier one.
        walk(canvas->gameObject(), canvas->rect(screen), screenPoint / scale, true, hit);
    }
    return hit;
}

Component* Ui::handlerAt(Vec2 screenPoint) {
    Graphic* hit = raycast(screenPoint);
    if (!hit) return nullptr;
    for (const Transform* t = &hit->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components())
            if (liveHandler(c.get())) return c.get();
        // The canvas object's own components have been tried by now; the climb must not pass on
        // into a canvas that encloses this one.
        if (isRootCanvas(t->gameObject())) break;
    }
    return nullptr;
}

// --- delivery ------------------------------------------------------------------------------

void Ui::input() {
    const Input* in = engine().findSystem<Input>();
    if (!in) return;
    for (const Touch& t : in->touches()) {
        switch (t.phase) {
            case TouchPhase::Began: pointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: pointerMoved(t.fingerId, t.position); break;
            case TouchPhase::Ended: pointerUp(t.fingerId, t.position, false); break;
            case TouchPhase::Canceled: pointerUp(t.fingerId, t.position, true); break;
            case TouchPhase::Stationary: break;
        }
    }
    constexpr int kMouse = -1;
    Vec2 mouse = in->mousePosition();
    // Movement in the frame of the press sends no drag; the press already starts from the current
    // position.
    if (in->GetMouseButtonDown(MouseButton::Left))
        pointerDown(kMouse, mouse);
    else if (in->GetMouseButton(MouseButton::Left) && in->mouseDelta() != Vec2(0))
        pointerMoved(kMouse, mouse);
    // Not an else: a press and release within one frame must deliver both, the down first.
    if (in->GetMouseButtonUp(MouseButton::Left)) {
        // A button let go because the window lost focus is no click.
        const Platform* p = engine().findSystem<Platform>();
        pointerUp(kMouse, mouse, p && !p->hasFocus);
    }
    if (in->stickChange()) moveSticks(*in->stickChange());
}

void Ui::pointerDown(int pointerId, Vec2 position) {
    // Keeps at most one press per pointer id; a repeated down replaces the old entry without an
    // OnPointerUp.
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == pointerId; });
    Component* handler = handlerAt(position);
    if (!handler) return;
    // Stored as a Ref and looked up again at each later event, since the handler may be disabled
    // or gone by then.
    presses_.push_back({pointerId, Ref<Component>(handler), position, position});
    liveHandler(handler)->OnPointerDown({pointerId, position, Vec2(0), position});
}

void Ui::pointerMoved(int pointerId, Vec2 position) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end()) return;
    PointerEventData e{pointerId, position, position - it->lastPosition, it->pressPosition};
    // Updated even if the handler is not live, so a drag after it comes back covers only the
    // latest step: from x 10 to 14 to 20, the second delta is 6.
    it->lastPosition = position;
    if (PointerHandler* h = liveHandler(it->handler.get())) h->OnDrag(e);
}

void Ui::pointerUp(int pointerId, Vec2 position, bool canceled) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end()) return;
    // Copied because erasing invalidates the iterator; the entry is gone before any handler code
    // runs.
    Press press = *it;
    presses_.erase(it);
    PointerEventData e{pointerId, position, position - press.lastPosition, press.pressPosition};
    Component* handler = press.handler.get();
    PointerHandler* h = liveHandler(handler);
    if (!h) return;
    h->OnPointerUp(e);
    // A click needs the pointer to lift over the handler it came down on.
    if (!canceled && liveHandler(handler) && handlerAt(position) == handler) h->OnPointerClick(e);
}

// Bypasses the press list: each active joystick gets the same change, either a reset or a new
// direction to hold.
void Ui::moveSticks(const StickChange& change) {
    for (Joystick* j : FindObjectsOfType<Joystick>()) {
        if (!j->isActiveAndEnabled()) continue;
        if (change.released)
            j->resetControls();
        else
            j->holdAt(change.direction);
    }
}

}  // namespace hound
