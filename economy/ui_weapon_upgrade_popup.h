#pragma once
// The weapon shop's not-enough-cubes popup: it opens when a purchase fails for lack of cubes
// and offers a rewarded video that pays the shop's rewardedCubes. It is on the back key's
// stack while it shows, so the back key closes it before it leaves the shop.

#include "engine/core/core.h"
#include "flow/i_popup.h"

namespace engine {
class Animator;
}

namespace game {

class UIButton;

class UIWeaponUpgradePopup : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(UIWeaponUpgradePopup, engine::Behaviour)
public:
    engine::Ref<UIButton> closeButton;
    engine::Ref<UIButton> wacthVideosButton;
    engine::Ref<engine::Animator> currencyAnimator; // "Play" after the video paid

    // Hides the popup and refreshes the shop for the carousel's weapon.
    void Close();
    // Asks for a rewarded video that pays through VideoGetReardCube.
    void ShowAd();
    void VideoGetReardCube();
    void RemovePopup() override { Close(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    int closeListener_ = 0, videoListener_ = 0;
};

} // namespace game
