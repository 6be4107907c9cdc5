/*
 * Only registers the class's one text reference for reflection.
 */
#include "flow/text_scaling_menu_script.h"

namespace game {

TESSERA_REFLECT(TextScalingMenuScript) {
    t.Field("m_VideoGameTrailerText", &TextScalingMenuScript::m_VideoGameTrailerText);
}

} // namespace game
