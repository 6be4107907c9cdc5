#include "core/play_audio_delayed.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(playAudioDelayed) {
    t.Field("timer", &playAudioDelayed::timer);
    t.Routine("PlayLater", &playAudioDelayed::PlayLater);
}

void playAudioDelayed::Start() {
    if (GetComponent<engine::AudioSource>() == nullptr) {
        engine::LogWarning("playAudioDelayed on \"" + name() + "\" has no audio source");
        return;
    }
    StartRoutine(PlayLater());
}

engine::Routine playAudioDelayed::PlayLater() {
    // The game clock, not the source's own real-time delay: a paused game holds the sound back.
    co_await engine::WaitForSeconds{timer};
    if (auto* source = GetComponent<engine::AudioSource>()) {
        source->Play();
    }
}

} // namespace game
