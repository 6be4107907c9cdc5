// The tank turret: aim scatter, barrel pitch, fire interval, the lost-player timer and the shell.

#include <cmath>
#include <set>

#include "core/damage_receivers.h"
#include "core/stats.h"
#include "enemies/character_damage.h"
#include "enemies/tank_proyectile_controller.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "tests/enemies/tank_test_rig.h"

namespace game::tank_test {

namespace {

using engine::Vector3;

class TankTurretTest : public TankWorld {
protected:
    // A shell template: a sphere body without gravity and its controller.
    engine::GameObject* MakeShellTemplate() {
        engine::GameObject* shell = context.CreateTemplateObject("Shell");
        auto* body = shell->AddComponent<engine::Rigidbody>();
        // Without gravity a shell keeps its muzzle direction and does not drop on the way to the
        // player.
        body->SetUseGravity(false);
        shell->AddComponent<engine::BoxCollider>();
        shell->AddComponent<proyectileController>();
        return shell;
    }
};

// The pitch is the arcsine of (height - offset) / distance, held between -5 and 60 degrees. For 30
// over 100 that is about 17.5 degrees. Ratios beyond 1 or -1, such as 500 over 100, have no
// arcsine and must end at a stop, and a distance of 0 must not be divided by.
TEST_F(TankTurretTest, BarrelPitchFollowsThePlayersElevationWithinItsStops) {
    struct Case {
        float height;
        float distance;
        float expected;
    };
    const Case cases[] = {
        {73.3f + 95, 100, 60},                          // 71.8 degrees needed: stops at 60
        {73.3f - 20, 100, -5},                          // -11.5 needed: stops at -5
        {73.3f + 30, 100, std::asin(0.3f) * 57.29578f}, // within the stops
        {73.3f + 500, 100, 60},                         // above the distance: straight up
        {73.3f - 500, 100, -5},                         // below it: straight down
        {90, 0, 0},                                     // no distance: level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(AttackController::BarrelPitch(c.height, 73.3f, c.distance), c.expected, 1e-3f);
    }
}

TEST_F(TankTurretTest, AimPointIsThePlayerOrOneOfEightPointsAtTheScatterAngle) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 40});
    TankRig tank = MakeTank(player);
    tank.turret->playerHeightOffset = 1;
    context.Step(kFrame);
    // Scatter moves the aim sideways or up by the distance times the tangent of the angle: 40 *
    // tan(5 degrees) is about 3.5.
    const float step = 40 * std::tan(5 * engine::Mathf::Deg2Rad); // about 3.5
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 60; ++i) {
        // Called directly, so 60 aim points come without waiting out the fire interval. The ghost
        // holds the point chosen by the latest call.
        tank.turret->FireProjectile(*player);
        const Vector3 offset = tank.ghost->position() - player->transform()->position();
        // Measured in steps, a valid offset is -1, 0 or 1 on either axis, which gives the player's
        // own position and eight points around it.
        const float a = offset.x / step;
        const float b = offset.y / step;
        EXPECT_NEAR(a, std::round(a), 1e-3f);
        EXPECT_NEAR(b, std::round(b), 1e-3f);
        EXPECT_LE(std::abs(std::round(a)), 1);
        EXPECT_LE(std::abs(std::round(b)), 1);
        EXPECT_FLOAT_EQ(offset.z, 0);
        seen.insert({static_cast<int>(std::round(a)), static_cast<int>(std::round(b))});
    }
    // Of nine possible points more than four must turn up. Scatter along one axis would give three
    // and corners alone four, so this shows that both axes vary independently, without demanding
    // all nine from random draws.
    EXPECT_GT(seen.size(), 4u);
    EXPECT_NEAR(step, 3.4995f, 1e-3f);
}

TEST_F(TankTurretTest, FiresAtMostOneShellPerFireIntervalAtAVisiblePlayer) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 3, 40}, true);
    TankRig tank = MakeTank(player);
    // The player's height equals the offset, so the height difference is 0 and so is the pitch.
    tank.turret->playerHeightOffset = 3; // level barrel
    tank.turret->inaccuracyXYDegree = 0;
    tank.turret->proyectile = MakeShellTemplate();
    engine::LogCapture capture;
    context.StepFrames(250, kFrame); // 5 s
    EXPECT_EQ(tank.aiState(), TankAIStates::_Firing);
    int shots = 0;
    // Counts exact matches, because Contains would tell that a shot was fired but not how many.
    for (const engine::LogRecord& record : capture.records()) {
        shots += record.message == "FiredBullet" ? 1 : 0;
    }
    EXPECT_EQ(shots, 3); // at 0, 2 and 4 s
    EXPECT_TRUE(capture.Contains("Target looked..."));
    EXPECT_FALSE(tank.turret->isPlayerLost);
    // The shells fly 100 units per second along the muzzle: the 40 units take under half a
    // second, and each hit takes the turret's damage.
    EXPECT_TRUE(capture.Contains("Player Hit!!"));
    EXPECT_LT(player->GetComponent<FPSPlayer>()->hitPoints, 100);
}

// The player stays inside fireRange while the wall, across the line at z = 20, hides him. The
// state must hold for the whole 10 s of the lost-player timer before the search begins.
TEST_F(TankTurretTest, BlockedLineOfFireStartsTheSearchAtThePlayersLastPosition) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 3, 40});
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 3, 20});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 10, 1});
    TankRig tank = MakeTank(player);
    // A tank that cannot drive cannot get round the wall and see the player again.
    tank.movement->tankMovementSpeed = 0;
    tank.turret->playerHeightOffset = 3;
    tank.turret->inaccuracyXYDegree = 0;
    context.StepFrames(5, kFrame);
    EXPECT_EQ(tank.aiState(), TankAIStates::_Firing);
    EXPECT_TRUE(tank.turret->isPlayerLost);

    // 5 + 480 frames are 9.7 s; the 30 further down bring the total to 10.3 s.
    context.StepFrames(480, kFrame); // under 10 s: still firing at the wall
    EXPECT_EQ(tank.aiState(), TankAIStates::_Firing);
    // 45 is still within fireRange, so the move itself causes no change of state. ghost2 must end
    // up here and not at 40, which shows that the position is taken when the timer runs out, not
    // when sight was first lost.
    player->transform()->SetPosition({0, 3, 45}); // the last position the ray reached
    context.StepFrames(30, kFrame);
    EXPECT_EQ(tank.aiState(), TankAIStates::_Searching);
    EXPECT_TRUE(tank.state->isSearching);
    EXPECT_LT(Vector3::Distance(tank.ghost2->position(), {0, 3, 45}), 1e-3f);
}

TEST_F(TankTurretTest, DisabledTurretIsReadyToFireAgainWhenEnabled) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 3, 40});
    TankRig tank = MakeTank(player);
    tank.turret->playerHeightOffset = 3;
    tank.turret->inaccuracyXYDegree = 0;
    tank.turret->proyectile = MakeShellTemplate();
    context.StepFrames(3, kFrame);
    EXPECT_FALSE(tank.turret->shoot); // a shot went and its wait runs
    tank.object->SetActive(false);
    tank.object->SetActive(true);
    // Deactivation stops the wait that would have set shoot again, so switching off and on must
    // reset it. No frame runs in between, so the reset has to happen within those two calls.
    EXPECT_TRUE(tank.turret->shoot);
}

// Calls the shell's contact handlers by hand, so no floor, tank or flight is needed.
TEST_F(TankTurretTest, ShellHurtsThePlayerAndKillsSoldiers) {
    engine::GameObject* player = MakePlayer({0, 1, 0}, true);
    engine::GameObject* soldier = engine::GameObject::Create("Soldier");
    soldier->SetTag("Enemy");
    auto* stats = soldier->AddComponent<Stats>();
    stats->maxHealth = 50;
    auto* legacy = soldier->AddComponent<CharacterDamage>();
    auto* soldierCollider = soldier->AddComponent<engine::BoxCollider>();
    engine::GameObject* explosion = context.CreateTemplateObject("Boom");

    auto makeShell = [&](int damage) {
        engine::GameObject* object = engine::GameObject::Create("Shell");
        object->AddComponent<engine::BoxCollider>();
        auto* shell = object->AddComponent<proyectileController>();
        shell->damage = damage;
        shell->explosionPrefab = explosion;
        return shell;
    };
    proyectileController* first = makeShell(25);
    proyectileController* second = makeShell(25);
    // Start-up fills health from maxHealth, hence the check for 50. The legacy hit points are set
    // after this frame so that start-up cannot overwrite the 30.
    context.Step(kFrame);
    ASSERT_FLOAT_EQ(stats->health, 50);
    legacy->hitPoints = 30;

    engine::LogCapture capture;
    engine::Collision hitPlayer;
    hitPlayer.gameObject = player;
    first->OnCollisionEnter(hitPlayer);
    // The player loses the shell's damage, 100 - 25 = 75. The soldier below loses everything,
    // though 25 is less than both his 50 and his 30.
    EXPECT_FLOAT_EQ(player->GetComponent<FPSPlayer>()->hitPoints, 75);
    EXPECT_TRUE(capture.Contains("Player Hit!!"));
    // The shell exists for another 0.5 s after the hit; with its collider off it cannot hit again
    // in that time.
    EXPECT_FALSE(first->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(engine::GameObject::Find("Boom(Clone)") != nullptr, true);

    second->OnTriggerEnter(*soldierCollider); // a trigger: the shell flies on
    EXPECT_TRUE(capture.Contains("Projectile trigger with: Enemy"));
    EXPECT_FLOAT_EQ(stats->health, 0);
    EXPECT_LE(legacy->hitPoints, 0); // the shell takes all the legacy soldier has

    // Taken before the frames run, because the first shell is gone afterwards and its pointer may
    // no longer be used.
    const engine::Ref<engine::GameObject> firstHandle = first->gameObject();
    const engine::Ref<engine::GameObject> secondHandle = second->gameObject();
    // 30 frames are 0.6 s, just past the removal delay of the shell that collided. The one that
    // met a trigger must still exist.
    context.StepFrames(30, kFrame);
    EXPECT_FALSE(firstHandle) << "a collision removes the shell 0.5 s later";
    EXPECT_TRUE(secondHandle);
}

} // namespace
} // namespace game::tank_test
