/*
 * Builds a working interface hierarchy in code, so a test can drive the real managers without
 * loading a scene. The UIRig constructor creates the objects inside a construction block, wires
 * their fields, then activates the finished trees, and that order lets each manager awake with its
 * references in place. Child and SliderUnder hang the parts under a parent. The raw pointers kept
 * afterwards are shortcuts for assertions, and several starting states are picked so that a test
 * can see the manager change them.
 */
#pragma once
// The interface root as a level scene holds it: the registry, the root with its canvases,
// bars, sliders, HUD record and (hidden) loading screen, and the HUD text registry beside it.
// Fields are set before anything awakes, as scene loading does.

#include "core/locator.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game::ui_test {

// The active flag belongs to the child itself and is set after parenting, so a part can start
// hidden whatever state its parent is in.
inline engine::GameObject* Child(engine::GameObject* parent, const char* name, bool active = true) {
    engine::GameObject* obj = engine::GameObject::Create(name);
    obj->transform()->SetParent(parent->transform(), false);
    obj->SetActive(active);
    return obj;
}

// Sets the range but leaves the value alone, so a fresh slider reads 0 until a manager writes to
// it. The bars use a maximum of 1 because they show fractions.
inline engine::ui::Slider* SliderUnder(engine::GameObject* parent, const char* name, float max) {
    auto* slider = Child(parent, name)->AddComponent<engine::ui::Slider>();
    slider->SetMaxValue(max);
    return slider;
}

struct UIRig {
    explicit UIRig(engine::Context& ctx, bool withInformation = true) : context(ctx) {
        // Two rigs in one test share one registry, which is what lets the second root find the
        // slot taken.
        if (!Locator::Exists())
            engine::GameObject::Create("Locator")->AddComponent<Locator>();
        context.BeginConstruction();
        root = engine::GameObject::Create("UI");
        ui = root->AddComponent<UIManager>();
        ui->m_GamePlayCanvas = Child(root, "GamePlayCanvas", false);
        ui->m_MenuCanvas = Child(root, "MenuCanvas");
        ui->m_PowerUpCanvas = Child(root, "PowerUpCanvas", false);
        // Hidden inside a canvas that is hidden too, so opening the power-ups has to switch on
        // both objects.
        powerUpPanel = Child(ui->m_PowerUpCanvas.get(), "PowerUpPanel", false);
        ui->m_HeadshotCanvas = Child(root, "Headshot", false);
        ui->m_HealthBar = SliderUnder(root, "HealthBar", 1);
        ui->m_AmmoBar = SliderUnder(root, "AmmoBar", 1);
        ui->m_StaminaBar = SliderUnder(root, "StaminaBar", 1);
        ui->m_MovementSlider = SliderUnder(root, "MovementSlider", 20);
        ui->m_CameraSlider = SliderUnder(root, "CameraSlider", 20);
        ui->m_GamePlayButtons = Child(root, "GamePlayButtons");
        ui->modeSelectPopup = Child(root, "ModeSelect", false);
        // Starts visible so that a test can see the manager hide it. The count text below is not
        // assigned to the manager, which has to find it by itself.
        ui->invulnerabilityPanel = Child(root, "Shield");
        shieldText =
            Child(ui->invulnerabilityPanel.get(), "Count")->AddComponent<engine::ui::Text>();

        engine::GameObject* hudObj = Child(root, "HUD");
        hud = hudObj->AddComponent<UIGamePlay>();
        hud->crosshairsHit = Child(hudObj, "CrosshairsHit", false);
        hud->_normal.crosshairs =
            Child(hudObj, "Crosshairs", false)->AddComponent<engine::ui::Image>();
        hud->_normal.tapIcon = Child(hudObj, "TapIcon")->AddComponent<engine::ui::Image>();
        hud->_normal.tapLabel = Child(hudObj, "TapLabel")->AddComponent<engine::ui::Text>();
        ui->gameplay = hud;

        engine::GameObject* loadingObj = Child(root, "Loading", false);
        loading = loadingObj->AddComponent<UILoading>();
        loading->loadingBar = SliderUnder(loadingObj, "Bar", 100);
        loading->loadingLabel = Child(loadingObj, "Label")->AddComponent<engine::ui::Text>();
        ui->loader = loading;

        // Without the registry, info stays null and its activation below is skipped.
        if (withInformation) {
            info = engine::GameObject::Create("Information")->AddComponent<UIInformationManager>();
            info->m_HealthText =
                Child(info->gameObject(), "Health")->AddComponent<engine::ui::Text>();
            info->m_AmmoText = Child(info->gameObject(), "Ammo")->AddComponent<engine::ui::Text>();
            info->m_TimerText =
                Child(info->gameObject(), "Timer")->AddComponent<engine::ui::Text>();
        }
        context.EndConstruction();
        // The information object is not a child of the root, so it needs its own activation, and
        // destroying the root leaves it alive.
        context.ActivateTree(*root);
        if (info)
            context.ActivateTree(*info->gameObject());
    }

    engine::Context& context;
    // The rig has no destructor: leaving its scope removes none of these objects. After
    // engine::Destroy and a step, the matching pointers must not be used.
    engine::GameObject* root = nullptr;
    engine::GameObject* powerUpPanel = nullptr;
    engine::ui::Text* shieldText = nullptr;
    UIManager* ui = nullptr;
    UIGamePlay* hud = nullptr;
    UILoading* loading = nullptr;
    UIInformationManager* info = nullptr;
};

} // namespace game::ui_test
