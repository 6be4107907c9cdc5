#include "flow/auto_android_off.h"

namespace game {

TESSERA_REFLECT(AutoAndroidOff) {}

} // namespace game
