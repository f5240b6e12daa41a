#pragma once
// A game on the UI fixture project (tests/fixtures/ui), with the screen, the
// fingers and the pointer in the test's hands.
#include <gmock/gmock.h>

#include <initializer_list>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Paths.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Ui.h"
#include "support/TestSupport.h"

namespace hound::test {

class UiTest : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "ui";
        return o;
    }

    Ui& ui() { return engine().system<Ui>(); }
    Input& input() { return engine().system<Input>(); }

    void screen(int width, int height) { engine().system<Platform>().SetResolution(width, height, false); }

    // A finger event, seen by the game at the next frame.
    void touch(int finger, TouchPhase phase, Vec2 at) { input().touchEvent(finger, phase, at); }
    void down(int finger, Vec2 at) { touch(finger, TouchPhase::Began, at); }
    void move(int finger, Vec2 at) { touch(finger, TouchPhase::Moved, at); }
    void up(int finger, Vec2 at) { touch(finger, TouchPhase::Ended, at); }
    // Down in one frame, up in the next.
    void tap(int finger, Vec2 at) {
        down(finger, at);
        frames(1);
        up(finger, at);
        frames(1);
    }

    // The path of the topmost graphic that catches a pointer at `at`; "" for none.
    std::string hitAt(Vec2 at) {
        Graphic* g = ui().raycast(at);
        return g ? objectPath(g->gameObject()) : "";
    }
};

// A JSON list of the given items.
inline std::string list(std::initializer_list<std::string> items) {
    std::string out = "[";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ", ";
        out += item;
    }
    out += "]";
    return out;
}

// A full-screen canvas that matches width and height equally, with `children`
// (a JSON list of objects) under it, after the root objects in `before`.
inline std::string canvasScene(const std::string& children, const std::string& before = "") {
    std::string scene = R"({"objects": [)";
    if (!before.empty()) scene += before + ", ";
    scene += R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": )";
    scene += children;
    scene += "}]}";
    return scene;
}

// A UI object: its rectangle (anchors, pivot, position, size), more components,
// its children (a JSON list) and more object keys ("active": false).
inline std::string element(const std::string& name, const std::string& rect, const std::string& components = "",
                           const std::string& children = "[]", const std::string& keys = "") {
    std::string object = "{";
    if (!keys.empty()) object += keys + ", ";
    object += R"("name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect + "}";
    if (!components.empty()) object += ", " + components;
    object += R"(], "children": )" + children + "}";
    return object;
}

}  // namespace hound::test
