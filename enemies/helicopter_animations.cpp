/*
 * Turns the body one degree per frame through named routines, one for each direction and one that
 * levels it. Nose down and left roll count up from 0, nose up and right roll count down from 360.
 * Each tilt raises a flag that tells ReturnToOriginalRotation which way to count back, so the
 * flags have to last until both axes are level. The routines share the body's local angles, with
 * pitch in x and roll in z.
 */
#include "enemies/helicopter_animations.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(HelicopterAnimations) {
    t.Field("helicopterTransform", &HelicopterAnimations::helicopterTransform);
    t.Field("frontTiltDegrees", &HelicopterAnimations::frontTiltDegrees);
    t.Field("backTiltDegrees", &HelicopterAnimations::backTiltDegrees);
    t.Field("sidesTiltDegrees", &HelicopterAnimations::sidesTiltDegrees);
    t.Field("frontTilt", &HelicopterAnimations::frontTilt);
    t.Field("backTilt", &HelicopterAnimations::backTilt);
    t.Field("leftTilt", &HelicopterAnimations::leftTilt);
    t.Field("rightTilt", &HelicopterAnimations::rightTilt);
    t.Operation("StartFrontTilt", &HelicopterAnimations::StartFrontTilt);
    t.Operation("StartBackTilt", &HelicopterAnimations::StartBackTilt);
    t.Operation("StartLeftTilt", &HelicopterAnimations::StartLeftTilt);
    t.Operation("StartRightTilt", &HelicopterAnimations::StartRightTilt);
    t.Operation("StopTilts", &HelicopterAnimations::StopTilts);
    t.Operation("SetUpHelicopterAnimations", &HelicopterAnimations::SetUpHelicopterAnimations);
    t.Routine("FrontTilt", &HelicopterAnimations::FrontTilt);
    t.Routine("BackTilt", &HelicopterAnimations::BackTilt);
    t.Routine("LeftTilt", &HelicopterAnimations::LeftTilt);
    t.Routine("RightTilt", &HelicopterAnimations::RightTilt);
    t.Routine("ReturnToOriginalRotation", &HelicopterAnimations::ReturnToOriginalRotation);
}

void HelicopterAnimations::Start() {
    // A body assigned beforehand wins; the search by name is a fallback.
    if (helicopterTransform) {
        return;
    }
    if (engine::GameObject* body = engine::GameObject::Find("Helicopter_anim")) {
        helicopterTransform = body->transform();
    } else {
        engine::LogWarning("HelicopterAnimations: no \"Helicopter_anim\" body; the helicopter "
                           "will not tilt",
                           name());
    }
}

void HelicopterAnimations::StartFrontTilt() {
    StartRoutine("FrontTilt");
}

void HelicopterAnimations::StartBackTilt() {
    StartRoutine("BackTilt");
}

void HelicopterAnimations::StartLeftTilt() {
    StartRoutine("LeftTilt");
}

void HelicopterAnimations::StartRightTilt() {
    StartRoutine("RightTilt");
}

void HelicopterAnimations::StopTilts() {
    StartRoutine("ReturnToOriginalRotation");
}

void HelicopterAnimations::SetUpHelicopterAnimations() {
    sidesTiltDegrees = 12;
    frontTiltDegrees = 20;
    backTiltDegrees = 12;
}

// The step counters are whole degrees compared against the float limits, so a limit of 20.5
// still tilts to 20 and stops.

engine::Routine HelicopterAnimations::FrontTilt() {
    // Raised before the first step, so levelling knows the direction even when the tilt has not
    // reached its limit.
    frontTilt = true;
    // The preset 20 writes 0 to 20 over 21 steps; the first write puts the pitch at 0 whatever it
    // was.
    for (int degree = 0; degree <= frontTiltDegrees; ++degree) {
        // The body may be gone after a wait, so it is checked again at each step.
        if (!helicopterTransform) {
            co_return;
        }
        // Just x is replaced; y and z are read again each frame, so a roll made meanwhile is kept.
        const engine::Vector3 euler = helicopterTransform->localEulerAngles();
        helicopterTransform->SetLocalEulerAngles({static_cast<float>(degree), euler.y, euler.z});
        co_await engine::WaitForEndOfFrame{};
    }
}

engine::Routine HelicopterAnimations::BackTilt() {
    backTilt = true;
    if (!helicopterTransform) {
        co_return;
    }
    // y and z are taken once and written back at each step, which holds them still during this
    // tilt.
    const engine::Vector3 start = helicopterTransform->localEulerAngles();
    // 360 is level and smaller values are nose up: the preset 12 ends at 348.
    for (int degree = 360; degree >= 360 - backTiltDegrees; --degree) {
        if (!helicopterTransform) {
            co_return;
        }
        helicopterTransform->SetLocalEulerAngles({static_cast<float>(degree), start.y, start.z});
        co_await engine::WaitForEndOfFrame{};
    }
}

engine::Routine HelicopterAnimations::LeftTilt() {
    leftTilt = true;
    for (int degree = 0; degree <= sidesTiltDegrees; ++degree) {
        if (!helicopterTransform) {
            co_return;
        }
        const engine::Vector3 euler = helicopterTransform->localEulerAngles();
        // Roll goes into z while x passes through, so a pitch routine can run side by side with
        // this one.
        helicopterTransform->SetLocalEulerAngles({euler.x, euler.y, static_cast<float>(degree)});
        co_await engine::WaitForEndOfFrame{};
    }
}

engine::Routine HelicopterAnimations::RightTilt() {
    rightTilt = true;
    // With 12 this runs from 360 to 348, the opposite roll to LeftTilt's 0 to 12.
    for (int degree = 360; degree >= 360 - sidesTiltDegrees; --degree) {
        if (!helicopterTransform) {
            co_return;
        }
        const engine::Vector3 euler = helicopterTransform->localEulerAngles();
        helicopterTransform->SetLocalEulerAngles({euler.x, euler.y, static_cast<float>(degree)});
        co_await engine::WaitForEndOfFrame{};
    }
}

namespace {

// One levelling step of one axis: the flag of the tilt that lowered the angle steps it back up,
// the other one steps it down. Returns true once the axis is level.
bool LevelAxis(float& angle, bool stepDownFlag, bool stepUpFlag) {
    // Stepping down, 3 becomes 2, then 1, and the next call sets 0 and reports level. Stepping up,
    // 348 climbs by one per call and is level once the angle reads back as 1 or less after the
    // full turn. With neither flag raised the angle drops to 0 at once.
    if (angle > 1) {
        if (stepDownFlag) {
            angle -= 1;
            return false;
        }
        if (stepUpFlag) {
            angle += 1;
            return false;
        }
    }
    angle = 0;
    return true;
}

} // namespace

engine::Routine HelicopterAnimations::ReturnToOriginalRotation() {
    for (;;) {
        if (!helicopterTransform) {
            co_return;
        }
        engine::Vector3 euler = helicopterTransform->localEulerAngles();
        // Both axes are stepped on each pass, since a level one just stays at 0. From x 20 and z
        // 12, the roll is level on the 12th pass and the pitch on the 20th.
        const bool xLevel = LevelAxis(euler.x, frontTilt, backTilt);
        const bool zLevel = LevelAxis(euler.z, leftTilt, rightTilt);
        helicopterTransform->SetLocalEulerAngles(euler);
        if (xLevel && zLevel) {
            // Cleared this late because an axis still tilted would jump to 0 without its flag
            // instead of stepping there.
            frontTilt = backTilt = leftTilt = rightTilt = false;
            co_return;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

} // namespace game
