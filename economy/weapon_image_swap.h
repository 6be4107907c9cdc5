#pragma once
// Shows a weapon's picture in colour once it is unlocked and in grey before, on the UI image this
// component sits on.

#include <vector>

#include "engine/core/core.h"
#include "engine/render/texture.h"

namespace game {

class WeaponImageSwap : public engine::Behaviour {
    TESSERA_TYPE(WeaponImageSwap, engine::Behaviour)
public:
    int m_Index = 0;
    bool m_WeaponUnlocked = false;
    std::vector<engine::Ref<engine::Sprite>> m_Grey;
    std::vector<engine::Ref<engine::Sprite>> m_Colour;

    // m_Colour[m_Index] when unlocked, else m_Grey[m_Index]. Bound to a control. A missing image
    // or an index outside the array logs a warning and changes nothing.
    void SetWeapon();
};

} // namespace game
