/*
 * Sorts whatever enters the volume by its tag: an enemy is sent "Die", the player is led to the
 * interface root's continue popup, and other tags are ignored. Start looks up the interface root
 * and the player, and the trigger looks again for whichever is still empty.
 */
#include "flow/death.h"

#include "core/locator.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "flow/save_life_script.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(Death) {
    t.Field("UI", &Death::UI);
    t.Field("player", &Death::player);
    t.Field("damage", &Death::damage);
    t.Field("NPCDamage", &Death::NPCDamage);
    t.Field("numberOfDeaths", &Death::numberOfDeaths);
    t.Field("methodName", &Death::methodName);
}

bool OfferContinueAfterFall(UIManager& ui) {
    // The cast gives null both for an empty reference and for a component of another type, so one
    // check covers both. The popup is still shown without the script, but the result is then
    // false.
    auto* saveLife = dynamic_cast<SaveLifeScript*>(ui.m_SaveLifeButton.get());
    if (saveLife != nullptr) {
        saveLife->FallingDown();
    } else {
        engine::LogWarning("Death: the interface root has no SaveLifeScript; fall not flagged");
    }
    if (!ui.saveMe) {
        engine::LogWarning("Death: the interface root has no continue popup");
        return false;
    }
    ui.saveMe->gameObject()->SetActive(true);
    return saveLife != nullptr;
}

void Death::Start() {
    if (!UI) {
        UI = UIManager::instance();
    }
    if (!player) {
        player = Locator::Get<FPSPlayer>();
    }
}

void Death::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Enemy")) {
        other.gameObject()->SendMessage("Die");
        return;
    }
    if (!other.CompareTag("Player")) {
        return;
    }
    if (!UI) {
        UI = UIManager::instance();
    }
    if (!player) {
        player = Locator::Get<FPSPlayer>();
    }
    if (!player || !UI) {
        return;
    }
    OfferContinueAfterFall(*UI);
    engine::Log("玩家死了");
    engine::Log("<color=blue> Save popup actived it due to falling </color>");
}

} // namespace game
