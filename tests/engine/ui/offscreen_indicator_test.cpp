// The off-screen indicator's target list: duplicates, removal, and targets destroyed while tracked.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/ui/offscreen_indicator.h"

namespace engine {
namespace {

TEST(OffScreenIndicator, TracksTargetsOnceAndDropsDestroyedOnes) {
    Context context;
    auto* holder = GameObject::Create("Indicator");
    auto* indicator = holder->AddComponent<ui::OffScreenIndicator>();
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");

    indicator->AddIndicator(a->transform());
    // The repeated add and the null must both leave the list as it is, so four calls give two
    // targets, a and b.
    indicator->AddIndicator(a->transform());
    indicator->AddIndicator(b->transform());
    indicator->AddIndicator(nullptr);
    EXPECT_EQ(indicator->targetCount(), 2);
    EXPECT_EQ(ui::OffScreenIndicator::Find(), indicator);

    Destroy(a);
    context.Step(0.02f);
    // This is an ASSERT because the next line indexes the list. The count is read only after a
    // step has run, so the test does not require the target to go at the Destroy call itself.
    ASSERT_EQ(indicator->targetCount(), 1);
    EXPECT_EQ(indicator->targets()[0], b->transform());

    indicator->RemoveIndicator(b->transform());
    // A second removal of the same target must do no harm: the count stays at 0.
    indicator->RemoveIndicator(b->transform());
    EXPECT_EQ(indicator->targetCount(), 0);
    EXPECT_FALSE(indicator->IsTracking(b->transform()));
}

TEST(OffScreenIndicator, FindGivesNullWithoutOne) {
    Context context;
    EXPECT_EQ(ui::OffScreenIndicator::Find(), nullptr);
}

} // namespace
} // namespace engine
