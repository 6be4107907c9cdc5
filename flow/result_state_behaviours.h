#pragma once
// The result animator's state behaviours: leaving each counting state starts the next score
// part's counter on the result screen, and entering the gold state pays the gold into the cube
// balance. Each finds the result screen by type the first time its state is entered.

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "flow/result_screen_controller.h"

namespace game {

class ResultStateBehaviour : public engine::StateMachineBehaviour {
    TESSERA_TYPE(ResultStateBehaviour, engine::StateMachineBehaviour)
public:
    engine::Ref<ResultScreenController> resultScreen;

protected:
    ResultStateBehaviour() = default;
    ResultScreenController* FindScreen();
};

class CollectedEnemyCubesScore : public ResultStateBehaviour {
    TESSERA_TYPE(CollectedEnemyCubesScore, ResultStateBehaviour)
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class LevelFinishBonusScore : public ResultStateBehaviour {
    TESSERA_TYPE(LevelFinishBonusScore, ResultStateBehaviour)
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class TimeCompletionBonusScore : public ResultStateBehaviour {
    TESSERA_TYPE(TimeCompletionBonusScore, ResultStateBehaviour)
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class DifficultyBonusScore : public ResultStateBehaviour {
    TESSERA_TYPE(DifficultyBonusScore, ResultStateBehaviour)
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class FinalBonusScore : public ResultStateBehaviour {
    TESSERA_TYPE(FinalBonusScore, ResultStateBehaviour)
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class GoldEarnedScore : public ResultStateBehaviour {
    TESSERA_TYPE(GoldEarnedScore, ResultStateBehaviour)
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

} // namespace game
