/*
 * Fills three lists with copies of their templates at start and hands out the first inactive copy
 * of a list on request. A copy's active state is the only mark of use: a caller has to activate
 * what it got before asking again, or it gets the same object, and deactivating a copy returns it
 * to the pool.
 */
#include "enemies/bullet_pooling.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(BulletPooling) {
    using P = BulletPooling;
    t.Field("helicopterBullet", &P::helicopterBullet);
    t.Field("helicopterBomb", &P::helicopterBomb);
    t.Field("explosion", &P::explosion);
    t.Field("bulletPoolNumber", &P::bulletPoolNumber);
    t.Field("bombPoolNumber", &P::bombPoolNumber);
    t.Field("explosionPoolNumber", &P::explosionPoolNumber);
    t.Field("bulletList", &P::bulletList);
    t.Field("bombList", &P::bombList);
    t.Field("explosionList", &P::explosionList);
}

namespace {

void Fill(std::vector<engine::Ref<engine::GameObject>>& list,
          const engine::Ref<engine::GameObject>& original, int count, const char* what,
          const std::string& owner) {
    // Entries set on the object beforehand are dropped.
    list.clear();
    // Tested before the template, so an unused pool needs none and logs nothing. The cast below
    // also relies on it: -1 would become a huge size.
    if (count <= 0) {
        return;
    }
    if (!original) {
        engine::LogWarning(std::string("BulletPooling: no ") + what + " template; that pool " +
                               "stays empty",
                           owner);
        return;
    }
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        list.emplace_back(engine::Instantiate(*original));
    }
}

engine::GameObject* FirstFree(const std::vector<engine::Ref<engine::GameObject>>& list) {
    for (const engine::Ref<engine::GameObject>& copy : list) {
        // Empty entries are skipped, not refilled.
        if (copy && !copy->activeInHierarchy()) {
            return copy.get();
        }
    }
    return nullptr;
}

} // namespace

void BulletPooling::Start() {
    Fill(bulletList, helicopterBullet, bulletPoolNumber, "bullet", name());
    Fill(bombList, helicopterBomb, bombPoolNumber, "bomb", name());
    Fill(explosionList, explosion, explosionPoolNumber, "explosion", name());
}

engine::GameObject* BulletPooling::GetBullet() {
    return FirstFree(bulletList);
}

engine::GameObject* BulletPooling::GetBomb() {
    return FirstFree(bombList);
}

engine::GameObject* BulletPooling::GetExplosion() {
    return FirstFree(explosionList);
}

} // namespace game
