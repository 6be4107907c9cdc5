// The enemy gun's burst machine, damage roll, sound and muzzle flash.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "core/stats.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "tests/enemies/enemy_gun_rig.h"
#include "tests/flow/difficulty_rig.h"

namespace game::enemy_gun_test {
namespace {

class EnemyGunBurstTest : public EnemyGunTest {
protected:
    // Starts a burst as the attack routine does and runs `frames` frames at 60 per second;
    // returns the frames (0 = the Fire call itself) in which the player lost health.
    std::vector<int> RunBurst(EnemyWeapon& gun, const FPSPlayer& player, int frames = 120) {
        std::vector<int> shotFrames;
        // Read before Fire, because the first shot is fired inside that call and must show up as
        // frame 0.
        float health = player.hitPoints;
        gun.Fire();
        for (int frame = 0; frame <= frames; ++frame) {
            if (frame > 0) {
                context.Step(kFrame60);
            }
            // A shot is recognised only by the health it costs, so a miss leaves no entry and two
            // hits in the same frame would count as one.
            if (player.hitPoints < health) {
                shotFrames.push_back(frame);
                health = player.hitPoints;
            }
        }
        return shotFrames;
    }
};

// The expected count is burstShots plus the whole part of extraDraw x randomShots: 3 + int(0.5 x
// 3) = 4. With both set to zero one shot is still expected, since Fire shoots at once.
struct BurstCase {
    int burstShots;
    int randomShots;
    float extraDraw; // the draw behind randShotsAmt
    int expectedShots;
};

TEST_F(EnemyGunBurstTest, ABurstFiresItsShotsPlusTheDrawnExtraOneFireRateApart) {
    // 0.99 x 3 = 2.97 drops to 2, so randomShots is an upper bound that the extra does not reach:
    // 3 and 3 give at most 5 shots.
    const BurstCase cases[] = {
        {3, 3, 0.0f, 3}, {3, 3, 0.5f, 4}, {3, 3, 0.99f, 5}, {0, 0, 0.5f, 1}, {2, 0, 0.5f, 2}};
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.burstShots << " + " << c.randomShots << " draw " << c.extraDraw);
        FPSPlayer* player = MakeShotPlayer();
        GunRig rig = MakeGun(player->transform());
        rig.gun->properties.burstShots = c.burstShots;
        rig.gun->properties.randomShots = c.randomShots;
        // The gun gets its first frame before the draws are scripted, so nothing drawn at start-up
        // can use up a value meant for a shot.
        context.Step(kFrame60);

        // The first shot's four draws, then the extra-shot draw in the next frame, then the
        // other shots' draws.
        std::vector<float> draws{0, 0.5f, 0.5f, 0.5f, c.extraDraw};
        // Room for eight more shots of four draws. The longest case needs four more, and the
        // middle value 0.5 keeps them free of scatter.
        draws.resize(draws.size() + 4 * 8, 0.5f);
        context.random().ScriptNext(draws);

        const std::vector<int> shots = RunBurst(*rig.gun, *player);
        ASSERT_EQ(static_cast<int>(shots.size()), c.expectedShots);
        // 0.097 s at 60 frames per second: six frames between shots, never two in a row.
        for (std::size_t i = 1; i < shots.size(); ++i) {
            // Five frames are only 0.083 s, short of the 0.097 s fire rate, while six are 0.1 s.
            EXPECT_EQ(shots[i] - shots[i - 1], 6);
        }
        // The end of a burst has to reset the counter and the extra-shot state, or the next Fire
        // would begin with leftovers of this one.
        EXPECT_TRUE(rig.gun->finishShooting);
        EXPECT_EQ(rig.gun->shotsFired, 0);
        EXPECT_FALSE(rig.gun->randBurstState);

        // Short bursts leave scripted draws unused; they would otherwise feed the next case. The
        // step after the Destroy calls lets the old player and gun go before new ones stand in the
        // same place.
        context.random().ClearScript();
        engine::Destroy(rig.object);
        engine::Destroy(player->gameObject());
        context.Step(kFrame60);
    }
}

TEST_F(EnemyGunBurstTest, ThreePlusUpToTwoExtraShotsGiveThreeToFiveShotsPerAttack) {
    FPSPlayer* player = MakeShotPlayer();
    GunRig rig = MakeGun(player->transform());
    rig.gun->properties.burstShots = 3;
    rig.gun->properties.randomShots = 3;
    context.Step(kFrame60);
    context.random().SetSeed(7);

    std::set<int> counts;
    for (int attack = 0; attack < 40; ++attack) {
        // Five shots six frames apart end at frame 24, so 60 frames cover the longest burst. Even
        // 40 attacks of five shots at 20 health cost 4000, far below the player's pool.
        const std::vector<int> shots = RunBurst(*rig.gun, *player, 60);
        const int count = static_cast<int>(shots.size());
        EXPECT_GE(count, 3);
        EXPECT_LE(count, 5);
        counts.insert(count);
        // A burst still running would swallow the next Fire, and the later counts would no longer
        // stand for one attack each.
        ASSERT_TRUE(rig.gun->finishShooting);
    }
    // The same gun must show all three counts, which proves that the extra is drawn anew for an
    // attack and not once per gun.
    EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));
}

TEST_F(EnemyGunBurstTest, FireWhileShootingOrReloadingFiresNothing) {
    FPSPlayer* player = MakeShotPlayer();
    GunRig rig = MakeGun(player->transform());
    // Five shots leave four outstanding after the first, so there is something for the reload to
    // hold back.
    rig.gun->properties.burstShots = 5;
    context.Step(kFrame60);

    rig.gun->Fire();
    const float afterFirst = player->hitPoints;
    EXPECT_LT(afterFirst, kPlentyOfHealth);
    rig.gun->Fire(); // the same frame: no second shot
    EXPECT_EQ(player->hitPoints, afterFirst);

    rig.gun->reloading = true;
    // Half a second is enough for the four remaining shots at six frames each, so unchanged health
    // can only come from the reload flag.
    context.StepFrames(30, kFrame60);
    EXPECT_EQ(player->hitPoints, afterFirst);
    EXPECT_FALSE(rig.gun->shooting);
    EXPECT_FALSE(rig.gun->finishShooting); // the burst waits for the reload that never comes
}

TEST_F(EnemyGunBurstTest, AShotIntoOpenAirCountsNothingAndTheBurstGoesOn) {
    // The aim point has no collider, so the line shot finds nothing to hit.
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, enemy_test::kEyeHeight, 8});
    GunRig rig = MakeGun(aim->transform());
    rig.gun->properties.burstShots = 1;
    auto* source = rig.object->AddComponent<engine::AudioSource>();
    rig.gun->audio.source = source;
    rig.gun->audio.fireClip = engine::AudioClip::Create("shot", 4410, 1, 44100);
    GameObject* flash = GameObject::Create("Flash");
    auto* flashRenderer = flash->AddComponent<engine::MeshRenderer>();
    rig.gun->dependencies.muzzleFlash = flashRenderer;
    context.Step(kFrame60);

    rig.gun->Fire();
    context.StepFrames(30, kFrame60);
    // Only a hit raises the counter, and only the counter ends the burst. The gun therefore keeps
    // trying, without sound or flash.
    EXPECT_EQ(rig.gun->shotsFired, 0);
    EXPECT_FALSE(rig.gun->finishShooting);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(flashRenderer->enabled());

    // Something to hit appears at the aim point: the one-shot burst lands and ends.
    GameObject* body = MakePlayer(aim->transform()->position(), true);
    body->SetLayer(kPlayerLayer);
    auto* player = body->GetComponent<FPSPlayer>();
    player->hitPoints = kPlentyOfHealth;
    // Fire is not called again: the burst from above is still open. Twelve frames are two fire
    // intervals, enough for another try.
    context.StepFrames(12, kFrame60);
    EXPECT_LT(player->hitPoints, kPlentyOfHealth);
    EXPECT_TRUE(rig.gun->finishShooting);
    EXPECT_TRUE(source->isPlaying());
}

struct DifficultyCase {
    std::optional<float> difficulty; // empty: no manager instance
    float factor;
};

TEST_F(EnemyGunBurstTest, APlayerHitCostsDamageToTwiceDamageScaledByTheDifficultyAtStart) {
    const DifficultyCase cases[] = {{std::nullopt, 1}, {1.5f, 1.5f}, {0.5f, 0.5f}};
    for (const DifficultyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor);
        DynamicDifficultyManager* difficulty =
            c.difficulty ? difficulty_test::MakeDifficulty(*c.difficulty) : nullptr;
        FPSPlayer* player = MakeShotPlayer();
        GunRig rig = MakeGun(player->transform());
        context.Step(kFrame60);
        // The base damage of 10 is multiplied when the gun starts: a factor of 1.5 gives 15, 0.5
        // gives 5, and no manager leaves 10.
        EXPECT_FLOAT_EQ(rig.gun->currentDamage, 10 * c.factor);

        // A later difficulty change does not reach a started gun.
        if (difficulty) {
            difficulty_test::SetFactors(*difficulty, 3.0f, 1);
        } else {
            // The case without a manager gets one only now, which shows that a late arrival is
            // ignored too and gives the cleanup below an object to destroy.
            difficulty = difficulty_test::MakeDifficulty(3.0f);
        }

        struct Draw {
            float u;
            int lost;
        };
        // A draw of 0 gives the low end and 1 the high end: with a factor of 1.5 that is 15 and
        // 30.
        const Draw draws[] = {{0, static_cast<int>(10 * c.factor)},
                              {1, static_cast<int>(20 * c.factor)}};
        for (const Draw& draw : draws) {
            const float before = player->hitPoints;
            ScriptShots(1, draw.u);
            rig.gun->FireOneShot();
            EXPECT_EQ(before - player->hitPoints, static_cast<float>(draw.lost));
        }
        engine::Destroy(rig.object);
        engine::Destroy(player->gameObject());
        // The manager must be gone before the next case creates its own with another factor.
        engine::Destroy(difficulty->gameObject());
        context.Step(kFrame60);
    }
}

TEST_F(EnemyGunBurstTest, UnscriptedHitsStayWithinTenToTwentyAndDropTheFraction) {
    FPSPlayer* player = MakeShotPlayer();
    GunRig rig = MakeGun(player->transform());
    context.Step(kFrame60);

    ScriptShots(1, 0.79f); // 17.9
    rig.gun->FireOneShot();
    // 10 + 0.79 x 10 = 17.9. The gun keeps the fraction in damageResult, but the player loses
    // whole points only.
    EXPECT_NEAR(rig.gun->damageResult, 17.9f, 1e-4f);
    EXPECT_EQ(kPlentyOfHealth - player->hitPoints, 17);

    context.random().SetSeed(3);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const float before = player->hitPoints;
        rig.gun->FireOneShot();
        const int lost = static_cast<int>(before - player->hitPoints);
        EXPECT_GE(lost, 10);
        EXPECT_LE(lost, 20);
        seen.insert(lost);
    }
    // A loss of 20 needs a draw at the very top of the range, so the ten values from 10 to 19 are
    // all that can be counted on.
    EXPECT_GE(seen.size(), 10u);
}

struct VolumeCase {
    float volume;
    bool sourceEnabled;
    bool plays;
};

TEST_F(EnemyGunBurstTest, AHitPlaysTheShotAtARandomPitchAndAMutedSourceStaysSilent) {
    const VolumeCase cases[] = {
        {1, true, true}, {0.5f, true, true}, {0, true, false}, {1, false, false}};
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " enabled " << c.sourceEnabled);
        FPSPlayer* player = MakeShotPlayer();
        GunRig rig = MakeGun(player->transform());
        auto* source = rig.object->AddComponent<engine::AudioSource>();
        source->SetVolume(c.volume);
        source->SetEnabled(c.sourceEnabled);
        engine::AudioClip* clip = engine::AudioClip::Create("shot", 4410, 1, 44100);
        rig.gun->audio.source = source;
        rig.gun->audio.fireClip = clip;
        context.Step(kFrame60);

        rig.gun->FireOneShot();
        EXPECT_EQ(source->isPlaying(), c.plays);
        // Volume zero only keeps the source from playing: clip and pitch are still set. A disabled
        // source is not touched at all.
        if (c.sourceEnabled) {
            EXPECT_EQ(source->clip(), clip);
            EXPECT_GE(source->pitch(), 0.86f);
            EXPECT_LE(source->pitch(), 1.0f);
        } else {
            EXPECT_EQ(source->clip(), nullptr);
        }
        EXPECT_EQ(rig.gun->shotsFired, 1); // the sound does not decide whether the shot counts
        engine::Destroy(rig.object);
        engine::Destroy(player->gameObject());
        context.Step(kFrame60);
    }
}

TEST_F(EnemyGunBurstTest, TheMuzzleFlashShowsInTheFrameAfterAHitAndHidesAfterFlashTime) {
    FPSPlayer* player = MakeShotPlayer();
    GunRig rig = MakeGun(player->transform());
    auto* flash = GameObject::Create("Flash")->AddComponent<engine::MeshRenderer>();
    rig.gun->dependencies.muzzleFlash = flash;
    context.Step(kFrame60);
    EXPECT_FALSE(flash->enabled());

    rig.gun->Fire();
    // The hit only raises this flag. The next frame turns the renderer on and clears the flag.
    EXPECT_TRUE(rig.gun->mFlashState);
    context.Step(kFrame60); // 0.017 s since the shot: within 0.02
    EXPECT_TRUE(flash->enabled());
    EXPECT_FALSE(rig.gun->mFlashState);
    // Two frames are 0.033 s since the shot, past the 0.02 s flash time.
    context.Step(kFrame60);
    EXPECT_FALSE(flash->enabled());
}

TEST_F(EnemyGunBurstTest, AGunWithoutOwnerOrTargetLogsAndFiresNothing) {
    // Must exist before the gun acts, or its messages would be missed.
    engine::LogCapture log;
    GunRig rig = MakeGun(nullptr);
    context.Step(kFrame60);
    rig.gun->Fire();
    EXPECT_EQ(rig.gun->shotsFired, 0);
    EXPECT_TRUE(log.Contains("no target"));

    // Cleared only after the target check, so that the two messages are tested apart. RaycastShot
    // is called directly and must return false without its enemy.
    rig.gun->dependencies.enemy = nullptr;
    EXPECT_FALSE(rig.gun->RaycastShot({0, 1, 5}));
    EXPECT_TRUE(log.Contains("no owning enemy"));
}

} // namespace
} // namespace game::enemy_gun_test
