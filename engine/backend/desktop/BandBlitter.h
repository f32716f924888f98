#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

// Copies of art onto 32-bit pixels (alpha or unused, red, green, blue), blended as SDL blends
// (source over destination), drawn by several threads at once, each over bands of the
// target's rows. SDL's software renderer copies on one thread, and copying was most of its
// frame. Every pixel sees the copies in the order they were added, so the picture is the one
// drawing them one after another gives. A copy is upright (its rectangle of texels stretched
// over its rectangle of pixels, either way round) or turned (any parallelogram).
class BandBlitter {
public:
    // A value that changes evenly over the target's pixels, at a pixel's centre.
    struct Plane {
        float atOrigin = 0, perX = 0, perY = 0;
    };
    // Where a turned copy's pixels fall: across it (s and t, 0 to 1 inside it) and in the
    // texture (u and v, in texels).
    struct Turned {
        Plane s, t, u, v;
    };

    struct Copy {
        const std::uint32_t* source = nullptr;  // the art's texture, row by row
        int sourcePitch = 0;                    // in pixels
        SDL_Rect from{};                        // texels (turned: the texels it may read)
        SDL_Rect to{};                          // pixels of the target (turned: its bounds)
        SDL_Rect clip{};                        // the part of the target that may change
        SDL_Color color{255, 255, 255, 255};    // tint and opacity
        bool flipX = false;
        bool flipY = false;
        bool linear = false;  // filtered when it is stretched or turned
        std::optional<Turned> turned;
    };

    // `helpers`: threads drawing besides the caller's.
    explicit BandBlitter(int helpers = defaultHelpers());
    ~BandBlitter();
    BandBlitter(const BandBlitter&) = delete;
    BandBlitter& operator=(const BandBlitter&) = delete;

    static int defaultHelpers();
    // A quad of a texture (corners bottom-left, bottom-right, top-right, top-left, in pixels and
    // texture coordinates) as a turned copy, its source and filter left to fill in; empty unless
    // the quad is a parallelogram on the screen and in the texture, in one colour, as pictures
    // turned or slanted are.
    static std::optional<Copy> turnedCopy(const std::array<SDL_Vertex, 4>& corners, int width, int height);

    void add(const Copy& copy);
    bool empty() const { return copies_.empty(); }
    // Draws the copies added since the last call, then forgets them.
    void draw(std::uint32_t* target, int pitch, int width, int height);
    // Forgets the copies without drawing them.
    void clear();

private:
    void work();
    void drawBands();
    void drawBand(int top, int bottom);
    void drawTurned(const Copy& copy, const SDL_Rect& drawn);

    std::vector<Copy> copies_;
    std::size_t area_ = 0;  // pixels the pending copies cover

    std::uint32_t* target_ = nullptr;
    int pitch_ = 0, width_ = 0, height_ = 0;
    int bands_ = 0;
    std::atomic<int> nextBand_{0};

    std::size_t wanted_;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
