#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// A bar or radial fill over a sprite's picture. The percentage is stored clamped to 0..100.
class ProgressTimer : public Node {
public:
    enum class Type { Bar, Radial };

    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    float percentage() const { return percent_; }
    void setPercentage(float percent);
    // Where the bar grows from, and along which axes it grows.
    Point midpoint() const { return midpoint_; }
    void setMidpoint(Point midpoint) { midpoint_ = midpoint; }
    Point changeRate() const { return rate_; }
    void setChangeRate(Point rate) { rate_ = rate; }
    Sprite* sprite() const { return sprite_.get(); }
    // Swaps the picture; the size follows it.
    void setSprite(Sprite* sprite);
    void setTint(Color3B tint) override;

    void draw(DrawList& list, const AffineTransform& world) const override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percent_ = 0;
    Point midpoint_{0.5f, 0.5f};
    Point rate_{1, 1};
};

}  // namespace engine
