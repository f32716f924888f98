/*
 * Hands out one shared Texture per name and decides its size. loadManifest and setManifestSize
 * fill a table of sizes; load consults the texture map first, then the file on disk, then that
 * table, and creates a texture with or without a picture. A size added to the table after a name
 * was loaded has no effect until that texture is dropped, because the cached one is returned
 * first.
 */
#include "engine/resource/TextureCache.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PngHeader.h"

namespace engine {

namespace {

constexpr Size kUnknownSize{64, 64};

// The size a PNG file's header gives.
std::optional<Size> pngFileSize(const std::string& path) {
    char header[kPngHeaderBytes];
    std::ifstream in(path, std::ios::binary);
    // Only the header is read, not the picture. A file shorter than the header fails the read and
    // counts as having no size.
    if (!in.read(header, sizeof header)) return std::nullopt;
    return pngSize(std::string_view(header, sizeof header));
}

// The whole text must be a number: "64" passes, while "64px", "-1" and an empty text give nothing.
// Zero is accepted.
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
        // A file with Windows line ends leaves a '\r' on the line when read elsewhere, and the
        // height would then fail to parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::size_t firstTab = line.find('\t');
        std::size_t secondTab = firstTab == std::string::npos ? firstTab : line.find('\t', firstTab + 1);
        std::optional<int> width, height;
        if (secondTab != std::string::npos) {
            width = parseDimension(std::string_view(line).substr(firstTab + 1, secondTab - firstTab - 1));
            height = parseDimension(std::string_view(line).substr(secondTab + 1));
        }
        // Width and height are both unset when a tab is missing, and firstTab == 0 means an empty
        // name. A bad line costs only itself; the rest is still read.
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
        real = pngFileSize(path);
        if (!real) {
            log("texture: \"%s\" is not a readable PNG; using a placeholder", path.c_str());
            // An empty path makes the texture a placeholder. `onDisk` stays true, so the name is
            // not listed as missing.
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
    // A count of 1 is the map's own RefPtr, so nobody else holds the texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

}  // namespace engine
