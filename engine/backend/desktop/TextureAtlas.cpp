/*
 * Packs pictures into a few large SDL textures and hands out slots that say where each one lies.
 * Adding a picture copies it with a one-texel border, looks for a page and a shelf with room, and
 * uploads it there. Releasing a slot returns its place to the shelf, merged with free neighbours,
 * so the slot has to come back with the page and rectangle it was given. Free places, shelf widths
 * and the count of live pictures per page are the shared state that both sides must keep in step.
 */
#include "engine/backend/desktop/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

TextureAtlas::~TextureAtlas() {
    // This ends the textures of all slots handed out. The renderer must still exist, since
    // destroying it destroys its textures too.
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
}

std::optional<TextureAtlas::Slot> TextureAtlas::add(SDL_Surface* surface, int near) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return std::nullopt;
    if (surface->w > kLargestSide || surface->h > kLargestSide) return std::nullopt;
    // Pages take 32-bit texels in one format, so other surfaces go through a temporary copy, freed
    // below; the caller's own surface is never freed.
    SDL_Surface* art = surface->format->format == kPageFormat
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, kPageFormat, 0);
    if (!art) return std::nullopt;
    const int width = art->w;
    const int height = art->h;

    // The picture with a border that repeats its edge.
    const int paddedW = width + 2;
    const int paddedH = height + 2;
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(paddedW) * static_cast<std::size_t>(paddedH));
    if (SDL_MUSTLOCK(art)) SDL_LockSurface(art);
    for (int y = 0; y < paddedH; ++y) {
        // The first and last rows are read twice: for a height of 3 the padded rows 0 to 4 come
        // from rows 0, 0, 1, 2, 2.
        const int from = std::clamp(y - 1, 0, height - 1);
        const auto* in = reinterpret_cast<const std::uint8_t*>(art->pixels) + static_cast<std::size_t>(from) * art->pitch;
        std::uint32_t* out = padded.data() + static_cast<std::size_t>(y) * paddedW;
        // Rows are copied one by one because the surface's pitch can be larger than width * 4,
        // while the padded copy has no gaps.
        std::memcpy(out + 1, in, static_cast<std::size_t>(width) * 4);
        // Done on the border rows as well, which fills the corners with the picture's corner
        // texels.
        out[0] = out[1];
        out[paddedW - 1] = out[paddedW - 2];
    }
    if (SDL_MUSTLOCK(art)) SDL_UnlockSurface(art);
    if (art != surface) SDL_FreeSurface(art);

    std::optional<std::pair<std::size_t, SDL_Rect>> found = find(paddedW, paddedH, near);
    if (!found) return std::nullopt;
    auto [index, place] = *found;
    // Taken only after find, which may add a page and so move the elements of pages_.
    Page& page = pages_[index];
    if (SDL_UpdateTexture(page.texture, &place, padded.data(), paddedW * 4) != 0) {
        log("render: cannot fill a picture page: %s", SDL_GetError());
        // The place is already counted as used, so it is given back. release adds the border
        // itself and therefore expects the inner rectangle.
        release(Slot{page.texture, {place.x + 1, place.y + 1, width, height}, {}, static_cast<int>(index)});
        return std::nullopt;
    }
    Slot slot;
    slot.texture = page.texture;
    slot.page = static_cast<int>(index);
    slot.rect = {place.x + 1, place.y + 1, width, height};
    constexpr float kSide = kPageSide;
    // The border stays outside: a 30 by 14 picture placed at 0, 0 gets the rectangle 1, 1, 30, 14
    // and a uv width of 30 / 2048.
    slot.uv = {static_cast<float>(slot.rect.x) / kSide, static_cast<float>(slot.rect.y) / kSide,
               static_cast<float>(width) / kSide, static_cast<float>(height) / kSide};
    return slot;
}

// The texture is not recorded in pages_, so destroying it is up to the caller. No border is added,
// as there are no neighbours.
SDL_Texture* TextureAtlas::alone(SDL_Surface* surface) const {
    if (!surface) return nullptr;
    SDL_Texture* texture = nullptr;
    if (!readable_) {
        texture = SDL_CreateTextureFromSurface(sdl_, surface);
    } else if (SDL_Surface* art = surface->format->format == kPageFormat ? surface
                                                                         : SDL_ConvertSurfaceFormat(surface, kPageFormat, 0)) {
        texture = SDL_CreateTexture(sdl_, kPageFormat, SDL_TEXTUREACCESS_STREAMING, art->w, art->h);
        if (SDL_MUSTLOCK(art)) SDL_LockSurface(art);
        if (texture && SDL_UpdateTexture(texture, nullptr, art->pixels, art->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
        if (SDL_MUSTLOCK(art)) SDL_UnlockSurface(art);
        if (art != surface) SDL_FreeSurface(art);
    }
    // Set explicitly because a texture from SDL_CreateTexture starts without blending, and one
    // made from a surface takes over the surface's mode.
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

std::optional<std::pair<std::size_t, SDL_Rect>> TextureAtlas::find(int width, int height, int near) {
    if (near >= 0 && static_cast<std::size_t>(near) < pages_.size()) {
        const auto index = static_cast<std::size_t>(near);
        // The preferred page may use a much taller shelf before any other page is looked at. An
        // index that names no page, such as the default -1, skips this step.
        for (bool snug : {true, false}) {
            if (std::optional<SDL_Rect> rect = place(pages_[index], width, height, snug)) return std::pair{index, *rect};
        }
    }
    // A shelf of about the picture's height in a page there is, then in a new page; with every
    // page in use, any place it fits in.
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        if (std::optional<SDL_Rect> rect = place(pages_[index], width, height, true)) return std::pair{index, *rect};
    }
    if (pages_.size() < static_cast<std::size_t>(kMaxPages)) {
        SDL_Texture* texture =
            SDL_CreateTexture(sdl_, kPageFormat, readable_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                              kPageSide, kPageSide);
        if (!texture) {
            log("render: cannot make a picture page: %s", SDL_GetError());
            return std::nullopt;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Pages are only ever appended, even when emptied, so the index kept in a slot stays
        // valid.
        pages_.push_back(Page{texture, {}, 0, 0});
        if (std::optional<SDL_Rect> rect = place(pages_.back(), width, height, true))
            return std::pair{pages_.size() - 1, *rect};
    }
    // The loose pass comes last, since a low picture on a high shelf wastes the height above it
    // for as long as it stays.
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        if (std::optional<SDL_Rect> rect = place(pages_[index], width, height, false)) return std::pair{index, *rect};
    }
    return std::nullopt;
}

std::optional<SDL_Rect> TextureAtlas::place(Page& page, int width, int height, bool snug) {
    // The lowest shelf the picture fits on (when snug, without wasting much of the shelf's
    // height), in a freed place or after the last picture.
    Shelf* best = nullptr;
    Span* bestSpan = nullptr;
    for (Shelf& shelf : page.shelves) {
        // For a height of 20 a snug shelf is 20 to 27 high (20 + 5 + 2).
        if (shelf.height < height || (snug && shelf.height > height + height / 4 + 2)) continue;
        if (best && shelf.height >= best->height) continue;
        auto span = std::find_if(shelf.free.begin(), shelf.free.end(), [width](const Span& s) { return s.width >= width; });
        if (span != shelf.free.end()) {
            best = &shelf;
            // Pointing into the vectors is fine here: the loop changes none of them, and a shelf
            // is added below only when best is null.
            bestSpan = &*span;
        } else if (shelf.usedWidth + width <= kPageSide) {
            best = &shelf;
            bestSpan = nullptr;
        }
    }
    if (bestSpan) {
        SDL_Rect rect{bestSpan->x, best->y, width, height};
        // The picture takes the left end and the rest stays free, still in order by x. A span used
        // up is removed, so none of zero width remain.
        bestSpan->x += width;
        bestSpan->width -= width;
        if (bestSpan->width == 0) best->free.erase(best->free.begin() + (bestSpan - best->free.data()));
        ++page.live;
        return rect;
    }
    if (!best) {
        // Only a snug search opens a shelf, and its height is fixed by its first picture until the
        // page is emptied.
        if (!snug || page.usedHeight + height > kPageSide || width > kPageSide) return std::nullopt;
        page.shelves.push_back({page.usedHeight, height, 0, {}});
        page.usedHeight += height;
        best = &page.shelves.back();
    }
    SDL_Rect rect{best->usedWidth, best->y, width, height};
    best->usedWidth += width;
    ++page.live;
    return rect;
}

// To be called once per slot: live is a plain count, so a second call would be charged to another
// picture on the page.
void TextureAtlas::release(const Slot& slot) {
    if (slot.page < 0 || static_cast<std::size_t>(slot.page) >= pages_.size()) return;
    Page& page = pages_[static_cast<std::size_t>(slot.page)];
    // With the last picture gone the shelves are dropped too, which lets the page be divided into
    // other heights. The texture is kept for reuse.
    if (page.live > 0 && --page.live == 0) {
        page.shelves.clear();
        page.usedHeight = 0;
        return;
    }
    // The place with its border.
    const int x = slot.rect.x - 1, y = slot.rect.y - 1, width = slot.rect.w + 2;
    // Shelves are stacked without overlap, so y alone identifies one; a picture lower than its
    // shelf still starts at the shelf's y.
    auto shelf = std::find_if(page.shelves.begin(), page.shelves.end(), [y](const Shelf& s) { return s.y == y; });
    if (shelf == page.shelves.end()) return;
    std::vector<Span>& free = shelf->free;
    auto next = std::find_if(free.begin(), free.end(), [x](const Span& s) { return s.x > x; });
    next = free.insert(next, Span{x, width});
    // Merging with the right neighbour, then the left, keeps spans from touching, so a wider
    // picture can use the joined place.
    if (next + 1 != free.end() && next->x + next->width == (next + 1)->x) {
        next->width += (next + 1)->width;
        free.erase(next + 1);
    }
    if (next != free.begin() && (next - 1)->x + (next - 1)->width == next->x) {
        (next - 1)->width += next->width;
        // Steps back to the merged span, which the check below needs.
        next = free.erase(next) - 1;
    }
    // A freed place at the end of the shelf gives the shelf's width back.
    if (next + 1 == free.end() && next->x + next->width == shelf->usedWidth) {
        // With usedWidth 100 and 40 to 60 free, releasing 60 to 100 merges into 40 to 100 and
        // lowers usedWidth to 40. One step is enough, since no other free span touches the merged
        // one.
        shelf->usedWidth = next->x;
        free.erase(next);
    }
}

}  // namespace engine
