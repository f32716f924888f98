#include "engine/resource/TextureCache.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {

namespace {

constexpr Size kUnknownSize{64, 64};

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// Width and height from a PNG's IHDR chunk, which must come first in the file.
std::optional<Size> pngSize(const std::string& path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return std::nullopt;
    if (bigEndian32(header + 8) != 13 || std::string_view(reinterpret_cast<char*>(header + 12), 4) != "IHDR")
        return std::nullopt;
    std::uint32_t width = bigEndian32(header + 16);
    std::uint32_t height = bigEndian32(header + 20);
    // The format caps both at 2^31 - 1 and forbids zero.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    return Size(static_cast<float>(width), static_cast<float>(height));
}

std::optional<int> parseDimension(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

TextureCache::TextureCache(const FileUtils& files) : files_(files) {}

TextureCache::~TextureCache() = default;

bool TextureCache::loadManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        log("texture: cannot read the picture manifest \"%s\"", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::size_t firstTab = line.find('\t');
        std::size_t secondTab = firstTab == std::string::npos ? firstTab : line.find('\t', firstTab + 1);
        std::optional<int> width, height;
        if (secondTab != std::string::npos) {
            width = parseDimension(std::string_view(line).substr(firstTab + 1, secondTab - firstTab - 1));
            height = parseDimension(std::string_view(line).substr(secondTab + 1));
        }
        if (!width || !height || firstTab == 0) {
            log("texture: skipping line %d of \"%s\": not \"name<TAB>width<TAB>height\"", number, path.c_str());
            continue;
        }
        manifest_[line.substr(0, firstTab)] = Size(static_cast<float>(*width), static_cast<float>(*height));
    }
    return true;
}

void TextureCache::setManifestSize(const std::string& name, Size size) { manifest_[name] = size; }

Texture* TextureCache::load(const std::string& name) {
    auto cached = textures_.find(name);
    if (cached != textures_.end()) return cached->second.get();

    auto listed = manifest_.find(name);
    std::optional<Size> manifestSize;
    if (listed != manifest_.end()) manifestSize = listed->second;

    std::string path = files_.exists(name) ? files_.fullPath(name) : std::string();
    bool onDisk = !path.empty();
    Size size = kUnknownSize;
    std::optional<Size> real;
    if (onDisk) {
        real = pngSize(path);
        if (!real) {
            log("texture: \"%s\" is not a readable PNG; using a placeholder", path.c_str());
            path.clear();
        }
    }
    if (real) {
        size = *real;
        if (manifestSize && !(*manifestSize == *real))
            log("texture: \"%s\" is %gx%g but the manifest says %gx%g; using the picture's size", name.c_str(),
                real->width, real->height, manifestSize->width, manifestSize->height);
    } else if (manifestSize) {
        size = *manifestSize;
    } else if (!onDisk && std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
        missing_.push_back(name);
        log("texture: no picture and no manifest size for \"%s\"; using 64 x 64", name.c_str());
    }

    auto* texture = new Texture(name, size, path);
    textures_[name] = texture;
    texture->release();  // the cache's RefPtr now holds the only reference
    return texture;
}

void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::removeUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

}  // namespace engine
