#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

// The hand that shows the player what to do in a service mini-game: a hand pulsing over the
// thing to tap, or a hand sliding from one point to another to show a drag. A popup owns one,
// starts the indicator a step needs and hides everything when the player acts.
class HintAnimation : public engine::Layer {
public:
    static HintAnimation* create();
    bool init() override;

    // The pulsing hand at `position`, shown after `delay` seconds.
    void ShowTapHintHand(engine::Point position, float rotation, float delay);
    // The sliding hand from (x1, y1) to (x2, y2), `repeat` times (-1: without end), each slide
    // taking `moveSeconds`; the hand stands a little right of the given x.
    void OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeat, int moveSeconds);
    // Stops every indicator and parks it off screen.
    void HideHint();

    // The rotation the sliding hand takes when it starts.
    void setSlideRotation(int degrees) { slideRotation_ = degrees; }

    engine::Sprite* hand() const { return hand_; }
    engine::Sprite* ring() const { return ring_; }
    engine::Sprite* pointingHand() const { return pointingHand_; }
    engine::Sprite* arrow() const { return arrow_; }

private:
    engine::Sprite* hand_ = nullptr;
    engine::Sprite* ring_ = nullptr;
    engine::Sprite* pointingHand_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    int slideRotation_ = 0;
};
