/*
 * Flattens a node tree into a list of phase items, sorts it by global z and replays it. One replay
 * lets nodes emit drawing commands, the other numbers them for input priority. Both go through the
 * same walker, so the two orders follow the same rules and differ only in whether hidden nodes
 * take part.
 */
#include "engine/render/Render.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

// The reference points into the vector, so a later emit or add may leave it dangling. Finish
// filling one command before starting the next.
DrawCommand& DrawList::emit(DrawCommand::Kind kind, const Node& node) {
    DrawCommand& command = commands_.emplace_back();
    command.kind = kind;
    command.source = {&node, node.className(), node.tag(), node.name()};
    command.opacity = node.opacity();
    command.tint = node.tint();
    return command;
}

void setCorners(DrawCommand& command, const AffineTransform& world, const Rect& local) {
    command.corners = {world.apply({local.minX(), local.minY()}), world.apply({local.maxX(), local.minY()}),
                       world.apply({local.maxX(), local.maxY()}), world.apply({local.minX(), local.maxY()})};
    command.worldBox = world.applyToRect(local);
}

namespace {

enum class Phase { Begin, Draw, End };

struct Item {
    const Node* node;
    AffineTransform world;
    float globalZ;
    Phase phase;
};

}  // namespace

class DrawPass::Walker {
public:
    explicit Walker(bool includeHidden) : includeHidden_(includeHidden) {}

    void visit(const Node& node, const AffineTransform& parentWorld, float inheritedZ) {
        if (!includeHidden_ && !node.isVisible()) return;
        AffineTransform world = parentWorld.concat(node.localTransform());
        // Zero counts as unset: under a parent at 5, a child at 0 gets 5, while a child at -1
        // keeps -1.
        float z = node.globalZ() != 0 ? node.globalZ() : inheritedZ;
        items.push_back({&node, world, z, Phase::Begin});
        const auto& children = node.children_;
        std::size_t i = 0;
        // Stops at the first child whose z is not negative, so it relies on children_ being
        // ordered by z.
        for (; i < children.size() && children[i]->z() < 0; ++i) visit(*children[i], world, z);
        items.push_back({&node, world, z, Phase::Draw});
        for (; i < children.size(); ++i) visit(*children[i], world, z);
        items.push_back({&node, world, z, Phase::End});
    }

    void sort() {
        // Stability keeps tree order among equal z, and so Begin, Draw and End in sequence. A
        // child at 5 under a parent at 0 is replayed after the parent's End, outside its bracket.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.globalZ < b.globalZ; });
    }

    std::vector<Item> items;

private:
    bool includeHidden_;
};

void DrawPass::collect(const Node& root, DrawList& out) {
    Walker walker(false);
    walker.visit(root, AffineTransform::identity(), 0);
    walker.sort();
    for (const Item& item : walker.items) {
        switch (item.phase) {
            case Phase::Begin:
                item.node->beginChildren(out, item.world);
                break;
            case Phase::Draw:
                item.node->draw(out, item.world);
                break;
            case Phase::End:
                item.node->endChildren(out, item.world);
                break;
        }
    }
}

void DrawPass::rank(const Node& root) {
    Walker walker(true);
    walker.visit(root, AffineTransform::identity(), 0);
    walker.sort();
    std::uint64_t rank = 0;
    for (const Item& item : walker.items) {
        // Only Draw items count, so each node gets one rank, starting at 1.
        if (item.phase == Phase::Draw) item.node->drawRank_ = ++rank;
    }
}

}  // namespace engine
