/*
 * Paints a labelled box into a new SDL surface, which the caller then owns. The picture's name is
 * hashed to choose the fill colour, so the same name gets the same colour on every run. The box is
 * written pixel by pixel, then the name, without folder or extension, is rendered, shrunk or
 * wrapped if needed, and blended over the middle.
 */
#include "engine/backend/desktop/PlaceholderArt.h"

#include <cstdint>

namespace engine {

namespace {

std::uint32_t hashName(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    // Taking bytes as unsigned keeps the hash of non-ASCII names independent of whether char is
    // signed on the platform.
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

SDL_Color hsv(float hue, float saturation, float value) {
    float c = value * saturation;
    float h = std::fmod(hue, 360.0f) / 60.0f;
    // Hue 90 gives h = 1.5 and x = c / 2, so the second branch sets full green and half red before
    // m lifts all three channels to the wanted brightness.
    float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (h < 1) {
        r = c, g = x;
    } else if (h < 2) {
        r = x, g = c;
    } else if (h < 3) {
        g = c, b = x;
    } else if (h < 4) {
        g = x, b = c;
    } else if (h < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    float m = value - c;
    auto byte = [m](float v) { return static_cast<Uint8>(std::lround((v + m) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}

std::string withoutPng(const std::string& name) {
    std::string base = name;
    std::size_t slash = base.find_last_of('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    // The length test keeps a file called just ".png" from ending up with an empty label.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    return base;
}

}  // namespace

SDL_Surface* makePlaceholder(TextPainter& painter, const std::string& name, int width, int height) {
    width = std::clamp(width, 1, kMaxTextureSide);
    height = std::clamp(height, 1, kMaxTextureSide);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;

    std::uint32_t hash = hashName(name);
    // Different bits of the hash feed each part: hue 0 to 359, saturation 0.35 to 0.64, value 0.78
    // to 0.93.
    SDL_Color fill = hsv(static_cast<float>(hash % 360), 0.35f + static_cast<float>((hash >> 9) % 30) / 100.0f,
                         0.78f + static_cast<float>((hash >> 17) % 16) / 100.0f);
    SDL_Color edge{static_cast<Uint8>(fill.r * 0.55f), static_cast<Uint8>(fill.g * 0.55f),
                   static_cast<Uint8>(fill.b * 0.55f), 255};
    RoundedBox shape(width, height);
    float border = std::min(2.0f, std::min(width, height) / 4.0f);

    // A rounded box with a darker rim, its outer edge softened over one pixel.
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        // SDL may pad rows, so the step between them is the pitch, not width * 4.
        std::uint8_t* row = pixels + static_cast<std::size_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const SDL_Color& c = shape.inside(x, y) < border ? edge : fill;
            std::uint8_t* p = row + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            p[3] = static_cast<std::uint8_t>(std::lround(shape.coverage(x, y) * 255));
        }
    }

    std::string label = withoutPng(name);
    float luminance = (0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b) / 255.0f;
    TextStyle style;
    style.color = luminance > 0.55f ? Color4B{35, 35, 35, 255} : Color4B{250, 250, 250, 255};
    style.pixelSize = std::clamp(height / 3, 7, 13);
    int room = std::max(1, width - 6);
    SDL_Surface* text = painter.render(label, style);
    if (text && text->w > room) {
        // Too long for one line: smaller, then over several lines, shrunk until it fits.
        style.pixelSize = std::max(9, style.pixelSize * room / text->w);
        style.wrapPixels = room;
        // The first pass frees the one-line text. Starting from 9, the sizes tried are 9, 8, 7 and
        // 6; the text at 6 is kept even if it is still too tall, and the blit cuts off what sticks
        // out.
        do {
            SDL_FreeSurface(text);
            text = painter.render(label, style);
        } while (text && text->h > height - 4 && style.pixelSize-- > 6);
    }
    if (text) {
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_Rect where{(width - text->w) / 2, (height - text->h) / 2, text->w, text->h};
        SDL_BlitSurface(text, nullptr, surface, &where);
        SDL_FreeSurface(text);
    }
    return surface;
}

}  // namespace engine
