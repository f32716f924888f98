/*
 * Sends each log line to a replaceable sink, or to stderr when none is set. One mutex guards both
 * writing and swapping the sink.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/Format.h"

namespace engine {

namespace {

std::mutex& sinkMutex() {
    // A function-local static is built on first use, so logging works even during static
    // initialisation elsewhere.
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void logLine(std::string_view line) {
    // The lock is held while the sink runs, so a sink must not log or call setLogSink itself.
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatv(format, args);
    va_end(args);
    logLine(line);
}

void logFailedCheck(const char* what, const char* function, int line) {
    log("%s function:%s line:%d", what, function, line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
