/*
 * Runs the engine with its runtime installed over real content files and checks what that adds:
 * layer names, navigation meshes, render settings and sprite files. The fixture builds a Context
 * on the test content and calls InstallRuntime before each test body, and Load then brings in a
 * scene by name. The shipped-mesh test makes its own Contexts instead, because it needs a private
 * copy of the content that it can change between runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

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
    // ASSERT leaves only this function, so after a failed load the calling test still goes on.
    // FlushLoads completes the load without stepping a frame.
    void Load(const char* name) {
        ASSERT_TRUE(SceneManager::LoadScene(name));
        SceneManager::FlushLoads();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), name);
    }
    // Members are built before SetUp runs, so InstallRuntime gets a finished Context, a new one
    // for each test.
    Context context{TestContent()};
    void SetUp() override { InstallRuntime(context); }
};

TEST_F(RuntimeTest, TheContentNamesTheGamesLayersAndSkipsBadEntries) {
    EXPECT_EQ(LayerMask::NameToLayer("NPCs"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 13);
    // A name without a layer gives -1, and a layer without a name gives an empty string.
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

// A level's mesh shipped beside its scene is used as it is; a damaged one is passed over for a
// build, with a warning, and the level still gets its mesh.
TEST(RuntimeNavigation, AShippedMeshIsUsedWhenItFitsAndRebuiltWhenDamaged) {
    namespace fs = std::filesystem;
    const fs::path content =
        fs::temp_directory_path() / ("tessera-shipped-mesh-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::copy("tests/data", content, fs::copy_options::recursive);
    const fs::path shipped = content / "scenes" / "NavFloor.navmesh";
    ContextOptions options;
    options.contentRoot = content.string();
    // Returns the path where a mesh built for this scene is cached. Whether that file exists tells
    // the caller if a build took place, which relies on each Context starting without one.
    const auto loadNavFloor = [](Context& context) {
        InstallRuntime(context);
        SceneManager::LoadScene("NavFloor");
        SceneManager::FlushLoads();
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(Vector3(2, 0, 3), hit, 1.0f, NavMesh::AllAreas));
        return fs::path(context.dataFolder()) / "navcache" / "NavFloor.navcache";
    };
    {
        Context building(options);
        const fs::path cache = loadNavFloor(building);
        ASSERT_TRUE(fs::exists(cache));
        // The mesh just built serves as the shipped one, so it is sure to fit the scene.
        fs::copy_file(cache, shipped);
    }
    {
        Context shippedMesh(options);
        EXPECT_FALSE(fs::exists(loadNavFloor(shippedMesh))) << "built although one was shipped";
    }
    {
        // Half the file is still there to be found but cannot be read whole. The capture starts
        // before the Context so that it sees messages from the whole load.
        fs::resize_file(shipped, fs::file_size(shipped) / 2);
        LogCapture capture;
        Context damaged(options);
        EXPECT_TRUE(fs::exists(loadNavFloor(damaged)));
        EXPECT_TRUE(capture.Contains("is damaged"));
    }
    fs::remove_all(content);
}

TEST_F(RuntimeTest, SceneRenderSettingsApplyAndAPlainSceneClearsTheMesh) {
    Load("NavFloor");
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    Load("Alpha"); // no navigation
    NavMeshHit hit;
    // NavFloor's mesh covers this same point, so a miss here means that mesh is gone.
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
    // One file names no texture and the other names one that does not load. Both give null, each
    // with its own message.
    EXPECT_EQ(Assets::Load("sprites/NoTexture.sprite"), nullptr);
    EXPECT_TRUE(capture.Contains("sprite 'sprites/NoTexture.sprite': no \"texture\" path"));
    EXPECT_EQ(Assets::Load("sprites/LostTexture.sprite"), nullptr);
    EXPECT_TRUE(capture.Contains("its texture could not be loaded"));
}

} // namespace
} // namespace engine
