/*
 * Implements the hint fade as a coroutine, the arrow as a per-frame walk along an index, and the
 * end animation's event as a call into TutorialManager through the Locator. FadeOut raises
 * bFadingOut, which nothing here lowers, and Fade ends by deactivating its own object;
 * TutorialManager reads that flag to start each fade once.
 */
#include "flow/tutorial_hints.h"

#include <algorithm>

#include "core/locator.h"
#include "flow/tutorial_manager.h"

namespace game {

TESSERA_REFLECT(TextOrImageFader) {
    t.Field("FadeSpeed", &TextOrImageFader::FadeSpeed);
    t.Field("m_Texts", &TextOrImageFader::m_Texts);
    t.Field("m_Images", &TextOrImageFader::m_Images);
    t.Field("bFadingOut", &TextOrImageFader::bFadingOut);
    t.Operation("FadeOut", &TextOrImageFader::FadeOut);
    t.Routine("Fade", &TextOrImageFader::Fade);
}

TESSERA_REFLECT(TutorialArrow) {
    t.Field("ObjectsToPointAt", &TutorialArrow::ObjectsToPointAt);
    t.Field("CurObj", &TutorialArrow::CurObj);
}

TESSERA_REFLECT(UIEndTutorialAnimation) {
    t.Operation("Ended", &UIEndTutorialAnimation::Ended);
}

void TutorialObjContainer::Reflect(engine::TypeBuilder<TutorialObjContainer>& t) {
    t.Field("Obj", &TutorialObjContainer::Obj);
    t.Field("bEnable", &TutorialObjContainer::bEnable);
}

void TextOrImageFader::FadeOut() {
    bFadingOut = true;
    StartRoutine(Fade());
}

void TextOrImageFader::SetAlpha(float alpha) {
    for (const engine::Ref<engine::ui::Image>& image : m_Images) {
        if (image) {
            engine::Color color = image->color();
            color.a = alpha;
            image->SetColor(color);
        }
    }
    for (const engine::Ref<engine::ui::Text>& text : m_Texts) {
        if (text) {
            engine::Color color = text->color();
            color.a = alpha;
            text->SetColor(color);
        }
    }
}

engine::Routine TextOrImageFader::Fade() {
    // Begins at full opacity whatever alpha the graphics had. With FadeSpeed 1 and frames of 0.25
    // s the steps are 0.75, 0.5, 0.25 and 0, so the fourth hides the hint; the clamp below keeps a
    // long frame from giving a negative alpha.
    float alpha = 1;
    while (true) {
        alpha = std::max(0.0f, alpha - engine::Time::deltaTime() * FadeSpeed);
        SetAlpha(alpha);
        if (alpha <= 0) {
            gameObject()->SetActive(false);
            co_return;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void TutorialArrow::Update() {
    if (CurObj < 0 || CurObj >= static_cast<int>(ObjectsToPointAt.size())) {
        gameObject()->SetActive(false);
        return;
    }
    if (const engine::Ref<engine::Transform>& target = ObjectsToPointAt[CurObj]) {
        transform()->LookAt(*target);
        return;
    }
    // A frame skips at most one empty target: with entry 0 gone, this frame only moves CurObj to 1
    // and the next one turns towards it.
    ++CurObj;
    if (CurObj >= static_cast<int>(ObjectsToPointAt.size())) {
        gameObject()->SetActive(false);
    }
}

void UIEndTutorialAnimation::Ended() {
    if (TutorialManager* tutorial = Locator::Get<TutorialManager>()) {
        tutorial->FinishedTutorial();
    }
    gameObject()->SetActive(false);
}

} // namespace game
