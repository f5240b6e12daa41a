#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/math.h"
#include "engine/render/UiOverlay.h"

union SDL_Event;

namespace hound {

class Component;
class Engine;
class GameObject;
class Recorder;
class Renderer;
class SdlInput;

// The windowed game's inspector, shown and hidden with F1: a panel at the right of
// the window with the frame's time, draw calls and time scale, the scene tree of the
// active objects, and the selected object's components with their fields as the
// dump shows them, read anew every frame. A click on a field of a plain kind (a
// flag, a number, a text, a vector, a colour, a choice) edits it as the runner's
// `set` does: a flag turns over at once, the others take a JSON value typed in and
// Enter (Escape gives up). Each edit goes into the session's recording as its
// `set` line, so a replay meets it at the same moment. Drawn by the UI pass over
// the picture, so it is never part of the game; headless there is none.
class Inspector {
public:
    Inspector(Engine& engine, const SdlInput& devices, Recorder& recorder);

    // An event from SDL. True when it was the inspector's (F1; while it shows, the
    // clicks and the wheel on its panel and the typing of an edit): the game never
    // sees those.
    bool handle(const SDL_Event& event);
    // Lays the panel out for the last frame and draws it over the picture, when it shows.
    void drawOver(Renderer& renderer);

    // What F1 and the mouse do, in the game's pixels (origin bottom-left).
    bool showing() const { return showing_; }
    void toggle() { showing_ = !showing_; }
    // True when `pixel` is on the panel (and the click is the inspector's).
    bool click(Vec2 pixel);
    bool scroll(Vec2 pixel, int rows);  // rows > 0 scroll towards the top
    // The edit under way.
    bool editing() const { return edit_.component.get() != nullptr; }
    void type(std::string_view text) { edit_.text += text; }
    void erase();
    void commit();
    void cancel();

    // Lays the panel out for a screen of `width` × `height` pixels; `drawCalls` are the
    // last frame's.
    void layout(int width, int height, int drawCalls);
    const UiOverlay& overlay() const { return overlay_; }
    // The message of the last edit that was refused; empty when it went through.
    const std::string& problem() const { return problem_; }

private:
    // A line of the panel that a click acts on.
    struct Row {
        Rect rect;
        Ref<GameObject> object;      // the tree: select it
        Ref<Component> component;    // a field: edit it
        std::string field;
        nlohmann::json value;
    };
    struct Edit {
        Ref<Component> component;
        std::string field;
        std::string text;
    };

    void layoutTree(Rect area, float line, float size);
    void layoutSelection(Rect area, float line, float size);
    // Sets the field as `set` does and records it; false (and the problem kept) when refused.
    bool apply(Component& component, const std::string& field, const nlohmann::json& value);
    bool keyDown(int sdlKey);

    Engine& engine_;
    const SdlInput& devices_;
    Recorder& recorder_;
    bool showing_ = false;
    Ref<GameObject> selected_;
    int treeScroll_ = 0, fieldScroll_ = 0;  // rows scrolled past at the top
    Rect panel_, treeArea_, fieldArea_;
    Edit edit_;
    std::string problem_;
    bool pressedOnPanel_ = false;  // the mouse went down on the panel: its release is ours too
    UiOverlay overlay_;
    std::vector<Row> rows_;
};

// The fields of `component` that the inspector edits: flags, numbers, texts,
// vectors, colours and choices, and "enabled" for all but the transform.
std::vector<std::string> plainFields(Component& component);

}  // namespace hound
