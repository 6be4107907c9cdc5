/*
 * Registers the button list under its scene name, `m_Buttons`, and nothing else.
 */
#include "flow/toggle_ui_button.h"

namespace game {

TESSERA_REFLECT(ToggleUIButton) {
    t.Field("m_Buttons", &ToggleUIButton::m_Buttons);
}

} // namespace game
