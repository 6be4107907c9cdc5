/*
 * Picks a sprite from the grey or the colour list and puts it on the Image of the same object,
 * when SetWeapon is called.
 */
#include "economy/weapon_image_swap.h"

#include <string>

#include "engine/base/log.h"
#include "engine/ui/image.h"

namespace game {

TESSERA_REFLECT(WeaponImageSwap) {
    t.Field("m_Index", &WeaponImageSwap::m_Index);
    t.Field("m_WeaponUnlocked", &WeaponImageSwap::m_WeaponUnlocked);
    t.Field("m_Grey", &WeaponImageSwap::m_Grey);
    t.Field("m_Colour", &WeaponImageSwap::m_Colour);
    t.Operation("SetWeapon", &WeaponImageSwap::SetWeapon);
}

void WeaponImageSwap::SetWeapon() {
    auto* image = GetComponent<engine::ui::Image>();
    if (!image) {
        engine::LogWarning("WeaponImageSwap on " + gameObject()->name() + ": no Image");
        return;
    }
    const std::vector<engine::Ref<engine::Sprite>>& pictures = m_WeaponUnlocked ? m_Colour : m_Grey;
    // Checked against the list just chosen, since the two lists may differ in length. The negative
    // test has to come before the cast to an unsigned type.
    if (m_Index < 0 || static_cast<std::size_t>(m_Index) >= pictures.size()) {
        engine::LogWarning("WeaponImageSwap on " + gameObject()->name() + ": no picture at index " +
                           std::to_string(m_Index));
        return;
    }
    image->SetSprite(pictures[static_cast<std::size_t>(m_Index)].get());
}

} // namespace game
