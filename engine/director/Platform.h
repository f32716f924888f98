#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// What the backend does for the director outside drawing and sound.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void openUrl(const std::string& url) = 0;
    // The title may be empty.
    virtual void messageBox(const std::string& text, const std::string& title) = 0;
    // Size of the drawing surface in pixels.
    virtual Size frameSize() const = 0;
    virtual void viewCreated(const std::string& name) = 0;
};

}  // namespace engine
