#include "engine/backend/desktop/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

TextureAtlas::~TextureAtlas() {
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
}

std::optional<TextureAtlas::Slot> TextureAtlas::add(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return std::nullopt;
    if (surface->w > kLargestSide || surface->h > kLargestSide) return std::nullopt;
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return std::nullopt;
    const int width = rgba->w;
    const int height = rgba->h;

    // The picture with a border that repeats its edge.
    const int paddedW = width + 2;
    const int paddedH = height + 2;
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(paddedW) * static_cast<std::size_t>(paddedH));
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    for (int y = 0; y < paddedH; ++y) {
        const int from = std::clamp(y - 1, 0, height - 1);
        const auto* in = reinterpret_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(from) * rgba->pitch;
        std::uint32_t* out = padded.data() + static_cast<std::size_t>(y) * paddedW;
        std::memcpy(out + 1, in, static_cast<std::size_t>(width) * 4);
        out[0] = out[1];
        out[paddedW - 1] = out[paddedW - 2];
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    if (rgba != surface) SDL_FreeSurface(rgba);

    for (std::size_t index = 0;; ++index) {
        if (index == pages_.size()) {
            if (pages_.size() >= static_cast<std::size_t>(kMaxPages)) return std::nullopt;
            SDL_Texture* texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageSide,
                                                     kPageSide);
            if (!texture) {
                log("render: cannot make a picture page: %s", SDL_GetError());
                return std::nullopt;
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            pages_.push_back(Page{texture, {}, 0, 0});
        }
        Page& page = pages_[index];
        std::optional<SDL_Rect> place = this->place(page, paddedW, paddedH);
        if (!place) continue;
        if (SDL_UpdateTexture(page.texture, &*place, padded.data(), paddedW * 4) != 0) {
            log("render: cannot fill a picture page: %s", SDL_GetError());
            return std::nullopt;
        }
        ++page.live;
        Slot slot;
        slot.texture = page.texture;
        slot.page = static_cast<int>(index);
        slot.rect = {place->x + 1, place->y + 1, width, height};
        constexpr float kSide = kPageSide;
        slot.uv = {static_cast<float>(slot.rect.x) / kSide, static_cast<float>(slot.rect.y) / kSide,
                   static_cast<float>(width) / kSide, static_cast<float>(height) / kSide};
        return slot;
    }
}

std::optional<SDL_Rect> TextureAtlas::place(Page& page, int width, int height) {
    // The lowest shelf the picture fits on without wasting much of the shelf's height.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < height || shelf.height > height + height / 4 + 2) continue;
        if (shelf.usedWidth + width > kPageSide) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        if (page.usedHeight + height > kPageSide || width > kPageSide) return std::nullopt;
        page.shelves.push_back({page.usedHeight, height, 0});
        page.usedHeight += height;
        best = &page.shelves.back();
    }
    SDL_Rect rect{best->usedWidth, best->y, width, height};
    best->usedWidth += width;
    return rect;
}

void TextureAtlas::release(const Slot& slot) {
    if (slot.page < 0 || static_cast<std::size_t>(slot.page) >= pages_.size()) return;
    Page& page = pages_[static_cast<std::size_t>(slot.page)];
    if (page.live > 0 && --page.live == 0) {
        page.shelves.clear();
        page.usedHeight = 0;
    }
}

}  // namespace engine
