/*
 * Registers the component with an empty reflection table and adds no behaviour.
 */
#include "enemies/helicopter_sound_manager.h"

namespace game {

TESSERA_REFLECT(HelicopterSoundManager) {}

} // namespace game
