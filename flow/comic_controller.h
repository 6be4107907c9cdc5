#pragma once
// A comic before the first level: pages of slides shown one after another with music, each page
// closing with its frames' end animation, and then "Level1" loads behind the loading screen.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace game {

class UIManager;

class ComicController : public engine::Behaviour {
    TESSERA_TYPE(ComicController, engine::Behaviour)
public:
    engine::Ref<UIManager> managerUI;         // from the Locator when enabled, if unset
    engine::Ref<engine::Animator> m_Anim;     // its own animator, fetched when enabled
    float m_TimeBetweenSlides = 2;            // seconds each slide stays before the next
    engine::Ref<engine::AudioSource> m_Music; // played when enabled
    std::vector<std::string> texts;           // caption of each comic frame
    std::vector<engine::Ref<engine::GameObject>> m_Comics;      // frames: a text and an animator
    std::vector<engine::Ref<engine::GameObject>> m_ComicImages; // pages; their children are slides

    // Ends the sequence: hides the comic and every slide, and loads "Level1".
    void changeLevel();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine PlayComic();
};

} // namespace game
