#include "core/view_bob.h"

#include "core/camera_kick.h"
#include "core/footsteps.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"

namespace game {

TESSERA_REFLECT(VerticalBob) {
    t.Field("bobbingSpeed", &VerticalBob::bobbingSpeed);
    t.Field("bobbingAmount", &VerticalBob::bobbingAmount);
    t.Field("rollingAmount", &VerticalBob::rollingAmount);
    t.Field("yawingAmount", &VerticalBob::yawingAmount);
    t.Field("pitchingAmount", &VerticalBob::pitchingAmount);
    t.Field("translateChange", &VerticalBob::translateChange);
    t.Field("FPSWalkerComponent", &VerticalBob::FPSWalkerComponent);
    t.Field("IronsightsComponent", &VerticalBob::IronsightsComponent);
    t.Field("FootstepsComponent", &VerticalBob::FootstepsComponent);
    t.Field("CameraKickComponent", &VerticalBob::CameraKickComponent);
}

TESSERA_REFLECT(HorizontalBob) {
    t.Field("bobbingSpeed", &HorizontalBob::bobbingSpeed);
    t.Field("bobbingAmount", &HorizontalBob::bobbingAmount);
    t.Field("translateChange", &HorizontalBob::translateChange);
    t.Field("waveslice", &HorizontalBob::waveslice);
    t.Field("dampOrg", &HorizontalBob::dampOrg);
    t.Field("FPSWalkerComponent", &HorizontalBob::FPSWalkerComponent);
    t.Field("CameraKickComponent", &HorizontalBob::CameraKickComponent);
}

// --- stubs: the behaviour is written against these declarations ---

void VerticalBob::Start() {}
void VerticalBob::Update() {}
void HorizontalBob::Start() {}
void HorizontalBob::Update() {}

} // namespace game
