#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// A picture by file name. Without the file it is a placeholder of the asset manifest's size,
// so layout and hit areas are the same with or without the art.
class Texture : public Ref {
public:
    Texture(std::string name, Size size, std::string path)
        : name_(std::move(name)), size_(size), path_(std::move(path)) {}

    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    // Full path of the picture file, empty for a placeholder.
    const std::string& path() const { return path_; }
    bool isPlaceholder() const { return path_.empty(); }

private:
    std::string name_;
    Size size_;
    std::string path_;
};

}  // namespace engine
