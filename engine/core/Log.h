#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// printf-style debug log, tag "lumo". Thread-safe. Lines go to stderr and to the sink, if any.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same with a tag and priority (the start-up hook writes under the tag "main").
void logTagged(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What a player, content author or maintainer must act on: a missing asset, a bad layout, a failed commit.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};
using LogSink = std::function<void(const LogLine&)>;

// Replaces the sink (tests capture lines; nullptr restores stderr only). Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Lines below this level are dropped from stderr (not from the sink). Default Info; LUMO_LOG=debug lowers it.
void setLogLevel(LogLevel level);

}  // namespace engine
