#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/math.h"

namespace hound {

class AudioClip;
class AudioListener;
class AudioSource;

// The audio of the run: every sound that plays (a source's clip, its one-shots,
// sounds at a point), how long each lasts, the listener and the master volume.
// Sounds run on real time, so slow motion and a paused game (time scale 0) do not
// hold them; a clip lasts its length divided by the pitch it started with. The
// device only makes them heard: headless it is the null device, and the run still
// knows what played and when.
class Audio final : public EngineSystem {
public:
    // `record`: keep the list of every sound that started (headless runs: the dump's `sounds`).
    explicit Audio(std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>(), bool record = true);
    ~Audio() override;

    // The listener's gain: 0 mutes everything, 1 plays sounds at their own volume.
    float masterVolume = 1;

    // Plays `clip` once at a world point, with no source: it stays where it started
    // and plays on across scene loads.
    void PlayClipAtPoint(const AudioClip& clip, Vec3 position, float volume = 1);

    // A sound that started.
    struct Played {
        std::string_view clip;    // its asset path
        std::string_view source;  // the source's object path when it started; empty for a sound at a point
        double realTime = 0;      // when it started, real seconds
        double endRealTime = -1;  // when it ran out or was stopped; -1 while it plays
        float volume = 1;         // its gain when it started, before the master volume
        bool oneShot = false;
    };
    const std::vector<Played>& played() const { return played_; }
    // Recording costs memory for every sound; a benchmark of the game's own work turns it off.
    void setRecording(bool on) { record_ = on; }
    // Sounds playing now.
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // What sources ask for (AudioSource's Play, PlayOneShot, Stop, isPlaying, time).
    void play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
    void stop(const AudioSource& source);
    bool playing(const AudioSource& source) const;
    float playTime(const AudioSource& source) const;

    void listenerEnabled(AudioListener& listener);
    void listenerDisabled(AudioListener& listener);

    // Ends the sounds that have run out and tells the device where the rest are.
    unsigned stages() const override { return stage::kRender; }
    void render() override;
    void dump(nlohmann::json& out) const override;

private:
    struct Voice {
        AudioDevice::VoiceId id = 0;
        const AudioClip* clip = nullptr;
        Ref<AudioSource> source;  // null for a sound at a point
        bool fromSource = false;
        bool oneShot = false;
        float volume = 1;  // a one-shot's scale on its source's volume; a point sound's own volume
        float pitch = 1;
        Vec3 position{0, 0, 0};
        double start = 0;  // real seconds
        int record = -1;   // index in played_
    };

    AudioDevice::VoiceState stateOf(const Voice& v) const;
    bool loops(const Voice& v) const;
    // Real time at which `v` runs out; infinite for a loop.
    double endOf(const Voice& v) const;
    AudioDevice::VoiceId begin(Voice v, std::string_view sourcePath);
    void end(Voice& v, double at);

    std::unique_ptr<AudioDevice> device_;
    bool record_;
    std::vector<Voice> voices_;
    std::vector<Played> played_;
    // Each source's path, made the first time it plays (assets' paths live as long as the run).
    std::unordered_map<std::uint64_t, std::string> sourcePaths_;
    const std::string& sourcePath(const AudioSource& source);
    Ref<AudioListener> listener_;
    AudioDevice::VoiceId nextId_ = 1;
};

}  // namespace hound
