/*
 * Assembles a working shop without scene files and gives tests direct handles to its parts. The
 * constructor creates the object tree inside a construction bracket, wires the fields, then
 * activates the tree and registers the screen and popup with the Finder. Small helpers add named
 * children, and the press helpers feed pointer events straight to the handlers, with no layout or
 * raycasting involved. The rig holds plain pointers and destroys nothing itself: a test that opens
 * several shops destroys the root between them.
 */
#pragma once
// The weapon shop as its scene holds it, built in code: the Finder, the screen with its labels,
// buttons and bars, three upgrade slots (clip, scope, muzzle) with the buy-next-upgrade button,
// the hidden not-enough-cubes popup, and the carousel with one model per weapon. Each weapon
// sells for 100 cubes times its place plus one and has three upgrades of 20, 30 and 40 cubes.
// Fields are set before anything awakes, as scene loading does.

#include <string>
#include <vector>

#include "core/locator.h"
#include "core/weapon.h"
#include "economy/ui_upgrade_slot.h"
#include "economy/ui_upgrade_slot_manager.h"
#include "economy/ui_weapon.h"
#include "economy/ui_weapon_upgrade_popup.h"
#include "economy/ui_weapon_upgrade_screen.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "economy/weapon_world_space_page.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "flow/ui_button.h"

namespace game::shop_test {

// A null parent leaves the object at the top level, outside the shop's tree, so destroying the
// shop's root does not remove it.
inline engine::GameObject* Child(engine::GameObject* parent, const std::string& name,
                                 bool active = true) {
    engine::GameObject* obj = engine::GameObject::Create(name);
    if (parent) {
        obj->transform()->SetParent(parent->transform(), false);
    }
    obj->SetActive(active);
    return obj;
}

inline engine::ui::Text* TextUnder(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::ui::Text>();
}

inline UIButton* ButtonUnder(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<UIButton>();
}

// A press and release over the button.
inline void Press(UIButton& button) {
    engine::PointerEventData event;
    button.OnPointerDown(event);
    button.OnPointerUp(event);
}

// A release over the slot, as a tap on it gives.
inline void Press(UIUpgradeSlot& slot) {
    engine::PointerEventData event;
    // The slot's event names the slot's own object as what lies under the pointer; the button
    // overload gets by with an empty event.
    event.pointerCurrentRaycast.gameObject = slot.gameObject();
    slot.OnPointerDown(event);
    slot.OnPointerUp(event);
}

// Position i holds the kind of upgrade i + 1. The slots' icons and the weapons' attachments both
// draw on this order, so changing it changes which part an upgrade stands for.
constexpr WeaponAttachType kSlotKinds[] = {WeaponAttachType::Clip, WeaponAttachType::Scope,
                                           WeaponAttachType::Muzzle};

// The pointers are valid only while the root lives; after it is destroyed, a new rig is needed.
struct ShopRig {
    ShopRig(engine::Context& ctx, const std::vector<WeaponID>& ids) : context(ctx) {
        // Both materials come from the same shader and differ here only in name; the carousel
        // tests tell them apart by pointer.
        diffuse = engine::Material::Create("Standard");
        diffuse->SetName("WeaponDiffuse");
        transparent = engine::Material::Create("Standard");
        transparent->SetName("WeaponTransparent");

        // Components added from here to EndConstruction stay asleep, so the order of the wiring
        // below matters only where one step uses the result of another.
        context.BeginConstruction();
        root = engine::GameObject::Create("Shop");
        finder = root->AddComponent<Finder>();
        screen = Child(root, "Screen")->AddComponent<UIWeaponUpgradeScreen>();
        // The amount one rewarded video pays, whether asked for from the screen or from the popup:
        // a balance of 160 becomes 210.
        screen->rewardedCubes = 50;
        screen->maxValues = {200, 1, 500, 60};
        engine::GameObject* s = screen->gameObject();
        screen->weaponName = TextUnder(s, "Name");
        screen->weaponStatus = TextUnder(s, "Status");
        screen->UICurrency = TextUnder(s, "Cubes");
        screen->UIWeaponCost = TextUnder(s, "Price");
        screen->closeButton = ButtonUnder(s, "Close");
        screen->freeCubesButton = ButtonUnder(s, "FreeCubes");
        screen->buyWeaponButton = ButtonUnder(s, "BuyWeapon");
        screen->plusButton = ButtonUnder(s, "Plus");
        screen->magicButton = ButtonUnder(s, "Magic");
        // Tests read the bars by position, 0 for damage, 1 for speed and 2 for range, so the order
        // of this list counts.
        for (const char* bar : {"Damage", "Speed", "Range"}) {
            screen->statsSlider.emplace_back(Child(s, bar)->AddComponent<engine::ui::Slider>());
        }
        for (int i = 0; i < 3; ++i) {
            screen->toggleUpgrade.emplace_back(MakeSlot(s, i));
        }
        manager = Child(s, "BuyNext")->AddComponent<UIUpgradeSlotManager>();
        // Taken after the loop has filled the list, so the buy-next button works on the same three
        // slots the screen shows.
        manager->slots = screen->toggleUpgrade;
        manager->buyUpgradeButton = ButtonUnder(manager->gameObject(), "Button");
        manager->buyUpgradeButtonText = TextUnder(manager->gameObject(), "Text");
        manager->buyUpgradeButtonCostText = TextUnder(manager->gameObject(), "Cost");
        screen->upgradeSlotManager = manager;

        // Starts inactive, so a test can tell that the shop opened it by its active flag alone.
        popup = Child(root, "Popup", false)->AddComponent<UIWeaponUpgradePopup>();
        popup->closeButton = ButtonUnder(popup->gameObject(), "Close");
        popup->wacthVideosButton = ButtonUnder(popup->gameObject(), "Video");

        page = Child(root, "Carousel")->AddComponent<WeaponWorldSpacePage>();
        // One unit takes 0.25 s, which is 4 units a second. With the spacing below, neighbours
        // stand one unit to the side and one back, √2 from the centre.
        page->scrollTime = 0.25f;
        page->spacing = {1, 0, 1};
        page->diffuse = diffuse;
        page->transparent = transparent;
        // MakeWeapon hangs each model under the page, so the page must exist before this loop. The
        // order of ids becomes the carousel order and sets the price: the second weapon costs 200.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            page->weapon.emplace_back(MakeWeapon(ids[i], 100 * static_cast<int>(i + 1)));
        }
        screen->page = page;
        context.EndConstruction();
        // The tree is activated only once the page, slots, popup and manager are linked, so
        // whatever runs on waking finds its fields set.
        context.ActivateTree(*root);
        Finder::Add(screen);
        Finder::Add(popup);
    }

    UIUpgradeSlot* MakeSlot(engine::GameObject* parent, int index) {
        engine::GameObject* obj = Child(parent, "Slot" + std::to_string(index + 1));
        obj->AddComponent<engine::ui::Button>();
        auto* slot = obj->AddComponent<UIUpgradeSlot>();
        // Upgrade ids count from 1 while the list counts from 0: index 0 becomes upgrade 1.
        slot->_type = static_cast<WeaponUpgradeID>(index + 1);
        // Every slot gets a hidden icon for each of the three kinds, not just for its own.
        for (WeaponAttachType kind : kSlotKinds) {
            slot->icon.push_back({kind, Child(obj, engine::EnumName(kind), false)});
        }
        slot->titleLabel = TextUnder(obj, "Title");
        slot->costLabel = TextUnder(obj, "Cost");
        slot->infoLabel = TextUnder(obj, "Info");
        slot->cubeIcon = Child(obj, "Cube")->AddComponent<engine::ui::Image>();
        return slot;
    }

    // The weapon's template, its shop record and its carousel model with one attachment model
    // per upgrade: Upgrade1 a clip, Upgrade2 a scope, Upgrade3 a muzzle.
    UIWeapon* MakeWeapon(WeaponID id, int cost) {
        const std::string name = engine::EnumName(id);
        // The template carries the base values and is separate from the model shown in the
        // carousel; the shop record below ties the two together.
        engine::GameObject* original = context.CreateTemplateObject(name);
        Weapon* weapon = original->AddComponent<Weapon>();
        weapon->id = id;
        weapon->SetValues({40, 0.5f, 100, 60});

        auto* stats = context.CreateAsset<WeaponStats>();
        stats->_id = id;
        stats->cost = cost;
        stats->_weapon = weapon;
        // In the order damage, fire rate, range and view. The clip takes the damage bar from 40 to
        // 50 and the speed bar from 0.5 to 0.6; the scope leaves both alone and adds 50 range.
        const Weapon::Values adds[] = {{10, 0.1f, 0, 0}, {0, 0, 50, 30}, {5, 0, 20, 0}};
        for (int i = 0; i < 3; ++i) {
            stats->upgrade.push_back({static_cast<WeaponUpgradeID>(i + 1), 20 + 10 * i, adds[i]});
        }

        engine::GameObject* model = Child(page->gameObject(), name);
        // The only renderer under the model, so a search through its children finds this one; the
        // attachments below are bare objects.
        Child(model, "Body")->AddComponent<engine::MeshRenderer>();
        auto* manager = model->AddComponent<WeaponAttachmentManager>();
        for (int i = 0; i < 3; ++i) {
            WeaponAttachment a;
            a._upgradeID = static_cast<WeaponUpgradeID>(i + 1);
            a._type = kSlotKinds[i];
            // Hidden at first, so an attachment that shows has been switched on by the shop.
            a._model = Child(model, "Attachment" + std::to_string(i + 1), false);
            manager->attachment.push_back(a);
        }
        auto* item = model->AddComponent<UIWeapon>();
        item->id = id;
        item->_stats = stats;
        item->attachmentManager = manager;
        return item;
    }

    // Counts from 1 like the upgrade ids: Slot(1) is toggleUpgrade[0]. The valid range is 1 to 3,
    // and it is not checked.
    UIUpgradeSlot& Slot(int upgrade) const { return *screen->toggleUpgrade[upgrade - 1]; }
    UIButton& BuyNext() const { return *manager->buyUpgradeButton; }
    // Reads the object's own flag, so a part still counts as shown when one of its parents is
    // inactive.
    bool Shown(const engine::Component& c) const { return c.gameObject()->activeSelf(); }

    engine::Context& context;
    engine::Material* diffuse = nullptr;
    engine::Material* transparent = nullptr;
    engine::GameObject* root = nullptr;
    Finder* finder = nullptr;
    UIWeaponUpgradeScreen* screen = nullptr;
    UIUpgradeSlotManager* manager = nullptr;
    UIWeaponUpgradePopup* popup = nullptr;
    WeaponWorldSpacePage* page = nullptr;
};

} // namespace game::shop_test
