#pragma once
// A game whose assets folder the test fills: a project with no scenes of its own,
// and the sounds that a case needs.
#include <gmock/gmock.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "support/TestSupport.h"

namespace hound::test {

class AudioTest : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = scratch_.path() / "assets";
        scratch_.write("assets/project.json", R"({"buildList": []})");
        return o;
    }

    // Writes `bytes` to assets/`path`.
    void asset(const std::string& path, const std::string& bytes) { scratch_.write("assets/" + path, bytes); }

    Audio& audio() { return engine().system<Audio>(); }
    double now() { return engine().time.realTime(); }
};

}  // namespace hound::test
