#include "core/readme.h"

namespace game {

TESSERA_REFLECT(README) {}

} // namespace game
