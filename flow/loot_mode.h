#pragma once
// The loot-and-evacuation mode's search: loot spots that appear at random places as a box or a
// nest, the search form that a touched spot opens, and its progress bar that reveals a random
// item with its name and value.

#include <string>
#include <vector>

#include "core/settings_assets.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class FPSPlayer;

TESSERA_ENUM(ItemType, int, Box = 0, Nest = 1, none = 2)

// One item a search can find.
struct BoxItemProp {
    engine::Ref<engine::Sprite> renderSp;
    int MoneyValue = 0;
    std::string Name;

    static void Reflect(engine::TypeBuilder<BoxItemProp>& t);
};

// The items of one kind of spot, from a resource under content/resources.
class Item_Box : public SettingsAsset {
    TESSERA_TYPE(Item_Box, SettingsAsset)
public:
    std::vector<BoxItemProp> ItemProp;

    // The asset stored as that resource, or an empty one. Scenes name it as
    // {"asset": "NAME", "type": "Item_Box"}.
    static Item_Box* Load(std::string_view resourceName);
};

// Shows five of the scene's loot spots 1 s after the start and a new five every 20 s.
class PropManager : public engine::Behaviour {
    TESSERA_TYPE(PropManager, engine::Behaviour)
public:
    static constexpr int kSpotsShown = 5;
    static constexpr float kFirstRefresh = 1;
    static constexpr float kRefreshPeriod = 20;

    std::vector<engine::Ref<engine::GameObject>> SpawnPos; // the spots placed in the scene
    engine::Ref<engine::GameObject> SpawnGameObject;       // carried; nothing reads it
    float SpawnTimeRate = 20;                              // carried; the period is fixed
    engine::Ref<FPSPlayer> _FPSPlayer;

    void Start() override;
    // Hides every spot, forgets the player's touched type and shows a new random five.
    void RefreshProp();
    // count distinct spots picked at random; empty when there are fewer than count or count <= 0.
    std::vector<engine::Ref<engine::GameObject>> GetRandomObj(int count) const;
};

// On each loot spot (named "PropPrefab"): each time it is shown it becomes a box or a nest.
class ProbPrefabsSrc : public engine::Behaviour {
    TESSERA_TYPE(ProbPrefabsSrc, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> NiaoWo; // the nest look: the first child
    engine::Ref<engine::GameObject> Box;    // the box look: the second child
    ItemType _ItemType = ItemType::none;

    void Awake() override;
    void OnEnable() override;
    void RandmIndex();
};

// The search form (UIManager.SerchForm).
class SerchFormSrc : public engine::Behaviour {
    TESSERA_TYPE(SerchFormSrc, engine::Behaviour)
public:
    engine::Ref<Item_Box> BoxItems, NestItems;
    engine::Ref<engine::ui::Text> ResultText;
    engine::Ref<engine::GameObject> HaveUsedtext; // the prompt before a search
    engine::Ref<engine::GameObject> Serched;      // the result panel
    engine::Ref<engine::ui::Image> Image_Item;
    engine::Ref<engine::GameObject> serchProgress; // the progress bar's object
    engine::Ref<engine::GameObject> btnSerch;
    engine::Ref<FPSPlayer> _FPSPlayer;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnClickMoJin(); // the search button
    void SerchByBox();
    void SerchByNest();
    // Called by the bar when it is full: shows the item and hides the searched spot.
    void ShowResult();
    void Init();

private:
    void Search(const Item_Box* items);
    FPSPlayer* Player();
};

// The search's progress bar: fills in 2.5 s of game time, then shows the result.
class GoodLoading : public engine::Behaviour {
    TESSERA_TYPE(GoodLoading, engine::Behaviour)
public:
    static constexpr float kFillRate = 0.4f; // of the bar per second

    engine::Ref<engine::ui::Image> c_loadingImg;
    int m_sceneIndex = 0; // carried; nothing reads it
    float m_fakeProgress = 0;
    float m_realProgress = 0; // carried; never set
    float m_speed = 0.4f;     // carried; the fill rate is kFillRate
    bool Isdone = false;

    void OnEnable() override;
    void Init();
    void UpdateLoading(float progress);
    engine::Routine Fill();
};

} // namespace game
