#include "core/gun_sway.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/view_bob.h"
#include "core/weapon.h"

namespace game {

TESSERA_REFLECT(GunSway) {
    t.Field("cameraObj", &GunSway::cameraObj);
    t.Field("playerObj", &GunSway::playerObj);
    t.Field("weaponObj", &GunSway::weaponObj);
    t.Field("swayAmount", &GunSway::swayAmount);
    t.Field("rollSwayAmount", &GunSway::rollSwayAmount);
    t.Field("walkBobYawAmount", &GunSway::walkBobYawAmount);
    t.Field("walkBobRollAmount", &GunSway::walkBobRollAmount);
    t.Field("sprintBobYawAmount", &GunSway::sprintBobYawAmount);
    t.Field("sprintBobRollAmount", &GunSway::sprintBobRollAmount);
    t.Field("localSide", &GunSway::localSide);
}

// --- stubs: the behaviour is written against these declarations ---

void GunSway::Start() {}
void GunSway::Update() {}

} // namespace game
