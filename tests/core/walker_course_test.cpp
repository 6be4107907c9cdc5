// A short course built in the test: a floor, a step up onto a raised deck, and a walker driven
// through its input intents (and the stick the interface hands out) that walks forward, climbs
// the step, jumps, crouches and stops where it should.

#include "tests/core/walker_fixture.h"

namespace game::walker_test {

using engine::VirtualInput;

class WalkerCourseTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        MakeFloor();
        // The deck: 0.3 high, from z = 5 to z = 12.
        MakeBox("Deck", Vector3(0, 0.15f, 8.5f), Vector3(6, 0.3f, 7));
        MakeJoystick();
        MakePlayer();
        Settle();
        Steps(30);
    }

    void Forward(bool on) {
        VirtualInput::SetAxis("Vertical", on ? 1.0f : 0.0f);
        input->moveY = on ? 1.0f : 0.0f;
    }
    float Feet() const { return capsule->bounds().min().y; }
};

TEST_F(WalkerCourseTest, WalksUpTheStepJumpsAndCrouches) {
    Forward(true);
    const float start = Now();
    while (walker->position().z < 4 && Now() < 5)
        Steps(1);
    EXPECT_NEAR(Now() - start, 1, 0.15f) << "four units per second";
    EXPECT_NEAR(Feet(), 0, 0.05f);

    // The step line finds the deck and the body is lifted onto it by the stair height.
    float lifted = 0;
    while (walker->position().z < 7 && Now() < 8) {
        Steps(1);
        lifted = std::max(lifted, Feet());
    }
    ASSERT_GE(walker->position().z, 7);
    EXPECT_GT(lifted, 0.9f) << "lifted by the stair height, not pushed over the edge";
    Steps(10);
    EXPECT_TRUE(walker->grounded);
    EXPECT_NEAR(Feet(), 0.3f, 0.05f) << "standing on the deck";

    // Jump, keep walking, land.
    input->jumpPress = true;
    input->jumpHold = true;
    Steps(1);
    input->jumpPress = false;
    input->jumpHold = false;
    ASSERT_TRUE(walker->jumping);
    float top = Feet();
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        top = std::max(top, Feet());
    }
    EXPECT_FALSE(walker->grounded) << "in the air";
    for (int i = 0; i < 100 && !walker->grounded; ++i) {
        Steps(1);
        top = std::max(top, Feet());
    }
    EXPECT_GT(top, 1.3f);
    Steps(5);
    EXPECT_NEAR(Feet(), 0.3f, 0.05f);

    // Crouch and stop.
    input->crouchHold = true;
    Steps(2);
    input->crouchHold = false;
    Forward(false);
    Steps(50);
    EXPECT_TRUE(walker->crouched);
    EXPECT_FLOAT_EQ(capsule->height(), 1.375f);
    EXPECT_NEAR(Feet(), 0.3f, 0.05f);
    const Vector3 stopped = walker->position();
    Steps(25);
    EXPECT_LT((walker->position() - stopped).magnitude(), 0.01f) << "at rest";
    EXPECT_NEAR(stopped.z, 9.9f, 0.4f) << "still on the deck, which ends at 12";
    EXPECT_NEAR(stopped.x, 0, 0.05f) << "straight ahead";
}

} // namespace game::walker_test
