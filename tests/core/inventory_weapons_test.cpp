/*
 * Checks how the weapon holder fills, searches, switches and drops the player's weapons, and how
 * its settings asset finds, sorts and loads the weapon templates. Most tests build an Inventory
 * from a list of entries: this makes the templates and the player, then activates a PlayerWeapons
 * that spawns its weapons from them. The tests write input, health or unlock flags, step the
 * context, and compare the holder's state by index or id. Time matters throughout, as key
 * selection is blocked early in a level, during a switch and during a shot, so the waits are part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "core/player_weapon_settings.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/assets.h"

namespace game::inventory_weapons_test {

using engine::GameObject;
using engine::PlayerPrefs;

constexpr double kFrame = 0.02;

// One weapon template of the inventory. An entry with started false is spawned just when Data has
// it unlocked; droppable decides whether the weapon counts towards totalWeapons.
struct Entry {
    WeaponID id;
    bool started = true;
    bool droppable = true;
};

// A holder with its player and camera, built the way a level scene builds them. The player
// object stays inactive: the holder reads its components, and nothing on it runs.
class Inventory {
public:
    // The order is part of the setup: Locator, settings, camera and player exist before the
    // holder, which is activated last. Entries that are not spawned leave no gap, so an index into
    // the holder can be lower than the position in `entries`.
    explicit Inventory(engine::Context& context, const std::vector<Entry>& entries,
                       WeaponID backup = WeaponID::Machete)
        : context_(context) {
        GameObject::Create("Locator")->AddComponent<Locator>();
        settings = context.CreateAsset<PlayerWeaponSettings>();
        for (const Entry& e : entries) {
            GameObject* original = context.CreateTemplateObject(engine::EnumName(e.id));
            auto* weapon = original->AddComponent<Weapon>();
            weapon->id = e.id;
            weapon->startedWeapon = e.started;
            weapon->droppable = e.droppable;
            settings->weapons.emplace_back(original);
        }

        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        // The height of 10 is what the drop test measures the thrown pickup against.
        camera->transform()->SetPosition({0, 10, 0});

        player = GameObject::Create("FPS Player");
        player->SetActive(false);
        input = player->AddComponent<InputControl>();
        walker = player->AddComponent<FPSRigidBodyWalker>();
        fpsPlayer = player->AddComponent<FPSPlayer>();
        sights = player->AddComponent<Ironsights>();

        context.BeginConstruction();
        holder = GameObject::Create("Weapons")->AddComponent<PlayerWeapons>();
        // Settings, player and backup id are set before activation, since the holder reads them as
        // it starts.
        holder->settings = engine::Ref<PlayerWeaponSettings>(settings);
        holder->playerObj = engine::Ref<GameObject>(player);
        holder->backupWeaponID = backup;
        context.EndConstruction();
        // The weapons are spawned during this call. Tests read Count() straight after the
        // constructor, without a step, while the first weapon is taken in hand in the first step.
        context.ActivateTree(*holder->gameObject());
    }

    // Past the level's first 2 s and the start selection's switch time.
    void PastIntro() { context_.StepSeconds(2.2, kFrame); }
    // Lets a running selection and its switch time end.
    void Settle() { context_.StepSeconds(1.0, kFrame); }
    // One frame with a button pressed, as InputControl reports a press.
    void Press(bool InputControl::*button) {
        // Takes a pointer to the button's field, so one helper serves all keys. InputControl is on
        // an inactive object and does not clear the field itself, so it is reset after the step;
        // left set, it would count as a new press in the next frame.
        input->*button = true;
        context_.Step(kFrame);
        input->*button = false;
    }
    // Gives the spawned weapon at the holder's index, as a plain pointer that the test does not
    // own.
    Weapon* At(int index) const { return holder->Item(index).get(); }

    PlayerWeaponSettings* settings = nullptr;
    GameObject* player = nullptr;
    InputControl* input = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    FPSPlayer* fpsPlayer = nullptr;
    Ironsights* sights = nullptr;
    PlayerWeapons* holder = nullptr;

private:
    engine::Context& context_;
};

// The keys under which PlayerPrefs holds the ammunition that a normal level sets to 0 at its
// start.
const std::vector<std::string> kLevelOnlyKeys = {
    "AK47",       "WandArcane", "Bow",           "WandEarth", "WandFire", "WandIce",
    "WandLife",   "WandLight",  "WandLightning", "M4",        "M1911",    "MP5",
    "WandShadow", "Shotgun",    "Sniper",        "WandWater", "WandWind"};
// Banked ammunition of every other weapon carries over between levels.
const std::vector<std::string> kCarriedKeys = {"Sword", "Saber", "Unarmed", "Machete", "Glock"};

// Both lists of keys start at 40. Level1 must zero the first list and leave the second, while the
// tutorial leaves both. Level1 spawns three of the four entries: Unarmed and M4 as started weapons
// and Shotgun as an unlocked one, with Sniper left out.
TEST(InventoryLevelStart, ZeroesTheLevelOnlyAmmunitionExceptInTheTutorial) {
    struct Case {
        const char* scene;
        bool zeroed;
        int entries; // the tutorial spawns only the Unarmed entry, whatever is unlocked
    };
    for (const Case& c : {Case{"Level1", true, 3}, Case{"Tutorial", false, 1}}) {
        SCOPED_TRACE(c.scene);
        engine::Context context;
        // The scene, the stored amounts and the unlock all have to be in place before the
        // Inventory is built, because the holder reads them while it is activated.
        context.SetActiveScene(context.CreateScene(c.scene));
        for (const auto& key : kLevelOnlyKeys) {
            PlayerPrefs::SetInt(key, 40);
        }
        for (const auto& key : kCarriedKeys) {
            PlayerPrefs::SetInt(key, 40);
        }
        Data::WeaponUnlocked(WeaponID::Shotgun, true);
        Inventory inventory(context, {{WeaponID::Unarmed, true, false},
                                      {WeaponID::M4, true},
                                      {WeaponID::Shotgun, false},
                                      {WeaponID::Sniper, false}});

        for (const auto& key : kLevelOnlyKeys) {
            EXPECT_EQ(PlayerPrefs::GetInt(key), c.zeroed ? 0 : 40) << key;
        }
        for (const auto& key : kCarriedKeys) {
            EXPECT_EQ(PlayerPrefs::GetInt(key), 40) << key;
        }
        EXPECT_EQ(inventory.holder->Count(), c.entries);
        EXPECT_EQ(inventory.At(0)->id, WeaponID::Unarmed);
    }
}

// Sniper is neither started nor unlocked, so four of the five entries are spawned and Shotgun
// moves up to index 2. The spawned weapons keep the order of the settings.
TEST(InventoryLevelStart, SpawnsStartedAndUnlockedWeaponsUnderTheHolder) {
    engine::Context context;
    Data::WeaponUnlocked(WeaponID::Shotgun, true);
    Inventory inventory(context, {{WeaponID::Unarmed, true, false},
                                  {WeaponID::M4, true},
                                  {WeaponID::Sniper, false},
                                  {WeaponID::Shotgun, false},
                                  {WeaponID::Machete, true, false}});
    PlayerWeapons& holder = *inventory.holder;
    ASSERT_EQ(holder.Count(), 4);
    const WeaponID order[] = {WeaponID::Unarmed, WeaponID::M4, WeaponID::Shotgun,
                              WeaponID::Machete};
    for (int i = 0; i < 4; ++i) {
        Weapon& weapon = *inventory.At(i);
        EXPECT_EQ(weapon.id, order[i]);
        EXPECT_TRUE(weapon.unlocked);
        EXPECT_EQ(weapon.addsToTotalWeaps, weapon.droppable);
        EXPECT_EQ(weapon.gameObject()->name(), engine::EnumName(order[i])); // no "(Clone)"
        EXPECT_EQ(weapon.transform()->parent(), holder.transform());
        // Still inactive after spawning; the first step then activates the weapon at index 0.
        EXPECT_FALSE(weapon.gameObject()->activeSelf());
    }
    EXPECT_EQ(holder.maxWeapons, 12); // 10 + the two droppable ones

    context.Step(kFrame);
    // M4 and Shotgun are the droppable ones; Unarmed and Machete do not count. This is filled in
    // by the first step, unlike Count().
    EXPECT_EQ(holder.totalWeapons, 2);
    EXPECT_EQ(holder.activeWeapon.get(), inventory.At(0));
    EXPECT_EQ(holder.currentWeaponID, WeaponID::Unarmed);
    EXPECT_TRUE(inventory.At(0)->gameObject()->activeSelf());
    EXPECT_EQ(inventory.sights->weapon.get(), inventory.At(0));
}

// A weapon is looked up in two ways, by id and by index. An id is found even when its entry is
// locked, so a caller that needs an owned weapon has to check `unlocked` as well.
TEST(InventoryItems, ByIdFindsOwnedAndDroppedEntriesAndByIndexIsRangeChecked) {
    engine::Context context;
    Inventory inventory(context, {{WeaponID::Unarmed, true, false}, {WeaponID::M4, true}});
    PlayerWeapons& holder = *inventory.holder;
    Weapon* m4 = inventory.At(1);
    EXPECT_EQ(holder.Item(WeaponID::M4).get(), m4);
    m4->unlocked = false; // dropped: the instance stays and is found again by a pickup
    EXPECT_EQ(holder.Item(WeaponID::M4).get(), m4);
    EXPECT_TRUE(holder.WeaponExists(WeaponID::M4));
    EXPECT_FALSE(holder.Item(WeaponID::Sniper));
    EXPECT_FALSE(holder.WeaponExists(WeaponID::Sniper));
    // Below the range, just past the end of the two entries, and far past it; each gives an empty
    // Ref.
    for (int index : {-1, 2, 57}) {
        EXPECT_FALSE(holder.Item(index)) << index;
    }
    // A pickup of an owned weapon gets the same entry back; an unknown id gets nothing.
    EXPECT_EQ(holder.SpawnWeapon(WeaponID::M4).get(), m4);
    engine::SetConsoleLogging(false);
    EXPECT_FALSE(holder.SpawnWeapon(WeaponID::Sniper));
    engine::SetConsoleLogging(true);
    // Neither the repeated M4 nor the refused Sniper may add an entry.
    EXPECT_EQ(holder.Count(), 2);
}

// Three templates hold two ids, Shotgun twice. Lookup returns the first match, and an id or index
// without a template gives an empty Ref.
TEST(InventorySettings, LooksUpTemplatesByIdAndSortsThemByIdIndex) {
    engine::Context context;
    engine::SetConsoleLogging(false);
    auto* settings = context.CreateAsset<PlayerWeaponSettings>();
    for (WeaponID id : {WeaponID::Shotgun, WeaponID::Unarmed, WeaponID::Shotgun}) {
        GameObject* original = context.CreateTemplateObject(engine::EnumName(id));
        original->AddComponent<Weapon>()->id = id;
        settings->weapons.emplace_back(original);
    }
    EXPECT_EQ(settings->Item(WeaponID::Shotgun).get(), settings->weapons[0].get());
    EXPECT_FALSE(settings->Item(WeaponID::Sniper));
    EXPECT_FALSE(settings->Item(3));
    // A copy of the Ref, since Sort moves the entries and weapons[1] is empty afterwards.
    const auto unarmed = settings->weapons[1];
    // Sort puts a template at the index equal to its id and keeps the length at 3. Unarmed, with
    // id 0, goes to the front; Shotgun, with id 3, has no slot in 0 to 2 and drops out, which
    // leaves slots 1 and 2 empty.
    settings->Sort();
    ASSERT_EQ(settings->weapons.size(), 3u);
    EXPECT_EQ(settings->weapons[0].get(), unarmed.get());
    EXPECT_FALSE(settings->weapons[1]); // no template has id 1
    EXPECT_FALSE(settings->weapons[2]);
    EXPECT_FALSE(settings->Item(WeaponID::Shotgun)); // id 3 is past the sorted length
    engine::SetConsoleLogging(true);
}

// Writes a small content folder and loads the settings from it in two ways, through
// PlayerWeaponSettings::Load and through the general asset loader. The weapon entry names a
// template file, which has to be resolved into a template that Item can find by id.
TEST(InventorySettings, LoadsTheResourceWithTemplateReferences) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("tessera-inventory-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "resources");
    std::filesystem::create_directories(root / "templates");
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the context reads it.
    std::ofstream(root / "templates" / "M4.json")
        << R"({"name": "M4", "components": [{"type": "Weapon", "fields": {"id": "M4"}}]})";
    std::ofstream(root / "resources" / "PlayerWeaponSettings.json")
        << R"({"unlockables": ["Shotgun", "M4"], "weapons": [{"template": "M4"}]})";
    {
        engine::ContextOptions options;
        options.contentRoot = root.string();
        engine::Context context(options);
        PlayerWeaponSettings* settings = PlayerWeaponSettings::Load();
        // The unlockables keep the order of the file; they are not sorted by id.
        EXPECT_EQ(settings->unlockables, (std::vector<WeaponID>{WeaponID::Shotgun, WeaponID::M4}));
        ASSERT_EQ(settings->weapons.size(), 1u);
        EXPECT_TRUE(settings->Item(WeaponID::M4));
        // The form a scene's PlayerWeapons.settings takes.
        auto* asset = dynamic_cast<PlayerWeaponSettings*>(
            engine::Assets::Load("PlayerWeaponSettings", "PlayerWeaponSettings"));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->weapons.size(), 1u);

        engine::LogCapture log;
        engine::SetConsoleLogging(false);
        // A missing resource still gives a settings object, with an empty weapon list, and logs
        // the name it looked for.
        EXPECT_TRUE(PlayerWeaponSettings::Load("Missing")->weapons.empty());
        engine::SetConsoleLogging(true);
        EXPECT_TRUE(log.Contains("no resource Missing"));
    }
    // The context was destroyed at the end of the block above, so its content folder is no longer
    // in use when it is deleted.
    std::filesystem::remove_all(root);
}

// The number in the key's name is the index in the holder: key 2 selects entry 2, the Shotgun.
// With three entries index 3 does not exist, and a second press of key 2 asks for the weapon
// already in hand.
TEST(InventoryNumberKeys, SelectOnlyExistingIndicesOtherThanTheCurrentOne) {
    engine::Context context;
    Inventory inventory(
        context,
        {{WeaponID::Unarmed, true, false}, {WeaponID::M4, true}, {WeaponID::Shotgun, true}});
    PlayerWeapons& holder = *inventory.holder;
    inventory.PastIntro();

    inventory.Press(&InputControl::selectWeap2Press);
    EXPECT_TRUE(holder.switching);
    inventory.Settle();
    EXPECT_EQ(holder.activeWeapon.get(), inventory.At(2));
    EXPECT_EQ(holder.currentWeaponID, WeaponID::Shotgun);
    EXPECT_FALSE(inventory.At(0)->gameObject()->activeSelf());

    // A selection sets switchTime, so an unchanged value shows that neither press started one.
    // Comparing the active weapon alone would miss a switch to the same weapon.
    const float lastSwitch = holder.switchTime;
    inventory.Press(&InputControl::selectWeap3Press); // no index 3
    inventory.Press(&InputControl::selectWeap2Press); // already in hand
    inventory.Settle();
    EXPECT_EQ(holder.switchTime, lastSwitch);
    EXPECT_EQ(holder.activeWeapon.get(), inventory.At(2));

    // Holstering goes back to the entry at index 0, Unarmed.
    inventory.Press(&InputControl::holsterPress);
    inventory.Settle();
    EXPECT_EQ(holder.activeWeapon.get(), inventory.At(0));
}

// A shot that has just left: `shooting` holds for 0.4 s from shootStartTime.
void Shoot(Weapon& weapon) {
    weapon.shooting = true;
    // Stamped with the current time, so the helper has to be called right before the press that it
    // should block.
    weapon.shootStartTime = engine::Time::time();
}

// Each case puts one obstacle in the way of key 1 and checks whether M4, at index 1, comes up. The
// last case has no obstacle and shows that the same press works otherwise. A shot blocks the
// selection of a living player but not of one with 0 hit points.
TEST(InventoryNumberKeys, AreIgnoredWhileSelectionIsBlocked) {
    struct Case {
        const char* name;
        bool pastIntro;
        void (*block)(Inventory&);
        bool selects;
    };
    const Case cases[] = {
        {"first 2 s of the level", false, [](Inventory&) {}, false},
        {"zooming", true, [](Inventory& i) { i.input->zoomHold = true; }, false},
        {"shooting", true, [](Inventory& i) { Shoot(*i.holder->activeWeapon); }, false},
        {"shooting when dead", true,
         [](Inventory& i) {
             Shoot(*i.holder->activeWeapon);
             i.fpsPlayer->hitPoints = 0;
         },
         true},
        {"holding an object", true, [](Inventory& i) { i.walker->holdingObject = true; }, false},
        {"switching", true,
         [](Inventory& i) {
             i.holder->switchTime = engine::Time::time();
             i.holder->switching = true;
         },
         false},
        {"free", true, [](Inventory&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context context;
        Inventory inventory(context, {{WeaponID::Unarmed, true, false}, {WeaponID::M4, true}});
        // Lets the holder take up its first weapon, since the shooting cases reach through
        // activeWeapon.
        context.Step(kFrame);
        if (c.pastIntro) {
            inventory.PastIntro();
        }
        // Applied after the waiting, because the shot and the switch are measured from the current
        // time and would be over after 2.2 s.
        c.block(inventory);
        inventory.Press(&InputControl::selectWeap1Press);
        // With the frame of the press this makes 0.32 s, less than the 0.4 s that a shot lasts, so
        // the shot does not end while the test is waiting.
        context.StepSeconds(0.3, kFrame);
        EXPECT_EQ(inventory.holder->activeWeapon.get(), inventory.At(c.selects ? 1 : 0));
    }
}

// The two owned entries are 0 and 2. Forward from 0 passes 1 and stops at 2; forward from 2 passes
// 3 and wraps to 0. Backward from 0 wraps to 3, finds it locked and stops at 2; backward from 2
// passes 1 and stops at 0.
TEST(InventoryCycling, SkipsLockedEntriesAndWrapsAround) {
    struct Case {
        int from;
        bool next;
        int expected;
    };
    // Entries: 0 Unarmed, 1 M4 (dropped), 2 Shotgun, 3 Sniper (dropped).
    const Case cases[] = {{0, true, 2}, {2, true, 0}, {0, false, 2}, {2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        engine::Context context;
        Inventory inventory(context, {{WeaponID::Unarmed, true, false},
                                      {WeaponID::M4, true},
                                      {WeaponID::Shotgun, true},
                                      {WeaponID::Sniper, true}});
        // Locked after spawning, as a drop would do it: the entries stay in the list, so the
        // indices do not shift.
        inventory.At(1)->unlocked = false;
        inventory.At(3)->unlocked = false;
        PlayerWeapons& holder = *inventory.holder;
        context.Step(kFrame);
        holder.SelectWeapon(c.from);
        // The index changes within SelectWeapon itself, so no step is needed between selecting and
        // cycling.
        ASSERT_EQ(holder.CurrentWeaponIndex(), c.from);
        c.next ? holder.SwitchToNext() : holder.SwitchToPrevious();
        EXPECT_EQ(holder.CurrentWeaponIndex(), c.expected);
    }
}

// Left steps back, from index 0 round to 2, and right steps forward, from 2 round to 0. Both wait
// for the running switch to end, or the second press would be ignored.
TEST(InventoryCycling, PadButtonsCycleAfterTheIntro) {
    engine::Context context;
    Inventory inventory(
        context,
        {{WeaponID::Unarmed, true, false}, {WeaponID::M4, true}, {WeaponID::Shotgun, true}});
    inventory.PastIntro();
    inventory.Press(&InputControl::xboxDpadLeftPress);
    inventory.Settle();
    EXPECT_EQ(inventory.holder->CurrentWeaponIndex(), 2);
    inventory.Press(&InputControl::xboxDpadRightPress);
    inventory.Settle();
    EXPECT_EQ(inventory.holder->CurrentWeaponIndex(), 0);
}

TEST(InventoryCycling, EmptyOrSingleInventoriesAndNoActiveEntryAreSafe) {
    engine::Context context;
    engine::SetConsoleLogging(false);
    Inventory empty(context, {});
    context.Step(kFrame);
    empty.holder->SwitchToNext(); // used to step onto index 0 of an empty list
    empty.holder->SwitchToPrevious();
    EXPECT_EQ(empty.holder->Count(), 0);
    EXPECT_FALSE(empty.holder->activeWeapon);
    engine::SetConsoleLogging(true);

    // The earlier contexts are still alive here. GameObject::Create names no context, so each
    // Inventory is built directly after the context it belongs to.
    engine::Context second;
    Inventory single(second, {{WeaponID::Unarmed, true, false}});
    second.Step(kFrame);
    // The search comes back round to the entry in hand, which stays selected.
    single.holder->SwitchToNext();
    EXPECT_EQ(single.holder->CurrentWeaponIndex(), 0);

    // Without an entry in hand the steps start from the first entry.
    engine::Context third;
    Inventory none(third, {{WeaponID::Unarmed, true, false}, {WeaponID::M4, true}});
    third.Step(kFrame);
    none.holder->activeWeapon = nullptr;
    EXPECT_EQ(none.holder->CurrentWeaponIndex(), -1);
    none.holder->SwitchToNext();
    // The index is 1 and not 0: the missing entry is treated as index 0 and the step forward is
    // taken from there.
    EXPECT_EQ(none.holder->CurrentWeaponIndex(), 1);
}

// The thrown pickup's speed along the player's forward axis after the first physics step.
float DropSpeed(float forwardInput, bool dead) {
    // Makes a fresh context per call, drops M4 once and returns the speed of its pickup. The
    // forward input and the death flag are set before DropWeapon, which reads them to choose the
    // strength.
    engine::Context context;
    Inventory inventory(context, {{WeaponID::Unarmed, true, false}, {WeaponID::M4, true}});
    GameObject* pickup = context.CreateTemplateObject("M4Pickup");
    // Without gravity the height after the physics step is still the one the pickup was thrown
    // from.
    pickup->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    inventory.At(1)->weaponDropObj = engine::Ref<GameObject>(pickup);
    context.Step(kFrame);
    inventory.holder->SelectWeapon(1);
    inventory.walker->inputY = forwardInput;
    inventory.holder->deadDropped = dead;
    inventory.holder->DropWeapon(WeaponID::M4);
    // The entry is locked within the call, before a step has run.
    EXPECT_FALSE(inventory.At(1)->unlocked);
    context.Step(kFrame);
    GameObject* thrown = GameObject::Find("M4Pickup(Clone)");
    if (!thrown) {
        // ADD_FAILURE with a return value is used because the ASSERT macros return nothing and so
        // do not compile in a function that returns a float.
        ADD_FAILURE() << "no pickup thrown";
        return 0;
    }
    // The pickup starts 0.25 below the camera, which stands at a height of 10.
    EXPECT_NEAR(thrown->transform()->position().y, 9.75f, 0.01f);
    return thrown->GetComponent<engine::Rigidbody>()->velocity().z;
}

// Alive, the strength is 4 without input, 8 when moving forward and 2 when moving back. Dead, the
// first two are halved to 2 and 4, while the backward value stays at 2.
TEST(InventoryDrop, ThrowStrengthFollowsTheForwardInputAndDeath) {
    struct Case {
        float inputY;
        bool dead;
        float strength;
    };
    const Case cases[] = {{1, false, 8}, {-1, false, 2}, {0, false, 4},
                          {1, true, 4},  {-1, true, 2},  {0, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputY) + (c.dead ? " dead" : " alive"));
        EXPECT_NEAR(DropSpeed(c.inputY, c.dead), c.strength, 1e-3f);
    }
}

// Drops M4 and checks what is in hand one step later. With no droppable weapon left, the holder
// takes the backup if it is owned, its index exists and the player is alive with more than 1 hit
// point; failing that, it takes Unarmed. If Shotgun is still owned, this change does not happen
// and the current id is still M4.
TEST(InventoryDrop, LastDroppableWeaponGivesWayToTheBackupOrEmptyHands) {
    struct Case {
        const char* name;
        WeaponID backup;
        bool backupOwned;
        float hitPoints;
        bool dead;
        bool otherDroppable; // a second droppable weapon is still owned
        WeaponID expected;
    };
    const Case cases[] = {
        {"backup taken up", WeaponID::Machete, true, 100, false, false, WeaponID::Machete},
        {"backup dropped", WeaponID::Machete, false, 100, false, false, WeaponID::Unarmed},
        {"nearly dead", WeaponID::Machete, true, 1, false, false, WeaponID::Unarmed},
        {"dead", WeaponID::Machete, true, 100, true, false, WeaponID::Unarmed},
        {"backup index past the list", WeaponID::GrenadeLauncher, true, 100, false, false,
         WeaponID::Unarmed},
        {"another droppable left", WeaponID::Machete, true, 100, false, true, WeaponID::M4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context context;
        engine::SetConsoleLogging(false);
        Inventory inventory(context,
                            {{WeaponID::Unarmed, true, false},
                             {WeaponID::Machete, true, false},
                             {WeaponID::M4, true},
                             {WeaponID::Shotgun, true}},
                            c.backup);
        context.Step(kFrame);
        PlayerWeapons& holder = *inventory.holder;
        // Ownership is changed after the first step, so the entries are present in the list and
        // differ just in their `unlocked` flag.
        inventory.At(1)->unlocked = c.backupOwned;
        inventory.At(3)->unlocked = c.otherDroppable;
        inventory.fpsPlayer->hitPoints = c.hitPoints;
        holder.deadDropped = c.dead;
        holder.SelectWeapon(WeaponID::M4);
        holder.DropWeapon(WeaponID::M4);
        context.Step(kFrame);
        EXPECT_EQ(holder.currentWeaponID, c.expected);
        // Machete and Unarmed are not droppable, so after the drop Shotgun is the one weapon that
        // can still count.
        EXPECT_EQ(holder.totalWeapons, c.otherDroppable ? 1 : 0);
        engine::SetConsoleLogging(true);
    }
}

// Drops M4 with the button, which brings up Machete, then presses the button again. Machete is not
// droppable, so it must stay unlocked.
TEST(InventoryDrop, TheDropInputDropsTheWeaponInHandOnly) {
    engine::Context context;
    Inventory inventory(
        context,
        {{WeaponID::Unarmed, true, false}, {WeaponID::Machete, true, false}, {WeaponID::M4, true}});
    PlayerWeapons& holder = *inventory.holder;
    inventory.PastIntro();
    inventory.Press(&InputControl::selectWeap2Press);
    inventory.Settle();
    ASSERT_EQ(holder.currentWeaponID, WeaponID::M4);

    inventory.Press(&InputControl::dropPress);
    inventory.Settle();
    EXPECT_FALSE(inventory.At(2)->unlocked);
    EXPECT_EQ(holder.currentWeaponID, WeaponID::Machete); // the backup weapon
    inventory.Press(&InputControl::dropPress);            // not droppable
    inventory.Settle();
    EXPECT_TRUE(inventory.At(1)->unlocked);

    engine::LogCapture log;
    // An id without an entry is reported in the log and changes nothing that the test would have
    // to restore.
    holder.DropWeapon(WeaponID::Sniper); // not in the inventory
    EXPECT_TRUE(log.Contains("not in the inventory"));
}

} // namespace game::inventory_weapons_test
