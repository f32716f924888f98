#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {

// How many leading bytes of a PNG file `pngSize` needs.
inline constexpr std::size_t kPngHeaderBytes = 24;

// Width and height from a PNG's IHDR chunk, which must come first in the file. Empty when the
// bytes do not start a PNG.
std::optional<Size> pngSize(std::string_view bytes);

}  // namespace engine
