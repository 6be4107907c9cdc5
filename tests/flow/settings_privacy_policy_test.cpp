// The privacy-policy page: the shipped text, filled from the studio settings when the page
// starts or from given values.

#include <gtest/gtest.h>

#include <string>

#include "economy/studio_settings.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/ui/text.h"
#include "flow/ui_privacy_policy.h"

namespace game {
namespace {

class PrivacyPolicyTest : public ::testing::Test {
protected:
    PrivacyPolicyTest() {
        engine::SetConsoleLogging(false);
        // Objects can be created in this body because the context, being a member, is already
        // built. The starting text makes a label that was never written differ from one filled
        // with an empty string.
        label = engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>();
        label->SetText("before");
    }

    // A page as the scene makes it: fields set before its first frame.
    UIPrivacyPolicy* Page(const std::string& policy) {
        auto* page = engine::GameObject::Create("Privacy")->AddComponent<UIPrivacyPolicy>();
        page->label = label;
        page->privacyPolicy = policy;
        return page;
    }

    // The shared studio settings, with a contact address of the test's own.
    void ProvideStudio() {
        studio = StudioSettings::Instance();
        // Only the address is replaced; the name stays as the resource gives it. Call this before
        // the page's first frame, which is when the settings are read.
        studio->ContactEmail = "contact@vantrel.example";
    }

    engine::Context context;
    engine::ui::Text* label = nullptr;
    StudioSettings* studio = nullptr;
};

TEST_F(PrivacyPolicyTest, TheShippedTextIsAboutFifteenThousandCharactersWithNothingToFillIn) {
    const std::string_view policy = UIPrivacyPolicy::DefaultPolicy();
    EXPECT_GT(policy.size(), 14000u);
    EXPECT_LT(policy.size(), 17000u);
    // A brace in the shipped text would be taken for an item to fill in, so none may appear.
    EXPECT_EQ(policy.find_first_of("{}"), std::string_view::npos);
    EXPECT_TRUE(policy.starts_with("PRIVACY POLICY"));

    ProvideStudio();
    // Built without Page(), which would overwrite the default text that this test is about.
    auto* page = engine::GameObject::Create("Privacy")->AddComponent<UIPrivacyPolicy>();
    page->label = label;
    EXPECT_EQ(page->privacyPolicy, policy);
    context.Step(0.02);
    EXPECT_EQ(label->text(), policy) << "formatting leaves a text without items as it is";
}

TEST_F(PrivacyPolicyTest, StartFillsTheStudioFromTheSettingsAndKeepsTheAssetFound) {
    ProvideStudio();
    UIPrivacyPolicy* page = Page("Made by {0}; write to {1}.");
    context.Step(0.02);
    EXPECT_EQ(label->text(), "Made by Vantrel Studio; write to contact@vantrel.example.");
    // The page began without an asset, so it must have stored the shared one itself.
    EXPECT_EQ(page->settings.get(), studio);
}

TEST_F(PrivacyPolicyTest, AnAssetSetOnThePageWinsOverTheSharedInstance) {
    ProvideStudio();
    auto* own = context.CreateAsset<StudioSettings>();
    own->Name = "Own";
    UIPrivacyPolicy* page = Page("{0}");
    // Assigned before the first frame; the page looks for the shared instance only when this is
    // empty.
    page->settings = own;
    context.Step(0.02);
    EXPECT_EQ(label->text(), "Own");
}

TEST_F(PrivacyPolicyTest, TheSharedSettingsComeFromTheGamesResource) {
    // ProvideStudio is not called here, so the address is the resource's own.
    Page("{0} / {1}");
    context.Step(0.02);
    EXPECT_EQ(label->text(), "Vantrel Studio / feedback@vantrel-studio.example");
}

TEST_F(PrivacyPolicyTest, SettingGivenValuesLogsThemAndFillsTheLabel) {
    UIPrivacyPolicy* page = Page("{1} / {0}");
    engine::LogCapture log;
    // No frame is run: Set fills the label at once. The items stand in reverse order in the text,
    // which shows that they go by number and not by position.
    page->Set("Kestrel", "hello@kestrel.example");
    EXPECT_EQ(label->text(), "hello@kestrel.example / Kestrel");
    EXPECT_TRUE(log.Contains(
        "<color=magenta> UIPrivacyPolicy.Set(Kestrel, hello@kestrel.example) </color>"));
}

TEST_F(PrivacyPolicyTest, APageWithoutALabelSaysSoAndCarriesOn) {
    UIPrivacyPolicy* page = Page("{0}");
    // The missing label is reported in the log, and the call still returns normally.
    page->label = nullptr;
    engine::LogCapture log;
    page->Set("Kestrel", "hello@kestrel.example");
    EXPECT_TRUE(log.Contains("no label"));
}

} // namespace
} // namespace game
