/*
 * Keeps the radar's blips in step with the level's enemies. A start or scene load restarts a
 * countdown in Update; when it runs out, ConfigureTheRadar looks up the player, the enemy manager
 * and, where enabled, the vehicles, and draws one blip per target. From then on Update moves the
 * blips every frame through UpdateNav and lets CheckHeight swap dots and arrows at a slower beat.
 * A blip holds its target in a NavBlipReference and its arrow as first child, and both update
 * passes depend on that layout. Blips are made while configuring, so a target that appears later
 * has none until the next round.
 */
#include "flow/radar.h"

#include <cctype>
#include <string>

#include "core/locator.h"
#include "core/scene_management.h"
#include "enemies/enemy_manager.h"
#include "engine/window/screen.h"

namespace game {

TESSERA_REFLECT(NavBlipReference) {
    t.Field("m_NavBlipReference", &NavBlipReference::m_NavBlipReference);
    t.Field("m_EdgeMode", &NavBlipReference::m_EdgeMode);
}

// The vehicle list, its exists flag and the timers are not registered: Restart and
// ConfigureTheRadar set them at run time.
TESSERA_REFLECT(NewRadarScript) {
    t.Field("player", &NewRadarScript::player);
    t.Field("enemyManager", &NewRadarScript::enemyManager);
    t.Field("vehicleManager", &NewRadarScript::vehicleManager);
    t.Field("distance", &NewRadarScript::distance);
    t.Field("mapRotation", &NewRadarScript::mapRotation);
    t.Field("shouldEdge", &NewRadarScript::shouldEdge);
    t.Field("navSprites", &NewRadarScript::navSprites);
    t.Field("navCompass", &NewRadarScript::navCompass);
    t.Field("navRadar", &NewRadarScript::navRadar);
    t.Field("timeForChecking", &NewRadarScript::timeForChecking);
    t.Field("heightToCheck", &NewRadarScript::heightToCheck);
    t.Field("upArrowColor", &NewRadarScript::upArrowColor);
    t.Field("downArrowColor", &NewRadarScript::downArrowColor);
    t.Field("upArrow", &NewRadarScript::upArrow);
    t.Field("downArrow", &NewRadarScript::downArrow);
    t.Field("arrowsSize", &NewRadarScript::arrowsSize);
    t.Field("hasSpecialEnemy", &NewRadarScript::hasSpecialEnemy);
    t.Field("specialEnemyColor", &NewRadarScript::specialEnemyColor);
    t.Field("specialUpArrowColor", &NewRadarScript::specialUpArrowColor);
    t.Field("specialDownArrowColor", &NewRadarScript::specialDownArrowColor);
    t.Field("specialArrowSize", &NewRadarScript::specialArrowSize);
    t.Field("radarBufferTime", &NewRadarScript::radarBufferTime);
    t.Field("activeRadar", &NewRadarScript::activeRadar);
}

TESSERA_REFLECT(RadarScalingScript) {
    t.Field("m_RadarDistance", &RadarScalingScript::m_RadarDistance);
}

namespace {

// Levels ("Level1..", five letters and a digit) and the tutorial carry a radar.
bool SceneHasRadar(const std::string& name) {
    // Looks at the sixth character alone, so "Level1" and "Level12" both pass. The cast matters
    // because isdigit is undefined for negative char values.
    return (name.size() >= 6 && std::isdigit(static_cast<unsigned char>(name[5]))) ||
           name == "Tutorial";
}

// Walks the tree depth first and adds exact name matches. An inactive node ends its whole branch,
// so a vehicle switched on after this walk gets no blip.
void CollectVehicles(engine::Transform& node, std::vector<engine::Ref<engine::Transform>>& out) {
    if (!node.gameObject()->activeInHierarchy())
        return;
    const std::string& name = node.gameObject()->name();
    if (name == "Tank" || name == "NPC-Helicopter")
        out.emplace_back(&node);
    for (int i = 0; i < node.childCount(); ++i)
        CollectVehicles(*node.GetChild(i), out);
}

} // namespace

// Clearing activeRadar freezes the blips until the countdown has run again and the new scene's
// objects have been looked up.
void NewRadarScript::Restart() {
    startRadarTimeCounter = checkHeightCounter = 0;
    radarBufferTimeActivated = true;
    activeRadar = false;
}

void NewRadarScript::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) {
    Restart();
}

void NewRadarScript::Update() {
    if (!player)
        player = engine::FindObjectOfType<FPSPlayer>();
    // One attempt per restart: the flag drops before configuring, so a scene without a player or
    // enemy manager at that moment leaves the radar idle until the next Restart.
    if (radarBufferTimeActivated) {
        startRadarTimeCounter += engine::Time::deltaTime();
        if (startRadarTimeCounter > radarBufferTime) {
            radarBufferTimeActivated = false;
            ConfigureTheRadar();
        }
    }
    if (!activeRadar || !player)
        return;
    // The counter runs only while the radar is active, so the first arrows appear one interval
    // after the blips, 0.5 s by default.
    checkHeightCounter += engine::Time::deltaTime();
    if (checkHeightCounter > timeForChecking) {
        CheckHeight();
        checkHeightCounter = 0;
    }
    // Yaw is the turn around the vertical axis. The radar takes it as a turn around z, the compass
    // takes the opposite sign, and only one of the two moves.
    const float yaw = player->transform()->eulerAngles().y;
    if (mapRotation) {
        if (navRadar)
            navRadar->SetLocalEulerAngles({0, 0, yaw});
    } else if (navCompass) {
        navCompass->SetLocalEulerAngles({0, 0, -yaw});
    }
    UpdateNav();
}

void NewRadarScript::ConfigureTheRadar() {
    if (!SceneHasRadar(SceneManagement::Name()))
        return;
    // Old blips go first; without this a second configuration would leave two sets on the radar.
    ClearRadar();
    player = engine::FindObjectOfType<FPSPlayer>();
    enemyManager = engine::FindObjectOfType<EnemyManager>();
    if (hasSpecialEnemy) {
        vehicles.clear();
        vehicleManager = engine::GameObject::Find("NPCVehicles");
        npcVehiclesExist = static_cast<bool>(vehicleManager);
        if (npcVehiclesExist)
            CollectVehicles(*vehicleManager->transform(), vehicles);
    }
    if (player && enemyManager)
        StartTheRadar();
}

// Removes the children of this object, while AddBlip attaches to navRadar, so both must be the
// same object. The rising index relies on Destroy leaving the child list unchanged during the
// loop.
void NewRadarScript::ClearRadar() {
    engine::Transform* own = transform();
    for (int i = 0; i < own->childCount(); ++i)
        engine::Destroy(own->GetChild(i)->gameObject());
}

void NewRadarScript::StartTheRadar() {
    DrawNav();
    if (hasSpecialEnemy && npcVehiclesExist)
        DrawSpecialNav();
    activeRadar = true;
}

void NewRadarScript::DrawNav() {
    if (!enemyManager)
        return;
    for (int i = 0; i < enemyManager->Children(); ++i) {
        if (engine::Transform* target = enemyManager->Item(i))
            AddBlip(*target, false);
    }
}

void NewRadarScript::DrawSpecialNav() {
    for (const engine::Ref<engine::Transform>& vehicle : vehicles) {
        if (vehicle && vehicle->gameObject()->activeInHierarchy() &&
            vehicle->gameObject()->name() != "WayPoints")
            AddBlip(*vehicle, true);
    }
}

// Builds a blip and its hidden arrow. The target's name must stay part of the blip's name, since
// CheckHeight searches it to recognise vehicles.
void NewRadarScript::AddBlip(engine::Transform& target, bool vehicle) {
    if (!navRadar)
        return;
    engine::GameObject* blip =
        engine::GameObject::Create("NavMesh_" + target.gameObject()->name() + " (" +
                                   target.gameObject()->GetType().name() + ")");
    blip->transform()->SetParent(navRadar.get(), false);
    const float scale = vehicle ? 0.1f : 0.05f;
    blip->transform()->SetLocalScale({scale, scale, scale});
    const engine::Vector2 at = GetNavPosition(target.position());
    blip->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* image = blip->AddComponent<engine::ui::Image>();
    image->SetSprite(navSprites.get());
    if (vehicle)
        image->SetColor(specialEnemyColor);
    auto* reference = blip->AddComponent<NavBlipReference>();
    reference->m_NavBlipReference = &target;
    // Copied once: changing shouldEdge later affects only blips drawn after the change.
    reference->m_EdgeMode = shouldEdge;
    // Even an edge-mode blip starts hidden when out of range; the next UpdateNav shows it on the
    // rim.
    if (!InRange(target.position()))
        blip->SetActive(false);

    // The arrow must be the first child, as CheckHeight fetches it with GetChild(0).
    engine::GameObject* arrow = engine::GameObject::Create("Arrow");
    arrow->transform()->SetParent(blip->transform(), false);
    const float size = vehicle ? specialArrowSize : arrowsSize;
    arrow->transform()->SetLocalScale({size, size, size});
    auto* arrowImage = arrow->AddComponent<engine::ui::Image>();
    arrowImage->SetSprite(upArrow.get());
    arrowImage->SetColor(vehicle ? specialUpArrowColor : upArrowColor);
    arrow->SetActive(false);
}

// Compares squares to save a root, and counts height too. With range 50, an offset of (30, 0, 40)
// gives 2500 and is just inside; (30, 1, 40) gives 2501 and is outside.
bool NewRadarScript::InRange(const engine::Vector3& position) const {
    if (!player)
        return false;
    const float range = static_cast<float>(distance);
    return (position - player->transform()->position()).sqrMagnitude() <= range * range;
}

// Drops the height and maps world x and z to radar x and y, one unit to one unit. Player at (10,
// 0, 20) and target at (13, 5, 24) give (3, 4).
engine::Vector2 NewRadarScript::GetNavPosition(const engine::Vector3& position) const {
    if (!player)
        return {0, 0};
    const engine::Vector3 centre = player->transform()->position();
    return {position.x - centre.x, position.z - centre.z};
}

void NewRadarScript::UpdateNav() {
    if (!navRadar)
        return;
    for (int i = 0; i < navRadar->childCount(); ++i) {
        engine::Transform* blip = navRadar->GetChild(i);
        const auto* reference = blip->gameObject()->GetComponent<NavBlipReference>();
        if (!reference)
            continue;
        engine::Transform* target = reference->m_NavBlipReference.get();
        // An enemy that died leaves the radar with its object.
        if (!target || !target->gameObject()->activeInHierarchy()) {
            blip->gameObject()->SetActive(false);
            continue;
        }
        // When the radar itself turns, its children would tilt with it; resetting the world
        // rotation keeps dots and arrows upright.
        blip->SetRotation(engine::Quaternion::identity());
        const engine::Vector2 at = GetNavPosition(target->position());
        engine::Vector3 local{at.x, at.y, 0};
        if (InRange(target->position())) {
            blip->gameObject()->SetActive(true);
        } else if (reference->m_EdgeMode) {
            blip->gameObject()->SetActive(true);
            // Pulls the blip back to the rim: offset (60, 80) with range 50 becomes (30, 40). A
            // target straight overhead has almost no flat offset and no direction to normalize, so
            // it sits in the centre.
            local = local.magnitude() < 0.00001f
                        ? engine::Vector3::zero()
                        : local.normalized() * static_cast<float>(distance);
        } else {
            blip->gameObject()->SetActive(false);
            continue;
        }
        blip->SetLocalPosition(local);
    }
}

// With the player at height 10 and a margin of 2, targets above 12 or below 8 get an arrow;
// exactly 12 or 8 keeps the dot.
void NewRadarScript::CheckHeight() {
    if (!navRadar || !player)
        return;
    const float playerHeight = player->transform()->position().y;
    for (int i = 0; i < navRadar->childCount(); ++i) {
        engine::Transform* blip = navRadar->GetChild(i);
        const auto* reference = blip->gameObject()->GetComponent<NavBlipReference>();
        if (!reference || !reference->m_NavBlipReference || blip->childCount() == 0)
            continue;
        const float height = reference->m_NavBlipReference->position().y;
        auto* image = blip->gameObject()->GetComponent<engine::ui::Image>();
        engine::GameObject* arrow = blip->GetChild(0)->gameObject();
        auto* arrowImage = arrow->GetComponent<engine::ui::Image>();
        const bool above = height > playerHeight + heightToCheck;
        const bool below = height < playerHeight - heightToCheck;
        // Only the image is disabled; deactivating the blip would hide its child arrow as well.
        if (image)
            image->SetEnabled(!above && !below);
        arrow->SetActive(above || below);
        if (!(above || below) || !arrowImage)
            continue;
        const std::string& name = blip->gameObject()->name();
        const bool special =
            name.find("Tank") != std::string::npos || name.find("Helicopter") != std::string::npos;
        arrowImage->SetSprite(above ? upArrow.get() : downArrow.get());
        const float size = special ? specialArrowSize : arrowsSize;
        arrow->transform()->SetLocalScale({size, size, size});
        if (special)
            arrowImage->SetColor(above ? specialUpArrowColor : specialDownArrowColor);
        else
            arrowImage->SetColor(above ? upArrowColor : downArrowColor);
    }
}

void RadarScalingScript::Start() {
    NewRadarScript* radar = m_RadarDistance.get();
    if (!radar)
        return;
    // The scale is cut to tenths. A width of 1080 gives 26, so a range of 50 becomes 130; a width
    // of 414 gives 10 and changes nothing. The result replaces the stored range, so a second run
    // would scale it again.
    const int k = static_cast<int>(static_cast<float>(engine::Screen::width()) / 414.0f * 10);
    radar->distance = radar->distance * k / 10;
}

} // namespace game
