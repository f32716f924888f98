// The software renderer's copies drawn on several threads against SDL's own copies of the same
// art, both into memory (no window needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/desktop/BandBlitter.h"

namespace {

using engine::BandBlitter;

constexpr int kWidth = 512;
// The uneven height makes sure that bands of unequal size are covered too.
constexpr int kHeight = 381;  // not a multiple of any band count

// Packs the channels as 0xAARRGGBB. The casts come before the shifts because an alpha of 128 or
// more shifted by 24 would not fit a signed int.
std::uint32_t argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Art with runs of clear and solid texels and every alpha between (sharp), or colour and
// alpha that change by a few steps a texel, so that a stretch sampling one texel off shows
// little and one sampling the wrong way round shows much (smooth).
std::vector<std::uint32_t> art(int width, int height, bool smooth) {
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t& texel = texels[static_cast<std::size_t>(y) * width + x];
            if (smooth) {
                const int r = 255 * x / width, g = 255 * y / height;
                // Alpha runs from 60 to just under 250, so smooth art is translucent throughout
                // and each texel goes through real blending.
                texel = argb(60 + 190 * x / width, r, g, 255 - (r + g) / 2);
                continue;
            }
            // In every 16 columns the first five are clear, the next five solid, and the remaining
            // six keep this varying alpha.
            int alpha = (x * 37 + y * 11) % 256;
            if (x % 16 < 5) alpha = 0;
            if (x % 16 >= 5 && x % 16 < 10) alpha = 255;
            texel = argb(alpha, (4 * x) % 256, (5 * y) % 256, 255 - (2 * x + y) % 256);
        }
    }
    return texels;
}

// An opaque pattern that changes from pixel to pixel, so a translucent copy placed wrongly blends
// to visibly different colours.
std::vector<std::uint32_t> background() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) pixels[static_cast<std::size_t>(y) * kWidth + x] = argb(255, (x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256);
    }
    return pixels;
}

// One copy together with the texels it draws from. copy.source stays unset until drawnInBands
// fills it, because copying a Drawn gives its vector new storage and an earlier pointer would
// refer to the old one. The art's height is not stored; it follows from the texel count divided by
// texelsWide.
struct Drawn {
    std::vector<std::uint32_t> texels;
    int texelsWide = 0;
    BandBlitter::Copy copy;
};

// SDL's software renderer drawing the same copies onto the same pixels.
std::vector<std::uint32_t> drawnBySdl(const std::vector<Drawn>& copies) {
    std::vector<std::uint32_t> pixels = background();
    // The surface wraps the vector's memory without owning it, so SDL draws straight into pixels.
    // The pitch is in bytes, and this format has no alpha channel, which is why comparisons with
    // SDL look at colour alone.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    // Fatal assertions work only in functions returning void, so this function records the failure
    // and returns by hand.
    if (!renderer) return pixels;
    for (const Drawn& drawn : copies) {
        const BandBlitter::Copy& copy = drawn.copy;
        const int texelsHigh = static_cast<int>(drawn.texels.size()) / drawn.texelsWide;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, drawn.texelsWide, texelsHigh);
        // SDL wants the row length in bytes, whereas BandBlitter's sourcePitch counts texels.
        SDL_UpdateTexture(texture, nullptr, drawn.texels.data(), drawn.texelsWide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, copy.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureColorMod(texture, copy.color.r, copy.color.g, copy.color.b);
        SDL_SetTextureAlphaMod(texture, copy.color.a);
        // The clip rectangle stays set on the renderer, so it has to be set again for each copy.
        SDL_RenderSetClipRect(renderer, &copy.clip);
        const int flip = (copy.flipX ? SDL_FLIP_HORIZONTAL : 0) | (copy.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(renderer, texture, &copy.from, &copy.to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        // SDL queues drawing commands; the flush carries out this copy before its texture is
        // destroyed.
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
    }
    // The renderer goes first, since it draws into the surface.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return pixels;
}

// Draws the copies onto a new background with the given number of helper threads. Zero helpers
// serves as the single-threaded reference.
std::vector<std::uint32_t> drawnInBands(const std::vector<Drawn>& copies, int helpers) {
    std::vector<std::uint32_t> pixels = background();
    BandBlitter bands(helpers);
    for (const Drawn& drawn : copies) {
        BandBlitter::Copy copy = drawn.copy;
        // Points into the caller's list, which must stay unchanged until draw has run: add only
        // queues the copy.
        copy.source = drawn.texels.data();
        copy.sourcePitch = drawn.texelsWide;
        bands.add(copy);
    }
    bands.draw(pixels.data(), kWidth, kWidth, kHeight);
    // Drawing must use up the queue, or the same copies would be drawn again by the next call.
    EXPECT_TRUE(bands.empty());
    return pixels;
}

// The largest difference in any colour channel, and where; only where `counted` holds, when given.
std::string largestDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int& largest,
                              const std::vector<bool>* counted = nullptr) {
    // Reset here because callers reuse one variable for several comparisons.
    largest = 0;
    std::string where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (counted && !(*counted)[i]) continue;
        // Blue, green and red. The top byte is left out since SDL's target format does not define
        // it.
        for (int shift : {0, 8, 16}) {
            const int difference = std::abs(static_cast<int>((got[i] >> shift) & 0xff) - static_cast<int>((want[i] >> shift) & 0xff));
            // Only a strictly larger difference replaces the record, so the position returned is
            // the first with the maximum. It stays empty when nothing differs.
            if (difference <= largest) continue;
            largest = difference;
            where = "at (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
        }
    }
    return where;
}

// One copy to draw in both ways. Art is sharp or smooth by the smooth flag, and stretched cases
// use smooth art so that sampling a texel off costs only a small colour step.
struct CopyCase {
    const char* name;
    SDL_Rect from;
    SDL_Rect to;
    SDL_Color color;
    bool flipX, flipY, linear, smooth;
    SDL_Rect clip;
    int tolerance;  // a channel may differ by this much from SDL's own copy (which rounds its blend
                    // differently; stretched, it may sample a texel off)
};
// GoogleTest finds this by argument type and prints the case name; otherwise it would dump the
// struct's bytes.
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

constexpr SDL_Rect kWhole{0, 0, kWidth, kHeight};
// Full white as colour and alpha multiplier leaves the texels as they are.
constexpr SDL_Color kWhite{255, 255, 255, 255};

class CopiesInBands : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopiesInBands, DrawWhatSdlsOwnCopyDraws) {
    const CopyCase& c = GetParam();
    Drawn drawn{art(67, 45, c.smooth), 67, {}};
    drawn.copy.from = c.from;
    drawn.copy.to = c.to;
    drawn.copy.color = c.color;
    drawn.copy.flipX = c.flipX;
    drawn.copy.flipY = c.flipY;
    drawn.copy.linear = c.linear;
    drawn.copy.clip = c.clip;
    const std::vector<std::uint32_t> bySdl = drawnBySdl({drawn});
    const std::vector<std::uint32_t> inBands = drawnInBands({drawn}, 0);
    // Without this, two renderers that both left the background alone would compare as equal.
    ASSERT_NE(inBands, background()) << "nothing was drawn";
    int largest = 0;
    const std::string where = largestDifference(inBands, bySdl, largest);
    EXPECT_LE(largest, c.tolerance) << where;
}

// Unstretched cases allow a difference of 3, unfiltered stretches 8, and the filtered shrink 12.
// OverTheEdges starts 20 pixels left of the target and ends 15 rows below it, so it covers cutting
// on two sides. The last argument turns the case name into the test name, so names must be unique
// and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Copies, CopiesInBands,
    ::testing::Values(
        CopyCase{"AtItsOwnSize", {2, 3, 61, 40}, {10, 7, 61, 40}, kWhite, false, false, true, false, kWhole, 3},
        CopyCase{"Tinted", {0, 0, 67, 45}, {100, 50, 67, 45}, {200, 120, 60, 255}, false, false, true, false, kWhole, 3},
        CopyCase{"Faded", {0, 0, 67, 45}, {100, 50, 67, 45}, {255, 255, 255, 128}, false, false, false, false, kWhole, 3},
        CopyCase{"Mirrored", {1, 0, 63, 45}, {30, 200, 63, 45}, kWhite, true, false, false, false, kWhole, 3},
        CopyCase{"UpsideDown", {0, 2, 67, 41}, {30, 200, 67, 41}, kWhite, false, true, false, false, kWhole, 3},
        CopyCase{"MirroredTintedAndFaded", {0, 0, 66, 45}, {300, 100, 66, 45}, {90, 250, 170, 190}, true, true, false, false,
                 kWhole, 3},
        CopyCase{"Clipped", {0, 0, 67, 45}, {40, 40, 67, 45}, kWhite, false, false, false, false, {55, 48, 30, 21}, 3},
        CopyCase{"OverTheEdges", {0, 0, 67, 45}, {-20, kHeight - 30, 67, 45}, kWhite, true, false, false, false, kWhole, 3},
        CopyCase{"StretchedUnfiltered", {4, 4, 30, 20}, {200, 100, 150, 100}, kWhite, false, false, false, true, kWhole, 8},
        CopyCase{"StretchedMirrored", {4, 4, 30, 20}, {200, 100, 150, 100}, kWhite, true, false, false, true, kWhole, 8},
        CopyCase{"ShrunkFiltered", {0, 0, 67, 45}, {20, 300, 33, 22}, kWhite, false, false, true, true, kWhole, 12}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// A turned or slanted picture: inside the quad as SDL's own triangles draw it (they sample
// without filtering and fill the edges their own way, so a band along the edges is left out),
// and nothing drawn outside it.
struct TurnedCase {
    const char* name;
    float degrees;
    float slant;  // across per pixel up
    bool mirrored;
    SDL_Color color;
    bool linear;
    int tolerance;  // unfiltered, SDL may pick a texel or two off
};
void PrintTo(const TurnedCase& c, std::ostream* out) { *out << c.name; }

class TurnedCopies : public ::testing::TestWithParam<TurnedCase> {};

TEST_P(TurnedCopies, DrawWhatSdlsTrianglesDrawInsideTheQuadAndNothingOutside) {
    const TurnedCase& c = GetParam();
    constexpr int kArtW = 67, kArtH = 45;
    const std::vector<std::uint32_t> texels = art(kArtW, kArtH, true);
    // The art at twice its size about the middle of the target, turned and slanted.
    const float angle = c.degrees * 3.14159265f / 180, cosine = std::cos(angle), sine = std::sin(angle);
    // Takes a point relative to the art's middle: slants it, turns it, then moves it to (256,
    // 190), close to the middle of the target.
    auto place = [&](float x, float y) {
        x += c.slant * y;
        return SDL_FPoint{256 + x * cosine - y * sine, 190 + x * sine + y * cosine};
    };
    // The full art size serves as the half extent, which makes the quad twice the art's size.
    const float halfW = kArtW, halfH = kArtH;
    // Mirroring swaps the horizontal texture coordinates and leaves the corner positions alone.
    const float left = c.mirrored ? 1.0f : 0.0f, right = 1 - left;
    // The corners go round the quad: 0 to 1 runs along the art's width and 0 to 3 along its
    // height. The triangle indices and the edge vectors below rely on this order.
    const std::array<SDL_Vertex, 4> corners = {
        SDL_Vertex{place(-halfW, halfH), c.color, {left, 1}}, SDL_Vertex{place(halfW, halfH), c.color, {right, 1}},
        SDL_Vertex{place(halfW, -halfH), c.color, {right, 0}}, SDL_Vertex{place(-halfW, -halfH), c.color, {left, 0}}};

    // The result describes geometry and colour; the source, its pitch, the clip and the filtering
    // still have to be filled in before the copy is added.
    std::optional<BandBlitter::Copy> turned = BandBlitter::turnedCopy(corners, kArtW, kArtH);
    ASSERT_TRUE(turned.has_value());
    std::vector<std::uint32_t> inBands = background();
    BandBlitter bands(0);
    turned->source = texels.data();
    turned->sourcePitch = kArtW;
    turned->clip = kWhole;
    turned->linear = c.linear;
    bands.add(*turned);
    bands.draw(inBands.data(), kWidth, kWidth, kHeight);
    ASSERT_NE(inBands, background()) << "nothing was drawn";

    std::vector<std::uint32_t> bySdl = background();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(bySdl.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kArtW, kArtH);
    SDL_UpdateTexture(texture, nullptr, texels.data(), kArtW * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, c.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int indices[] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(SDL_RenderGeometry(renderer, texture, corners.data(), 4, indices, 6), 0) << SDL_GetError();
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);

    // Where each pixel's centre lies across the quad, from its corners.
    const SDL_FPoint origin = corners[0].position;
    // Edge vectors from corner 0: a along the width and b along the height.
    const float ax = corners[1].position.x - origin.x, ay = corners[1].position.y - origin.y;
    const float bx = corners[3].position.x - origin.x, by = corners[3].position.y - origin.y;
    // The cross product of the edges. Its magnitude is the quad's area in pixels, and its sign
    // depends on the corner order.
    const float det = ax * by - ay * bx;
    // Turns 2.5 pixels into shares of the quad. For the unslanted quad of 134 by 90 this gives 2.5
    // / 134, about 0.019, and 2.5 * 134 / 12060, about 0.028, which equals 2.5 / 90.
    const float marginS = 2.5f / std::hypot(ax, ay), marginT = 2.5f * std::hypot(ax, ay) / std::fabs(det);
    const std::vector<std::uint32_t> untouched = background();
    int inside = 0, largest = 0;
    std::string where;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - origin.x, dy = static_cast<float>(y) + 0.5f - origin.y;
            // Solves d = s * a + t * b by Cramer's rule. Inside the quad both s and t lie between
            // 0 and 1, however it is turned or slanted.
            const float s = (dx * by - dy * bx) / det, t = (ax * dy - ay * dx) / det;
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            // Beyond the margin the background must be exactly intact. The check is fatal so that
            // one stray area does not report thousands of pixels.
            if (s < -marginS || s > 1 + marginS || t < -marginT || t > 1 + marginT) {
                ASSERT_EQ(inBands[i], untouched[i]) << "drawn outside the quad at (" << x << ", " << y << ")";
                continue;
            }
            // Pixels within the margin on either side of an edge are not judged, as the two
            // renderers fill edges differently.
            if (s < marginS || s > 1 - marginS || t < marginT || t > 1 - marginT) continue;
            ++inside;
            for (int shift : {0, 8, 16}) {
                const int difference = std::abs(static_cast<int>((inBands[i] >> shift) & 0xff) - static_cast<int>((bySdl[i] >> shift) & 0xff));
                if (difference <= largest) continue;
                largest = difference;
                where = "at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    // Makes sure the colour check was not passed by comparing hardly anything. For the unslanted
    // quad the margins leave about 91 percent of the area, well above the 80 required.
    EXPECT_GT(inside, static_cast<int>(0.8f * std::fabs(det))) << "too little of the quad compared";
    EXPECT_LE(largest, c.tolerance) << where;
}

// Filtered cases allow a difference of 10 and unfiltered ones 16, where picking a neighbouring
// texel changes the colour by a full step.
INSTANTIATE_TEST_SUITE_P(Quads, TurnedCopies,
                         ::testing::Values(TurnedCase{"Turned", 30, 0, false, kWhite, true, 10},
                                           TurnedCase{"TurnedFarUnfiltered", 115, 0, false, kWhite, false, 16},
                                           TurnedCase{"SlantedTintedAndFaded", -20, 0.4f, false, {200, 120, 60, 170}, true, 10},
                                           TurnedCase{"TurnedMirrored", 50, 0, true, kWhite, false, 16}),
                         [](const ::testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

// Many copies over one another, some stretched, turned round, tinted or cut by a clip: drawn
// on several threads, each pixel comes out as drawn on one.
TEST(CopiesInBandsOnThreads, EveryPixelSeesTheCopiesInTheirOrder) {
    // The fixed seed gives the same picks on each run, so a failure can be repeated. Adding or
    // moving a pick changes every scene detail drawn after it.
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Drawn> copies;
    for (int i = 0; i < 60; ++i) {
        const int wide = pick(20, 140), high = pick(20, 120);
        const bool stretched = i % 5 == 0;
        Drawn drawn{art(wide, high, stretched), wide, {}};
        BandBlitter::Copy& copy = drawn.copy;
        copy.from = {0, 0, wide, high};
        // Positions from -40 let copies hang over the left and top edges, and large ones also pass
        // the right and bottom. Braced lists evaluate left to right, so the order of the picks is
        // defined.
        copy.to = {pick(-40, kWidth - 40), pick(-40, kHeight - 40), stretched ? pick(10, 300) : wide, stretched ? pick(10, 200) : high};
        copy.clip = i % 7 == 0 ? SDL_Rect{pick(0, 200), pick(0, 150), pick(50, 300), pick(50, 200)} : kWhole;
        copy.color = i % 4 == 0 ? SDL_Color{static_cast<Uint8>(pick(0, 255)), static_cast<Uint8>(pick(0, 255)),
                                            static_cast<Uint8>(pick(0, 255)), static_cast<Uint8>(pick(0, 255))}
                                : kWhite;
        copy.flipX = i % 3 == 1;
        copy.flipY = i % 11 == 0;
        copy.linear = i % 2 == 0;
        copies.push_back(std::move(drawn));
    }
    // The single-threaded picture is the reference, and the runs with 3 and 7 helpers must match
    // it exactly, with no tolerance. Blending depends on order, so two overlapping copies drawn in
    // the wrong order in some band would show here.
    const std::vector<std::uint32_t> alone = drawnInBands(copies, 0);
    EXPECT_EQ(drawnInBands(copies, 3), alone);
    EXPECT_EQ(drawnInBands(copies, 7), alone);
    // And the whole is still what SDL draws: closely (each translucent copy over another adds its
    // rounding), and more loosely where stretched art lies, which each samples its own way.
    std::vector<bool> stretched(alone.size(), false);
    for (const Drawn& drawn : copies) {
        const BandBlitter::Copy& copy = drawn.copy;
        SDL_Rect shown;
        if (copy.from.w == copy.to.w && copy.from.h == copy.to.h) continue;
        // Marks just the visible part: the target area cut by the copy's clip and then by the
        // whole picture. The second cut also keeps the indices below within range, since copies
        // may start at negative positions.
        if (!SDL_IntersectRect(&copy.to, &copy.clip, &shown) || !SDL_IntersectRect(&shown, &kWhole, &shown)) continue;
        for (int y = shown.y; y < shown.y + shown.h; ++y) {
            for (int x = shown.x; x < shown.x + shown.w; ++x) stretched[static_cast<std::size_t>(y) * kWidth + x] = true;
        }
    }
    // The inverse mask, so that pixels touched by no stretched copy can be held to the tighter
    // limit.
    std::vector<bool> unstretched(stretched.size());
    for (std::size_t i = 0; i < stretched.size(); ++i) unstretched[i] = !stretched[i];
    const std::vector<std::uint32_t> bySdl = drawnBySdl(copies);
    int largest = 0;
    std::string where = largestDifference(alone, bySdl, largest, &unstretched);
    EXPECT_LE(largest, 8) << where;
    where = largestDifference(alone, bySdl, largest, &stretched);
    EXPECT_LE(largest, 40) << where;

    // Turned ones among them, across many bands.
    for (int i = 0; i < 12; ++i) {
        const int wide = pick(20, 100), high = pick(20, 100);
        // From 1 to 359 degrees, so no copy in this round is left unturned.
        const float angle = static_cast<float>(pick(1, 359)) * 3.14159265f / 180;
        // The middle may lie anywhere up to the target's edge, so parts of a quad can fall outside
        // and must be cut off.
        const float cx = static_cast<float>(pick(0, kWidth)), cy = static_cast<float>(pick(0, kHeight));
        auto place = [&](float x, float y) {
            return SDL_FPoint{cx + x * std::cos(angle) - y * std::sin(angle), cy + x * std::sin(angle) + y * std::cos(angle)};
        };
        const SDL_Color color = i % 2 ? kWhite : SDL_Color{180, 90, 255, 200};
        const float w = static_cast<float>(wide), h = static_cast<float>(high);
        const std::array<SDL_Vertex, 4> corners = {SDL_Vertex{place(-w, h), color, {0, 1}}, SDL_Vertex{place(w, h), color, {1, 1}},
                                                   SDL_Vertex{place(w, -h), color, {1, 0}}, SDL_Vertex{place(-w, -h), color, {0, 0}}};
        std::optional<BandBlitter::Copy> turned = BandBlitter::turnedCopy(corners, wide, high);
        ASSERT_TRUE(turned.has_value());
        Drawn drawn{art(wide, high, i % 3 == 0), wide, *turned};
        drawn.copy.clip = kWhole;
        drawn.copy.linear = i % 2 == 0;
        // Inserted at 0, 5, 10 and so on up to 55, so turned copies lie both under and over
        // straight ones. The list starts with 60 entries, so each position exists.
        copies.insert(copies.begin() + 5 * i, std::move(drawn));
    }
    // The list has changed, so a new single-threaded reference is needed.
    const std::vector<std::uint32_t> turnedAlone = drawnInBands(copies, 0);
    // Confirms that the turned copies altered the picture; otherwise the threaded comparison below
    // would say nothing about them.
    EXPECT_NE(turnedAlone, alone);
    EXPECT_EQ(drawnInBands(copies, 7), turnedAlone);
}

}  // namespace
