/*
 * Keeps the list of sounding voices and works out from the real-time clock when each one ends,
 * without asking the device. begin() numbers a voice, records it if wanted, starts it on the
 * device and adds it to the list. render() then ends the voices that are over and sends the state
 * of the rest. end() only stops and stamps a voice, so its callers must erase it from voices_
 * afterwards.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/Paths.h"

namespace hound {

namespace {
double now() { return engine().time.realTime(); }
}  // namespace

Audio::Audio(std::unique_ptr<AudioDevice> device, bool record) : device_(std::move(device)), record_(record) {
    voices_.reserve(64);
}

Audio::~Audio() = default;

// --- starting and stopping -------------------------------------------------------------

const std::string& Audio::sourcePath(const AudioSource& source) {
    Handle h = source.gameObject().handle();
    // Index in the high 32 bits, generation in the low 32, so handles that differ in either have
    // separate entries. The returned string stays put when the map grows, which lets played_ hold
    // views of it.
    auto key = (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
    auto it = sourcePaths_.find(key);
    if (it == sourcePaths_.end()) it = sourcePaths_.emplace(key, objectPath(source.gameObject())).first;
    return it->second;
}

AudioDevice::VoiceId Audio::begin(Voice v, std::string_view sourcePath) {
    v.id = nextId_++;
    v.start = now();
    if (record_) {
        // The index stays valid because played_ only grows. Without recording it stays -1 and
        // end() skips the stamp.
        v.record = static_cast<int>(played_.size());
        played_.push_back({v.clip->path(), sourcePath, v.start, -1, stateOf(v).gain, v.oneShot});
    }
    device_->start(v.id, *v.clip, loops(v), v.pitch, stateOf(v));
    voices_.push_back(v);
    return v.id;
}

void Audio::end(Voice& v, double at) {
    device_->stop(v.id);
    if (v.record >= 0) played_[static_cast<std::size_t>(v.record)].endRealTime = at;
}

void Audio::PlayClipAtPoint(const AudioClip& clip, Vec3 position, float volume) {
    Voice v;
    v.clip = &clip;
    v.oneShot = true;
    v.volume = volume;
    v.position = position;
    begin(v, {});
}

void Audio::play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
    if (!oneShot) {
        // Play starts the source's clip over; its one-shots go on.
        double t = now();
        // Each voice is stopped and stamped first and erased after, since end() needs its id and
        // record.
        for (Voice& v : voices_)
            if (v.fromSource && !v.oneShot && v.source == &source) end(v, t);
        std::erase_if(voices_, [&](const Voice& v) { return v.fromSource && !v.oneShot && v.source == &source; });
    }
    Voice v;
    v.clip = &clip;
    v.source = Ref<AudioSource>(&source);
    v.fromSource = true;
    v.oneShot = oneShot;
    v.volume = volumeScale;
    v.pitch = source.pitch;
    // The object path is built only when a record will hold it.
    begin(v, record_ ? std::string_view(sourcePath(source)) : std::string_view());
}

void Audio::stop(const AudioSource& source) {
    double t = now();
    // A voice may have run out since the last render(): if it ended at 2.00 and stop comes at
    // 2.01, 2.00 is recorded. A loop's end is infinite, so it gets the current time.
    for (Voice& v : voices_)
        if (v.fromSource && v.source == &source) end(v, std::min(t, endOf(v)));
    std::erase_if(voices_, [&](const Voice& v) { return v.fromSource && v.source == &source; });
}

// --- what plays ---------------------------------------------------------------------------

bool Audio::loops(const Voice& v) const {
    // One-shots play once even if their source loops. For the rest the source's flag is read on
    // each call, and a source that is gone counts as not looping.
    if (v.oneShot) return false;
    const AudioSource* s = v.source.get();
    return s && s->loop;
}

// 88200 samples at 44100 Hz last 2 seconds, or 1 second at pitch 2. The floor of 0.001 keeps a
// zero or negative pitch from giving an infinite or backward length.
double Audio::endOf(const Voice& v) const {
    if (loops(v)) return std::numeric_limits<double>::infinity();
    double length = static_cast<double>(v.clip->samples()) / v.clip->frequency();
    return v.start + length / std::max(v.pitch, 1e-3f);
}

bool Audio::playing(const AudioSource& source) const {
    double t = now() + kClockEpsilon;
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.fromSource && v.source == &source && t < endOf(v); });
}

// Position in the clip's own seconds, one-shots ignored: 7 real seconds into a looping 3-second
// clip at pitch 1 gives 1. Returns 0 when the source's clip is not playing.
float Audio::playTime(const AudioSource& source) const {
    double t = now();
    for (const Voice& v : voices_) {
        if (!v.fromSource || v.oneShot || v.source != &source || t + kClockEpsilon >= endOf(v)) continue;
        double length = static_cast<double>(v.clip->samples()) / v.clip->frequency();
        double played = (t - v.start) * v.pitch;
        return static_cast<float>(loops(v) ? std::fmod(played, length) : played);
    }
    return 0;
}

AudioDevice::VoiceState Audio::stateOf(const Voice& v) const {
    AudioDevice::VoiceState s;
    if (!v.fromSource) {
        s.gain = v.volume;
        s.position = v.position;
        s.spatialBlend = 1;
        return s;
    }
    const AudioSource* src = v.source.get();
    // With its source gone, a voice gets the default state; the next render() ends it.
    if (!src) return s;
    // For a one-shot v.volume is its own scale, so a source at 0.5 playing one at 0.5 gives a gain
    // of 0.25.
    s.gain = src->mute ? 0.f : src->volume * v.volume;
    s.position = src->transform().position();
    s.spatialBlend = src->spatialBlend;
    s.minDistance = src->minDistance;
    s.maxDistance = src->maxDistance;
    return s;
}

void Audio::render() {
    // The small allowance ends a voice due at this instant now, even if rounding puts the clock
    // just short of it. playing() and playTime() allow the same, so they agree with this.
    double t = now() + kClockEpsilon;
    for (Voice& v : voices_) {
        double ends = endOf(v);
        // A source destroyed without being disabled first cannot happen; a voice whose
        // source is gone ends all the same.
        if (t >= ends || (v.fromSource && !v.source))
            end(v, std::min(ends, now()));
        else
            device_->update(v.id, stateOf(v));
    }
    // Must repeat the loop's test with the same t, so that exactly the voices ended above are
    // dropped.
    std::erase_if(voices_, [&](const Voice& v) { return t >= endOf(v) || (v.fromSource && !v.source); });
    const AudioListener* ears = listener_.get();
    // With no listener, sounds are heard from the origin, unrotated.
    device_->listener(ears ? ears->transform().position() : Vec3(0), ears ? ears->transform().rotation() : Quat(1, 0, 0, 0),
                      masterVolume);
}

// The listener enabled last is the one used.
void Audio::listenerEnabled(AudioListener& listener) { listener_ = Ref<AudioListener>(&listener); }

void Audio::listenerDisabled(AudioListener& listener) {
    // Disabling a listener that has already been replaced leaves the current one in place.
    if (listener_ == &listener) listener_ = nullptr;
}

void Audio::dump(nlohmann::json& out) const {
    nlohmann::json sounds = nlohmann::json::array();
    for (const Played& p : played_) {
        nlohmann::json s;
        s["clip"] = std::string(p.clip);
        // Sounds at a point have no source path and are written with null, as is the end time of a
        // sound still playing.
        s["source"] = p.source.empty() ? nlohmann::json(nullptr) : nlohmann::json(std::string(p.source));
        s["realTime"] = p.realTime;
        s["endRealTime"] = p.endRealTime < 0 ? nlohmann::json(nullptr) : nlohmann::json(p.endRealTime);
        s["volume"] = floatJson(p.volume);
        s["oneShot"] = p.oneShot;
        sounds.push_back(std::move(s));
    }
    out["sounds"] = std::move(sounds);
}

}  // namespace hound
