/*
 * Turns animator callbacks and named operations into lines of text, so that a test can compare
 * what happened and in which order. Recorder keeps the list. StateReporter writes to the Recorder
 * it finds through the animator, so both kinds of callback share one sequence.
 */
#include "tests/engine/anim/anim_test_components.h"

#include <algorithm>
#include <array>

#include "engine/base/format.h"

namespace engine::anim_test {

TESSERA_REFLECT(Glow) {
    t.Field("intensity", &Glow::intensity);
    t.Field("level", &Glow::level);
    t.Field("lit", &Glow::lit);
    t.Field("offset", &Glow::offset);
    t.Field("label", &Glow::label);
}

TESSERA_REFLECT(Recorder) {
    t.Operation("Ping", &Recorder::Ping);
    t.Operation("Step", &Recorder::Step);
    t.Operation("Shout", &Recorder::Shout);
    // Count is overloaded; the cast picks the version taking an int, not the const one below that
    // counts matching lines.
    t.Operation("Count", static_cast<void (Recorder::*)(int)>(&Recorder::Count));
}

TESSERA_REFLECT(StateReporter) {
    t.Field("prefix", &StateReporter::prefix);
}

TESSERA_REFLECT(PhaseProbe) {}

int Recorder::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::vector<std::string> Recorder::Starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line. An empty
        // prefix matches every line.
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

void Recorder::Step(float amount) {
    lines.push_back(StringFormat("Step {0}", amount));
}

// The state is tested against known names one by one. A state missing from the list is reported as
// "?", so a new state name has to be added here.
std::string StateName(const AnimatorStateInfo& state) {
    static const std::array<const char*, 8> kNames{"Idle", "Fire",   "Run", "Die",
                                                   "Walk", "Reload", "Aim", "Spin"};
    for (const char* name : kNames) {
        if (state.IsName(name)) {
            return name;
        }
    }
    return "?";
}

void Recorder::OnAnimatorStateEnter(const AnimatorStateInfo& state, int layer) {
    // Layer 0 gets no suffix: entering Run there gives "enter Run", and on layer 1 "enter Run @1".
    lines.push_back("enter " + StateName(state) + (layer ? " @" + std::to_string(layer) : ""));
}

void Recorder::OnAnimatorStateUpdate(const AnimatorStateInfo& state, int layer) {
    lines.push_back("update " + StateName(state) + (layer ? " @" + std::to_string(layer) : ""));
}

void Recorder::OnAnimatorStateExit(const AnimatorStateInfo& state, int layer) {
    lines.push_back("exit " + StateName(state) + (layer ? " @" + std::to_string(layer) : ""));
}

void StateReporter::OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) {
    // Without a Recorder the event is dropped silently. The layer is not recorded, so the prefix
    // has to tell reporters apart.
    if (auto* recorder = animator.GetComponent<Recorder>()) {
        recorder->lines.push_back(prefix + " enter " + StateName(state));
    }
}

void StateReporter::OnStateExit(Animator& animator, const AnimatorStateInfo& state, int) {
    if (auto* recorder = animator.GetComponent<Recorder>()) {
        recorder->lines.push_back(prefix + " exit " + StateName(state));
    }
}

} // namespace engine::anim_test
