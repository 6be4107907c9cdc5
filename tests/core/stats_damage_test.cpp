/*
 * Checks how Stats takes damage, raises its events, shows damage numbers and scales health with
 * difficulty. MakeCharacter builds a body with an optional canvas child and a text template, then
 * steps once so that the starting health is set. The tests subscribe to the events, call Damage
 * directly and read back the health, the log and the texts under the canvas. A damage number
 * appears only when onDamage has a subscriber, so tests that expect one add a callback first.
 * Power-ups and the difficulty manager live outside the character, so they have to be set up
 * before the step or hit that reads them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/stats.h"
#include "economy/power_up.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/flow/difficulty_rig.h"

namespace game::stats_test {

constexpr double kFrame = 0.02;

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // A character with the damage canvas child and a damage text template, like an enemy.
    Stats& MakeCharacter(float maxHealth, bool withCanvas = true) {
        engine::GameObject* body = engine::GameObject::Create("Soldier");
        if (withCanvas) {
            // The canvas is found by this name among the body's children, both by DamageTexts and
            // in the tests, so the name and the parent both matter.
            engine::GameObject* canvas = engine::GameObject::Create("DamageCanvas");
            canvas->transform()->SetParent(body->transform(), false);
        }
        engine::GameObject* cbt = context.CreateTemplateObject("CBT");
        cbt->AddComponent<engine::RectTransform>();
        cbt->AddComponent<engine::ui::Text>();
        // A position and scale unlike the defaults, so the pose test can tell a copied pose from
        // an untouched one.
        cbt->transform()->SetLocalPosition({0, 2, 0});
        cbt->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});

        Stats* stats = body->AddComponent<Stats>();
        // Both fields are set between AddComponent and the step, because Start runs in that step
        // and would otherwise use the default maximum.
        stats->maxHealth = maxHealth;
        stats->CBTprefab = cbt;
        context.Step(kFrame); // Start: health from maxHealth
        return *stats;
    }

    // Texts of the damage numbers under the character's canvas (each goes after 0.4 s).
    static std::vector<std::string> DamageTexts(const Stats& stats) {
        std::vector<std::string> texts;
        engine::Transform* canvas = stats.transform()->Find("DamageCanvas");
        // A character without a canvas gives a null transform, which ends the loop at once and
        // returns an empty list.
        for (int i = 0; canvas && i < canvas->childCount(); ++i) {
            const engine::GameObject* shown = canvas->GetChild(i)->gameObject();
            if (const auto* text = shown->GetComponent<engine::ui::Text>()) {
                texts.push_back(text->text());
            }
        }
        return texts;
    }

    engine::Context context;
};

TEST_F(StatsTest, ALethalHitRaisesTakenThenDeathThenTheTypedCallbackWithItsText) {
    Stats& stats = MakeCharacter(20);
    ASSERT_EQ(stats.health, 20);

    std::vector<std::string> order;
    stats.onDamageTaken().Add([&] { order.push_back("taken"); });
    stats.onNoMoreHealth().Add([&] { order.push_back("dead"); });
    stats.onDamage.Add([&](float amount, engine::Vector3 direction, engine::Vector3 position) {
        order.push_back("onDamage " + std::to_string(static_cast<int>(amount)));
        EXPECT_EQ(direction, engine::Vector3(0, 0, 1));
        EXPECT_EQ(position, engine::Vector3(4, 0, 0));
        // The health is already gone when the typed callback runs, and no text is up yet.
        EXPECT_EQ(stats.health, 0);
        EXPECT_TRUE(DamageTexts(stats).empty());
    });

    engine::LogCapture log;
    // 20 - 30 would be -10; the health stops at 0, while the callback and the text still report
    // the full hit of 30.
    stats.Damage(30, {0, 0, 1}, {4, 0, 0});
    EXPECT_EQ(stats.health, 0);
    EXPECT_FALSE(stats.Alive());
    EXPECT_EQ(order, (std::vector<std::string>{"taken", "dead", "onDamage 30"}));
    EXPECT_EQ(DamageTexts(stats), std::vector<std::string>{"30"});
    EXPECT_TRUE(log.Contains("displaydamage"));

    // The dead take no more damage and raise nothing.
    order.clear();
    stats.Damage(30, {}, {});
    EXPECT_TRUE(order.empty());
    // No step has run since the first hit, so its text is still up, and a count of 1 means the
    // second hit added none.
    EXPECT_EQ(DamageTexts(stats).size(), 1u);
}

TEST_F(StatsTest, TheDamageTextCopiesTheTemplatesPoseAndGoesAfterFourTenthsOfASecond) {
    Stats& stats = MakeCharacter(100);
    // Does nothing, but its presence is what makes the damage number appear.
    stats.onDamage.Add([](float, engine::Vector3, engine::Vector3) {});
    stats.Damage(12.25f, {}, {});
    engine::Transform* canvas = stats.transform()->Find("DamageCanvas");
    ASSERT_EQ(canvas->childCount(), 1);
    const engine::Transform* shown = canvas->GetChild(0);
    EXPECT_EQ(shown->localPosition(), engine::Vector3(0, 2, 0));
    EXPECT_EQ(shown->localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(DamageTexts(stats), std::vector<std::string>{"12.25"});

    // 19 frames of 0.02 s make 0.38 s, just short of 0.4 s; two more make 0.42 s. Checking on
    // either side avoids depending on how rounding falls at exactly 0.4 s.
    context.StepFrames(19, kFrame); // 0.38 s
    EXPECT_EQ(canvas->childCount(), 1);
    context.StepFrames(2, kFrame);
    EXPECT_EQ(canvas->childCount(), 0);
}

TEST_F(StatsTest, WithoutATypedSubscriberThereIsNoDamageText) {
    Stats& stats = MakeCharacter(100); // a barrel: only the parameterless events
    int taken = 0;
    stats.onDamageTaken().Add([&] { ++taken; });
    stats.Damage(10, {}, {});
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(stats.health, 90);
    EXPECT_TRUE(DamageTexts(stats).empty());
}

TEST_F(StatsTest, AMissingDamageCanvasIsReportedAndLeavesNothingBehind) {
    Stats& stats = MakeCharacter(100, /*withCanvas=*/false);
    stats.onDamage.Add([](float, engine::Vector3, engine::Vector3) {});
    // Counted before the hit and compared after a step, so that an object created for the text and
    // then destroyed has time to go.
    const std::size_t objectsBefore = context.AllObjects(true).size();
    engine::LogCapture log;
    stats.Damage(10, {}, {});
    EXPECT_EQ(stats.health, 90);
    EXPECT_TRUE(log.Contains("DamageCanvas"));
    EXPECT_FALSE(log.Contains("displaydamage"));
    context.Step(kFrame);
    EXPECT_EQ(context.AllObjects(true).size(), objectsBefore);

    stats.CBTprefab = nullptr; // no template either: a log line, no crash
    // Clears the lines of the earlier hit, so the one found below must come from the direct
    // InitCBT call.
    log.Clear();
    stats.InitCBT("5");
    EXPECT_TRUE(log.Contains("CBTprefab"));
}

// The bonuses add up on the base hit of 10: 2.5 for bullet and 5 for bulletRip give 17.5 together.
// Multiplying 1.25 by 1.5 would give 18.75 instead.
struct PowerUpCase {
    bool bullet;
    bool bulletRip;
    float taken;
    const char* text;
};

TEST_F(StatsTest, BulletPowerUpsEnlargeEveryHit) {
    const PowerUpCase cases[] = {
        {false, false, 10, "10"},
        {true, false, 12.5f, "12.5"},
        {false, true, 15, "15"},
        {true, true, 17.5f, "17.5"},
    };
    for (const PowerUpCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Grants outlast a character, so without the reset the third row would still carry the
        // bullet bonus of the second.
        PowerUp::Reset();
        if (c.bullet)
            PowerUp::Grant(PowerUp::Type::bullet);
        if (c.bulletRip)
            PowerUp::Grant(PowerUp::Type::bulletRIP);
        // A new character for each row, so every hit starts from 100 health.
        Stats& stats = MakeCharacter(100);
        float reported = 0;
        stats.onDamage.Add(
            [&](float amount, engine::Vector3, engine::Vector3) { reported = amount; });
        stats.Damage(10, {}, {});
        EXPECT_FLOAT_EQ(stats.health, 100 - c.taken);
        EXPECT_FLOAT_EQ(reported, c.taken);
        EXPECT_EQ(DamageTexts(stats), std::vector<std::string>{c.text});
    }
}

TEST_F(StatsTest, ARandomNumberIsDrawnOnlyForAHitBiggerThanWhatIsLeft) {
    Stats& stats = MakeCharacter(60);
    // The queued value serves as a counter: it stays queued until something draws. The hit is
    // compared with the health left after it is taken off, so 60 - 10 leaves 50 and no draw, then
    // 50 - 40 leaves 10, which is less than 40, and one draw follows.
    context.random().ScriptNext({0.1f});
    stats.Damage(10, {}, {}); // 10 against 50 left: no draw
    EXPECT_EQ(context.random().scriptedDrawsLeft(), 1u);
    stats.Damage(40, {}, {}); // 40 against 10 left: one draw, though the hit is not lethal
    EXPECT_EQ(context.random().scriptedDrawsLeft(), 0u);
    EXPECT_EQ(stats.health, 10);
    EXPECT_TRUE(stats.Alive());
}

TEST_F(StatsTest, DifficultyScalesTheStartingHealthButNotTheBase) {
    struct Case {
        const char* name;
        std::optional<float> difficulty; // nullopt: no difficulty manager
        float health;
    };
    // The row without a manager has to come first, because a manager made for one row stays in the
    // shared context for those after it.
    const Case cases[] = {
        {"no manager", std::nullopt, 100},
        {"factor 1.2", 1.2f, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.difficulty) {
            difficulty_test::MakeDifficulty(*c.difficulty);
        }
        // Made after the manager, since the factor is applied when the starting health is set: 100
        // * 1.2 = 120.
        Stats& stats = MakeCharacter(100);
        EXPECT_FLOAT_EQ(stats.health, c.health);
        EXPECT_EQ(stats.MaxHealth(), 100);
    }
}

TEST_F(StatsTest, RecalculateDifficultyRescalesByCurrentOverPrevious) {
    Stats& stats = MakeCharacter(100);
    stats.health = 60;
    stats.RecalculateDifficulty(); // no manager: nothing
    EXPECT_EQ(stats.health, 60);

    // The current factor is 1.4 and the previous one 1.2, so the remaining health becomes 60 * 1.4
    // / 1.2 = 70.
    DynamicDifficultyManager* difficulty = difficulty_test::MakeDifficulty(1.4f, 1.2f);
    // Sent by name, which also checks that the method can be reached through the message system
    // and not just by a direct call.
    stats.gameObject()->SendMessage("RecalculateDifficulty"); // as the difficulty manager does
    EXPECT_NEAR(stats.health, 70, 1e-4);
    EXPECT_EQ(stats.maxHealth, 100);

    // A previous factor of 0 would make the health infinite: it is left alone.
    difficulty_test::SetFactors(*difficulty, 1.4f, 0);
    engine::LogCapture log;
    stats.RecalculateDifficulty();
    EXPECT_NEAR(stats.health, 70, 1e-4);
    // The refused rescale leaves exactly one warning, and the health keeps the value of the last
    // valid one.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

} // namespace game::stats_test
