/*
 * Tells the engine's audio system when a listener comes on or goes off, and does nothing without
 * one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace hound {

void AudioListener::OnEnable() {
    if (Audio* audio = engine().findSystem<Audio>()) audio->listenerEnabled(*this);
}

void AudioListener::OnDisable() {
    if (Audio* audio = engine().findSystem<Audio>()) audio->listenerDisabled(*this);
}

}  // namespace hound
