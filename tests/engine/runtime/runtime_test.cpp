#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

class RuntimeTest : public ::testing::Test {
protected:
    static ContextOptions TestContent() {
        ContextOptions options;
        options.contentRoot = "tests/data";
        return options;
    }
    void Load(const char* name) {
        ASSERT_TRUE(SceneManager::LoadScene(name));
        SceneManager::FlushLoads();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), name);
    }
    Context context{TestContent()};
    void SetUp() override { InstallRuntime(context); }
};

TEST_F(RuntimeTest, TheContentNamesTheGamesLayersAndSkipsBadEntries) {
    EXPECT_EQ(LayerMask::NameToLayer("NPCs"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 13);
    EXPECT_EQ(LayerMask::NameToLayer("OutOfRange"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("NotANumber"), -1);
    EXPECT_EQ(LayerMask::LayerToName(14), "");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}

TEST_F(RuntimeTest, ASceneWithNavigationGetsAMeshOfItsSolidStaticBoxes) {
    Load("NavFloor");
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(2, 0, 3), hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    // The trigger is no ground to walk on.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(30, 0, 0), hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(RuntimeTest, SceneRenderSettingsApplyAndAPlainSceneClearsTheMesh) {
    Load("NavFloor");
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    Load("Alpha"); // no navigation
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(2, 0, 3), hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(RuntimeTest, ASpriteFileShowsItsWholeTextureAndABadOneLoadsNothing) {
    auto* sprite = dynamic_cast<Sprite*>(Assets::Load("sprites/Chip.sprite"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name(), "Chip");
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->rect().width, 4);
    EXPECT_EQ(sprite->rect().height, 2);
    EXPECT_EQ(sprite->normalizedPivot(), Vector2(0, 1));
    EXPECT_EQ(sprite->pixelsPerUnit(), 50);
    EXPECT_EQ(Assets::Load("sprites/Chip.sprite"), sprite); // one per path

    LogCapture capture;
    EXPECT_EQ(Assets::Load("sprites/NoTexture.sprite"), nullptr);
    EXPECT_TRUE(capture.Contains("sprite 'sprites/NoTexture.sprite': no \"texture\" path"));
    EXPECT_EQ(Assets::Load("sprites/LostTexture.sprite"), nullptr);
    EXPECT_TRUE(capture.Contains("its texture could not be loaded"));
}

} // namespace
} // namespace engine
