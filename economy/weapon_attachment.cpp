/*
 * Keeps an attachment's bought and switched-on flags in the store and shows or hides its model.
 * Save and Load build the same key from weapon, upgrade and type, so one reads what the other
 * wrote. Neither touches the model; SetActive does that separately.
 */
#include "economy/weapon_attachment.h"

#include <string>

#include "core/data.h"

namespace game {

void WeaponAttachment::Reflect(engine::TypeBuilder<WeaponAttachment>& t) {
    t.Field("_upgradeID", &WeaponAttachment::_upgradeID);
    t.Field("_type", &WeaponAttachment::_type);
    t.Field("unlocked", &WeaponAttachment::unlocked);
    t.Field("on", &WeaponAttachment::on);
    t.Field("_model", &WeaponAttachment::_model);
}

bool WeaponAttachment::modelActive() const {
    return _model && _model->activeSelf();
}

void WeaponAttachment::Save(WeaponID id) const {
    if (_upgradeID == WeaponUpgradeID::None) {
        return;
    }
    const std::string key = Data::AttachmentKey(id, _upgradeID, _type);
    Data::SaveAttachment(key, "unlocked", unlocked);
    Data::SaveAttachment(key, "on", on);
}

void WeaponAttachment::Load(WeaponID id) {
    // An attachment without an upgrade has no stored entry, so its flags keep their present
    // values.
    if (_upgradeID == WeaponUpgradeID::None) {
        return;
    }
    const std::string key = Data::AttachmentKey(id, _upgradeID, _type);
    unlocked = Data::LoadAttachment(key, "unlocked");
    on = Data::LoadAttachment(key, "on");
}

void WeaponAttachment::SetActive(bool value) {
    if (_model) {
        _model->SetActive(value);
    }
}

} // namespace game
