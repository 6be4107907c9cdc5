// The volumes the walker moves through: water, ladders, edge climbs, hazards, and the surface
// sounds and wall probe beside it.

#include <gtest/gtest.h>

#include "core/bounce_effect.h"
#include "core/camera_kick.h"
#include "core/damage_zone.h"
#include "core/footsteps.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ladder.h"
#include "core/locator.h"
#include "core/water_zone.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

namespace game::walkparts_test {

using engine::GameObject;
using engine::Vector3;

// Places trigger volumes and probes around a player whose own components are switched off, then
// reads the state they leave on the walker, the render settings or the scene. Most tests call the
// trigger callbacks by hand with a chosen collider instead of waiting for physics to report an
// overlap. The shared walker is where the volumes leave their results: flags such as climbing,
// swimming and inWater, and the landing time. Volumes must be created after SetUp, since their
// start looks for the player and the camera rig.
constexpr float kFrame = 0.02f;

// A player body (capsule, walker and vitals switched off, so only the volumes write them) and a
// main camera whose rig names it, as the volumes expect when they start.
struct VolumeFixture : ::testing::Test {
    engine::Context context;
    GameObject* playerObject = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    FPSPlayer* player = nullptr;
    engine::CapsuleCollider* body = nullptr;
    GameObject* cameraObject = nullptr;

    // The Locator comes first because the player is looked up in it and added to it further down.
    // The rig's playerObj is filled in before any step is taken, so a volume's start already finds
    // it.
    void SetUp() override {
        engine::SetConsoleLogging(false);
        GameObject::Create("Locator")->AddComponent<Locator>();
        playerObject = GameObject::Create("FPS Player");
        playerObject->SetTag("Player");
        body = playerObject->AddComponent<engine::CapsuleCollider>();
        walker = playerObject->AddComponent<FPSRigidBodyWalker>();
        walker->SetEnabled(false);
        player = playerObject->AddComponent<FPSPlayer>();
        player->SetEnabled(false);
        // The vitals are disabled, so they may not have registered themselves; adding them only
        // when the lookup is empty avoids a second registration.
        if (!Locator::Get<FPSPlayer>()) {
            Locator::Add(player, true);
        }
        cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>();
        auto* kick = cameraObject->AddComponent<CameraKick>();
        kick->SetEnabled(false);
        kick->playerObj = playerObject;
    }

    // Builds a trigger box with a T on it and steps once so that T has started when it is
    // returned. The box is placed and sized before T is added, so the start sees the final volume.
    // Fields a test sets on the returned pointer are therefore written after the start.
    template <class T>
    T* Volume(const char* name, Vector3 position, Vector3 size) {
        GameObject* obj = GameObject::Create(name);
        obj->transform()->SetPosition(position);
        auto* box = obj->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        T* volume = obj->AddComponent<T>();
        context.Step(kFrame); // Start
        return volume;
    }
};

TEST_F(VolumeFixture, WaterSetsSwimmingByTheHeightOfThePlayersTop) {
    // Water surface at y 0; the player's capsule is 2 high.
    auto* water = Volume<WaterZone>("water", Vector3(0, -5, 0), Vector3(20, 10, 20));
    // Kept above the surface so that the camera's own underwater handling stays out of this test.
    cameraObject->transform()->SetPosition(Vector3(0, 5, 0));
    struct Case {
        float feet;
        // The capsule's centre is one above the feet, so its top is at feet + 2. Feet at -1 put
        // the top at 1, which is wading; -1.45 puts it at 0.55, which is swimming; -2.6 puts it at
        // -0.6, under the surface, which also sets belowWater.
        bool swimming, below;
    } cases[] = {{-1.0f, false, false}, {-1.45f, true, false}, {-2.6f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feet);
        walker->belowWater = false;
        playerObject->transform()->SetPosition(Vector3(0, c.feet + 1, 0));
        context.Step(kFrame);
        water->OnTriggerStay(*body);
        EXPECT_TRUE(walker->inWater);
        EXPECT_EQ(walker->swimming, c.swimming);
        EXPECT_EQ(walker->belowWater, c.below);
    }
}

TEST_F(VolumeFixture, UnderwaterAtmosphereIsRestoredWhenSurfacingAndWhenLeaving) {
    // A known atmosphere, set before the water exists, so that whenever the volume records the old
    // values it finds these.
    engine::RenderSettings::SetFog(false);
    engine::RenderSettings::SetFogColor(engine::Color(1, 1, 1, 1));
    auto* water = Volume<WaterZone>("water", Vector3(0, -5, 0), Vector3(20, 10, 20));
    water->underwaterFogEnabled = true;
    playerObject->transform()->SetPosition(Vector3(0, -4, 0));
    cameraObject->transform()->SetPosition(Vector3(0, -3, 0));
    context.Step(kFrame);

    water->OnTriggerStay(*body);
    EXPECT_TRUE(walker->holdingBreath);
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::fogColor(), water->underwaterFogColor);

    // Only the camera moves; the player's body stays at y -4. Breath and fog therefore follow the
    // camera's height, not the body's.
    cameraObject->transform()->SetPosition(Vector3(0, 0.5f, 0));
    water->OnTriggerStay(*body);
    EXPECT_FALSE(walker->holdingBreath);
    EXPECT_FALSE(engine::RenderSettings::fog());

    // Under again, then out through the side of the volume with the camera still under.
    cameraObject->transform()->SetPosition(Vector3(0, -3, 0));
    water->OnTriggerStay(*body);
    ASSERT_TRUE(engine::RenderSettings::fog());
    // The camera is still at y -3, so no surfacing check can bring the old fog back here; the exit
    // has to do it and clear the swimming state as well.
    water->OnTriggerExit(*body);
    EXPECT_FALSE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::fogColor(), engine::Color(1, 1, 1, 1));
    EXPECT_FALSE(walker->inWater || walker->swimming || walker->belowWater);
    EXPECT_TRUE(walker->canWaterJump);
}

TEST_F(VolumeFixture, LeavingALadderDisarmsTheJumpForAQuarterSecondMore) {
    auto* ladder = Volume<Ladder>("ladder", Vector3(0, 0, 0), Vector3(1, 4, 1));
    // The walker's noClimbingSfx is the inverse of this field while on the ladder, and leaving
    // resets it to false.
    ladder->playClimbingAudio = false;
    ladder->OnTriggerStay(*body);
    EXPECT_TRUE(walker->climbing);
    EXPECT_TRUE(walker->noClimbingSfx);
    ladder->OnTriggerExit(*body);
    EXPECT_FALSE(walker->climbing);
    EXPECT_FALSE(walker->jumpBtn);
    EXPECT_FALSE(walker->noClimbingSfx);
    // The landing time is put in the future: leaving at 0.02 s stores 0.27 s, so a wait counted
    // from landing ends that much later.
    EXPECT_FLOAT_EQ(walker->landStartTime, engine::Time::time() + 0.25f);
}

// While inside, the volume forces the forward input to 1 and reports the walker as grounded and
// climbing at once. On exit it disables its own collider, so the same edge cannot trigger again
// until something enables it.
TEST_F(VolumeFixture, EdgeClimbHoldsTheWalkerClimbingAndSwitchesItselfOffAfterwards) {
    auto* edge = Volume<EdgeClimbTrigger>("edge", Vector3(0, 0, 0), Vector3(1, 1, 1));
    edge->OnTriggerStay(*body);
    EXPECT_TRUE(walker->climbing && walker->grounded && walker->noClimbingSfx);
    EXPECT_FLOAT_EQ(walker->inputY, 1);
    edge->OnTriggerExit(*body);
    EXPECT_FALSE(walker->climbing);
    EXPECT_FALSE(edge->GetComponent<engine::BoxCollider>()->enabled());
}

// The crate keeps its default tag, and its collider goes through the same callback that sets
// climbing for the tagged player.
TEST_F(VolumeFixture, VolumesIgnoreCollidersNotTaggedPlayer) {
    auto* ladder = Volume<Ladder>("ladder", Vector3(0, 0, 0), Vector3(1, 4, 1));
    GameObject* crate = GameObject::Create("crate");
    auto* box = crate->AddComponent<engine::BoxCollider>();
    ladder->OnTriggerStay(*box);
    EXPECT_FALSE(walker->climbing);
}

// The collider that enters sits on a child while the Rigidbody is on the parent, so the volume has
// to go from the collider to its body to remove the whole crate.
TEST_F(VolumeFixture, InstantDeathRemovesTheBodyOfAFallingObject) {
    auto* pit = Volume<InstantDeathCollider>("pit", Vector3(0, -50, 0), Vector3(100, 1, 100));
    GameObject* crate = GameObject::Create("crate");
    crate->AddComponent<engine::Rigidbody>();
    GameObject* lid = GameObject::Create("lid");
    lid->transform()->SetParent(crate->transform());
    auto* lidCollider = lid->AddComponent<engine::BoxCollider>();
    // A Ref tests false once its object is destroyed, which a raw pointer could not show. The step
    // after the callback leaves time for a removal deferred to the end of the frame.
    engine::Ref<GameObject> crateRef = crate;
    context.Step(kFrame);
    pit->OnTriggerEnter(*lidCollider);
    context.Step(kFrame);
    EXPECT_FALSE(crateRef);
}

// Same parent and child layout as the crate, but here the parent carries the Player tag. Judging
// by the entering collider's own tag would treat the player as a crate and destroy him.
TEST_F(VolumeFixture, InstantDeathKillsThePlayerThroughAnUntaggedChildColliderWithoutDeletingHim) {
    auto* pit = Volume<InstantDeathCollider>("pit", Vector3(0, -50, 0), Vector3(100, 1, 100));
    playerObject->AddComponent<engine::Rigidbody>();
    GameObject* lean = GameObject::Create("lean");
    lean->transform()->SetParent(playerObject->transform());
    auto* leanCollider = lean->AddComponent<engine::BoxCollider>();
    engine::Ref<GameObject> playerRef = playerObject;
    context.Step(kFrame);
    pit->OnTriggerEnter(*leanCollider);
    context.Step(kFrame);
    EXPECT_TRUE(playerRef);
}

TEST_F(VolumeFixture, InstantDeathAddsATriggerBoxOnlyWhereThereIsNoCollider) {
    GameObject* bare = GameObject::Create("bare");
    auto* component = bare->AddComponent<InstantDeathCollider>();
    component->Reset();
    auto* box = bare->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The second call finds the box added by the first and adds nothing, so the collider count
    // stays at one.
    component->Reset();
    EXPECT_EQ(bare->GetComponents<engine::Collider>().size(), 1u);
}

TEST_F(VolumeFixture, FootstepsChooseBySurfaceAndStanceAndKeepTheLastChoiceForEmptyLists) {
    auto* steps = playerObject->AddComponent<Footsteps>();
    auto clip = [](const char* name) {
        auto* c = engine::AudioClip::Create(name, 1, 1, 8000);
        return engine::Ref<engine::AudioClip>(c);
    };
    steps->woodSteps = {clip("wood")};
    steps->woodStepVol = 0.5f;
    steps->proneSteps = {clip("prone")};
    context.Step(kFrame);
    // The walker is switched off and will not work out its own state, so the test writes it: on
    // the ground, with the landing long past.
    walker->grounded = true;
    walker->landStartTime = -10;

    steps->materialType = "Wood";
    steps->FootstepSfx();
    ASSERT_TRUE(steps->footStepClip);
    EXPECT_EQ(steps->footStepClip->name(), "wood");
    EXPECT_FLOAT_EQ(steps->volumeAmt, 0.5f);

    steps->materialType = "Gravel"; // sounds like dirt, and the dirt list is empty
    // With no clip to choose, footStepClip keeps the wood clip from the call before instead of
    // becoming null.
    steps->FootstepSfx();
    EXPECT_EQ(steps->footStepClip->name(), "wood");

    // The stance outranks the surface: materialType is still "Gravel" here, yet the prone list is
    // used.
    walker->prone = true;
    steps->FootstepSfx();
    EXPECT_EQ(steps->footStepClip->name(), "prone");
}

TEST_F(VolumeFixture, BounceProbeTellsAWallFromAStep) {
    GameObject* probeObject = GameObject::Create("bounce");
    probeObject->transform()->SetParent(playerObject->transform());
    auto* probe = probeObject->AddComponent<BounceEffect>();
    probe->distance = 1;
    probe->offset = 0.1f;
    probe->layerMask = ~0;
    // Assigned by hand because the disabled walker does not fill it in.
    walker->capsule = body;
    playerObject->transform()->SetPosition(Vector3(0, 0, 0));

    GameObject* obstacle = GameObject::Create("obstacle");
    auto* box = obstacle->AddComponent<engine::BoxCollider>();
    engine::VirtualInput::SetAxis("Horizontal", 0);
    engine::VirtualInput::SetAxis("Vertical", 1);

    // A wall ahead, as tall as the player.
    box->SetSize(Vector3(4, 4, 0.2f));
    // The wall spans y -1 to 3 and its near face is at z 1.2 - 0.1 = 1.1. That face looks back at
    // the player, hence the normal of -1 in z.
    obstacle->transform()->SetPosition(Vector3(0, 1, 1.2f));
    context.StepFrames(2, kFrame);
    EXPECT_TRUE(probe->IsBouncing());
    EXPECT_NEAR(probe->Normal().z, -1, 1e-3f);

    // A low step ahead: only the low box meets it.
    box->SetSize(Vector3(4, 0.3f, 0.2f));
    // The obstacle now spans y -0.75 to -0.45, low on a capsule that reaches from -1 to 1. The
    // same probe is reused, so this also shows that an earlier wall result does not stick.
    obstacle->transform()->SetPosition(Vector3(0, -0.6f, 1.2f));
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(probe->IsBouncing());
}

} // namespace game::walkparts_test
