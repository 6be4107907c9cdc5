/*
 * Runs the random loot spots and the search made at them. PropManager hides and picks spots on a
 * timer, and a spot that becomes active makes ProbPrefabsSrc choose its look. On a click
 * SerchFormSrc reads the touched type from FPSPlayer, draws an item from the matching Item_Box and
 * shows the progress object. GoodLoading fills the bar in a routine and then calls ShowResult on
 * the form, so the item is drawn at the click but revealed only when the bar is full.
 */
#include "flow/loot_mode.h"

#include "core/fps_player.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/math/random.h"
#include "engine/scene/assets.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& obj, bool active) {
    if (obj) {
        obj->SetActive(active);
    }
}

// Gives null for a null parent or too few children: with two children, index 2 is refused. A
// negative index isn't caught, so callers must pass 0 or more.
engine::GameObject* ChildObject(engine::Transform* parent, int index) {
    if (parent == nullptr || index >= parent->childCount()) {
        return nullptr;
    }
    return parent->GetChild(index)->gameObject();
}

// Adapts Item_Box::Load to the loader's signature; the file path is unused because Load works from
// the resource name.
engine::Object* LoadItemsAsAsset(const std::string& path, const std::filesystem::path& /*file*/) {
    return Item_Box::Load(path);
}
const engine::AssetLoaderRegistration kItemsLoader("Item_Box", &LoadItemsAsAsset);

} // namespace

void BoxItemProp::Reflect(engine::TypeBuilder<BoxItemProp>& t) {
    t.Field("renderSp", &BoxItemProp::renderSp);
    t.Field("MoneyValue", &BoxItemProp::MoneyValue);
    t.Field("Name", &BoxItemProp::Name);
}

TESSERA_REFLECT(Item_Box) {
    t.Field("ItemProp", &Item_Box::ItemProp);
}

Item_Box* Item_Box::Load(std::string_view resourceName) {
    // The asset is returned even when filling it fails, so callers get an object rather than null.
    // Search copes with an empty item list.
    auto* asset = engine::Context::Current().CreateAsset<Item_Box>();
    asset->SetName(std::string(resourceName));
    if (!ScriptableObjectModifier::FillWithReferences(*asset, resourceName)) {
        engine::LogWarning("Item_Box: no items in resource " + std::string(resourceName) +
                           "; a search there finds nothing");
    }
    return asset;
}

// --- loot spots ---

TESSERA_REFLECT(PropManager) {
    t.Field("SpawnPos", &PropManager::SpawnPos);
    t.Field("SpawnGameObject", &PropManager::SpawnGameObject);
    t.Field("SpawnTimeRate", &PropManager::SpawnTimeRate);
    t.Field("_FPSPlayer", &PropManager::_FPSPlayer);
    t.Operation("RefreshProp", &PropManager::RefreshProp);
}

void PropManager::Start() {
    // The call goes by name, so the string must match the operation registered above.
    InvokeRepeating("RefreshProp", kFirstRefresh, kRefreshPeriod);
}

void PropManager::RefreshProp() {
    // Hiding every spot first means that one picked again goes from inactive to active, which runs
    // ProbPrefabsSrc::OnEnable and rolls its look anew.
    for (const engine::Ref<engine::GameObject>& spot : SpawnPos) {
        SetActive(spot, false);
    }
    // The spot the player touched may just have been hidden, so its type must not stay behind for
    // a search.
    if (_FPSPlayer) {
        _FPSPlayer->_ItemType = ItemType::none;
    }
    for (const engine::Ref<engine::GameObject>& spot : GetRandomObj(kSpotsShown)) {
        SetActive(spot, true);
    }
}

std::vector<engine::Ref<engine::GameObject>> PropManager::GetRandomObj(int count) const {
    std::vector<engine::Ref<engine::GameObject>> picked;
    // With four spots and a count of 5 the result is empty, and RefreshProp then leaves all spots
    // hidden.
    if (count <= 0 || static_cast<int>(SpawnPos.size()) < count) {
        return picked;
    }
    // Drawing from a copy and erasing each pick keeps one list place from being drawn twice and
    // leaves SpawnPos intact. With 8 spots and a count of 5, the excluded upper bound runs 8, 7,
    // 6, 5, 4.
    std::vector<engine::Ref<engine::GameObject>> left = SpawnPos;
    for (int i = 0; i < count; ++i) {
        const int index = engine::Random::Range(0, static_cast<int>(left.size()));
        picked.push_back(left[static_cast<std::size_t>(index)]);
        left.erase(left.begin() + index);
    }
    return picked;
}

TESSERA_REFLECT(ProbPrefabsSrc) {
    t.Field("NiaoWo", &ProbPrefabsSrc::NiaoWo);
    t.Field("Box", &ProbPrefabsSrc::Box);
    t.Field("_ItemType", &ProbPrefabsSrc::_ItemType);
    t.Operation("RandmIndex", &ProbPrefabsSrc::RandmIndex);
}

// Looks already set in the scene are kept. This runs before the first OnEnable, which switches
// both objects.
void ProbPrefabsSrc::Awake() {
    if (!NiaoWo) {
        NiaoWo = ChildObject(transform(), 0);
    }
    if (!Box) {
        Box = ChildObject(transform(), 1);
    }
}

void ProbPrefabsSrc::OnEnable() {
    RandmIndex();
}

void ProbPrefabsSrc::RandmIndex() {
    SetActive(NiaoWo, false);
    SetActive(Box, false);
    // The upper bound is excluded, so the draw is 0 or 1 and both looks are equally likely.
    if (engine::Random::Range(0, 2) == 0) {
        SetActive(Box, true);
        _ItemType = ItemType::Box;
    } else {
        SetActive(NiaoWo, true);
        _ItemType = ItemType::Nest;
    }
}

// --- the search form ---

TESSERA_REFLECT(SerchFormSrc) {
    t.Field("BoxItems", &SerchFormSrc::BoxItems);
    t.Field("NestItems", &SerchFormSrc::NestItems);
    t.Field("ResultText", &SerchFormSrc::ResultText);
    t.Field("HaveUsedtext", &SerchFormSrc::HaveUsedtext);
    t.Field("Serched", &SerchFormSrc::Serched);
    t.Field("Image_Item", &SerchFormSrc::Image_Item);
    t.Field("serchProgress", &SerchFormSrc::serchProgress);
    t.Field("btnSerch", &SerchFormSrc::btnSerch);
    t.Field("_FPSPlayer", &SerchFormSrc::_FPSPlayer);
    t.Operation("OnClickMoJin", &SerchFormSrc::OnClickMoJin);
    t.Operation("ShowResult", &SerchFormSrc::ShowResult);
}

// Searches the scene only while the stored reference is empty, then reuses it. The result can
// still be null, so callers test it.
FPSPlayer* SerchFormSrc::Player() {
    if (!_FPSPlayer) {
        _FPSPlayer = engine::FindObjectOfType<FPSPlayer>();
    }
    return _FPSPlayer.get();
}

void SerchFormSrc::Awake() {
    Init();
}

// Awake and OnDisable both call this, so each opening begins from the same hidden state and
// OnEnable adds just the prompt and the button.
void SerchFormSrc::Init() {
    if (ResultText) {
        ResultText->SetText("");
    }
    if (Image_Item) {
        Image_Item->SetSprite(nullptr);
        Image_Item->gameObject()->SetActive(false);
    }
    SetActive(HaveUsedtext, false);
    SetActive(Serched, false);
    SetActive(serchProgress, false);
    SetActive(btnSerch, false);
}

void SerchFormSrc::OnEnable() {
    engine::Log("开启道具界面");
    SetActive(HaveUsedtext, true);
    SetActive(btnSerch, true);
}

void SerchFormSrc::OnDisable() {
    engine::Log("关闭搜索道具ui");
    Init();
    // The player lets go of the spot as the form closes, so a later click can't act on a spot
    // touched earlier.
    if (FPSPlayer* player = Player()) {
        player->_ItemType = ItemType::none;
        player->triggerObj = nullptr;
    }
}

void SerchFormSrc::Update() {
    // Called for its side effect: it keeps looking for the player until one is found.
    Player();
}

void SerchFormSrc::OnClickMoJin() {
    engine::Log("点击摸金");
    const FPSPlayer* player = Player();
    // A missing player counts as none, which matches neither branch, so the click starts no
    // search.
    const ItemType type = player != nullptr ? player->_ItemType : ItemType::none;
    if (type == ItemType::Nest) {
        SerchByNest();
    } else if (type == ItemType::Box) {
        SerchByBox();
    }
}

void SerchFormSrc::SerchByBox() {
    Search(BoxItems.get());
}

void SerchFormSrc::SerchByNest() {
    Search(NestItems.get());
}

// Fills in the picture and text at once, but the picture's object and the result panel stay
// inactive until ShowResult.
void SerchFormSrc::Search(const Item_Box* items) {
    SetActive(HaveUsedtext, false);
    SetActive(serchProgress, true);
    SetActive(btnSerch, false);
    if (items == nullptr || items->ItemProp.empty()) {
        engine::LogWarning("SerchFormSrc: no items to find here", name());
        return;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(items->ItemProp.size()));
    const BoxItemProp& item = items->ItemProp[static_cast<std::size_t>(pick)];
    if (Image_Item) {
        // The native size comes from the sprite, so the sprite has to be set first.
        Image_Item->SetSprite(item.renderSp.get());
        Image_Item->SetNativeSize();
    }
    if (ResultText) {
        ResultText->SetText(
            engine::StringFormat("成功搜索到物品{0},价值{1}", item.Name, item.MoneyValue));
    }
}

void SerchFormSrc::ShowResult() {
    if (Image_Item) {
        Image_Item->gameObject()->SetActive(true);
    }
    SetActive(Serched, true);
    // Hiding the searched spot keeps it from being used again until RefreshProp shows it.
    if (const FPSPlayer* player = Player(); player != nullptr) {
        SetActive(player->triggerObj, false);
    }
}

// --- the search bar ---

TESSERA_REFLECT(GoodLoading) {
    t.Field("c_loadingImg", &GoodLoading::c_loadingImg);
    t.Field("m_sceneIndex", &GoodLoading::m_sceneIndex);
    t.Field("m_fakeProgress", &GoodLoading::m_fakeProgress);
    t.Field("m_realProgress", &GoodLoading::m_realProgress);
    t.Field("m_speed", &GoodLoading::m_speed);
    t.Field("Isdone", &GoodLoading::Isdone);
    t.Routine("Fill", &GoodLoading::Fill);
}

void GoodLoading::OnEnable() {
    // Must come before the routine: an Isdone left true by the last run would end Fill at its
    // first check.
    Init();
    StartRoutine("Fill");
}

void GoodLoading::Init() {
    if (c_loadingImg) {
        // The fill amount has an effect only on an image of the Filled type.
        c_loadingImg->SetType(engine::ui::Image::Type::Filled);
        c_loadingImg->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
        c_loadingImg->SetFillOrigin(0);
        c_loadingImg->SetFillAmount(0);
    }
    Isdone = false;
    m_fakeProgress = 0;
}

void GoodLoading::UpdateLoading(float progress) {
    if (c_loadingImg) {
        c_loadingImg->SetFillAmount(progress);
    }
}

engine::Routine GoodLoading::Fill() {
    for (;;) {
        co_await engine::NextFrame{};
        if (Isdone) {
            co_return;
        }
        // At 0.4 per second a frame of 0.1 s adds 0.04, so about 25 such frames fill the bar.
        m_fakeProgress += engine::Time::deltaTime() * kFillRate;
        UpdateLoading(m_fakeProgress);
        if (m_fakeProgress >= 1) {
            // The last step can overshoot, as in 0.98 + 0.04 = 1.02, so the bar is set to exactly
            // 1.
            UpdateLoading(1);
            Isdone = true;
            engine::Log("搜索完成2");
            if (SerchFormSrc* form = engine::FindObjectOfType<SerchFormSrc>()) {
                form->ShowResult();
            }
            co_return;
        }
    }
}

} // namespace game
