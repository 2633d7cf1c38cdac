/*
 * Formats printf-style messages and sends each finished line to stderr, if its level reaches a
 * threshold, and to an optional sink. The variadic entry points all pass through one formatter,
 * which shares a mutex-guarded state with the two setters.
 */
#include "engine/core/Log.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    LogLevel stderrLevel = LogLevel::Info;

    LogState() {
        // Read once, when the state is first used; any value other than "debug", in any letter
        // case, leaves the threshold at Info.
        if (const char* env = std::getenv("LUMO_LOG"); env && strcasecmp(env, "debug") == 0) {
            stderrLevel = LogLevel::Debug;
        }
    }
};

// Never destroyed: another thread may still log while one that ends the process runs the static
// destructors.
LogState& state() {
    static LogState* const s = new LogState();
    return *s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

// Formats in two passes, measuring on a copy because vsnprintf uses up the va_list it is given.
// "n=%d\n" with 42 measures 5 characters and ends as "n=42" once the newline is trimmed.
void emit(LogLevel level, const char* tag, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error gives a negative length, which becomes an empty line.
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    while (!text.empty() && text.back() == '\n') text.pop_back();

    LogState& s = state();
    // The sink is called under the lock so lines from several threads arrive whole and in order.
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, text.c_str());
    // Gets lines below the stderr threshold too. The sink must not log or call the setters: this
    // thread already holds the mutex, which is not recursive.
    if (s.sink) s.sink(LogLine{level, tag, std::move(text)});
}

}  // namespace

// Logs at Debug, so stderr stays quiet under the default threshold.
void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Debug, "lumo", format, args);
    va_end(args);
}

void logTagged(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, tag, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Warning, "lumo", format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Error, "lumo", format, args);
    va_end(args);
}

// Returns the previous sink so a caller can restore it; an empty one stops forwarding. The lock
// makes this wait for a sink call in progress on another thread.
LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

void setLogLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = level;
}

}  // namespace engine
