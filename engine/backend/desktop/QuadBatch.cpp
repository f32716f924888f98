/*
 * Collects textured and plain triangles into runs that share one texture and filter, and submits
 * each run to SDL in a single call. With SDL's software renderer, suitable quads become pixel
 * copies queued in a BandBlitter, which writes straight into the window surface. Only one of the
 * two queues holds draws at a time: adding a copy submits the pending geometry, and new geometry
 * first draws the pending copies, which keeps the drawing order. Queued work depends on the
 * renderer's state and on textures that may be locked, so flush() has to run before the clip, the
 * target or a queued texture changes, and before presenting.
 */
#include "engine/backend/desktop/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The largest piece, in texels and in pixels along either side, that the software renderer
// draws safely.
constexpr float kSoftwarePiece = 256;

float distance(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

SDL_Vertex mix(const std::array<SDL_Vertex, 4>& c, float s, float t) {
    // Bilinear across the quad: s from the left side to the right, t from the bottom up.
    const float w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
    // Starting from corner 0 also takes its colour, so a split quad is tinted evenly with that
    // corner's colour.
    SDL_Vertex v = c[0];
    v.position = {0, 0};
    v.tex_coord = {0, 0};
    for (int i = 0; i < 4; ++i) {
        v.position.x += w[i] * c[static_cast<std::size_t>(i)].position.x;
        v.position.y += w[i] * c[static_cast<std::size_t>(i)].position.y;
        v.tex_coord.x += w[i] * c[static_cast<std::size_t>(i)].tex_coord.x;
        v.tex_coord.y += w[i] * c[static_cast<std::size_t>(i)].tex_coord.y;
    }
    return v;
}

}  // namespace

QuadBatch::QuadBatch(SDL_Renderer* renderer) : sdl_(renderer) {
    SDL_RendererInfo info;
    // bands_ exists only for the software renderer, so a null bands_ is what turns the copying
    // path off everywhere else.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    if (software_) bands_ = std::make_unique<BandBlitter>();
}

// Continues the open run or starts a new one. Without a texture the filter has nothing to sample,
// so a different filter alone does not break an untextured run.
void QuadBatch::use(SDL_Texture* texture, SDL_ScaleMode filter) {
    // A copy given to the bands closed the run (see addBand), so geometry never passes one.
    if (open_ && texture == texture_ && (texture == nullptr || filter == filter_)) return;
    flush();
    open_ = true;
    texture_ = texture;
    filter_ = filter;
}

// Corners go around the quad: 0 to 1 is one side across, 0 to 3 one side up. In software, a
// textured quad is tried as an upright copy, then as a turned one, and only then becomes
// triangles.
void QuadBatch::quad(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners) {
    if (software_ && texture && (copy(texture, filter, corners) || turn(texture, filter, corners))) return;
    use(texture, filter);
    if (software_) {
        int width = 1, height = 1;
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        const float texelsAcross = std::fabs(corners[1].tex_coord.x - corners[0].tex_coord.x) * static_cast<float>(width);
        const float texelsUp = std::fabs(corners[3].tex_coord.y - corners[0].tex_coord.y) * static_cast<float>(height);
        const float pixelsAcross = distance(corners[0].position, corners[1].position);
        const float pixelsUp = distance(corners[0].position, corners[3].position);
        // The larger of texels and pixels decides: 600 texels drawn over 300 pixels give 600 /
        // 256, rounded up to 3 pieces. A side of no length gives 0, which the clamp below raises
        // to 1.
        const int across = static_cast<int>(std::ceil(std::max(texelsAcross, pixelsAcross) / kSoftwarePiece));
        const int up = static_cast<int>(std::ceil(std::max(texelsUp, pixelsUp) / kSoftwarePiece));
        if (across > 1 || up > 1) {
            piecewise(corners, std::clamp(across, 1, 64), std::clamp(up, 1, 64));
            return;
        }
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners.begin(), corners.end());
    // Two triangles share the diagonal from corner 0 to corner 2; base shifts them past the
    // vertices already in the run.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// True means the quad is dealt with, even if nothing was drawn; false leaves it to turn() or to
// the triangles.
bool QuadBatch::copy(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& c) {
    // Upright quads only: sides along the axes on the screen and in the texture.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    const bool upright = same(c[0].position.y, c[1].position.y) && same(c[2].position.y, c[3].position.y) &&
                         same(c[0].position.x, c[3].position.x) && same(c[1].position.x, c[2].position.x) &&
                         same(c[0].tex_coord.y, c[1].tex_coord.y) && same(c[2].tex_coord.y, c[3].tex_coord.y) &&
                         same(c[0].tex_coord.x, c[3].tex_coord.x) && same(c[1].tex_coord.x, c[2].tex_coord.x);
    if (!upright) return false;
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
    // The pixels whose centres the quad covers, as the triangles would fill them.
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    const float left = std::min(c[0].position.x, c[1].position.x), right = std::max(c[0].position.x, c[1].position.x);
    const float top = std::min(c[0].position.y, c[3].position.y), bottom = std::max(c[0].position.y, c[3].position.y);
    // A pixel counts when its centre is inside: edges at 10.2 and 20.6 give first pixels 10 and
    // 21, so 11 columns from 10 to 20. Quads that share an edge get the same number for it, so the
    // rounding itself leaves no gap between them.
    SDL_Rect to{first(left), first(top), first(right) - first(left), first(bottom) - first(top)};
    const float u0 = std::min(c[0].tex_coord.x, c[1].tex_coord.x), u1 = std::max(c[0].tex_coord.x, c[1].tex_coord.x);
    const float v0 = std::min(c[0].tex_coord.y, c[3].tex_coord.y), v1 = std::max(c[0].tex_coord.y, c[3].tex_coord.y);
    auto texel = [](float at, int side) { return static_cast<int>(std::lround(at * static_cast<float>(side))); };
    const SDL_Rect from{texel(u0, width), texel(v0, height), texel(u1, width) - texel(u0, width),
                        texel(v1, height) - texel(v0, height)};
    // Art drawn within a pixel of its own size is copied texel for pixel (as the filter does for
    // it elsewhere), not squeezed by a row that the quad's edges happen to leave out.
    if (std::fabs(right - left - static_cast<float>(from.w)) < 1) to.w = from.w;
    // For example, 32 texels drawn from 0.6 to 32.4 cover only 31 pixel centres, but the height of
    // 31.8 is within one of 32, so 32 rows are copied.
    if (std::fabs(bottom - top - static_cast<float>(from.h)) < 1) to.h = from.h;
    // No pixel centre or no texel is covered. Returning true keeps the quad from being tried again
    // as triangles.
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return true;
    // Mirrored where the texture runs the other way from the screen.
    int flip = SDL_FLIP_NONE;
    // Opposite signs mean that screen and texture run in opposite directions, whichever corner
    // happens to be on the left.
    if ((c[1].position.x - c[0].position.x) * (c[1].tex_coord.x - c[0].tex_coord.x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((c[3].position.y - c[0].position.y) * (c[3].tex_coord.y - c[0].tex_coord.y) < 0) flip |= SDL_FLIP_VERTICAL;
    int pitch = 0;
    if (const std::uint32_t* source = bandSource(texture, pitch)) {
        BandBlitter::Copy band;
        band.source = source;
        band.sourcePitch = pitch;
        const SDL_Rect whole{0, 0, width, height};
        // The blitter reads raw memory, so the source is cut to the texture's bounds first; if
        // nothing remains, there is nothing to draw.
        if (!SDL_IntersectRect(&from, &whole, &band.from)) return true;
        band.to = to;
        band.color = c[0].color;
        band.flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
        band.flipY = (flip & SDL_FLIP_VERTICAL) != 0;
        band.linear = filter == SDL_ScaleModeLinear;
        addBand(band);
        return true;
    }
    // SDL_RenderCopyEx goes directly into SDL's own queue, so everything gathered earlier has to
    // get there or to the window first.
    flush();
    SDL_ScaleMode current = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current != filter) {
        SDL_RenderFlush(sdl_);
        SDL_SetTextureScaleMode(texture, filter);
    }
    // SDL_RenderCopyEx takes no colour, so the tint is set on the texture. It stays there
    // afterwards, but SDL_RenderGeometry ignores it and uses the vertex colours.
    SDL_SetTextureColorMod(texture, c[0].color.r, c[0].color.g, c[0].color.b);
    SDL_SetTextureAlphaMod(texture, c[0].color.a);
    SDL_RenderCopyEx(sdl_, texture, &from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++submissions_;
    return true;
}

bool QuadBatch::turn(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners) {
    int width = 0, height = 0, pitch = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
    std::optional<BandBlitter::Copy> band = BandBlitter::turnedCopy(corners, width, height);
    if (!band) return false;
    // Asked for only after turnedCopy has accepted the quad, because bandSource may lock the
    // texture until the next drawBands().
    band->source = bandSource(texture, pitch);
    if (!band->source) return false;
    band->sourcePitch = pitch;
    band->linear = filter == SDL_ScaleModeLinear;
    addBand(*band);
    return true;
}

// Cuts the quad into a grid inside the run that use() has already opened. Neighbouring pieces
// compute their shared edge from the same fraction, (i + 1) / across, so they meet without a seam.
void QuadBatch::piecewise(const std::array<SDL_Vertex, 4>& corners, int across, int up) {
    for (int j = 0; j < up; ++j) {
        for (int i = 0; i < across; ++i) {
            const float s0 = static_cast<float>(i) / across, s1 = static_cast<float>(i + 1) / across;
            const float t0 = static_cast<float>(j) / up, t1 = static_cast<float>(j + 1) / up;
            const int base = static_cast<int>(vertices_.size());
            vertices_.push_back(mix(corners, s0, t0));
            vertices_.push_back(mix(corners, s1, t0));
            vertices_.push_back(mix(corners, s1, t1));
            vertices_.push_back(mix(corners, s0, t1));
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
}

void QuadBatch::triangles(SDL_Texture* texture, SDL_ScaleMode filter, const SDL_Vertex* vertices, int vertexCount,
                          const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    use(texture, filter);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // The caller's indices count from its own first vertex: with 8 vertices already in the run,
    // its index 2 becomes 10. They are not checked, so each must be below vertexCount.
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

// False means nothing was queued and the caller must draw the pixels another way. The pitch is in
// pixels, not bytes, and the pixels must stay valid until the next flush, since they are read only
// when the bands are drawn.
bool QuadBatch::copyPixels(const std::uint32_t* pixels, int pitch, const SDL_Rect& from, const SDL_Rect& to) {
    if (!bandsDrawHere()) return false;
    BandBlitter::Copy band;
    band.source = pixels;
    band.sourcePitch = pitch;
    band.from = from;
    band.to = to;
    addBand(band);
    return true;
}

void QuadBatch::addBand(BandBlitter::Copy& band) {
    // Earlier geometry must reach SDL before this copy. It also closes the run, which forces the
    // next use() to draw the copies before any new geometry.
    flushGeometry();
    // Each copy carries the clip in force now, because the renderer's clip may differ by the time
    // the bands are drawn. Without clipping, a rectangle larger than any window stands in.
    band.clip = {0, 0, 1 << 20, 1 << 20};
    if (SDL_RenderIsClipEnabled(sdl_)) SDL_RenderGetClipRect(sdl_, &band.clip);
    bands_->add(band);
    ++submissions_;
}

bool QuadBatch::bandsDrawHere() {
    // With a render target set, drawing goes to a texture, while the bands can write only to the
    // window surface.
    if (!bands_ || !inBands_ || SDL_GetRenderTarget(sdl_) != nullptr) return false;
    // Fetched again on each call, because SDL replaces the window surface when the window is
    // resized.
    SDL_Surface* screen = SDL_GetWindowSurface(SDL_RenderGetWindow(sdl_));
    // The pages' layout, which the threads write as it is.
    return screen && (screen->format->format == SDL_PIXELFORMAT_RGB888 || screen->format->format == SDL_PIXELFORMAT_ARGB8888) &&
           !SDL_MUSTLOCK(screen);
}

const std::uint32_t* QuadBatch::bandSource(SDL_Texture* texture, int& pitch) {
    if (!bandsDrawHere()) return nullptr;
    // A texture used by several copies is locked once and its pointer reused until drawBands()
    // unlocks it.
    for (const Locked& locked : locked_) {
        if (locked.texture != texture) continue;
        pitch = locked.pitch;
        return locked.pixels;
    }
    Uint32 format = 0;
    int access = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // SDL can lock only streaming textures, and the 32-bit format makes one texel one uint32.
    // Anything else gets null and is drawn through SDL.
    if (SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(texture, &blend) != 0 ||
        blend != SDL_BLENDMODE_BLEND) {
        return nullptr;
    }
    void* pixels = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &bytes) != 0) return nullptr;
    locked_.push_back({texture, static_cast<const std::uint32_t*>(pixels), bytes / 4});
    // SDL reports the pitch in bytes; 1024 bytes are 256 texels.
    pitch = bytes / 4;
    return locked_.back().pixels;
}

void QuadBatch::drawBands() {
    if (!bands_) return;
    if (!bands_->empty()) {
        // What SDL still holds (the clear, other textures' copies) lies under the copies.
        SDL_RenderFlush(sdl_);
        SDL_Surface* screen = SDL_GetWindowSurface(SDL_RenderGetWindow(sdl_));
        if (screen) {
            bands_->draw(static_cast<std::uint32_t*>(screen->pixels), screen->pitch / 4, screen->w, screen->h);
        } else {
            log("render: the window has lost its pixels: %s", SDL_GetError());
            // The queued copies point into textures that are unlocked just below, so they are
            // dropped rather than kept for a later frame.
            bands_->clear();
        }
    }
    // Unlocking waits until the copies have read their pixels. It also runs with no copies queued,
    // since copy() can lock a texture and then find nothing to draw.
    for (const Locked& locked : locked_) SDL_UnlockTexture(locked.texture);
    locked_.clear();
}

void QuadBatch::flush() {
    // Going first also unlocks the textures before the geometry that may use them is handed to
    // SDL.
    drawBands();
    flushGeometry();
}

void QuadBatch::flushGeometry() {
    // Cleared even when no indices are waiting, because addBand() relies on it to make the next
    // use() flush.
    open_ = false;
    if (indices_.empty()) return;
    if (texture_) {
        SDL_ScaleMode current = SDL_ScaleModeLinear;
        if (SDL_GetTextureScaleMode(texture_, &current) == 0 && current != filter_) {
            // Draws already queued with this texture keep the filter they were queued with.
            SDL_RenderFlush(sdl_);
            SDL_SetTextureScaleMode(texture_, filter_);
        }
    }
    SDL_RenderGeometry(sdl_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++submissions_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
