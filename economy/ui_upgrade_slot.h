#pragma once
// One upgrade button of the weapon shop: it sells and switches one of the selected weapon's
// upgrades. Its face shows the attachment kind of that upgrade (one picture per kind), the
// price with a cube while the upgrade is not bought, and whether it is equipped. Releasing the
// pointer over an interactable slot flips it on or off (buying it first when needed) and tells
// the shop through onToggle.

#include <functional>
#include <string>
#include <vector>

#include "core/weapon_upgrade_types.h"
#include "engine/core/core.h"
#include "engine/ui/event_system.h"

namespace engine {
class Animator;
class Sprite;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game {

struct WeaponAttachment;

class UIUpgradeSlot : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
    TESSERA_TYPE(UIUpgradeSlot, engine::Behaviour)
public:
    // The picture of one attachment kind.
    struct Icon {
        WeaponAttachType type = WeaponAttachType::None;
        engine::Ref<engine::GameObject> icon;

        static void Reflect(engine::TypeBuilder<Icon>& t);
    };
    struct FX {
        engine::Ref<engine::Animator> animatorBuyable;  // "Play": the slot can be bought now
        engine::Ref<engine::Animator> animatorEquipped; // "Play": the slot was just bought

        static void Reflect(engine::TypeBuilder<FX>& t);
    };
    using OnToggle = std::function<void(WeaponUpgradeID id, bool on)>;

    WeaponUpgradeID _type = WeaponUpgradeID::None; // the upgrade this slot sells
    std::vector<Icon> icon;                        // one picture per attachment kind
    Icon activeIcon;                               // the picture shown; the first icon at start
    engine::Ref<engine::ui::Button> button;        // its own button when unset
    bool playBuyable = true;                       // the buyable animation may still play
    OnToggle onToggle;                             // unset: nothing
    bool unlocked = false;                         // shown as bought
    bool on = false;                               // shown as equipped
    bool invert = false;                           // kept; nothing reads it
    engine::Ref<engine::ui::Text> titleLabel;      // the kind's name
    engine::Ref<engine::ui::Text> costLabel;       // the price
    engine::Ref<engine::ui::Text> infoLabel;       // equipped, not equipped, or the upgrade
    engine::Ref<engine::ui::Image> cubeIcon;       // beside the price
    engine::Ref<engine::ui::Image> image;          // the slot's face
    engine::Ref<engine::Sprite> spriteOn, spriteOff;
    FX fx;

    WeaponUpgradeID id() const { return _type; }
    bool Unlocked() const { return unlocked; }
    bool On() const { return on; }
    // The button's interactable flag; false without a button.
    bool interactable() const;
    void SetInteractable(bool value);
    // The texts of the labels; empty without a label.
    std::string TitleLabel() const;
    std::string CostLabel() const;

    // Shows the attachment's kind and state.
    void Set(const WeaponAttachment& attach);
    // Hides the picture shown and shows the one of that kind; nothing when it already shows.
    void SetIcon(WeaponAttachType attType);
    // "已装备" / "未装备" when bought, else the upgrade's name.
    void SetInfo();
    void SetSprite();
    void SetCost(const std::string& text);
    void SetCost(int cost);
    // Shows or hides the price and its cube.
    void SetActiveCostAndIcon(bool value);
    // The first icon of that kind; an empty icon of the kind when there is none.
    Icon GetIcon(WeaponAttachType attType) const;
    // Flips on and refreshes.
    void Toggle();
    // Marks bought, flips on and refreshes.
    void BuyAndEquip();
    void FXPlayEquippable();
    void FXPlayBuyable();

    // The shown name of an attachment kind; empty for a kind outside the table.
    static std::string KindName(WeaponAttachType type);

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    void Refresh();
};

} // namespace game
