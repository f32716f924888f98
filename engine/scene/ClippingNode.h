#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Clips its children to a stencil node's shape (or, inverted, cuts the shape out of them).
// The stencil may live anywhere in the tree; the mask uses its current world transform and
// picture, whatever its own opacity and visibility.
class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    bool init(Node* stencil);

    Node* stencil() const { return stencil_.get(); }
    void setStencil(Node* stencil) { stencil_ = stencil; }
    float alphaThreshold() const { return threshold_; }
    void setAlphaThreshold(float threshold) { threshold_ = threshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    // Whether a world point shows through the mask (its children are visible there).
    bool showsThrough(Point world) const;

    void beginChildren(DrawList& list, const AffineTransform& world) const override;
    void endChildren(DrawList& list, const AffineTransform& world) const override;

private:
    Rect stencilWorldBox() const;

    RefPtr<Node> stencil_;
    float threshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
