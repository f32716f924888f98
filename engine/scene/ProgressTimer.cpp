/*
 * Draws a partial fill of a sprite's picture. The sprite is held by reference, not added as a
 * child, and serves as the source of the picture name and size.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"
#include "engine/scene/Sprite.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return engine::create<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    setAnchor({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percent) {
    // NaN counts as empty rather than poisoning every later comparison.
    percent_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // Read once, so a later resize of the sprite does not reach the timer.
    setSize(sprite ? sprite->size() : Size());
}

void ProgressTimer::setTint(Color3B tint) {
    Node::setTint(tint);
    if (sprite_) sprite_->setTint(tint);
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& world) const {
    // With no texture there is nothing to fill, so no command is emitted.
    if (!sprite_ || !sprite_->texture()) return;
    DrawCommand& command = list.emit(DrawCommand::Kind::Progress, *this);
    command.picture = sprite_->pictureName();
    setCorners(command, world, Rect(0, 0, size().width, size().height));
    command.progressType = type_ == Type::Bar ? 0 : 1;
    command.percent = percent_;
    command.midpoint = midpoint_;
    command.rate = rate_;
}

}  // namespace engine
