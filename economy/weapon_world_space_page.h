#pragma once
// The weapon shop's carousel of weapon models. The selected weapon stands in the centre in the
// normal material; its two neighbours stand left and right, set back, in the transparent
// material; the others are hidden. A scroll slides every model one place (at 1/scrollTime units
// a second) and then reports the new selection. Swipes over the screen scroll it too.

#include <functional>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Material;
}

namespace game {

class UISwipe;
class UIWeapon;

class WeaponWorldSpacePage : public engine::Behaviour {
    TESSERA_TYPE(WeaponWorldSpacePage, engine::Behaviour)
public:
    std::function<void(UIWeapon*)> onWeaponSelected; // after every change of the selection
    bool scrolling = false;                          // a slide is running
    int selectedWeaponIndex = 0;
    float scrollTime = 0.25f;            // seconds a model takes per unit of distance
    engine::Vector3 spacing{1.5f, 0, 1}; // the neighbours' places: (±x, y, -z)
    engine::Ref<engine::Material> diffuse, transparent; // centre, neighbours
    engine::Ref<UISwipe> swipe;
    std::vector<engine::Ref<UIWeapon>> weapon; // in carousel order

    int SelectedWeaponIndex() const { return selectedWeaponIndex; }
    const std::vector<engine::Ref<UIWeapon>>& WeaponUpgrade() const { return weapon; }
    int Count() const { return static_cast<int>(weapon.size()); }
    // weapon[selectedWeaponIndex]; nullptr for an index outside the list.
    UIWeapon* Selected() const;

    // Lays the carousel out around the selection (clamped into the list) and reports it.
    void Set();
    // The next weapon slides in from the right; ignored while sliding or at the last weapon.
    void ScrollLeft();
    // The previous weapon slides in from the left; ignored while sliding or at the first.
    void ScrollRight();
    // One place without a slide.
    void MoveLeft();
    void MoveRight();
    void SetCenterWeapon();
    void SetLeftWeapon();
    void SetRightWeapon();
    void SetDiffuse(UIWeapon* item);
    void SetTransparent(UIWeapon* item);
    engine::Vector3 LocalPosition(int i) const;
    void LocalPosition(int i, const engine::Vector3& position);
    // One animation step toward target: at most frame time / scrollTime.
    void Move(int i, const engine::Vector3& target);
    void Move(UIWeapon* item, const engine::Vector3& target);

    // The places, from the centre out.
    engine::Vector3 CenterPlace() const { return {0, 0, 0}; }
    engine::Vector3 LeftPlace() const { return {-spacing.x, spacing.y, -spacing.z}; }
    engine::Vector3 RightPlace() const { return {spacing.x, spacing.y, -spacing.z}; }
    engine::Vector3 FarLeftPlace() const { return {-2 * spacing.x, spacing.y, -spacing.z}; }
    engine::Vector3 FarRightPlace() const { return {2 * spacing.x, spacing.y, -spacing.z}; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    UIWeapon* At(int i) const;
    void RaiseSelected();
    // The slide: `step` is +1 for ScrollLeft (the next weapon comes to the centre), -1 for
    // ScrollRight.
    engine::Routine Slide(int step);
};

} // namespace game
