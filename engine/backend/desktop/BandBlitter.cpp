/*
 * Collects picture copies and blends them onto the target in one draw() call, shared between the
 * caller and helper threads. The target is cut into bands of rows; a thread claims a band from an
 * atomic counter and runs through the whole list of copies in order, clipped to that band, so no
 * two threads write the same pixel. The list and the target's description are written before the
 * helpers are woken and only read until draw() has seen them finish. A copy holds a bare pointer
 * to its texels, which must stay valid until draw() returns. Upright copies go through rows or
 * sample tables, turned ones through drawTurned.
 */
#include "engine/backend/desktop/BandBlitter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Copies covering fewer pixels than this are drawn on the caller's thread alone: waking the
// helpers would cost more than it saves.
constexpr std::size_t kDrawnAlone = 1 << 16;
// Bands per thread: more bands than threads, so that a thread finished with a band of few
// copies takes another.
constexpr int kBandsPerThread = 4;

// x / 255, rounded, for two values side by side in 16-bit lanes (each at most 255 * 255).
std::uint32_t div255(std::uint32_t lanes) {
    // Adding 128 rounds, and adding the high byte back turns a division by 256 into one by 255:
    // 20000 becomes 20128, then 20128 + 78 = 20206, and 20206 >> 8 is 78. The largest lane reaches
    // 65025 + 128 + 254 = 65407, so nothing carries into its neighbour. The masks drop bits
    // shifted down from the upper lane.
    lanes += 0x00800080u;
    return ((lanes + ((lanes >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

std::uint32_t times(std::uint32_t channel, std::uint32_t factor) { return div255(channel * factor) & 0xffu; }

// Source over destination with the source's own alpha.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    // Alpha is the top byte. The two early returns give what the full sum would give, and save the
    // arithmetic for solid and clear texels.
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const std::uint32_t rest = 255 - a;
    // Red and blue share one word. The weights add up to 255, so a lane is at most 255 * 255, the
    // limit of div255. A channel of 200 at alpha 128 over 100 gives 200 * 128 + 100 * 127 = 38300,
    // which becomes 150.
    const std::uint32_t rb = div255((s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * rest);
    // The source's alpha counts as whole in its own lane: the result's alpha is a + d.a * rest.
    const std::uint32_t ag = div255((((s >> 8) & 0xffu) | 0x00ff0000u) * a + ((d >> 8) & 0x00ff00ffu) * rest);
    return rb | (ag << 8);
}

bool untinted(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// The tint's alpha scales only the texel's alpha, not its colours, because `over` multiplies the
// colours by alpha afterwards.
std::uint32_t tinted(std::uint32_t s, SDL_Color c) {
    return times(s >> 24, c.a) << 24 | times((s >> 16) & 0xffu, c.r) << 16 | times((s >> 8) & 0xffu, c.g) << 8 |
           times(s & 0xffu, c.b);
}

// p towards q by w / 256, each channel.
std::uint32_t towards(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    // The weights add up to 256, so a lane reaches at most 255 * 256 and stays within 16 bits.
    // From 100 towards 200 by 64 gives (19200 + 12800) >> 8 = 125. A weight of 0 returns p
    // unchanged.
    const std::uint32_t rb = (((p & 0x00ff00ffu) * (256 - w) + (q & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const std::uint32_t ag = ((((p >> 8) & 0x00ff00ffu) * (256 - w) + ((q >> 8) & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// Where a stretched copy samples its texels along one side: the texel (and, filtered, its
// next one and the weight of that) for each pixel from `first` on, texel centres on pixel centres.
struct Sample {
    int texel = 0;
    int next = 0;
    std::uint32_t weight = 0;
};

// `pixels` is the whole side of the copy while `first` and `count` pick the part wanted, so a copy
// cut by a band or clip samples the same texels as when drawn whole.
void samples(std::vector<Sample>& out, int texels, int pixels, int first, int count, bool flip, bool linear) {
    out.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int pixel = flip ? pixels - 1 - (first + i) : first + i;
        Sample& sample = out[static_cast<std::size_t>(i)];
        if (!linear) {
            // Takes the pixel's centre, doubled to stay in integers: with 4 texels over 10 pixels,
            // pixel 3 gives 7 * 4 / 20 = 1. The products are 64 bits wide so that large sides do
            // not overflow.
            sample.texel = std::min(texels - 1, static_cast<int>((2LL * pixel + 1) * texels / (2LL * pixels)));
            // The weight is not written here and may be left over from an earlier copy, as the
            // vector is reused; drawBand reads it only for linear copies.
            sample.next = sample.texel;
            continue;
        }
        // In 256ths of a texel.
        const long long at = std::clamp((2LL * pixel + 1) * texels * 128 / pixels - 128, 0LL, (texels - 1) * 256LL);
        // The high part is the texel, the low eight bits its neighbour's weight. With 2 texels
        // over 4 pixels, pixel 1 gives 3 * 2 * 128 / 4 - 128 = 64: texel 0, a quarter of the way
        // to texel 1. Pixel 0 gives -64 and was clamped to 0.
        sample.texel = static_cast<int>(at >> 8);
        // At the last texel the neighbour is the texel itself, so filtering does not read past the
        // copy's rectangle.
        sample.next = std::min(texels - 1, sample.texel + 1);
        sample.weight = static_cast<std::uint32_t>(at & 0xff);
    }
}

#if defined(__SSE2__)
// x / 255, rounded, in each 16-bit lane (each at most 255 * 255).
__m128i div255(__m128i lanes) {
    // The same rounding as the scalar version; the lanes are separate here, so no masks are
    // needed, and the shifts are logical because sums pass 32767.
    lanes = _mm_add_epi16(lanes, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(lanes, _mm_srli_epi16(lanes, 8)), 8);
}

// Two pixels, a channel to a 16-bit lane: the source over the target, as `over` does.
template <bool Tinted>
__m128i overLanes(__m128i s, __m128i d, __m128i tint) {
    // The tint comes before alpha is read, so that its opacity takes part in the blend.
    if constexpr (Tinted) s = div255(_mm_mullo_epi16(s, tint));
    // Spreads each pixel's alpha over its four lanes. This must come before the next step, which
    // overwrites the alpha lane of `s` with 255.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    // The source's alpha counts as whole in its own lane.
    s = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return div255(_mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(d, rest)));
}
#endif

// One row of a copy at its own size; mirrored, the texels run leftwards from `source`.
template <bool Tinted, bool Mirrored>
void sameSizeRow(const std::uint32_t* source, std::uint32_t* target, int count, SDL_Color color) {
    // Both loops share this index: the vector loop leaves at most three pixels to the plain one,
    // which does the whole row without SSE2.
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time; four clear texels leave the target as it is, four solid ones
    // untinted replace it.
    const __m128i zero = _mm_setzero_si128();
    // The arguments run from the highest lane down, matching an unpacked pixel with blue in its
    // lowest lane.
    const __m128i tint = _mm_set_epi16(color.a, color.r, color.g, color.b, color.a, color.r, color.g, color.b);
    for (; i + 4 <= count; i += 4) {
        // Mirrored, the four texels ending at source - i are loaded and their order reversed, so
        // pixel i gets source[-i] as in the plain loop.
        __m128i s = Mirrored ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source - i - 3)), 0x1b)
                             : _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        // The alpha tested is the one before tinting, which is enough here: a tint cannot raise an
        // alpha of 0. It can lower one of 255, so the solid shortcut below is for untinted rows
        // only.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
        auto* to = reinterpret_cast<__m128i*>(target + i);
        if (!Tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
            _mm_storeu_si128(to, s);
            continue;
        }
        // Bytes are widened to 16-bit lanes, two pixels to a half, to make room for the products.
        // The results are at most 255, so the saturating pack does not alter them.
        const __m128i d = _mm_loadu_si128(to);
        const __m128i low = overLanes<Tinted>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint);
        const __m128i high = overLanes<Tinted>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint);
        _mm_storeu_si128(to, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t s = Mirrored ? source[-i] : source[i];
        if constexpr (Tinted) s = tinted(s, color);
        target[i] = over(s, target[i]);
    }
}

// Turns the run-time choice of direction into a template argument once per row, keeping the test
// out of the pixel loops.
template <bool Tinted>
void sameSizeRow(const std::uint32_t* source, bool mirrored, std::uint32_t* target, int count, SDL_Color color) {
    if (mirrored) {
        sameSizeRow<Tinted, true>(source, target, count, color);
    } else {
        sameSizeRow<Tinted, false>(source, target, count, color);
    }
}

}  // namespace

// Only notes the number wanted, a negative one counting as 0; no thread starts here.
BandBlitter::BandBlitter(int helpers) : wanted_(static_cast<std::size_t>(std::max(0, helpers))) {}

BandBlitter::~BandBlitter() {
    {
        // Set under the mutex so that a helper between testing its condition and falling asleep
        // cannot miss the change. The joins below come before the members the helpers use are
        // destroyed.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

int BandBlitter::defaultHelpers() {
    // Three quarters of the processors, leaving the rest to the game's own thread and the window
    // system, which shows the frame.
    const int threads = static_cast<int>(std::thread::hardware_concurrency());
    // Eight processors give 6 helpers and twenty-four give 15. hardware_concurrency may return 0
    // when it cannot tell, which leaves all drawing to the caller.
    return std::clamp(threads * 3 / 4, 0, 15);
}

// An empty result means the quad cannot be drawn as a turned copy. A quad without area is
// different: it returns a Copy with empty rectangles, which add() drops.
std::optional<BandBlitter::Copy> BandBlitter::turnedCopy(const std::array<SDL_Vertex, 4>& c, int width, int height) {
    // Within a hundredth of a pixel, and of a texel.
    auto fourth = [](SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, float w, float h) {
        // In a parallelogram corner 2 equals p1 + p3 - p0. The factors w and h bring texture
        // coordinates to texels, so one tolerance serves both tests.
        return std::fabs(p2.x - (p1.x + p3.x - p0.x)) * w < 0.01f && std::fabs(p2.y - (p1.y + p3.y - p0.y)) * h < 0.01f;
    };
    auto sameColour = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    if (!fourth(c[0].position, c[1].position, c[2].position, c[3].position, 1, 1) ||
        !fourth(c[0].tex_coord, c[1].tex_coord, c[2].tex_coord, c[3].tex_coord, static_cast<float>(width),
                static_cast<float>(height)) ||
        !sameColour(c[0].color, c[1].color) ||
        !sameColour(c[0].color, c[2].color) || !sameColour(c[0].color, c[3].color)) {
        return std::nullopt;
    }
    Copy copy;
    copy.color = c[0].color;
    const SDL_FPoint p0 = c[0].position;
    const float ax = c[1].position.x - p0.x, ay = c[1].position.y - p0.y;
    const float bx = c[3].position.x - p0.x, by = c[3].position.y - p0.y;
    // The determinant is negative when the corners run the other way round; the divisions below
    // work for either sign.
    const float det = ax * by - ay * bx;
    // No area: nothing to draw.
    if (!(std::fabs(det) > 1e-3f)) return copy;
    Turned turned;
    // Solves pixel = p0 + s * a + t * b for s and t. With p0 at (10, 10) and sides (20, 0) and (0,
    // 20), det is 400 and s is -0.5 + 0.05 * x, so x = 10 gives 0 and x = 30 gives 1.
    turned.s = {(p0.y * bx - p0.x * by) / det, by / det, -bx / det};
    turned.t = {(p0.x * ay - p0.y * ax) / det, -ay / det, ax / det};
    // A texture coordinate, in texels, runs from corner 0 along s and t.
    auto texels = [&turned](float at0, float at1, float at3, int side) {
        const float n = static_cast<float>(side);
        const float alongS = (at1 - at0) * n, alongT = (at3 - at0) * n;
        return Plane{at0 * n + alongS * turned.s.atOrigin + alongT * turned.t.atOrigin,
                     alongS * turned.s.perX + alongT * turned.t.perX, alongS * turned.s.perY + alongT * turned.t.perY};
    };
    turned.u = texels(c[0].tex_coord.x, c[1].tex_coord.x, c[3].tex_coord.x, width);
    turned.v = texels(c[0].tex_coord.y, c[1].tex_coord.y, c[3].tex_coord.y, height);
    copy.turned = turned;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (const SDL_Vertex& corner : c) {
        left = std::min(left, corner.position.x), right = std::max(right, corner.position.x);
        top = std::min(top, corner.position.y), bottom = std::max(bottom, corner.position.y);
        u0 = std::min(u0, corner.tex_coord.x), u1 = std::max(u1, corner.tex_coord.x);
        v0 = std::min(v0, corner.tex_coord.y), v1 = std::max(v1, corner.tex_coord.y);
    }
    // Rounded to whole texels and held inside the texture, because drawTurned limits its reads to
    // `from`.
    auto texel = [](float at, int side) { return std::clamp(static_cast<int>(std::lround(at * static_cast<float>(side))), 0, side); };
    copy.from = {texel(u0, width), texel(v0, height), texel(u1, width) - texel(u0, width), texel(v1, height) - texel(v0, height)};
    // Rounding outwards takes in each pixel the quad touches; drawTurned then skips those whose
    // centres lie outside.
    const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
    copy.to = {x0, y0, static_cast<int>(std::ceil(right)) - x0, static_cast<int>(std::ceil(bottom)) - y0};
    return copy;
}

void BandBlitter::add(const Copy& copy) {
    if (!copy.source || copy.from.w <= 0 || copy.from.h <= 0 || copy.to.w <= 0 || copy.to.h <= 0) return;
    SDL_Rect shown;
    if (!SDL_IntersectRect(&copy.to, &copy.clip, &shown)) return;
    copies_.push_back(copy);
    // Overlapping copies count their pixels again, since the sum stands for work to be done and
    // not for target area covered.
    area_ += static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h);
}

void BandBlitter::clear() {
    copies_.clear();
    area_ = 0;
}

// The pitch counts pixels, not bytes. The pending copies are forgotten on each way out, including
// the one for a target that cannot be drawn on.
void BandBlitter::draw(std::uint32_t* target, int pitch, int width, int height) {
    if (copies_.empty() || !target || width <= 0 || height <= 0) {
        clear();
        return;
    }
    target_ = target;
    pitch_ = pitch;
    width_ = width;
    height_ = height;
    if (wanted_ == 0 || area_ < kDrawnAlone) {
        drawBand(0, height);
        clear();
        return;
    }
    // The helpers start with the first frame that needs them.
    while (helpers_.size() < wanted_) helpers_.emplace_back([this] { work(); });
    // Six helpers and the caller make 28 bands, and never more than there are rows. At 640 rows a
    // band is 23 rows high and the last one gets 19.
    bands_ = std::min(height, static_cast<int>(helpers_.size() + 1) * kBandsPerThread);
    nextBand_.store(0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The round and the count change under one lock, so a helper that sees the new round also
        // sees the count, and the target, copies and band counter written before it.
        ++round_;
        busy_ = static_cast<int>(helpers_.size());
    }
    wake_.notify_all();
    drawBands();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits for helpers, not for bands: one that wakes late and finds no band left still reads
        // the shared fields, so they must not change before it has reported.
        done_.wait(lock, [this] { return busy_ == 0; });
    }
    clear();
}

void BandBlitter::work() {
    // round_ also begins at 0 and draw() raises it after creating the threads, so a helper that
    // gets going late still finds a round it has not seen.
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this, seen] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        drawBands();
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void BandBlitter::drawBands() {
    const int rows = (height_ + bands_ - 1) / bands_;
    // Each fetch_add hands a band to one thread. The counter runs past bands_ as threads find
    // nothing left, and draw() resets it.
    for (int band = nextBand_.fetch_add(1); band < bands_; band = nextBand_.fetch_add(1)) {
        // Rounding the band height up can leave late bands empty: 30 rows in 28 bands are 2 rows
        // each, so band 16 would run from 32 to 30. SDL_IntersectRect rejects such a rectangle and
        // nothing is drawn.
        drawBand(band * rows, std::min(height_, (band + 1) * rows));
    }
}

void BandBlitter::drawBand(int top, int bottom) {
    const SDL_Rect band{0, top, width_, bottom - top};
    // Local to the call, so threads share no scratch space, and reused from copy to copy.
    std::vector<Sample> across, up;
    for (const Copy& copy : copies_) {
        SDL_Rect shown, drawn;
        if (!SDL_IntersectRect(&copy.to, &copy.clip, &shown) || !SDL_IntersectRect(&shown, &band, &drawn)) continue;
        if (copy.turned) {
            drawTurned(copy, drawn);
            continue;
        }
        const bool tint = !untinted(copy.color);
        const int dx = drawn.x - copy.to.x, dy = drawn.y - copy.to.y;
        // The filter can be ignored at equal sizes: pixel centres fall on texel centres and the
        // weights would all be 0.
        if (copy.from.w == copy.to.w && copy.from.h == copy.to.h) {
            for (int j = 0; j < drawn.h; ++j) {
                const int row = copy.flipY ? copy.to.h - 1 - (dy + j) : dy + j;
                // Mirrored, the row starts at its far texel and is read leftwards: in a copy 10
                // wide whose first 2 pixels are hidden, it starts at column 7.
                const int column = copy.flipX ? copy.to.w - 1 - dx : dx;
                const std::uint32_t* source = copy.source + static_cast<std::ptrdiff_t>(copy.from.y + row) * copy.sourcePitch +
                                              copy.from.x + column;
                std::uint32_t* target = target_ + static_cast<std::ptrdiff_t>(drawn.y + j) * pitch_ + drawn.x;
                if (tint) {
                    sameSizeRow<true>(source, copy.flipX, target, drawn.w, copy.color);
                } else {
                    sameSizeRow<false>(source, copy.flipX, target, drawn.w, copy.color);
                }
            }
            continue;
        }
        // Columns and rows are worked out once for the visible part, and the pixel loop only looks
        // them up.
        samples(across, copy.from.w, copy.to.w, dx, drawn.w, copy.flipX, copy.linear);
        samples(up, copy.from.h, copy.to.h, dy, drawn.h, copy.flipY, copy.linear);
        for (int j = 0; j < drawn.h; ++j) {
            const Sample& v = up[static_cast<std::size_t>(j)];
            const std::uint32_t* row = copy.source + static_cast<std::ptrdiff_t>(copy.from.y + v.texel) * copy.sourcePitch + copy.from.x;
            const std::uint32_t* below = copy.source + static_cast<std::ptrdiff_t>(copy.from.y + v.next) * copy.sourcePitch + copy.from.x;
            std::uint32_t* target = target_ + static_cast<std::ptrdiff_t>(drawn.y + j) * pitch_ + drawn.x;
            for (int i = 0; i < drawn.w; ++i) {
                const Sample& u = across[static_cast<std::size_t>(i)];
                std::uint32_t s = row[u.texel];
                if (copy.linear) {
                    s = towards(towards(s, row[u.next], u.weight), towards(below[u.texel], below[u.next], u.weight),
                                v.weight);
                }
                // Tinting follows filtering, so it is done once per pixel and not for all four
                // texels.
                if (tint) s = tinted(s, copy.color);
                target[i] = over(s, target[i]);
            }
        }
    }
}

void BandBlitter::drawTurned(const Copy& copy, const SDL_Rect& drawn) {
    const Turned& turned = *copy.turned;
    const bool tint = !untinted(copy.color);
    auto at = [](const Plane& plane, float x, float y) { return plane.atOrigin + plane.perX * x + plane.perY * y; };
    const int lastX = copy.from.x + copy.from.w - 1, lastY = copy.from.y + copy.from.h - 1;
    auto texel = [&copy](int x, int y) { return copy.source[static_cast<std::ptrdiff_t>(y) * copy.sourcePitch + x]; };
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
        // The planes are evaluated at pixel centres, afresh for each row, so rounding from the
        // repeated additions does not build up from row to row or depend on the band.
        const float cx = static_cast<float>(drawn.x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        float s = at(turned.s, cx, cy), t = at(turned.t, cx, cy);
        float u = at(turned.u, cx, cy), v = at(turned.v, cx, cy);
        std::uint32_t* target = target_ + static_cast<std::ptrdiff_t>(y) * pitch_ + drawn.x;
        // The steps sit in the loop header so that a skipped pixel still advances all four values.
        for (int i = 0; i < drawn.w; ++i, s += turned.s.perX, t += turned.t.perX, u += turned.u.perX, v += turned.v.perX) {
            // Pixels whose centres lie inside the quad, as a triangle rasteriser fills them.
            if (!(s >= 0 && s < 1 && t >= 0 && t < 1)) continue;
            std::uint32_t source;
            if (copy.linear) {
                // Texel centres lie at halves, hence the shift: u = 3.25 becomes 2.75, which is
                // texel 2 with weight 192 towards texel 3. Clamping to the first and last texel
                // repeats the edge instead of reading beyond it.
                const float fu = std::clamp(u - 0.5f, static_cast<float>(copy.from.x), static_cast<float>(lastX));
                const float fv = std::clamp(v - 0.5f, static_cast<float>(copy.from.y), static_cast<float>(lastY));
                const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
                const int x1 = std::min(lastX, x0 + 1), y1 = std::min(lastY, y0 + 1);
                const auto wu = static_cast<std::uint32_t>((fu - static_cast<float>(x0)) * 256);
                const auto wv = static_cast<std::uint32_t>((fv - static_cast<float>(y0)) * 256);
                source = towards(towards(texel(x0, y0), texel(x1, y0), wu), towards(texel(x0, y1), texel(x1, y1), wu), wv);
            } else {
                // Near an edge rounding may put u or v just outside the texels, so both are
                // clamped.
                source = texel(std::clamp(static_cast<int>(std::floor(u)), copy.from.x, lastX),
                               std::clamp(static_cast<int>(std::floor(v)), copy.from.y, lastY));
            }
            if (tint) source = tinted(source, copy.color);
            target[i] = over(source, target[i]);
        }
    }
}

}  // namespace engine
