#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Node;

// Who a command came from.
struct NodeIdentity {
    const Node* node = nullptr;
    std::string className;
    int tag = -1;
    std::string name;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// One drawing command. Which fields matter depends on the kind.
struct DrawCommand {
    enum class Kind { Picture, Label, Progress, ClipPush, ClipPop, Particles, Tiles, Skeleton, Transition };
    Kind kind = Kind::Picture;
    NodeIdentity source;

    // Picture (also the picture of a progress bar, of particles and of a clip stencil).
    std::string picture;
    std::array<Point, 4> corners{};  // world corners: bottom-left, bottom-right, top-right, top-left
    Rect worldBox;                   // axis-aligned bounds of the corners
    std::uint8_t opacity = 255;
    Color3B tint;

    // Label.
    std::string text;
    std::string font;
    float fontSize = 0;
    Color4B textColor;
    Color4B outlineColor;
    int outlineWidth = 0;
    bool shadow = false;
    Color4B shadowColor;
    Point shadowOffset;
    bool bold = false;
    Size box;  // zero when the label has no box
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Center;
    float shrink = 1;

    // Progress.
    int progressType = 0;  // 0 bar, 1 radial
    float percent = 0;
    Point midpoint;
    Point rate;

    // Clip push: the stencil's world box and picture, alpha threshold, inverted flag.
    float threshold = 1;
    bool inverted = false;

    // Particles: how many are alive. Tiles: how many non-empty tiles. Skeleton: the animation
    // on track 0 and 1 (or empty).
    int count = 0;

    // Transition: 0 fade, 1 circular; progress 0..1.
    int transitionKind = 0;
    float progress = 0;
};

// What one draw pass produces, in drawing order.
class DrawList {
public:
    void add(DrawCommand command) { commands_.push_back(std::move(command)); }
    // A command pre-filled with the node's identity, opacity and tint.
    DrawCommand& emit(DrawCommand::Kind kind, const Node& node);
    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::vector<DrawCommand>& commands() { return commands_; }
    void clear() { commands_.clear(); }

private:
    std::vector<DrawCommand> commands_;
};

// Fills a picture command's corners and world box from a local rectangle under a transform.
void setCorners(DrawCommand& command, const AffineTransform& world, const Rect& local);

// The backend's drawing surface: it receives one frame's commands in drawing order.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void draw(const DrawCommand& command) = 0;
    virtual void endFrame() = 0;
};

// Visits scenes in draw order: global z (stable), then tree order (negative-z children, the
// node, the other children). Hidden nodes and their subtrees are skipped. A node with global
// z 0 takes the global z of its nearest ancestor that has one, so a popup lifted by global z
// lifts its content. Drawing changes no state; it also records every node's place in draw
// order for input priority (hidden nodes included).
class DrawPass {
public:
    static void collect(const Node& root, DrawList& out);
    // Ranks every node under `root` in draw order (hidden ones too), for input priority.
    static void rank(const Node& root);

private:
    class Walker;
};

}  // namespace engine
