/*
 * Turns look input into a smoothed rotation of its object, with recoil mixed in. Start fixes the
 * reference heading and the working sensitivity. Update then adds input to rotationX and
 * rotationY, limits them, and hands yaw, pitch and a blend factor to Turn. The base Turn follows
 * the input through TurnFree, while SmoothMouseLook faces currentEnemy instead when isSnapping is
 * set.
 */
#include "core/smooth_mouse_look.h"

#include <algorithm>
#include <cmath>

#include "core/input_control.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

TESSERA_REFLECT(SmoothLookBase) {
    t.Field("sensitivity", &SmoothLookBase::sensitivity);
    t.Field("sensitivityAmt", &SmoothLookBase::sensitivityAmt);
    t.Field("rotationX", &SmoothLookBase::rotationX);
    t.Field("rotationY", &SmoothLookBase::rotationY);
    t.Field("smoothSpeed", &SmoothLookBase::smoothSpeed);
    t.Field("recoilX", &SmoothLookBase::recoilX);
    t.Field("recoilY", &SmoothLookBase::recoilY);
    t.Field("inputControl", &SmoothLookBase::inputControl);
}
TESSERA_REFLECT(SmoothMouseLook) {
    t.Field("isSnapping", &SmoothMouseLook::isSnapping);
    t.Field("currentEnemy", &SmoothMouseLook::currentEnemy);
}
TESSERA_REFLECT(SmoothMouseLookKeyboard) {}

void SmoothLookBase::Start() {
    // The player's own InputControl (through FPSPlayer in the Locator, or the camera rig's
    // playerObj for the keyboard variant) is preferred once those land; the scene's first one
    // serves until then. Freezing a rigid body's rotation on this object waits for physics.
    if (!inputControl)
        inputControl = engine::FindObjectOfType<InputControl>();
    const engine::Camera* camera = engine::Camera::main();
    const engine::Transform* yawSource = camera ? camera->transform() : transform();
    // Only the heading is kept, so zero rotationX and rotationY mean a level view along the
    // starting direction.
    originalRotation = Quaternion::Euler(0, yawSource->eulerAngles().y, 0);
    sensitivityAmt = sensitivity;
}

void SmoothLookBase::Update() {
    const float timeScale = engine::Time::timeScale();
    const float smoothDt = engine::Time::smoothDeltaTime();
    // Also guards the division by timeScale below; input that arrives while time stands still is
    // not accumulated.
    if (timeScale <= 0 || smoothDt <= 0)
        return;
    const InputControl* input = inputControl.get();
    const float lookX = input ? input->lookX : 0;
    const float lookY = input ? input->lookY : 0;
    const float s = sensitivityAmt * timeScale;

    rotationX += lookX * s;
    rotationY += lookY * s;
    // A kick bigger than the pitch room left would be clipped by the clamp; fold it in instead.
    if (recoilY > maximumY - lookY * s) {
        // Moving the kick from one term to the other leaves their sum unchanged, so folding by
        // itself does not make the view jump.
        rotationY += recoilY;
        recoilY = 0;
    }
    if (recoilX > maximumX - lookX * s) {
        rotationX += recoilX;
        recoilX = 0;
    }
    // fmod drops whole turns and keeps the sign: 370 becomes 10 and -370 becomes -10, before the
    // limits apply.
    rotationX = std::clamp(std::fmod(rotationX, 360.0f), minimumX, maximumX);
    // The limits shift by recoilY so that the sum stays in range: with a maximum of 80 and a
    // recoil of 10, rotationY stops at 70 and inputY at 80.
    rotationY = std::clamp(std::fmod(rotationY, 360.0f), minimumY - recoilY, maximumY - recoilY);
    inputY = rotationY + recoilY;

    const Quaternion yaw = Quaternion::AngleAxis(rotationX + recoilX, Vector3::up());
    const Quaternion pitch = Quaternion::AngleAxis(rotationY + recoilY, Vector3::left());
    // At 60 frames a second and a time scale of 1 the factor is smoothSpeed itself; longer frames
    // get a proportionally larger one.
    Turn(yaw, pitch, smoothSpeed * smoothDt * 60 / timeScale);
}

void SmoothLookBase::Turn(const Quaternion& yaw, const Quaternion& pitch, float t) {
    TurnFree(yaw, pitch, t);
}

void SmoothLookBase::TurnFree(const Quaternion& yaw, const Quaternion& pitch, float t) {
    engine::Transform* self = transform();
    const Quaternion turned =
        Quaternion::Slerp(self->rotation(), originalRotation * yaw * pitch, t);
    const Vector3 euler = turned.eulerAngles();
    // Blending two rotations can bring in roll; rebuilding from x and y alone keeps the horizon
    // level.
    self->SetRotation(Quaternion::Euler(euler.x, euler.y, 0));
}

void SmoothMouseLook::Turn(const Quaternion& yaw, const Quaternion& pitch, float t) {
    if (!isSnapping) {
        TurnFree(yaw, pitch, t);
        return;
    }
    const engine::GameObject* enemy = currentEnemy.get();
    // Without an active enemy the rotation stays as it is, though Update goes on accumulating
    // input that takes effect once snapping ends.
    if (!enemy || !enemy->activeInHierarchy())
        return;
    engine::Transform* self = transform();
    Vector3 toEnemy = enemy->transform()->position() - self->position();
    // Dropping the height difference leaves the enemy to decide only the heading; the pitch still
    // comes from the input and recoil.
    toEnemy.y = 0;
    const Quaternion target = Quaternion::LookRotation(toEnemy) * pitch;
    self->SetRotation(Quaternion::Slerp(self->rotation(), target, t));
}

} // namespace game
