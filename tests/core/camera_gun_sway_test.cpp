/*
 * Checks how far the weapon lags behind when the camera look turns, and how the weapon rig follows
 * the look. A test sets walker, player, sights or weapon fields, steps an engine::Context and
 * turns the look; GunSway answers by writing the sights' side value and its own transform. The
 * context must exist before the Rig, and a few still frames run before a turn is measured so that
 * the turn is the only change. The remaining tests cover weapon changes, leaning and a paused
 * game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/gun_sway.h"
#include "core/ironsights.h"
#include "core/player_weapons.h"
#include "core/view_bob.h"
#include "core/weapon.h"
#include "engine/core/core.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"

namespace game::camera_gun_sway_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Time;

constexpr double kFrame = 0.02;

// The sway on the weapon rig, turned by the camera look. The player's components sit on an
// inactive object, so only the fields the test writes drive the sway.
struct Rig {
    // The weapon is reached through player, weaponManager and activeWeapon, so a test changes the
    // weapon in hand by writing holder->activeWeapon. The camera is a child of the look and
    // therefore turns with it.
    Rig() {
        GameObject* playerObj = GameObject::Create("FPS Player");
        playerObj->SetActive(false);
        walker = playerObj->AddComponent<FPSRigidBodyWalker>();
        sights = playerObj->AddComponent<Ironsights>();
        playerObj->AddComponent<HorizontalBob>();
        player = playerObj->AddComponent<FPSPlayer>();
        holder = playerObj->AddComponent<PlayerWeapons>();
        weapon = playerObj->AddComponent<Weapon>();
        player->weaponManager = holder;
        holder->activeWeapon = weapon;

        look = GameObject::Create("Look");
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera->transform()->SetParent(look->transform(), false);

        sway = GameObject::Create("Weapon Rig")->AddComponent<GunSway>();
        // The sway is handed two objects and no component pointers, so what it uses of the player
        // has to be among the components added to playerObj above.
        sway->cameraObj = look;
        sway->playerObj = playerObj;
    }
    // Turns the look by `yaw` degrees in one frame and returns the sights' side lag.
    float SideAfterTurn(engine::Context& context, float yaw) {
        // The yaw is an absolute angle set before the step. Calling with 45 twice is therefore one
        // turn and then a still look, and a following call with 0 turns 45 degrees back.
        look->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
        context.Step(kFrame);
        return sights->side;
    }

    // The rig keeps these pointers for the tests to write through and does not delete what they
    // point to.
    FPSRigidBodyWalker* walker;
    Ironsights* sights;
    FPSPlayer* player;
    PlayerWeapons* holder;
    Weapon* weapon;
    GameObject* look;
    GunSway* sway;
};

// A 45 degree turn in one frame is large enough to hit the limit, so side equals the clamp itself:
// negative for a turn to positive yaw, positive for the turn back.
TEST(GunSway, LagsAgainstATurnWithinTheClampOfTheState) {
    struct Case {
        std::string name;
        bool running, zoomed, reloading;
        float clamp; // swingAmt with sway amounts of 1
    };
    // The last row expects the walking clamp of 0.035 and not the aiming one of 0.025: reloading
    // cancels the effect of zoom.
    const std::vector<Case> cases{
        {"walking", false, false, false, 0.035f},
        {"running", true, false, false, 0.02f},
        {"aiming", false, true, false, 0.025f},
        {"zoomed while reloading", false, true, true, 0.035f},
    };
    for (const Case& c : cases) {
        engine::Context context;
        Rig rig;
        rig.walker->canRun = c.running;
        rig.player->zoomed = c.zoomed;
        rig.sights->reloading = c.reloading;
        context.StepFrames(5, kFrame);
        EXPECT_FLOAT_EQ(rig.SideAfterTurn(context, 45), -c.clamp) << c.name;
        // The lagging copy catches up within a frame, all but a few hundredths of a degree.
        EXPECT_NEAR(rig.SideAfterTurn(context, 45), 0, 0.05f * c.clamp) << c.name << ": caught up";
        EXPECT_FLOAT_EQ(rig.SideAfterTurn(context, 0), c.clamp) << c.name;
    }
}

// The sway must cope with an empty hand and then use the new weapon's own amount.
TEST(GunSway, TakesUpTheWeaponInHandWhenItChanges) {
    engine::Context context;
    Rig rig;
    rig.holder->activeWeapon = nullptr; // nothing in hand yet when the level starts
    context.StepFrames(5, kFrame);
    EXPECT_EQ(rig.SideAfterTurn(context, 45), 0);

    // The pistol joins the inactive player object, so like the other stubs it is only a holder of
    // fields.
    Weapon* pistol = rig.holder->gameObject()->AddComponent<Weapon>();
    pistol->swayAmountUnzoomed = 0.5f;
    rig.holder->activeWeapon = pistol;
    // One still frame lets the sway see the new weapon before the turn that measures it. The turn
    // goes from 45 back to 0, so the result is positive: 0.035 * 0.5 = 0.0175.
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.SideAfterTurn(context, 0), 0.035f * 0.5f);
}

// Pitch and yaw settle on the look's angles, while roll comes from the lean alone: 0.5 * -10 = -5
// degrees.
TEST(GunSway, FollowsTheLookAndTheLean) {
    engine::Context context;
    Rig rig;
    rig.walker->leanPos = 0.5f;
    rig.look->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 0));
    context.StepFrames(50, kFrame);
    const engine::Vector3 angles = rig.sway->transform()->localEulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-2f);
    EXPECT_NEAR(angles.y, 20, 1e-2f);
    // DeltaAngle maps an angle reported as 355 to -5, so the check does not depend on which form
    // the engine returns.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, angles.z), -5, 1e-2f) << "10 degrees per unit lean";
}

TEST(GunSway, StandsStillWhileTheGameIsPaused) {
    engine::Context context;
    Rig rig;
    context.StepFrames(5, kFrame);
    // Time stops before the look turns, so neither the side lag nor the rig's own yaw may react to
    // the 45 degrees.
    Time::SetTimeScale(0);
    EXPECT_EQ(rig.SideAfterTurn(context, 45), 0);
    EXPECT_NEAR(rig.sway->transform()->localEulerAngles().y, 0, 1e-4f);
}

} // namespace game::camera_gun_sway_test
