/*
 * Drives the immediate-mode screens and the old radar through whole frames and checks what they
 * drew. LegacyWorld owns the context, fixes the screen size and reads the GUI's command list back
 * as texts and a texture count, while clicks go in through the input feed. Each test places its
 * component, steps a few frames so that it starts and draws, then looks at the drawn commands, the
 * component's fields and the stored preferences. A step is needed between a change and a look at
 * the drawing, since the list holds the last frame only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/weapon_id.h"
#include "economy/power_up.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_local.h"
#include "engine/window/screen.h"
#include "flow/legacy_radar.h"
#include "flow/legacy_screens.h"
#include "flow/time_manager.h"

namespace game::legacy_screens_test {
namespace {

constexpr double kFrame = 0.02;

// The 800 by 600 resolution is part of the tests' arithmetic: ClickAt flips y with 600, and the
// radar's corner is worked out from both sides.
struct LegacyWorld {
    LegacyWorld() {
        engine::SetConsoleLogging(false);
        engine::Screen::SetResolution(800, 600);
    }
    ~LegacyWorld() { engine::SetConsoleLogging(true); }

    // The texts the immediate-mode GUI drew in the last frame.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& command : engine::ui::detail::State().gui.commands)
            if (!command.content.text.empty())
                texts.push_back(command.content.text);
        return texts;
    }
    // Matches a whole drawn string, not a part of one, so "Loading" is not found in "Loading..".
    bool Drew(const std::string& text) const {
        for (const std::string& drawn : Texts())
            if (drawn == text)
                return true;
        return false;
    }
    int TexturesDrawn() const {
        int count = 0;
        for (const auto& command : engine::ui::detail::State().gui.commands)
            count += command.kind == engine::ui::detail::GuiCommand::Kind::Texture ? 1 : 0;
        return count;
    }

    // A click at a point of GUI space (top-left origin); input is bottom-left.
    void ClickAt(float x, float y) {
        // Flips y between the two origins: GUI y 368 becomes input y 232. Move, press and release
        // each get a frame of their own, so the GUI sees the pointer over the button before the
        // press and the press before the release.
        engine::InputFeed::MouseMoveTo({x, 600 - y});
        context.Step(kFrame);
        engine::InputFeed::MouseButtonDown(0);
        context.Step(kFrame);
        engine::InputFeed::MouseButtonUp(0);
        context.Step(kFrame);
    }

    engine::Context context;
};

TEST(LegacyResultScreen, BeatingTheClockWinsTheLevelsWeaponOnceAndSaysSoAfterwards) {
    struct Case {
        const char* how;
        int secondsTaken;
        bool alreadyWon;
        const char* line;
    };
    // The time to beat is 1:00. 30 seconds is 0:30 and wins; 90 is split below into 1:30 and
    // loses. The second case differs from the first only in the stored flag, which changes the
    // line shown but not the win.
    for (const Case& c :
         {Case{"first win", 30, false, "for the permanent weapon Shotgun!"},
          Case{"won before", 30, true, "And you beat the level's timer!"},
          Case{"too slow", 90, false, "but you failed to beat the timer for this level"}}) {
        LegacyWorld w;
        engine::PlayerPrefs::SetInt("Killed", 7);
        // Stored before the TimeManager is created, because that is when it reads the flags. Key
        // number 2 is the index of the record under test.
        if (c.alreadyWon)
            engine::PlayerPrefs::SetInt("WeaponWon2", 1);
        auto* clock = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        clock->m_LevelIndex = 2;
        clock->SetMinutes(2, 1);
        clock->SetSeconds(2, 0);
        clock->SetWeaponWonID(2, WeaponID::Shotgun);
        clock->m_SecondsToTest = c.secondsTaken % 60;
        clock->m_MinutesToTest = c.secondsTaken / 60;
        auto* screen = engine::GameObject::Create("Result")->AddComponent<GuiTemp>();
        screen->level = 1;
        w.context.StepFrames(3, kFrame); // the start offer ends at once: nothing to offer

        EXPECT_FALSE(screen->startingOffer) << c.how;
        EXPECT_TRUE(w.Drew("You Killed 7 Enemies")) << c.how;
        EXPECT_TRUE(w.Drew(c.line)) << c.how;
        // Both fast cases end with the flag at 1, whether it was just won or already there; the
        // slow one must leave it at 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("WeaponWon2"), c.secondsTaken < 60 ? 1 : 0) << c.how;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("touch"), 0) << "the desktop";
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Sensitivity"), 3);
    }
}

TEST(LegacyPowerUpOffer, TakingGrantsTheDrawnPowerUpTenSecondsLaterAndDecliningEndsTheDay) {
    // Each choice gets a new world, so the first run's grant and stored day do not decide whether
    // the second is offered anything.
    for (bool take : {true, false}) {
        LegacyWorld w;
        // Fixes the day number, so the stored LastPowerUpDay can be compared with 40 whatever the
        // real date is.
        PowerUp::SetTodayForTest(40);
        PowerUp::WaitedForPlay();
        auto* screen = engine::GameObject::Create("Menu")->AddComponent<GuiTemp>();
        w.context.StepFrames(2, kFrame);
        ASSERT_TRUE(w.Drew("JUST TO COMPILE"));
        ASSERT_TRUE(w.Drew("No Thanks"));
        // Read while the offer is still open, so that the grant can later be compared with the
        // power-up that was drawn.
        const PowerUp::Type offered = PowerUp::PowerUpOffered();
        if (take) {
            w.ClickAt(535, 368);
            w.context.StepSeconds(9, kFrame);
            EXPECT_TRUE(screen->startingOffer) << "the grant waits 10 s";
            EXPECT_FALSE(w.Drew("JUST TO COMPILE"));
            // 9 and 1.5 seconds make 10.5, which puts one look on each side of the 10 second wait.
            w.context.StepSeconds(1.5, kFrame);
            // The draw may come out as none, which leaves nothing to own, so ownership is compared
            // with the draw instead of being expected outright.
            EXPECT_EQ(PowerUp::Owns(offered), offered != PowerUp::Type::none);
        } else {
            w.ClickAt(535, 495);
            EXPECT_FALSE(PowerUp::Owns(offered));
        }
        EXPECT_FALSE(screen->startingOffer);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LastPowerUpDay"), 40);
        EXPECT_TRUE(PowerUp::OfferStartPowerUp()) << "no second offer today";
    }
}

TEST(LegacyLoading, TheLabelGrowsThreeDotsAndTheSpinnerCellSitsUnderTheText) {
    LegacyWorld w;
    engine::GameObject* obj = engine::GameObject::Create("Loading");
    // Kept inactive until the rectangle is set, so start-up lays out the real one. Of its height
    // of 150 the text keeps 90, and the image begins at y 285, inside the 210 to 360 it spans.
    obj->SetActive(false);
    auto* loading = obj->AddComponent<Loading>();
    loading->loadingRect = {10, 210, 200, 150};
    obj->SetActive(true);
    EXPECT_TRUE(Loading::isLoading());
    EXPECT_FLOAT_EQ(loading->TextRect().height, 90) << "the text makes room for the cell";
    EXPECT_FLOAT_EQ(loading->ImageRect().y, 210 + 45 + 30);

    std::vector<std::string> labels;
    // The label is read before each half second passes, so the first entry is the state at the
    // start and the fifth shows the wrap from three dots back to none.
    for (int tick = 0; tick < 5; ++tick) {
        labels.push_back(loading->Label());
        w.context.StepSeconds(0.5, kFrame);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...",
                                                "Loading"}));
    loading->StopLoading();
    w.context.Step(kFrame);
    EXPECT_FALSE(w.Drew("Loading"));
    // Destroyed at once and not at the end of a frame, so the static isLoading can be checked on
    // the very next line.
    engine::DestroyImmediate(obj);
    EXPECT_FALSE(Loading::isLoading());
}

TEST(LegacyRadar, TaggedTargetsInRangeShowAroundThePlayerInTheChosenCorner) {
    LegacyWorld w;
    engine::GameObject* player = engine::GameObject::Create("Player");
    auto* radar = player->AddComponent<Radar>();
    radar->PositionAlignment = RadarAlignment::RightBot;
    radar->EnemyTag = {"Enemy"};
    radar->Navtexture = {engine::Texture2D::Create(4, 4)};
    for (engine::Vector3 at :
         {engine::Vector3(10, 0, 20), engine::Vector3(-30, 0, 0), engine::Vector3(500, 0, 0)}) {
        engine::GameObject* enemy = engine::GameObject::Create("Soldier");
        enemy->SetTag("Enemy");
        enemy->transform()->SetPosition(at);
    }
    w.context.StepFrames(2, kFrame);
    EXPECT_EQ(radar->Size, 200);
    // With a size of 200 on an 800 by 600 screen, the bottom right corner starts at 800 - 200 and
    // 600 - 200. The centre is then (700, 500), and a target 10 to the right and 20 ahead lands at
    // (710, 480), because GUI y grows downwards.
    EXPECT_EQ(radar->inposition, engine::Vector2(600, 400));
    EXPECT_EQ(radar->ScreenPointOf({10, 0, 20}), engine::Vector2(710, 480))
        << "north is up: 20 units ahead is 20 pixels above the centre";
    EXPECT_EQ(w.TexturesDrawn(), 2) << "the far one is out of range";
}

} // namespace
} // namespace game::legacy_screens_test
