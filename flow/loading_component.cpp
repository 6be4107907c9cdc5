/*
 * Starts an asynchronous scene load on request and reports its progress until the overlay destroys
 * itself. Start prepares the audio source, the image and the text styles; LoadNextLevel then
 * resizes the overlay, plays the sound and stores the running load in asy. OnGUI polls asy and
 * does nothing while it is null. It sends the progress to the slider and label of the UIManager
 * fetched in Start, and once the load is done it has the object destroyed after startDelay.
 * OnDisable then hides the manager's loader object.
 */
#include "flow/loading_component.h"

#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/audio/audio_source.h"
#include "engine/math/mathf.h"
#include "engine/math/rect.h"
#include "engine/window/screen.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(LoadingComponent) {
    t.Field("managerUI", &LoadingComponent::managerUI);
    t.Field("backgroundImage", &LoadingComponent::backgroundImage);
    t.Field("fontType", &LoadingComponent::fontType);
    t.Field("loadingAudio", &LoadingComponent::loadingAudio);
    t.Field("loadingBarHeight", &LoadingComponent::loadingBarHeight);
    t.Field("loadingBarImage", &LoadingComponent::loadingBarImage);
    t.Field("loadingBarPosition", &LoadingComponent::loadingBarPosition);
    t.Field("loadingText", &LoadingComponent::loadingText);
    t.Field("loadingTextColor", &LoadingComponent::loadingTextColor);
    t.Field("loadingTextFont", &LoadingComponent::loadingTextFont);
    t.Field("loadingTextSize", &LoadingComponent::loadingTextSize);
    t.Field("normalized", &LoadingComponent::normalized);
    t.Field("showProgressPercentage", &LoadingComponent::showProgressPercentage);
    t.Field("startDelay", &LoadingComponent::startDelay);
    t.Field("style", &LoadingComponent::style);
    t.Field("textStyle", &LoadingComponent::textStyle);
    t.Field("emptyBarImage", &LoadingComponent::emptyBarImage);
    t.Field("emptyStyle", &LoadingComponent::emptyStyle);
    t.Operation("LoadNextLevel", &LoadingComponent::LoadNextLevel);
}

void LoadingComponent::Start() {
    managerUI = Locator::Get<UIManager>();
    // Without a clip no audio source is added here, and LoadNextLevel tests the clip again before
    // it plays.
    if (engine::AudioClip* clip = loadingAudio.get()) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        if (!source)
            source = gameObject()->AddComponent<engine::AudioSource>();
        // A load can outlast the clip, so the clip loops. Play on awake is off because
        // LoadNextLevel starts the sound.
        source->SetLoop(true);
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
    }
    if (!GetComponent<engine::ui::Image>())
        gameObject()->AddComponent<engine::ui::Image>();

    style.normal.background = loadingBarImage;
    style.alignment = engine::TextAnchor::MiddleCenter;
    style.normal.textColor = loadingTextColor;
    style.fontStyle = loadingTextFont;
    style.fontSize = loadingTextSize;
    textStyle.alignment = engine::TextAnchor::MiddleCenter;
    textStyle.fontStyle = loadingTextFont;
    textStyle.normal.textColor = loadingTextColor;
    textStyle.fontSize = loadingTextSize;
    textStyle.font = fontType;
    emptyStyle.normal.background = emptyBarImage;
}

void LoadingComponent::Update() {
    // Limits apply to normalized positions alone: (1.4, -0.2) becomes (1, 0). Otherwise OnGUI uses
    // y as a screen coordinate, which a clamp to 1 would ruin.
    if (!normalized)
        return;
    loadingBarPosition.x = engine::Mathf::Clamp01(loadingBarPosition.x);
    loadingBarPosition.y = engine::Mathf::Clamp01(loadingBarPosition.y);
}

void LoadingComponent::LoadNextLevel(const std::string& sceneName) {
    engine::Transform* self = transform();
    self->SetPosition(engine::Vector3(0, 0, 100));
    // A zero scale leaves the object's own graphics without size but keeps the object active,
    // which Update and OnGUI need to go on running.
    self->SetLocalScale(engine::Vector3::zero());
    if (engine::RectTransform* rect = GetComponent<engine::RectTransform>()) {
        rect->SetSizeDelta(engine::Vector2(static_cast<float>(engine::Screen::width()),
                                           static_cast<float>(engine::Screen::height())));
        rect->SetAnchoredPosition(engine::Vector2(0, 0));
    }
    if (loadingAudio) {
        if (engine::AudioSource* source = GetComponent<engine::AudioSource>())
            source->Play();
    }
    asy = SceneManagement::LoadAsync(sceneName);
}

void LoadingComponent::OnGUI() {
    if (!asy)
        return;
    const float progress = asy->progress();
    // On a screen 1920 wide with y at 200, the 50 by 50 box has its corner at (960, 150).
    if (asy->isDone() && !normalized) {
        engine::GUI::Label(engine::Rect(static_cast<float>(engine::Screen::width()) / 2,
                                        loadingBarPosition.y - 50, 50, 50),
                           engine::GUIContent(loadingText), textStyle);
    }
    // The manager, its slider and its label are tested one by one; the load and the removal below
    // go on without them.
    if (UIManager* ui = managerUI.get()) {
        if (engine::ui::Slider* bar = ui->m_TipSlider.get())
            bar->SetValue(progress);
        if (engine::ui::Text* label = ui->m_LoadingText.get())
            label->SetText("加载中 " + std::to_string(LoadingPercent(progress)) + "%");
    }
    // Asked once: OnGUI runs every frame until the overlay is gone.
    if (asy->isDone() && !removalAsked) {
        removalAsked = true;
        engine::Destroy(gameObject(), startDelay);
    }
}

// Also runs when the component is disabled for a reason other than its removal. Start may have
// found no manager, so that is tested before its loader.
void LoadingComponent::OnDisable() {
    UIManager* ui = managerUI.get();
    if (ui && ui->loader)
        ui->loader->gameObject()->SetActive(false);
}

} // namespace game
