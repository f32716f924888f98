/*
 * Reads a picture's size from the first bytes of a PNG file without decoding it.
 */
#include "engine/resource/PngHeader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace engine {

namespace {

std::uint32_t bigEndian32(const unsigned char* bytes) {
    // Each byte is widened to unsigned before shifting, so a high first byte cannot overflow a
    // signed int. Bytes 0, 0, 1, 0 give 256.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

}  // namespace

std::optional<Size> pngSize(std::string_view bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Covers every read below; the last one, the height, ends at byte 23.
    if (bytes.size() < kPngHeaderBytes) return std::nullopt;
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return std::nullopt;
    if (bigEndian32(header + 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    std::uint32_t width = bigEndian32(header + 16);
    std::uint32_t height = bigEndian32(header + 20);
    // The format caps both at 2^31 - 1 and forbids zero.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    // A float holds whole numbers exactly up to 2^24; larger sizes are rounded.
    return Size(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace engine
