#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// Textured triangles in drawing order, handed to SDL in one call for each run of one texture
// drawn with one filter. Anything else that draws or changes what drawing reads (targets,
// clips, blending, other calls) must flush first.
//
// SDL's software renderer copies upright quads as rectangles, one call each, and crashes on
// triangles that span many texels and pixels at once: for it turned quads are cut into pieces
// small enough to draw.
class QuadBatch {
public:
    explicit QuadBatch(SDL_Renderer* renderer);

    // Corners bottom-left, bottom-right, top-right, top-left, in pixels.
    void quad(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners);
    void triangles(SDL_Texture* texture, SDL_ScaleMode filter, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int indexCount);
    void flush();

    // Calls that reached SDL, for the frame statistics.
    std::size_t submissions() const { return submissions_; }

private:
    void use(SDL_Texture* texture, SDL_ScaleMode filter);
    // On the software renderer, an upright quad is copied as a rectangle, which it does far
    // faster than it fills triangles. False when the quad is turned.
    bool copy(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners);
    void piecewise(const std::array<SDL_Vertex, 4>& corners, int across, int up);

    SDL_Renderer* sdl_;
    bool software_ = false;
    bool open_ = false;
    SDL_Texture* texture_ = nullptr;
    SDL_ScaleMode filter_ = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t submissions_ = 0;
};

}  // namespace engine
