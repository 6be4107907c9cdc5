/*
 * Looks the audio source up afresh on each enable and starts it; without one it only logs a
 * warning.
 */
#include "core/play_audio.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(PlayAudio) {}

void PlayAudio::OnEnable() {
    auto* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        engine::LogWarning("PlayAudio on \"" + name() + "\" has no audio source");
        return;
    }
    source->Play();
}

} // namespace game
