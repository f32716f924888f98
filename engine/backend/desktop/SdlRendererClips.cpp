#include <SDL_image.h>

#include <algorithm>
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

SDL_Texture* SdlRenderer::makeTarget() const {
    SDL_Texture* texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             std::max(1, outW_), std::max(1, outH_));
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        log("render: cannot make a drawing target: %s", SDL_GetError());
    }
    return texture;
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

bool SdlRenderer::canShapeClips() {
    if (!shapedClips_) {
        SDL_Texture* probe = maskTarget();
        shapedClips_ = probe && SDL_SetTextureBlendMode(probe, keepUnderMask()) == 0 &&
                       SDL_SetTextureBlendMode(probe, cutUnderMask()) == 0 &&
                       SDL_SetTextureBlendMode(probe, premultiplied()) == 0;
        if (!*shapedClips_) log("render: this renderer cannot blend clipping masks; clips follow their stencil's box");
    }
    return *shapedClips_;
}

SDL_Texture* SdlRenderer::stencilMask(const std::string& name, float threshold) {
    std::string key = "mask\x1f" + std::to_string(threshold) + "\x1f" + name;
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        found->second.lastFrame = frame_;
        return found->second.texture;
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
        cached.texture = SDL_CreateTextureFromSurface(sdl_, mask);
        SDL_FreeSurface(mask);
    }
    if (source) SDL_FreeSurface(source);
    if (!cached.texture) return nullptr;
    cached.lastFrame = frame_;
    return pictures_.emplace(key, cached).first->second.texture;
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
    if (!clipEmpty_ && needsMask && (canShapeClips() || clip.inverted)) {
        // The content is drawn aside, then masked and laid back; without masks, an inverted
        // clip is copied back around the box.
        std::size_t depth = 0;
        for (const Clip& open : clips_) depth += open.layer ? 1 : 0;
        clip.layer = layer(depth);
        clip.shaped = canShapeClips();
        clip.mask = clip.shaped && byPicture ? stencilMask(command.picture, command.threshold) : nullptr;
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
    if (clip.mask) {
        SDL_SetTextureBlendMode(clip.mask, mode);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    }
    drawQuad(clip.mask, clip.corners, 0, 0, 1, 1, {255, 255, 255, 255});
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
    if (clip.layer && clip.shaped) {
        maskLayer(clip);
        SDL_SetRenderTarget(sdl_, currentTarget());
        applyClip();
        SDL_SetTextureBlendMode(clip.layer, premultiplied());
        SDL_RenderCopy(sdl_, clip.layer, &clip.region, &clip.region);
        // Untextured shapes drawn later (the transition's disc) blend as usual.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    } else if (clip.layer) {
        SDL_SetRenderTarget(sdl_, currentTarget());
        applyClip();
        SDL_SetTextureBlendMode(clip.layer, SDL_BLENDMODE_BLEND);
        const SDL_Rect& b = clip.box;
        SDL_Rect around[4] = {{0, 0, outW_, b.y},
                              {0, b.y + b.h, outW_, outH_ - b.y - b.h},
                              {0, b.y, b.x, b.h},
                              {b.x + b.w, b.y, outW_ - b.x - b.w, b.h}};
        if (b.w <= 0 || b.h <= 0) {
            SDL_RenderCopy(sdl_, clip.layer, nullptr, nullptr);
        } else {
            for (const SDL_Rect& part : around) {
                if (part.w > 0 && part.h > 0) SDL_RenderCopy(sdl_, clip.layer, &part, &part);
            }
        }
    }
    applyClip();
}

void SdlRenderer::finishTransition(const DrawCommand& command) {
    batch_.flush();
    while (!clips_.empty()) popClip();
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
