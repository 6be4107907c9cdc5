#pragma once
// The cube balance on screen: CubePickupUI counts its label toward the stored balance with a
// growing speed, green and swelling while cubes come in, red and shrinking while they are spent,
// and snaps to the exact balance at the end; CubesAmountText shows the balance once when it is
// enabled; CurrencyScaleAnimation plays the counter's "CubesAmount" clip; BoxOpen opens the
// daily reward's gift box.

#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/ui.h"

namespace game {

class CubePickupUI : public engine::Behaviour {
    TESSERA_TYPE(CubePickupUI, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> label;      // "x " and the count shown
    engine::Ref<engine::RectTransform> panel; // scaled while the count moves
    float currentBalance = 0;                 // shown now
    float targetBalance = 0;                  // the stored balance, re-read every frame
    float velocity = 0;                       // cubes per second
    float direction = 0;                      // +1 counting up, -1 counting down
    float Acceleration = 50;                  // cubes per second, per second
    bool playingSound = false;                // this run's sound has started
    engine::Ref<engine::AudioClip> EarningSound, SpendingSound;
    // Label colours, 8 bits a channel.
    engine::Color EarningColor = engine::Color32(0, 255, 0, 255);
    engine::Color SpendingColor = engine::Color32(255, 0, 0, 255);
    engine::Color regularColor; // the label's own, taken when the counter starts
    float textCurrentScale = 0;
    float textNormalScale = 1;        // replaced at start by the panel's horizontal scale
    float textLargeScale = 2;         // goal while counting up
    float textSmallScale = 0.5f;      // goal while counting down
    float scaleSpeed = 2.5f;          // scale units per second
    float minScale = 1, maxScale = 3; // nothing reads them

    // The panel's local scale as (x, y); writing sets (x, y, 0).
    engine::Vector2 labelScale() const;
    void SetLabelScale(const engine::Vector2& scale);
    // "x " and the value truncated toward zero.
    void SetLabel(float value);

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Count();
    void Scale();
};

class CubesAmountText : public engine::Behaviour {
    TESSERA_TYPE(CubesAmountText, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> MyText; // its own text when unset

    void OnEnable() override;
};

class CurrencyScaleAnimation : public engine::Behaviour {
    TESSERA_TYPE(CurrencyScaleAnimation, engine::Behaviour)
public:
    void Awake() override;
};

class BoxOpen : public engine::Behaviour {
    TESSERA_TYPE(BoxOpen, engine::Behaviour)
public:
    // Sets the animator's "GiftOpen" to true.
    void Open(engine::Animator* animator);
};

} // namespace game
