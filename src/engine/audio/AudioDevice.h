#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace hound {

class AudioClip;

// What plays the sounds: OpenAL in the windowed game, nothing headless. The audio
// system decides what plays and for how long (so headless runs and the windowed
// game agree on it); a device only makes it heard.
class AudioDevice {
public:
    using VoiceId = std::uint32_t;

    // How a voice sounds this frame.
    struct VoiceState {
        float gain = 1;           // 0..1, the source's volume with a one-shot's scale, before the master volume
        Vec3 position{0, 0, 0};   // world, metres
        float spatialBlend = 0;   // 0: flat, 1: placed at `position`
        float minDistance = 1;    // metres: full gain within, rolling off beyond
        float maxDistance = 500;  // metres: no further roll-off beyond
    };

    virtual ~AudioDevice() = default;
    virtual void start(VoiceId voice, const AudioClip& clip, bool loop, float pitch, const VoiceState& state) = 0;
    virtual void update(VoiceId voice, const VoiceState& state) = 0;
    virtual void stop(VoiceId voice) = 0;
    // The ears: where they are and the master volume (0..1) over everything.
    virtual void listener(Vec3 position, Quat rotation, float masterVolume) = 0;
};

// Headless: nothing is heard.
class NullAudioDevice final : public AudioDevice {
public:
    void start(VoiceId, const AudioClip&, bool, float, const VoiceState&) override {}
    void update(VoiceId, const VoiceState&) override {}
    void stop(VoiceId) override {}
    void listener(Vec3, Quat, float) override {}
};

}  // namespace hound
