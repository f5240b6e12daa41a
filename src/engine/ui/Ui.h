#pragma once
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/math.h"
#include "engine/ui/RectTransform.h"

namespace hound {

class Canvas;
class Component;
class GameObject;
class Graphic;
struct StickChange;

// The UI of the run: lays out the canvases on the screen and delivers the
// pointers of the frame's input (every finger, and the mouse as pointer -1) to
// the elements under them, several at once; a stick moved without a finger goes
// to the live joysticks. Runs in the input stage, after Input, so that the
// behaviours' updates see what the pointers did.
class Ui final : public EngineSystem {
public:
    int stageOrder() const override { return -90; }

    // The screen, in pixels (the platform's; 1280 × 720 without one).
    Vec2 screenSize() const;

    // Where a UI object is on the screen. Absent when it is not below an enabled canvas.
    struct Placement {
        Rect rect;           // canvas units
        float scale = 1;     // screen pixels per canvas unit
        Rect screen() const { return rect.scaled(scale); }
    };
    std::optional<Placement> place(const GameObject& object) const;

    // The topmost graphic that catches pointers at `screenPoint` (pixels), or null.
    Graphic* raycast(Vec2 screenPoint);
    // The live pointer handler that an event at `screenPoint` goes to: the nearest
    // one from the graphic hit up to its canvas. Null when nothing is hit or
    // nothing there takes pointers.
    Component* handlerAt(Vec2 screenPoint);

    unsigned stages() const override { return stage::kInput; }

    void input() override;

    // Canvases come and go with their OnEnable and OnDisable.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    struct Press {
        int pointerId;
        Ref<Component> handler;
        Vec2 pressPosition;
        Vec2 lastPosition;
    };

    void pointerDown(int pointerId, Vec2 position);
    void pointerMoved(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position, bool canceled);
    void moveSticks(const StickChange& change);
    void walk(GameObject& object, const Rect& parent, Vec2 point, bool isRoot, Graphic*& hit) const;

    std::vector<Canvas*> canvases_;  // the enabled ones
    std::vector<Press> presses_;     // pointers down on a handler
};

}  // namespace hound
