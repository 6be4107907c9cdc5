#pragma once
// The older radar, drawn with the immediate-mode GUI: a square in a corner of the screen with a
// picture per tagged object within range, optionally turning with its own object, under a
// background and a compass. No other component refers to it; NewRadarScript is the HUD's radar.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/texture.h"

namespace game {

TESSERA_ENUM(RadarAlignment, int, None, LeftTop, RightTop, LeftBot, RightBot, MiddleTop, MiddleBot)

class Radar : public engine::Behaviour {
    TESSERA_TYPE(Radar, engine::Behaviour)
public:
    int Size = 0;         // pixels; a quarter of the screen's width when it starts
    float Distance = 100; // world units shown, times Scale
    float Scale = 1;      // world units per pixel; values <= 0 become 1
    float ScaleIndicator = 1;
    bool Show = true;
    engine::Color ColorMult = engine::Color::white();
    RadarAlignment PositionAlignment = RadarAlignment::None;
    engine::Vector2 PositionOffset;
    std::vector<std::string> EnemyTag; // with Navtexture, one picture a tag
    std::vector<engine::Ref<engine::Texture2D>> Navtexture;
    engine::Ref<engine::Texture2D> NavBG, NavCompass;
    bool MapRotation = false;
    engine::Ref<engine::GameObject> Player; // own object when unset
    engine::Vector2 inposition;             // top-left corner on the screen

    // Where a world position shows on the screen (GUI space, y down).
    engine::Vector2 ScreenPointOf(const engine::Vector3& position) const;

    void Start() override;
    void Update() override;
    void OnGUI() override;
};

} // namespace game
