#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Copies of art onto 32-bit pixels (alpha or unused, red, green, blue), blended as SDL blends
// (source over destination), drawn by several threads at once, each over bands of the
// target's rows. SDL's software renderer copies on one thread, and copying was most of its
// frame. Every pixel sees the copies in the order they were added, so the picture is the one
// drawing them one after another gives.
class BandBlitter {
public:
    struct Copy {
        const std::uint32_t* source = nullptr;  // the art's texture, row by row
        int sourcePitch = 0;                    // in pixels
        SDL_Rect from{};                        // texels
        SDL_Rect to{};                          // pixels of the target
        SDL_Rect clip{};                        // the part of the target that may change
        SDL_Color color{255, 255, 255, 255};    // tint and opacity
        bool flipX = false;
        bool flipY = false;
        bool linear = false;  // filtered when it is stretched
    };

    // `helpers`: threads drawing besides the caller's.
    explicit BandBlitter(int helpers = defaultHelpers());
    ~BandBlitter();
    BandBlitter(const BandBlitter&) = delete;
    BandBlitter& operator=(const BandBlitter&) = delete;

    static int defaultHelpers();

    void add(const Copy& copy);
    bool empty() const { return copies_.empty(); }
    const std::vector<Copy>& pending() const { return copies_; }
    // Draws the copies added since the last call, then forgets them.
    void draw(std::uint32_t* target, int pitch, int width, int height);
    // Forgets the copies without drawing them.
    void clear();

private:
    void work();
    void drawBands();
    void drawBand(int top, int bottom);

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
