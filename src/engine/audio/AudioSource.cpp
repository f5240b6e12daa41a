/*
 * Turns requests on a source into calls on the engine's audio system, which is also asked what is
 * playing and for how long; the source itself keeps only settings. Play and PlayOneShot go through
 * canPlay first, while Stop and the two queries also cope with an engine that has no audio system.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    engine().log.warning(std::string(what) + " not played: the audio source on \"" + gameObject().name() +
                         "\" is disabled or inactive");
    return false;
}

void AudioSource::Play() {
    // A missing clip returns before canPlay, so a disabled source without a clip writes no
    // warning.
    if (!clip || !canPlay("sound")) return;
    engine().system<Audio>().play(*this, *clip.get(), 1, false);
}

void AudioSource::Stop() {
    if (Audio* audio = engine().findSystem<Audio>()) audio->stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip* other, float volumeScale) {
    if (!other || !canPlay("one-shot")) return;
    engine().system<Audio>().play(*this, *other, volumeScale, true);
}

bool AudioSource::isPlaying() const {
    const Audio* audio = engine().findSystem<Audio>();
    return audio && audio->playing(*this);
}

float AudioSource::time() const {
    const Audio* audio = engine().findSystem<Audio>();
    return audio ? audio->playTime(*this) : 0.f;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
    v("spatialBlend", spatialBlend);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
}

std::optional<FieldError> AudioSource::checkFields() const {
    if (volume < 0 || volume > 1) return FieldError{"volume", "must be within 0..1"};
    // Zero is refused as well, since a clip lasts its length over its pitch.
    if (pitch <= 0) return FieldError{"pitch", "must be above 0"};
    // Equal distances pass. A minimum of 5 with a maximum of 3 fails, and a negative minimum is
    // also reported under maxDistance.
    if (minDistance < 0 || maxDistance < minDistance)
        return FieldError{"maxDistance", "the distances must satisfy 0 <= minDistance <= maxDistance"};
    return std::nullopt;
}

void AudioSource::methods(MethodRegistrar& r) {
    r("Play", &AudioSource::Play);
    r("Stop", &AudioSource::Stop);
}

}  // namespace hound
