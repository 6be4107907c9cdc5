#pragma once
// The tutorial's small pieces: the hint that fades out and hides itself, the arrow that points at
// a list of targets in turn, the end animation's last-frame call, and the on/off record.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

// Fades a hint's texts and images to transparent, then hides the hint.
class TextOrImageFader : public engine::Behaviour {
    TESSERA_TYPE(TextOrImageFader, engine::Behaviour)
public:
    float FadeSpeed = 1; // alpha per second; 0 never finishes the fade
    std::vector<engine::Ref<engine::ui::Text>> m_Texts;
    std::vector<engine::Ref<engine::ui::Image>> m_Images;
    bool bFadingOut = false; // a fade has started

    void FadeOut();
    // One step at once, then one at the end of every frame, until alpha 0 hides the object.
    engine::Routine Fade();

private:
    void SetAlpha(float alpha);
};

// Turns to each target of the list in turn; a destroyed target moves it on to the next, and
// passing the last hides the arrow.
class TutorialArrow : public engine::Behaviour {
    TESSERA_TYPE(TutorialArrow, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Transform>> ObjectsToPointAt;
    int CurObj = 0;

    void Update() override;
};

// On the end animation's object: its last frame's event leaves the tutorial.
class UIEndTutorialAnimation : public engine::Behaviour {
    TESSERA_TYPE(UIEndTutorialAnimation, engine::Behaviour)
public:
    void Ended();
};

// One object to switch on or off.
struct TutorialObjContainer {
    engine::Ref<engine::GameObject> Obj;
    bool bEnable = false;

    void Toggle() const {
        if (Obj) {
            Obj->SetActive(bEnable);
        }
    }
    static void Reflect(engine::TypeBuilder<TutorialObjContainer>& t);
};

} // namespace game
