#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/desktop/QuadBatch.h"
#include "engine/backend/desktop/TextPainter.h"
#include "engine/backend/desktop/TextureAtlas.h"
#include "engine/base/Geometry.h"
#include "engine/render/Render.h"

namespace engine {

class FontTable;
class Node;
struct SkeletonPart;

// A picture's file (empty when the asset pack has none) and its size in design points.
struct PictureInfo {
    std::string path;
    Size size;
};
using PictureLookup = std::function<PictureInfo(const std::string& name)>;
// The scene that is leaving during a transition, or null.
using OutgoingScene = std::function<const Node*()>;

// A frame read back from the screen: RGBA bytes, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color4B at(int x, int y) const;
    bool savePng(const std::string& path) const;
};

// Draws the frame's commands with an SDL renderer. Design points (origin bottom-left) are
// stretched to the output on both axes. Pictures come from their PNG when the pack has one,
// otherwise from a placeholder made at the size it is drawn: a rounded box in a colour of its
// own with the name written inside. A picture shown smaller than its file for a while is made
// again at that size. Pictures, placeholders and the labels' text share atlas pages, and quads
// in a row from one texture go to SDL in one call; art drawn texel for pixel is not filtered.
// Textures of pictures, placeholders and labels are cached and dropped when they have not been
// drawn for a while. A clip's children are drawn into a target
// of their own and masked there by the stencil's shape (its picture's alpha against the
// threshold, or its quad); for a renderer that cannot blend masks, the shape is cut out of the
// target on the processor.
class SdlRenderer final : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, const FontTable& fonts, PictureLookup pictures, OutgoingScene outgoing);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void draw(const DrawCommand& command) override;
    void endFrame() override;

    // The next frame is read back before it is shown; `takeCapture` then hands it over.
    void captureNextFrame() { captureRequested_ = true; }
    std::optional<Image> takeCapture();

    // Text size in design points for labels without a box, from the font's own metrics.
    Size measureText(const std::string& text, const std::string& font, float size, bool bold);

    // What the frame does to draw fast, each on unless turned off (the benchmark times both).
    struct Tuning {
        bool textInPages = true;           // labels share the pictures' pages
        bool picturesAtDrawnSize = true;   // a picture shown smaller for a while is made at that size
        bool copiesInBands = true;         // the software renderer's copies are drawn by several threads
    };
    void setTuning(Tuning tuning) {
        tuning_ = tuning;
        batch_.setCopiesInBands(tuning.copiesInBands);
    }

    std::size_t cachedTextures() const { return pictures_.size() + labels_.size(); }
    std::size_t labelRenders() const { return labelRenders_; }
    // Drawing calls handed to SDL so far.
    std::size_t drawCalls() const { return batch_.submissions(); }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        SDL_FRect uv{0, 0, 1, 1};  // where in the texture, in texture coordinates
        int width = 0;             // in texels (0: not known)
        int height = 0;
        std::optional<TextureAtlas::Slot> slot;
        int nearPage = -1;  // made again at another size: the page the old art was in
        std::uint64_t lastFrame = 0;
        bool placeholder = false;
        // A picture from a file: the file and its size in texels.
        std::string file;
        int fileWidth = 0;
        int fileHeight = 0;
        // Art drawn at another size: that size, since when, and the last frame it was drawn
        // at the size it was made at.
        int pendingWidth = 0;
        int pendingHeight = 0;
        int pendingFrames = 0;
        std::uint64_t pendingFrame = 0;
        std::uint64_t keptFrame = 0;
        // A clipping mask kept for cutting out by hand: 1 under the stencil, row by row.
        std::vector<std::uint8_t> coverage;
    };
    struct Clip {
        bool inverted = false;
        SDL_Rect box{};
        std::optional<SDL_Rect> saved;
        bool savedEmpty = false;
        SDL_Texture* layer = nullptr;
        // Masked by the stencil's shape: its quad, the mask of its picture (null: the whole
        // quad) and the part of the layer in use.
        std::array<Point, 4> corners{};
        const Cached* mask = nullptr;
        SDL_Rect region{};
    };

    SDL_FPoint toPixel(Point design) const;
    SDL_Rect pixelBox(const Rect& design) const;
    // Whole textures (stencil masks) and cached art; u and v run across the art.
    void drawQuad(SDL_Texture* texture, const std::array<Point, 4>& corners, float u0, float v0, float u1, float v1,
                  SDL_Color color);
    void drawArt(const Cached& art, const std::array<Point, 4>& corners, float u0, float v0, float u1, float v1,
                 SDL_Color color);
    // The quad's width and height on the screen.
    Size pixelSize(const std::array<Point, 4>& corners) const;

    // `pixels`: the size the picture is drawn at.
    Cached* picture(const std::string& name, Size pixels);
    // Takes the surface into an atlas page, or a texture of its own when it does not fit or
    // is not to go in one.
    bool upload(Cached& cached, SDL_Surface* surface, bool inPages = true);
    void release(const Cached& cached);
    bool makePlaceholderArt(Cached& cached, const std::string& name, Size pixels, Size fallback);
    // The picture in the file at `width` x `height` texels (0: the file's own size).
    bool makePictureArt(Cached& cached, const std::string& file, int width, int height);
    void settle(Cached& cached, const std::string& name, Size pixels);

    void drawPicture(const DrawCommand& command);
    void drawLabel(const DrawCommand& command);
    void drawProgress(const DrawCommand& command);
    void drawRadial(const DrawCommand& command, const Cached& art, float fraction, SDL_Color color);
    void drawParticles(const DrawCommand& command);
    void drawSkeleton(const DrawCommand& command);
    void drawFigure(const DrawCommand& command, Size box, const std::vector<SkeletonPart>& parts);
    SDL_Texture* dot();
    void pushClip(const DrawCommand& command);
    void popClip();
    bool canBlendMasks();
    const Cached* stencilMask(const std::string& name, float threshold);
    void maskLayer(const Clip& clip);
    // Without mask blending: the layer read back and cut to the stencil's shape (false when it
    // cannot be read), then laid over what lies beneath.
    bool maskLayerHere(const Clip& clip);
    void layHandMaskedBack(const SDL_Rect& region);
    void failedOnce(const char* what);
    void drawStencil(const Clip& clip, SDL_BlendMode mode);
    void finishTransition(const DrawCommand& command);

    SDL_Texture* makeTarget(SDL_TextureAccess access = SDL_TEXTUREACCESS_TARGET);
    void dropTargets();
    SDL_Texture* layer(std::size_t depth);
    SDL_Texture* maskTarget();
    SDL_Texture* incomingTarget();
    SDL_Texture* currentTarget() const;
    void applyClip();
    void fillRect(const SDL_FRect& rect, SDL_Color color);
    void evict();

    SDL_Renderer* sdl_;
    TextPainter text_;
    PictureLookup lookup_;
    OutgoingScene outgoing_;
    QuadBatch batch_;
    TextureAtlas atlas_;

    std::unordered_map<std::string, Cached> pictures_;
    std::unordered_map<std::string, Cached> labels_;
    std::vector<SDL_Texture*> layers_;  // screen-sized targets for masked clips, by depth
    SDL_Texture* maskTarget_ = nullptr; // where a clip's stencil is drawn before it masks the layer
    std::optional<bool> blendsMasks_;   // whether the renderer can blend the masks
    SDL_Texture* handMasked_ = nullptr; // a clip cut out by hand, to lay back onto a target
    // A clip's pixels and one row of its stencil, kept between frames: cutting a clip by hand
    // asks for no memory once the largest clip has been seen.
    std::vector<std::uint32_t> handPixels_;
    std::vector<std::uint8_t> handRow_;
    bool failureLogged_ = false;
    SDL_Texture* incoming_ = nullptr;   // the arriving scene during a transition
    SDL_Texture* dot_ = nullptr;        // one soft round particle, tinted per particle

    Tuning tuning_;
    int outW_ = 0, outH_ = 0;
    std::uint64_t frame_ = 0;
    std::size_t labelRenders_ = 0;

    std::vector<Clip> clips_;
    std::optional<SDL_Rect> clip_;
    bool clipEmpty_ = false;

    const Node* leaving_ = nullptr;
    bool drawingIncoming_ = false;

    bool captureRequested_ = false;
    std::optional<Image> capture_;
};

}  // namespace engine
