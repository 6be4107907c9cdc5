#pragma once
// Components the animation tests and their content (tests/data/anim) animate and listen with.

#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"

namespace engine::anim_test {

// Fields of each kind a clip can drive by name.
class Glow : public Behaviour {
    TESSERA_TYPE(Glow, Behaviour)
public:
    float intensity = 1;
    int level = 0;
    bool lit = false;
    Vector3 offset;
    std::string label; // not animatable
};

// Writes every animation event, state callback and state machine behaviour call it sees, in
// order, as text: "Step 1.5", "enter Idle", "smb exit Fire".
class Recorder : public Behaviour {
    TESSERA_TYPE(Recorder, Behaviour)
public:
    std::vector<std::string> lines;

    int Count(const std::string& line) const;
    // The lines that start with prefix, in order.
    std::vector<std::string> Starting(const std::string& prefix) const;

    void Ping() { lines.push_back("Ping"); }
    void Step(float amount);
    void Shout(std::string text) { lines.push_back("Shout " + text); }
    void Count(int n) { lines.push_back("Count " + std::to_string(n)); }

    void OnAnimatorStateEnter(const AnimatorStateInfo& state, int layer) override;
    void OnAnimatorStateUpdate(const AnimatorStateInfo& state, int layer) override;
    void OnAnimatorStateExit(const AnimatorStateInfo& state, int layer) override;
};

// The name of a state of the test controllers, from its hash.
std::string StateName(const AnimatorStateInfo& state);

// A StateMachineBehaviour that reports to the animated object's Recorder.
class StateReporter : public StateMachineBehaviour {
    TESSERA_TYPE(StateReporter, StateMachineBehaviour)
public:
    StateReporter() = default;
    std::string prefix = "smb";

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

// What the tests watch from inside the frame: the value of the object's x in Update and in
// LateUpdate.
class PhaseProbe : public Behaviour {
    TESSERA_TYPE(PhaseProbe, Behaviour)
public:
    float seenInUpdate = -1;
    float seenInLateUpdate = -1;
    void Update() override { seenInUpdate = transform()->localPosition().x; }
    void LateUpdate() override { seenInLateUpdate = transform()->localPosition().x; }
};

} // namespace engine::anim_test
