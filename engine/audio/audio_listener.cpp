/*
 * Enrols a listener with the current context's AudioSystem while it is enabled, and keeps master
 * volume and pause there too, so they outlast any one listener.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_local.h"

namespace engine {

TESSERA_REFLECT(AudioListener) {}

AudioListener::~AudioListener() {
    if (detail::AudioSystem* system = detail::AudioSystem::Find()) {
        system->RemoveListener(*this);
    }
}

float AudioListener::volume() {
    return detail::AudioSystem::Get().listenerVolume;
}

void AudioListener::SetVolume(float volume) {
    // std::clamp would let NaN through, so a value that is not finite leaves the volume as it was.
    if (std::isfinite(volume)) {
        detail::AudioSystem::Get().listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    }
}

bool AudioListener::pause() {
    return detail::AudioSystem::Get().listenerPaused;
}

void AudioListener::SetPause(bool pause) {
    detail::AudioSystem::Get().listenerPaused = pause;
}

void AudioListener::OnEnable() {
    detail::AudioSystem::Get().AddListener(*this);
}

void AudioListener::OnDisable() {
    if (detail::AudioSystem* system = detail::AudioSystem::Find()) {
        system->RemoveListener(*this);
    }
}

} // namespace engine
