// The waypoint soldier's sight test: stances, hearing, earlier sightings, walls and the NPC layer;
// and what it does when enabled.

#include <gtest/gtest.h>

#include "tests/enemies/soldier_world.h"

namespace game::soldier_test {

// Checks when a waypoint soldier sees its player, what each look changes in the soldier, and what
// enabling a soldier sets up. The sight tests take a soldier from MakeLookout and call
// CanSeeTarget by hand, so a look happens exactly when the test wants it. A look leaves results
// behind, such as heardPlayer and attackRange, that the next look builds on, so the order of calls
// matters. SoldierProbe, whose Fire is defined here, sits on a child of the soldier and records
// the messages it receives.
TESSERA_REFLECT(SoldierProbe) {
    t.Operation("Fire", &SoldierProbe::Fire);
    t.Operation("Explode", &SoldierProbe::Explode);
}

// Each shot is counted, but an angle is stored only when both references are set. MakeSoldier
// fills in soldier and leaves player to the test, so fires can be larger than the number of
// angles.
void SoldierProbe::Fire() {
    ++fires;
    if (soldier && player) {
        Vector3 toPlayer = player->position() - soldier->position();
        // Dropping the height leaves only the error in heading. A player 10 units away with his
        // transform 1 unit higher would otherwise add almost 6 degrees.
        toPlayer.y = 0;
        fireAngles.push_back(Vector3::Angle(soldier->forward(), toPlayer));
    }
}

namespace {

class SoldierSightTest : public SoldierWorld {
protected:
    // A watching soldier at the origin facing +z whose routines are stopped: only the test
    // asks it to look.
    SoldierRig MakeLookout() {
        SoldierRig rig = MakeSoldier();
        rig.ai->StopAllRoutines();
        // This frame runs with the routines already stopped, so the test's own call is the first
        // look.
        context.Step(kFrame);
        return rig;
    }
};

struct StanceCase {
    const char* stance;
    float distance;
    float expectedRange;
    bool seen;
};

TEST_F(SoldierSightTest, CrouchingAndLyingProneShortenTheSightDistance) {
    // The range is 30 standing, 30 x 0.4 = 12 crouching and 30 x 0.3 = 9 prone. Each stance is
    // tried once inside and once outside its range.
    const StanceCase cases[] = {{"standing", 13, 30, true},  {"crouching", 13, 12, false},
                                {"crouching", 11, 12, true}, {"prone", 10, 9, false},
                                {"prone", 8, 9, true},       {"standing", 31, 30, false}};
    for (const StanceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stance << " at " << c.distance);
        PlayerRig player = MakePlayer({0, kPlayerChest, c.distance});
        // The conversion to std::string makes this compare text; two plain char pointers would be
        // compared by address.
        player.walker->crouched = std::string(c.stance) == "crouching";
        player.walker->prone = std::string(c.stance) == "prone";
        SoldierRig soldier = MakeLookout();

        EXPECT_EQ(soldier.ai->CanSeeTarget(), c.seen);
        // The range is checked in the failing rows too, since a look works it out whether or not
        // the player is seen.
        EXPECT_FLOAT_EQ(soldier.ai->attackRangeAmt, c.expectedRange);
        EXPECT_EQ(soldier.ai->sawPlayer, c.seen);

        // The old player, camera and soldier must go because the next row makes its own under the
        // same names and tags. The floor and the services were made once in SetUp and have to
        // stay.
        for (GameObject* root : engine::Context::Current().AllObjects(true)) {
            if (root->name() != "Floor" && root->name() != "Services") {
                engine::Destroy(root);
            }
        }
        // Destroyed objects are only marked at first; the step lets them disappear before the next
        // row begins.
        context.Step(kFrame);
    }
}

TEST_F(SoldierSightTest, AHeardShotMultipliesTheSightDistanceBySixOnce) {
    PlayerRig player = MakePlayer({0, kPlayerChest, 13});
    player.walker->crouched = true;
    SoldierRig soldier = MakeLookout();

    EXPECT_FALSE(soldier.ai->CanSeeTarget()); // 30 x 0.4 = 12 < 13
    player.weapon->shooting = true;
    // The shot is heard in this test, but the distance of this test was already taken.
    EXPECT_FALSE(soldier.ai->CanSeeTarget());
    EXPECT_TRUE(soldier.ai->heardPlayer);
    EXPECT_FLOAT_EQ(soldier.ai->attackRange, 180);

    // The raised range counts from this look on: 180 x 0.4 = 72, well beyond 13. The weapon is
    // still shooting, but a second multiplication would have given 1080.
    EXPECT_TRUE(soldier.ai->CanSeeTarget());
    EXPECT_FLOAT_EQ(soldier.ai->attackRangeAmt, 72); // seen now: x 3 from the next test on
    EXPECT_FLOAT_EQ(soldier.ai->attackRange, 180);   // heard once only
    EXPECT_EQ(soldier.ai->WeaponBehaviorComponent.get(), player.weapon);

    // Standing up drops the factor 0.4, and the sighting in the look before adds the factor 3, so
    // the range becomes 540.
    player.walker->crouched = false;
    soldier.ai->CanSeeTarget();
    EXPECT_FLOAT_EQ(soldier.ai->attackRangeAmt, 180 * 3);
}

TEST_F(SoldierSightTest, SilentShotsOrShotsBeyondListenRangeAreNotHeard) {
    // Each row breaks one condition for hearing: the first shot is near but silent, the second is
    // loud but too far away.
    struct Case {
        bool silent;
        float distance;
    } cases[] = {{true, 13}, {false, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "silent " << c.silent << " at " << c.distance);
        PlayerRig player = MakePlayer({0, kPlayerChest, c.distance});
        player.weapon->shooting = true;
        player.weapon->silentShots = c.silent;
        SoldierRig soldier = MakeLookout();
        // One look is enough, because a shot that can be heard is noted during the look itself.
        soldier.ai->CanSeeTarget();
        EXPECT_FALSE(soldier.ai->heardPlayer);
        EXPECT_FLOAT_EQ(soldier.ai->attackRange, 30);
        for (GameObject* root : engine::Context::Current().AllObjects(true)) {
            if (root->name() != "Floor" && root->name() != "Services") {
                engine::Destroy(root);
            }
        }
        context.Step(kFrame);
    }
}

TEST_F(SoldierSightTest, AWallHidesThePlayerButOtherSoldiersDoNot) {
    const PlayerRig player = MakePlayer({0, kPlayerChest, 10});
    SoldierRig soldier = MakeLookout();
    // The comrade stands halfway along the line from the soldier to the player.
    SoldierRig comrade = MakeSoldier({.position = {0, 0, 5}, .name = "Comrade"});
    comrade.ai->StopAllRoutines();
    context.Step(kFrame);

    EXPECT_TRUE(soldier.ai->CanSeeTarget());
    EXPECT_FALSE(soldier.ai->pursueTarget);

    GameObject* wall = GameObject::Create("Wall");
    // The wall fills x -3 to 3, y 0 to 3 and z 6.75 to 7.25, which closes the view to the player
    // at z = 10.
    wall->transform()->SetPosition({0, 1.5f, 7});
    wall->AddComponent<engine::BoxCollider>()->SetSize({6, 3, 0.5f});
    context.Step(kFrame);
    EXPECT_FALSE(soldier.ai->CanSeeTarget());
    EXPECT_TRUE(soldier.ai->pursueTarget);
    // The distance is kept up to date even while the wall hides the player, and it includes the
    // height difference.
    EXPECT_FLOAT_EQ(soldier.ai->targetDistance,
                    Vector3::Distance(soldier.position(), player.object->transform()->position()));
}

TEST_F(SoldierSightTest, EnablingTakesThePlayerAsTargetAndConfiguresTheClips) {
    PlayerRig player = MakePlayer();
    // No frame is stepped in this test, so everything checked below must be done by the time
    // ActivateTree returns.
    SoldierRig soldier = MakeSoldier();
    AI& ai = *soldier.ai;
    EXPECT_EQ(ai.playerObj.get(), player.object);
    EXPECT_EQ(ai.target.get(), player.object->transform());
    EXPECT_EQ(ai.FPSWalker.get(), player.walker);
    EXPECT_EQ(ai.controller.get(), soldier.controller);
    EXPECT_EQ(ai.animation.get(), soldier.animation);
    EXPECT_FLOAT_EQ(ai.timeout, 3);
    EXPECT_EQ(soldier.object->layer(), kNpcLayer);

    engine::Animation& clips = *soldier.animation;
    EXPECT_EQ(clips.GetState("pistolFire")->wrapMode(), engine::WrapMode::Once);
    EXPECT_EQ(clips.GetState("multiShot")->wrapMode(), engine::WrapMode::Once);
    EXPECT_NE(clips.GetState("idle")->wrapMode(), engine::WrapMode::Once);
    EXPECT_EQ(clips.GetState("runNoWeap")->layer(), -1);
    EXPECT_EQ(clips.GetState("moveForward")->layer(), -1);
    EXPECT_EQ(clips.GetState("pistolAim")->layer(), 0);

    SoldierRig mine = MakeSoldier({.mine = true, .targetPlayer = false, .name = "Mine"});
    EXPECT_EQ(mine.animation->GetState("idle")->wrapMode(), engine::WrapMode::Once);
    // A player exists in the scene, so it is the targetPlayer option that leaves the target empty.
    EXPECT_FALSE(mine.ai->target);
    // MakeSoldier puts the object on layer 12, so the 9 was set by the soldier itself.
    EXPECT_EQ(mine.object->layer(), 9);
}

TEST_F(SoldierSightTest, ASoldierEnabledBeforeThePlayerFindsHimAtItsNextLook) {
    SoldierRig soldier = MakeLookout();
    // With no player and no camera in the scene, a look simply reports false. The later look has
    // to repeat the search for the player.
    EXPECT_FALSE(soldier.ai->CanSeeTarget());
    const PlayerRig player = MakePlayer({0, kPlayerChest, 10});
    context.Step(kFrame);
    EXPECT_TRUE(soldier.ai->CanSeeTarget());
    EXPECT_EQ(soldier.ai->target.get(), player.object->transform());
    EXPECT_EQ(soldier.ai->FPSWalker.get(), player.walker);
}

TEST_F(SoldierSightTest, ASpawnChanceRemovesAboutThatShareOfSoldiers) {
    MakePlayer();
    SoldierRig stays = MakeSoldier({.spawnDraw = 1});
    EXPECT_FALSE(stays.object->destroyPending()); // 1 does not exceed a chance of 1

    // A fixed seed gives the same 100 draws in each run, so the bounds below cannot fail by
    // chance.
    context.random().SetSeed(11);
    int removed = 0;
    for (int i = 0; i < 100; ++i) {
        context.BeginConstruction();
        GameObject* object = GameObject::Create("Recruit");
        object->AddComponent<engine::CharacterController>();
        // The chance is set before activation because the draw is made then; destroyPending is
        // read straight afterwards, with no step between.
        object->AddComponent<AI>()->randomSpawnChance = 0.3f;
        context.EndConstruction();
        context.ActivateTree(*object);
        removed += object->destroyPending() ? 1 : 0;
    }
    // A chance of 0.3 to stay removes about 70 of 100; the bounds allow 12 either way.
    EXPECT_GE(removed, 58);
    EXPECT_LE(removed, 82);
}

} // namespace
} // namespace game::soldier_test
