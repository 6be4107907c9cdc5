#include "engine/base/log.h"

#include <gtest/gtest.h>

namespace {

// Refusals and broken stores are logged on purpose here; the tests read them through LogCapture,
// so the console copy is only noise.
class QuietConsole : public ::testing::Environment {
public:
    void SetUp() override { engine::SetConsoleLogging(false); }
};

[[maybe_unused]] ::testing::Environment* const kQuietConsole =
    ::testing::AddGlobalTestEnvironment(new QuietConsole);

} // namespace
