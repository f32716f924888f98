/*
 * Turns strings into SDL surfaces with SDL_ttf and answers how large they will be. Drawing and
 * measuring take their fonts from one cache of open fonts, which falls back to the default file
 * when a name's own file cannot be opened. Drawing makes up to three runs of the same text, for
 * shadow, outline and fill, and stacks them on one transparent canvas. Measured sizes are kept by
 * font, size and text, and the queries for fractional sizes and for fitting a box are built on
 * them.
 */
#include "engine/backend/desktop/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

int wrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

SDL_Surface* renderRun(TTF_Font* font, const std::string& text, Color4B color, TextAlign align, int wrap) {
    // Alignment is state of the font, and one cached font serves texts of different alignment, so
    // it is set before each run.
    TTF_SetFontWrappedAlign(font, wrappedAlign(align));
    // The run is drawn opaque and its alpha kept as a surface modulation, which takes effect when
    // blit puts it on the canvas.
    SDL_Color fg{color.r, color.g, color.b, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), fg, static_cast<Uint32>(wrap));
    if (surface) SDL_SetSurfaceAlphaMod(surface, color.a);
    return surface;
}

void blit(SDL_Surface* from, SDL_Surface* to, int x, int y) {
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
    SDL_Rect where{x, y, from->w, from->h};
    SDL_BlitSurface(from, nullptr, to, &where);
}

}  // namespace

// The table is held by reference, so it has to outlive the painter.
TextPainter::TextPainter(const FontTable& fonts) : fonts_(fonts) {}

TextPainter::~TextPainter() {
    // SDL_ttf must still be initialised here, so the painter has to go before TTF_Quit.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* TextPainter::open(const std::string& path, int pixelSize, int outline, bool bold) {
    // Outline and style are set on the font object itself, so each combination gets its own
    // object. The separator keeps size 1 with outline 12 apart from size 11 with outline 2.
    std::string key = path + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(outline) + (bold ? "b" : "");
    auto found = open_.find(key);
    if (found != open_.end()) return found->second;
    // A file that failed once is not tried again at another size, so its message is logged once;
    // sizes opened before that were already found above.
    if (failed_.count(path)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        failed_.insert(path);
        log("fonts: cannot open \"%s\": %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    open_[key] = font;
    return font;
}

TTF_Font* TextPainter::font(const std::string& name, int pixelSize, int outline, bool bold) {
    if (TTF_Font* font = open(fonts_.resolve(name), pixelSize, outline, bold)) return font;
    // If the name already resolved to the default file and that failed, this call ends at once in
    // failed_.
    return open(fonts_.defaultFile(), pixelSize, outline, bold);
}

Size TextPainter::measure(const std::string& text, const std::string& fontName, int pixelSize, bool bold) {
    if (text.empty()) return {};
    // Clamped before the key is built, so sizes above 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::string key = fontName + '\x1f' + std::to_string(pixelSize) + (bold ? "b" : "") + '\x1f' + text;
    auto found = measured_.find(key);
    if (found != measured_.end()) return found->second;
    TTF_Font* measured = font(fontName, pixelSize, 0, bold);
    if (!measured) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing newline counts: for "a\n" the second pass starts
    // at 2, the text's size, and adds an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        int width = 0, height = 0;
        if (end > start) TTF_SizeUTF8(measured, text.substr(start, end - start).c_str(), &width, &height);
        widest = std::max(widest, width);
        ++lines;
        start = end + 1;
    }
    // Counters change every frame; what they showed before is not measured again.
    constexpr std::size_t kMostKept = 4096;
    // The whole cache goes at once, which bounds it at 4096 entries; texts still in use are
    // measured again on their next call.
    if (measured_.size() >= kMostKept) measured_.clear();
    Size size{static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(measured))};
    measured_.emplace(std::move(key), size);
    return size;
}

Size TextPainter::measureAt(const std::string& text, const std::string& font, float size, bool bold) {
    // At 12.4 the text is measured at 12 and scaled by 12.4 / 12, so a width of 60 becomes 62. The
    // lower bound of 1 keeps the division from being by zero.
    int pixels = std::max(1, static_cast<int>(std::lround(size)));
    Size measured = measure(text, font, pixels, bold);
    float factor = size / static_cast<float>(pixels);
    return {measured.width * factor, measured.height * factor};
}

int TextPainter::sizeInBox(const std::string& text, const std::string& font, bool bold, float exactPixels,
                           int wrapPixels) {
    const int asked = std::clamp(static_cast<int>(std::lround(exactPixels)), 1, 512);
    // Whole sizes are not in proportion (hinting), so a line laid out to fit can come out a
    // few percent too wide; text that is wider than that is meant to wrap.
    constexpr float kRounding = 0.85f;
    // For 20.4 the first try is 20 and the last is floor(17.34) = 17.
    const int smallest = std::max(1, static_cast<int>(std::floor(exactPixels * kRounding)));
    for (int size = asked; size >= smallest; --size) {
        if (measure(text, font, size, bold).width <= static_cast<float>(wrapPixels)) return size;
    }
    // Nothing in the range fitted, so the text wraps at the size asked for; a wrapPixels of 0 also
    // ends here for text that has a width.
    return asked;
}

SDL_Surface* TextPainter::render(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    int size = std::clamp(style.pixelSize, 1, 512);
    TTF_Font* inner = font(style.font, size, 0, style.bold);
    if (!inner) return nullptr;
    SDL_Surface* body = renderRun(inner, text, style.color, style.align, style.wrapPixels);
    if (!body) return nullptr;

    int outline = std::clamp(style.outlinePixels, 0, 64);
    SDL_Surface* rim = nullptr;
    if (outline > 0) {
        if (TTF_Font* outer = font(style.font, size, outline, style.bold)) {
            // An outlined line is wider by the outline on both sides. Widening the limit as much,
            // from 100 to 106 for an outline of 3, lets both runs break at the same words.
            int wrap = style.wrapPixels > 0 ? style.wrapPixels + 2 * outline : 0;
            rim = renderRun(outer, text, style.outlineColor, style.align, wrap);
        }
    }
    int pad = rim ? outline : 0;
    int textW = rim ? std::max(rim->w, body->w + 2 * pad) : body->w;
    int textH = rim ? std::max(rim->h, body->h + 2 * pad) : body->h;
    int dx = style.shadow ? style.shadowDx : 0;
    int dy = style.shadow ? style.shadowDy : 0;
    // A shadow to the left or above pushes the text away from the canvas edge: with dx = -3 the
    // text starts at 3 and the shadow at 0; with dx = 2 they start at 0 and 2.
    int baseX = std::max(0, -dx), baseY = std::max(0, -dy);

    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, textW + std::abs(dx), textH + std::abs(dy), 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas) {
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
        if (style.shadow) {
            // The shadow repeats the fill's run, not the outline's, so it needs the same pad to
            // line up with it. If this run fails, the text is drawn without a shadow.
            if (SDL_Surface* shade = renderRun(inner, text, style.shadowColor, style.align, style.wrapPixels)) {
                blit(shade, canvas, baseX + dx + pad, baseY + dy + pad);
                SDL_FreeSurface(shade);
            }
        }
        if (rim) blit(rim, canvas, baseX, baseY);
        blit(body, canvas, baseX + pad, baseY + pad);
    }
    SDL_FreeSurface(body);
    if (rim) SDL_FreeSurface(rim);
    return canvas;
}

}  // namespace engine
