// The waypoint soldier's attack: turning to a close player, chasing and shooting a far one only
// when he is in front, searching the last seen point, and the mine that explodes once.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/enemies/soldier_world.h"

namespace game::soldier_test {
namespace {

class SoldierAttackTest : public SoldierWorld {
protected:
    // A watching soldier at the origin, facing `yaw`, with the player in view.
    SoldierRig MakeGuard(const PlayerRig& player, float yaw) {
        SoldierRig rig = MakeSoldier({.yaw = yaw});
        rig.probe->player = player.object->transform();
        return rig;
    }
};

TEST_F(SoldierAttackTest, AClosePlayerIsTurnedToAndShotButNeverApproached) {
    const PlayerRig player = MakePlayer({0, kPlayerChest, 4});
    SoldierRig soldier = MakeGuard(player, 60);

    ASSERT_TRUE(RunUntil([&] { return soldier.probe->fires > 0; }, 5));
    context.StepSeconds(3, kFrame);
    EXPECT_GE(soldier.probe->fires, 2);
    EXPECT_NEAR(FlatDistance(soldier.position(), {0, 0, 0}), 0, 0.05f);
    for (float angle : soldier.probe->fireAngles) {
        EXPECT_LT(angle, 3.5f);
    }
    EXPECT_TRUE(soldier.ai->sawPlayer);
    EXPECT_FLOAT_EQ(soldier.ai->speedAmt, 0); // aiming
}

TEST_F(SoldierAttackTest, AFarPlayerIsChasedAndShotOnlyWhenInFront) {
    const PlayerRig player = MakePlayer({0, kPlayerChest, 14});
    SoldierRig soldier = MakeGuard(player, 40);

    ASSERT_TRUE(RunUntil([&] { return soldier.probe->fires > 0; }, 5));
    EXPECT_LT(soldier.probe->fireAngles.front(), 3);
    // It closed in while turning, but not nearer than the distance where it only turns.
    const float left = FlatDistance(soldier.position(), player.object->transform()->position());
    EXPECT_LT(left, 13.5f);
    EXPECT_GT(left, 4.5f);
    // The aim point is where the player stands, 0.25 below his seen point.
    EXPECT_NEAR(soldier.ai->lastVisiblePlayerPosition.y, kPlayerChest - 0.25f, 1e-4f);
}

TEST_F(SoldierAttackTest, APlayerBeyondShootRangeIsChasedWithoutShots) {
    const PlayerRig player = MakePlayer({0, kPlayerChest, 25});
    SoldierRig soldier = MakeGuard(player, 0);
    RunUntil([&] { return soldier.ai->speedAmt == soldier.ai->runSpeed; }, 2);
    const float start = FlatDistance(soldier.position(), player.object->transform()->position());
    context.StepSeconds(0.5, kFrame);
    const float later = FlatDistance(soldier.position(), player.object->transform()->position());
    EXPECT_LT(later, start - 2); // runs at 6 units per second
    EXPECT_EQ(soldier.probe->fires, 0);
}

TEST_F(SoldierAttackTest, ALostPlayerIsSearchedAtTheLastSeenPointForTheSearchTime) {
    const PlayerRig player = MakePlayer({0, kPlayerChest, 8});
    SoldierRig soldier = MakeGuard(player, 0);
    ASSERT_TRUE(RunUntil([&] { return soldier.ai->sawPlayer; }, 2));
    context.StepSeconds(0.2, kFrame);
    const Vector3 lastSeen = soldier.ai->lastVisiblePlayerPosition;

    player.MoveTo({0, kPlayerChest, 150}); // far beyond any sight distance
    // On the way the search time runs down.
    ASSERT_TRUE(RunUntil([&] { return soldier.ai->timeout < 2.9f; }, 3));
    ASSERT_TRUE(RunUntil([&] { return FlatDistance(soldier.position(), lastSeen) < 0.6f; }, 3));
    EXPECT_GT(soldier.ai->timeout, 0);
    EXPECT_FLOAT_EQ(soldier.ai->speedAmt, soldier.ai->runSpeed);

    // Once there it waits, and when the search time is up it goes back to its watch. A search
    // step and the attack's own turn take a frame each, so the 3 s last about 6 s.
    ASSERT_TRUE(RunUntil([&] { return soldier.ai->timeout <= 0; }, 7));
    ASSERT_TRUE(RunUntil([&] { return soldier.ai->speedAmt == soldier.ai->walkSpeed; }, 0.5));
    context.StepSeconds(2, kFrame);
    EXPECT_LT(FlatDistance(soldier.position(), lastSeen), 0.6f);
    EXPECT_GT(soldier.probe->fires, 0); // it did shoot while the player was near
}

TEST_F(SoldierAttackTest, AMineExplodesAtItsFirstShotAndNeverFires) {
    MakePlayer({0, kPlayerChest, 4});
    SoldierRig mine = MakeSoldier({.mine = true});
    ASSERT_TRUE(RunUntil([&] { return mine.probe->explodes > 0; }, 5));
    EXPECT_TRUE(mine.ai->Exploded);
    context.StepSeconds(3, kFrame);
    EXPECT_EQ(mine.probe->explodes, 1);
    EXPECT_EQ(mine.probe->fires, 0);
}

TEST_F(SoldierAttackTest, AShotAimsFirstThenFiresThePistolClip) {
    const PlayerRig player = MakePlayer({0, kPlayerChest, 4});
    SoldierRig soldier = MakeGuard(player, 0);
    ASSERT_TRUE(RunUntil([&] { return soldier.animation->IsPlaying("pistolAim"); }, 2));
    EXPECT_EQ(soldier.probe->fires, 0);
    // delayShootTime later the shot goes out with the pistol clip.
    ASSERT_TRUE(RunUntil([&] { return soldier.probe->fires == 1; }, 0.45));
    EXPECT_TRUE(soldier.animation->IsPlaying("pistolFire"));
}

} // namespace
} // namespace game::soldier_test
