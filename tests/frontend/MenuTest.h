#pragma once
// The real menu scene played headless through the runner, each run from a fresh
// data directory unless a test gives one: what the player sees in the dumps and
// what is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace hound::test {

using nlohmann::json;

inline const std::vector<std::string> kPanels = {"MainPanel", "SocialPanel", "SettingsPanel", "DogSelection",
                                                 "LevelSelection", "LoadingScreen", "ExitDialog", "Shop"};

inline const json& object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    throw std::runtime_error("no object " + path);
}

inline bool active(const json& dump, const std::string& path) {
    return object(dump, path)["activeInHierarchy"].get<bool>();
}

inline std::string textOf(const json& dump, const std::string& path) {
    return object(dump, path)["components"]["Text"]["text"].get<std::string>();
}

// The panels that show, by index.
inline std::vector<int> panelsShown(const json& dump) {
    std::vector<int> out;
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        if (active(dump, "Canvas/" + kPanels[i])) out.push_back(static_cast<int>(i));
    return out;
}

inline std::vector<std::string> events(const json& dump) {
    std::vector<std::string> out;
    for (const json& e : dump["analytics"]) out.push_back(e["event"]);
    return out;
}

// The dogs whose model stands on show in the menu's clearing.
inline std::vector<int> dogsOnShow(const json& dump) {
    std::vector<int> out;
    for (int i = 0; i < 4; ++i)
        if (active(dump, "Dogs/Dog " + std::to_string(i))) out.push_back(i);
    return out;
}

// The four places that show the bones balance.
inline std::vector<std::string> balances(const json& dump) {
    std::vector<std::string> out;
    for (const char* panel : {"MainPanel", "DogSelection", "LevelSelection"})
        out.push_back(textOf(dump, std::string("Canvas/") + panel + "/Bones/Count"));
    out.push_back(textOf(dump, "Canvas/Shop/Box/Bones/Count"));
    return out;
}

// Runs the menu scene with `scenario` and a dump at its end.
inline json runMenu(const std::string& scenario, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--scene", "Menu"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = runHound(scenario + "\ndump\n", args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    return *r.dump;
}

// Dumps taken along one run, by the name given to each `dump` of the scenario.
class Snapshots {
public:
    std::string at(const std::string& name) { return "dump " + (dir_.path() / (name + ".json")).string(); }
    json operator[](const std::string& name) const {
        std::ifstream in(dir_.path() / (name + ".json"));
        if (!in) throw std::runtime_error("no snapshot " + name);
        return json::parse(in);
    }

private:
    TempDir dir_;
};

// The buttons the tests press, by path.
inline const std::string kPlay = "press Canvas/MainPanel/Play\nframes 1\n";
inline const std::string kDogRight = "press Canvas/DogSelection/Following\nframes 1\n";
inline const std::string kDogLeft = "press Canvas/DogSelection/Previous\nframes 1\n";
inline const std::string kGoWithDog = "press Canvas/DogSelection/Offer/Next/Button\nframes 1\n";
// The main panel's sound switch is one button that shows how the sound stands.
inline const std::string kSoundOff = "press Canvas/MainPanel/Sound/On\nframes 1\n";
inline const std::string kSoundOn = "press Canvas/MainPanel/Sound/Off\nframes 1\n";
// From the main panel to the level selection, with the first dog.
inline const std::string kToLevelSelection = kPlay + kGoWithDog;

inline std::string levelButton(int n) { return "Canvas/LevelSelection/Grid/Level " + std::to_string(n) + "/Button"; }

// From the level selection into level n, with its first frames run.
inline std::string intoLevel(int n) { return "press " + levelButton(n) + "\nwait 5.2\nframes 8\n"; }

inline std::string dogSteps(int steps) {
    std::string out;
    for (int i = 0; i < steps; ++i) out += kDogRight;
    return out;
}

}  // namespace hound::test
