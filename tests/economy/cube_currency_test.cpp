// The cube balance, the level's cube pool and the flying cube, and the animated cube counter.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/fps_player.h"
#include "core/locator.h"
#include "economy/block_currency.h"
#include "economy/cube_pickup_manager.h"
#include "economy/cube_pickup_ui.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui.h"
#include "flow/point_system_manager.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

TEST(BlockCurrency, AddCapsRemoveFloorsAndNeitherWrapsRound) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> stored; // nullopt: the key is absent
        bool add;
        std::int32_t amount;
        std::int32_t expected;
    };
    // Adding stops at 9999 and removing stops at 0, but neither applies the other's limit. Adding
    // -1 to the smallest integer stays there and is not raised to 0, while removing the smallest
    // integer from 5 is really an addition and ends at the largest integer, not at 9999. The sums
    // must be formed in a wider type, or these rows would wrap round.
    const Case cases[] = {
        {"absent, plus 1", std::nullopt, true, 1, 1},
        {"up to the cap", 9995, true, 10, 9999},
        {"down to the floor", 3, false, 5, 0},
        {"above the cap from outside, plus 1", 12000, true, 1, 9999},
        {"the largest amount", 9999, true, kMaxInt, 9999},
        {"a huge balance plus the largest amount", kMaxInt, true, kMaxInt, 9999},
        {"below the smallest integer", kMinInt, true, -1, kMinInt},
        {"removing the smallest amount", 5, false, kMinInt, kMaxInt},
        {"removing from the smallest balance", kMinInt, false, 1, 0},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts with empty preferences, so the absent key is truly
        // absent and no balance carries over.
        engine::Context context;
        if (c.stored)
            BlockCurrency::SetBalance(*c.stored);
        if (c.add)
            BlockCurrency::Add(c.amount);
        else
            BlockCurrency::Remove(c.amount);
        EXPECT_EQ(BlockCurrency::Balance(), c.expected) << c.what;
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CubesPickup", -1), c.expected) << c.what;
    }
}

TEST(BlockCurrency, WritingTheBalanceStoresAnyValueAndDeleteRemovesTheKey) {
    engine::Context context;
    EXPECT_EQ(BlockCurrency::Balance(), 0);
    BlockCurrency::Delete(); // absent: nothing to do
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CubesPickup"));
    // SetBalance writes the value as given; the cap of 9999 belongs to Add.
    BlockCurrency::SetBalance(12000);
    EXPECT_EQ(BlockCurrency::Balance(), 12000);
    BlockCurrency::Delete();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CubesPickup"));
    EXPECT_EQ(BlockCurrency::Balance(), 0);
}

// A floor, the registry, a bare player facing +z at the origin, the score, and the level's cube
// pool made of the shipped cube template.
class CubePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The box is one unit high, so a centre at -0.5 puts its upper face at y = 0, the height
        // of the player's origin.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->transform()->SetLocalScale({80, 1, 80});
        floor->AddComponent<engine::BoxCollider>();
        engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
        playerObj->SetTag("Player");
        player = playerObj->AddComponent<FPSPlayer>();
        points = engine::GameObject::Create("PointSystem")->AddComponent<PointSystemManager>();
        cubeTemplate = engine::Templates::Get("pickups/Cube");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // missing template.
        ASSERT_NE(cubeTemplate, nullptr);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The manager with `idle` inactive and `active` active cubes under its pool.
    void MakeManager(int idle, int active) {
        context.BeginConstruction();
        engine::GameObject* holder = engine::GameObject::Create("CubePickupManager");
        pool = engine::GameObject::Create("Pool");
        pool->transform()->SetParent(holder->transform(), false);
        // Every cube begins inactive, and the manager gathers them into its pool when it wakes.
        // Index order follows creation, so the idle ones come first and the busy ones after them.
        for (int i = 0; i < idle + active; ++i)
            engine::Instantiate(*cubeTemplate, pool->transform(), false)->SetActive(false);
        manager = holder->AddComponent<CubePickupManager>();
        manager->poolTransform = pool->transform();
        manager->CubeTemplate = cubeTemplate;
        context.EndConstruction();
        context.ActivateTree(*holder);
        // The busy ones were thrown out by an earlier defeat, far from the player.
        for (int i = idle; i < idle + active; ++i)
            manager->pool[static_cast<std::size_t>(i)]->ActivateCube({50, 0, 50}, {0, 1, 0, 1});
        context.Step(kFrame);
    }

    int ActiveCubes() const {
        int count = 0;
        for (const engine::Ref<CubePickup>& cube : manager->pool)
            count += cube && cube->gameObject()->activeSelf() ? 1 : 0;
        return count;
    }

    engine::Context context;
    engine::LogCapture capture;
    FPSPlayer* player = nullptr;
    PointSystemManager* points = nullptr;
    engine::GameObject* cubeTemplate = nullptr;
    engine::GameObject* pool = nullptr;
    CubePickupManager* manager = nullptr;
};

TEST_F(CubePoolTest, ADefeatWakesIdleCubesFirstAndGrowsThePoolForTheRest) {
    MakeManager(4, 3);
    ASSERT_EQ(manager->pool.size(), 7u);
    EXPECT_EQ(manager->pool[0]->manager.get(), manager);
    EXPECT_EQ(Locator::Get<CubePickupManager>(), manager);

    // A defeat needs ten cubes. Four are idle and the three busy ones are passed over, so six are
    // made: 7 + 6 = 13, all active. The new ones must join the pool's children and know their
    // manager like the old ones.
    manager->SpawnBlocks({0, 0, 20}, nullptr);
    EXPECT_EQ(manager->pool.size(), 13u);
    EXPECT_EQ(ActiveCubes(), 13);
    EXPECT_EQ(pool->transform()->childCount(), 13);
    for (const engine::Ref<CubePickup>& cube : manager->pool)
        EXPECT_EQ(cube->manager.get(), manager);
    context.Step(kFrame);
    EXPECT_TRUE(manager->activeCubes);
}

TEST_F(CubePoolTest, TwoDefeatsInOneFrameFindTheFirstTenBusyAndMakeTenMore) {
    MakeManager(10, 0);
    manager->SpawnBlocks({0, 0, 20}, nullptr);
    EXPECT_EQ(manager->pool.size(), 10u);
    // No frame passes between the two calls, so the ten cubes woken by the first must already
    // count as busy here.
    manager->SpawnBlocks({0, 0, 20}, nullptr);
    EXPECT_EQ(manager->pool.size(), 20u);
    EXPECT_EQ(ActiveCubes(), 20);
}

TEST_F(CubePoolTest, ACubeLandsBesideOrBehindThePointAndLivesFiveToNineSeconds) {
    MakeManager(1, 0);
    CubePickup* cube = manager->pool[0].get();
    struct Case {
        float draw;             // every draw of the activation
        engine::Vector3 offset; // from the spawn point
        float lifetime;
    };
    // Height and lifetime grow evenly with the draw: 0.25 + 2.25 * 0.5 = 1.375 and 5 + 4 * 0.5 =
    // 7. The sideways offsets do not; they are -0.1 for a draw of 0 and 0 for both 0.5 and 1, so
    // no case lands in front of the point.
    for (const Case& c : {Case{0, {-0.1f, 0.25f, -0.1f}, 5}, Case{1, {0, 2.5f, 0}, 9},
                          Case{0.5f, {0, 1.375f, 0}, 7}}) {
        cube->gameObject()->SetActive(false);
        context.random().ScriptNext(std::vector<float>(12, c.draw));
        const engine::Vector3 at(0, 0, 20);
        cube->ActivateCube(at, {0, 1, 0, 1});
        // Twelve values were scripted for one activation; clearing drops any left over, so they
        // cannot leak into later draws.
        context.random().ClearScript();
        const engine::Vector3 offset = cube->position() - at;
        EXPECT_NEAR(offset.x, c.offset.x, 1e-4f) << c.draw;
        EXPECT_NEAR(offset.y, c.offset.y, 1e-4f) << c.draw;
        EXPECT_NEAR(offset.z, c.offset.z, 1e-4f) << c.draw;
        EXPECT_EQ(cube->lifetime, c.lifetime) << c.draw;
        // curTimer holds the moment at which the cube expires, not the time it has left.
        EXPECT_FLOAT_EQ(cube->curTimer, engine::Time::time() + c.lifetime);
        EXPECT_TRUE(cube->gameObject()->activeSelf());
        EXPECT_EQ(cube->material->color(), engine::Color(0, 1, 0, 1));
    }
}

TEST_F(CubePoolTest, NearCubesFlyToThePlayerAndPayFarOnesFallAndExpire) {
    MakeManager(2, 0);
    CubePickup* near = manager->pool[0].get();
    CubePickup* far = manager->pool[1].get();
    BlockCurrency::SetBalance(5);
    // Two activations follow, with twelve values for each. The middle draw lifts a cube by 1.375,
    // which the starting height of -1.375 cancels, so both land at y = 0 and differ only in
    // distance. The player's reach lies between 2.4 and 3.0.
    context.random().ScriptNext(std::vector<float>(24, 0.5f));
    near->ActivateCube({0, -1.375f, 2.4f}, {0, 1, 0, 1}); // lands 2.4 ahead at foot height
    far->ActivateCube({0, -1.375f, 3.0f}, {0, 1, 0, 1});
    context.random().ClearScript();

    for (int i = 0; i < 10 && near->gameObject()->activeSelf(); ++i)
        context.Step(kFrame);
    EXPECT_FALSE(near->gameObject()->activeSelf()) << "the near cube was not collected";
    EXPECT_EQ(BlockCurrency::Balance(), 6);
    EXPECT_EQ(points->EnemyBlocksCollected, 1);
    EXPECT_EQ(points->CollectingEnemyBlocks, 10);

    // The far one only falls, and goes idle at its lifetime (7 s for the middle draw).
    context.StepSeconds(6.5, kFrame);
    EXPECT_TRUE(far->gameObject()->activeSelf());
    context.StepSeconds(1.0, kFrame);
    EXPECT_FALSE(far->gameObject()->activeSelf());
    // A cube that expires pays nothing, so the balance is still the 5 from the start plus the near
    // cube's 1.
    EXPECT_EQ(BlockCurrency::Balance(), 6);
    EXPECT_FALSE(manager->activeCubes);

    // Idle cubes are woken first on the next defeat: the pool does not grow past ten.
    manager->SpawnBlocks({0, 0, 30}, nullptr);
    EXPECT_EQ(manager->pool.size(), 10u);
}

TEST_F(CubePoolTest, ACubeThatExpiresAsItReachesThePlayerIsStillCollected) {
    MakeManager(1, 0);
    CubePickup* cube = manager->pool[0].get();
    context.random().ScriptNext(std::vector<float>(12, 0.5f));
    cube->ActivateCube({0, -0.875f, 0.5f}, {0, 1, 0, 1}); // 0.5 above the feet, 0.5 ahead
    context.random().ClearScript();
    // The timer runs out on the very frame in which the cube is within reach, so the step has both
    // reasons to put it away. Collecting must win, or the player would lose the payment.
    cube->curTimer = engine::Time::time();
    context.Step(kFrame);
    EXPECT_FALSE(cube->gameObject()->activeSelf());
    EXPECT_EQ(BlockCurrency::Balance(), 1);
}

// The counter as the HUD holds it: a label inside a panel of scale 1.
class CubeCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter must not wake before its label and panel are set, because it takes its
        // resting colour from the label.
        context.BeginConstruction();
        engine::GameObject* obj = engine::GameObject::Create("CubePanel");
        obj->AddComponent<engine::RectTransform>();
        engine::GameObject* labelObj = engine::GameObject::Create("CubeText");
        labelObj->transform()->SetParent(obj->transform(), false);
        panel = labelObj->AddComponent<engine::RectTransform>();
        label = labelObj->AddComponent<engine::ui::Text>();
        label->SetColor(engine::Color(0.3f, 0.85f, 0.95f, 1));
        counter = obj->AddComponent<CubePickupUI>();
        counter->label = label;
        counter->panel = panel;
        context.EndConstruction();
        // The balance is stored before the counter wakes, so it opens on 100 and the tests do not
        // begin in the middle of a count.
        BlockCurrency::SetBalance(100);
        context.ActivateTree(*obj);
        context.Step(kFrame);
    }

    engine::Context context;
    engine::ui::Text* label = nullptr;
    engine::RectTransform* panel = nullptr;
    CubePickupUI* counter = nullptr;
};

TEST_F(CubeCounterTest, CountsUpInGreenGrowingAndDownInRedShrinkingThenRestsOnTheBalance) {
    EXPECT_EQ(label->text(), "x 100");
    // The colour at rest is the label's own, kept in 8 bits a channel.
    const engine::Color rest = counter->regularColor;
    // The tolerance is half of one 8-bit step, the largest error that rounding a channel can
    // cause.
    EXPECT_NEAR(rest.g, 0.85f, 0.5f / 255);

    BlockCurrency::Add(10);
    context.Step(kFrame);
    context.Step(kFrame);
    EXPECT_EQ(label->color(), counter->EarningColor);
    EXPECT_GT(counter->labelScale().x, 1.0f);
    // The limit of 200 frames, four seconds at this step, ends the loop if the count never
    // arrives; the checks below then fail and the test does not hang.
    for (int i = 0; i < 200 && counter->currentBalance != 110; ++i)
        context.Step(kFrame);
    EXPECT_EQ(label->text(), "x 110");
    EXPECT_EQ(label->color(), rest);
    EXPECT_EQ(counter->velocity, 0);
    // The text and colour settle as soon as the count arrives, but the scale is given another
    // second to ease back to 1.
    context.StepSeconds(1, kFrame);
    EXPECT_FLOAT_EQ(counter->labelScale().x, 1.0f); // back to rest

    BlockCurrency::Remove(20);
    context.Step(kFrame);
    context.Step(kFrame);
    EXPECT_EQ(label->color(), counter->SpendingColor);
    EXPECT_LT(counter->labelScale().x, 1.0f);
    for (int i = 0; i < 200 && counter->currentBalance != 90; ++i)
        context.Step(kFrame);
    EXPECT_EQ(label->text(), "x 90");
    EXPECT_EQ(label->color(), rest);
}

TEST_F(CubeCounterTest, EnabledAgainAfterTheBalanceChangedShowsTheNewBalance) {
    // The HUD canvas is switched off in the menu, where the daily reward pays in.
    counter->gameObject()->SetActive(false);
    // The change happens while the counter is inactive and sees no frames. After it is enabled, a
    // single frame must show 120, with no counting up from 100.
    BlockCurrency::Add(20);
    counter->gameObject()->SetActive(true);
    context.Step(kFrame);
    EXPECT_EQ(label->text(), "x 120");
}

TEST(CubesAmountText, ShowsTheStoredBalanceWhenEnabled) {
    engine::Context context;
    BlockCurrency::SetBalance(42);
    engine::GameObject* obj = engine::GameObject::Create("Amount");
    auto* text = obj->AddComponent<engine::ui::Text>();
    // Adding the component to an active object enables it at once, so the text is right without a
    // step. The balance and the Text must therefore be there first.
    obj->AddComponent<CubesAmountText>();
    EXPECT_EQ(text->text(), "x 42");
}

} // namespace
} // namespace game
