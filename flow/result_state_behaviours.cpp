/*
 * Connects the result animator's states to the result screen's counters. Entering a state looks
 * the screen up and stores it in the base class field; leaving that state uses the stored
 * reference to start the following counter, so enter has to run before exit. The chain goes from
 * enemy cubes through the finish, time and difficulty bonuses to the final score. The gold state
 * differs: it acts on entry and has no exit step.
 */
#include "flow/result_state_behaviours.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(ResultStateBehaviour) {
    t.Field("resultScreen", &ResultStateBehaviour::resultScreen);
}
TESSERA_REFLECT(CollectedEnemyCubesScore) {}
TESSERA_REFLECT(LevelFinishBonusScore) {}
TESSERA_REFLECT(TimeCompletionBonusScore) {}
TESSERA_REFLECT(DifficultyBonusScore) {}
TESSERA_REFLECT(FinalBonusScore) {}
TESSERA_REFLECT(GoldEarnedScore) {}

// The search by type runs only while the reference is empty, and a found screen is reused. With no
// screen in the scene the result is null, and the next entry searches again.
ResultScreenController* ResultStateBehaviour::FindScreen() {
    if (!resultScreen)
        resultScreen = engine::FindObjectOfType<ResultScreenController>();
    return resultScreen.get();
}

namespace {
using Screen = ResultScreenController;

// Leaving a state starts the next part's counter.
void Next(ResultScreenController* screen, void (Screen::*start)()) {
    // A missing screen skips the step silently, so the exit handlers need no check of their own.
    if (screen)
        (screen->*start)();
}
} // namespace

void CollectedEnemyCubesScore::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&,
                                            int) {
    FindScreen();
}
void CollectedEnemyCubesScore::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&,
                                           int) {
    // Reads the stored reference without a new search. Leaving part 0 starts part 1 here; the next
    // two exits start parts 2 and 3.
    Next(resultScreen.get(), &Screen::StartLevelFinishBonusAnimation);
}

void LevelFinishBonusScore::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    FindScreen();
}
void LevelFinishBonusScore::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    Next(resultScreen.get(), &Screen::StartTimeCompletionBonusAnimation);
}

void TimeCompletionBonusScore::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&,
                                            int) {
    FindScreen();
}
void TimeCompletionBonusScore::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&,
                                           int) {
    Next(resultScreen.get(), &Screen::StartDifficultyBonusAnimation);
}

void DifficultyBonusScore::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    FindScreen();
}
void DifficultyBonusScore::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    Next(resultScreen.get(), &Screen::StartFinalScoreAnimation);
}

void FinalBonusScore::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    FindScreen();
}
void FinalBonusScore::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    Next(resultScreen.get(), &Screen::StartFinalScoreAnimation);
}

void GoldEarnedScore::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    if (ResultScreenController* screen = FindScreen()) {
        screen->AddGoldCubes();
        engine::Log("Starting add Gold Cubes");
    }
}

} // namespace game
