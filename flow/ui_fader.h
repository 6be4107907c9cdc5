#pragma once
// A full-screen colour fader: fades the screen in to a colour and out to clear, then runs the
// caller's action. One live instance that survives scene loads, registered in the Locator for
// screens that want a fade. Each fader fades in once and out once.

#include <functional>

#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/ui/ui.h"

namespace game {

class UIFader : public engine::Behaviour {
    TESSERA_TYPE(UIFader, engine::Behaviour)
public:
    using Action = std::function<void()>;

    // The live fader; nullptr when there is none.
    static UIFader* instance();

    // --- scene values ---
    float speed = 1; // colour units per second, every channel; 0 or less: the fade is immediate
    engine::Color fadeInColor = engine::Color(0, 0, 0, 1);
    engine::Color fadeOutColor = engine::Color(0, 0, 0, 1);
    engine::Ref<engine::ui::Image> image; // full screen
    engine::Ref<engine::ui::GraphicRaycaster>
        graphicRaycaster; // the canvas's pointer blocker; found
    Action fadeInAction, fadeOutAction;
    engine::RoutineHandle fadeInRoutine, fadeOutRoutine;

    void FadeIn(Action action);
    void FadeOut(Action action);
    // Fade in, fade out, then action.
    void Fade(Action action);
    // Fade in, fadeInAction, fade out, fadeOutAction.
    void Fade(Action inAction, Action outAction);

    // The colour the fader shows now (also without an image).
    engine::Color color() const { return color_; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine FadeTo(engine::Color from, engine::Color to, bool fadingIn);
    void SetColor(const engine::Color& color);
    void SetBlocker(bool on);

    engine::Color color_ = engine::Color(0, 0, 0, 0);
    // The handles alone cannot say "already faded": a fade that ends at once leaves none.
    bool fadeInStarted_ = false;
    bool fadeOutStarted_ = false;
};

} // namespace game
