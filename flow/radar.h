#pragma once
// The HUD radar: one blip per enemy of the level (and per tank or helicopter where the level
// has them) placed around the player in world units, turned with the player or under a turning
// compass; targets well above or below show an arrow instead of the dot. RadarScalingScript
// widens the range with the screen.

#include <vector>

#include "core/fps_player.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/ui.h"

namespace game {

class EnemyManager;

class NavBlipReference : public engine::Behaviour {
    TESSERA_TYPE(NavBlipReference, engine::Behaviour)
public:
    engine::Ref<engine::Transform> m_NavBlipReference; // the target
    bool m_EdgeMode = false; // out of range: stays on the rim instead of hiding
};

class NewRadarScript : public engine::Behaviour {
    TESSERA_TYPE(NewRadarScript, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player;
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<engine::GameObject> vehicleManager; // "NPCVehicles"
    int distance = 50;                              // range, world units
    bool mapRotation = false; // true: the radar turns with the player; false: the compass turns
    bool shouldEdge = false;
    engine::Ref<engine::Sprite> navSprites;
    engine::Ref<engine::Transform> navCompass;
    engine::Ref<engine::Transform> navRadar; // parent of the blips: the radar's own object
    float timeForChecking = 0.5f;            // s between height checks
    float heightToCheck = 2;                 // world units above or below that make an arrow
    engine::Color upArrowColor = engine::Color::white(), downArrowColor = engine::Color::white();
    engine::Ref<engine::Sprite> upArrow, downArrow;
    float arrowsSize = 1;
    bool hasSpecialEnemy = false;
    engine::Color specialEnemyColor = engine::Color::red(),
                  specialUpArrowColor = engine::Color::red(),
                  specialDownArrowColor = engine::Color::red();
    float specialArrowSize = 1;
    std::vector<engine::Ref<engine::Transform>> vehicles;
    bool npcVehiclesExist = false;
    float radarBufferTime = 1; // s before the radar configures itself
    float startRadarTimeCounter = 0, checkHeightCounter = 0;
    bool radarBufferTimeActivated = true;
    bool activeRadar = false;

    int Distance() const { return distance; }
    void SetDistance(int value) { distance = value; }

    void ConfigureTheRadar();
    void ClearRadar();
    void StartTheRadar();
    void DrawNav();
    void DrawSpecialNav();
    void CheckHeight();
    void UpdateNav();
    engine::Vector2 GetNavPosition(const engine::Vector3& position) const;

    void Start() override { Restart(); }
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
    void Update() override;

private:
    void Restart();
    void AddBlip(engine::Transform& target, bool vehicle);
    bool InRange(const engine::Vector3& position) const;
};

class RadarScalingScript : public engine::Behaviour {
    TESSERA_TYPE(RadarScalingScript, engine::Behaviour)
public:
    engine::Ref<NewRadarScript> m_RadarDistance;
    void Start() override;
};

} // namespace game
