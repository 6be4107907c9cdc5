/*
 * Picks the sprite of one difficulty star. Awake caches the object's own image, and OnEnable
 * compares the star's index with the current difficulty, so a later change of difficulty shows
 * only when the star is enabled again.
 */
#include "flow/star_handle_script.h"

#include "flow/dynamic_difficulty_manager.h"

namespace game {

TESSERA_REFLECT(StarHandleScript) {
    t.Field("m_StarIndex", &StarHandleScript::m_StarIndex);
    t.Field("m_GreyStar", &StarHandleScript::m_GreyStar);
    t.Field("m_GoldStar", &StarHandleScript::m_GoldStar);
    t.Field("m_ThisStar", &StarHandleScript::m_ThisStar);
}

void StarHandleScript::Awake() {
    m_ThisStar = GetComponent<engine::ui::Image>();
}

void StarHandleScript::OnEnable() {
    const engine::Ref<DynamicDifficultyManager> manager = DynamicDifficultyManager::Instance();
    if (!m_ThisStar || !manager) {
        return;
    }
    // With the setting at 1, indexes 0 and 1 turn gold and 2 stays grey.
    const bool gold = manager->m_DifficultySetting >= m_StarIndex;
    m_ThisStar->SetSprite(gold ? m_GoldStar.get() : m_GreyStar.get());
}

} // namespace game
