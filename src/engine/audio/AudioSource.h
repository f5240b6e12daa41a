#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Method.h"
#include "engine/scene/Asset.h"

namespace hound {

// A sound player on an object: its clip, and one-shots layered on top. A 3D
// source (spatialBlend above 0) is heard from its object's position. Playing is
// on real time: a clip lasts its length over its pitch. A disabled source, or one
// on an inactive object, plays nothing, and disabling a source stops it.
class AudioSource final : public Behaviour {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed, read when a sound starts
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` whenever the source comes on
    bool mute = false;
    float spatialBlend = 0;    // 0: flat (2D), 1: placed in the world (3D)
    float minDistance = 1;     // metres: full volume within
    float maxDistance = 500;   // metres: no further fading beyond

    // Plays `clip` from its start (again, if it was playing).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `other` once over whatever plays, at `volumeScale` times the volume.
    void PlayOneShot(const AudioClip* other, float volumeScale = 1);
    void PlayOneShot(const AssetRef<AudioClip>& other, float volumeScale = 1) { PlayOneShot(other.get(), volumeScale); }
    // The clip or a one-shot is playing.
    bool isPlaying() const;
    // Seconds into the clip started by Play; 0 when it is not playing.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    // "Play" and "Stop", for bound controls.
    static void methods(MethodRegistrar& r);

private:
    bool canPlay(const char* what) const;
};

}  // namespace hound
