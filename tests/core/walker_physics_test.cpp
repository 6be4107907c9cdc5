// The walker's physics step and contacts: velocity correction and its order with Movement,
// jumps and their gates, landing and fall damage, drowning, stance heights, headroom, lean,
// moving platforms, and leaving the water when the walker goes away.

#include "core/water_zone.h"
#include "tests/core/walker_fixture.h"

namespace game::walker_test {

using engine::VirtualInput;

// --- velocity correction ---------------------------------------------------------------------

TEST_F(WalkerTest, CorrectionCancelsTheVelocityItReadUpToFivePerAxis) {
    MakePlayer(Vector3(0, 100, 0)); // falling: damped for 0.3 s after "leaving the ground"
    Steps(2);
    // One axis lies under the limit of 5 and one above it. The 3 is cancelled completely, while -7
    // can be reduced by 5 at most and leaves -2.
    body->SetVelocity(Vector3(3, 0, -7));
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
    EXPECT_NEAR(body->velocity().z, -2, 1e-4f);

    Steps(20); // past the 0.3 s grace in the air: no damping
    // The same velocity as before now passes through unchanged, so the difference comes from the
    // time spent in the air.
    body->SetVelocity(Vector3(3, 0, -7));
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 3, 1e-4f);
    EXPECT_NEAR(body->velocity().z, -7, 1e-4f);
}

TEST_F(WalkerTest, GroundedBodyStopsWhenTheInputStops) {
    MakeFloor();
    MakePlayer();
    Settle();
    // Both components are below the limit of 5, so a single step can remove nearly all of the
    // motion.
    body->SetVelocity(Vector3(4, 0, 4));
    Steps(1);
    // The vertical part is left out, since just the horizontal correction is under test.
    EXPECT_LT(Vector3(body->velocity().x, 0, body->velocity().z).magnitude(), 0.3f);
    Steps(5);
    EXPECT_LT(Vector3(body->velocity().x, 0, body->velocity().z).magnitude(), 0.05f);
}

TEST_F(WalkerTest, MovementRunsAfterTheWalkerSoTheTargetSpeedSurvivesTheStep) {
    MakeFloor();
    MakePlayer();
    Settle();
    Steps(30); // walk speed reached
    // The stick axis and the intent field are set together so that both sources of input agree on
    // walking forward.
    VirtualInput::SetAxis("Vertical", 1);
    input->moveY = 1;
    // These frames let the body get up to speed, so the measured second does not include the
    // acceleration.
    Steps(10);
    const float before = walker->position().z;
    Steps(50); // one second
    EXPECT_NEAR(walker->position().z - before, 4, 0.4f);
    EXPECT_NEAR(body->velocity().z, 4, 0.3f);
}

TEST_F(WalkerTest, DeadPlayerTopplesAndTheLookIsSwitchedOff) {
    MakeFloor();
    MakePlayer();
    GameObject* cameraRig = GameObject::Create("Camera Rig");
    auto* look = cameraRig->AddComponent<SmoothMouseLook>();
    look->SetEnabled(true);
    walker->SmoothMouseLookComponent = look;
    Settle();
    // The body leaves the floor here, and at height 40 it has no chance to land within the 0.6 s
    // that follow.
    walker->grounded = false;
    vitals->hitPoints = 0;
    body->SetPosition(Vector3(0, 40, 0)); // in the air for good
    Steps(30);
    // Releasing the rotation freeze is what allows the physics to tip the body over.
    EXPECT_FALSE(body->freezeRotation());
    EXPECT_FALSE(look->enabled());
}

// --- jump ------------------------------------------------------------------------------------

class WalkerJumpTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        MakeFloor();
        MakePlayer();
        Settle();
        Steps(30); // past the anti-bunny-hop wait and the level's first half second
        Steps(1);  // re-armed
    }
    // One frame with the jump pressed and held.
    void PressJump() {
        // Hold stays set when this helper returns, so a caller that needs the button released has
        // to clear jumpHold itself.
        input->jumpPress = true;
        input->jumpHold = true;
        // Calling the update directly runs the jump logic without a physics step or any passing of
        // time. The launch speed can then be read before gravity changes it, and timestamps equal
        // the current time.
        walker->Update();
        input->jumpPress = false;
    }
};

TEST_F(WalkerJumpTest, JumpSetsTheUpwardSpeedFromHeightAndGravity) {
    // Without a re-armed button the press would be ignored, and the later checks would fail for a
    // misleading reason.
    ASSERT_TRUE(walker->jumpBtn);
    PressJump();
    EXPECT_TRUE(walker->jumping);
    // The speed needed to rise a height h against gravity g is the root of 2gh: here the root of
    // 90, about 9.49.
    EXPECT_NEAR(body->velocity().y, std::sqrt(2.0f * 3 * 15), 1e-4f);
    EXPECT_TRUE(cameraAnimation->IsPlaying("CameraJump"));

    float top = walker->position().y;
    // Waits for the jump to finish, not just for ground contact, and gives up after 100 frames, or
    // 2 s.
    for (int i = 0; i < 100 && !(walker->grounded && !walker->jumping); ++i) {
        Steps(1);
        top = std::max(top, walker->position().y);
    }
    EXPECT_FALSE(walker->jumping) << "landed";
    EXPECT_FALSE(walker->jumpBtn) << "re-armed only once the button is released";
    // The position is the body's centre, and 1.1 is half the standing capsule height of 2.2.
    // Subtracting it gives roughly how far the feet rose.
    EXPECT_GT(top - 1.1f, 1.2f);
    EXPECT_TRUE(cameraAnimation->IsPlaying("CameraLand"));

    // These 0.6 s outlast the wait after landing, so the held button is the one thing left that
    // can keep the jump from re-arming.
    Steps(30);
    EXPECT_FALSE(walker->jumpBtn) << "still held";
    input->jumpHold = false;
    Steps(1);
    EXPECT_TRUE(walker->jumpBtn);
}

TEST_F(WalkerJumpTest, JumpGates) {
    struct Case {
        const char* what;
        void (*set)(FPSRigidBodyWalker&, FPSPlayer&);
    };
    // Each entry closes one gate and leaves the others open, so a jump that gets through points to
    // the gate named in the message.
    const Case cases[] = {
        {"zoomed", [](FPSRigidBodyWalker&, FPSPlayer& p) { p.zoomed = true; }},
        {"not re-armed", [](FPSRigidBodyWalker& w, FPSPlayer&) { w.jumpBtn = false; }},
        {"prone", [](FPSRigidBodyWalker& w, FPSPlayer&) { w.prone = true; }},
        {"below water", [](FPSRigidBodyWalker& w, FPSPlayer&) { w.belowWater = true; }},
        {"water jump used", [](FPSRigidBodyWalker& w, FPSPlayer&) { w.canWaterJump = false; }},
        {"climbing", [](FPSRigidBodyWalker& w, FPSPlayer&) { w.climbing = true; }},
        {"steep ground", [](FPSRigidBodyWalker& w, FPSPlayer&) { w.rayTooSteep = true; }},
        {"just landed",
         [](FPSRigidBodyWalker& w, FPSPlayer&) { w.landStartTime = engine::Time::time() - 0.3f; }},
    };
    for (const Case& c : cases) {
        // The flags are saved before each case and put back afterwards. Otherwise one closed gate
        // would keep blocking and hide a failure in the next.
        const bool zoomed = vitals->zoomed;
        const FPSRigidBodyWalker& w = *walker;
        const bool jumpBtn = w.jumpBtn, prone = w.prone, belowWater = w.belowWater,
                   canWaterJump = w.canWaterJump, climbing = w.climbing,
                   rayTooSteep = w.rayTooSteep;
        const float landStartTime = w.landStartTime;
        c.set(*walker, *vitals);
        PressJump();
        EXPECT_FALSE(walker->jumping) << c.what;
        // A small upward speed from resting contact is tolerated; a real jump would give about
        // 9.49.
        EXPECT_LT(body->velocity().y, 1) << c.what;
        input->jumpHold = false;
        vitals->zoomed = zoomed;
        walker->jumpBtn = jumpBtn;
        walker->prone = prone;
        walker->belowWater = belowWater;
        walker->canWaterJump = canWaterJump;
        walker->climbing = climbing;
        walker->rayTooSteep = rayTooSteep;
        walker->landStartTime = landStartTime;
    }
    // The same steep-ground flag that blocked a jump on land is set again, now together with
    // inWater, to show that water overrides it.
    walker->inWater = true;
    walker->rayTooSteep = true;
    PressJump();
    EXPECT_TRUE(walker->jumping) << "steep ground does not matter in water";
}

TEST_F(WalkerJumpTest, JumpWhileCrouchedStandsUpAndRestartsTheWait) {
    input->crouchHold = true;
    Steps(2);
    input->crouchHold = false;
    // Waiting 0.8 s lets the crouch finish and the jump gates open again before the press.
    Steps(40);
    ASSERT_TRUE(walker->crouched);
    PressJump();
    EXPECT_FALSE(walker->crouched);
    EXPECT_FALSE(walker->jumping) << "the same press does not also jump";
    // Exact equality is possible because the press advances no time. The new timestamp also delays
    // the next jump, just as a landing would.
    EXPECT_FLOAT_EQ(walker->landStartTime, Now());
}

// --- landing and fall damage -----------------------------------------------------------------

TEST(WalkerFallDamage, DamageTable) {
    struct Case {
        float drop, threshold, multiplier;
        bool inWater;
        int damage;
    };
    // Damage is the whole drop times the multiplier, truncated, and not just the part above the
    // threshold: 7.9 * 2 = 15.8 gives 15, and 3 * 1.5 = 4.5 gives 4. A drop equal to the threshold
    // does nothing, and neither does landing in water.
    for (const Case& c : {Case{5.5f, 5.5f, 2, false, 0}, Case{6, 5.5f, 2, false, 12},
                          Case{7.9f, 5.5f, 2, false, 15}, Case{10, 5.5f, 2, true, 0},
                          Case{10, 5.5f, 0, false, 0}, Case{3, 2, 1.5f, false, 4}}) {
        EXPECT_EQ(FPSRigidBodyWalker::FallDamageFor(c.drop, c.threshold, c.multiplier, c.inWater),
                  c.damage)
            << c.drop << " " << c.multiplier << " " << c.inWater;
    }
}

TEST_F(WalkerTest, LandingEndsTheFallAndPlaysTheLandClipOnlyAfterTwoUnits) {
    struct Case {
        float height;
        bool landClip;
    };
    for (const Case& c : {Case{1.5f, false}, Case{3, true}}) {
        // A second context per case keeps the clock and the scene separate. The set-up is run
        // again inside it, which points the fixture's fields at the new objects.
        engine::Context fresh;
        WalkerTest::SetUp();
        MakeFloor();
        MakePlayer(Vector3(0, c.height, 0));
        float fell = 0;
        // The time condition keeps a grounded flag from the first moments from ending the loop
        // before the fall has begun.
        for (int i = 0; i < 150 && !(walker->grounded && Now() > 0.1f); ++i) {
            // The local context is stepped directly, because the fixture's Steps helper would
            // advance its own context instead.
            fresh.Step(kStep);
            // The walker clears its falling distance on landing, so the largest value has to be
            // collected on the way down.
            fell = std::max(fell, walker->fallingDistance);
        }
        fresh.Step(kStep);
        EXPECT_FALSE(walker->falling) << c.height;
        EXPECT_FLOAT_EQ(walker->fallingDistance, 0);
        EXPECT_NEAR(fell, c.height, 0.25f);
        EXPECT_GT(walker->landStartTime, 0);
        // The two heights lie on either side of the limit of 2 units: 1.5 lands without the clip,
        // 3 plays it.
        EXPECT_EQ(cameraAnimation->IsPlaying("CameraLand"), c.landClip) << c.height;
    }
}

// --- drowning --------------------------------------------------------------------------------

TEST_F(WalkerTest, DrowningStateAfterTenSecondsAndDamageEveryOneAndThreeQuarters) {
    MakeFloor();
    MakePlayer();
    Settle();
    walker->holdingBreath = true;
    // The breath timer counts from this moment, so it is set to the current time along with the
    // flag that would normally come from diving.
    walker->diveStartTime = Now();
    const float dive = Now();
    std::vector<float> hits;
    // A change in this due time is the sign that a hit has happened, because the walker moves it
    // forward with each one.
    float next = walker->drownStartTime;
    // Both start at the opposite of the expected value, so a sample that is never taken fails the
    // test.
    bool drowningAt9 = true, drowningAt11 = false;
    // 19 s covers hits at about 15, 16.75 and 18.5 s and stops before a fourth at about 20.25 s.
    while (Now() - dive < 19) {
        Steps(1);
        // The window is slightly wider than half of a 0.02 s step on either side, so at least one
        // frame falls inside it. The samples at 9.9 and 10.1 s straddle the ten-second limit.
        if (std::fabs(Now() - dive - 9.9f) < 0.011f)
            drowningAt9 = walker->drowning;
        if (std::fabs(Now() - dive - 10.1f) < 0.011f)
            drowningAt11 = walker->drowning;
        if (walker->drownStartTime != next) {
            next = walker->drownStartTime;
            hits.push_back(Now() - dive);
            // The next due time is counted from the frame of the hit and not from the old due
            // time, which is why small delays build up.
            EXPECT_FLOAT_EQ(next, Now() + 1.75f);
        }
    }
    EXPECT_FALSE(drowningAt9);
    EXPECT_TRUE(drowningAt11);
    ASSERT_EQ(hits.size(), 3u);
    // Each hit comes on the first step after the due time, so the steps add a little.
    EXPECT_NEAR(hits[0], 15, 0.03f);
    EXPECT_NEAR(hits[1], 16.75f, 0.05f);
    EXPECT_NEAR(hits[2], 18.5f, 0.07f);

    // Surfacing clears the drowning state within a single step.
    walker->holdingBreath = false;
    Steps(1);
    EXPECT_FALSE(walker->drowning);
}

// --- stances, headroom and lean --------------------------------------------------------------

class WalkerStanceTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        MakeFloor();
        MakePlayer();
        Settle();
        Steps(30);
    }
    // Taking a pointer to a member lets one helper press any of the boolean intents. The button is
    // held for two frames, and the 0.8 s after its release let the stance change finish.
    void Press(bool InputControl::*button) {
        input->*button = true;
        Steps(2);
        input->*button = false;
        Steps(40);
    }
};

TEST_F(WalkerStanceTest, StanceSetsTheCapsuleAndCameraHeights) {
    EXPECT_FLOAT_EQ(capsule->height(), 2.2f);
    EXPECT_FLOAT_EQ(walker->midPos, walker->standingCamHeight);
    Press(&InputControl::crouchHold);
    EXPECT_TRUE(walker->crouched);
    // Crouching brings the capsule to 0.625 of its standing height: 2.2 * 0.625 = 1.375.
    EXPECT_FLOAT_EQ(capsule->height(), 1.375f);
    EXPECT_FLOAT_EQ(walker->midPos, walker->crouchingCamHeight);
    Press(&InputControl::proneHold);
    EXPECT_TRUE(walker->prone);
    // Going prone clears the crouch, so the two stances do not overlap.
    EXPECT_FALSE(walker->crouched);
    // Prone is lower still: 1.375 / 1.15 is about 1.196.
    EXPECT_FLOAT_EQ(capsule->height(), 1.375f / 1.15f);
    EXPECT_FLOAT_EQ(walker->midPos, -0.3f);
    Press(&InputControl::proneHold);
    EXPECT_FALSE(walker->prone);
    EXPECT_FLOAT_EQ(capsule->height(), 2.2f);
}

TEST_F(WalkerStanceTest, LowCeilingKeepsTheCrouchAndCrouchRoomDecidesLeavingProne) {
    Press(&InputControl::crouchHold);
    ASSERT_TRUE(walker->crouched);
    // A ceiling 1.6 above the floor: room to crouch (1.375), none to stand (2.2).
    engine::BoxCollider* ceiling = MakeBox("Ceiling", Vector3(0, 2.1f, 0), Vector3(6, 1, 6));
    Steps(2);
    // A second crouch press asks to stand, which needs 2.2 of height where 1.6 is free.
    Press(&InputControl::crouchHold);
    EXPECT_TRUE(walker->crouched) << "no room to stand";

    Press(&InputControl::proneHold);
    ASSERT_TRUE(walker->prone);
    // Leaving prone with its own button goes straight to standing, so it needs the full height and
    // is refused.
    Press(&InputControl::proneHold);
    EXPECT_TRUE(walker->prone) << "no room to stand from prone";
    // The crouch button asks for 1.375, which fits under 1.6, so this way out of prone still
    // works.
    Press(&InputControl::crouchHold);
    EXPECT_TRUE(walker->crouched) << "crouch room under the ceiling";
    EXPECT_FALSE(walker->prone);

    // The steps after this let the destruction take effect and the walker see the free space
    // before the next press.
    engine::Destroy(ceiling->gameObject());
    Steps(2);
    Press(&InputControl::crouchHold);
    EXPECT_FALSE(walker->crouched) << "room again";
}

TEST_F(WalkerStanceTest, LeanReachesItsDistanceUnlessAWallIsCloser) {
    GameObject* leanObj = GameObject::Create("Lean");
    leanObj->SetLayer(kLeanLayer);
    leanObj->transform()->SetPosition(Vector3(100, 50, 0)); // out of the way of the body
    auto* leanCol = leanObj->AddComponent<engine::CapsuleCollider>();
    walker->leanCol = leanCol;
    input->leanRightHold = true;
    Steps(30);
    // The target is reached exactly, while leanPos eases toward it and so gets a tolerance.
    EXPECT_FLOAT_EQ(walker->leanAmt, 0.75f);
    EXPECT_NEAR(walker->leanPos, 0.75f, 0.01f);
    // The extra collider is switched on for the lean and off again when the lean is cancelled.
    EXPECT_TRUE(leanCol->enabled());
    EXPECT_FLOAT_EQ(leanCol->height(), 1.5f);

    input->leanLeftHold = true; // both held: no lean
    Steps(1);
    EXPECT_FLOAT_EQ(walker->leanAmt, 0);
    EXPECT_FALSE(leanCol->enabled());

    // The left button is still down from the step above, so releasing the right one leaves a plain
    // left lean.
    input->leanRightHold = false;
    // The wall's near face is at x = -0.9, farther away than the lean distance of 0.75. The lean
    // is still refused, so the space checked reaches beyond the lean itself.
    MakeBox("Wall left", Vector3(-1.0f, 1.5f, 0), Vector3(0.2f, 3, 4));
    Steps(30);
    EXPECT_FLOAT_EQ(walker->leanAmt, 0) << "the wall is within the lean reach";
    EXPECT_NEAR(walker->leanPos, 0, 0.01f);
}

// --- platforms -------------------------------------------------------------------------------

engine::Collision ContactAt(GameObject& other, const Vector3& point, float degreesFromUp) {
    // Builds a collision by hand so that the contact height and slope can be chosen exactly and
    // passed to the handlers without the physics engine.
    engine::Collision collision;
    collision.gameObject = &other;
    collision.transform = other.transform();
    engine::ContactPoint contact;
    contact.point = point;
    const float radians = degreesFromUp * engine::Mathf::Deg2Rad;
    // The normal is tilted from straight up toward x: 0 degrees gives (0, 1, 0), flat ground, and
    // 60 degrees gives about (0.87, 0.5, 0).
    contact.normal = Vector3(std::sin(radians), std::cos(radians), 0);
    collision.contacts.push_back(contact);
    return collision;
}

TEST_F(WalkerTest, PlatformParentsThePlayerOnlyBelowSeventyDegrees) {
    struct Case {
        float degrees;
        int layer;
        bool parented;
    };
    // The angles 69 and 71 bracket the limit. The last case is flat but on layer 0, which shows
    // that the layer matters as well as the slope.
    for (const Case& c : {Case{0, 15, true}, Case{69, 15, true}, Case{71, 15, false},
                          Case{75, 15, false}, Case{0, 0, false}}) {
        engine::Context fresh;
        WalkerTest::SetUp();
        // With no floor and the body 30 units up, the contacts made by hand are the only ones the
        // walker receives.
        MakePlayer(Vector3(0, 30, 0));
        GameObject* home = GameObject::Create("Player Root");
        walker->mainObj = home;
        fresh.Step(kStep);
        GameObject* platform = GameObject::Create("Platform");
        platform->SetLayer(c.layer);
        // Contact heights are given relative to the bottom of the capsule, because the walker
        // judges a contact by how near the feet it is.
        const float feet = capsule->bounds().min().y;
        walker->OnCollisionStay(ContactAt(*platform, Vector3(0, feet + 0.1f, 0), c.degrees));
        EXPECT_EQ(walker->parentState, c.parented) << c.degrees << " layer " << c.layer;
        EXPECT_EQ(playerObj->transform()->parent() == platform->transform(), c.parented);

        engine::Collision ended;
        // Leaving is matched by object, so the collision needs no contacts here.
        ended.gameObject = platform;
        walker->OnCollisionExit(ended);
        EXPECT_FALSE(walker->parentState);
        // On a layer 15 object the exit hands the player back to its root even when the slope was
        // too steep to attach, as at 71 and 75 degrees.
        if (c.layer == 15) {
            EXPECT_EQ(playerObj->transform()->parent(), home->transform());
        }
    }
}

TEST_F(WalkerTest, HighContactsAndSteepLowContactsDoNotParent) {
    MakePlayer(Vector3(0, 30, 0));
    Steps(1);
    GameObject* platform = GameObject::Create("Platform");
    platform->SetLayer(15);
    const float feet = capsule->bounds().min().y;
    // The surface is flat and on the right layer, so the height of 0.6 above the feet is the sole
    // reason for the refusal.
    walker->OnCollisionStay(ContactAt(*platform, Vector3(0, feet + 0.6f, 0), 0));
    EXPECT_FALSE(walker->parentState) << "a contact above the bottom cap does not count";
    walker->lowpos = feet - 1; // a contact well below the feet since the last exit
    // A slope of 60 degrees is too steep to stand on here, although it is still under the 70
    // degree limit for riding a platform.
    walker->OnCollisionStay(ContactAt(*platform, Vector3(0, feet + 0.1f, 0), 60));
    EXPECT_TRUE(walker->capsuleTooSteep);
    walker->inWater = true;
    walker->OnCollisionStay(ContactAt(*platform, Vector3(0, feet + 0.1f, 0), 60));
    EXPECT_FALSE(walker->capsuleTooSteep) << "never too steep in water";
}

TEST_F(WalkerTest, StandingOnAMovingPlatformRidesIt) {
    // The box is centred half a unit down and is one unit thick, so its top is at y = 0, where the
    // player's feet are placed.
    MakeBox("Platform", Vector3(0, -0.5f, 0), Vector3(6, 1, 6), 15);
    MakePlayer();
    Settle();
    Steps(5);
    // Stops before the next line follows the parent pointer, which needs a parent to exist.
    ASSERT_TRUE(walker->parentState);
    EXPECT_EQ(playerObj->transform()->parent()->gameObject()->name(), "Platform");
}

// --- leaving the water -----------------------------------------------------------------------

// A water zone that only records which colliders it was told have left it.
class RecordingWaterZone : public WaterZone {
    TESSERA_TYPE(RecordingWaterZone, WaterZone)
public:
    void OnTriggerExit(engine::Collider& other) override {
        // The collider is noted before the normal handling runs, so the record does not depend on
        // what the base class does with it.
        exits.push_back(&other);
        WaterZone::OnTriggerExit(other);
    }
    // These are plain pointers with no ownership. A collider may be gone by the time the list is
    // read, so entries are compared by address and not dereferenced.
    std::vector<engine::Collider*> exits;
};

TESSERA_REFLECT(RecordingWaterZone) {}

TEST_F(WalkerTest, WalkerGoingAwayUnderWaterLeavesTheWaterZones) {
    MakeFloor();
    MakePlayer();
    auto* zone = GameObject::Create("Water")->AddComponent<RecordingWaterZone>();
    Settle();
    // Deactivating the player while dry is the counter-case: the walker must not report an exit
    // when it was not under water.
    playerObj->SetActive(false);
    EXPECT_TRUE(zone->exits.empty()) << "dry: nothing to surface from";
    playerObj->SetActive(true);
    Steps(1);

    // Both flags are set by hand to stand for a dive, since this zone never had a real trigger
    // contact with the player.
    walker->holdingBreath = true;
    walker->inWater = true;
    engine::Destroy(playerObj); // the level reload after a death or a restart
    Steps(1);
    // A single entry means the exit was reported once, even though the whole player object was
    // torn down. The assertion also guards the index below.
    ASSERT_EQ(zone->exits.size(), 1u);
    EXPECT_EQ(zone->exits[0], capsule);
}

} // namespace game::walker_test

namespace game::walker_test {

// --- climbing and swimming -------------------------------------------------------------------

TEST_F(WalkerTest, ClimbAndSwimVerticalSpeedFollowsTheLookPitch) {
    struct Case {
        bool climbing, belowWater;
        float pitch, speed;
    };
    // The expected speeds fit pitch / 12 + 1, held between -4 and 4: 24 gives 3, -10 gives 0.1667,
    // and 96 would give 9 but stops at 4. Swimming at the surface differs: -30 would give -1.5 but
    // yields 0, while -60 is steep enough to dive at -4.
    const Case cases[] = {
        {true, false, 24, 3},   {true, false, 96, 4},        {true, false, -96, -4},
        {false, true, 24, 3},   {false, true, -10, 0.1667f}, {false, false, -60, -4},
        {false, false, -30, 0},
    };
    for (const Case& c : cases) {
        engine::Context fresh;
        WalkerTest::SetUp();
        MakePlayer(Vector3(0, 30, 0));
        auto* look = GameObject::Create("Camera Rig")->AddComponent<SmoothMouseLook>();
        // With the look component off, nothing overwrites the pitch that the test writes into
        // inputY.
        look->SetEnabled(false);
        walker->SmoothMouseLookComponent = look;
        // The first frame starts the walker; the climbing and swimming flags are set after it so
        // that start-up cannot reset them.
        fresh.Step(kStep);
        look->inputY = c.pitch;
        input->moveY = 1;
        walker->climbing = c.climbing;
        walker->swimming = !c.climbing;
        walker->belowWater = c.belowWater;
        fresh.Step(kStep);
        EXPECT_NEAR(walker->verticalSpeedAmt, c.speed, 1e-3f)
            << c.climbing << " " << c.belowWater << " " << c.pitch;
        EXPECT_FALSE(body->useGravity()) << "no engine gravity climbing or swimming";
    }
}

TEST_F(WalkerTest, SwimmingUpUsesTheWaterJumpUntilTheSurface) {
    MakePlayer(Vector3(0, 30, 0));
    Steps(1);
    walker->swimming = true;
    walker->belowWater = true;
    walker->holdingBreath = true;
    // The short grace period after entering deep water is measured from this time.
    walker->swimStartTime = Now();
    input->jumpHold = true;
    // Nine steps are 0.18 s, still inside the 0.2 s period.
    Steps(9); // the first 0.2 s after entering deep water leave the vertical speed alone
    EXPECT_FLOAT_EQ(walker->swimmingVerticalSpeed, 0);
    Steps(25);
    // After 34 steps, 0.68 s have passed, of which about 0.48 s count: 0.48 * 4 is about 1.92.
    EXPECT_NEAR(walker->swimmingVerticalSpeed, 2, 0.1f) << "toward 3 at 4 per second";
    EXPECT_FALSE(walker->canWaterJump);
    // Another second would add 4 at this rate, so the exact 3 shows that the speed stops at its
    // target.
    Steps(50);
    EXPECT_FLOAT_EQ(walker->swimmingVerticalSpeed, 3);

    walker->belowWater = false;
    walker->holdingBreath = false;
    Steps(1);
    EXPECT_FLOAT_EQ(walker->swimmingVerticalSpeed, 0) << "at the surface";
    // The button used for swimming up is still down, and keeping the gate closed stops it from
    // becoming a jump at the surface.
    EXPECT_FALSE(walker->canWaterJump) << "until the jump input is let go";
    input->jumpHold = false;
    Steps(1);
    EXPECT_TRUE(walker->canWaterJump);
}

} // namespace game::walker_test
