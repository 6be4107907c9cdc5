// The NPC helicopter's weapons: the fixed pools, the gun's aim, shots and loss of sight, the
// bombing run, and what its bullets do to the player and to enemies.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/damage_receivers.h"
#include "core/stats.h"
#include "enemies/character_damage.h"
#include "engine/physics/collision.h"
#include "tests/enemies/helicopter_test_rig.h"

namespace game::helicopter_test {

namespace {

// Each test starts from MakeArmedHelicopter, moves the player to where it needs him and then
// either calls a weapon method directly or starts the weapon and lets frames run.
class HelicopterWeaponsTest : public HelicopterWorld {
protected:
    // A cruising helicopter with its state machine switched off, so each test drives the
    // weapon it is about; the player starts far outside every band.
    HelicopterRig MakeArmedHelicopter(const PoolSizes& pools) {
        // The floor has to exist before the helicopter's agent is activated. The player at (140,
        // 140) still stands on it, since it reaches 150, and is about 198 units from the start.
        BuildFloor();
        player = MakePlayer({140, 1, 140});
        HelicopterRig rig = MakeHelicopter({0, 0, 0}, pools);
        // EXPECT is used because an ASSERT cannot return from a function that has a result. After
        // a failure here the test goes on with a helicopter that is not cruising.
        EXPECT_TRUE(RunUntil([&] { return rig.movement->startMoving; }, 10));
        Run(0.5);
        // With the controller off, a later change of currentState comes from the weapon under test
        // and not from the controller's own frame updates.
        rig.states->SetEnabled(false);
        rig.movement->StopFlying();
        return rig;
    }

    // Puts the player straight ahead of the helicopter and below it, and steps a frame so
    // that the physics world has the collider where the transform is.
    void PlacePlayerAhead(const HelicopterRig& rig, float ahead) {
        // Ahead means along world z, and the distance is horizontal: the real distance to the
        // helicopter is longer by its height. At y = 1 the capsule, 2 high, stands with its foot
        // on y = 0.
        const Vector3 at = rig.object->transform()->position();
        player->transform()->SetPosition({at.x, 1, at.z + ahead});
        context.Step(kFrame);
    }

    // Tests the reference before using it, so a copy that has been destroyed counts as not active.
    static int ActiveCount(const std::vector<engine::Ref<GameObject>>& list) {
        int active = 0;
        for (const auto& copy : list) {
            active += copy && copy->activeInHierarchy() ? 1 : 0;
        }
        return active;
    }

    FPSPlayer* player = nullptr;
};

// GetBullet hands out the first inactive copy but does not activate it. That is the caller's part,
// and a second call before it would return the same copy again.
TEST_F(HelicopterWeaponsTest, PoolsHandOutFreeCopiesAndNothingOnceAllAreBusy) {
    HelicopterRig rig = MakeArmedHelicopter({3, 2, 1});
    BulletPooling& pool = *rig.pooling;
    ASSERT_EQ(pool.bulletList.size(), 3u);
    ASSERT_EQ(pool.bombList.size(), 2u);
    ASSERT_EQ(pool.explosionList.size(), 1u);
    EXPECT_EQ(ActiveCount(pool.bulletList), 0);

    std::vector<GameObject*> taken;
    for (int i = 0; i < 3; ++i) {
        GameObject* bullet = pool.GetBullet();
        ASSERT_EQ(bullet, pool.bulletList[i].get());
        bullet->SetActive(true);
        taken.push_back(bullet);
    }
    // A full pool answers null and does not grow, so callers must be ready for no bullet.
    EXPECT_EQ(pool.GetBullet(), nullptr);
    EXPECT_EQ(pool.bulletList.size(), 3u);
    // Freeing the middle copy leaves exactly one candidate, so the next call has to find it
    // between two busy ones.
    taken[1]->SetActive(false);
    EXPECT_EQ(pool.GetBullet(), taken[1]);

    pool.GetExplosion()->SetActive(true);
    EXPECT_EQ(pool.GetExplosion(), nullptr);
}

TEST_F(HelicopterWeaponsTest, AShotFiresOnlyWhenTheAimRayReachesThePlayer) {
    struct Case {
        const char* name;
        bool poolFull;
        float ahead;
        bool wall;
        bool fired;
    };
    // The three failing cases each change a single condition of the clear line, so a failure
    // points at that condition.
    const Case cases[] = {
        {"clear line", false, 20, false, true},
        {"blocked by a wall", false, 20, true, false},
        {"pool exhausted", true, 20, false, false},
        {"beyond the ray", false, 80, false, false},
    };
    HelicopterRig rig = MakeArmedHelicopter({2, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& copy : rig.pooling->bulletList) {
            // One helicopter serves all the cases, so the pool is reset here: all copies busy for
            // the exhausted case, all free otherwise.
            copy->SetActive(c.poolFull);
        }
        PlacePlayerAhead(rig, c.ahead);
        GameObject* wall = nullptr;
        if (c.wall) {
            const Vector3 at = rig.object->transform()->position();
            // For 20 units ahead the wall stands at 10, is 20 wide and spans y from -10 to 30, so
            // it crosses the line from the helicopter down to the player.
            wall = MakeWall({at.x, 10, at.z + c.ahead / 2}, {20, 40, 1});
            context.Step(kFrame);
        }
        rig.attack->Shoot();
        // An exhausted pool keeps its 2 busy copies. Otherwise one shot makes exactly 1 copy
        // active, or none.
        EXPECT_EQ(ActiveCount(rig.pooling->bulletList), c.poolFull ? 2 : (c.fired ? 1 : 0));
        if (c.fired) {
            // With all copies free the first one is taken. Its position is compared before another
            // frame can carry it away from the muzzle.
            GameObject* bullet = rig.pooling->bulletList[0].get();
            EXPECT_LT(Vector3::Distance(bullet->transform()->position(), rig.muzzle->position()),
                      1e-3f);
        }
        if (wall) {
            // Removed at once, so that the next case fails for its own reason and not because this
            // wall is still in the way.
            engine::DestroyImmediate(wall);
        }
    }
}

// The scatter step r is the distance times the tangent of the inaccuracy, about 0.087 of the
// distance at 5 degrees. Each shot shifts the aim by -1, 0 or 1 steps in x and in y, which gives 3
// x 3 = 9 points. An empty pool does not matter, as the aim point moves before any bullet is
// needed.
TEST_F(HelicopterWeaponsTest, ScatterPutsTheAimPointOnANinePointGridAroundThePlayer) {
    HelicopterRig rig = MakeArmedHelicopter({0, 0, 0});
    PlacePlayerAhead(rig, 20);
    rig.attack->inaccuracyDegree = 5;
    // A fixed seed gives the same draws in every run, so the check that some shot scattered cannot
    // fail by chance.
    engine::Random::InitState(7);
    const Vector3 target = player->transform()->position();
    const float r = Vector3::Distance(rig.object->transform()->position(), target) *
                    std::tan(5 * 3.1415927f / 180);
    bool scattered = false;
    // No frame is stepped inside the loop. Helicopter and player stay put, and r, worked out once,
    // holds for all 30 shots.
    for (int shot = 0; shot < 30; ++shot) {
        rig.attack->Shoot();
        const Vector3 aim = rig.attack->ghostObject->position();
        const float i = (aim.x - target.x) / r;
        const float j = (aim.y - target.y) / r;
        EXPECT_NEAR(i, std::round(i), 1e-3f);
        EXPECT_NEAR(j, std::round(j), 1e-3f);
        EXPECT_LE(std::abs(std::round(i)), 1);
        EXPECT_LE(std::abs(std::round(j)), 1);
        // The scatter lies in the world's x-y plane, so the depth of the aim point stays the
        // player's.
        EXPECT_FLOAT_EQ(aim.z, target.z);
        scattered = scattered || std::round(i) != 0 || std::round(j) != 0;
    }
    EXPECT_TRUE(scattered);

    rig.attack->inaccuracyDegree = 0;
    rig.attack->Shoot();
    EXPECT_LT(Vector3::Distance(rig.attack->ghostObject->position(), target), 1e-4f);
}

TEST_F(HelicopterWeaponsTest, TheGunFiresBurstsOfTenAtItsIntervals) {
    HelicopterRig rig = MakeArmedHelicopter({30, 0, 0});
    // A bullet launched in a 0.02 s frame flies at 2 units a second and covers 6 units in its 3 s.
    // It cannot reach a player 15 ahead, so the counts below depend on time alone.
    PlacePlayerAhead(rig, 15);
    rig.attack->StartAttackingMode();
    // Bullets that leave in this frame's burst start are counted by the pool's active copies;
    // each lives 3 s, so the count rises to one burst and falls back before the next, which
    // begins 5 s after the first, to the frame.
    Run(0.1);
    EXPECT_EQ(ActiveCount(rig.pooling->bulletList), 1);
    Run(2.0);
    EXPECT_EQ(ActiveCount(rig.pooling->bulletList), 10);
    // This is 4.9 s after the start. No bullet left means that the tenth was fired by about 1.9 s,
    // as each lives 3 s.
    Run(2.8);
    EXPECT_EQ(ActiveCount(rig.pooling->bulletList), 0);
    Run(0.1);
    EXPECT_EQ(ActiveCount(rig.pooling->bulletList), 1);

    rig.attack->StopAttackingMode();
    // Longer than a bullet's life, so a count of zero shows that the gun has not fired during the
    // last 3 s.
    Run(4);
    EXPECT_EQ(ActiveCount(rig.pooling->bulletList), 0);
}

// The pitch comes from the height difference over the straight distance, not the horizontal one.
// For 20 below and 40 ahead that is atan(20 / 44.7), about 24.1 degrees, which lies between the
// bounds 5 and 30 and is kept.
TEST_F(HelicopterWeaponsTest, TheGunPitchIsClampedToTheTurretBounds) {
    HelicopterRig rig = MakeArmedHelicopter({0, 0, 0});
    const float height = rig.object->transform()->position().y;
    struct Case {
        float ahead;
        float playerHeight;
        float pitch;
    };
    const Case cases[] = {
        {3, 1, 30},       // steeply below: the upper bound
        {100, height, 5}, // level: the lower bound
        {40, height - 20, std::atan(20 / std::sqrt(20 * 20 + 40 * 40.0f)) * 180 / 3.1415927f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        const Vector3 at = rig.object->transform()->position();
        player->transform()->SetPosition({at.x, c.playerHeight, at.z + c.ahead});
        // Called directly without a frame, so the helicopter cannot move between the placing and
        // the check.
        rig.attack->RotateTurretAndShoot();
        EXPECT_NEAR(rig.gun->localEulerAngles().x, c.pitch, 1e-2f);
    }
}

TEST_F(HelicopterWeaponsTest, LosingSightForFiveSecondsStartsTheSearch) {
    HelicopterRig rig = MakeArmedHelicopter({0, 0, 0});
    PlacePlayerAhead(rig, 20);
    rig.attack->StartAttackingMode();
    ASSERT_TRUE(RunUntil([&] { return rig.attack->PlayerInSight(); }, 1));
    EXPECT_TRUE(rig.attack->waitStarted);

    // A wall around the player hides him from every angle the helicopter can take.
    const Vector3 p = player->transform()->position();
    // The second position is the one that counts. With the player at y = 1 the box spans y from
    // 1.5 to 7.5 and reaches 3 units to each side, so it roofs him over against rays from above.
    MakeWall({p.x, p.y, p.z}, {6, 6, 6})->transform()->SetPosition({p.x, p.y + 3.5f, p.z});
    ASSERT_TRUE(RunUntil([&] { return !rig.attack->PlayerInSight(); }, 1));
    // Brackets the five seconds: 4.8 s after the loss nothing has changed, and at 5.2 s the search
    // has begun.
    Run(4.8);
    EXPECT_EQ(rig.states->currentState, HelicopterState::FLYING);
    Run(0.4);
    EXPECT_EQ(rig.states->currentState, HelicopterState::SEARCHING);
}

TEST_F(HelicopterWeaponsTest, AGunThatNeverSawThePlayerNeverStartsASearch) {
    HelicopterRig rig = MakeArmedHelicopter({0, 0, 0});
    PlacePlayerAhead(rig, 20);
    const Vector3 p = player->transform()->position();
    // The cover is up before the gun starts, so there is no moment of sight that could set off the
    // countdown.
    MakeWall({p.x, p.y + 3.5f, p.z}, {6, 6, 6});
    rig.attack->StartAttackingMode();
    // More than twice the five seconds that start a search once sight was lost.
    Run(12);
    EXPECT_FALSE(rig.attack->waitStarted);
    EXPECT_EQ(rig.states->currentState, HelicopterState::FLYING);
}

TEST_F(HelicopterWeaponsTest, BombingRunKeepsDroppingAsBombsComeBack) {
    HelicopterRig rig = MakeArmedHelicopter({0, 1, 0});
    // Changed on the pooled copy itself, before it is dropped. A life of 1 s brings the bomb back
    // into the pool while the run is still going on.
    rig.pooling->bombList[0]->GetComponent<HelicopterBullet>()->secondsForDestroy = 1;
    PlacePlayerAhead(rig, 10);
    rig.secondary->StartAttack();
    // One bomb for two release points: the first gets it, the second drops nothing.
    GameObject* bomb = rig.pooling->bombList[0].get();
    EXPECT_TRUE(bomb->activeInHierarchy());
    // For the run the circuit points move under the auxiliary parent, and that parent is kept on
    // the player, so the circuit follows him.
    EXPECT_EQ(rig.secondary->eightMovementPoints.front()->parent(),
              rig.secondary->auxiliarParentTransform.get());
    Run(0.5);
    EXPECT_LT(Vector3::Distance(rig.secondary->auxiliarParentTransform->position(),
                                player->transform()->position()),
              1e-3f);
    Run(1);
    EXPECT_FALSE(bomb->activeInHierarchy());
    // At 3.2 s after the start. The bomb lives 1 s, so being active now means it was dropped a
    // second time, later than 2.2 s.
    Run(1.7);
    EXPECT_TRUE(bomb->activeInHierarchy());

    rig.secondary->StopAttack();
    EXPECT_FALSE(rig.secondary->startSecondaryAttack);
    // The points end up under the helicopter itself, not under the HelicopterAuxObjects parent
    // where the rig first put them.
    EXPECT_EQ(rig.secondary->eightMovementPoints.front()->parent(), rig.object->transform());
}

TEST_F(HelicopterWeaponsTest, ABulletHurtsThePlayerDirectlyOrByBlastAndGoesBackToThePool) {
    HelicopterRig rig = MakeArmedHelicopter({1, 0, 1});
    GameObject* bullet = rig.pooling->bulletList[0].get();
    auto* script = bullet->GetComponent<HelicopterBullet>();
    // Stands only for something that is not the player. Its position has no effect, as the blast
    // is measured from where the bullet is.
    GameObject* ground = MakeWall({0, -5, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        GameObject* other;
        float playerDistance;
        float lost;
        bool explosion;
    };
    // A direct hit costs the full 10 points without an explosion. Within the radius of 5 the area
    // damage of 7.9 counts as 7, and at 6 units the explosion shows but costs nothing.
    const Case cases[] = {
        {"direct hit", player->gameObject(), 0, 10, false},
        {"blast within the radius", ground, 4, 7, true},
        {"impact beyond the radius", ground, 6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& copy : rig.pooling->explosionList) {
            // The pool holds one explosion, so the one from the case before must be free again or
            // the next could not show any.
            copy->SetActive(false);
        }
        bullet->SetActive(true);
        context.Step(kFrame);
        // Placed after the frame, because an active bullet flies and would have left the exact
        // distance.
        bullet->transform()->SetPosition(player->transform()->position() +
                                         Vector3{c.playerDistance, 0, 0});
        const float before = player->hitPoints;
        engine::Collision collision;
        collision.gameObject = c.other;
        script->OnCollisionEnter(collision);
        EXPECT_EQ(before - player->hitPoints, c.lost);
        EXPECT_FALSE(bullet->activeInHierarchy());
        EXPECT_EQ(ActiveCount(rig.pooling->explosionList), c.explosion ? 1 : 0);
    }
}

TEST_F(HelicopterWeaponsTest, ABulletPassingThroughAnEnemyKillsItAndFliesOn) {
    HelicopterRig rig = MakeArmedHelicopter({1, 0, 1});
    GameObject* enemy = GameObject::Create("Soldier");
    enemy->SetTag("Enemy");
    enemy->transform()->SetPosition({60, 0, 60});
    auto* collider = enemy->AddComponent<engine::BoxCollider>();
    auto* stats = enemy->AddComponent<Stats>();
    stats->maxHealth = 80;
    auto* character = enemy->AddComponent<CharacterDamage>(); // an older soldier's health
    character->hitPoints = 35;
    // Lets the new components start: the full health of 80 is there only after this frame, as the
    // next check requires.
    context.Step(kFrame);
    ASSERT_EQ(stats->health, 80);
    // The reference turns false when the object is destroyed, while the plain pointers to the
    // soldier must not be used after that.
    const engine::Ref<GameObject> soldier(enemy);

    GameObject* bullet = rig.pooling->bulletList[0].get();
    bullet->SetActive(true);
    context.Step(kFrame);
    bullet->GetComponent<HelicopterBullet>()->OnTriggerEnter(*collider);
    EXPECT_EQ(stats->health, 0);
    EXPECT_EQ(character->hitPoints, 0) << "all its hit points at once";
    EXPECT_TRUE(bullet->activeInHierarchy());
    // The bullet stays active and flies on, but with its collider off it cannot hit anything else
    // on the way.
    EXPECT_FALSE(bullet->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(ActiveCount(rig.pooling->explosionList), 1);

    context.Step(kFrame);
    EXPECT_FALSE(soldier) << "the older soldier died of it";

    // Reused from the pool, the copy collides again.
    bullet->SetActive(false);
    bullet->SetActive(true);
    EXPECT_TRUE(bullet->GetComponent<engine::BoxCollider>()->enabled());
}

// The launch speed is the bullet's speed times the length of the latest frame: 100 x 0.02 = 2 and
// 100 x 0.04 = 4 units a second.
TEST_F(HelicopterWeaponsTest, ABulletLivesItsTimeAndLaunchesWithTheFrameTime) {
    HelicopterRig rig = MakeArmedHelicopter({2, 0, 0});
    GameObject* first = rig.pooling->bulletList[0].get();
    GameObject* second = rig.pooling->bulletList[1].get();
    context.Step(0.02);
    first->SetActive(true);
    const float slow = first->GetComponent<engine::Rigidbody>()->velocity().magnitude();
    context.Step(0.04);
    second->transform()->SetPosition({-60, 0, -60}); // clear of the first copy
    second->SetActive(true);
    const float fast = second->GetComponent<engine::Rigidbody>()->velocity().magnitude();
    EXPECT_NEAR(slow, 100 * 0.02f, 1e-3f);
    EXPECT_NEAR(fast, 2 * slow, 1e-3f);

    // The first copy has already lived through the 0.04 s frame, so it is checked at 2.84 s and at
    // 3.24 s, on either side of its 3 s.
    Run(2.8);
    EXPECT_TRUE(first->activeInHierarchy());
    Run(0.4);
    EXPECT_FALSE(first->activeInHierarchy());
}

} // namespace
} // namespace game::helicopter_test
