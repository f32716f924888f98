#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/resource/Texture.h"

namespace engine {

class FileUtils;

// Textures by name. A PNG that exists gives its real size; otherwise the size comes from the
// asset manifest (assets/images.tsv), and a name in neither gets 64 x 64 and a log line.
// Never returns null.
class TextureCache {
public:
    explicit TextureCache(const FileUtils& files);
    ~TextureCache();

    // Reads "name<TAB>width<TAB>height" lines; '#' starts a comment.
    bool loadManifest(const std::string& path);
    void setManifestSize(const std::string& name, Size size);

    Texture* load(const std::string& name);
    // Drops the cache's references only: textures of live sprites survive.
    void removeAll();
    // Drops the textures that only the cache holds.
    void removeUnused();
    std::size_t count() const { return textures_.size(); }

    // Names with neither a picture nor a manifest row, each once, in the order first asked for.
    const std::vector<std::string>& missingNames() const { return missing_; }

private:
    const FileUtils& files_;
    std::map<std::string, Size> manifest_;
    std::map<std::string, RefPtr<Texture>> textures_;
    std::vector<std::string> missing_;
};

}  // namespace engine
