#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

// Bad input is logged on purpose in these tests; they read it through LogCapture, so the
// console copy is only noise.
class QuietConsole : public ::testing::Environment {
public:
    void SetUp() override { engine::SetConsoleLogging(false); }
};

[[maybe_unused]] ::testing::Environment* const kQuietConsole =
    ::testing::AddGlobalTestEnvironment(new QuietConsole);

} // namespace
