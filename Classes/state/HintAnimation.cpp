/*
 * Builds four indicator sprites once and reuses them, moving them off screen instead of removing
 * them. The two show methods restart their sprite's actions from a known state, so a new hint can
 * replace a running one. HideHint ends the actions and parks all four sprites. The ring and the
 * arrow have no show method here; they are reached through their accessors.
 */
#include "Classes/state/HintAnimation.h"

#include <cstdint>

#include "Classes/state/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Where unused indicators wait, far outside the window.
constexpr Point ParkedAtStart{1000000, 1000000};
constexpr Point ParkedFar{10000, 100000};
constexpr Point Parked{10000, 10000};

// In effect endless: the popup hides the hint long before the count runs out.
constexpr std::uint32_t EndlessPulses = 4294967294u;

}  // namespace

HintAnimation* HintAnimation::create() { return engine::create<HintAnimation>(); }

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    float fit = ScreenFit();

    hand_ = Sprite::create("HandIndicaiton.png");
    hand_->setScale(fit);
    hand_->setPosition(ParkedAtStart);
    add(hand_);
    // Hand and ring are hidden by opacity, so showing them takes a fade and not just a new
    // position.
    hand_->setOpacity(0);

    ring_ = Sprite::create("RoundIndication.png");
    ring_->setScale(fit);
    ring_->setPosition(ParkedAtStart);
    add(ring_);
    ring_->setOpacity(0);

    pointingHand_ = Sprite::createSharing(hand_);
    pointingHand_->setAnchor({0, 1});
    pointingHand_->setScale(fit);
    add(pointingHand_);
    pointingHand_->setVisible(false);

    arrow_ = Sprite::create("ArrowIndication.png");
    arrow_->setPosition(Parked);
    add(arrow_, 20);
    return true;
}

void HintAnimation::ShowTapHintHand(Point position, float rotation, float delay) {
    float fit = ScreenFit();
    pointingHand_->stopActions();
    // Hidden again so that the hand stays unseen during the delay, even when an earlier hint had
    // left it showing.
    pointingHand_->setVisible(false);
    pointingHand_->setAnchor({0, 1});
    pointingHand_->setRotation(rotation);
    pointingHand_->setPosition(position);
    // One pulse lasts 0.3 + 0.1 + 0.3 + 0.3 = 1 second: the hand shrinks to 80 percent of its
    // fitted size, returns and rests.
    IntervalAction* pulse = act::sequence(act::scaleTo(0.3f, fit * 0.8f), act::wait(0.1f), act::scaleTo(0.3f, fit),
                                          act::wait(0.3f));
    pointingHand_->run(act::sequence(act::wait(delay), act::show(), act::repeat(pulse, EndlessPulses)));
}

void HintAnimation::OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeat,
                                        int moveSeconds) {
    float shift = 50 * ScreenFitX();
    Point from{x1 + shift, y1};
    Point to{x2 + shift, y2};
    hand_->stopActions();
    hand_->setRotation(static_cast<float>(slideRotation_));
    hand_->setPosition(from);
    // The hand jumps back to the start while hidden, so the player sees movement in the drag
    // direction only.
    IntervalAction* slide = act::sequence(act::moveTo(static_cast<float>(moveSeconds), to), act::hide(),
                                          act::place(from), act::wait(0.2f), act::show());
    // A hint stopped between its hide and show would otherwise start its first slide unseen.
    IntervalAction* appear = act::together(act::fadeTo(0, 255), act::show());
    // With repeat 3 and moveSeconds 2, each round takes 2.2 seconds, so the hand is parked 6.6
    // seconds after the delay. A repeat of -1 becomes 4294967295 in the cast.
    hand_->run(act::sequence(act::wait(delay), appear, act::repeat(slide, static_cast<std::uint32_t>(repeat)),
                             act::place(Parked)));
}

void HintAnimation::HideHint() {
    for (Sprite* sprite : {hand_, ring_}) {
        sprite->stopActions();
        sprite->setPosition(ParkedFar);
        sprite->setOpacity(0);
    }
    arrow_->stopActions();
    arrow_->setPosition(Parked);
    arrow_->setAnchor({0.5f, 0.5f});
    pointingHand_->stopActions();
    // Parking is enough here, because ShowTapHintHand hides this sprite itself before moving it
    // back.
    pointingHand_->setPosition(Parked);
}
