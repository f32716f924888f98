#include "engine/backend/desktop/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The largest piece, in texels and in pixels along either side, that the software renderer
// draws safely.
constexpr float kSoftwarePiece = 256;

float distance(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

SDL_Vertex mix(const std::array<SDL_Vertex, 4>& c, float s, float t) {
    // Bilinear across the quad: s from the left side to the right, t from the bottom up.
    const float w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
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
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

void QuadBatch::use(SDL_Texture* texture, SDL_ScaleMode filter) {
    if (open_ && texture == texture_ && (texture == nullptr || filter == filter_)) return;
    flush();
    open_ = true;
    texture_ = texture;
    filter_ = filter;
}

void QuadBatch::quad(SDL_Texture* texture, SDL_ScaleMode filter, const std::array<SDL_Vertex, 4>& corners) {
    use(texture, filter);
    if (software_) {
        int width = 1, height = 1;
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        const float texelsAcross = std::fabs(corners[1].tex_coord.x - corners[0].tex_coord.x) * static_cast<float>(width);
        const float texelsUp = std::fabs(corners[3].tex_coord.y - corners[0].tex_coord.y) * static_cast<float>(height);
        const float pixelsAcross = distance(corners[0].position, corners[1].position);
        const float pixelsUp = distance(corners[0].position, corners[3].position);
        const int across = static_cast<int>(std::ceil(std::max(texelsAcross, pixelsAcross) / kSoftwarePiece));
        const int up = static_cast<int>(std::ceil(std::max(texelsUp, pixelsUp) / kSoftwarePiece));
        if (across > 1 || up > 1) {
            piecewise(corners, std::clamp(across, 1, 64), std::clamp(up, 1, 64));
            return;
        }
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners.begin(), corners.end());
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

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
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void QuadBatch::flush() {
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
