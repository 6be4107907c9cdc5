/*
 * Switches off two objects that belong to the interface root. Both components take the references
 * from the root in Start; one hides the objects straight away, the other holds them until its
 * Deactivate operation is called.
 */
#include "flow/canvases_deactivator.h"

#include "flow/ui_manager.h"

namespace game {

namespace {

void FetchFromRoot(engine::Ref<engine::GameObject>& nightCanvas,
                   engine::Ref<engine::GameObject>& crouchbutton) {
    // Without a root both handles keep the values they already had.
    if (UIManager* root = UIManager::instance()) {
        nightCanvas = root->nightVisionGoggles;
        crouchbutton = root->crouchButton;
    }
}

void HideBoth(const engine::Behaviour& self, engine::Ref<engine::GameObject>& nightCanvas,
              engine::Ref<engine::GameObject>& crouchbutton) {
    // Deactivate can be called directly, so the enabled flag is tested here: a disabled component
    // hides nothing.
    if (!self.enabled())
        return;
    // The two are tested separately, so a missing canvas does not keep the button on screen.
    if (engine::GameObject* canvas = nightCanvas.get())
        canvas->SetActive(false);
    if (engine::GameObject* button = crouchbutton.get())
        button->SetActive(false);
}

} // namespace

TESSERA_REFLECT(canvasesDeactivator) {
    t.Field("nightCanvas", &canvasesDeactivator::nightCanvas);
    t.Field("crouchbutton", &canvasesDeactivator::crouchbutton);
    t.Field("deactivated", &canvasesDeactivator::deactivated);
}

void canvasesDeactivator::Start() {
    FetchFromRoot(nightCanvas, crouchbutton);
    HideBoth(*this, nightCanvas, crouchbutton);
}

TESSERA_REFLECT(restartdeactivate) {
    t.Field("nightCanvas", &restartdeactivate::nightCanvas);
    t.Field("crouchbutton", &restartdeactivate::crouchbutton);
    t.Operation("Deactivate", &restartdeactivate::Deactivate);
}

void restartdeactivate::Start() {
    FetchFromRoot(nightCanvas, crouchbutton);
}

void restartdeactivate::Deactivate() {
    HideBoth(*this, nightCanvas, crouchbutton);
}

} // namespace game
