#pragma once
// What the navigation tests share: a game whose frames are one physics step each,
// on a project with a "World" layer, and a yard to walk in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestSupport.h"

namespace hound::test {

class NavTest : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "nav";
        o.frameTime = 0.02;  // one physics step a frame
        return o;
    }
    Navigation& navigation() { return engine().system<Navigation>(); }
    NavMeshAgent& agent(std::string_view path) { return component<NavMeshAgent>(path); }
    Vec3 at(std::string_view path) { return object(path).transform().position(); }
};

// A 20 × 20 m yard (top at y = 0) with a wall across it from x = -6 to 6 at z = 0,
// marked as a navigation area; `inside` adds children to the area (comma first),
// `more` adds objects after it.
inline std::string yard(const std::string& more = "", const std::string& wallAt = "[0, 1, 0]",
                        const std::string& surface = R"({"type": "NavMeshSurface", "layerMask": ["World"]})",
                        const std::string& inside = "") {
    std::ostringstream s;
    s << R"({"objects": [{"name": "Level", "components": [)" << surface << R"(], "children": [
        {"name": "Ground", "layer": "World", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Wall", "layer": "World", "position": )"
      << wallAt << R"(, "components": [{"type": "BoxCollider", "size": [12, 2, 1]}]})" << inside << "]}" << more << "]}";
    return s.str();
}

}  // namespace hound::test
