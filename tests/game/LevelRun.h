#pragma once
// The gameplay scene played headless through the runner, and what its dumps show:
// the objects the player sees, their components, the events sent.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"

namespace hound::test {

using nlohmann::json;

inline const json& objectIn(const json& dump, std::string_view path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    throw std::runtime_error("no object " + std::string(path));
}

inline const json& componentIn(const json& dump, std::string_view path, const char* cls) {
    return objectIn(dump, path)["components"].at(cls);
}

// Active in the hierarchy: on the screen, or in the world.
inline bool activeIn(const json& dump, std::string_view path) { return objectIn(dump, path)["activeInHierarchy"]; }

inline std::vector<std::string> eventsIn(const json& dump) {
    std::vector<std::string> out;
    for (const json& e : dump["analytics"]) out.push_back(e["event"]);
    return out;
}

inline Vec3 vec3(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Runs the gameplay scene with `before` ahead of its first frame, then `scenario`,
// in which a line "snap NAME" writes the dump called NAME. The run's last state is
// the dump called "end".
inline std::map<std::string, json> playLevel(const std::string& before, const std::string& scenario) {
    TempDir dir;
    std::istringstream lines(scenario);
    std::string script;
    for (std::string line; std::getline(lines, line);)
        script += line.starts_with("snap ") ? "dump " + (dir.path() / (line.substr(5) + ".json")).string() + "\n"
                                            : line + "\n";
    RunResult r = runHound(before + "\n" + script + "\ndump\n", {"--scene", "DogLevelsALL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    std::map<std::string, json> out{{"end", *r.dump}};
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        out[entry.path().stem().string()] = json::parse(in);
    }
    return out;
}

}  // namespace hound::test
