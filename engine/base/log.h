#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One logged line. The message is kept exactly as the caller wrote it: rich-text tags such as
// <color=red>..</color> and Chinese text reach every sink untouched, because the game's own
// overlays and the uploaded run log show them as they are.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context; // name of the object the line is about; empty when none
};

// Receives the records logged while it is registered. Write runs on the main thread inside the
// Log call that produced the record; the record is only valid during the call. A sink may log,
// add sinks or remove sinks (itself included) from Write.
class LogSink {
public:
    LogSink() = default;
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;
    virtual ~LogSink(); // unregisters, so a destroyed sink is never written to

    virtual void Write(const LogRecord& record) = 0;
};

// Adding a sink twice keeps one registration; null is ignored. A sink added during a Write
// receives records from the next one on.
void AddLogSink(LogSink* sink);
// Safe at any time, also from inside a Write: a sink removed then receives nothing more, not even
// the record being delivered. Removing a sink that is not registered does nothing.
void RemoveLogSink(LogSink* sink);

// The console sink writes every record to stderr through spdlog, warnings in yellow and errors in
// red when stderr is a terminal. It is on at start; tests switch it off to stay quiet.
void SetConsoleLogging(bool enabled);
bool IsConsoleLogging();

void Log(LogLevel level, std::string_view message, std::string_view context = {});
void Log(std::string_view message, std::string_view context = {});
void LogWarning(std::string_view message, std::string_view context = {});
void LogError(std::string_view message, std::string_view context = {});

const char* LogLevelName(LogLevel level); // "Info", "Warning", "Error"

// The one-line text shared by the console and log files: "[Warning] message (context)", the
// context part left out when it is empty.
std::string FormatLogLine(const LogRecord& record);

// Writes each record as one FormatLogLine line to a file, flushed at once so a crash loses
// nothing. Register it with AddLogSink; it unregisters itself when destroyed.
class FileLogSink final : public LogSink {
public:
    // Truncates the file. When it cannot be opened, logs an error and drops every record.
    explicit FileLogSink(const std::filesystem::path& path);

    bool IsOpen() const { return file_.is_open(); }
    void Write(const LogRecord& record) override;

private:
    std::ofstream file_;
};

// Records every record logged while it is alive, for tests. Captures nest: each live capture sees
// every record.
class LogCapture final : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;

    void Write(const LogRecord& record) override;

    // Valid until Clear or the end of the capture.
    const std::vector<LogRecord>& records() const { return records_; }
    // True when a captured message contains the text.
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
};

} // namespace engine
