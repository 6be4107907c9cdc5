/*
 * Checks the rate-us popup from its opening to the return to the menu. Choosing a star sets the
 * picture, the message and the stored answer, then starts a seven-second wait that ends by opening
 * an address and loading the menu. Three stars lead to a feedback mail, four or five to the store
 * page. A recording opener collects the addresses, so nothing is really opened. SetStars takes an
 * index counted from zero, so SetStars(2) means three stars.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/locator.h"
#include "core/touch_controls.h"
#include "economy/rate_us.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/back_button.h"
#include "flow/ui_game_play.h"

namespace game::rate_us_test {

using engine::GameObject;

constexpr const char* kStorePage =
    "https://store.vantrel-studio.example/apps/details?id=org.tessera.game";

class RateUsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        opener = &engine::InstallRecordingUrlOpener();
        GameObject::Create("Locator")->AddComponent<Locator>();
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Returns a shown popup built from the template. Everything is prepared before SetActive,
    // because activation already acts on it: an answered popup closes there unless Prompted() was
    // called first. The reference is valid until the popup's scene is replaced.
    RateUsManager& Popup(bool prompted = false) {
        GameObject* obj = engine::Instantiate(*engine::Templates::Get("ui/RateUsScreen"));
        auto* popup = obj->GetComponent<RateUsManager>();
        // Pictures of their own, told apart by identity (the test program loads no sprite files).
        popup->m_GreyStar = context.CreateAsset<engine::Sprite>();
        popup->m_GoldStar = context.CreateAsset<engine::Sprite>();
        popup->m_Faces = {context.CreateAsset<engine::Sprite>(),
                          context.CreateAsset<engine::Sprite>(),
                          context.CreateAsset<engine::Sprite>()};
        if (prompted) {
            popup->Prompted();
        }
        obj->SetActive(true);
        return *popup;
    }
    // One flag per star from the first, true where the star shows this popup's own gold picture.
    static std::vector<bool> GoldStars(const RateUsManager& popup) {
        std::vector<bool> gold;
        for (const auto& star : popup.m_Stars) {
            gold.push_back(star->GetComponent<engine::ui::Image>()->sprite() ==
                           popup.m_GoldStar.get());
        }
        return gold;
    }
    bool InMenu() const { return engine::SceneManager::GetActiveScene().name() == "Menu"; }

    engine::Context context;
    engine::RecordingUrlOpener* opener = nullptr;
};

TEST_F(RateUsTest, ThreeStarsAnswerAndOpenTheFeedbackMailAfterSevenRealSecondsWhilePaused) {
    RateUsManager& popup = Popup();
    // Tells whether the popup still exists after the menu has loaded; the plain reference must not
    // be used by then.
    const engine::Ref<RateUsManager> alive(&popup);
    EXPECT_EQ(BackButton::TopPopup(), &popup);
    // The game is paused, so a wait counted in scaled time would never end.
    engine::Time::SetTimeScale(0);
    popup.SetStars(2);
    EXPECT_EQ(GoldStars(popup), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(popup.m_Face->sprite(), popup.m_Faces[0].get());
    EXPECT_EQ(popup.message->text(), popup.messageText[1]);
    EXPECT_FALSE(popup.panelA->activeSelf());
    EXPECT_TRUE(popup.panleB->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DontAsk"), 1);
    // The stored key carries the index, so three stars are kept as Star2 and Star3 stays unset.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Star2"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Star3"), 0);

    // 6.9 s is just short of the wait and nothing may open yet; the next 0.3 s pass the
    // seven-second mark.
    context.StepSeconds(6.9, 1.0 / 60);
    EXPECT_TRUE(opener->opened.empty());
    context.StepSeconds(0.3, 1.0 / 60);
    ASSERT_EQ(opener->opened.size(), 1u);
    const std::string& mail = opener->opened[0];
    // rfind with position 0 matches at the start only, so this is a prefix test; the end of the
    // mail is left open.
    EXPECT_EQ(mail.rfind("mailto:feedback@vantrel-studio.example?subject=Customer%20Feedback&body="
                         "Tell%20us%20what%20you%20think",
                         0),
              0u)
        << mail;
    // %21 is an exclamation mark, %0A a line break and %2C a comma, so the body is encoded as a
    // whole.
    EXPECT_NE(mail.find("bugs%21%0ABundleID%20org.tessera.game%201.0%2C%20BVC%20"),
              std::string::npos)
        << mail;
    EXPECT_EQ(mail.find(' '), std::string::npos);
    // The menu may open a popup of its own (the daily reward); the rate-us popup is not on top.
    EXPECT_EQ(dynamic_cast<RateUsManager*>(BackButton::TopPopup()), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ReturnToMenuFromLevelFinished"), 1);
    EXPECT_TRUE(InMenu());
    EXPECT_FALSE(alive); // closed, and gone with the level
}

TEST_F(RateUsTest, FourOrFiveStarsGoToTheStorePageAndTheAnswerButtonStopsTheWait) {
    RateUsManager& popup = Popup();
    popup.SetStars(3);
    EXPECT_EQ(popup.m_Face->sprite(), popup.m_Faces[1].get());
    // The message for high ratings is joined from two texts with an empty line between them.
    EXPECT_EQ(popup.message->text(), popup.messageText[2] + "\n\n" + popup.messageText[4]);
    context.StepSeconds(7.1, 1.0 / 60);
    EXPECT_EQ(opener->opened, (std::vector<std::string>{kStorePage}));

    opener->opened.clear();
    // The first answer is now stored, so an ordinary popup would close at once; passing true keeps
    // this one open.
    RateUsManager& again = Popup(true); // from the settings: shown although answered
    ASSERT_TRUE(again.gameObject()->activeSelf());
    // The four stars chosen before are read back from the store and shown again.
    EXPECT_EQ(GoldStars(again), (std::vector<bool>{true, true, true, true, false}));
    again.SetStars(4);
    EXPECT_EQ(again.message->text(), again.messageText[3] + "\n\n" + again.messageText[4]);
    // The button opens the page at once and must cancel the wait. The 8 s that follow would
    // otherwise add a second entry.
    again.ConfirmEmail();
    context.StepSeconds(8, 1.0 / 60);
    EXPECT_EQ(opener->opened, (std::vector<std::string>{kStorePage})); // once, not again at 7 s
}

TEST_F(RateUsTest, AnAnsweredPopupClosesAtOnceUnlessOpenedFromTheSettings) {
    engine::PlayerPrefs::SetInt("DontAsk", 1);
    RateUsManager& popup = Popup();
    // The popup has closed during its own activation, before any frame was stepped, and has not
    // stayed on the back button's stack.
    EXPECT_FALSE(popup.gameObject()->activeSelf());
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
    // Loading the menu takes a few frames; the point is that the player still gets there without
    // any address being opened.
    context.StepFrames(5, 1.0 / 60);
    EXPECT_TRUE(InMenu());
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(RateUsTest, TheHudPartsThatExistAreSwitchedWhileThePopupShows) {
    GameObject* hudObject = GameObject::Create("HUD");
    auto* hud = hudObject->AddComponent<UIGamePlay>();
    GameObject* popupObject = GameObject::Create("Popup");
    hud->popup = {popupObject};
    auto* crosshairs = GameObject::Create("Crosshairs")->AddComponent<engine::ui::Image>();
    // The hud's other parts stay null, and the switch has to pass over them.
    hud->_normal.crosshairs = crosshairs; // no tap icon, no joystick

    RateUsManager& popup = Popup();
    popup.gameplayUI = hud;
    // The parts are switched in different ways: the crosshairs image is disabled, while the popup
    // object is deactivated.
    popup.ActiveGamePlayUIElements(false);
    EXPECT_FALSE(crosshairs->enabled());
    EXPECT_FALSE(popupObject->activeSelf());
    popup.ActiveGamePlayUIElements(true);
    EXPECT_TRUE(crosshairs->enabled());
    EXPECT_TRUE(popupObject->activeSelf());

    int shown = 0, hidden = 0;
    // Added after the popup was first shown, so that activation is not counted.
    popup.AddEnableListener([&] { ++shown; });
    popup.AddDisableListener([&] { ++hidden; });
    // Over the back key, one showing and one hiding, each listener must run exactly once.
    popup.RemovePopup(); // the back key
    popup.gameObject()->SetActive(true);
    popup.gameObject()->SetActive(false);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

} // namespace game::rate_us_test
