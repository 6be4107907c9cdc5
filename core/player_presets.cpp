#include "core/player_presets.h"

namespace game {

TESSERA_REFLECT(PlayerPresets) {}

} // namespace game
