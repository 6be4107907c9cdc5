/*
 * Checks what the refills and the start power-ups give the player. A refill script asks for a
 * rewarded video, and the reply sets the reserve of the weapon in hand or the rockets of the
 * launcher; some tests call the paying method directly or turn on simulated rewards to skip the
 * host. Power-ups are kept in the static state of PowerUp and mirrored in PlayerPrefs, and the
 * offers are limited by day. The power-up tests therefore fix the day number first and move it on
 * to reach a new day.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/player_weapons.h"
#include "core/rocket_launcher.h"
#include "core/weapon.h"
#include "economy/ad_component.h"
#include "economy/balance_central.h"
#include "economy/power_up.h"
#include "economy/power_up_manager.h"
#include "economy/rewarded_refills.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/ui.h"
#include "tests/flow/bare_scene.h"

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
        // Goes from the newest call back and passes over requests that have no argument.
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
    // The reserve is set to one clip, but a single-shot weapon gets 4 instead of 1.
    for (const Case& c : {Case{30, 30}, Case{1, 4}}) {
        // Each row has a context of its own, so the weapon of the row before is not there to be
        // refilled.
        engine::Context ctx;
        engine::RecordingHost& host = engine::RecordingHost::Install();
        Weapon* weapon = WeaponInHand(c.clip);
        auto* earn = engine::GameObject::Create("EarnAmmo")->AddComponent<EarnAmmoScript>();
        ctx.Step(kFrame);
        earn->RewardAmmo();
        const std::string id = LastRewardId(host);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(weapon->ammo, 0) << "nothing before the reply";
        // The same reply is sent twice before the frame is stepped, so both copies are waiting or
        // handled by the first check.
        host.Inject(PublisherRoot::kObjectName, "OnRewardedVideoAdSuccess", id);
        host.Inject(PublisherRoot::kObjectName, "OnRewardedVideoAdSuccess", id);
        ctx.Step(kFrame);
        EXPECT_EQ(weapon->ammo, c.reserve) << "clip " << c.clip;
        // A refill sets the reserve, so a second payment on top of 30 would go unnoticed. Clearing
        // it first makes a late one visible.
        weapon->ammo = 0;
        ctx.Step(kFrame);
        EXPECT_EQ(weapon->ammo, 0) << "the repeated reply paid nothing";
    }
}

TEST_F(RefillTest, TheLevelsBalanceEnlargesTheRefillExceptForASingleShot) {
    struct Case {
        int clip, reserve;
    };
    // For a clip of 30, 50 x 30 / 100 + 30 = 45. For a clip of 1 the formula would give 1.5, cut
    // to 1, yet the reserve stays at the fixed 4.
    for (const Case& c : {Case{30, 45}, Case{1, 4}}) {
        engine::Context ctx;
        // The balance is looked up by level, so the scene has to be Level2 for the value in row 2
        // to apply.
        testing_scenes::LoadBareScene(ctx, "Level2");
        auto* balance = engine::GameObject::Create("Balance")->AddComponent<BalanceCentral>();
        balance->Value(2, BalanceCentral::NumberOfClips) = 50;
        Weapon* weapon = WeaponInHand(c.clip);
        auto* earn = engine::GameObject::Create("EarnAmmo")->AddComponent<EarnAmmoScript>();
        ctx.Step(kFrame);
        // Calls the paying method directly; the video has no part in the amount.
        earn->VideoGetAmmoHander();
        EXPECT_EQ(weapon->ammo, c.reserve) << "trunc(50 x clip / 100 + clip), clip " << c.clip;
    }
}

TEST_F(RefillTest, ARefillWithNoWeaponInHandPaysNothingAndRocketsBecomeTen) {
    // The weapon exists but is inactive, which must count as having none in hand.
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
    // Set after the step, so the launcher's own start cannot replace them. Starting from 3
    // separates setting from adding: the result is 10, not 13.
    launcher->rocketAmmo = 3;
    launcher->canFire = false;
    // Simulated rewards pay within the call, so the launcher is checked without another step.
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
    // The draw is random; fifty tries make it very likely that a wrongly offered, already owned
    // power-up would turn up.
    for (int i = 0; i < 50; ++i) {
        const PowerUp::Type drawn = PowerUp::ChoosePowerUp(false);
        EXPECT_TRUE(drawn == PowerUp::Type::bulletRIP || drawn == PowerUp::Type::none);
    }
    PowerUp::Grant(PowerUp::Type::bulletRIP);
    EXPECT_EQ(PowerUp::ChoosePowerUp(true), PowerUp::Type::none) << "all owned";

    // Ownership is cleared first, so the none below can come only from the two day marks, both
    // equal to today.
    PowerUp::Reset();
    engine::PlayerPrefs::SetInt("LastPowerUpDay", 100);
    engine::PlayerPrefs::SetInt("LastChanceDay", 100);
    EXPECT_EQ(PowerUp::ChoosePowerUp(false), PowerUp::Type::none) << "both offers spent today";
    // Day 101 no longer matches the stored 100, so the offers are open again without the marks
    // being cleared.
    PowerUp::SetTodayForTest(101);
    EXPECT_NE(PowerUp::ChoosePowerUp(false), PowerUp::Type::none) << "a new day";
}

TEST(StartPowerUps, OwnedFlagsSurviveARestartThroughTheStoreUntilReset) {
    engine::Context context;
    PowerUp::Grant(PowerUp::Type::speed);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("speedBonus"), 1);
    // Load reads the flags back from the store, which stands in for a restart.
    PowerUp::Load();
    EXPECT_EQ(PowerUp::speed(), 1);
    PowerUp::NoPowerUp();
    // After NoPowerUp() this flag reads false, the opposite of what the two names suggest.
    EXPECT_FALSE(PowerUp::GetNoPowerUp());
    PowerUp::Reset();
    // Loading again after the reset proves that the stored flags were cleared too, not just those
    // in memory.
    PowerUp::Load();
    EXPECT_EQ(PowerUp::speed(), 0);
}

// Holds a context and a popup with the parts these tests touch. The context is a member, so it is
// ready before the constructor creates objects and outlives the destructor's body.
struct OfferPopup {
    OfferPopup() {
        engine::SetConsoleLogging(false);
        PowerUp::SetTodayForTest(200);
        popupObj = engine::GameObject::Create("PowerUpCanvas");
        // Switched off before the component is added, so no offer is drawn until Open() is called.
        popupObj->SetActive(false);
        popup = popupObj->AddComponent<PowerUpManager>();
        popup->title = engine::GameObject::Create("Title")->AddComponent<engine::ui::Text>();
        popup->panelCongratulations = engine::GameObject::Create("Congratulations");
        popup->closeButton = engine::GameObject::Create("Close");
        popup->panelEarn.main = engine::GameObject::Create("Earn");
    }
    ~OfferPopup() { engine::SetConsoleLogging(true); }
    // Tells whether an offer was made: with none left the popup closes itself during activation,
    // and activeSelf is already false here.
    bool Open() {
        popupObj->SetActive(true);
        return popupObj->activeSelf();
    }

    engine::Context context;
    engine::GameObject* popupObj = nullptr;
    PowerUpManager* popup = nullptr;
};

TEST(StartPowerUpOffer, TakingGrantsAtOnceAndEndsTodaysOffers) {
    OfferPopup w;
    ASSERT_TRUE(w.Open());
    // Kept before the offer is taken, so the checks below name the power-up that was really shown.
    const PowerUp::Type offered = w.popup->powerupType;
    ASSERT_NE(offered, PowerUp::Type::none);
    EXPECT_FALSE(w.popup->panelCongratulations->activeSelf());
    w.popup->EarnPowerUp();
    EXPECT_TRUE(PowerUp::Owns(offered));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PowerUp::KeyOf(offered)), 1);
    EXPECT_FALSE(w.popup->panelEarn.main->activeSelf());
    EXPECT_TRUE(w.popup->panelCongratulations->activeSelf());
    w.context.StepSeconds(10.1, kFrame);
    EXPECT_FALSE(w.popupObj->activeSelf()) << "it closes after the congratulations";
    // Taking the offer uses up the whole day, the last chance included.
    EXPECT_FALSE(w.Open()) << "no further offer today";
}

TEST(StartPowerUpOffer, AFirstDeclineLeavesOneLastChanceAndASecondEndsTheDay) {
    OfferPopup w;
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.popup->title->text(), "");
    w.popup->RemovePopup(); // the back key declines
    EXPECT_FALSE(w.popupObj->activeSelf());
    // The first decline spent one of the day's two offers; this showing is the second and says so
    // in its title.
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.popup->title->text(), "last chance");
    EXPECT_TRUE(w.popup->panelEarn.main->activeSelf());
    w.popup->NoThanks();
    EXPECT_FALSE(w.Open()) << "both of today's offers are spent";
    // The day limit depends on the stored day, so moving to 201 is enough to open the popup again.
    PowerUp::SetTodayForTest(201);
    EXPECT_TRUE(w.Open()) << "a new day, a new offer";
}

} // namespace
} // namespace game::refills_test
