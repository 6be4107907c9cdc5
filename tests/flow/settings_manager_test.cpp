// The settings panel: a back-key popup that pauses the menu camera's look touch while open,
// resumes a paused menu or goes back to a level's pause screen when closed, and switches the
// frame-rate overlay of the launch settings.

#include "core/legacy_texts.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "flow/settings_manager.h"
#include "tests/flow/back_fixture.h"

namespace game::back_testing {
namespace {

// Each call builds its own texture and sprite, so two results never share a pointer. The switch
// checks rely on this: they compare sprite pointers, not pixels.
engine::Sprite* MakeSprite() {
    engine::Texture2D* texture = engine::Texture2D::Create(4, 4);
    return engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
}

// The panel as the menu or a level's pause screen carries it: built hidden, with its look-touch
// area, the pause screen and the two pictures of the frame-rate switch.
struct SettingsWorld : BackWorld {
    SettingsWorld() {
        // The overlay lives on the launch object, not on the panel. It is turned off here so that
        // overlay and switch agree at the start; a test that wants them to differ enables it
        // again.
        overlay = launch->gameObject()->AddComponent<FPSDisplay>();
        overlay->SetEnabled(false);
        onSprite = MakeSprite();
        offSprite = MakeSprite();
    }

    // Builds the panel in the current scene, hidden, and lets it start once.
    void BuildPanel() {
        // Needs Enter first, since the objects go into whichever scene is current.
        cameraTouch = engine::GameObject::Create("CameraMoveTouch");
        pauseCanvas = engine::GameObject::Create("PauseCanvas");
        engine::GameObject* panelObject = engine::GameObject::Create("Settings");
        left = engine::GameObject::Create("Left")->AddComponent<engine::ui::Image>();
        right = engine::GameObject::Create("Right")->AddComponent<engine::ui::Image>();
        panel = panelObject->AddComponent<SettingsManager>();
        panel->m_CameraMoveTouch = cameraTouch;
        panel->MyPauseCanvas = pauseCanvas;
        panel->toggleButton.left = left;
        panel->toggleButton.right = right;
        panel->toggleButton.onSprite = onSprite;
        panel->toggleButton.offSprite = offSprite;
        // The pictures have to be assigned before this frame, because starting is what puts them
        // on the two images. Hiding comes last, so a later Open is a real change from hidden to
        // shown.
        context.Step(kFrame); // Start: the switch shows "off"
        panelObject->SetActive(false);
    }
    void Open() {
        panel->gameObject()->SetActive(true);
        context.Step(kFrame);
    }
    // Not the negation of SwitchShowsOff: while the images have no sprite, both return false. A
    // passing check therefore also proves that both images were filled.
    bool SwitchShowsOn() const {
        return left->sprite() == onSprite && right->sprite() == offSprite;
    }
    bool SwitchShowsOff() const {
        return left->sprite() == offSprite && right->sprite() == onSprite;
    }

    // Plain pointers, which do not turn null when their object is destroyed. A test that destroys
    // the overlay must not read this one afterwards.
    FPSDisplay* overlay = nullptr;
    engine::Sprite* onSprite = nullptr;
    engine::Sprite* offSprite = nullptr;
    engine::GameObject* cameraTouch = nullptr;
    engine::GameObject* pauseCanvas = nullptr;
    engine::ui::Image* left = nullptr;
    engine::ui::Image* right = nullptr;
    SettingsManager* panel = nullptr;
};

class SettingsTest : public ::testing::Test, public SettingsWorld {};

TEST_F(SettingsTest, OpeningPutsThePanelOnTheStackAndHidesTheMenuLookTouchUntilItCloses) {
    Enter("Menu");
    BuildPanel();
    EXPECT_TRUE(SwitchShowsOff());
    // Set by hand while the panel is hidden, as if left over from an earlier opening.
    panel->m_RateUsClicked = true;
    Open();
    EXPECT_EQ(BackButton::TopPopup(), panel);
    EXPECT_FALSE(panel->m_RateUsClicked) << "a new opening forgets the last one's rate-us press";
    EXPECT_FALSE(cameraTouch->activeSelf());

    PressBack();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
    EXPECT_TRUE(cameraTouch->activeSelf());
    // The back press is spent on closing the panel and does not go on to quit the game from the
    // menu.
    EXPECT_FALSE(context.quitRequested());
}

// One row: the scene, whether rate-us is pressed while the panel is open, and what closing must
// leave behind. {"Menu", true, 0, false, true} reads: the clock stays stopped, no pause screen,
// but the look touch is back.
struct PauseCase {
    const char* scene;
    bool rateUsPressed;
    float timeScaleAfter;
    bool pauseCanvasAfter;
    bool cameraTouchAfter;
};

// Paused at 0 when the panel opens. Only the menu is resumed, and not when rate-us was pressed;
// only a level goes back to its pause screen.
const PauseCase kPauseCases[] = {
    {"Menu", false, 1, false, true},         {"Menu", true, 0, false, true},
    {"Level1Linear", false, 0, true, false}, {"Level1_Horde_Woods", true, 0, true, false},
    {"Credits", false, 0, false, false},
};

TEST(SettingsClose, ResumesOnlyAPausedMenuAndShowsThePauseScreenOnlyInALevel) {
    for (const PauseCase& c : kPauseCases) {
        SCOPED_TRACE(std::string(c.scene) + (c.rateUsPressed ? " after rate-us" : ""));
        // A new world for each row, so a stopped clock or an open popup from one row cannot decide
        // the next.
        SettingsWorld w;
        w.Enter(c.scene);
        w.BuildPanel();
        engine::Time::SetTimeScale(0);
        w.Open();
        // This must follow Open, because opening clears the flag and an earlier press would be
        // forgotten.
        if (c.rateUsPressed) {
            w.panel->RateUsClicked();
        }
        w.panel->CloseButtonClicked();
        EXPECT_FALSE(w.panel->gameObject()->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), c.timeScaleAfter);
        EXPECT_EQ(w.pauseCanvas->activeSelf(), c.pauseCanvasAfter);
        EXPECT_EQ(w.cameraTouch->activeSelf(), c.cameraTouchAfter);
    }
}

TEST(SettingsClose, AMenuThatWasNotPausedStaysAtItsTimeScale) {
    SettingsWorld w;
    w.Enter("Menu");
    w.BuildPanel();
    // Half speed is neither stopped nor normal, so a close that wrote 1 without looking at the
    // current scale would show up here.
    engine::Time::SetTimeScale(0.5f);
    w.Open();
    w.panel->RemovePopup();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(SettingsTest, TheFrameRateSwitchFlipsTheOverlayWithIt) {
    Enter("Menu");
    BuildPanel();
    Open();
    // One call has to move three things together: the stored state, the overlay and both pictures.
    // The second call shows that it flips back and is not a one-way switch.
    panel->ToggleFPS();
    EXPECT_TRUE(panel->toggleButton.On());
    EXPECT_TRUE(overlay->enabled());
    EXPECT_TRUE(SwitchShowsOn());
    panel->ToggleFPS();
    EXPECT_FALSE(panel->toggleButton.On());
    EXPECT_FALSE(overlay->enabled());
    EXPECT_TRUE(SwitchShowsOff());
}

TEST_F(SettingsTest, AnOverlayThatStartsEnabledIsStillShownAsOffUntilTheFirstFlip) {
    // Here overlay and switch disagree: the overlay runs while the switch says off. The flip turns
    // the switch on and gives the overlay that same state, so it stays enabled; inverting the
    // overlay by itself would have turned it off.
    overlay->SetEnabled(true);
    Enter("Menu");
    BuildPanel();
    EXPECT_TRUE(SwitchShowsOff());
    Open();
    panel->ToggleFPS();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_TRUE(SwitchShowsOn());
}

TEST_F(SettingsTest, WithoutAnOverlayTheSwitchDoesNotMove) {
    Enter("Menu");
    BuildPanel();
    Open();
    // First way to lack an overlay: the component is gone but its launch object remains. The
    // switch must stay off, or it would claim an overlay that is not there.
    engine::DestroyImmediate(overlay);
    engine::LogCapture log;
    panel->ToggleFPS();
    EXPECT_FALSE(panel->toggleButton.On());
    EXPECT_TRUE(SwitchShowsOff());
    EXPECT_TRUE(log.Contains("no frame-rate overlay"));

    // Second way: the launch object itself is gone, so the lookup has to cope one step earlier.
    engine::DestroyImmediate(launch->gameObject());
    panel->ToggleFPS();
    EXPECT_FALSE(panel->toggleButton.On());
    EXPECT_TRUE(SwitchShowsOff());
}

TEST(SettingsToggleButton, PicturesFollowTheStateAndMissingPicturesAreLeftAlone) {
    engine::Context context;
    engine::Sprite* onSprite = MakeSprite();
    engine::Sprite* offSprite = MakeSprite();
    auto* left = engine::GameObject::Create("Left")->AddComponent<engine::ui::Image>();
    // The right image is never assigned, so both Press and Initialize run with one picture
    // missing.
    SettingsManager::ToggleButton toggle;
    toggle.left = left;
    toggle.onSprite = onSprite;
    toggle.offSprite = offSprite;
    toggle.Press();
    EXPECT_TRUE(toggle.On());
    EXPECT_EQ(left->sprite(), onSprite);
    // Called after a press, Initialize goes back to off and redraws; it does not keep the state it
    // finds.
    toggle.Initialize();
    EXPECT_FALSE(toggle.On());
    EXPECT_EQ(left->sprite(), offSprite);
}

} // namespace
} // namespace game::back_testing
