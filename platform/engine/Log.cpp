/*
 * Sends each message to every live capture, whatever its level, and then to a stderr console
 * logger with its own level and on/off switch. Captures join a shared list when constructed and
 * leave it when destroyed, so they hold just what was written in between.
 */
#include "platform/engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>  // Required for: the console sink
#include <spdlog/spdlog.h>                     // Required for: the logger

#include <algorithm>

namespace Platform {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::vector<LogCapture*> captures;
    bool consoleEnabled = true;
    LogState() {
        // spdlog registers the logger by name and throws if that name is taken, so this may run
        // only once per process.
        console = spdlog::stderr_color_mt("dragrace");
        console->set_pattern("[%L] %v");
        console->set_level(spdlog::level::info);
    }
};

// Built on first use, so logging from another file's static initialiser still finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(message)});
    // The message goes in as an argument, so braces in it print as they are.
    if (s.consoleEnabled) s.console->log(ToSpd(level), "{}", message);
}

void Log::SetConsoleLevel(LogLevel level) { State().console->set_level(ToSpd(level)); }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        // An empty needle counts every entry of exactly this level.
        return e.level == level && (needle.empty() || e.message.find(needle) != std::string::npos);
    }));
}

bool LogCapture::Contains(std::string_view needle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(needle) != std::string::npos; });
}

}  // namespace Platform
