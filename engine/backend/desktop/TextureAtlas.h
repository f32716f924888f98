#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// Pages of pictures packed side by side, so that consecutive pictures share a texture and are
// drawn in one call. Pictures are laid on shelves of similar height; each keeps a one-pixel
// border copied from its own edge, so that filtering at its edge never reads a neighbour. A
// freed place is taken again by a picture of its shelf's height that fits in it (labels whose
// text changes come and go all the time), or by any picture that fits in it once every page is
// in use; a page whose pictures are all freed is empty.
class TextureAtlas {
public:
    static constexpr int kPageSide = 2048;
    // Larger pictures get textures of their own.
    static constexpr int kLargestSide = 1024;
    static constexpr int kMaxPages = 4;
    // The window's own layout (alpha, red, green, blue), which SDL's software renderer copies
    // onto the screen fastest and the GL renderers take as they are.
    static constexpr Uint32 kPageFormat = SDL_PIXELFORMAT_ARGB8888;

    struct Slot {
        SDL_Texture* texture = nullptr;
        // The picture's texels within the page, and the same in texture coordinates.
        SDL_Rect rect{};
        SDL_FRect uv{};  // x, y: top-left corner; w, h: extent
        int page = -1;
    };

    // `readable`: pages whose texels the processor may read while they are drawn from (streaming
    // textures), as the software renderer's copies in bands do.
    explicit TextureAtlas(SDL_Renderer* renderer, bool readable = false) : sdl_(renderer), readable_(readable) {}
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies a surface into a page, into page `near` when it has room (art made again
    // at another size stays with the art it was drawn among). Empty when the picture is too
    // large or every page is full.
    std::optional<Slot> add(SDL_Surface* surface, int near = -1);
    // The picture in the slot is no longer drawn.
    void release(const Slot& slot);
    // A texture of its own for art that does not go in a page, readable as the pages are.
    SDL_Texture* alone(SDL_Surface* surface) const;

private:
    struct Span {
        int x = 0;
        int width = 0;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int usedWidth = 0;
        std::vector<Span> free;  // freed places left of usedWidth, by x, none touching another
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int usedHeight = 0;
        int live = 0;
    };

    // Where a picture of that size (border included) goes: its page and place.
    std::optional<std::pair<std::size_t, SDL_Rect>> find(int width, int height, int near);
    std::optional<SDL_Rect> place(Page& page, int width, int height, bool snug);

    SDL_Renderer* sdl_;
    bool readable_;
    std::vector<Page> pages_;
};

}  // namespace engine
