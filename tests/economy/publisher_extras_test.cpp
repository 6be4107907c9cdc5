/*
 * Checks the publisher's extra pieces: page buttons picked by store platform, the tap box, the
 * timed treasure box, the eye reminder and the no-break space text. The fixture installs a
 * recording host, so a call to the platform is verified by counting its method name. Text commands
 * go in through the Receiver of AutoAdSettings, and the buttons and the eye reminder change with
 * them. The timed parts advance when a test steps the context, so the order of commands and steps
 * decides what each check sees.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ad_component.h"
#include "economy/antiaddiction.h"
#include "economy/auto_ad_settings.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game::publisher_extras_test {

using engine::GameObject;

// The context is a member, so it exists before SetUp creates objects in it and still exists while
// TearDown runs. The other members are plain pointers that SetUp fills for each test.
class PublisherExtrasTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        host = &engine::RecordingHost::Install();
        ad = PublisherRoot::Get().Ad();
        commands = GameObject::Create(AutoAdSettings::kObjectName)->AddComponent<AutoAdSettings>();
        // One frame lets the new components start before a test sends its first command.
        context.Step(1.0 / 60);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Builds a button with a label child and activates it last. AddComponent comes before the type
    // is assigned, so activation is put off until type, label and parent are all in place; a
    // button activated earlier could read an unset type.
    APKButton* Button(BtnType type) {
        context.BeginConstruction();
        GameObject* obj = GameObject::Create("APKButton");
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetParent(obj->transform(), false);
        label->AddComponent<engine::ui::Text>();
        auto* button = obj->AddComponent<APKButton>();
        button->type = type;
        context.EndConstruction();
        context.ActivateTree(*obj);
        return button;
    }

    engine::Context context;
    engine::RecordingHost* host = nullptr;
    AdComponent* ad = nullptr;
    AutoAdSettings* commands = nullptr;
};

TEST_F(PublisherExtrasTest, PageButtonsShowByTheStorePlatformAndFollowItsCommand) {
    // The order matters: shown() reports in it, the rows of cases list their flags in it, and
    // buttons[3] is the privacy button.
    const BtnType types[] = {BtnType::CleanData, BtnType::MoreGames, BtnType::CustomerService,
                             BtnType::Privacy};
    std::vector<APKButton*> buttons;
    for (const BtnType type : types) {
        buttons.push_back(Button(type));
    }
    context.Step(1.0 / 60);
    // The helper leaves the label empty, so this text must have come from the button itself.
    EXPECT_EQ(buttons[3]->GetComponentInChildren<engine::ui::Text>(true)->text(), "隐私政策");
    auto shown = [&] {
        std::vector<bool> on;
        for (APKButton* b : buttons) {
            on.push_back(b->gameObject()->activeSelf());
        }
        return on;
    };
    struct Case {
        const char* platform;
        std::vector<bool> shown; // clean data, more games, customer service, privacy
    };
    // The rows run on the same four buttons, so they also test switching back: more games is
    // hidden under Hw, returns under Oppo and is hidden again under Vivo.
    const Case cases[] = {
        {"Hw", {true, false, false, true}},       {"Oppo", {false, true, true, true}},
        {"Vivo", {false, false, true, true}},     {"Xm", {false, false, false, true}},
        {"Google", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        engine::LogCapture log;
        commands->Receiver(std::string("SetPlatform ") + c.platform);
        EXPECT_EQ(shown(), c.shown);
        // Matches the Google row alone. That platform hides even the privacy button, which Xm had
        // left on, and logs that automatic setup does not support it.
        if (c.shown == std::vector<bool>(4, false)) {
            EXPECT_TRUE(log.Contains("不支持自动设置的平台 :Google"));
        }
    }
    // Google has just hidden the privacy button, so a platform that shows it is chosen before the
    // click.
    commands->Receiver("SetPlatform Hw");
    buttons[3]->OnClick();
    EXPECT_EQ(host->CountOf("PrivacyPolicy"), 1);
}

TEST_F(PublisherExtrasTest, TheTapBoxDrainsAndPaysOneVideoWhenFilledHalfWay) {
    context.BeginConstruction();
    GameObject* obj = GameObject::Create("Box");
    auto* slider = GameObject::Create("Slider")->AddComponent<engine::ui::Slider>();
    auto* box = obj->AddComponent<TreasureBoxManager>();
    box->BoxSlider = slider->gameObject();
    box->MaxValue = 100;
    box->LostSpeed = 10;
    box->Increment = 25;
    context.EndConstruction();
    context.ActivateTree(*obj);
    context.ActivateTree(*slider->gameObject());
    // The slider has taken MaxValue on activation, before any frame has run.
    EXPECT_EQ(slider->maxValue(), 100);
    // One tap adds 25, and a second of draining at 10 per second leaves 15. That is below half of
    // 100, so no video is asked for.
    box->OnClickOpenBox();
    context.StepSeconds(1, 0.1);
    EXPECT_NEAR(slider->value(), 15, 0.01); // drained for a second
    EXPECT_EQ(host->CountOf("ShowRewardedVideoAd"), 0);
    // Two more taps give 15 + 25 + 25 = 65, and the 0.1 s step drains about 1, which still leaves
    // the box above the halfway mark of 50.
    box->OnClickOpenBox();
    box->OnClickOpenBox();
    context.Step(0.1);
    EXPECT_EQ(host->CountOf("ShowRewardedVideoAd"), 1);
    EXPECT_TRUE(box->IsFinish);
    // The box hides itself when it finishes.
    EXPECT_FALSE(obj->activeSelf());
}

// With these settings the box is due at 2 s and 7 s and the eye check at 1 s and 4 s. Each wait
// runs 0.1 s past the time it tests, so rounding in the summed steps cannot hide an event.
TEST_F(PublisherExtrasTest, TheTreasureBoxAndTheEyeReminderRunOnTheirTimes) {
    auto* box = GameObject::Create("TreasureBox")->AddComponent<TreasureBox>();
    box->boxEnabled = true;
    box->boxFirstTime = 2;
    box->boxRepeatTime = 5;
    GameObject* eyeObject = GameObject::Create("Eye");
    GameObject* wide = GameObject::Create("Landscape"); // orientation 0
    wide->transform()->SetParent(eyeObject->transform(), false);
    GameObject* tall = GameObject::Create("Portrait"); // orientation 1
    tall->transform()->SetParent(eyeObject->transform(), false);
    auto* eye = eyeObject->AddComponent<EyeManager>();
    eye->firstTime = 1;
    eye->repeatTime = 3;
    eye->eyePanel = GameObject::Create("EyePanel");
    eye->eyePanel->SetActive(false);
    // The eye check at 1 s falls inside this wait and must do nothing, because the reminder has
    // not been enabled yet.
    context.StepSeconds(2.1, 0.1);
    EXPECT_EQ(host->CountOf("BaoXiang"), 1);
    EXPECT_FALSE(eye->eyePanel->activeSelf()); // the host has not switched it on
    EXPECT_EQ(host->CountOf("ShowInterstitialAd2"), 0);

    // Both commands travel in one batch: the first enables the reminder, the second swaps the
    // landscape child for the portrait one. The panel itself waits for the next check.
    commands->Receiver("EyePanel True\nSetOrientation 1");
    EXPECT_TRUE(eye->Enabled);
    EXPECT_FALSE(wide->activeSelf());
    EXPECT_TRUE(tall->activeSelf());
    context.StepSeconds(2.0, 0.1); // the check at 4 s
    EXPECT_TRUE(eye->eyePanel->activeSelf());
    EXPECT_EQ(host->CountOf("ShowInterstitialAd2"), 1);
    context.StepSeconds(3.0, 0.1); // the box again at 7 s
    EXPECT_EQ(host->CountOf("BaoXiang"), 2);
    eye->HideEye();
    EXPECT_FALSE(eye->eyePanel->activeSelf());
}

TEST(NonBreakingSpaceTest, EverySpaceBecomesANoBreakSpace) {
    // Two spaces in a row become two no-break spaces; runs are not merged.
    EXPECT_EQ(NonBreakingSpaceText::Replace("a b  c"), "a\u00a0b\u00a0\u00a0c");
    // The Chinese characters take several bytes each in UTF-8 and must come through unchanged.
    EXPECT_EQ(NonBreakingSpaceText::Replace("关卡 1"), "关卡\u00a01");
    EXPECT_EQ(NonBreakingSpaceText::Replace(""), "");
}

} // namespace game::publisher_extras_test
