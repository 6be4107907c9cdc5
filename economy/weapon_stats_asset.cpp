// Shop records in content: a scene names one as {"asset": "shop/AK47", "type": "WeaponStats"},
// and the record is read from the resource of that name (content/resources/shop/AK47.json),
// whose members are the record's fields; its weapon is a template reference.

#include <string>

#include "economy/weapon_stats.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/scene/assets.h"

namespace game {

namespace {

engine::Object* LoadWeaponStats(const std::string& path, const std::filesystem::path& /*file*/) {
    auto* stats = engine::Context::Current().CreateAsset<WeaponStats>();
    stats->SetName(path);
    if (!engine::ContentResources().Exists(path)) {
        engine::LogWarning("WeaponStats: no resource " + path + "; the weapon is not for sale");
        return stats;
    }
    ScriptableObjectModifier::FillWithReferences(*stats, path);
    return stats;
}

const engine::AssetLoaderRegistration kWeaponStatsLoader("WeaponStats", &LoadWeaponStats);

} // namespace

} // namespace game
