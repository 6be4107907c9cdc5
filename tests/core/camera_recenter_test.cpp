/*
 * Checks how WorldRecenter moves the world back around the origin once the player is too far out.
 * Level builds a player template and some scenery, OutAt places the player at a known horizontal
 * distance, and each test then steps a few frames and compares positions, the terrain's heights
 * version and the time stamp. The shift cancels the player's x and z and leaves heights alone.
 * Settings on the component must be written before the first step, because that step can already
 * free the template and shift the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world_recenter.h"
#include "engine/core/core.h"
#include "engine/render/terrain.h"

namespace game::camera_recenter_test {

using engine::GameObject;
using engine::Time;
using engine::Vector3;

constexpr double kFrame = 0.02;

// A player template instance (a root holding the player and its camera rig) in a small level:
// a crate with a child, the screen fade on layer 14 and a terrain.
struct Level {
    explicit Level(const Vector3& playerPosition, bool removePrefabRoot = true) {
        prefabRoot = GameObject::Create("Player Prefab");
        player = GameObject::Create("FPS Player");
        player->transform()->SetParent(prefabRoot->transform(), false);
        // The template root still stands at the origin, so world and local positions are the same
        // here.
        player->transform()->SetPosition(playerPosition);
        rig = GameObject::Create("Camera Rig");
        rig->transform()->SetParent(prefabRoot->transform(), false);
        rig->transform()->SetPosition(playerPosition + Vector3(0, 1, 0));
        recenter = player->AddComponent<WorldRecenter>();
        recenter->removePrefabRoot = removePrefabRoot;

        crate = GameObject::Create("Crate");
        crate->transform()->SetPosition({10, 0, 10});
        lid = GameObject::Create("Lid");
        lid->transform()->SetParent(crate->transform(), false);
        lid->transform()->SetLocalPosition({0, 1, 0});
        fade = GameObject::Create("Fade");
        fade->SetLayer(14);
        fade->transform()->SetPosition({3, 3, 3});
        terrain = GameObject::Create("Terrain")->AddComponent<engine::Terrain>();
        terrain->SetTerrainData(engine::TerrainData::Create(9, {100, 10, 100}));
    }
    GameObject* prefabRoot;
    GameObject* player;
    GameObject* rig;
    WorldRecenter* recenter;
    GameObject* crate;
    GameObject* lid;
    GameObject* fade;
    engine::Terrain* terrain;
};

// 0.6 and 0.8 of the distance: the player stands exactly that far out in (x, z).
Vector3 OutAt(float distance) {
    // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1. The height of 5 would make
    // the straight-line length at 700 about 700.02, so a threshold of 700 holds there only if
    // height is left out.
    return {0.6f * distance, 5, 0.8f * distance};
}

TEST(WorldRecenter, StartFreesThePlayerTemplate) {
    engine::Context context;
    Level level(OutAt(10));
    // A Ref turns false when its object is destroyed, while the raw pointer in Level could no
    // longer be tested. The root is checked one step after the children have left it.
    const engine::Ref<GameObject> prefabRoot = level.prefabRoot;
    context.Step(kFrame);
    EXPECT_EQ(level.player->transform()->parent(), nullptr);
    EXPECT_EQ(level.rig->transform()->parent(), nullptr);
    EXPECT_EQ(level.player->transform()->position(), OutAt(10));
    context.Step(kFrame);
    EXPECT_FALSE(prefabRoot);
}

TEST(WorldRecenter, KeepsTheTemplateWithoutRemovePrefabRoot) {
    engine::Context context;
    // The distance lies past the threshold so that a shift happens while the player is still a
    // child.
    Level level(OutAt(700.5f), false);
    context.StepFrames(2, kFrame);
    EXPECT_TRUE(engine::Ref<GameObject>(level.prefabRoot));
    EXPECT_EQ(level.player->transform()->parent(), level.prefabRoot->transform());
    // The template root moves and takes the player along.
    EXPECT_NEAR(level.player->transform()->position().x, 0, 1e-3f);
    // The root goes from the origin to about (-420.3, 0, -560.4), which cancels the player's 0.6 *
    // 700.5 and 0.8 * 700.5.
    EXPECT_NEAR(level.player->transform()->position().z, 0, 1e-3f);
}

TEST(WorldRecenter, ShiftsEveryRootButTheScreenFadeBeyondTheThreshold) {
    struct Case {
        float distance;
        bool moves;
    };
    for (const Case& c : {Case{700.5f, true}, Case{700, false}}) {
        engine::Context context;
        const Vector3 start = OutAt(c.distance);
        Level level(start);
        // Read before the step, so that a refresh in the first frame shows up as a changed number.
        const unsigned terrainVersion = level.terrain->heightsVersion();
        context.Step(kFrame);

        // For 700.5 the shift is about (-420.3, 0, -560.4), which takes the crate from (10, 0, 10)
        // to (-410.3, 0, -550.4). At 700 nothing moves, so the bound itself does not count as too
        // far.
        const Vector3 shift = c.moves ? Vector3(-start.x, 0, -start.z) : Vector3::zero();
        EXPECT_EQ(level.player->transform()->position(), start + shift) << c.distance;
        EXPECT_EQ(level.player->transform()->position().x, c.moves ? 0 : start.x);
        EXPECT_EQ(level.player->transform()->position().z, c.moves ? 0 : start.z);
        EXPECT_EQ(level.rig->transform()->position(), start + Vector3(0, 1, 0) + shift);
        EXPECT_EQ(level.crate->transform()->position(), Vector3(10, 0, 10) + shift);
        EXPECT_EQ(level.lid->transform()->position(), Vector3(10, 1, 10) + shift)
            << "children move once, with their root";
        EXPECT_EQ(level.fade->transform()->position(), Vector3(3, 3, 3)) << "layer 14 stays";
        EXPECT_EQ(level.terrain->heightsVersion() != terrainVersion, c.moves);
        EXPECT_EQ(level.recenter->worldRecenterTime, c.moves ? Time::time() : 0.0f);
        // The list of objects is filled only by a shift, so it is still empty when the player
        // stays within bounds.
        EXPECT_EQ(level.recenter->objects.empty(), !c.moves);
    }
}

TEST(WorldRecenter, OnlyStampsTheTimeWhileThePauseHolds) {
    engine::Context context;
    Level level(OutAt(10));
    context.StepFrames(5, kFrame);
    Time::SetTimeScale(0);
    level.player->transform()->SetPosition(OutAt(800));
    context.Step(kFrame);
    // The clock stands at 0.1 s after five frames, so a stamp can be told from the field's initial
    // 0.
    EXPECT_EQ(level.recenter->worldRecenterTime, Time::time());
    EXPECT_EQ(level.player->transform()->position(), OutAt(800));
    EXPECT_EQ(level.crate->transform()->position(), Vector3(10, 0, 10));

    Time::SetTimeScale(1);
    context.Step(kFrame);
    EXPECT_NEAR(level.player->transform()->position().x, 0, 1e-3f);
    // The pending shift happens in the first running frame: 0.6 * 800 = 480 is taken from the
    // crate's x, leaving -470.
    EXPECT_NEAR(level.crate->transform()->position().x, 10 - 480, 1e-2f);
}

TEST(WorldRecenter, TerrainRefreshCanBeSwitchedOff) {
    engine::Context context;
    Level level(OutAt(900));
    level.recenter->refreshTerrain = false;
    const unsigned terrainVersion = level.terrain->heightsVersion();
    context.Step(kFrame);
    // The world still moves with the refresh off; only the terrain's heights version stays as it
    // was.
    EXPECT_NEAR(level.player->transform()->position().x, 0, 1e-3f);
    EXPECT_EQ(level.terrain->heightsVersion(), terrainVersion);
}

} // namespace game::camera_recenter_test
