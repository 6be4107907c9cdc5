// Instantiate copies a tree's fields directly. What it makes must be what writing the original
// out and reading it back would make: checked on every template the game ships, whose
// components hold every kind of field the game has (records, lists and optional values,
// widget events, curves, references within the tree and out of it).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/templates.h"

namespace {

namespace fs = std::filesystem;

// References out of the tree written as the objects they are.
class InstanceWriter : public engine::RefWriter {
public:
    engine::Json Write(const engine::Object* target) override {
        return engine::Json{{"instance", target->GetInstanceID()}};
    }
};

std::vector<std::string> ShippedTemplates() {
    std::vector<std::string> names;
    const fs::path root = "content/templates";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            fs::path name = fs::relative(entry.path(), root);
            name.replace_extension();
            names.push_back(name.generic_string());
        }
    }
    return names;
}

TEST(TemplateClones, EveryShippedTemplateClonesToTheTreeItWasMadeFrom) {
    engine::ContextOptions options;
    options.contentRoot = "content";
    engine::Context context(options);
    engine::InstallRuntime(context);
    const engine::LogCapture log;
    const std::vector<std::string> names = ShippedTemplates();
    ASSERT_GT(names.size(), 50u);
    InstanceWriter refs;
    for (const std::string& name : names) {
        engine::GameObject* original = engine::Templates::Get(name);
        ASSERT_NE(original, nullptr) << name;
        // Inactive, so that no Awake or OnEnable of the clone changes what was copied.
        const bool active = original->activeSelf();
        original->SetActive(false);
        engine::GameObject* clone = engine::Instantiate(*original);
        ASSERT_NE(clone, nullptr) << name;
        engine::Json want = engine::WriteTree(*original, refs);
        want["name"] = original->name() + "(Clone)";
        EXPECT_EQ(engine::WriteTree(*clone, refs), want) << name;
        engine::DestroyImmediate(clone);
        original->SetActive(active);
    }
    for (const engine::LogRecord& record : log.records()) {
        EXPECT_EQ(record.message.find("Instantiate"), std::string::npos) << record.message;
    }
}

} // namespace
