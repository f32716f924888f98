/*
 * Formats in two passes: measure the text, then write it into a string of that size.
 */
#include "engine/base/Format.h"

#include <cstdio>

namespace engine {

std::string formatv(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatv(format, args);
    va_end(args);
    return out;
}

}  // namespace engine
