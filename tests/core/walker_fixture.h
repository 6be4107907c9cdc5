#pragma once
// A player body on a floor, for the walker tests: the walker, Movement, a rigid body with its
// capsule, an InputControl and an FPSPlayer that the tests drive through their public fields
// (both switched off, so nothing overwrites those fields), and the main camera as a child of
// the player. The touch interface (UIInputManager) holds the direction flags.

#include <gtest/gtest.h>

#include <array>

#include "core/footsteps.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/locator.h"
#include "core/movement.h"
#include "core/smooth_mouse_look.h"
#include "core/touch_controls.h"
#include "core/ui_input_manager.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "flow/ui_game_play.h"

namespace game::walker_test {

using engine::GameObject;
using engine::Vector3;

constexpr double kStep = 0.02; // one frame = one physics step
constexpr int kPlayerLayer = 11;
constexpr int kLeanLayer = 20;
constexpr int kClipMask = ~((1 << kPlayerLayer) | (1 << kLeanLayer) | (1 << 2));

inline engine::BoxCollider* MakeBox(const char* name, const Vector3& center, const Vector3& size,
                                    int layer = 0) {
    GameObject* box = GameObject::Create(name);
    box->SetLayer(layer);
    box->transform()->SetPosition(center);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    return collider;
}

class WalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        GameObject::Create("Locator")->AddComponent<Locator>();
        touch = GameObject::Create("GamePlayButtons")->AddComponent<UIInputManager>();
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The floor's top is at y = 0.
    void MakeFloor() { MakeBox("Floor", Vector3(0, -0.5f, 0), Vector3(80, 1, 80)); }

    // The player standing at (x, feet, z); the walker starts at the first frame.
    void MakePlayer(const Vector3& feet = Vector3(0, 0, 0)) {
        playerObj = GameObject::Create("FPS Player");
        playerObj->SetTag("Player");
        playerObj->SetLayer(kPlayerLayer);
        playerObj->transform()->SetPosition(feet + Vector3(0, 1.02f, 0));
        body = playerObj->AddComponent<engine::Rigidbody>();
        capsule = playerObj->AddComponent<engine::CapsuleCollider>();
        input = playerObj->AddComponent<InputControl>();
        input->SetEnabled(false);
        vitals = playerObj->AddComponent<FPSPlayer>();
        vitals->SetEnabled(false);
        steps = playerObj->AddComponent<Footsteps>();
        steps->SetEnabled(false);
        walker = playerObj->AddComponent<FPSRigidBodyWalker>();
        walker->clipMask = kClipMask;
        walker->forwardCollision.layerMask = kClipMask;
        movement = playerObj->AddComponent<Movement>();

        GameObject* cameraObj = GameObject::Create("Main Camera");
        cameraObj->SetTag("MainCamera");
        cameraObj->transform()->SetParent(playerObj->transform(), false);
        cameraObj->transform()->SetLocalPosition(Vector3(0, 0.9f, 0));
        cameraObj->AddComponent<engine::Camera>();
        cameraAnimation = cameraObj->AddComponent<engine::Animation>();
        for (const char* name : {"CameraJump", "CameraLand"}) {
            engine::AnimationClip* clip = engine::AnimationClip::Create(name);
            clip->SetLength(0.5f);
            cameraAnimation->AddClip(clip, name);
        }
    }

    // The in-level HUD's joystick, publishing the virtual axes.
    void MakeJoystick() {
        joystick = GameObject::Create("Joystick")->AddComponent<Joystick>();
        joystick->CreateVirtualAxes();
        GameObject::Create("HUD")->AddComponent<UIGamePlay>()->_controls.joystick = joystick;
    }

    void Steps(int count) { context.StepFrames(count, kStep); }
    // Steps until the walker stands on the ground (at most 2 s).
    void Settle() {
        for (int i = 0; i < 100 && !walker->grounded; ++i)
            Steps(1);
        ASSERT_TRUE(walker->grounded);
    }
    float Now() const { return engine::Time::time(); }
    // The touch interface's direction flags: Left, Right, Forward, Back.
    std::array<bool, 4> Flags() const {
        return {touch->getLeft, touch->getRight, touch->getForward, touch->getBack};
    }
    void SetFlags(const std::array<bool, 4>& flags) {
        touch->getLeft = flags[0];
        touch->getRight = flags[1];
        touch->getForward = flags[2];
        touch->getBack = flags[3];
    }
    bool Flag(InterfaceDirection d) const { return Flags()[static_cast<int>(d)]; }
    void SetFlag(InterfaceDirection d, bool on) {
        std::array<bool, 4> flags = Flags();
        flags[static_cast<int>(d)] = on;
        SetFlags(flags);
    }

    engine::Context context;
    engine::LogCapture capture;
    UIInputManager* touch = nullptr;
    GameObject* playerObj = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    InputControl* input = nullptr;
    FPSPlayer* vitals = nullptr;
    Footsteps* steps = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    Movement* movement = nullptr;
    engine::Animation* cameraAnimation = nullptr;
    Joystick* joystick = nullptr;
};

} // namespace game::walker_test
