/*
 * Draws a round map of tagged objects in a square on the screen, centred on Player. Start fixes
 * the size in pixels, Update places the square for the chosen alignment, and OnGUI draws into it,
 * taking each object's place from ScreenPointOf. The corner in inposition links them:
 * ScreenPointOf and OnGUI read what Update last wrote. The map turns by the yaw of the component's
 * own object, while distances are measured from Player, which can be another object.
 */
#include "flow/legacy_radar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/gui.h"
#include "engine/window/screen.h"

namespace game {

TESSERA_REFLECT(Radar) {
    t.Field("Size", &Radar::Size);
    t.Field("Distance", &Radar::Distance);
    t.Field("Scale", &Radar::Scale);
    t.Field("ScaleIndicator", &Radar::ScaleIndicator);
    t.Field("Show", &Radar::Show);
    t.Field("ColorMult", &Radar::ColorMult);
    t.Field("PositionAlignment", &Radar::PositionAlignment);
    t.Field("PositionOffset", &Radar::PositionOffset);
    t.Field("EnemyTag", &Radar::EnemyTag);
    t.Field("Navtexture", &Radar::Navtexture);
    t.Field("NavBG", &Radar::NavBG);
    t.Field("NavCompass", &Radar::NavCompass);
    t.Field("MapRotation", &Radar::MapRotation);
    t.Field("Player", &Radar::Player);
    t.Field("inposition", &Radar::inposition);
}

void Radar::Start() {
    Size = engine::Screen::width() / 4;
    if (Scale <= 0)
        Scale = 1;
    if (!Player)
        Player = gameObject();
}

// The corner is worked out again each frame, so it follows a resized window, though Size keeps its
// value from Start. On an 800 by 600 screen with Size 200, RightBot gives (600, 400) and MiddleTop
// (300, 0), before PositionOffset.
void Radar::Update() {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const float size = static_cast<float>(Size);
    const float middle = static_cast<float>(engine::Screen::width() / 2) - size / 2;
    engine::Vector2 anchor;
    switch (PositionAlignment) {
    case RadarAlignment::None:
    case RadarAlignment::LeftTop:
        break;
    case RadarAlignment::RightTop:
        anchor = {width - size, 0};
        break;
    case RadarAlignment::LeftBot:
        anchor = {0, height - size};
        break;
    case RadarAlignment::RightBot:
        anchor = {width - size, height - size};
        break;
    case RadarAlignment::MiddleTop:
        // Against the top edge, as the other top anchors are.
        anchor = {middle, 0};
        break;
    case RadarAlignment::MiddleBot:
        anchor = {middle, height - size};
        break;
    }
    inposition = anchor + PositionOffset;
}

// World z runs up the screen while GUI y runs down, hence the reversed subtraction for y. With
// Size 200 and Scale 2, half is 200 world units: Player lands 100 pixels into the square, at its
// centre, and an object 50 units further along x lands at 125.
engine::Vector2 Radar::ScreenPointOf(const engine::Vector3& position) const {
    const engine::Vector3 centre = Player ? Player->transform()->position() : engine::Vector3();
    const float half = static_cast<float>(Size) * Scale / 2;
    return {inposition.x + (position.x - centre.x + half) / Scale,
            inposition.y + (centre.z - position.z + half) / Scale};
}

void Radar::OnGUI() {
    if (!Show || !Player)
        return;
    const engine::Color before = engine::GUI::color();
    const engine::Matrix4x4 matrix = engine::GUI::matrix();
    engine::GUI::SetColor(ColorMult);
    const float size = static_cast<float>(Size);
    const engine::Vector2 centre = inposition + engine::Vector2(size / 2, size / 2);
    const float yaw = transform()->eulerAngles().y;
    // Turns what is drawn up to the opposite rotation below: the pictures and the background, but
    // not the compass.
    if (MapRotation)
        engine::GUIUtility::RotateAroundPivot(-yaw, centre);

    const engine::Vector3 origin = Player->transform()->position();
    // Surplus entries at the end of the longer list are ignored.
    const std::size_t tags = std::min(EnemyTag.size(), Navtexture.size());
    for (std::size_t i = 0; i < tags; ++i) {
        engine::Texture2D* picture = Navtexture[i].get();
        if (!picture)
            continue;
        const float pictureWidth = static_cast<float>(picture->width());
        const float pictureHeight = static_cast<float>(picture->height());
        // Above a Scale of 1 the pictures shrink with the map: Scale 2 draws them at half of
        // ScaleIndicator, while 0.5 does not enlarge them.
        const float shown = ScaleIndicator / std::max(Scale, 1.0f);
        for (engine::GameObject* target : engine::GameObject::FindGameObjectsWithTag(EnemyTag[i])) {
            const engine::Vector3 at = target->transform()->position();
            if (engine::Vector3::Distance(at, origin) > Distance * Scale)
                continue;
            const engine::Vector2 point = ScreenPointOf(at);
            // The whole picture inside the round radar.
            if ((point - centre).magnitude() + pictureWidth / 2 > size / 2)
                continue;
            const float w = pictureWidth * shown, h = pictureHeight * shown;
            engine::GUI::DrawTexture(engine::Rect(point.x - w / 2, point.y - h / 2, w, h), picture);
        }
    }
    if (NavBG)
        engine::GUI::DrawTexture(engine::Rect(inposition.x, inposition.y, size, size), NavBG.get());
    if (MapRotation)
        engine::GUIUtility::RotateAroundPivot(yaw, centre);
    if (NavCompass) {
        const float w = static_cast<float>(NavCompass->width());
        const float h = static_cast<float>(NavCompass->height());
        engine::GUI::DrawTexture(engine::Rect(centre.x - w / 2, centre.y - h / 2, w, h),
                                 NavCompass.get());
    }
    // Matrix and colour are shared GUI state, so they are put back for whatever is drawn next.
    engine::GUI::SetMatrix(matrix);
    engine::GUI::SetColor(before);
}

} // namespace game
