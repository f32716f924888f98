#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/backend/desktop/PlaceholderArt.h"
#include "engine/backend/desktop/SdlRenderer.h"
#include "engine/base/Log.h"

// Clipping (drawing aside and masking) and scene transitions.

namespace engine {

namespace {

// Blending of masked clips. Content drawn with ordinary blending into a cleared target holds
// colours already multiplied by their alpha: a mask scales whole pixels, and the layer is laid
// over what lies beneath as such.
SDL_BlendMode scaleBy(SDL_BlendFactor factor) {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, factor, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      factor, SDL_BLENDOPERATION_ADD);
}
SDL_BlendMode keepUnderMask() { return scaleBy(SDL_BLENDFACTOR_SRC_ALPHA); }
SDL_BlendMode cutUnderMask() { return scaleBy(SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA); }
SDL_BlendMode premultiplied() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

// The colour of a pixel whose colour is multiplied by its alpha (0 < alpha < 255), as it was
// before; alpha left out.
std::uint32_t unpremultiplied(std::uint32_t pixel, std::uint32_t alpha) {
    static const std::array<std::uint32_t, 256> scales = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t a = 1; a < 256; ++a) table[a] = (255u << 16) / a;
        return table;
    }();
    const std::uint32_t scale = scales[alpha];
    auto channel = [&](int shift) {
        const std::uint32_t c = (((pixel >> shift) & 0xffu) * scale + (1u << 15)) >> 16;
        return std::min<std::uint32_t>(255, c) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Whether a quad's edges run along the axes, so that its box is its shape.
bool axisAligned(const std::array<Point, 4>& corners) {
    constexpr float kSlack = 1e-3f;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kSlack; };
    return (same(corners[0].y, corners[1].y) && same(corners[0].x, corners[3].x)) ||
           (same(corners[0].x, corners[1].x) && same(corners[0].y, corners[3].y));
}

std::optional<SDL_Rect> intersect(const std::optional<SDL_Rect>& a, const SDL_Rect& b) {
    if (!a) return b;
    SDL_Rect out;
    if (!SDL_IntersectRect(&*a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

}  // namespace

SDL_Texture* SdlRenderer::makeTarget(SDL_TextureAccess access) {
    SDL_Texture* texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, access, std::max(1, outW_), std::max(1, outH_));
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        failedOnce("cannot make a drawing target");
    }
    return texture;
}

void SdlRenderer::failedOnce(const char* what) {
    // Once: a clip or target that fails fails again every frame.
    if (failureLogged_) return;
    failureLogged_ = true;
    log("render: %s: %s", what, SDL_GetError());
}

void SdlRenderer::dropTargets() {
    for (SDL_Texture* texture : layers_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    layers_.clear();
    if (maskTarget_) SDL_DestroyTexture(maskTarget_);
    maskTarget_ = nullptr;
    if (incoming_) SDL_DestroyTexture(incoming_);
    incoming_ = nullptr;
    if (handMasked_) SDL_DestroyTexture(handMasked_);
    handMasked_ = nullptr;
}

SDL_Texture* SdlRenderer::layer(std::size_t depth) {
    while (layers_.size() <= depth) layers_.push_back(makeTarget());
    return layers_[depth];
}

SDL_Texture* SdlRenderer::maskTarget() {
    if (!maskTarget_) maskTarget_ = makeTarget();
    return maskTarget_;
}

SDL_Texture* SdlRenderer::incomingTarget() {
    if (!incoming_) incoming_ = makeTarget();
    return incoming_;
}

SDL_Texture* SdlRenderer::currentTarget() const {
    for (auto clip = clips_.rbegin(); clip != clips_.rend(); ++clip) {
        if (clip->layer) return clip->layer;
    }
    return drawingIncoming_ ? incoming_ : nullptr;
}

void SdlRenderer::applyClip() {
    if (clip_ && !clipEmpty_) {
        SDL_RenderSetClipRect(sdl_, &*clip_);
    } else {
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
}

bool SdlRenderer::canBlendMasks() {
    if (!blendsMasks_) {
        SDL_Texture* probe = maskTarget();
        blendsMasks_ = probe && SDL_SetTextureBlendMode(probe, keepUnderMask()) == 0 &&
                       SDL_SetTextureBlendMode(probe, cutUnderMask()) == 0 &&
                       SDL_SetTextureBlendMode(probe, premultiplied()) == 0;
    }
    return *blendsMasks_;
}

const SdlRenderer::Cached* SdlRenderer::stencilMask(const std::string& name, float threshold) {
    std::string key = "mask\x1f" + std::to_string(threshold) + "\x1f" + name;
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        found->second.lastFrame = frame_;
        return &found->second;
    }
    // The picture's own alpha when its file loads; a placeholder's rounded box otherwise.
    PictureInfo info = lookup_(name);
    SDL_Surface* source = nullptr;
    if (!info.path.empty()) {
        if (SDL_Surface* loaded = IMG_Load(info.path.c_str())) {
            source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    Cached cached;
    cached.placeholder = source == nullptr;
    cached.width = source ? source->w : placeholderSide(info.size.width);
    cached.height = source ? source->h : placeholderSide(info.size.height);
    RoundedBox box(cached.width, cached.height);
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, cached.width, cached.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (mask) {
        float cut = threshold * 255;
        for (int y = 0; y < cached.height; ++y) {
            const auto* in = source ? static_cast<const std::uint8_t*>(source->pixels) +
                                          static_cast<std::size_t>(y) * source->pitch
                                    : nullptr;
            auto* out = static_cast<std::uint8_t*>(mask->pixels) + static_cast<std::size_t>(y) * mask->pitch;
            for (int x = 0; x < cached.width; ++x) {
                float alpha = in ? in[x * 4 + 3] : box.coverage(x, y) * 255;
                out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
                out[x * 4 + 3] = alpha > cut ? 255 : 0;
            }
        }
        // A renderer that cannot blend masks has the shape cut out here, texel by texel.
        if (canBlendMasks()) {
            cached.texture = SDL_CreateTextureFromSurface(sdl_, mask);
        } else {
            cached.coverage.resize(static_cast<std::size_t>(cached.width) * cached.height);
            for (int y = 0; y < cached.height; ++y) {
                const auto* row = static_cast<const std::uint8_t*>(mask->pixels) + static_cast<std::size_t>(y) * mask->pitch;
                for (int x = 0; x < cached.width; ++x)
                    cached.coverage[static_cast<std::size_t>(y) * cached.width + x] = row[x * 4 + 3] != 0;
            }
        }
        SDL_FreeSurface(mask);
    }
    if (source) SDL_FreeSurface(source);
    if (!cached.texture && cached.coverage.empty()) return nullptr;
    cached.lastFrame = frame_;
    return &pictures_.emplace(key, cached).first->second;
}

void SdlRenderer::pushClip(const DrawCommand& command) {
    batch_.flush();
    Clip clip;
    clip.inverted = command.inverted;
    clip.box = pixelBox(command.worldBox);
    clip.corners = command.corners;
    clip.saved = clip_;
    clip.savedEmpty = clipEmpty_;
    // Below full threshold the picture's alpha is the shape; otherwise its quad is, which the
    // box covers exactly unless the quad is turned.
    bool byPicture = !command.picture.empty() && command.threshold < 1;
    if (!clip.inverted) {
        // Nothing outside the stencil's box shows.
        clip_ = intersect(clip_, clip.box);
        clipEmpty_ = clipEmpty_ || clip_->w <= 0 || clip_->h <= 0;
    }
    bool needsMask = clip.inverted || byPicture || !axisAligned(command.corners);
    if (!clipEmpty_ && needsMask) {
        // The content is drawn aside, then masked and laid back.
        std::size_t depth = 0;
        for (const Clip& open : clips_) depth += open.layer ? 1 : 0;
        clip.layer = layer(depth);
        clip.mask = byPicture ? stencilMask(command.picture, command.threshold) : nullptr;
        clip.region = clip.inverted ? SDL_Rect{0, 0, outW_, outH_} : *clip_;
        if (clip.layer) {
            SDL_SetRenderTarget(sdl_, clip.layer);
            SDL_RenderSetClipRect(sdl_, nullptr);
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
            SDL_RenderFillRect(sdl_, &clip.region);
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        }
    }
    clips_.push_back(clip);
    applyClip();
}

void SdlRenderer::drawStencil(const Clip& clip, SDL_BlendMode mode) {
    SDL_Texture* mask = clip.mask ? clip.mask->texture : nullptr;
    if (mask) {
        SDL_SetTextureBlendMode(mask, mode);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    }
    drawQuad(mask, clip.corners, 0, 0, 1, 1, {255, 255, 255, 255});
    batch_.flush();
}

void SdlRenderer::maskLayer(const Clip& clip) {
    if (clip.inverted) {
        // What lies under the stencil is cut away; the rest of the layer stays as it is.
        SDL_SetRenderTarget(sdl_, clip.layer);
        SDL_RenderSetClipRect(sdl_, nullptr);
        drawStencil(clip, cutUnderMask());
        return;
    }
    // Only what lies under the stencil stays, so the whole region in use is masked, not just
    // the stencil's quad.
    SDL_Texture* mask = maskTarget();
    if (!mask) return;
    SDL_SetRenderTarget(sdl_, mask);
    SDL_RenderSetClipRect(sdl_, &clip.region);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderFillRect(sdl_, &clip.region);
    drawStencil(clip, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(sdl_, clip.layer);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetTextureBlendMode(mask, keepUnderMask());
    SDL_RenderCopy(sdl_, mask, &clip.region, &clip.region);
}

void SdlRenderer::popClip() {
    if (clips_.empty()) return;
    batch_.flush();
    Clip clip = clips_.back();
    clips_.pop_back();
    clip_ = clip.saved;
    clipEmpty_ = clip.savedEmpty;
    if (clip.layer && canBlendMasks()) {
        maskLayer(clip);
        SDL_SetRenderTarget(sdl_, currentTarget());
        applyClip();
        SDL_SetTextureBlendMode(clip.layer, premultiplied());
        SDL_RenderCopy(sdl_, clip.layer, &clip.region, &clip.region);
        // Untextured shapes drawn later (the transition's disc) blend as usual.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    } else if (clip.layer && maskLayerHere(clip)) {
        SDL_SetRenderTarget(sdl_, currentTarget());
        applyClip();
        layHandMaskedBack(clip.region);
    }
    applyClip();
}

bool SdlRenderer::maskLayerHere(const Clip& clip) {
    const SDL_Rect& region = clip.region;
    if (region.w <= 0 || region.h <= 0) return false;
    std::vector<std::uint32_t>& pixels = handPixels_;
    pixels.resize(static_cast<std::size_t>(region.w) * region.h);
    SDL_SetRenderTarget(sdl_, clip.layer);
    if (SDL_RenderReadPixels(sdl_, &region, SDL_PIXELFORMAT_ARGB8888, pixels.data(), region.w * 4) != 0) {
        failedOnce("cannot read a clip back");
        return false;
    }
    // Each pixel's centre, in coordinates across the stencil's quad (0..1 from its bottom-left
    // corner), decides whether it lies under the stencil; only pixels within the quad's box
    // can.
    const SDL_FPoint origin = toPixel(clip.corners[0]);
    const SDL_FPoint right = toPixel(clip.corners[1]);
    const SDL_FPoint up = toPixel(clip.corners[3]);
    const SDL_FPoint opposite = toPixel(clip.corners[2]);
    const float ax = right.x - origin.x, ay = right.y - origin.y;
    const float bx = up.x - origin.x, by = up.y - origin.y;
    const float det = ax * by - ay * bx;
    const bool flat = !(std::fabs(det) > 1e-6f);
    int boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;  // in the region's pixels, end excluded
    if (!flat) {
        const float xs[4] = {origin.x, right.x, up.x, opposite.x};
        const float ys[4] = {origin.y, right.y, up.y, opposite.y};
        boxX0 = std::clamp(static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - region.x, 0, region.w);
        boxX1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) - region.x, 0, region.w);
        boxY0 = std::clamp(static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - region.y, 0, region.h);
        boxY1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) - region.y, 0, region.h);
    }
    const Cached* mask = clip.mask;
    const float dudx = flat ? 0 : by / det, dvdx = flat ? 0 : -ay / det;
    std::vector<std::uint8_t>& under = handRow_;
    under.resize(static_cast<std::size_t>(region.w));
    for (int y = 0; y < region.h; ++y) {
        std::fill(under.begin(), under.end(), std::uint8_t{0});
        if (y >= boxY0 && y < boxY1) {
            const float dx = static_cast<float>(region.x + boxX0) + 0.5f - origin.x;
            const float dy = static_cast<float>(region.y + y) + 0.5f - origin.y;
            float u = (dx * by - dy * bx) / det;
            float v = (ax * dy - ay * dx) / det;
            for (int x = boxX0; x < boxX1; ++x, u += dudx, v += dvdx) {
                if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;
                if (mask) {
                    const int tx = std::min(mask->width - 1, static_cast<int>(u * static_cast<float>(mask->width)));
                    const int ty = std::min(mask->height - 1, static_cast<int>((1 - v) * static_cast<float>(mask->height)));
                    if (!mask->coverage[static_cast<std::size_t>(ty) * mask->width + tx]) continue;
                }
                under[static_cast<std::size_t>(x)] = 1;
            }
        }
        // The layer holds colours already multiplied by their alpha; they go back over what
        // lies beneath with ordinary blending.
        // A veil is one colour all over: the pixel before is often the same.
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * region.w;
        std::uint32_t lastIn = 0, lastOut = 0;
        for (int x = 0; x < region.w; ++x) {
            std::uint32_t& pixel = row[x];
            const std::uint32_t alpha = pixel >> 24;
            if ((under[static_cast<std::size_t>(x)] != 0) == clip.inverted || alpha == 0) {
                pixel = 0;
            } else if (alpha < 255) {
                if (pixel != lastIn) {
                    lastIn = pixel;
                    lastOut = (alpha << 24) | unpremultiplied(pixel, alpha);
                }
                pixel = lastOut;
            }
        }
    }
    return true;
}

void SdlRenderer::layHandMaskedBack(const SDL_Rect& region) {
    // Onto the window the threads copying in bands take the pixels as they are; onto a target
    // SDL draws them from a texture.
    if (batch_.copyPixels(handPixels_.data(), region.w, {0, 0, region.w, region.h}, region)) return;
    if (!handMasked_) handMasked_ = makeTarget(SDL_TEXTUREACCESS_STREAMING);
    if (!handMasked_) return;
    if (SDL_UpdateTexture(handMasked_, &region, handPixels_.data(), region.w * 4) != 0) {
        failedOnce("cannot lay a clip back");
        return;
    }
    SDL_RenderCopy(sdl_, handMasked_, &region, &region);
}

void SdlRenderer::finishTransition(const DrawCommand& command) {
    // A clip laid back by the threads copying in bands lands before the transition draws.
    while (!clips_.empty()) popClip();
    batch_.flush();
    SDL_SetRenderTarget(sdl_, nullptr);
    clip_.reset();
    clipEmpty_ = false;
    applyClip();
    bool haveIncoming = drawingIncoming_ && incoming_;
    drawingIncoming_ = false;
    float p = std::clamp(command.progress, 0.0f, 1.0f);
    SDL_FRect screen{0, 0, static_cast<float>(outW_), static_cast<float>(outH_)};
    if (command.transitionKind == 0) {
        // To black over the first half, from black over the second.
        float black = p < 0.5f ? p * 2 : (1 - p) * 2;
        if (p >= 0.5f) {
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
            if (haveIncoming) SDL_RenderCopy(sdl_, incoming_, nullptr, nullptr);
        }
        fillRect(screen, {0, 0, 0, static_cast<Uint8>(std::lround(black * 255))});
        return;
    }
    // A disc growing from the centre reveals the arriving scene.
    float cx = outW_ / 2.0f, cy = outH_ / 2.0f;
    float radius = p * std::hypot(cx, cy);
    if (radius <= 0) return;
    constexpr int kSegments = 72;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Color white{255, 255, 255, 255};
    auto vertex = [&](float x, float y) {
        return SDL_Vertex{{x, y}, white, {x / std::max(1, outW_), y / std::max(1, outH_)}};
    };
    vertices.push_back(vertex(cx, cy));
    for (int i = 0; i <= kSegments; ++i) {
        float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        vertices.push_back(vertex(cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
        if (i > 0) indices.insert(indices.end(), {0, i, i + 1});
    }
    if (haveIncoming) {
        SDL_RenderGeometry(sdl_, incoming_, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    } else {
        for (SDL_Vertex& v : vertices) v.color = {0, 0, 0, 255};
        SDL_RenderGeometry(sdl_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
}

}  // namespace engine
