#include "engine/base/log.h"

#include <algorithm>
#include <memory>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {
namespace {

// A sink that logs from its Write starts a nested delivery; past this depth the nested record
// only reaches the console, so two sinks that log about each other cannot recurse forever.
constexpr int kMaxDeliveryDepth = 4;

// Logging is process-wide on purpose: lines are written before any engine context exists and
// after it is gone. Deliberately never destroyed, so sinks that live in static storage can still
// unregister during shutdown.
struct LogRegistry {
    std::vector<LogSink*> sinks;
    int deliveryDepth = 0;
    bool hasRemovedSlots = false; // sinks removed during a delivery leave a null slot until it ends
    bool consoleEnabled = true;
    std::shared_ptr<spdlog::logger> console;
};

LogRegistry& Registry() {
    static LogRegistry* const registry = new LogRegistry();
    return *registry;
}

spdlog::level::level_enum SpdlogLevel(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    case LogLevel::Info:
        break;
    }
    return spdlog::level::info;
}

void WriteConsole(LogRegistry& registry, const LogRecord& record) {
    if (!registry.console) {
        // Not registered with spdlog's registry, so no other code can reconfigure or replace it.
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
        registry.console = std::make_shared<spdlog::logger>("tessera", std::move(sink));
        registry.console->set_pattern("%^%v%$");
    }
    registry.console->log(SpdlogLevel(record.level), "{}", FormatLogLine(record));
}

void CompactSinks(LogRegistry& registry) {
    std::erase(registry.sinks, nullptr);
    registry.hasRemovedSlots = false;
}

void Deliver(LogRegistry& registry, const LogRecord& record) {
    ++registry.deliveryDepth;
    // Indexing instead of iterating: sinks added meanwhile may grow the list, and the count taken
    // here keeps them out of this record.
    const std::size_t count = registry.sinks.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (LogSink* const sink = registry.sinks[i]) {
            sink->Write(record);
        }
    }
    --registry.deliveryDepth;
    if (registry.deliveryDepth == 0 && registry.hasRemovedSlots) {
        CompactSinks(registry);
    }
}

} // namespace

LogSink::~LogSink() {
    RemoveLogSink(this);
}

void AddLogSink(LogSink* sink) {
    LogRegistry& registry = Registry();
    if (sink == nullptr || std::ranges::find(registry.sinks, sink) != registry.sinks.end()) {
        return;
    }
    registry.sinks.push_back(sink);
}

void RemoveLogSink(LogSink* sink) {
    LogRegistry& registry = Registry();
    const auto found = std::ranges::find(registry.sinks, sink);
    if (sink == nullptr || found == registry.sinks.end()) {
        return;
    }
    if (registry.deliveryDepth > 0) {
        // A delivery is walking the list by index; erasing would shift the sinks it has not
        // reached yet.
        *found = nullptr;
        registry.hasRemovedSlots = true;
    } else {
        registry.sinks.erase(found);
    }
}

void SetConsoleLogging(bool enabled) {
    Registry().consoleEnabled = enabled;
}

bool IsConsoleLogging() {
    return Registry().consoleEnabled;
}

void Log(LogLevel level, std::string_view message, std::string_view context) {
    LogRegistry& registry = Registry();
    const LogRecord record{level, std::string(message), std::string(context)};
    if (registry.consoleEnabled) {
        WriteConsole(registry, record);
    }
    if (registry.deliveryDepth < kMaxDeliveryDepth) {
        Deliver(registry, record);
    }
}

void Log(std::string_view message, std::string_view context) {
    Log(LogLevel::Info, message, context);
}

void LogWarning(std::string_view message, std::string_view context) {
    Log(LogLevel::Warning, message, context);
}

void LogError(std::string_view message, std::string_view context) {
    Log(LogLevel::Error, message, context);
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Info:
        break;
    }
    return "Info";
}

std::string FormatLogLine(const LogRecord& record) {
    std::string line = "[";
    line += LogLevelName(record.level);
    line += "] ";
    line += record.message;
    if (!record.context.empty()) {
        line += " (";
        line += record.context;
        line += ')';
    }
    return line;
}

FileLogSink::FileLogSink(const std::filesystem::path& path)
    : file_(path, std::ios::out | std::ios::trunc | std::ios::binary) {
    if (!file_.is_open()) {
        LogError("Cannot open the log file '" + path.string() + "'; its lines are dropped",
                 "FileLogSink");
    }
}

void FileLogSink::Write(const LogRecord& record) {
    if (!file_.is_open()) {
        return;
    }
    file_ << FormatLogLine(record) << '\n';
    file_.flush();
}

LogCapture::LogCapture() {
    AddLogSink(this);
}

LogCapture::~LogCapture() {
    RemoveLogSink(this);
}

void LogCapture::Write(const LogRecord& record) {
    records_.push_back(record);
}

bool LogCapture::Contains(std::string_view text) const {
    return std::ranges::any_of(records_, [text](const LogRecord& record) {
        return record.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::ranges::count(records_, level, &LogRecord::level));
}

} // namespace engine
