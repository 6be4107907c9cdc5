#include <gtest/gtest.h>

#include <string>

#include "core/player_weapons.h"
#include "core/rocket_launcher.h"
#include "core/weapon.h"
#include "economy/ad_component.h"
#include "economy/power_up.h"
#include "economy/rewarded_refills.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/services/test_doubles.h"

namespace game::refills_test {
namespace {

constexpr double kFrame = 0.02;

class RefillTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The inventory's holder with one weapon under it, active or not.
    Weapon* WeaponInHand(int clip, bool active = true) {
        engine::GameObject* holder = engine::GameObject::Create("Weapons");
        holder->AddComponent<PlayerWeapons>();
        engine::GameObject* gun = engine::GameObject::Create("Rifle");
        gun->SetActive(false);
        gun->transform()->SetParent(holder->transform(), false);
        auto* weapon = gun->AddComponent<Weapon>();
        weapon->bulletsPerClip = clip;
        weapon->ammo = 0;
        if (active)
            gun->SetActive(true);
        return weapon;
    }
    std::string LastRewardId(const engine::RecordingHost& host) {
        for (auto it = host.calls.rbegin(); it != host.calls.rend(); ++it)
            if (it->method == "ShowRewardedVideoAd" && !it->args.empty())
                return it->args[0];
        return {};
    }

    engine::Context context;
};

TEST_F(RefillTest, AnAmmoRefillIsPaidOncePerReplyAndSetsTheReserve) {
    struct Case {
        int clip, reserve;
    };
    for (const Case& c : {Case{30, 30}, Case{1, 4}}) {
        engine::Context ctx;
        engine::RecordingHost& host = engine::RecordingHost::Install();
        Weapon* weapon = WeaponInHand(c.clip);
        auto* earn = engine::GameObject::Create("EarnAmmo")->AddComponent<EarnAmmoScript>();
        ctx.Step(kFrame);
        earn->RewardAmmo();
        const std::string id = LastRewardId(host);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(weapon->ammo, 0) << "nothing before the reply";
        host.Inject(PublisherRoot::kObjectName, "OnRewardedVideoAdSuccess", id);
        host.Inject(PublisherRoot::kObjectName, "OnRewardedVideoAdSuccess", id);
        ctx.Step(kFrame);
        EXPECT_EQ(weapon->ammo, c.reserve) << "clip " << c.clip;
        weapon->ammo = 0;
        ctx.Step(kFrame);
        EXPECT_EQ(weapon->ammo, 0) << "the repeated reply paid nothing";
    }
}

TEST_F(RefillTest, ARefillWithNoWeaponInHandPaysNothingAndRocketsBecomeTen) {
    WeaponInHand(30, false);
    auto* earn = engine::GameObject::Create("EarnAmmo")->AddComponent<EarnAmmoScript>();
    context.Step(kFrame);
    engine::LogCapture log;
    earn->VideoGetAmmoHander();
    EXPECT_TRUE(log.Contains("no active weapon"));

    auto* launcher = engine::GameObject::Create("Launcher")->AddComponent<RocketLauncher>();
    auto* rockets = engine::GameObject::Create("EarnRocket")->AddComponent<EarnRocketScript>();
    rockets->WeaponGunz = launcher;
    context.Step(kFrame);
    launcher->rocketAmmo = 3;
    launcher->canFire = false;
    PublisherRoot::Get().Ad()->m_SimulatedRewards = true;
    rockets->RewardRocket();
    EXPECT_EQ(launcher->rocketAmmo, 10) << "set, not added";
    EXPECT_TRUE(launcher->canFire);
}

TEST(StartPowerUps, TheDrawSkipsOwnedOnesAndTodaysSpentOffers) {
    engine::Context context;
    PowerUp::SetTodayForTest(100);
    for (PowerUp::Type owned : {PowerUp::Type::bullet, PowerUp::Type::armor, PowerUp::Type::speed})
        PowerUp::Grant(owned);
    for (int i = 0; i < 50; ++i) {
        const PowerUp::Type drawn = PowerUp::ChoosePowerUp(false);
        EXPECT_TRUE(drawn == PowerUp::Type::bulletRIP || drawn == PowerUp::Type::none);
    }
    PowerUp::Grant(PowerUp::Type::bulletRIP);
    EXPECT_EQ(PowerUp::ChoosePowerUp(true), PowerUp::Type::none) << "all owned";

    PowerUp::Reset();
    engine::PlayerPrefs::SetInt("LastPowerUpDay", 100);
    engine::PlayerPrefs::SetInt("LastChanceDay", 100);
    EXPECT_EQ(PowerUp::ChoosePowerUp(false), PowerUp::Type::none) << "both offers spent today";
    PowerUp::SetTodayForTest(101);
    EXPECT_NE(PowerUp::ChoosePowerUp(false), PowerUp::Type::none) << "a new day";
}

TEST(StartPowerUps, OwnedFlagsSurviveARestartThroughTheStoreUntilReset) {
    engine::Context context;
    PowerUp::Grant(PowerUp::Type::speed);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("speedBonus"), 1);
    PowerUp::Load();
    EXPECT_EQ(PowerUp::speed(), 1);
    PowerUp::NoPowerUp();
    EXPECT_FALSE(PowerUp::GetNoPowerUp());
    PowerUp::Reset();
    PowerUp::Load();
    EXPECT_EQ(PowerUp::speed(), 0);
}

} // namespace
} // namespace game::refills_test
