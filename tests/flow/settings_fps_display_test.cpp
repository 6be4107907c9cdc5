// The frame-rate overlay the settings panel switches: smoothing of the real frame time, and the
// label it draws while enabled.

#include <gtest/gtest.h>

#include <cmath>

#include "core/legacy_texts.h"
#include "engine/core/core.h"
#include "engine/ui/ui_local.h"
#include "engine/window/screen.h"

namespace game {
namespace {

TEST(SettingsFpsDisplay, SmoothsTheRealFrameTimeAlsoWhilePaused) {
    engine::Context context;
    auto* overlay = engine::GameObject::Create("Launch")->AddComponent<FPSDisplay>();
    engine::Time::SetTimeScale(0);
    context.Step(0.02);
    // One tenth of the way from 0 each frame.
    EXPECT_NEAR(overlay->smoothedDeltaTime(), 0.002f, 1e-6f);
    context.Step(0.02);
    EXPECT_NEAR(overlay->smoothedDeltaTime(), 0.0038f, 1e-6f);
    context.StepFrames(200, 0.02);
    EXPECT_NEAR(overlay->smoothedDeltaTime(), 0.02f, 1e-5f);

    overlay->SetEnabled(false);
    // Had it kept running, ten frames of 0.05 s would have pulled the value to about 0.04.
    context.StepFrames(10, 0.05);
    EXPECT_NEAR(overlay->smoothedDeltaTime(), 0.02f, 1e-5f) << "a switched-off overlay is idle";
}

// The frame rate is the reciprocal of the frame time, 1 / 0.0125 = 80, with a zero time giving 0
// fps instead of a division by zero.
TEST(SettingsFpsDisplay, ComposesMillisecondsAndWholeFrames) {
    struct Case {
        float deltaTime;
        const char* text;
    };
    const Case cases[] = {
        {0.02f, "20.0 ms (50 fps)"},
        {0.0125f, "12.5 ms (80 fps)"},
        {0.1f, "100.0 ms (10 fps)"},
        {0, "0.0 ms (0 fps)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FPSDisplay::Compose(c.deltaTime), c.text);
    }
}

TEST(SettingsFpsDisplay, DrawsOneDarkBlueLabelAlongTheTopWhileEnabled) {
    engine::Context context;
    engine::Screen::SetResolution(1000, 640);
    auto* overlay = engine::GameObject::Create("Launch")->AddComponent<FPSDisplay>();
    context.StepFrames(3, 0.02);
    const std::vector<engine::ui::detail::GuiCommand>& drawn =
        engine::ui::detail::State().gui.commands;
    // One command after three frames means the list is rebuilt each frame, not appended to.
    ASSERT_EQ(drawn.size(), 1u);
    const engine::ui::detail::GuiCommand& label = drawn.front();
    EXPECT_EQ(label.rect, engine::Rect(0, 0, 1000, 12)); // 640 * 2 / 100, whole pixels
    EXPECT_EQ(label.style.fontSize, 51);                 // 640 * 2 / 25
    EXPECT_EQ(label.style.alignment, engine::TextAnchor::UpperLeft);
    EXPECT_EQ(label.style.normal.textColor, engine::Color(0, 0, 0.5f, 1));
    EXPECT_EQ(label.content.text, FPSDisplay::Compose(overlay->smoothedDeltaTime()));

    overlay->SetEnabled(false);
    context.Step(0.02);
    EXPECT_TRUE(engine::ui::detail::State().gui.commands.empty());
}

} // namespace
} // namespace game
