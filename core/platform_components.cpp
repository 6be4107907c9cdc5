/*
 * Switches the object back off from inside its own enable callback.
 */
#include "core/platform_components.h"

namespace game {

TESSERA_REFLECT(iOSGameObjectEnabler) {}

void iOSGameObjectEnabler::OnEnable() {
    gameObject()->SetActive(false);
}

TESSERA_REFLECT(InternetPing) {}

} // namespace game
