#pragma once
// The audio listener: the ears of the scene, usually on the main camera. Sounds are heard from
// its position and orientation. One listener is heard at a time: the one enabled last; with
// more than one enabled a warning is logged. With none, nothing is heard (play state goes on).

#include "engine/core/component.h"

namespace engine {

class AudioListener final : public Behaviour {
    TESSERA_TYPE(AudioListener, Behaviour)
public:
    AudioListener() = default;
    ~AudioListener() override;

    // Master volume of every sound, 0..1; default 1. Kept per engine context.
    static float volume();
    static void SetVolume(float volume);
    // Holds every sound where it is (isPlaying stays true, time stands still) until cleared.
    static bool pause();
    static void SetPause(bool pause);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
