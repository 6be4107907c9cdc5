/*
 * Supplies the building blocks of scripted stages: switching and destroying whole object lists,
 * testing whether their objects are gone, and closing a stage. FinishStage runs one table row
 * through these helpers. GroupWatch keeps health values between calls, so one watch has to stay
 * with one group.
 */
#include "flow/stage_steps.h"

#include "flow/ui_information_manager.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game {

bool LoadingScreenUp(const UIManager* ui) {
    const UILoading* loading = ui != nullptr ? ui->Loader() : nullptr;
    return loading != nullptr && loading->gameObject()->activeSelf();
}

void SetAllActive(const ObjectList& objects, bool active) {
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (object) {
            object->SetActive(active);
        }
    }
}

void DestroyAll(const ObjectList& objects) {
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (object) {
            engine::Destroy(object.get());
        }
    }
}

bool AllGone(const ObjectList& objects) {
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (object) {
            return false;
        }
    }
    return true;
}

// Repeating this changes nothing more: vanished entries are skipped and the other steps set a
// fixed state.
void EndBossStage(const ObjectList& hints, const ObjectList& objects,
                  const std::vector<engine::Ref<engine::AudioSource>>& ambience) {
    SetAllActive(hints, false);
    DestroyAll(objects);
    for (const engine::Ref<engine::AudioSource>& source : ambience) {
        if (source) {
            source->SetEnabled(false);
        }
    }
}

bool ShowEnemyTextPanel(bool shown) {
    const UIInformationManager* info = UIInformationManager::Instance();
    if (info == nullptr || !info->m_EnemyText ||
        info->m_EnemyText->transform()->parent() == nullptr) {
        return false;
    }
    info->m_EnemyText->transform()->parent()->gameObject()->SetActive(shown);
    return true;
}

bool FinishStage(const StageRow& row) {
    if (!row.done || !row.done()) {
        return false;
    }
    // Hiding comes before showing, so an object in both lists ends up active.
    for (const ObjectList* hints : row.hides) {
        SetAllActive(*hints, false);
    }
    if (row.destroys != nullptr) {
        DestroyAll(*row.destroys);
    }
    for (const ObjectList* hints : row.shows) {
        SetAllActive(*hints, true);
    }
    if (row.extra) {
        row.extra();
    }
    return true;
}

bool GroupWatch::Dead(const EnemyGroup& group) {
    // Health is remembered by position, so the group must keep its order between calls.
    lastHealth.resize(group.size(), 0);
    bool dead = true;
    for (size_t i = 0; i < group.size(); ++i) {
        if (group[i]) {
            const Stats* stats = group[i]->GetComponent<Stats>();
            lastHealth[i] = stats != nullptr ? stats->health : 0;
            dead = false;
        } else if (lastHealth[i] > 0) {
            // An entry last read at 40 and then destroyed holds the group back while its slot
            // stays empty, as its stored health no longer changes; one last read at 0 lets it
            // pass.
            dead = false;
        }
    }
    return dead;
}

} // namespace game
