#pragma once
// Three older screens drawn with the immediate-mode GUI. GuiTemp is an end-of-level, credits and
// navigation screen chosen by `level`: the enemies killed, whether the level's clock was beaten
// (which wins its permanent weapon), next level, retry, menu and two ad buttons, after the start
// power-up offer. Loading is a configurable loading indicator (a label with growing dots, a
// sprite-sheet spinner or a percentage bar) and Example a panel of buttons that shows it off.
// No other component refers to them.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"
#include "engine/ui/gui.h"

namespace game {

class GuiTemp : public engine::Behaviour {
    TESSERA_TYPE(GuiTemp, engine::Behaviour)
public:
    bool EnginePro = false;
    std::vector<engine::Ref<engine::Texture2D>> imgs; // 0 back, 5 and 6 ads, 10 result, 12 retry,
                                                      // 13 next, 15 retry button
    int level = 0;                                    // which screen; see OnGUI
    engine::Ref<engine::AudioClip> ButtonClicked;
    std::string ProjectLeader, Designer, Programmer;
    engine::Ref<engine::GameObject> LevelLoader; // "LoadingObject"
    bool creditAdShowed = false;
    bool startingOffer = true;
    bool m_ClockAlreadyBeaten = false;
    engine::GUIStyle GameStyle;
    // Layout measures, taken from the screen when the component is made.
    float marg_x = 0, marg_y = 0, pos_x = 0, pos_y = 0, width_x = 0, height_y = 0;

    GuiTemp();

    // level 0 quits when canExit; 1, 2, 4 and 5 go to "Menu"; others do nothing.
    void OnBackButtonPressed(bool canExit);
    // Plays the clip, waits most of its length, then loads the scene.
    engine::Routine MyDelay(std::string levelName, engine::Ref<engine::AudioClip> clip);

    void Start() override;
    void OnGUI() override;

private:
    engine::Texture2D* Img(int index) const;
    bool ImageButton(const engine::Rect& rect, int image);
    void ShowLevels(bool shown);
    void ResultScreen();
    void Credits();
    void PlayClick();
    bool nextClicked = false;
};

TESSERA_ENUM(loadingBarPercentPositions, int, None, Top, Hover, Bottom)

class Loading : public engine::Behaviour {
    TESSERA_TYPE(Loading, engine::Behaviour)
public:
    engine::Vector4 loadingRect; // x, y, width, height in pixels; all zero: the whole screen inside
                                 // loadingMargin
    float loadingMargin = 20;    // pixels
    bool showBackground = true;
    engine::Ref<engine::Texture2D> background;
    bool showText = true;
    std::string loadingText = "Loading";
    engine::GUIStyle loadingTextStyle;
    bool hasLoadingTextStyle = false; // loadingTextStyle is used only when set
    bool showLoadingTextPoints = true;
    int loadingTextPointsNumber = 3;
    int counter = 0; // dots added since the bare word
    bool showSprite = true;
    engine::Ref<engine::Texture2D> loadingSprite;            // the spinner's sheet
    engine::Vector2 loadingImageSize{60, 60};                // one cell
    int lastRowImagesNr = 4;                                 // cells in the sheet's last row
    float loadingImageRectLeft = 0, loadingImageRectTop = 0; // the sheet's offset in the cell
    bool showLoadingBar = false;
    engine::Ref<engine::Texture2D> loadingBarBackground, loadingBarFill;
    float loadingBarHeight = 20, loadingBarFillMargin = 2; // pixels
    float loadingBarPercent = 0;                           // 0..100
    std::string loadCompleteText = "Loaded";
    loadingBarPercentPositions loadingBarPercentPosition = loadingBarPercentPositions::Hover;
    engine::GUIStyle loadingBarPercentStyle;
    bool isLoadingNow = true;

    static constexpr float kDotSeconds = 0.5f;
    static constexpr float kFrameSeconds = 0.01f;

    // Some indicator is showing.
    static bool isLoading();

    void SetLoadingRect(const engine::Rect& rect);
    static engine::Rect ToRect(const engine::Vector4& r) { return {r.x, r.y, r.z, r.w}; }
    void StartLoading();
    void StopLoading();
    engine::Routine Counter();
    engine::Routine LoadingSprite();

    // Where the parts go, after SetLoadingRect.
    const engine::Rect& TextRect() const { return textRect; }
    const engine::Rect& ImageRect() const { return imageRect; }
    const engine::Rect& BarRect() const { return barRect; }
    const std::string& Label() const { return label; }

    void Awake() override;
    void OnDestroy() override;
    void OnGUI() override;

private:
    engine::Rect area, textRect, imageRect, barRect, sheetRect;
    std::string label;
};

class Example : public engine::Behaviour {
    TESSERA_TYPE(Example, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> first, second, third; // full-screen indicator templates
    engine::Ref<engine::GameObject> loadingClone;         // the copy shown
    engine::Ref<Loading> loadingComp;                     // on this object when unset
    engine::Vector4 defaultRect{10, 210, 200, 150};       // x, y, width, height

    void Start() override;
    void OnGUI() override;

private:
    void ShowCopy(engine::GameObject* templ);
    void ShowInRect(const engine::Rect& rect, bool text, bool background);
    void ShowBar(bool text);
    engine::Routine StopAfter(float seconds);
    engine::Routine FillBar();
};

} // namespace game
