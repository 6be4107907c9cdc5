/*
 * Fades a colour over the screen with one coroutine that serves both directions. FadeIn and
 * FadeOut each take a one-time flag, store their action and start FadeTo, which moves color_ frame
 * by frame and then runs the stored action. Fade builds on this by handing FadeIn an action that
 * calls FadeOut. The live fader sits in a slot of the current engine context, which Awake fills
 * and OnDestroy empties.
 */
#include "flow/ui_fader.h"

#include <algorithm>

#include "core/locator.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"

namespace game {

namespace {

struct FaderInstance {
    engine::Ref<UIFader> instance;
};

FaderInstance& Slot() {
    return engine::Context::Current().State<FaderInstance>();
}

float SquaredDistance(const engine::Color& a, const engine::Color& b) {
    const engine::Color d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a;
}

// Each channel moves by the same step, so one with a shorter way to go arrives earlier and waits
// there; the alpha-only default takes one second at speed 1.
engine::Color MoveTowards(const engine::Color& from, const engine::Color& to, float step) {
    return {engine::Mathf::MoveTowards(from.r, to.r, step),
            engine::Mathf::MoveTowards(from.g, to.g, step),
            engine::Mathf::MoveTowards(from.b, to.b, step),
            engine::Mathf::MoveTowards(from.a, to.a, step)};
}

// Compared with a squared distance, so it stands for a distance of 1e-5.
constexpr float kReached = 1e-10f;

} // namespace

TESSERA_REFLECT(UIFader) {
    t.Field("speed", &UIFader::speed);
    t.Field("fadeInColor", &UIFader::fadeInColor);
    t.Field("fadeOutColor", &UIFader::fadeOutColor);
    t.Field("image", &UIFader::image);
    t.Field("graphicRaycaster", &UIFader::graphicRaycaster);
}

UIFader* UIFader::instance() {
    return Slot().instance.get();
}

void UIFader::Awake() {
    // A second fader leaves before it touches the slot, the Locator or its root, so the first
    // keeps its place.
    if (Slot().instance) {
        DestroyDuplicate(*this);
        return;
    }
    Slot().instance = this;
    graphicRaycaster = GetComponent<engine::ui::GraphicRaycaster>();
    // Inside the interface root the whole root survives; asked of the root, it says nothing.
    engine::DontDestroyOnLoad(transform()->root()->gameObject());
    SetBlocker(false);
    Locator::Add(this, true);
}

void UIFader::OnDestroy() {
    if (Slot().instance.get() == this)
        Slot().instance = {};
}

void UIFader::SetColor(const engine::Color& color) {
    color_ = color;
    if (engine::ui::Image* picture = image.get())
        picture->SetColor(color);
}

void UIFader::SetBlocker(bool on) {
    if (engine::ui::GraphicRaycaster* blocker = graphicRaycaster.get())
        blocker->SetEnabled(on);
}

// A repeated call is dropped whole: its action is neither stored nor run.
void UIFader::FadeIn(Action action) {
    if (fadeInStarted_)
        return;
    fadeInStarted_ = true;
    SetBlocker(false);
    fadeInAction = std::move(action);
    fadeInRoutine = StartRoutine(FadeTo(engine::Color(0, 0, 0, 0), fadeInColor, true));
}

void UIFader::FadeOut(Action action) {
    if (fadeOutStarted_)
        return;
    fadeOutStarted_ = true;
    fadeOutAction = std::move(action);
    // Starts at fadeOutColor, not at color_, so the picture jumps if the two fade colours differ.
    fadeOutRoutine = StartRoutine(FadeTo(fadeOutColor, engine::Color(0, 0, 0, 0), false));
}

void UIFader::Fade(Action action) {
    // If the fade-in was already started, this closure is dropped with it, and no fade-out
    // follows.
    FadeIn([this, action = std::move(action)]() mutable { FadeOut(std::move(action)); });
}

void UIFader::Fade(Action inAction, Action outAction) {
    FadeIn([this, inAction = std::move(inAction), outAction = std::move(outAction)]() mutable {
        if (inAction)
            inAction();
        FadeOut(std::move(outAction));
    });
}

engine::Routine UIFader::FadeTo(engine::Color from, engine::Color to, bool fadingIn) {
    SetColor(from);
    if (speed <= 0) {
        // Without a speed the colour would never move: the fade ends at once instead.
        engine::LogWarning("UIFader: speed is not positive, the fade is immediate", this);
        SetColor(to);
    }
    // At speed 1 and 0.02 s per frame, alpha goes from 0 to 1 in about 50 frames.
    while (SquaredDistance(color_, to) >= kReached) {
        co_await engine::NextFrame{};
        SetColor(MoveTowards(color_, to, speed * engine::Time::deltaTime()));
    }
    if (!fadingIn)
        SetBlocker(false);
    // Copied first: the action may start the next fade, which replaces the stored one.
    const Action action = fadingIn ? fadeInAction : fadeOutAction;
    if (action)
        action();
}

} // namespace game
