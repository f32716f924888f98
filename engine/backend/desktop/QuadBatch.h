#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/desktop/BandBlitter.h"

namespace engine {

// Textured triangles in drawing order, handed to SDL in one call for each run of one texture
// drawn with one filter. Anything else that draws or changes what drawing reads (targets,
// clips, blending, other calls) must flush first.
//
// SDL's software renderer copies upright quads as rectangles, one call each, and crashes on
// triangles that span many texels and pixels at once: for it turned quads are cut into pieces
// small enough to draw. Rectangles and parallelograms from streaming textures in the window's
// layout (the picture pages) are copied onto the window by several threads at once when the
// batch is flushed.
class QuadBatch {
public:
    explicit QuadBatch(SDL_Renderer* renderer);

    // Corners bottom-left, bottom-right, top-right, top-left, in pixels.
    void quad(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners);
    void triangles(SDL_Texture* texture, SDL_ScaleMode filter, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int indexCount);
    void flush();

    // On the software renderer drawing onto the window, pixels of the window's layout copied over
    // what is drawn (as a texture's would be), by the threads that copy in bands; they must stay
    // as they are until the next flush. False when the pixels must go to SDL in a texture.
    bool copyPixels(const std::uint32_t* pixels, int pitch, const SDL_Rect& from, const SDL_Rect& to);

    // Whether rectangles go to the threads that copy in bands (the benchmark times both).
    void setCopiesInBands(bool on) { inBands_ = on; }

    bool software() const { return software_; }
    // Calls that reached SDL, for the frame statistics.
    std::size_t submissions() const { return submissions_; }

private:
    void use(SDL_Texture* texture, SDL_ScaleMode filter);
    // On the software renderer, an upright quad is copied as a rectangle, which it does far
    // faster than it fills triangles. False when the quad is turned.
    bool copy(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners);
    // A turned or slanted quad of a texture the threads copying in bands can read goes to them.
    bool turn(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners);
    void piecewise(const std::array<SDL_Vertex, 4>& corners, int across, int up);
    // Where the threads read a texture's texels: null when they cannot (not a streaming texture
    // in the window's layout, or drawing goes elsewhere than the window).
    const std::uint32_t* bandSource(SDL_Texture* texture, int& pitch);
    bool bandsDrawHere();
    // Takes the clip SDL draws with now.
    void addBand(BandBlitter::Copy& band);
    void drawBands();
    void flushGeometry();

    SDL_Renderer* sdl_;
    bool software_ = false;
    bool open_ = false;
    SDL_Texture* texture_ = nullptr;
    SDL_ScaleMode filter_ = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t submissions_ = 0;

    struct Locked {
        SDL_Texture* texture;
        const std::uint32_t* pixels;
        int pitch;  // in pixels
    };
    std::unique_ptr<BandBlitter> bands_;  // on the software renderer
    bool inBands_ = true;
    std::vector<Locked> locked_;  // read by copies waiting in the bands, until they are drawn
};

}  // namespace engine
