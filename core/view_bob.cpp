/*
 * Computes the head bob of the camera from the walker's input. Each Update turns sine waves into a
 * target offset, or picks a resting target when the player stands still or is off the ground, then
 * smooths towards it and writes the result into CameraKick. The smoothing runs in both cases, so
 * stopping eases the camera back instead of snapping it. A waveslice of zero is the sign that no
 * bob is under way. VerticalBob and HorizontalBob keep separate phases and smoothing state.
 */
#include "core/view_bob.h"

#include "core/camera_kick.h"
#include "core/footsteps.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace game {

using engine::LogWarning;
using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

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

namespace {

constexpr float kTwoPi = 2 * Mathf::PI;
// Smoothing time of the bob angles and of the sideways offset, in seconds.
constexpr float kBobSmoothTime = 0.1f;

// The main camera's CameraKick: the Locator's, else the one on the main camera.
CameraKick* FindCameraKick() {
    if (CameraKick* kick = Locator::Get<CameraKick>()) {
        return kick;
    }
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraKick>() : nullptr;
}

// The delta time test also protects both Updates, which divide by it.
bool Paused() {
    return !(Time::timeScale() > 0) || !(Time::deltaTime() > 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void VerticalBob::Start() {
    // A reference that is already set is kept; the lookups only fill gaps.
    if (!FPSWalkerComponent) {
        FPSWalkerComponent = GetComponent<FPSRigidBodyWalker>();
    }
    if (!IronsightsComponent) {
        IronsightsComponent = GetComponent<Ironsights>();
    }
    if (!FootstepsComponent) {
        FootstepsComponent = GetComponent<Footsteps>();
    }
    if (!CameraKickComponent) {
        CameraKickComponent = FindCameraKick();
    }
    // Only these two are required. Without Ironsights both idle bobs count as switched on, and
    // without Footsteps the bob is silent.
    if (!FPSWalkerComponent || !CameraKickComponent) {
        LogWarning("VerticalBob: needs the walker on its object and the main camera's CameraKick; "
                   "the camera will not bob",
                   name());
    }
}

void VerticalBob::Update() {
    if (Paused() || !FPSWalkerComponent || !CameraKickComponent) {
        return;
    }
    const float dt = Time::deltaTime();
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;

    waveslice = 0;
    horizontal = walker.inputX;
    vertical = walker.inputY;
    midpoint = walker.midPos;

    if (walker.moving && walker.grounded) {
        AdvanceWave(walker, dt);
    } else {
        // Restarts both waves, so walking begins from phase zero. Since the sine of 0 is 0, the
        // first moving frame still takes the idle branch below and the bob shows from the next
        // one.
        timer = 0;
        timerRoll = 0;
        tempLocalEulerAngles = Vector3::zero();
    }

    if (waveslice != 0) {
        // Caps diagonal input: 0.7 on both axes adds up to 1.4 and counts as 1, while a single
        // axis at 0.5 halves the bob.
        totalAxes = Mathf::Min(Mathf::Abs(horizontal) + Mathf::Abs(vertical), 1.0f);
        translateChange = waveslice * bobbingAmount * totalAxes;
        translateChangeRoll = wavesliceRoll * rollingAmount * totalAxes;
        translateChangePitch = waveslice * pitchingAmount * totalAxes;
        // Unlike roll and pitch, yaw is not scaled by totalAxes, so it keeps its full size at
        // partial input.
        translateChangeYaw = wavesliceRoll * yawingAmount;
        // The division makes the target depend on frame length: a translateChange of 0.05 raises
        // it by 0.05 at a dt of 0.01, but by 0.025 at 0.02.
        dampTo = midpoint + translateChange / dt * 0.01f;
        tempLocalEulerAngles = {translateChangePitch, translateChangeYaw, translateChangeRoll};
    } else {
        UpdateIdleBob(walker);
        totalAxes = 0;
        // Ironsights reads this value, so the breathing offset goes into dampTo alone and is not
        // reported as walking bob.
        translateChange = 0;
        dampTo = midpoint + idleYBob;
    }

    CameraKick& kick = *CameraKickComponent;
    // Changes of the walker's midPos pass through the same smoothing as the bob. camDampSpeed is
    // passed as the smoothing time, so a larger value makes the camera follow more slowly.
    dampOrg =
        Mathf::SmoothDamp(dampOrg, dampTo, dampVelocity, walker.camDampSpeed, Mathf::Infinity, dt);
    kick.dampOriginY = dampOrg;
    // The current angles are read from CameraKick itself, so whatever else changes bobAngles
    // becomes the starting point of the next step.
    kick.bobAngles = Vector3::SmoothDamp(kick.bobAngles, tempLocalEulerAngles, dampVelocity2,
                                         kBobSmoothTime, Mathf::Infinity, dt);
}

void VerticalBob::AdvanceWave(const FPSRigidBodyWalker& walker, float dt) {
    // The waves are sampled before their phases advance, so a frame shows the phase reached by the
    // frame before.
    waveslice = Mathf::Sin(timer);
    wavesliceRoll = Mathf::Sin(timerRoll);
    inputSpeed = Mathf::Max(Mathf::Abs(vertical), Mathf::Abs(horizontal));
    timer += bobbingSpeed * inputSpeed * dt;
    // Runs at half the bob speed and ignores input strength. At full input one roll cycle
    // therefore spans two bob cycles, which is two footsteps.
    timerRoll += bobbingSpeed * 0.5f * dt;
    if (timer > kTwoPi) {
        // Subtracting keeps the overshoot: a phase of 6.30 goes on from about 0.017, so the rhythm
        // does not drift as it would if set to zero.
        timer -= kTwoPi;
        // One footstep per bob cycle; ladders and edge climbs make their own sounds.
        if (!walker.noClimbingSfx && FootstepsComponent) {
            FootstepsComponent->FootstepSfx();
        }
    }
    if (timerRoll > kTwoPi) {
        timerRoll -= kTwoPi;
        if (!walker.grounded) {
            timerRoll = 0;
        }
    }
}

void VerticalBob::UpdateIdleBob(const FPSRigidBodyWalker& walker) {
    const bool swimBob = IronsightsComponent ? IronsightsComponent->cameraSwimBob : true;
    const bool idleBob = IronsightsComponent ? IronsightsComponent->cameraIdleBob : true;
    // Uses the game clock and not the walk phase, so breathing does not restart with each stop.
    // The swimming wave takes about 3.8 seconds and moves 0.08 each way; the one on land takes
    // about 5 seconds and moves 0.015.
    const float now = Time::time();
    if (walker.swimming && swimBob) {
        idleYBob = Mathf::Sin(1.65f * now) * 0.08f;
    } else if (!walker.swimming && idleBob) {
        idleYBob = Mathf::Sin(1.25f * now) * 0.015f;
    }
}

// ---------------------------------------------------------------------------------------------

void HorizontalBob::Start() {
    if (!FPSWalkerComponent) {
        FPSWalkerComponent = GetComponent<FPSRigidBodyWalker>();
    }
    if (!CameraKickComponent) {
        CameraKickComponent = FindCameraKick();
    }
    if (!FPSWalkerComponent || !CameraKickComponent) {
        LogWarning("HorizontalBob: needs the walker on its object and the main camera's "
                   "CameraKick; the camera will not bob sideways",
                   name());
    }
}

void HorizontalBob::Update() {
    if (Paused() || !FPSWalkerComponent || !CameraKickComponent) {
        return;
    }
    const float dt = Time::deltaTime();
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;

    waveslice = 0;
    horizontal = walker.inputX;
    vertical = walker.inputY;
    if (walker.moving && walker.grounded) {
        waveslice = Mathf::Sin(timer);
        inputSpeed = Mathf::Max(Mathf::Abs(vertical), Mathf::Abs(horizontal));
        // Follows the same speed rule as the vertical wave, but with its own bobbingSpeed, so the
        // two stay in step only while both speeds match.
        timer += bobbingSpeed * inputSpeed * dt;
        if (timer > kTwoPi) {
            timer -= kTwoPi;
        }
    } else {
        timer = 0;
    }

    if (waveslice != 0) {
        totalAxes = Mathf::Min(Mathf::Abs(horizontal) + Mathf::Abs(vertical), 1.0f);
        translateChange = waveslice * bobbingAmount * totalAxes;
        // Swings around zero, as there is no resting height to add; the frame length scaling is
        // that of the vertical bob.
        dampTo = translateChange / dt * 0.01f;
    } else {
        totalAxes = 0;
        translateChange = 0;
        dampTo = 0;
    }
    dampOrg = Mathf::SmoothDamp(dampOrg, dampTo, dampVelocity, kBobSmoothTime, Mathf::Infinity, dt);
    CameraKickComponent->dampOriginX = dampOrg;
}

} // namespace game
