/*
 * Turns the scene's draw commands into SDL calls, one frame at a time: beginFrame, draw for each
 * command in drawing order, then endFrame, which presents. Pictures and labels become textures
 * cached by name or key and stamped with the frame that last drew them, so that evict can drop the
 * idle ones. Quads go through drawArt into batch_, which has to be flushed before a target or
 * texture changes under it. Positions arrive in a 1136 by 640 space with y upwards, and toPixel
 * takes them to the window.
 */
#include "engine/backend/desktop/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/backend/desktop/PlaceholderArt.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SkeletonNode.h"

namespace engine {

namespace {

constexpr float kDesignW = 1136;
constexpr float kDesignH = 640;
// Textures not drawn for this many frames are dropped; a label's sooner, since counters and
// clocks leave one behind at every change.
constexpr std::uint64_t kKeepFrames = 300;
constexpr std::uint64_t kKeepLabelFrames = 60;
// A placeholder drawn smaller than this along either side keeps the size it was made at.
constexpr float kSmallestMade = 8;

SDL_Color modulate(Color3B tint, std::uint8_t opacity) { return {tint.r, tint.g, tint.b, opacity}; }

// Whether the quad is drawn mirrored (one axis flipped, as actors facing the other way are).
bool mirrored(const std::array<Point, 4>& corners) {
    // The sign of the cross product tells. Sides (10, 0) and (0, 5) give 50; with the first
    // flipped to (-10, 0) they give -50. Turning keeps the sign, and so does flipping both axes,
    // which is only a half turn.
    Point across = corners[1] - corners[0], up = corners[3] - corners[0];
    return across.x * up.y - across.y * up.x < 0;
}

// A point of the command's quad from coordinates across it (0..1 from left to right and
// from bottom to top).
Point across(const std::array<Point, 4>& corners, float u, float v) {
    // Three corners are enough because the quad is taken to be a parallelogram. Coordinates
    // outside 0..1 carry on past its edges, which drawLabel relies on for text larger than its
    // box.
    return corners[0] + (corners[1] - corners[0]) * u + (corners[3] - corners[0]) * v;
}

// Where a ray from `from` (inside the unit square) in direction `dir` leaves the square.
Point leaveSquare(Point from, Point dir) {
    // The nearest side ahead wins. From (0.5, 0.5) towards (0, 1) only the top counts, at t = 0.5,
    // giving (0.5, 1). The small thresholds keep a ray that runs along an axis from being divided
    // by nearly zero.
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (1 - from.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -from.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (1 - from.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -from.y / dir.y);
    return from + dir * t;
}

}  // namespace

Color4B Image::at(int x, int y) const {
    // Outside the image reads as transparent black, so callers need no bounds check.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Image::savePng(const std::string& path) const {
    if (width <= 0 || height <= 0) return false;
    // The surface borrows the pixels of rgba and does not copy them; freeing it below leaves them
    // alone. The cast is there because SDL asks for a writable pointer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) log("screenshot: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

// atlas_ is built from batch_.software(), and members are built in the order the class declares
// them, so batch_ has to be declared before atlas_.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const FontTable& fonts, PictureLookup pictures,
                         OutgoingScene outgoing)
    : sdl_(renderer),
      text_(fonts),
      lookup_(std::move(pictures)),
      outgoing_(std::move(outgoing)),
      batch_(renderer),
      atlas_(renderer, batch_.software()) {}

SdlRenderer::~SdlRenderer() {
    // release flushes the batch first, so quads still waiting are drawn before their texture goes.
    for (auto& [name, cached] : pictures_) release(cached);
    for (auto& [key, cached] : labels_) release(cached);
    dropTargets();
    if (dot_) SDL_DestroyTexture(dot_);
}

// Width and height scale separately, and y turns over because pixel rows count downwards. In a
// window of 2272 by 1280, (568, 480) lands on (1136, 320).
SDL_FPoint SdlRenderer::toPixel(Point design) const {
    return {design.x * static_cast<float>(outW_) / kDesignW,
            static_cast<float>(outH_) - design.y * static_cast<float>(outH_) / kDesignH};
}

SDL_Rect SdlRenderer::pixelBox(const Rect& design) const {
    Rect box = design.normalized();
    // The design's highest y is the top pixel row, hence maxY with the low corner. Rounding goes
    // outwards to take in pixels partly covered: from 10.2 to 20.5 becomes x 10, width 11.
    SDL_FPoint low = toPixel({box.minX(), box.maxY()});
    SDL_FPoint high = toPixel({box.maxX(), box.minY()});
    int x0 = static_cast<int>(std::floor(low.x)), y0 = static_cast<int>(std::floor(low.y));
    int x1 = static_cast<int>(std::ceil(high.x)), y1 = static_cast<int>(std::ceil(high.y));
    if (box.isEmpty() || !(x1 > x0) || !(y1 > y0)) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::drawQuad(SDL_Texture* texture, const std::array<Point, 4>& corners, float u0, float v0, float u1,
                           float v1, SDL_Color color) {
    // Wrapped as a Cached so that bare textures share drawArt's path.
    Cached whole;
    whole.texture = texture;
    drawArt(whole, corners, u0, v0, u1, v1, color);
}

void SdlRenderer::drawArt(const Cached& art, const std::array<Point, 4>& corners, float u0, float v0, float u1,
                          float v1, SDL_Color color) {
    // Corners run bottom-left, bottom-right, top-right, top-left; texture rows run top down.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    std::array<SDL_Vertex, 4> vertices;
    for (std::size_t i = 0; i < 4; ++i) {
        // us and vs run over the art alone, and art.uv places them in its texture. Art that starts
        // at 0.25 of a page and is 0.5 wide has its right edge at 0.75.
        vertices[i] = {toPixel(corners[i]), color, {art.uv.x + us[i] * art.uv.w, art.uv.y + vs[i] * art.uv.h}};
    }
    // A picture drawn texel for pixel along the axes is copied as it is; filtering would
    // only blur it where it does not sit on whole pixels. Within a texel counts: a placeholder
    // made at a size of whole pixels is drawn at the size of its quad.
    auto same = [](float a, float b, float slack) { return std::fabs(a - b) < slack; };
    // Level bottom and upright left edges rule out turned quads, while fabs lets mirrored ones
    // through. The texel count is that of the part shown: half of a picture 200 texels wide is
    // compared with 100.
    const bool oneToOne =
        art.width > 0 && art.height > 0 && same(vertices[0].position.y, vertices[1].position.y, 0.01f) &&
        same(vertices[0].position.x, vertices[3].position.x, 0.01f) &&
        same(std::fabs(vertices[1].position.x - vertices[0].position.x), std::fabs(u1 - u0) * static_cast<float>(art.width), 1) &&
        same(std::fabs(vertices[3].position.y - vertices[0].position.y), std::fabs(v1 - v0) * static_cast<float>(art.height), 1);
    batch_.quad(art.texture, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear, vertices);
}

// Lengths of the sides, not of the box around them, so a picture that is only turning keeps its
// size and settle does not remake it.
Size SdlRenderer::pixelSize(const std::array<Point, 4>& corners) const {
    const SDL_FPoint origin = toPixel(corners[0]);
    const SDL_FPoint right = toPixel(corners[1]);
    const SDL_FPoint up = toPixel(corners[3]);
    return {std::hypot(right.x - origin.x, right.y - origin.y), std::hypot(up.x - origin.x, up.y - origin.y)};
}

void SdlRenderer::fillRect(const SDL_FRect& rect, SDL_Color color) {
    // Waiting quads were asked for earlier and must end up under the rectangle.
    batch_.flush();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &rect);
}

void SdlRenderer::beginFrame() {
    ++frame_;
    // The window has to be the target before its size is asked for, since SDL reports the size of
    // the current target.
    SDL_SetRenderTarget(sdl_, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    // Targets made for the old window size would no longer fit.
    if (width != outW_ || height != outH_) dropTargets();
    outW_ = width, outH_ = height;
    clips_.clear();
    clip_.reset();
    clipEmpty_ = false;
    applyClip();
    // Asked once a frame; null means no scene is leaving, and draw then does not send commands
    // aside.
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
        // The topmost parent tells which scene a command belongs to. The first command from
        // outside the leaving scene switches the target and later ones follow it, so the leaving
        // scene has to be drawn first. A command without a node counts as outside.
        const Node* root = command.source.node;
        while (root && root->parent()) root = root->parent();
        if (root != leaving_) {
            // The arriving scene is drawn aside and revealed by the transition.
            drawingIncoming_ = true;
            // Without this, quads of the leaving scene would be drawn into the incoming target.
            batch_.flush();
            SDL_SetRenderTarget(sdl_, incomingTarget());
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
            // SDL keeps a separate clip for each target, so the clip in force is set again on the
            // new one.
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
    // Tested after the clip commands, which must still be counted inside an empty clip, or a pop
    // would take away the wrong one.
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
    // Flushed while the target is still the one these quads were meant for.
    batch_.flush();
    // Commands ended with the arriving scene still aside, so it is copied over the whole window.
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
        // Read before presenting, because the back buffer's contents are not defined afterwards.
        // Rows are packed at four bytes a pixel, as Image::at expects.
        if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), outW_ * 4) == 0) {
            capture_ = std::move(image);
        } else {
            log("screenshot: cannot read the frame back: %s", SDL_GetError());
        }
    }
    SDL_RenderPresent(sdl_);
    // The caches are walked every 30th frame, so an entry may outlive its limit by up to 29
    // frames.
    if (frame_ % 30 == 0) evict();
}

std::optional<Image> SdlRenderer::takeCapture() {
    std::optional<Image> image;
    // Swapping leaves capture_ empty, so a screenshot is handed out once.
    image.swap(capture_);
    return image;
}

void SdlRenderer::evict() {
    auto drop = [this](std::unordered_map<std::string, Cached>& cache, std::uint64_t keep) {
        std::erase_if(cache, [this, keep](auto& entry) {
            // A label last drawn in frame 100 is kept at frame 150, being 50 old, and goes at
            // frame 180, being 80 old.
            if (frame_ - entry.second.lastFrame <= keep) return false;
            // The cache entry holds a bare pointer, so its art has to be given back before the
            // entry is erased.
            release(entry.second);
            return true;
        });
    };
    drop(pictures_, kKeepFrames);
    drop(labels_, kKeepLabelFrames);
}

// Takes over the surface, which must not be null, and frees it whether or not a texture comes of
// it.
bool SdlRenderer::upload(Cached& cached, SDL_Surface* surface, bool inPages) {
    // Pages may be drawn from by quads still waiting in the batch.
    batch_.flush();
    cached.width = surface->w;
    cached.height = surface->h;
    // If the pages give no slot, or were not asked, the art gets a texture of its own, with uv
    // covering all of it.
    if (inPages) cached.slot = atlas_.add(surface, cached.nearPage);
    if (cached.slot) {
        cached.texture = cached.slot->texture;
        cached.uv = cached.slot->uv;
    } else {
        cached.texture = atlas_.alone(surface);
        cached.uv = {0, 0, 1, 1};
    }
    SDL_FreeSurface(surface);
    return cached.texture != nullptr;
}

// Art in a page gives back its slot alone, because the page's texture is shared with other art.
// The Cached itself is not cleared, so the caller must erase or overwrite it.
void SdlRenderer::release(const Cached& cached) {
    batch_.flush();
    if (cached.slot) {
        atlas_.release(*cached.slot);
    } else if (cached.texture) {
        SDL_DestroyTexture(cached.texture);
    }
}

bool SdlRenderer::makePlaceholderArt(Cached& cached, const std::string& name, Size pixels, Size fallback) {
    // Made at the size it is drawn at; at the picture's own size while it is drawn too small
    // to tell (as when growing from nothing).
    const Size size = pixels.width >= kSmallestMade && pixels.height >= kSmallestMade ? pixels : fallback;
    SDL_Surface* surface = makePlaceholder(text_, name, placeholderSide(size.width), placeholderSide(size.height));
    cached.placeholder = true;
    return surface && upload(cached, surface);
}

// A width or height of 0 asks for the file's own size. The file's name and size are remembered
// even when the art is made smaller, since settle needs them to make it again from the original.
bool SdlRenderer::makePictureArt(Cached& cached, const std::string& file, int width, int height) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return false;
    cached.file = file;
    cached.fileWidth = loaded->w;
    cached.fileHeight = loaded->h;
    if (width <= 0 || height <= 0) {
        width = loaded->w;
        height = loaded->h;
    }
    // Stretching needs both surfaces in one 32-bit format, so art that changes size is converted
    // first; art at its own size is left as it was loaded.
    SDL_Surface* art = loaded->w == width && loaded->h == height
                           ? loaded
                           : SDL_ConvertSurfaceFormat(loaded, TextureAtlas::kPageFormat, 0);
    // When no conversion took place, art is the loaded surface itself and still in use.
    if (art != loaded) SDL_FreeSurface(loaded);
    // Uses up the surface it is given, also on failure. The null it then returns ends the halving
    // and skips the last stretch.
    auto scaled = [](SDL_Surface* from, int w, int h) {
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, TextureAtlas::kPageFormat);
        if (to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
            SDL_FreeSurface(to);
            to = nullptr;
        }
        SDL_FreeSurface(from);
        return to;
    };
    // Halved while twice as large or more, so that every texel counts, then stretched the rest
    // of the way.
    while (art && art->w >= 2 * width && art->h >= 2 * height) art = scaled(art, art->w / 2, art->h / 2);
    // From 400 by 300 to 90 by 70, halving gives 200 by 150 and then 100 by 75; another half would
    // be too small, so this stretch does the rest.
    if (art && (art->w != width || art->h != height)) art = scaled(art, width, height);
    return art && upload(cached, art);
}

void SdlRenderer::settle(Cached& cached, const std::string& name, Size pixels) {
    // Art drawn at another size than it was made at, and at that size alone, for a while (a
    // picture that has grown or shrunk and stays so) is made again at that size: a placeholder
    // at any size, a picture from a file no larger than the file.
    constexpr int kSettleFrames = 20;
    int width = placeholderSide(pixels.width);
    int height = placeholderSide(pixels.height);
    // Enlarging a file's picture beyond its texels would add no detail, so the file's size is the
    // limit on each side.
    if (!cached.placeholder) {
        width = std::min(width, cached.fileWidth);
        height = std::min(height, cached.fileHeight);
    }
    // Drawn at the size it has, or too small to judge: the art is good for this frame and the
    // count starts over.
    if ((width == cached.width && height == cached.height) || pixels.width < kSmallestMade ||
        pixels.height < kSmallestMade) {
        cached.keptFrame = frame_;
        cached.pendingFrames = 0;
        return;
    }
    // Another draw in this frame already uses the art at its present size, so remaking it would
    // only move the blur from one to the other.
    if (cached.keptFrame == frame_) return;
    // A new size restarts the count. Two nodes that show one picture at two new sizes restart it
    // at every turn, so the art is not remade back and forth.
    if (width != cached.pendingWidth || height != cached.pendingHeight) {
        cached.pendingWidth = width;
        cached.pendingHeight = height;
        cached.pendingFrames = 0;
    }
    // Counts frames, not draws, so a picture shown ten times in a frame gains one.
    if (cached.pendingFrame != frame_) {
        cached.pendingFrame = frame_;
        ++cached.pendingFrames;
    }
    if (cached.pendingFrames < kSettleFrames) return;
    // The old art goes first, so that the new may take its place in the pages. Should the
    // picture's file no longer load, its placeholder stands in.
    release(cached);
    Cached remade;
    // The page the art has just left is passed on, for atlas_.add to be told of it.
    remade.nearPage = cached.slot ? cached.slot->page : -1;
    const bool made = (!cached.placeholder && makePictureArt(remade, cached.file, width, height)) ||
                      makePlaceholderArt(remade, name, pixels, pixels);
    // The old texture is gone by now, so it must not stay in the entry; picture() sees the null
    // texture and drops the entry.
    if (!made) remade = Cached{};
    remade.lastFrame = frame_;
    remade.keptFrame = frame_;
    cached = remade;
}

// Finds or makes the art for a name, using the drawn size for placeholders. The pointer stays good
// while the map grows, but not past the entry's removal here or in evict, so it should be used at
// once and not kept.
SdlRenderer::Cached* SdlRenderer::picture(const std::string& name, Size pixels) {
    auto found = pictures_.find(name);
    if (found != pictures_.end()) {
        Cached& cached = found->second;
        cached.lastFrame = frame_;
        // Placeholders follow the drawn size in any case, files only when the tuning asks for it.
        if (cached.placeholder || (tuning_.picturesAtDrawnSize && !cached.file.empty())) settle(cached, name, pixels);
        if (cached.texture) return &cached;
        // Remaking failed. Without the entry, the next draw starts again from lookup_.
        pictures_.erase(found);
        return nullptr;
    }
    PictureInfo info = lookup_(name);
    Cached cached;
    if (!info.path.empty() && !makePictureArt(cached, info.path, 0, 0)) {
        log("picture: cannot load \"%s\"; drawing a placeholder", info.path.c_str());
        // A load that fails late has already filled in the file's name and size, which must not
        // stay on a placeholder.
        cached = Cached{};
    }
    // Reached without a log line when the lookup gave no path.
    if (!cached.texture && !makePlaceholderArt(cached, name, pixels, info.size)) return nullptr;
    cached.lastFrame = frame_;
    cached.keptFrame = frame_;
    return &pictures_.emplace(name, cached).first->second;
}

void SdlRenderer::drawPicture(const DrawCommand& command) {
    if (command.picture.empty()) return;
    Cached* cached = picture(command.picture, pixelSize(command.corners));
    if (!cached) return;
    // A placeholder's box is symmetric; drawn the other way round, its name stays readable.
    bool unmirror = cached->placeholder && mirrored(command.corners);
    // Swapping the left and right texture edges cancels the mirroring of the quad.
    drawArt(*cached, command.corners, unmirror ? 1 : 0, 0, unmirror ? 0 : 1, 1, modulate(command.tint, command.opacity));
}

void SdlRenderer::drawLabel(const DrawCommand& command) {
    if (command.text.empty()) return;
    // The command's own box comes first, then the node's size; with neither there is nothing to
    // place the text in. The negated tests also turn away NaN.
    Size local = command.box;
    if (!(local.width > 0 && local.height > 0) && command.source.node) local = command.source.node->size();
    if (!(local.width > 0 && local.height > 0)) return;

    // Pixels per local unit, from the quad as it lands on the screen.
    SDL_FPoint bottomLeft = toPixel(command.corners[0]);
    SDL_FPoint topLeft = toPixel(command.corners[3]);
    // Measured on the quad as drawn, so it holds the node's scaling as well as the window's. A box
    // 40 high that covers 80 pixels gives 2, and the text is rendered at twice its size instead of
    // being stretched.
    float scale = std::hypot(topLeft.x - bottomLeft.x, topLeft.y - bottomLeft.y) / local.height;
    if (!(scale > 1e-3f)) return;

    bool boxed = command.box.width > 0 && command.box.height > 0;
    float shrink = command.shrink > 0 ? command.shrink : 1;
    TextStyle style;
    style.font = command.font;
    style.color = command.textColor;
    style.outlineColor = command.outlineColor;
    style.outlinePixels = static_cast<int>(std::lround(command.outlineWidth * scale));
    style.shadow = command.shadow;
    style.shadowColor = command.shadowColor;
    style.shadowDx = static_cast<int>(std::lround(command.shadowOffset.x * scale));
    // Turned over because offsets count upwards and pixel rows downwards.
    style.shadowDy = static_cast<int>(std::lround(-command.shadowOffset.y * scale));
    style.align = command.align;
    style.bold = command.bold;
    // At least 1 for a box, however narrow, as 0 is the value for labels without one.
    style.wrapPixels = boxed ? std::max(1, static_cast<int>(std::lround(command.box.width * scale))) : 0;
    const float exactPixels = command.fontSize * shrink * scale;
    style.pixelSize = boxed ? text_.sizeInBox(command.text, command.font, command.bold, exactPixels, style.wrapPixels)
                            : std::max(1, static_cast<int>(std::lround(exactPixels)));

    auto colour = [](Color4B c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    };
    // Holds whatever changes the rendered pixels, so anything added to the style has to be added
    // here, or labels will share the wrong texture. The separators keep neighbouring fields from
    // running together. Tint and opacity are left out because they are applied when drawing: a
    // fading label keeps its texture. Shadow values count only when there is a shadow.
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
        if (!upload(cached, surface, tuning_.textInPages)) return;
        // Counts labels rendered anew, not labels drawn.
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
    // Without a box of its own the label stays centred vertically, whatever its valign.
    if (boxed && command.valign == TextVAlign::Top) y0 = local.height - textH;
    if (boxed && command.valign == TextVAlign::Bottom) y0 = 0;
    float u0 = x0 / local.width, u1 = (x0 + textW) / local.width;
    float v0 = y0 / local.height, v1 = (y0 + textH) / local.height;
    std::array<Point, 4> quad = {across(command.corners, u0, v0), across(command.corners, u1, v0),
                                 across(command.corners, u1, v1), across(command.corners, u0, v1)};
    drawArt(cached, quad, 0, 0, 1, 1, modulate(command.tint, command.opacity));
}

void SdlRenderer::drawFigure(const DrawCommand& command, Size box, const std::vector<SkeletonPart>& parts) {
    // The parts are placed in the node's content box; its world corners give the way there.
    const Point origin = command.corners[0];
    // Steps in the world for one unit of the box, so its sides must not be 0; drawSkeleton checks
    // that. If a box 50 wide is drawn 100 wide, a part's corner at x 10 lands 20 along.
    const Point across = (command.corners[1] - origin) * (1 / box.width);
    const Point up = (command.corners[3] - origin) * (1 / box.height);
    for (const SkeletonPart& part : parts) {
        std::array<Point, 4> corners;
        for (std::size_t i = 0; i < 4; ++i) corners[i] = origin + across * part.corners[i].x + up * part.corners[i].y;
        Cached* cached = picture(*part.picture, pixelSize(corners));
        // A part without art is skipped, and the rest are still drawn in their order.
        if (!cached) continue;
        // The part's factor is clamped so that the product fits a byte: 200 at 0.5 gives 100, and
        // at 1.5 stays 200.
        auto channel = [](std::uint8_t value, float factor) {
            return static_cast<std::uint8_t>(std::lround(value * std::clamp(factor, 0.0f, 1.0f)));
        };
        const Color3B tint{channel(command.tint.r, part.color.r), channel(command.tint.g, part.color.g),
                           channel(command.tint.b, part.color.b)};
        drawArt(*cached, corners, 0, 0, 1, 1, modulate(tint, channel(command.opacity, part.color.a)));
    }
}

Size SdlRenderer::measureText(const std::string& text, const std::string& font, float size, bool bold) {
    // One design point is one pixel of the font at the window's design size.
    return text_.measureAt(text, font, size, bold);
}

void SdlRenderer::drawProgress(const DrawCommand& command) {
    if (command.picture.empty()) return;
    float fraction = std::clamp(command.percent / 100.0f, 0.0f, 1.0f);
    if (fraction <= 0) return;
    Cached* cached = picture(command.picture, pixelSize(command.corners));
    if (!cached) return;
    SDL_Color color = modulate(command.tint, command.opacity);
    if (command.progressType == 1) {
        drawRadial(command, *cached, fraction, color);
        return;
    }
    // A bar shows the part of its picture that has grown from the midpoint along the axes
    // that change; an axis with rate 0 is always shown whole.
    auto extent = [fraction](float mid, float rate) {
        // With fraction 0.4 and rate 1, length is 0.4: a midpoint of 0 shows 0 to 0.4, and one of
        // 0.5 shows 0.3 to 0.7. Rate 0 makes length 1 and low 0, the whole axis.
        float length = fraction * rate + (1 - rate);
        float low = mid * (1 - length);
        return std::pair{std::clamp(low, 0.0f, 1.0f), std::clamp(low + length, 0.0f, 1.0f)};
    };
    auto [x0, x1] = extent(command.midpoint.x, std::clamp(command.rate.x, 0.0f, 1.0f));
    auto [y0, y1] = extent(command.midpoint.y, std::clamp(command.rate.y, 0.0f, 1.0f));
    std::array<Point, 4> quad = {across(command.corners, x0, y0), across(command.corners, x1, y0),
                                 across(command.corners, x1, y1), across(command.corners, x0, y1)};
    // The texture is cut to the same part as the quad, so the picture is uncovered and not
    // squeezed. Its rows run downwards, so the upper edge y1 becomes 1 - y1.
    drawArt(*cached, quad, x0, 1 - y1, x1, 1 - y0, color);
}

void SdlRenderer::drawRadial(const DrawCommand& command, const Cached& art, float fraction, SDL_Color color) {
    // A full turn is the plain quad, with no need for a fan.
    if (fraction >= 1) {
        drawArt(art, command.corners, 0, 0, 1, 1, color);
        return;
    }
    // A fan around the midpoint, sweeping clockwise from twelve o'clock.
    Point centre{std::clamp(command.midpoint.x, 0.0f, 1.0f), std::clamp(command.midpoint.y, 0.0f, 1.0f)};
    float end = fraction * 2 * std::numbers::pi_v<float>;
    // The rim needs a point at every corner the sweep has passed, or the fan would cut that corner
    // off. At a quarter with the midpoint in the centre, the angles are 0, pi/4 and pi/2, which
    // reach (0.5, 1), (1, 1) and (1, 0.5): two triangles.
    std::vector<float> angles{0};
    for (Point corner : {Point{1, 1}, Point{1, 0}, Point{0, 0}, Point{0, 1}}) {
        // With x given before y, atan2 measures clockwise from straight up. Corners to the left
        // come out negative and are moved up by a full turn.
        float angle = std::atan2(corner.x - centre.x, corner.y - centre.y);
        if (angle < 0) angle += 2 * std::numbers::pi_v<float>;
        if (angle > 0 && angle < end) angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());
    // Larger than every angle kept above, so it can follow the sort.
    angles.push_back(end);

    auto vertex = [&](Point at) {
        SDL_Vertex v;
        v.position = toPixel(across(command.corners, at.x, at.y));
        v.color = color;
        v.tex_coord = {art.uv.x + at.x * art.uv.w, art.uv.y + (1 - at.y) * art.uv.h};
        return v;
    };
    std::vector<SDL_Vertex> vertices{vertex(centre)};
    for (float angle : angles) vertices.push_back(vertex(leaveSquare(centre, {std::sin(angle), std::cos(angle)})));
    std::vector<int> indices;
    // Each triangle joins the centre, vertex 0, to two neighbours on the rim.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    batch_.triangles(art.texture, SDL_ScaleModeLinear, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

// Made at first use and then kept. It is white, so that a particle's vertex colour comes through
// unchanged, and a failed attempt leaves dot_ null to be tried again.
SDL_Texture* SdlRenderer::dot() {
    if (dot_) return dot_;
    constexpr int kSide = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Distance from the centre as a share of the radius, measured at the middle of each
            // pixel. In the corners it passes 1, and the clamp makes them transparent.
            float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            float alpha = std::clamp(1 - d, 0.0f, 1.0f);
            std::uint8_t* p = pixels + static_cast<std::size_t>(y) * surface->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            // The root keeps the dot fuller towards its edge: halfway out, alpha is 180 instead of
            // 128.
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
    // Free particles already hold world positions; the others are placed in the node and move
    // along with it.
    AffineTransform world = free ? AffineTransform::identity() : system->toWorldTransform();
    float sx = static_cast<float>(outW_) / kDesignW, sy = static_cast<float>(outH_) / kDesignH;
    float fade = command.opacity / 255.0f;

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(system->particles().size() * 4);
    indices.reserve(system->particles().size() * 6);
    for (const ParticleSystem::Particle& particle : system->particles()) {
        // life is what remains: 1 left of 4 gives t = 0.75. A particle with no total life gets the
        // finish colour.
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
        // At least one design unit each way, so that the smallest particles can still be seen.
        // Sizes scale with the window, while the node's transform acts on positions alone.
        float half = std::max(1.0f, particle.size / 2);
        float hx = half * sx, hy = half * sy;
        // Indices count from the particle's own first vertex, so the whole system goes to the
        // batch in one call.
        int base = static_cast<int>(vertices.size());
        vertices.push_back({{centre.x - hx, centre.y + hy}, color, {0, 1}});
        vertices.push_back({{centre.x + hx, centre.y + hy}, color, {1, 1}});
        vertices.push_back({{centre.x + hx, centre.y - hy}, color, {1, 0}});
        vertices.push_back({{centre.x - hx, centre.y - hy}, color, {0, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    batch_.triangles(texture, SDL_ScaleModeLinear, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

void SdlRenderer::drawSkeleton(const DrawCommand& command) {
    Size box = command.source.node ? command.source.node->size() : Size{};
    // drawFigure and the caption below divide by these sides.
    if (!(box.width > 0 && box.height > 0)) return;
    if (const auto* skeleton = dynamic_cast<const SkeletonNode*>(command.source.node)) {
        std::vector<SkeletonPart> parts = skeleton->pose();
        if (!parts.empty()) {
            drawFigure(command, box, parts);
            return;
        }
    }
    // A skeleton with no pictures is its bounding box in the file's own colour, with the
    // animation playing on it written underneath.
    std::string key = "skeleton\x1f" + command.picture;
    const Size pixels = pixelSize(command.corners);
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        Cached cached;
        if (!makePlaceholderArt(cached, command.picture, pixels, box)) return;
        found = pictures_.emplace(key, cached).first;
    } else {
        // Called here because this entry does not pass through picture(), which does it for
        // pictures.
        settle(found->second, command.picture, pixels);
    }
    found->second.lastFrame = frame_;
    bool flipped = mirrored(command.corners);
    drawArt(found->second, command.corners, flipped ? 1 : 0, 0, flipped ? 0 : 1, 1,
            modulate(command.tint, static_cast<std::uint8_t>(command.opacity * 0.85f)));

    // The name before the bar is used, or the one after it when nothing stands before: "run|walk"
    // gives "run" and "|walk" gives "walk".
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
    // One caption line down along the figure's own side, so the caption turns with the figure and
    // keeps its height when the figure is scaled.
    Point below = up * (kLine / height);
    // The caption may be wider than a narrow figure; it stays centred under it.
    float width = std::max(box.width, kWidest);
    // Half the extra width, as a share of the box: for a box 100 wide the caption takes 160, so
    // each end moves out by 0.3 of the bottom edge.
    Point widen = across * ((width - box.width) / 2 / box.width);
    Point left = command.corners[0] - widen, right = command.corners[1] + widen;
    // Swapped back so that the caption reads the right way under a mirrored figure.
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
    // The caption's top edge is the figure's bottom edge, widened.
    caption.corners = {left - below, right - below, right, left};
    drawLabel(caption);
}

}  // namespace engine
