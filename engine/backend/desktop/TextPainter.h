#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/backend/desktop/FontTable.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Render.h"

namespace engine {

// How one block of text is drawn, in pixels of the surface it goes to.
struct TextStyle {
    std::string font;  // the game's font name
    int pixelSize = 12;
    Color4B color;
    Color4B outlineColor;
    int outlinePixels = 0;
    bool shadow = false;
    Color4B shadowColor;
    int shadowDx = 0, shadowDy = 0;  // pixels, y down
    TextAlign align = TextAlign::Center;
    int wrapPixels = 0;  // 0: break lines only at newlines
    bool bold = false;
};

// Draws text through SDL_ttf into surfaces. Fonts stay open per file, size and outline width.
class TextPainter {
public:
    explicit TextPainter(const FontTable& fonts);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // A new RGBA surface holding the text (the caller frees it), or null for empty text or
    // when no font can be opened.
    SDL_Surface* render(const std::string& text, const TextStyle& style);
    // The size of the text in pixels at that size, one line per newline; zero for empty text.
    Size measure(const std::string& text, const std::string& font, int pixelSize, bool bold = false);
    // The same at any size, from the nearest whole one: how the game lays its labels out.
    Size measureAt(const std::string& text, const std::string& font, float size, bool bold);
    // The pixel size to draw text at in a box `wrapPixels` wide, asked for at `exactPixels`.
    // Fonts come in whole pixel sizes, and a line the game shrank to fit its box can come out a
    // pixel or two too wide, which would break it inside a word: such text gets the largest
    // whole size at which every line fits. Text far wider than the box keeps its size and wraps.
    int sizeInBox(const std::string& text, const std::string& font, bool bold, float exactPixels, int wrapPixels);

private:
    TTF_Font* font(const std::string& name, int pixelSize, int outline, bool bold = false);
    TTF_Font* open(const std::string& path, int pixelSize, int outline, bool bold);

    const FontTable& fonts_;
    std::map<std::string, TTF_Font*> open_;
    std::set<std::string> failed_;
    // Labels are measured every frame they are laid out; the same text is measured once.
    std::unordered_map<std::string, Size> measured_;
};

}  // namespace engine
