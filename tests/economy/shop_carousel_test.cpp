/*
 * Builds a five-weapon shop and checks how its carousel places, slides and reports its models
 * under direct calls, a selection tile and swipes. The fixture opens the shop at a chosen index,
 * and a test then acts on the page and steps the context frame by frame, since slides advance only
 * with time. Positions, visibility and materials are folded into one string, so a single
 * comparison covers the whole row. The context must outlive the rig built on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/weapon_selection.h"
#include "engine/base/log.h"
#include "flow/ui_swipe.h"
#include "tests/economy/shop_rig.h"

namespace game::shop_test {
namespace {

using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class ShopCarouselTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Five weapons; the carousel starts at `index`.
    WeaponWorldSpacePage& Open(int index = 0) {
        rig = std::make_unique<ShopRig>(
            context, std::vector<WeaponID>{WeaponID::M1911, WeaponID::Shotgun, WeaponID::AK47,
                                           WeaponID::Sniper, WeaponID::GrenadeLauncher});
        // The index is written unclamped, after the rig is active but before the first frame; the
        // case that starts at 9 relies on the page bringing it down to 4.
        rig->page->selectedWeaponIndex = index;
        // Cleared before the step, so a test that installs its own callback afterwards sees only
        // the selections it causes.
        rig->page->onWeaponSelected = nullptr;
        context.Step(kFrame);
        return *rig->page;
    }

    // Where each model stands ("-" when hidden) and what it is drawn with ("d" diffuse, "t"
    // transparent), in carousel order.
    std::string Layout() const {
        std::string out;
        for (const engine::Ref<UIWeapon>& item : rig->page->weapon) {
            if (!item->gameObject()->activeSelf()) {
                out += "- ";
                continue;
            }
            const Vector3 p = item->localPosition();
            const auto* body = item->GetComponentInChildren<engine::MeshRenderer>();
            const bool front = body->sharedMaterial() == rig->diffuse;
            // Rounding hides float residue, and "b" marks a negative z. A transparent model at
            // (-1, 0, -1) gives "-1bt ", a diffuse one at the origin "0d ". Each token ends in a
            // space, so the expected strings do too.
            out += std::to_string(std::lround(p.x)) + (std::lround(p.z) < 0 ? "b" : "") +
                   (front ? "d " : "t ");
        }
        return out;
    }

    engine::Context context;
    engine::LogCapture capture;
    std::unique_ptr<ShopRig> rig;
};

TEST_F(ShopCarouselTest, TheSelectionStandsInFrontBetweenItsNeighbours) {
    struct Case {
        int index;
        std::string layout;
        int selected;
    };
    const Case cases[] = {
        {0, "0d 1bt - - - ", 0},
        {2, "- -1bt 0d 1bt - ", 2},
        {4, "- - - -1bt 0d ", 4},
        {9, "- - - -1bt 0d ", 4}, // beyond the list: the last weapon
    };
    for (const Case& c : cases) {
        WeaponWorldSpacePage& page = Open(c.index);
        EXPECT_EQ(Layout(), c.layout) << c.index;
        EXPECT_EQ(page.SelectedWeaponIndex(), c.selected) << c.index;
        // Replacing the rig pointer frees only the struct, not the scene objects, so the old shop
        // is destroyed and a frame stepped before the next one is built.
        engine::Destroy(rig->root);
        context.Step(kFrame);
    }
}

TEST_F(ShopCarouselTest, AScrollSlidesEveryModelOnePlaceAndThenReportsTheSelection) {
    WeaponWorldSpacePage& page = Open(1);
    std::vector<int> reported;
    page.onWeaponSelected = [&](UIWeapon* w) { reported.push_back(static_cast<int>(w->id)); };
    // ScrollLeft moves the models left and so raises the index, here from 1 to 2; ScrollRight
    // lowers it.
    page.ScrollLeft();
    EXPECT_TRUE(page.scrolling);
    // The far one came in at the back, the next one is drawn in front on its way there.
    EXPECT_EQ(Layout(), "-1bt 0d 1bd 2bt - ");
    page.ScrollLeft(); // a second press while sliding is lost
    // A neighbour is √2 units from the centre, at 4 units a second: 0.35 s, about 21 frames.
    int frames = 0;
    // The cap of 60 frames ends the loop if a slide never finishes.
    while (page.scrolling && frames < 60) {
        context.Step(kFrame);
        ++frames;
    }
    // √2 / 4 is 0.354 s, or 21.2 frames, so the slide ends in the 22nd.
    EXPECT_NEAR(frames, 22, 2);
    EXPECT_EQ(page.SelectedWeaponIndex(), 2);
    EXPECT_EQ(Layout(), "- -1bt 0d 1bt - ");
    EXPECT_EQ(reported, std::vector<int>{static_cast<int>(WeaponID::AK47)});

    page.ScrollRight();
    context.StepSeconds(1, kFrame);
    EXPECT_EQ(page.SelectedWeaponIndex(), 1);
    EXPECT_EQ(Layout(), "-1bt 0d 1bt - - ");
}

TEST_F(ShopCarouselTest, TheEndsOfTheListDoNotScroll) {
    WeaponWorldSpacePage& first = Open(0);
    first.ScrollRight();
    EXPECT_FALSE(first.scrolling);
    EXPECT_EQ(first.SelectedWeaponIndex(), 0);
    engine::Destroy(rig->root);
    context.Step(kFrame);

    WeaponWorldSpacePage& last = Open(4);
    last.ScrollLeft();
    EXPECT_FALSE(last.scrolling);
    EXPECT_EQ(last.SelectedWeaponIndex(), 4);
}

TEST_F(ShopCarouselTest, ATileThreePlacesAwayScrollsThreeTimesHalfASecondApart) {
    WeaponWorldSpacePage& page = Open(0);
    auto* tile = Child(nullptr, "Tile")->AddComponent<WeaponSelection>();
    tile->index = 3;
    context.Step(kFrame);
    std::vector<float> slideStarts;
    bool wasScrolling = false;
    tile->OnClick();
    for (int i = 0; i < 180; ++i) {
        // Only the change from still to scrolling is recorded. The sample is taken before the
        // step, so a slide begun by OnClick itself counts at i = 0. A slide lasts about 0.35 s and
        // the starts are 0.5 s apart, which leaves a still gap that separates them.
        if (page.scrolling && !wasScrolling) {
            slideStarts.push_back(engine::Time::time());
        }
        wasScrolling = page.scrolling;
        context.Step(kFrame);
    }
    EXPECT_EQ(page.SelectedWeaponIndex(), 3);
    ASSERT_EQ(slideStarts.size(), 3u);
    EXPECT_NEAR(slideStarts[1] - slideStarts[0], 0.5f, 0.05f);
    EXPECT_NEAR(slideStarts[2] - slideStarts[1], 0.5f, 0.05f);

    tile->index = 1; // back the other way
    tile->OnClick();
    context.StepSeconds(2, kFrame);
    EXPECT_EQ(page.SelectedWeaponIndex(), 1);
}

TEST_F(ShopCarouselTest, SwipesScrollTheCarousel) {
    WeaponWorldSpacePage& page = Open(2);
    auto* swipe = Child(nullptr, "Swipe")->AddComponent<UISwipe>();
    page.swipe = swipe;
    page.gameObject()->SetActive(false); // the subscriptions are made when enabled
    page.gameObject()->SetActive(true);
    context.Step(kFrame);
    engine::PointerEventData event;
    event.position = {400, 300};
    swipe->OnPointerDown(event);
    event.position = {300, 300}; // the finger moved left: the next weapon comes in
    swipe->OnPointerUp(event);
    context.StepSeconds(1, kFrame);
    EXPECT_EQ(page.SelectedWeaponIndex(), 3);
}

} // namespace
} // namespace game::shop_test
