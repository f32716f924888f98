/*
 * Emits the paired draw commands that clip a node's children to its stencil, and answers the
 * matching hit question for a world point. Both read the stencil's size and transform when asked,
 * so moving it needs no notification here.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Render.h"
#include "engine/scene/Sprite.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) { return engine::create<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
    stencil_ = stencil;
    return true;
}

Rect ClippingNode::stencilWorldBox() const {
    if (!stencil_) return {};
    Size s = stencil_->size();
    return stencil_->toWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// Only the stencil's box counts: threshold_ and the picture are not consulted, so a transparent
// part of a sprite is still inside.
bool ClippingNode::showsThrough(Point world) const {
    bool inside = stencilWorldBox().containsPoint(world);
    return inverted_ ? !inside : inside;
}

// The push is emitted even without a stencil, because endChildren emits its pop unconditionally
// and the two must balance.
void ClippingNode::beginChildren(DrawList& list, const AffineTransform&) const {
    DrawCommand& command = list.emit(DrawCommand::Kind::ClipPush, *this);
    if (stencil_) {
        Size s = stencil_->size();
        setCorners(command, stencil_->toWorldTransform(), Rect(0, 0, s.width, s.height));
        if (auto* sprite = dynamic_cast<const Sprite*>(stencil_.get())) command.picture = sprite->pictureName();
    }
    command.threshold = threshold_;
    command.inverted = inverted_;
}

void ClippingNode::endChildren(DrawList& list, const AffineTransform&) const {
    list.emit(DrawCommand::Kind::ClipPop, *this);
}

}  // namespace engine
