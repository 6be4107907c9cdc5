/*
 * Animates the cube counter toward the stored balance and fills the smaller balance label. Each
 * frame CubePickupUI re-reads the balance as its target, moves the shown count with Count and then
 * lets Scale size the panel from the gap that is left. Whoever pays or spends cubes need not
 * notify the counter, since the change is found in the store. OnEnable sets the starting count,
 * and Start records the label's colour and the panel's scale as the state to return to.
 */
#include "economy/cube_pickup_ui.h"

#include <cmath>
#include <string>

#include "economy/block_currency.h"
#include "engine/math/mathf.h"

namespace game {

TESSERA_REFLECT(CubePickupUI) {
    t.Field("label", &CubePickupUI::label);
    t.Field("panel", &CubePickupUI::panel);
    t.Field("currentBalance", &CubePickupUI::currentBalance);
    t.Field("targetBalance", &CubePickupUI::targetBalance);
    t.Field("velocity", &CubePickupUI::velocity);
    t.Field("direction", &CubePickupUI::direction);
    t.Field("Acceleration", &CubePickupUI::Acceleration);
    t.Field("playingSound", &CubePickupUI::playingSound);
    t.Field("EarningSound", &CubePickupUI::EarningSound);
    t.Field("SpendingSound", &CubePickupUI::SpendingSound);
    t.Field("EarningColor", &CubePickupUI::EarningColor);
    t.Field("SpendingColor", &CubePickupUI::SpendingColor);
    t.Field("regularColor", &CubePickupUI::regularColor);
    t.Field("textCurrentScale", &CubePickupUI::textCurrentScale);
    t.Field("textNormalScale", &CubePickupUI::textNormalScale);
    t.Field("textLargeScale", &CubePickupUI::textLargeScale);
    t.Field("textSmallScale", &CubePickupUI::textSmallScale);
    t.Field("scaleSpeed", &CubePickupUI::scaleSpeed);
    t.Field("minScale", &CubePickupUI::minScale);
    t.Field("maxScale", &CubePickupUI::maxScale);
}

TESSERA_REFLECT(CubesAmountText) {
    t.Field("MyText", &CubesAmountText::MyText);
}

TESSERA_REFLECT(CurrencyScaleAnimation) {}

TESSERA_REFLECT(BoxOpen) {
    t.Operation("Open", &BoxOpen::Open);
}

namespace {
// +1 for zero or more, as the counter's direction reads it.
float Sign(float value) {
    return value >= 0 ? 1.0f : -1.0f;
}

// The fraction is dropped, so while counting up a cube shows once it is whole: 12.9 reads "x 12".
std::string CountText(float value) {
    return "x " + std::to_string(static_cast<long long>(std::trunc(value)));
}
} // namespace

// --- the counter ---

engine::Vector2 CubePickupUI::labelScale() const {
    if (!panel)
        return {};
    const engine::Vector3 scale = panel->transform()->localScale();
    return {scale.x, scale.y};
}

void CubePickupUI::SetLabelScale(const engine::Vector2& scale) {
    if (panel)
        panel->transform()->SetLocalScale(engine::Vector3(scale.x, scale.y, 0));
}

void CubePickupUI::SetLabel(float value) {
    if (label)
        label->SetText(CountText(value));
}

void CubePickupUI::OnEnable() {
    currentBalance = static_cast<float>(BlockCurrency::Balance());
    // The counter rests once it reaches the balance, so a counter enabled again (the HUD of the
    // next level, after the menu paid cubes) shows the balance it took here, not its old count.
    SetLabel(currentBalance);
}

// The resting colour and scale must be taken before the first Count and Scale change them, or the
// counter would settle on a tinted or swollen state.
void CubePickupUI::Start() {
    if (label)
        regularColor = engine::Color32(label->color());
    SetLabel(currentBalance);
    if (panel)
        textNormalScale = panel->transform()->localScale().x;
    textCurrentScale = textNormalScale;
}

void CubePickupUI::Update() {
    targetBalance = static_cast<float>(BlockCurrency::Balance());
    Count();
    Scale();
}

// Speed builds up from frame to frame. From 0 toward 10 with an acceleration of 50 and frames of
// 0.1 s, the speed goes 5, 10, 15 and the count 0.5, 1.5, 3, then 5 and 7.5; the next step would
// give 10.5, so the sign of the gap flips and the count lands on 10.
void CubePickupUI::Count() {
    if (currentBalance == targetBalance)
        return;
    direction = Sign(targetBalance - currentBalance);
    const float dt = engine::Time::deltaTime();
    velocity += direction * Acceleration * dt;
    currentBalance += velocity * dt;
    if (Sign(targetBalance - currentBalance) != direction) {
        // Overshot: land on the balance and come to rest.
        currentBalance = targetBalance;
        velocity = 0;
        if (label)
            label->SetColor(regularColor);
        playingSound = false;
    } else {
        const bool earning = direction > 0;
        if (label)
            label->SetColor(earning ? EarningColor : SpendingColor);
        engine::AudioClip* sound = (earning ? EarningSound : SpendingSound).get();
        auto* source = GetComponent<engine::AudioSource>();
        // The flag stays set until the count lands, so a run starts its sound once and not on
        // every frame.
        if (sound && source && !playingSound) {
            source->PlayOneShot(sound);
            playingSound = true;
        }
    }
    SetLabel(currentBalance);
}

void CubePickupUI::Scale() {
    float goal = textNormalScale;
    if (targetBalance > currentBalance)
        goal = textLargeScale;
    else if (targetBalance < currentBalance)
        goal = textSmallScale;
    const float next =
        engine::Mathf::MoveTowards(textCurrentScale, goal, scaleSpeed * engine::Time::deltaTime());
    // No movement means the goal is reached, and the panel's transform is left untouched.
    if (next == textCurrentScale)
        return;
    textCurrentScale = next;
    SetLabelScale({next, next});
}

// --- the small ones ---

void CubesAmountText::OnEnable() {
    // The text found here is kept for later enables; with neither a set nor an own text nothing is
    // shown.
    if (!MyText)
        MyText = GetComponent<engine::ui::Text>();
    if (MyText)
        MyText->SetText("x " + std::to_string(engine::PlayerPrefs::GetInt(BlockCurrency::Data)));
}

void CurrencyScaleAnimation::Awake() {
    if (auto* animation = GetComponent<engine::Animation>())
        animation->Play("CubesAmount");
}

void BoxOpen::Open(engine::Animator* animator) {
    if (animator)
        animator->SetBool("GiftOpen", true);
}

} // namespace game
