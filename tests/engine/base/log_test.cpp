/*
 * Checks the logging front end from the calling side: records go in through the Log functions and
 * are read back from a LogCapture, from a sink built on a callback, or from a file on disk. The
 * fixture keeps the console quiet while a test runs. A sink receives records between its
 * registration and its removal or destruction, so the order of declarations and scopes in the
 * tests decides what each one sees. Several tests change the set of sinks, or log again, from
 * inside a Write.
 */
#include "engine/base/log.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/base/format.h"

namespace engine {
namespace {

// Switches console logging off for the length of a test and then puts back whatever setting it
// found, so one test's choice doesn't leak into the next.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        consoleWasOn_ = IsConsoleLogging();
        SetConsoleLogging(false);
    }
    void TearDown() override { SetConsoleLogging(consoleWasOn_); }

private:
    bool consoleWasOn_ = true;
};

struct CallbackSink final : LogSink {
    // May stay empty, in which case the sink just counts its records.
    std::function<void(const LogRecord&)> onWrite;
    int writes = 0;

    void Write(const LogRecord& record) override {
        // Counted before the callback runs, so a callback that removes this sink still leaves its
        // own record in the total.
        ++writes;
        if (onWrite) {
            onWrite(record);
        }
    }
};

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode returns the bytes as stored, with no line-ending translation on Windows, so the
    // comparison covers the exact file content.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(LogTest, CaptureKeepsLevelMessageAndContextUnchanged) {
    using LogFunction = void (*)(std::string_view, std::string_view);
    struct Line {
        LogFunction log;
        LogLevel level;
        std::string_view message;
        std::string_view context;
    };
    // The samples carry markup, a trailing newline, non-ASCII text and an empty context, since
    // these are what a formatter might strip or alter.
    const Line lines[] = {
        {&Log, LogLevel::Info, "<color=cyan>I.PrintAllServices().services: EMPTY</color>\n",
         "Player"},
        {&LogWarning, LogLevel::Warning, "玩家挂了", ""},
        {&LogError, LogLevel::Error, "There was no light in the gameobject", "Lamp"},
    };
    // A LogCapture registers itself when constructed, so it has to exist before the first line is
    // logged.
    LogCapture capture;
    for (const Line& line : lines) {
        line.log(line.message, line.context);
    }
    // ASSERT rather than EXPECT: with fewer records than lines, the loop below would index past
    // the end.
    ASSERT_EQ(capture.records().size(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        EXPECT_EQ(capture.records()[i].level, lines[i].level);
        EXPECT_EQ(capture.records()[i].message, lines[i].message);
        EXPECT_EQ(capture.records()[i].context, lines[i].context);
    }
    EXPECT_EQ(capture.Count(LogLevel::Info), 1);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("挂了"));
    EXPECT_FALSE(capture.Contains("absent"));
    capture.Clear();
    EXPECT_TRUE(capture.records().empty());
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(LogTest, NestedCapturesEachSeeEveryRecordWhileAlive) {
    // The outer capture gets both records and the inner one only the first, because leaving the
    // inner scope ends its registration.
    LogCapture outer;
    {
        LogCapture inner;
        Log("both");
        EXPECT_EQ(inner.records().size(), 1u);
    }
    Log("outer only");
    ASSERT_EQ(outer.records().size(), 2u);
    EXPECT_EQ(outer.records()[1].message, "outer only");
}

TEST_F(LogTest, SinksRemovedOrDestroyedDuringWriteGetNothingMore) {
    CallbackSink remover;
    CallbackSink removed;
    AddLogSink(&remover);
    auto destroyed = std::make_unique<LogCapture>(); // its turn comes after the remover's
    AddLogSink(&removed);
    LogCapture survivor;
    // Removes itself, removes a sink whose turn hasn't come and destroys a third, all while the
    // record is still being handed out. The sink list must survive this without calling a sink
    // that is gone.
    remover.onWrite = [&](const LogRecord&) {
        RemoveLogSink(&remover);
        RemoveLogSink(&removed);
        destroyed.reset();
    };

    Log("one");
    Log("two");

    // "one" reaches the remover and then the survivor; "two" reaches the survivor alone. That
    // gives 1, 0 and 2.
    EXPECT_EQ(remover.writes, 1);
    EXPECT_EQ(removed.writes, 0);
    EXPECT_EQ(survivor.records().size(), 2u);
}

TEST_F(LogTest, SinkAddedDuringWriteStartsWithTheNextRecord) {
    // Construction registers the capture, so it is taken out again to let the adder be the one
    // that registers it.
    LogCapture late;
    RemoveLogSink(&late);
    CallbackSink adder;
    adder.onWrite = [&](const LogRecord&) { AddLogSink(&late); };
    AddLogSink(&adder);

    Log("first");
    Log("second");
    Log("third"); // the adder adds it again: still one registration

    ASSERT_EQ(late.records().size(), 2u);
    EXPECT_EQ(late.records()[0].message, "second");
    EXPECT_EQ(late.records()[1].message, "third");
}

TEST_F(LogTest, SinkThatLogsFromWriteDoesNotRecurseForever) {
    CallbackSink echo;
    // Logs from inside Write, which would loop without end if each nested record came straight
    // back to this sink.
    echo.onWrite = [](const LogRecord&) { Log("echo"); };
    AddLogSink(&echo);
    LogCapture capture;

    Log("start");

    EXPECT_TRUE(capture.Contains("start"));
    // The exact number of echoes is left open; the test asks only that it stays small.
    EXPECT_LT(capture.records().size(), 10u);
}

TEST_F(LogTest, FileSinkWritesOneLineWithItsLevelPerRecord) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "tessera_base_file_sink.txt";
    {
        FileLogSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        AddLogSink(&sink);
        Log("started");
        LogWarning("低血量", "Player");
        LogError("<b>boom</b>");
    }
    Log("after the sink is gone");

    // The context appears in parentheses after the message and is left out entirely when empty.
    EXPECT_EQ(ReadFile(path), "[Info] started\n[Warning] 低血量 (Player)\n[Error] <b>boom</b>\n");
    std::filesystem::remove(path);
}

TEST_F(LogTest, FileSinkThatCannotOpenLogsAnErrorAndDropsRecords) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "no such folder" / "run.log";
    // Declared before the sink, so an error logged while the sink opens its file is captured too.
    LogCapture capture;
    FileLogSink sink(path);
    AddLogSink(&sink);
    Log("dropped");

    EXPECT_FALSE(sink.IsOpen());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("run.log"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LogTest, FormatConveniencesLogAtTheirLevel) {
    LogCapture capture;
    LogFormat("{0} found", "joystick_area");
    // N0 groups the digits in threes with no decimals, so 12345 becomes 12,345.
    LogWarningFormat("{0} has {1:N0} cubes", "Ann", 12345);
    LogErrorFormat("zoom hold: {0}", true);

    ASSERT_EQ(capture.records().size(), 3u);
    EXPECT_EQ(capture.records()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.records()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.records()[1].message, "Ann has 12,345 cubes");
    EXPECT_EQ(capture.records()[2].level, LogLevel::Error);
    EXPECT_EQ(capture.records()[2].message, "zoom hold: True");
}

} // namespace
} // namespace engine
