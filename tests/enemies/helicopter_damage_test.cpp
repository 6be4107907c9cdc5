// The NPC helicopter's health: the red flash, and the burst into cubes at zero.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "enemies/enemy.h"
#include "tests/enemies/cube_pool_rig.h"
#include "tests/enemies/helicopter_test_rig.h"

namespace game::helicopter_test {
namespace {

class HelicopterDamageTest : public HelicopterWorld {
protected:
    // The player stands about 198 units away on the ground, to keep the helicopter out of any
    // fight. The cube pool is made before the helicopter, and one frame runs so that the
    // components have started before the first hit.
    HelicopterRig MakeTarget(int bodyMaterials, bool withCubeManager = true) {
        BuildFloor();
        MakePlayer({140, 1, 140});
        if (withCubeManager)
            cubes = std::make_unique<cube_test::CubePool>(context);
        HelicopterRig rig = MakeHelicopter({0, 0, 0}, {}, bodyMaterials);
        context.Step(kFrame);
        return rig;
    }

    // The slot is not checked, so it must be below the bodyMaterials given to MakeTarget.
    static engine::Color BodyColor(const HelicopterRig& rig, int slot) {
        return rig.bodyRenderer->materials()[slot]->color();
    }

    // Gives 0 when the test was set up without a cube pool.
    int Drops() const { return cubes ? cubes->Drops() : 0; }

    std::unique_ptr<cube_test::CubePool> cubes;
};

TEST_F(HelicopterDamageTest, AHitFlashesBodyAndTurretRedForHalfASecond) {
    HelicopterRig rig = MakeTarget(2);
    ASSERT_EQ(rig.damage->health, 1000);
    // Damage counts one to one here, so 100 takes the health from 1000 to 900.
    rig.damage->ApplyDamage(100);
    EXPECT_EQ(rig.damage->health, 900);
    const engine::Color red{1, 0, 0, 1};
    const engine::Color white{1, 1, 1, 1};
    EXPECT_EQ(BodyColor(rig, 0), red);
    EXPECT_EQ(BodyColor(rig, 1), red);
    EXPECT_EQ(rig.turretRenderer->material()->color(), red);
    Run(0.3);
    // A second hit restarts the flash: it ends half a second after the latest hit.
    rig.damage->ApplyDamage(1);
    // At 0.6 s only the second hit, made at 0.3 s, can still keep the body red. Its flash ends at
    // 0.8 s, before the final check at 0.9 s.
    Run(0.3);
    EXPECT_EQ(BodyColor(rig, 0), red);
    Run(0.3);
    EXPECT_EQ(BodyColor(rig, 0), white);
    EXPECT_EQ(rig.turretRenderer->material()->color(), white);
}

TEST_F(HelicopterDamageTest, HealthReachingZeroBurstsOneCubeDropPerBodyMaterial) {
    HelicopterRig rig = MakeTarget(3);
    rig.damage->ApplyDamage(400);
    ASSERT_EQ(Drops(), 0);
    const Vector3 at = rig.object->transform()->position();
    const engine::Ref<GameObject> helicopter = rig.object;
    // 1000 - 400 - 600 is exactly 0, so this also shows that zero itself counts as dead. Three
    // body materials give three drops.
    rig.damage->ApplyDamage(600);
    EXPECT_EQ(Drops(), 3);
    EXPECT_TRUE(cubes->AllDroppedAt(at));
    // A hit that lands before the removal at the end of the frame bursts it once more.
    rig.damage->ApplyDamage(5);
    EXPECT_EQ(Drops(), 6);
    context.Step(kFrame);
    EXPECT_FALSE(helicopter);
}

TEST_F(HelicopterDamageTest, WithoutACubeManagerTheHelicopterIsStillRemoved) {
    HelicopterRig rig = MakeTarget(2, false);
    const engine::Ref<GameObject> helicopter = rig.object;
    // Far more than the health of 1000, so the result passes below zero, and with no cube manager
    // the death must still end in removal.
    rig.damage->ApplyDamage(5000);
    context.Step(kFrame);
    EXPECT_EQ(Drops(), 0);
    EXPECT_FALSE(helicopter);
}

TEST_F(HelicopterDamageTest, ThePlayersWeaponReachesItThroughTheReceiverInterface) {
    HelicopterRig rig = MakeTarget(1);
    // The lookup goes by the interface type, so the weapon needs no knowledge of the concrete
    // component that takes the hit.
    auto* receiver = rig.object->GetComponent<HelicopterDamageReceiver>();
    ASSERT_NE(receiver, nullptr);
    receiver->ApplyDamage(250);
    EXPECT_EQ(rig.damage->health, 750);
}

} // namespace
} // namespace game::helicopter_test
