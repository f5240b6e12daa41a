/*
 * Plays voices through OpenAL sources. Starting a voice fetches the clip's buffer, takes a source
 * and files it under the voice's id; later updates and stops look that id up and ignore one they
 * do not find, so a voice that failed to start needs no special handling. A stopped source goes to
 * a free list for the next start. The listener's position is kept here too, because partly placed
 * sounds are positioned relative to it.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace hound {

namespace {

// OpenAL's space is right-handed; ours is left-handed. Mirroring X carries one into
// the other, with left and right kept where the player expects them.
void toOpenAl(Vec3 v, ALfloat out[3]) {
    // The mirror is its own inverse: (2, 1, 5) becomes (-2, 1, 5), and negating X again gives the
    // engine's position back, as report does.
    out[0] = -v.x;
    out[1] = v.y;
    out[2] = v.z;
}

class OpenAlDevice final : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // With a roll-off of 1 the gain is the reference distance over the distance: a reference
        // of 1 heard from 4 metres gives 0.25. Distances are first clamped between reference and
        // maximum. This is context state, so the context must already be current.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    ~OpenAlDevice() override {
        // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
        // uses. The context is released before it is destroyed, and the device closes last.
        for (auto& [id, source] : voices_) alDeleteSources(1, &source);
        if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
        for (auto& [clip, buffer] : buffers_)
            if (buffer) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    void start(VoiceId voice, const AudioClip& clip, bool loop, float pitch, const VoiceState& state) override {
        // The buffer comes first, so a clip that cannot be played never takes a source.
        ALuint buffer = bufferOf(clip);
        if (!buffer) return;
        ALuint source = takeSource();
        if (!source) return;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_PITCH, pitch > 0 ? pitch : 1);
        // Placed before it plays, so the first samples already have the right gain and position,
        // and nothing remains of the source's previous voice.
        place(source, state);
        alSourcePlay(source);
        voices_[voice] = source;
    }

    void update(VoiceId voice, const VoiceState& state) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) place(it->second, state);
    }

    void stop(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        // The stop has to come first: OpenAL does not let the buffer of a playing source be
        // changed.
        alSourceStop(it->second);
        alSourcei(it->second, AL_BUFFER, 0);
        freeSources_.push_back(it->second);
        voices_.erase(it);
    }

    void listener(Vec3 position, Quat rotation, float masterVolume) override {
        listenerPosition_ = position;
        ALfloat p[3];
        toOpenAl(position, p);
        alListenerfv(AL_POSITION, p);
        ALfloat orientation[6];
        // OpenAL takes the orientation as six floats, the forward direction followed by the up
        // direction.
        toOpenAl(rotation * kForward, orientation);
        toOpenAl(rotation * kUp, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, masterVolume < 0 ? 0 : masterVolume);
    }

    OpenAlReport report() const {
        OpenAlReport r;
        for (const auto& [id, source] : voices_) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // A sound that ran out stays in voices_ until stop is called, so the state is checked
            // rather than the entries counted.
            if (state == AL_PLAYING) ++r.playingSources;
        }
        alGetListenerf(AL_GAIN, &r.listenerGain);
        ALfloat p[3];
        alGetListenerfv(AL_POSITION, p);
        r.listenerPosition = Vec3(-p[0], p[1], p[2]);
        return r;
    }

private:
    ALuint bufferOf(const AudioClip& clip) {
        // The entry goes in as 0 before decoding, so a clip that fails is remembered as unplayable
        // and not decoded again on each play.
        auto [it, fresh] = buffers_.try_emplace(&clip, 0);
        if (!fresh) return it->second;
        std::vector<std::int16_t> samples = clip.decode();
        if (samples.empty() || (clip.channels() != 1 && clip.channels() != 2)) return 0;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // The size is in bytes over both channels: 1000 stereo samples per channel are 2000
        // values, or 4000 bytes.
        alBufferData(buffer, clip.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        it->second = buffer;
        return buffer;
    }

    // Reuses a stopped source before asking OpenAL for a new one; 0 means none could be had.
    ALuint takeSource() {
        if (!freeSources_.empty()) {
            ALuint s = freeSources_.back();
            freeSources_.pop_back();
            return s;
        }
        ALuint s = 0;
        alGenSources(1, &s);
        // Out of hardware voices: this sound stays silent rather than cutting off another.
        return alGetError() == AL_NO_ERROR ? s : 0;
    }

    void place(ALuint source, const VoiceState& s) {
        alSourcef(source, AL_GAIN, s.gain);
        if (s.spatialBlend <= 0) {
            // Flat: at the listener's own ears, whatever the listener does.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            const ALfloat zero[3] = {0, 0, 0};
            alSourcefv(source, AL_POSITION, zero);
            // Sources are reused, so both branches set the relative flag and the roll-off;
            // otherwise a flat sound could keep the fading of a placed one.
            alSourcef(source, AL_ROLLOFF_FACTOR, 0);
            return;
        }
        // Part-way placed sounds are heard from part-way between the ears and the object.
        Vec3 heardAt = listenerPosition_ + (s.position - listenerPosition_) * std::min(s.spatialBlend, 1.0f);
        // With the ears at x = 0, the object at x = 10 and a blend of 0.5, the sound comes from x
        // = 5.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        ALfloat p[3];
        toOpenAl(heardAt, p);
        alSourcefv(source, AL_POSITION, p);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1);
        alSourcef(source, AL_REFERENCE_DISTANCE, s.minDistance > 0 ? s.minDistance : 0.01f);
        // Keeps the clamping range in order: a minimum of 5 with a maximum of 3 uses 5 for both.
        alSourcef(source, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance));
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<VoiceId, ALuint> voices_;
    std::vector<ALuint> freeSources_;
    // A value of 0 marks a clip that could not be turned into a buffer.
    std::unordered_map<const AudioClip*, ALuint> buffers_;
    // In engine space, not mirrored: place blends with it first and converts the result.
    Vec3 listenerPosition_{0};
};

// Opening a device probes the machine's sound systems, and each that finds no card
// writes its complaints to stderr. The game says what happened in one line of its
// own, so the probing runs with stderr closed.
ALCdevice* openQuietly(const std::string& name) {
    // Text already buffered is written out now, while the descriptor still points at the real
    // stderr.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirected only if the original was saved, since it could not be put back otherwise. If
    // either step failed, the probing is merely noisy.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
}

}  // namespace

std::optional<OpenAlReport> reportOf(const AudioDevice& device) {
    if (auto* al = dynamic_cast<const OpenAlDevice*>(&device)) return al->report();
    return std::nullopt;
}

std::unique_ptr<AudioDevice> openOpenAlDevice(Log& log, const std::string& deviceName) {
    ALCdevice* device = openQuietly(deviceName);
    if (!device) {
        log.line("no sound device: the game plays silently");
        return std::make_unique<NullAudioDevice>();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // The context must be current before OpenAlDevice is built, because its constructor sets the
    // distance model straight away.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log.line("no sound device: the game plays silently");
        return std::make_unique<NullAudioDevice>();
    }
    // From here the object owns the device and context, and its destructor releases them.
    return std::make_unique<OpenAlDevice>(device, context);
}

}  // namespace hound
