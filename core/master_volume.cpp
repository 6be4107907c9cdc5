#include "core/master_volume.h"

namespace game {

TESSERA_REFLECT(MasterVolume) {}

} // namespace game
