/*
 * Only registers the class's one object reference for reflection.
 */
#include "flow/stamina_canvas_fix.h"

namespace game {

TESSERA_REFLECT(StaminaCanvasFix) {
    t.Field("m_CanvasRender", &StaminaCanvasFix::m_CanvasRender);
}

} // namespace game
