#include "core/head_shot.h"

#include "core/stats.h"
#include "engine/base/log.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(HeadShot) {
    t.Field("curEnemyDmg", &HeadShot::curEnemyDmg);
    t.Field("isHeadShot", &HeadShot::isHeadShot);
    t.Field("headShotCanvas", &HeadShot::headShotCanvas);
    t.Operation("Hit", &HeadShot::Hit);
}

void HeadShot::Start() {
    curEnemyDmg = GetComponentInParent<Stats>();
    if (!curEnemyDmg) {
        // The weapon skips the damage of a head without health; say so once, here.
        engine::LogWarning(name() + ": HeadShot found no Stats on itself or a parent");
    }
    if (const UIManager* root = UIManager::instance()) {
        headShotCanvas = root->m_HeadshotCanvas;
    }
}

void HeadShot::Hit() {
    isHeadShot = true;
    if (headShotCanvas) {
        headShotCanvas->SetActive(true);
    }
}

} // namespace game
