/*
 * Plays a loot level assembled in code, from searching a spot to reaching the evacuation point.
 * PropManager shows a random handful of spots, touching one stores its type and object on the
 * player, and the search form reads these to name the find and clears them when it closes.
 * EvacuteMgr counts down separately and then reveals one exit, which leads to the success panel.
 * Touches are delivered by calling the player's OnTriggerEnter directly, so physics plays no part,
 * and time moves only when a test steps the context.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/locator.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/physics/physics.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/evacuation.h"
#include "flow/loot_mode.h"
#include "flow/ui_manager.h"

namespace game {
namespace {

// A wait can end a frame late, so checks around a delay leave a margin on either side of it, such
// as 2.4 s and 2.6 s for a delay of 2.5 s.
constexpr double kFrame = 0.02;

engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    engine::GameObject* child = engine::GameObject::Create(name);
    child->transform()->SetParent(parent->transform());
    return child;
}

// A loot level: the player, six loot spots, the search form with its bar, two evacuation points
// and the success panel, wired as the interface root wires them.
class LootModeTest : public ::testing::Test {
protected:
    // The Locator is created first, so it exists before anything else is activated. The rest is
    // built inside one construction block, which lets every reference be wired before any
    // component starts; the separate trees are activated at the end.
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        context.BeginConstruction();
        engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
        player = playerObj->AddComponent<FPSPlayer>();

        engine::GameObject* ui = engine::GameObject::Create("UIManager");
        root = ui->AddComponent<UIManager>();
        engine::GameObject* formObj = Child(ui, "SerchForm");
        form = formObj->AddComponent<SerchFormSrc>();
        form->HaveUsedtext = Child(formObj, "HaveUsedtext");
        form->btnSerch = Child(formObj, "btnSerch");
        form->Serched = Child(formObj, "Serched");
        form->ResultText = Child(formObj, "Result")->AddComponent<engine::ui::Text>();
        form->Image_Item = Child(formObj, "Image_Item")->AddComponent<engine::ui::Image>();
        engine::GameObject* barObj = Child(formObj, "serchProgress");
        bar = barObj->AddComponent<GoodLoading>();
        bar->c_loadingImg = Child(barObj, "Fill")->AddComponent<engine::ui::Image>();
        form->serchProgress = barObj;
        auto* boxes = context.CreateAsset<Item_Box>();
        // Each asset holds a single item, so a random draw from it has one outcome: a box gives
        // the Gold Bar worth 300, a nest the Egg worth 40. That lets the test predict the result
        // text exactly.
        boxes->ItemProp = {BoxItemProp{{}, 300, "Gold Bar"}};
        auto* nests = context.CreateAsset<Item_Box>();
        nests->ItemProp = {BoxItemProp{{}, 40, "Egg"}};
        form->BoxItems = boxes;
        form->NestItems = nests;
        // Closed from the start; touching a spot is what opens it.
        formObj->SetActive(false);
        root->SerchForm = formObj;
        engine::GameObject* success = Child(ui, "SuccessForm");
        success->AddComponent<SuccessForm>();
        success->SetActive(false);
        root->SuccessForm = success;

        engine::GameObject* lootObj = engine::GameObject::Create("Loot");
        spots = lootObj->AddComponent<PropManager>();
        spots->_FPSPlayer = player;
        // Six spots are one more than the five shown at a time, so each draw leaves one out.
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* spot = engine::GameObject::Create("PropPrefab");
            // The test never assigns the spot's two looks, so ProbPrefabsSrc takes them from these
            // children; they have to be there before it starts.
            Child(spot, "Nest");
            Child(spot, "Box");
            spot->AddComponent<ProbPrefabsSrc>();
            spot->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
            spots->SpawnPos.emplace_back(spot);
        }

        engine::GameObject* evacObj = engine::GameObject::Create("Evacuation");
        evacuation = evacObj->AddComponent<EvacuteMgr>();
        evacuation->timer = 90;
        evacuation->timeText = Child(evacObj, "Time")->AddComponent<engine::ui::Text>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* point = engine::GameObject::Create("Evacuate Point");
            point->SetTag("EvacuateEffect");
            point->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
            evacuation->EvacuteGameObjects.emplace_back(point);
        }
        context.EndConstruction();
        for (engine::GameObject* obj : {playerObj, ui, lootObj, evacObj}) {
            context.ActivateTree(*obj);
        }
        // The points and spots are roots of their own, not children of their managers, so
        // activating the managers did not reach them.
        for (const engine::Ref<engine::GameObject>& point : evacuation->EvacuteGameObjects) {
            context.ActivateTree(*point);
        }
        for (const engine::Ref<engine::GameObject>& spot : spots->SpawnPos) {
            context.ActivateTree(*spot);
        }
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    void Run(double seconds) { context.StepSeconds(seconds, kFrame); }
    // Gives the objects switched on themselves, in list order. The entries must be alive, as they
    // are used without a null check.
    std::vector<engine::GameObject*>
    Shown(const std::vector<engine::Ref<engine::GameObject>>& objects) const {
        std::vector<engine::GameObject*> shown;
        for (const engine::Ref<engine::GameObject>& obj : objects) {
            if (obj->activeSelf()) {
                shown.push_back(obj.get());
            }
        }
        return shown;
    }

    engine::Context context;
    FPSPlayer* player = nullptr;
    UIManager* root = nullptr;
    SerchFormSrc* form = nullptr;
    GoodLoading* bar = nullptr;
    PropManager* spots = nullptr;
    EvacuteMgr* evacuation = nullptr;
};

TEST_F(LootModeTest, FiveSpotsAppearAfterASecondAndASearchRevealsAnItemAfterTwoAndAHalf) {
    // Opened before the first frame so that it catches the message logged when the search ends.
    engine::LogCapture log;
    context.Step(kFrame);
    // One frame lets the components start, so the full second that follows counts from a running
    // level.
    Run(1.0);
    const std::vector<engine::GameObject*> shown = Shown(spots->SpawnPos);
    ASSERT_EQ(shown.size(), 5u);
    // A set drops repeats, so a size of five proves that no spot was drawn twice.
    EXPECT_EQ(std::set<engine::GameObject*>(shown.begin(), shown.end()).size(), 5u);
    engine::GameObject* spot = shown[0];
    const ProbPrefabsSrc* look = spot->GetComponent<ProbPrefabsSrc>();
    ASSERT_NE(look->_ItemType, ItemType::none);
    EXPECT_NE(look->Box->activeSelf(), look->NiaoWo->activeSelf()); // one look at a time

    // The player walks into the spot and presses search.
    player->OnTriggerEnter(*spot->GetComponent<engine::Collider>());
    ASSERT_TRUE(root->SerchForm->activeSelf());
    EXPECT_TRUE(form->HaveUsedtext->activeSelf());
    EXPECT_TRUE(form->btnSerch->activeSelf());
    form->OnClickMoJin();
    EXPECT_FALSE(form->btnSerch->activeSelf());
    EXPECT_TRUE(form->serchProgress->activeSelf());
    const std::string expected = look->_ItemType == ItemType::Box ? "成功搜索到物品Gold Bar,价值300"
                                                                  : "成功搜索到物品Egg,价值40";
    // The item is drawn and its text written at the click; the wait that follows only delays
    // revealing the Serched part.
    EXPECT_EQ(form->ResultText->text(), expected);
    Run(2.4);
    EXPECT_FALSE(form->Serched->activeSelf());
    EXPECT_LT(bar->c_loadingImg->fillAmount(), 1);
    Run(0.2);
    EXPECT_TRUE(form->Serched->activeSelf());
    EXPECT_TRUE(bar->Isdone);
    EXPECT_FALSE(spot->activeSelf()); // searched: the spot is gone
    EXPECT_TRUE(log.Contains("搜索完成2"));

    // Closing the form resets it and the player's spot.
    root->SerchForm->SetActive(false);
    EXPECT_EQ(player->_ItemType, ItemType::none);
    EXPECT_FALSE(player->triggerObj);
    EXPECT_EQ(form->ResultText->text(), "");
    // With no spot touched the button does nothing.
    root->SerchForm->SetActive(true);
    form->OnClickMoJin();
    EXPECT_TRUE(form->btnSerch->activeSelf());
}

TEST_F(LootModeTest, FewerSpotsThanFiveShowNoneAndTheRedrawEvery20sForgetsTheTouchedType) {
    // Asking for none, or for more than the six there are, gives an empty list instead of a
    // partial one; asking for exactly six gives them all.
    EXPECT_TRUE(spots->GetRandomObj(0).empty());
    EXPECT_TRUE(spots->GetRandomObj(7).empty());
    EXPECT_EQ(spots->GetRandomObj(6).size(), 6u);
    context.Step(kFrame);
    Run(1.0);
    // Set by hand, without touching a spot, so the redraw is the only thing here that can set it
    // back to none.
    player->_ItemType = ItemType::Box;
    Run(20.1);
    EXPECT_EQ(player->_ItemType, ItemType::none);
    // The old spots must be hidden before new ones are shown: two draws of five out of six could
    // otherwise leave all six visible.
    EXPECT_EQ(Shown(spots->SpawnPos).size(), 5u);
}

TEST_F(LootModeTest, TheCountdownShowsOnePointAndReachingItOpensTheSuccessPanel) {
    engine::LogCapture log;
    context.Step(kFrame);
    // After one frame 89.98 s remain, which is 1 minute and 29 whole seconds. Only the first four
    // characters are compared because a phrase follows the time.
    EXPECT_EQ(evacuation->timeText->text().substr(0, 4), "1:29");
    // SetUp left both points active, so the manager has to hide them by the first frame.
    EXPECT_TRUE(Shown(evacuation->EvacuteGameObjects).empty());
    Run(88.0);
    // 88.02 s of the 90 have passed, so almost two seconds remain. The next wait brings the total
    // to 90.12 s, just past the end.
    EXPECT_TRUE(Shown(evacuation->EvacuteGameObjects).empty());
    EXPECT_NE(evacuation->timeText->text().find("后显示撤离点"), std::string::npos);
    Run(2.1);
    const std::vector<engine::GameObject*> points = Shown(evacuation->EvacuteGameObjects);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(evacuation->timeText->text(), "撤离点已刷新，速去撤离！");
    EXPECT_TRUE(log.Contains("倒计时结束！"));

    // The player walks into the point: the success panel 2 s later, holding game time.
    player->OnTriggerEnter(*points[0]->GetComponent<engine::Collider>());
    Run(1.9);
    EXPECT_FALSE(root->SuccessForm->activeSelf());
    Run(0.2);
    EXPECT_TRUE(root->SuccessForm->activeSelf());
    // The time scale is global. The panel stops it while open and must restore it on closing, as
    // checked at the end, or whatever runs next would stand still.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);

    // So close to the cap of 9999, a reward of 499 or more is enough to reach it.
    engine::PlayerPrefs::SetInt("CubesPickup", 9500);
    root->SuccessForm->GetComponent<SuccessForm>()->VideoGetCube();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CubesPickup"), 9999) << "the reward is capped";
    root->SuccessForm->SetActive(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

} // namespace
} // namespace game
