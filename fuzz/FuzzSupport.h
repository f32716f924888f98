#pragma once

#include <string_view>

#include "engine/base/Log.h"

// Loader logs (skipped elements and the like) would flood the fuzzer's output.
inline void silenceEngineLog() {
    engine::setLogSink([](std::string_view) {});
}
