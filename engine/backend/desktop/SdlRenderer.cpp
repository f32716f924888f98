#include "engine/backend/desktop/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

namespace {

constexpr float kDesignW = 1136;
constexpr float kDesignH = 640;
constexpr float kPi = 3.14159265358979f;
// Textures not drawn for this many frames are dropped.
constexpr std::uint64_t kKeepFrames = 300;
constexpr int kMaxTextureSide = 4096;

std::uint32_t hashName(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

SDL_Color hsv(float hue, float saturation, float value) {
    float c = value * saturation;
    float h = std::fmod(hue, 360.0f) / 60.0f;
    float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (h < 1) {
        r = c, g = x;
    } else if (h < 2) {
        r = x, g = c;
    } else if (h < 3) {
        g = c, b = x;
    } else if (h < 4) {
        g = x, b = c;
    } else if (h < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    float m = value - c;
    auto byte = [m](float v) { return static_cast<Uint8>(std::lround((v + m) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}

std::string withoutPng(const std::string& name) {
    std::string base = name;
    std::size_t slash = base.find_last_of('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    return base;
}

SDL_Color modulate(Color3B tint, std::uint8_t opacity) { return {tint.r, tint.g, tint.b, opacity}; }

// Whether the quad is drawn mirrored (one axis flipped, as actors facing the other way are).
bool mirrored(const std::array<Point, 4>& corners) {
    Point across = corners[1] - corners[0], up = corners[3] - corners[0];
    return across.x * up.y - across.y * up.x < 0;
}

// A point of the command's quad from coordinates across it (0..1 from left to right and
// from bottom to top).
Point across(const std::array<Point, 4>& corners, float u, float v) {
    return corners[0] + (corners[1] - corners[0]) * u + (corners[3] - corners[0]) * v;
}

// Where a ray from `from` (inside the unit square) in direction `dir` leaves the square.
Point leaveSquare(Point from, Point dir) {
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (1 - from.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -from.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (1 - from.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -from.y / dir.y);
    return from + dir * t;
}

// A placeholder's rounded box, `width` x `height` pixels.
struct RoundedBox {
    RoundedBox(int width, int height)
        : halfW(width / 2.0f), halfH(height / 2.0f), radius(std::min(10.0f, std::min(width, height) / 4.0f)) {}

    // Distance from a pixel's centre to the outer edge, > 0 inside.
    float inside(int x, int y) const {
        float qx = std::max(std::fabs(x + 0.5f - halfW) - (halfW - radius), 0.0f);
        float qy = std::max(std::fabs(y + 0.5f - halfH) - (halfH - radius), 0.0f);
        return radius - std::hypot(qx, qy);
    }
    // The outer edge is softened over one pixel.
    float coverage(int x, int y) const { return std::clamp(inside(x, y) + 0.5f, 0.0f, 1.0f); }

    float halfW, halfH, radius;
};

int placeholderSide(float length) { return std::clamp(static_cast<int>(std::lround(length)), 1, kMaxTextureSide); }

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

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Image::savePng(const std::string& path) const {
    if (width <= 0 || height <= 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) log("screenshot: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const FontTable& fonts, PictureLookup pictures,
                         OutgoingScene outgoing)
    : sdl_(renderer), text_(fonts), lookup_(std::move(pictures)), outgoing_(std::move(outgoing)) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, cached] : pictures_) SDL_DestroyTexture(cached.texture);
    for (auto& [key, cached] : labels_) SDL_DestroyTexture(cached.texture);
    dropTargets();
    if (dot_) SDL_DestroyTexture(dot_);
}

SDL_FPoint SdlRenderer::toPixel(Point design) const {
    return {design.x * static_cast<float>(outW_) / kDesignW,
            static_cast<float>(outH_) - design.y * static_cast<float>(outH_) / kDesignH};
}

SDL_Rect SdlRenderer::pixelBox(const Rect& design) const {
    Rect box = design.normalized();
    SDL_FPoint low = toPixel({box.minX(), box.maxY()});
    SDL_FPoint high = toPixel({box.maxX(), box.minY()});
    int x0 = static_cast<int>(std::floor(low.x)), y0 = static_cast<int>(std::floor(low.y));
    int x1 = static_cast<int>(std::ceil(high.x)), y1 = static_cast<int>(std::ceil(high.y));
    if (box.isEmpty() || !(x1 > x0) || !(y1 > y0)) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::drawQuad(SDL_Texture* texture, const std::array<Point, 4>& corners, float u0, float v0, float u1,
                           float v1, SDL_Color color) {
    // Corners run bottom-left, bottom-right, top-right, top-left; texture rows run top down.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = {toPixel(corners[i]), color, {us[i], vs[i]}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, texture, vertices, 4, kIndices, 6);
}

void SdlRenderer::fillRect(const SDL_FRect& rect, SDL_Color color) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &rect);
}

void SdlRenderer::beginFrame() {
    ++frame_;
    SDL_SetRenderTarget(sdl_, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    if (width != outW_ || height != outH_) dropTargets();
    outW_ = width, outH_ = height;
    clips_.clear();
    clip_.reset();
    clipEmpty_ = false;
    applyClip();
    leaving_ = outgoing_ ? outgoing_() : nullptr;
    drawingIncoming_ = false;
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
}

void SdlRenderer::draw(const DrawCommand& command) {
    if (command.kind == DrawCommand::Kind::Transition) {
        finishTransition(command);
        return;
    }
    if (leaving_ && !drawingIncoming_) {
        const Node* root = command.source.node;
        while (root && root->parent()) root = root->parent();
        if (root != leaving_) {
            // The arriving scene is drawn aside and revealed by the transition.
            drawingIncoming_ = true;
            SDL_SetRenderTarget(sdl_, incomingTarget());
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
            applyClip();
        }
    }
    switch (command.kind) {
        case DrawCommand::Kind::ClipPush:
            pushClip(command);
            return;
        case DrawCommand::Kind::ClipPop:
            popClip();
            return;
        default:
            break;
    }
    if (clipEmpty_) return;
    switch (command.kind) {
        case DrawCommand::Kind::Picture:
            drawPicture(command);
            break;
        case DrawCommand::Kind::Label:
            drawLabel(command);
            break;
        case DrawCommand::Kind::Progress:
            drawProgress(command);
            break;
        case DrawCommand::Kind::Particles:
            drawParticles(command);
            break;
        case DrawCommand::Kind::Skeleton:
            drawSkeleton(command);
            break;
        default:
            // The floor's tile map lies under the floor picture and is never seen.
            break;
    }
}

void SdlRenderer::endFrame() {
    while (!clips_.empty()) popClip();
    if (drawingIncoming_) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderCopy(sdl_, incoming_, nullptr, nullptr);
        drawingIncoming_ = false;
    }
    if (captureRequested_) {
        captureRequested_ = false;
        Image image;
        image.width = outW_;
        image.height = outH_;
        image.rgba.resize(static_cast<std::size_t>(outW_) * outH_ * 4);
        if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), outW_ * 4) == 0) {
            capture_ = std::move(image);
        } else {
            log("screenshot: cannot read the frame back: %s", SDL_GetError());
        }
    }
    SDL_RenderPresent(sdl_);
    if (frame_ % 60 == 0) evict();
}

std::optional<Image> SdlRenderer::takeCapture() {
    std::optional<Image> image;
    image.swap(capture_);
    return image;
}

void SdlRenderer::evict() {
    for (auto* cache : {&pictures_, &labels_}) {
        std::erase_if(*cache, [this](auto& entry) {
            if (frame_ - entry.second.lastFrame <= kKeepFrames) return false;
            SDL_DestroyTexture(entry.second.texture);
            return true;
        });
    }
}

SdlRenderer::Cached* SdlRenderer::picture(const std::string& name) {
    auto found = pictures_.find(name);
    if (found != pictures_.end()) {
        found->second.lastFrame = frame_;
        return &found->second;
    }
    PictureInfo info = lookup_(name);
    Cached cached;
    if (!info.path.empty()) {
        if (SDL_Surface* surface = IMG_Load(info.path.c_str())) {
            cached.texture = SDL_CreateTextureFromSurface(sdl_, surface);
            cached.width = surface->w;
            cached.height = surface->h;
            SDL_FreeSurface(surface);
        }
        if (!cached.texture) log("picture: cannot load \"%s\"; drawing a placeholder", info.path.c_str());
    }
    if (!cached.texture) {
        cached.texture = placeholder(name, info.size, cached.width, cached.height);
        cached.placeholder = true;
    }
    if (!cached.texture) return nullptr;
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    cached.lastFrame = frame_;
    return &pictures_.emplace(name, cached).first->second;
}

SDL_Texture* SdlRenderer::placeholder(const std::string& name, Size size, int& width, int& height) {
    width = placeholderSide(size.width);
    height = placeholderSide(size.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;

    std::uint32_t hash = hashName(name);
    SDL_Color fill = hsv(static_cast<float>(hash % 360), 0.35f + static_cast<float>((hash >> 9) % 30) / 100.0f,
                         0.78f + static_cast<float>((hash >> 17) % 16) / 100.0f);
    SDL_Color edge{static_cast<Uint8>(fill.r * 0.55f), static_cast<Uint8>(fill.g * 0.55f),
                   static_cast<Uint8>(fill.b * 0.55f), 255};
    RoundedBox shape(width, height);
    float border = std::min(2.0f, std::min(width, height) / 4.0f);

    // A rounded box with a darker rim, its outer edge softened over one pixel.
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + static_cast<std::size_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const SDL_Color& c = shape.inside(x, y) < border ? edge : fill;
            std::uint8_t* p = row + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            p[3] = static_cast<std::uint8_t>(std::lround(shape.coverage(x, y) * 255));
        }
    }

    std::string label = withoutPng(name);
    float luminance = (0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b) / 255.0f;
    TextStyle style;
    style.color = luminance > 0.55f ? Color4B{35, 35, 35, 255} : Color4B{250, 250, 250, 255};
    style.pixelSize = std::clamp(height / 3, 7, 13);
    int room = std::max(1, width - 6);
    SDL_Surface* text = text_.render(label, style);
    if (text && text->w > room) {
        // Too long for one line: smaller, then over several lines, shrunk until it fits.
        style.pixelSize = std::max(9, style.pixelSize * room / text->w);
        style.wrapPixels = room;
        do {
            SDL_FreeSurface(text);
            text = text_.render(label, style);
        } while (text && text->h > height - 4 && style.pixelSize-- > 6);
    }
    if (text) {
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_Rect where{(width - text->w) / 2, (height - text->h) / 2, text->w, text->h};
        SDL_BlitSurface(text, nullptr, surface, &where);
        SDL_FreeSurface(text);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl_, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void SdlRenderer::drawPicture(const DrawCommand& command) {
    if (command.picture.empty()) return;
    Cached* cached = picture(command.picture);
    if (!cached) return;
    // A placeholder's box is symmetric; drawn the other way round, its name stays readable.
    bool unmirror = cached->placeholder && mirrored(command.corners);
    drawQuad(cached->texture, command.corners, unmirror ? 1 : 0, 0, unmirror ? 0 : 1, 1,
             modulate(command.tint, command.opacity));
}

void SdlRenderer::drawLabel(const DrawCommand& command) {
    if (command.text.empty()) return;
    Size local = command.box;
    if (!(local.width > 0 && local.height > 0) && command.source.node) local = command.source.node->size();
    if (!(local.width > 0 && local.height > 0)) return;

    // Pixels per local unit, from the quad as it lands on the screen.
    SDL_FPoint bottomLeft = toPixel(command.corners[0]);
    SDL_FPoint topLeft = toPixel(command.corners[3]);
    float scale = std::hypot(topLeft.x - bottomLeft.x, topLeft.y - bottomLeft.y) / local.height;
    if (!(scale > 1e-3f)) return;

    bool boxed = command.box.width > 0 && command.box.height > 0;
    float shrink = command.shrink > 0 ? command.shrink : 1;
    TextStyle style;
    style.font = command.font;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(command.fontSize * shrink * scale)));
    style.color = command.textColor;
    style.outlineColor = command.outlineColor;
    style.outlinePixels = static_cast<int>(std::lround(command.outlineWidth * scale));
    style.shadow = command.shadow;
    style.shadowColor = command.shadowColor;
    style.shadowDx = static_cast<int>(std::lround(command.shadowOffset.x * scale));
    style.shadowDy = static_cast<int>(std::lround(-command.shadowOffset.y * scale));
    style.align = command.align;
    style.bold = command.bold;
    style.wrapPixels = boxed ? std::max(1, static_cast<int>(std::lround(command.box.width * scale))) : 0;

    auto colour = [](Color4B c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    };
    std::string key = command.text + '\x1f' + style.font + '\x1f' + std::to_string(style.pixelSize) + '\x1f' +
                      colour(style.color) + '\x1f' + std::to_string(style.outlinePixels) + colour(style.outlineColor) +
                      '\x1f' + (style.shadow ? colour(style.shadowColor) + std::to_string(style.shadowDx) + ":" +
                                                   std::to_string(style.shadowDy)
                                             : std::string()) +
                      '\x1f' + std::to_string(static_cast<int>(style.align)) + '\x1f' + std::to_string(style.wrapPixels) + (style.bold ? "b" : "");
    auto found = labels_.find(key);
    if (found == labels_.end()) {
        SDL_Surface* surface = text_.render(command.text, style);
        if (!surface) return;
        Cached cached;
        cached.texture = SDL_CreateTextureFromSurface(sdl_, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (!cached.texture) return;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        ++labelRenders_;
        found = labels_.emplace(key, cached).first;
    }
    Cached& cached = found->second;
    cached.lastFrame = frame_;

    // Place the text block inside the label's box by its alignment, in local units.
    float textW = cached.width / scale, textH = cached.height / scale;
    float x0 = (local.width - textW) / 2;
    if (command.align == TextAlign::Left) x0 = 0;
    if (command.align == TextAlign::Right) x0 = local.width - textW;
    float y0 = (local.height - textH) / 2;
    if (boxed && command.valign == TextVAlign::Top) y0 = local.height - textH;
    if (boxed && command.valign == TextVAlign::Bottom) y0 = 0;
    float u0 = x0 / local.width, u1 = (x0 + textW) / local.width;
    float v0 = y0 / local.height, v1 = (y0 + textH) / local.height;
    std::array<Point, 4> quad = {across(command.corners, u0, v0), across(command.corners, u1, v0),
                                 across(command.corners, u1, v1), across(command.corners, u0, v1)};
    drawQuad(cached.texture, quad, 0, 0, 1, 1, modulate(command.tint, command.opacity));
}

Size SdlRenderer::measureText(const std::string& text, const std::string& font, float size) {
    // One design point is one pixel of the font at the window's design size.
    int pixels = std::max(1, static_cast<int>(std::lround(size)));
    Size measured = text_.measure(text, font, pixels);
    float factor = size / static_cast<float>(pixels);
    return {measured.width * factor, measured.height * factor};
}

void SdlRenderer::drawProgress(const DrawCommand& command) {
    if (command.picture.empty()) return;
    float fraction = std::clamp(command.percent / 100.0f, 0.0f, 1.0f);
    if (fraction <= 0) return;
    Cached* cached = picture(command.picture);
    if (!cached) return;
    SDL_Color color = modulate(command.tint, command.opacity);
    if (command.progressType == 1) {
        drawRadial(command, cached->texture, fraction, color);
        return;
    }
    // A bar shows the part of its picture that has grown from the midpoint along the axes
    // that change; an axis with rate 0 is always shown whole.
    auto extent = [fraction](float mid, float rate) {
        float length = fraction * rate + (1 - rate);
        float low = mid * (1 - length);
        return std::pair{std::clamp(low, 0.0f, 1.0f), std::clamp(low + length, 0.0f, 1.0f)};
    };
    auto [x0, x1] = extent(command.midpoint.x, std::clamp(command.rate.x, 0.0f, 1.0f));
    auto [y0, y1] = extent(command.midpoint.y, std::clamp(command.rate.y, 0.0f, 1.0f));
    std::array<Point, 4> quad = {across(command.corners, x0, y0), across(command.corners, x1, y0),
                                 across(command.corners, x1, y1), across(command.corners, x0, y1)};
    drawQuad(cached->texture, quad, x0, 1 - y1, x1, 1 - y0, color);
}

void SdlRenderer::drawRadial(const DrawCommand& command, SDL_Texture* texture, float fraction, SDL_Color color) {
    if (fraction >= 1) {
        drawQuad(texture, command.corners, 0, 0, 1, 1, color);
        return;
    }
    // A fan around the midpoint, sweeping clockwise from twelve o'clock.
    Point centre{std::clamp(command.midpoint.x, 0.0f, 1.0f), std::clamp(command.midpoint.y, 0.0f, 1.0f)};
    float end = fraction * 2 * kPi;
    std::vector<float> angles{0};
    for (Point corner : {Point{1, 1}, Point{1, 0}, Point{0, 0}, Point{0, 1}}) {
        float angle = std::atan2(corner.x - centre.x, corner.y - centre.y);
        if (angle < 0) angle += 2 * kPi;
        if (angle > 0 && angle < end) angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());
    angles.push_back(end);

    auto vertex = [&](Point at) {
        SDL_Vertex v;
        v.position = toPixel(across(command.corners, at.x, at.y));
        v.color = color;
        v.tex_coord = {at.x, 1 - at.y};
        return v;
    };
    std::vector<SDL_Vertex> vertices{vertex(centre)};
    for (float angle : angles) vertices.push_back(vertex(leaveSquare(centre, {std::sin(angle), std::cos(angle)})));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(sdl_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

SDL_Texture* SdlRenderer::dot() {
    if (dot_) return dot_;
    constexpr int kSide = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            float alpha = std::clamp(1 - d, 0.0f, 1.0f);
            std::uint8_t* p = pixels + static_cast<std::size_t>(y) * surface->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(std::sqrt(alpha) * 255));
        }
    }
    dot_ = SDL_CreateTextureFromSurface(sdl_, surface);
    SDL_FreeSurface(surface);
    if (dot_) SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    return dot_;
}

void SdlRenderer::drawParticles(const DrawCommand& command) {
    // Each live particle of the simulation is a soft dot of its size, in a colour running from
    // the start colour to the finish colour over its life.
    const auto* system = dynamic_cast<const ParticleSystem*>(command.source.node);
    if (!system || system->particles().empty()) return;
    SDL_Texture* texture = dot();
    if (!texture) return;
    const ParticleDefinition& def = system->definition();
    bool free = system->positioning() == ParticleSystem::Positioning::Free;
    AffineTransform world = free ? AffineTransform::identity() : system->toWorldTransform();
    float sx = static_cast<float>(outW_) / kDesignW, sy = static_cast<float>(outH_) / kDesignH;
    float fade = command.opacity / 255.0f;

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(system->particles().size() * 4);
    indices.reserve(system->particles().size() * 6);
    for (const ParticleSystem::Particle& particle : system->particles()) {
        float t = particle.total > 0 ? std::clamp(1 - particle.life / particle.total, 0.0f, 1.0f) : 1;
        auto mix = [t](float from, float to) {
            return static_cast<Uint8>(std::lround(std::clamp(from + (to - from) * t, 0.0f, 1.0f) * 255));
        };
        SDL_Color color{mix(def.startColor.r, def.finishColor.r), mix(def.startColor.g, def.finishColor.g),
                        mix(def.startColor.b, def.finishColor.b),
                        static_cast<Uint8>(std::lround(mix(def.startColor.a, def.finishColor.a) * fade))};
        color.r = static_cast<Uint8>(color.r * command.tint.r / 255);
        color.g = static_cast<Uint8>(color.g * command.tint.g / 255);
        color.b = static_cast<Uint8>(color.b * command.tint.b / 255);
        SDL_FPoint centre = toPixel(world.apply(particle.position));
        float half = std::max(1.0f, particle.size / 2);
        float hx = half * sx, hy = half * sy;
        int base = static_cast<int>(vertices.size());
        vertices.push_back({{centre.x - hx, centre.y + hy}, color, {0, 1}});
        vertices.push_back({{centre.x + hx, centre.y + hy}, color, {1, 1}});
        vertices.push_back({{centre.x + hx, centre.y - hy}, color, {1, 0}});
        vertices.push_back({{centre.x - hx, centre.y - hy}, color, {0, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SDL_RenderGeometry(sdl_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::drawSkeleton(const DrawCommand& command) {
    // Our skeletons have no art: the figure is its bounding box in the file's own colour, with
    // the animation playing on it written underneath.
    Size box = command.source.node ? command.source.node->size() : Size{};
    if (!(box.width > 0 && box.height > 0)) return;
    std::string key = "skeleton\x1f" + command.picture;
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        Cached cached;
        cached.texture = placeholder(command.picture, box, cached.width, cached.height);
        if (!cached.texture) return;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        found = pictures_.emplace(key, cached).first;
    }
    found->second.lastFrame = frame_;
    bool flipped = mirrored(command.corners);
    drawQuad(found->second.texture, command.corners, flipped ? 1 : 0, 0, flipped ? 0 : 1, 1,
             modulate(command.tint, static_cast<std::uint8_t>(command.opacity * 0.85f)));

    std::string animation = command.text.substr(0, command.text.find('|'));
    if (animation.empty() && command.text.find('|') != std::string::npos)
        animation = command.text.substr(command.text.find('|') + 1);
    if (animation.empty()) return;
    constexpr float kLine = 16;
    constexpr float kWidest = 160;
    Point up = command.corners[3] - command.corners[0];
    Point across = command.corners[1] - command.corners[0];
    float height = up.length();
    if (!(height > 0)) return;
    Point below = up * (kLine / height);
    // The caption may be wider than a narrow figure; it stays centred under it.
    float width = std::max(box.width, kWidest);
    Point widen = across * ((width - box.width) / 2 / box.width);
    Point left = command.corners[0] - widen, right = command.corners[1] + widen;
    if (flipped) std::swap(left, right);
    DrawCommand caption;
    caption.kind = DrawCommand::Kind::Label;
    caption.text = animation;
    caption.fontSize = 12;
    caption.textColor = {255, 255, 255, 255};
    caption.outlineColor = {0, 0, 0, 255};
    caption.outlineWidth = 1;
    caption.box = {width, kLine};
    caption.opacity = command.opacity;
    caption.corners = {left - below, right - below, right, left};
    drawLabel(caption);
}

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
        float angle = 2 * kPi * static_cast<float>(i) / kSegments;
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
