#pragma once

// The audio module: clips (WAV files and generated sounds), sources, the listener and the
// choice of sound device (OpenAL Soft, or silent when there is none and in headless runs).

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
