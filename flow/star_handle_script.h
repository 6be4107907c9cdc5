#pragma once
// One of the three difficulty stars: gold up to the chosen difficulty (easy lights one star,
// medium two, hard three), grey above it.

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace game {

class StarHandleScript : public engine::Behaviour {
    TESSERA_TYPE(StarHandleScript, engine::Behaviour)
public:
    int m_StarIndex = 0; // 0..2
    engine::Ref<engine::Sprite> m_GreyStar, m_GoldStar;
    engine::Ref<engine::ui::Image> m_ThisStar; // own image

    void Awake() override;
    void OnEnable() override;
};

} // namespace game
