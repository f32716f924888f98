#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf semantics into a string ("%d", "%02d", "%.2d", "%.0d", "%.0f", "%.1lf", "%ld", "%s_%d").
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatv(const char* format, va_list args);

}  // namespace engine
