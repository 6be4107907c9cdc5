#pragma once
// The suit-upgrade panel the armour pickup opens: up to six boosts, each taken once while the
// panel lives (its offer button gives way to its "earned" look). Health, speed and jump change
// the player; the other three are offers with no effect of their own. The game stands still
// while the panel is open.

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/launch_controller.h"
#include "engine/core/core.h"

namespace game {

class UIManager;

class SuitUpgrade : public engine::Behaviour {
    TESSERA_TYPE(SuitUpgrade, engine::Behaviour)
public:
    engine::Ref<LaunchController> launchController;
    engine::Ref<UIManager> UI;
    float pausedTime = 1; // the time scale found when the panel opened, put back by Close
    engine::Ref<FPSPlayer> player;
    engine::Ref<FPSRigidBodyWalker> playerWalker;
    float newWalkSpeed = 0, newSpeed = 0, newJumpSpeed = 0;
    float newHeight = 0; // not used
    float healthToAdd = 0, newHealth = 0;
    engine::Ref<engine::GameObject> suitUpgradeCanvas;
    engine::Ref<engine::GameObject> button1Ad, button1Earned, button2Ad, button2Earned, button3Ad,
        button3Earned, button4Ad, button4Earned, button5Ad, button5Earned, button6Ad, button6Earned;

    void HealthBoost();
    void SpeedBoost();
    void JumpBoost();
    void OtherBoost();
    void AnotherBoost();
    void DamageBoost();
    void Close();

    void OnEnable() override;

private:
    void Earned(int button, bool countsAsAd);
};

} // namespace game
