#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// One line per call, printf-style. The sink is replaceable so the headless harness can
// capture lines; the default writes to stderr.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);

// Writes the failed-check line "<what> function:<function> line:<line>" and lets play go on.
void logFailedCheck(const char* what, const char* function, int line);

using LogSink = std::function<void(std::string_view)>;
// Installs a sink and returns the previous one (an empty sink restores stderr).
LogSink setLogSink(LogSink sink);

}  // namespace engine

#define ENGINE_CHECK(condition, what)                                         \
    do {                                                                      \
        if (!(condition)) ::engine::logFailedCheck(what, __func__, __LINE__); \
    } while (false)
