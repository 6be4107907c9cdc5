/*
 * Draws older immediate-mode screens: the pages of GuiTemp, a loading indicator, and a panel of
 * buttons that tries the indicator out. GuiTemp::OnGUI picks a page by level and runs again for
 * each GUI pass, so an effect meant to happen once, such as the credits ad, needs a flag. In
 * Loading, SetLoadingRect computes the rectangles, two routines animate text and sprite, and OnGUI
 * draws the result. Example fills in a Loading's fields, calls StartLoading and stops it from a
 * routine; a flag shared through the engine context disables its buttons meanwhile.
 */
#include "flow/legacy_screens.h"

#include <string>

#include "core/scene_management.h"
#include "economy/ad_central.h"
#include "economy/power_up.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/window/application.h"
#include "engine/window/screen.h"
#include "flow/time_manager.h"

namespace game {

TESSERA_REFLECT(GuiTemp) {
    t.Field("EnginePro", &GuiTemp::EnginePro);
    t.Field("imgs", &GuiTemp::imgs);
    t.Field("level", &GuiTemp::level);
    t.Field("ButtonClicked", &GuiTemp::ButtonClicked);
    t.Field("ProjectLeader", &GuiTemp::ProjectLeader);
    t.Field("Designer", &GuiTemp::Designer);
    t.Field("Programmer", &GuiTemp::Programmer);
    t.Field("LevelLoader", &GuiTemp::LevelLoader);
    t.Field("creditAdShowed", &GuiTemp::creditAdShowed);
    t.Field("startingOffer", &GuiTemp::startingOffer);
    t.Field("m_ClockAlreadyBeaten", &GuiTemp::m_ClockAlreadyBeaten);
    t.Field("GameStyle", &GuiTemp::GameStyle);
    t.Operation("OnBackButtonPressed", &GuiTemp::OnBackButtonPressed);
}

// StopLoading stops its routines by the names registered here, so both places must use the same
// strings.
TESSERA_REFLECT(Loading) {
    t.Field("loadingRect", &Loading::loadingRect);
    t.Field("loadingMargin", &Loading::loadingMargin);
    t.Field("showBackground", &Loading::showBackground);
    t.Field("background", &Loading::background);
    t.Field("showText", &Loading::showText);
    t.Field("loadingText", &Loading::loadingText);
    t.Field("loadingTextStyle", &Loading::loadingTextStyle);
    t.Field("hasLoadingTextStyle", &Loading::hasLoadingTextStyle);
    t.Field("showLoadingTextPoints", &Loading::showLoadingTextPoints);
    t.Field("loadingTextPointsNumber", &Loading::loadingTextPointsNumber);
    t.Field("counter", &Loading::counter);
    t.Field("showSprite", &Loading::showSprite);
    t.Field("loadingSprite", &Loading::loadingSprite);
    t.Field("loadingImageSize", &Loading::loadingImageSize);
    t.Field("lastRowImagesNr", &Loading::lastRowImagesNr);
    t.Field("loadingImageRectLeft", &Loading::loadingImageRectLeft);
    t.Field("loadingImageRectTop", &Loading::loadingImageRectTop);
    t.Field("showLoadingBar", &Loading::showLoadingBar);
    t.Field("loadingBarBackground", &Loading::loadingBarBackground);
    t.Field("loadingBarFill", &Loading::loadingBarFill);
    t.Field("loadingBarHeight", &Loading::loadingBarHeight);
    t.Field("loadingBarFillMargin", &Loading::loadingBarFillMargin);
    t.Field("loadingBarPercent", &Loading::loadingBarPercent);
    t.Field("loadCompleteText", &Loading::loadCompleteText);
    t.Field("loadingBarPercentPosition", &Loading::loadingBarPercentPosition);
    t.Field("loadingBarPercentStyle", &Loading::loadingBarPercentStyle);
    t.Field("isLoadingNow", &Loading::isLoadingNow);
    t.Operation("StartLoading", &Loading::StartLoading);
    t.Operation("StopLoading", &Loading::StopLoading);
    t.Routine("Counter", &Loading::Counter);
    t.Routine("LoadingSprite", &Loading::LoadingSprite);
}

TESSERA_REFLECT(Example) {
    t.Field("first", &Example::first);
    t.Field("second", &Example::second);
    t.Field("third", &Example::third);
    t.Field("loadingClone", &Example::loadingClone);
    t.Field("loadingComp", &Example::loadingComp);
    t.Field("defaultRect", &Example::defaultRect);
}

namespace {

// Some indicator is showing: one flag per engine context.
struct LoadingState {
    bool isLoading = false;
};

LoadingState& Indicators() {
    return engine::Context::Current().State<LoadingState>();
}

void LoadBuildIndex(int index) {
    if (!engine::SceneManager::LoadScene(index))
        engine::LogWarning("GuiTemp: no scene at build index " + std::to_string(index));
}

} // namespace

// --- GuiTemp ---

GuiTemp::GuiTemp() {
    // The layout units are taken once, from the screen size at construction: 1000 by 800 pixels
    // gives marg_x 10, marg_y 10, pos_x 100 and pos_y 100. The rectangles of the pages are built
    // from them, so a later resize does not move those.
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    marg_x = width / 100;
    marg_y = height / 80;
    pos_x = width / 10;
    pos_y = height * 0.125f;
    width_x = width;
    height_y = height;
}

void GuiTemp::Start() {
    EnginePro = engine::PlayerPrefs::GetInt("EnginePro") == 1;
    // The desktop is the one device kind here; a touch screen counts as handheld.
    engine::PlayerPrefs::SetInt("touch", engine::Input::touchSupported() ? 1 : 0);
    engine::PlayerPrefs::Save();
    // Zero counts as not set yet, so a stored sensitivity of 0 also becomes 3.
    if (engine::PlayerPrefs::GetFloat("Sensitivity") == 0)
        engine::PlayerPrefs::SetFloat("Sensitivity", 3);
    engine::PlayerPrefs::SetInt("Pro", EnginePro ? 1 : 0);

    LevelLoader = engine::GameObject::Find("LoadingObject");
    startingOffer = true;
    const engine::Ref<TimeManager> clock = TimeManager::Instance();
    const int index = clock ? clock->m_LevelIndex : 0;
    // Read once here, because ResultScreen sets the same key to 1 while it draws. The field keeps
    // the earlier value, so the line about the new weapon stays up instead of vanishing after one
    // pass. Without a TimeManager the key for index 0 is read.
    m_ClockAlreadyBeaten = engine::PlayerPrefs::GetInt("WeaponWon" + std::to_string(index)) == 1;
}

// Checks the upper bound only, so callers must not pass a negative index. A slot past the end and
// an empty one both give nullptr.
engine::Texture2D* GuiTemp::Img(int index) const {
    return index < static_cast<int>(imgs.size()) ? imgs[index].get() : nullptr;
}

// Without its picture the button is still there: the area stays clickable, only nothing is drawn
// for it.
bool GuiTemp::ImageButton(const engine::Rect& rect, int image) {
    engine::Texture2D* texture = Img(image);
    return texture
               ? engine::GUI::Button(rect, engine::GUIContent(texture), engine::GUIStyle::none())
               : engine::GUI::Button(rect, "", engine::GUIStyle::none());
}

void GuiTemp::PlayClick() {
    if (!ButtonClicked)
        return;
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source)
        source->PlayOneShot(ButtonClicked.get());
}

// Under a parent, only that parent is searched for Levels; there is no fallback to the search by
// name that serves an object without a parent.
void GuiTemp::ShowLevels(bool shown) {
    engine::GameObject* levels = nullptr;
    if (engine::Transform* parent = transform()->parent()) {
        if (engine::Transform* sibling = parent->Find("Levels"))
            levels = sibling->gameObject();
    } else {
        levels = engine::GameObject::Find("Levels");
    }
    if (levels)
        levels->SetActive(shown);
}

// The order matters: the top button comes first and works even during the starting offer, the
// offer then holds back everything below it, and the page for level is drawn last. Levels other
// than 1 to 5 add no page.
void GuiTemp::OnGUI() {
    engine::GUI::SetDepth(2);
    engine::GUI::SetBackgroundColor(engine::Color::clear());
    GameStyle.fontSize = engine::Screen::width() / 30;

    // Passing false keeps this button from quitting the game on level 0, where it then does
    // nothing.
    if (ImageButton(engine::Rect(pos_x, marg_y, 8 * pos_x, 2 * pos_x), 0))
        OnBackButtonPressed(false);
    if (startingOffer) {
        if (PowerUp::OfferStartPowerUp())
            startingOffer = false;
        // Also taken in the pass that ends the offer, so the ad buttons and the page first appear
        // in the next one.
        return;
    }
    const float adsY = height_y - marg_y - pos_x;
    if (ImageButton(engine::Rect(2 * marg_x + pos_x, adsY, 3 * pos_x, pos_x), 5)) {
        PlayClick();
        AdCentral::ShowAd("Ad2Quorrel");
    }
    if (ImageButton(engine::Rect(width_x - marg_x - 4 * pos_x, adsY, 3 * pos_x, pos_x), 6)) {
        PlayClick();
        AdCentral::ShowAd("Ad3MoreGame");
    }
    const engine::Rect bottomButton(2 * marg_x + pos_x, height_y - marg_y - 1.9f * pos_x, 3 * pos_x,
                                    pos_x);
    switch (level) {
    case 1:
        ResultScreen();
        break;
    case 2:
        Credits();
        break;
    case 3:
        ShowLevels(false);
        if (engine::GUI::Button(
                engine::Rect(3.2f * pos_x, 4.25f * pos_y, 3.5f * pos_x, 1.3f * pos_y),
                "Back To Menu", GameStyle))
            SceneManagement::Load("Menu");
        break;
    case 4:
        ShowLevels(true);
        break;
    case 5:
        ShowLevels(false);
        if (Img(12))
            engine::GUI::DrawTexture(engine::Rect(2 * pos_x, 2.7f * pos_y, 6 * pos_x, 2 * pos_x),
                                     Img(12));
        if (ImageButton(bottomButton, 15))
            LoadBuildIndex(engine::PlayerPrefs::GetInt("CurrentLevel"));
        break;
    default:
        break;
    }
}

void GuiTemp::ResultScreen() {
    ShowLevels(false);
    if (Img(10))
        engine::GUI::DrawTexture(engine::Rect(2 * pos_x, 2.7f * pos_y, 6 * pos_x, 1.5f * pos_x),
                                 Img(10));
    engine::GUIStyle white = GameStyle;
    white.normal.textColor = engine::Color::white();
    engine::GUI::Label(
        engine::Rect(2.3f * pos_x, 4.2f * pos_y, 6 * pos_x, pos_x),
        "You Killed " + std::to_string(engine::PlayerPrefs::GetInt("Killed")) + " Enemies", white);
    const engine::Ref<TimeManager> clock = TimeManager::Instance();
    if (clock && clock->CompletedInTime()) {
        float lineY = 4.55f * pos_y;
        std::string line = "And you beat the level's timer!";
        if (!m_ClockAlreadyBeaten) {
            const std::string key = "WeaponWon" + std::to_string(clock->m_LevelIndex);
            engine::Log("GuiTemp: " + key + " was " +
                        std::to_string(engine::PlayerPrefs::GetInt(key)));
            engine::PlayerPrefs::SetInt(key, 1);
            const int index = clock->m_LevelIndex;
            // An index outside unlockableWeapon leaves the name empty instead of reading past the
            // list.
            const std::string weapon =
                index >= 0 && index < static_cast<int>(clock->unlockableWeapon.size())
                    ? engine::EnumName(clock->unlockableWeapon[index])
                    : std::string();
            engine::GUI::Label(engine::Rect(2.3f * pos_x, 4.9f * pos_y, 6 * pos_x, pos_x),
                               "for the permanent weapon " + weapon + "!", white);
            line = "And you beat the level's timer";
        }
        engine::GUI::Label(engine::Rect(2.3f * pos_x, lineY, 6 * pos_x, pos_x), line, white);
    } else {
        engine::GUI::Label(engine::Rect(2.3f * pos_x, 5.1f * pos_y, 6 * pos_x, pos_x),
                           "but you failed to beat the timer for this level", white);
    }
    const engine::Rect next(2 * marg_x + pos_x, height_y - marg_y - 1.9f * pos_x, 3 * pos_x, pos_x);
    if (ImageButton(next, 13)) {
        if (!nextClicked)
            PlayClick();
        nextClicked = true;
        const int nextLevel = engine::PlayerPrefs::GetInt("NextLevel");
        LoadBuildIndex(nextLevel);
        if (EnginePro && LevelLoader)
            LevelLoader->SendMessage("LoadNextLevel", nextLevel);
    }
}

void GuiTemp::Credits() {
    ShowLevels(false);
    engine::GUIStyle style = GameStyle;
    style.wordWrap = false;
    const float x = 0.5f * pos_x, w = 3.5f * pos_x, h = 1.3f * pos_y;
    engine::GUI::Label(engine::Rect(x, 3.25f * pos_y, w, h),
                       "Project Manager     -   " + ProjectLeader, style);
    engine::GUI::Label(engine::Rect(x, 3.75f * pos_y, w, h), "Designer     -   " + Designer, style);
    engine::GUI::Label(engine::Rect(x, 4.25f * pos_y, w, h), "Programmer    -   " + Programmer,
                       style);
    // The flag lets the ad be requested once, although this runs in each pass.
    if (!creditAdShowed) {
        creditAdShowed = true;
        AdCentral::ShowAd("Ad1Launch");
    }
}

// canExit matters on level 0 only, where it decides between quitting and doing nothing. Level 3 is
// not handled here; its page has a Back To Menu button of its own.
void GuiTemp::OnBackButtonPressed(bool canExit) {
    switch (level) {
    case 0:
        if (canExit)
            engine::Application::Quit();
        break;
    case 1:
    case 2:
    case 4:
    case 5:
        SceneManagement::Load("Menu");
        break;
    default:
        break;
    }
}

// The parameters are taken by value because levelName is used after the wait, when the caller's
// own string may be gone. The load comes after 80 percent of the clip: 2 seconds of sound give a
// wait of 1.6 seconds, and no clip gives 0.
engine::Routine GuiTemp::MyDelay(std::string levelName, engine::Ref<engine::AudioClip> clip) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source && clip) {
        source->SetClip(clip.get());
        source->Play();
    }
    co_await engine::WaitForSeconds{clip ? 0.8f * clip->length() : 0};
    SceneManagement::Load(levelName);
}

// --- Loading ---

bool Loading::isLoading() {
    return Indicators().isLoading;
}

// Label and sheet size are prepared in any case, but the animation starts here only if
// isLoadingNow is already set on the object; otherwise that is left to StartLoading, which does
// not measure the sheet again.
void Loading::Awake() {
    label = loadingText;
    if (loadingSprite)
        sheetRect = engine::Rect(0, 0, static_cast<float>(loadingSprite->width()),
                                 static_cast<float>(loadingSprite->height()));
    if (!isLoadingNow)
        return;
    Indicators().isLoading = true;
    SetLoadingRect(ToRect(loadingRect));
    if (showLoadingTextPoints)
        StartRoutine(Counter());
    StartRoutine(LoadingSprite());
}

// This gives Example its buttons back when a copy made by ShowCopy is destroyed.
void Loading::OnDestroy() {
    Indicators().isLoading = false;
}

// Lays out text, sprite and bar from the current fields, so the show flags and sizes have to be
// set before the call. A rectangle of four zeros means the whole screen less the margin: 800 by
// 600 with a margin of 10 gives (10, 10, 780, 580).
void Loading::SetLoadingRect(const engine::Rect& rect) {
    const bool whole = rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0;
    area = whole ? engine::Rect(loadingMargin, loadingMargin,
                                static_cast<float>(engine::Screen::width()) - 2 * loadingMargin,
                                static_cast<float>(engine::Screen::height()) - 2 * loadingMargin)
                 : rect;
    textRect = area;
    imageRect = engine::Rect(area.x + (area.width - loadingImageSize.x) / 2,
                             area.y + (area.height - loadingImageSize.y) / 2, loadingImageSize.x,
                             loadingImageSize.y);
    barRect =
        engine::Rect(area.x + 0.1f * area.width, area.y + (area.height - loadingBarHeight) / 2,
                     0.8f * area.width, loadingBarHeight);
    if (!showText)
        return;
    if (showSprite) {
        // The text gives up the sprite's height and the sprite moves down by half of it. In an
        // area 200 high at y 0, a sprite 60 high moves from 70 to 100 and the text keeps 140.
        textRect.height -= imageRect.height;
        imageRect.y += imageRect.height / 2;
    } else if (showLoadingBar) {
        textRect.height -= barRect.height;
        barRect.y += barRect.height / 2;
        // Makes room for the percent label. In an area 200 high at y 0, a bar 20 high has moved
        // from 90 to 100 and now goes to 110, while the text shrinks from 180 to 150.
        if (loadingBarPercentPosition != loadingBarPercentPositions::None) {
            textRect.height -= 30;
            barRect.y += 10;
        }
    }
}

// Without the early return a second start would run another Counter beside the first and add dots
// twice as fast. The layout is done again on each start, which is how a changed loadingRect takes
// effect.
void Loading::StartLoading() {
    if (isLoadingNow)
        return;
    isLoadingNow = true;
    Indicators().isLoading = true;
    SetLoadingRect(ToRect(loadingRect));
    if (showText)
        StartRoutine(Counter());
    if (showSprite && !showLoadingBar)
        StartRoutine(LoadingSprite());
}

// Counter and label are reset so that the next start has no leftover dots. The sprite's offsets
// stay, so a later run goes on from the same frame.
void Loading::StopLoading() {
    if (!isLoadingNow)
        return;
    isLoadingNow = false;
    StopRoutine("Counter");
    StopRoutine("LoadingSprite");
    counter = 0;
    label = loadingText;
}

// The dot that takes counter past loadingTextPointsNumber is removed in the same step, so it is
// never drawn. With a limit of 3, three steps show one, two and three dots; the fourth makes
// counter 4, and four characters are cut, which leaves the plain text.
engine::Routine Loading::Counter() {
    for (;;) {
        co_await engine::WaitForSeconds{kDotSeconds};
        label += ".";
        if (++counter > loadingTextPointsNumber) {
            // A label shorter than four characters is emptied, since size() - 4 would wrap round
            // as an unsigned number.
            label.erase(label.size() >= 4 ? label.size() - 4 : 0);
            counter = 0;
        }
    }
}

// Slides the whole sheet behind a window one frame in size, so both offsets run from 0 downwards.
// With a 256 by 128 sheet, 64 by 64 frames and lastRowImagesNr 3, left goes 0, -64, -128, -192;
// the next step wraps it to 0 and top becomes -64. Column 3 of the second row is past the last
// picture, so both return to 0 after seven frames.
engine::Routine Loading::LoadingSprite() {
    for (;;) {
        co_await engine::WaitForSeconds{kFrameSeconds};
        // Keeps a zero size out of the divisions below. The wait stands before this check, since a
        // loop that reached continue without waiting would never give control back.
        if (loadingImageSize.x <= 0 || loadingImageSize.y <= 0)
            continue;
        loadingImageRectLeft -= loadingImageSize.x;
        if (-loadingImageRectLeft >= sheetRect.width) {
            loadingImageRectLeft = 0;
            loadingImageRectTop -= loadingImageSize.y;
        }
        const int rows = static_cast<int>(sheetRect.height / loadingImageSize.y);
        const int row = static_cast<int>(-loadingImageRectTop / loadingImageSize.y);
        const int column = static_cast<int>(-loadingImageRectLeft / loadingImageSize.x);
        if (row >= rows || (row == rows - 1 && column >= lastRowImagesNr)) {
            loadingImageRectLeft = 0;
            loadingImageRectTop = 0;
        }
    }
}

void Loading::OnGUI() {
    if (!isLoadingNow)
        return;
    engine::GUI::SetDepth(0);
    if (showBackground && background)
        engine::GUI::DrawTexture(area, background.get());
    if (showText) {
        if (hasLoadingTextStyle)
            engine::GUI::Label(textRect, label, loadingTextStyle);
        else
            engine::GUI::Label(textRect, label);
    }
    if (showSprite && !showLoadingBar) {
        // Positions inside the group count from its corner, so the negative offsets bring one
        // frame of the sheet into view at imageRect.
        engine::GUI::BeginGroup(imageRect);
        if (loadingSprite)
            engine::GUI::DrawTexture(engine::Rect(loadingImageRectLeft, loadingImageRectTop,
                                                  sheetRect.width, sheetRect.height),
                                     loadingSprite.get());
        engine::GUI::EndGroup();
        return;
    }
    if (!showLoadingBar)
        return;
    // Done once, as label equals loadCompleteText afterwards. Counter has to stop, or its next dot
    // would change the finished text.
    if (loadingBarPercent >= 100 && label != loadCompleteText) {
        label = loadCompleteText;
        StopRoutine("Counter");
    }
    if (loadingBarBackground)
        engine::GUI::DrawTexture(barRect, loadingBarBackground.get());
    // With a barRect 400 wide and a margin of 5, inner is 390 and 50 percent fills 195. Nothing is
    // clamped here, so whoever sets the percent keeps it between 0 and 100.
    const float inner = barRect.width - 2 * loadingBarFillMargin;
    const float fillWidth = inner * loadingBarPercent / 100;
    if (loadingBarFill)
        engine::GUI::DrawTexture(engine::Rect(barRect.x + loadingBarFillMargin,
                                              barRect.y + loadingBarFillMargin, fillWidth,
                                              barRect.height - 2 * loadingBarFillMargin),
                                 loadingBarFill.get());
    const std::string percent = std::to_string(static_cast<int>(loadingBarPercent)) + "%";
    const float fillEnd = barRect.x + loadingBarFillMargin + fillWidth;
    switch (loadingBarPercentPosition) {
    case loadingBarPercentPositions::Top:
        engine::GUI::Label(engine::Rect(fillEnd - 20, barRect.y - 20, 40, 30), percent,
                           loadingBarPercentStyle);
        break;
    case loadingBarPercentPositions::Hover:
        engine::GUI::Label(barRect, percent, loadingBarPercentStyle);
        break;
    case loadingBarPercentPositions::Bottom:
        engine::GUI::Label(engine::Rect(fillEnd - 20, barRect.y + barRect.height - 10, 40, 30),
                           percent, loadingBarPercentStyle);
        break;
    case loadingBarPercentPositions::None:
        break;
    }
}

// --- Example ---

void Example::Start() {
    if (!loadingComp)
        loadingComp = GetComponent<Loading>();
}

// A Loading on the copy starts from its own Awake if isLoadingNow is set on the template, and ends
// through the delayed Destroy rather than through StopLoading.
void Example::ShowCopy(engine::GameObject* templ) {
    if (!templ)
        return;
    loadingClone = engine::Instantiate(*templ);
    engine::Destroy(loadingClone.get(), 2);
}

void Example::ShowInRect(const engine::Rect& rect, bool text, bool background) {
    Loading* loading = loadingComp.get();
    if (!loading)
        return;
    // The fields go first, because StartLoading takes its layout and its choice of routines from
    // them.
    loading->showText = text;
    loading->showBackground = background;
    loading->showSprite = true;
    loading->showLoadingBar = false;
    loading->loadingRect = {rect.x, rect.y, rect.width, rect.height};
    loading->StartLoading();
    StartRoutine(StopAfter(2));
}

void Example::ShowBar(bool text) {
    Loading* loading = loadingComp.get();
    if (!loading)
        return;
    loading->showText = text;
    loading->showSprite = false;
    loading->showLoadingBar = true;
    // Without this a second run would find the 100 of the last one, and FillBar would leave its
    // loop at once.
    loading->loadingBarPercent = 0;
    loading->loadingRect = defaultRect;
    loading->StartLoading();
    StartRoutine(FillBar());
}

engine::Routine Example::StopAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The component can be destroyed during the wait, so it is checked afterwards. StopLoading
    // leaves the shared flag set; clearing it here enables the buttons again.
    if (loadingComp) {
        loadingComp->StopLoading();
        Indicators().isLoading = false;
    }
}

// A hundred steps of 0.02 seconds take the bar from 0 to 100 in about 2 seconds, and StopAfter
// keeps it full for one more. If the Loading goes away during a wait, the inner check skips the
// step, the loop ends and StopAfter has nothing to stop.
engine::Routine Example::FillBar() {
    while (loadingComp && loadingComp->loadingBarPercent < 100) {
        co_await engine::WaitForSeconds{0.02f};
        if (loadingComp)
            loadingComp->loadingBarPercent += 1;
    }
    co_await StopAfter(1);
}

void Example::OnGUI() {
    // Disabled buttons keep a second run from starting on the same Loading while one is showing.
    engine::GUI::SetEnabled(!Loading::isLoading());
    const auto button = [](float x, float y, const char* caption) {
        return engine::GUI::Button(engine::Rect(x, y, 280, 30), caption);
    };
    if (button(10, 10, "Big Loading for All Screen"))
        ShowCopy(first.get());
    if (button(10, 50, "Big Loading for My Rect"))
        ShowInRect(Loading::ToRect(defaultRect), true, true);
    if (button(10, 90, "Big Loading for My Rect Without Text"))
        ShowInRect(Loading::ToRect(defaultRect), false, true);
    if (button(10, 130, "Big Loading for My Rect Without Background"))
        ShowInRect(Loading::ToRect(defaultRect), true, false);
    if (button(10, 170, "Small Loading"))
        ShowInRect(engine::Rect(10, 210, 60, 60), false, false);
    if (button(300, 10, "Big Loading 2"))
        ShowCopy(second.get());
    if (button(300, 50, "Big Loading 3"))
        ShowCopy(third.get());
    if (button(300, 90, "Bar Loading"))
        ShowBar(false);
    if (button(300, 130, "Bar Loading with text"))
        ShowBar(true);
    // Enabled is shared GUI state too, so it must not stay off for whatever is drawn next.
    engine::GUI::SetEnabled(true);
}

} // namespace game
