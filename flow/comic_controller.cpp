/*
 * Plays a timed slide show and then hands over to the loading screen. Enabling the object hides
 * the pages, starts the PlayComic routine and the music, and fills in the captions. The routine
 * walks the pages in order and finishes in changeLevel, which can also be called as an operation
 * to cut the show short.
 */
#include "flow/comic_controller.h"

#include "core/locator.h"
#include "engine/ui/text.h"
#include "flow/show_object.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

// One name for registering, starting and stopping the routine; the three must agree.
constexpr const char* kRoutine = "PlayComic";

} // namespace

TESSERA_REFLECT(ComicController) {
    t.Field("managerUI", &ComicController::managerUI);
    t.Field("m_Anim", &ComicController::m_Anim);
    t.Field("m_TimeBetweenSlides", &ComicController::m_TimeBetweenSlides);
    t.Field("m_Music", &ComicController::m_Music);
    t.Field("texts", &ComicController::texts);
    t.Field("m_Comics", &ComicController::m_Comics);
    t.Field("m_ComicImages", &ComicController::m_ComicImages);
    t.Routine(kRoutine, &ComicController::PlayComic);
    t.Operation("changeLevel", &ComicController::changeLevel);
}

void ComicController::OnEnable() {
    if (!managerUI)
        managerUI = Locator::Get<UIManager>();
    for (const engine::Ref<engine::GameObject>& page : m_ComicImages)
        ShowObject(page, false);
    StartRoutine(kRoutine);
    if (engine::AudioSource* music = m_Music.get())
        music->Play();
    m_Anim = GetComponent<engine::Animator>();
    // Captions pair with frames by index and stop at the shorter list: with 5 frames and 3 texts,
    // the last two frames keep the text they have.
    for (std::size_t j = 0; j < m_Comics.size() && j < texts.size(); ++j) {
        engine::GameObject* frame = m_Comics[j].get();
        if (auto* caption = frame ? frame->GetComponentInChildren<engine::ui::Text>(true) : nullptr)
            caption->SetText(texts[j]);
    }
}

void ComicController::OnDisable() {
    // A comic hidden midway must not go on to load the level.
    StopRoutine(kRoutine);
}

engine::Routine ComicController::PlayComic() {
    co_await engine::WaitForSeconds{0.3f};
    for (const engine::Ref<engine::GameObject>& page : m_ComicImages) {
        engine::GameObject* shown = page.get();
        if (!shown)
            continue;
        shown->SetActive(true);
        engine::Transform* slides = shown->transform();
        // Slides add up on the page, as none is hidden before the next. With 3 slides at 2 seconds
        // a page takes 3 * 2 + 0.5 + 1 = 7.5 seconds.
        for (int i = 0; i < slides->childCount(); ++i) {
            slides->GetChild(i)->gameObject()->SetActive(true);
            co_await engine::WaitForSeconds{m_TimeBetweenSlides};
        }
        co_await engine::WaitForSeconds{0.5f};
        for (const engine::Ref<engine::GameObject>& frame : m_Comics) {
            engine::Animator* animator = frame ? frame->GetComponent<engine::Animator>() : nullptr;
            if (animator)
                animator->SetBool("endFrame", true);
        }
        if (engine::Animator* animator = m_Anim.get())
            animator->SetBool("endComics", true);
        co_await engine::WaitForSeconds{1.0f};
    }
    changeLevel();
}

void ComicController::changeLevel() {
    gameObject()->SetActive(false);
    for (const engine::Ref<engine::GameObject>& page : m_ComicImages) {
        engine::GameObject* shown = page.get();
        if (!shown)
            continue;
        // PlayComic expects to find the slides inactive; one left active would appear together
        // with its page.
        for (int i = 0; i < shown->transform()->childCount(); ++i)
            shown->transform()->GetChild(i)->gameObject()->SetActive(false);
    }
    UIManager* root = managerUI.get();
    // Without a root or a loader the comic is hidden but no level loads.
    if (UILoading* loading = root ? root->Loader() : nullptr)
        loading->LoadAsync("Level1");
}

} // namespace game
