#pragma once
// The loot-and-evacuation mode's end: the countdown after which one of the evacuation points
// appears, and the success and failure panels with their buttons.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/text.h"

namespace game {

class EvacuteMgr : public engine::Behaviour {
    TESSERA_TYPE(EvacuteMgr, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> EvacuteGameObjects; // the possible points
    float timer = 90; // s of countdown before a point is shown
    engine::Ref<engine::ui::Text> timeText;
    float remainTime = 0;
    bool isCounting = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Init();
    void UpdateTimeDisplay();
    void OnCountdownEnd();
    // Hides every point and shows one of them picked at random.
    void ShowEvacute();
    void OnClickYinsi(); // the privacy button

private:
    void HideAll();
};

// A panel that holds game time while it is shown.
class PausingForm : public engine::Behaviour {
    TESSERA_TYPE(PausingForm, engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;

    // Hides the panel and reloads the current scene behind the loading screen.
    void OnClickRestart();
    // Loads "Menu" at once and hides the panel.
    void OnClickReturnToMenu();
};

class SuccessForm : public PausingForm {
    TESSERA_TYPE(SuccessForm, PausingForm)
public:
    static constexpr int kVideoCubes = 1000;

    // Asks for a rewarded video that pays VideoGetCube on this panel.
    void OnClickVideoBtn();
    void VideoGetCube();
};

class FailedForm : public PausingForm {
    TESSERA_TYPE(FailedForm, PausingForm)
public:
    // Hides the panel and the whole interface root and opens the weapon shop.
    void OnClickGoBlack();
    void InternalLoadWeaponUpgrade() {}
};

} // namespace game
