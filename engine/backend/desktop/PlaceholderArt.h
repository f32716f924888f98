#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/backend/desktop/TextPainter.h"

namespace engine {

// The largest side of a texture the renderer makes.
inline constexpr int kMaxTextureSide = 4096;

// A placeholder's rounded box, `width` x `height` pixels.
struct RoundedBox {
    RoundedBox(int width, int height)
        : halfW(width / 2.0f), halfH(height / 2.0f), radius(std::min(10.0f, std::min(width, height) / 4.0f)) {}

    // Distance from a pixel's centre to the outer edge, > 0 inside.
    float inside(int x, int y) const {
        float qx = std::max(std::fabs(x + 0.5f - halfW) - (halfW - radius), 0.0f);
        float qy = std::max(std::fabs(y + 0.5f - halfH) - (halfH - radius), 0.0f);
        return radius - std::hypot(qx, qy);
    }
    // The outer edge is softened over one pixel.
    float coverage(int x, int y) const { return std::clamp(inside(x, y) + 0.5f, 0.0f, 1.0f); }

    float halfW, halfH, radius;
};

// A length in pixels as a texture side: whole, at least 1, at most kMaxTextureSide.
inline int placeholderSide(float length) { return std::clamp(static_cast<int>(std::lround(length)), 1, kMaxTextureSide); }

// What stands in for a picture the pack has no file for: a rounded box `width` x `height`
// pixels in a colour of the name's own, with a darker rim and the name written inside. Null
// when no surface can be made.
SDL_Surface* makePlaceholder(TextPainter& text, const std::string& name, int width, int height);

}  // namespace engine
