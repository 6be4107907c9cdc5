#pragma once
// The NPC helicopter's brain: every frame it picks flying, chasing or attacking by the player's
// distance, and runs the entry action of a state once when the state is entered, switching the
// helicopter's other components on and off. Searching is entered from the gun (it lost the
// player) and left by the search itself.

#include "engine/core/core.h"
#include "engine/core/reflect.h"

namespace game {

class HelicopterAnimations;
class HelicopterAttack;
class HelicopterChase;
class HelicopterDamage;
class HelicopterMovement;
class HelicopterSearch;
class HelicopterSecondaryAttack;

TESSERA_ENUM(HelicopterState, int, FLYING = 0, CHASING = 1, ATTACKING = 2, SEARCHING = 3)

class HelicopterStatesController : public engine::Behaviour {
    TESSERA_TYPE(HelicopterStatesController, engine::Behaviour)
public:
    using States = HelicopterState;

    States currentState = States::FLYING;
    float chaseDistance = 0;             // preset 60; outer radius of the chase band
    float attackDistance = 0;            // preset 40; radius of the attack circle
    float secondsToStopLooking = 0;      // preset 12; blind spell after a search times out
    float secondsToChangeAttackType = 0; // preset 10; gun and bombing run alternate this often
    // The sibling components it drives (collected by InitializeObjects; at start for any unset).
    engine::Ref<HelicopterMovement> helicopterMovement;
    engine::Ref<HelicopterChase> helicopterChase;
    engine::Ref<HelicopterAttack> helicopterAttack;
    engine::Ref<HelicopterSecondaryAttack> helicopterSecondaryAttack;
    engine::Ref<HelicopterSearch> helicopterSearch;
    engine::Ref<HelicopterAnimations> helicopterAnimations;
    engine::Ref<HelicopterDamage> helicopterDamage;
    // Entry actions armed. FLYING's starts disarmed: take-off and the first patrol run alone.
    bool toFly = false;
    bool toChase = true;
    bool toAttack = true;
    bool toSearch = true;
    bool secondaryAttackActivated = false;          // a bombing run is under way
    engine::Ref<engine::Transform> playerTransform; // copied from the chase at start
    int attackType = 0; // 0 = gun (HelicopterAttack), 1 = bombing run (HelicopterSecondaryAttack)

    const engine::Ref<HelicopterMovement>& HelicopterMovementI() const {
        return helicopterMovement;
    }
    const engine::Ref<HelicopterChase>& HelicopterChaseI() const { return helicopterChase; }
    const engine::Ref<HelicopterAttack>& HelicopterAttackI() const { return helicopterAttack; }
    const engine::Ref<HelicopterSecondaryAttack>& HelicopterSecondaryAttackI() const {
        return helicopterSecondaryAttack;
    }
    const engine::Ref<HelicopterSearch>& HelicopterSearchI() const { return helicopterSearch; }
    const engine::Ref<HelicopterAnimations>& HelicopterAnimationsI() const {
        return helicopterAnimations;
    }
    const engine::Ref<HelicopterDamage>& HelicopterDamageI() const { return helicopterDamage; }

    void Start() override;
    // State choice, then the entry action of the current state.
    void Update() override;

    // Fetches the seven sibling components into their fields (an editor tool).
    void InitializeObjects();
    // The designer preset of the whole helicopter (an editor tool).
    void SetupHelicopter();
    float GetChasingDistance() const { return chaseDistance; }
    float GetAttackDistance() const { return attackDistance; }
    // Ends a bombing run and makes the gun the next attack type.
    void StopSecondaryAttack();
    // A search timed out: fly, and ignore the player for secondsToStopLooking.
    void FromSearchToFly();
    void FromAttackToSearch() { currentState = States::SEARCHING; }
    void FromChaseToFly() { currentState = States::FLYING; }
    void FromSearchToChase() { currentState = States::CHASING; }

    // After secondsToChangeAttackType: re-arms ATTACKING with the other attack type.
    engine::Routine AttackingManager();
    // Zeroes both radii for secondsToStopLooking, then puts them back.
    engine::Routine StopCheckingForPlayer();

private:
    void ChooseState();
    void RunEntryAction();
    void ArmAllBut(States state);
    void EnterFlying();
    void EnterChasing();
    void EnterAttacking();
    void EnterSearching();

    // The radii as they were when the blind spell began; kept while one runs so that a second
    // spell started inside the first cannot save the zeroed values as the ones to restore.
    bool blindSpell_ = false;
    float savedChaseDistance_ = 0;
    float savedAttackDistance_ = 0;
};

} // namespace game
