/*
 * Lets the player drag one of several eyebrow shapes onto a left and a right outline, both wanting
 * the same shape. A touch picks a shape up, and moving it drops it as soon as its box meets an
 * outline, without waiting for the finger to lift; lifting earlier sends it home. dragging_ ties
 * these steps together, and done_ keeps which sides are filled until both let the popup complete.
 */
#include "Classes/services/EyebrawPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Match The Shape Of Eyebrows";
constexpr Point TitlePosition{570, 550};
constexpr Point HomeAt[EyebrawPopup::Shapes] = {{347, 140}, {506, 140}, {649, 140}, {792, 140},
                                                {345, 82},  {505, 82},  {654, 82},  {795, 82}};
constexpr Point SideAt[2] = {{432, 393}, {714, 393}};
constexpr const char* SideLetter[2] = {"L", "R"};
// The drag tests boxes and not visibility, so a filled outline is moved here as well as hidden;
// otherwise it would keep catching shapes.
constexpr Point OutOfReach{100000, 100000};

EyebrawPopup::Side other(EyebrawPopup::Side side) { return side == EyebrawPopup::Left ? EyebrawPopup::Right : EyebrawPopup::Left; }

}  // namespace

EyebrawPopup::EyebrawPopup() : ServicePopup({Title, TitlePosition, Order::Standard, {}}) {}

EyebrawPopup* EyebrawPopup::create() { return engine::create<EyebrawPopup>(); }

// Takes the shape's number, which starts at 1, and not its index.
Point EyebrawPopup::home(int number) const { return HomeAt[number - 1]; }

void EyebrawPopup::buildGame() {
    const Size window = Director::get().windowSize();
    addPicture("EBP_Background.png", {window.width * 0.5f, 333});
    addPicture("EBP_Bottom_Panel.png", {window.width * 0.5f, 111});
    for (int i = 0; i < Shapes; ++i) shapes_[i] = addPicture(format("EBP_Panel_Thumb%d.png", i + 1), HomeAt[i], i + 1);
    // The mask leaves 0 to 7, so the number is 1 to 8 and equals the tag of one shape: a draw of
    // 13 gives 5 + 1 = 6.
    wantedShape_ = static_cast<int>(Director::get().random().nextU32() & 7) + 1;
    for (Side side : {Left, Right}) {
        outlines_[side] = addPicture(format("Use_Thumb%s_%d.png", SideLetter[side], wantedShape_), SideAt[side],
                                     wantedShape_);
        colours_[side] = addPicture(format("Use_Thumb_Color%s_1.png", SideLetter[side]), SideAt[side]);
        colours_[side]->setVisible(false);
    }
    hintTowards(Left, 1.2f);
}

// Reads the wanted shape's current position, so that shape has to be home first. With shape 1 at
// (347, 140) and the left colour at (432, 393), the hand goes from (317, 100) to (417, 363).
void EyebrawPopup::hintTowards(Side side, float delay) {
    const Point from = shape(wantedShape_)->position();
    const Point to = colours_[side]->position();
    hint()->OneWayHintAnimation(delay, from.x - 30, from.y - 40, to.x - 15, to.y - 30, -1, 1);
}

void EyebrawPopup::onTouchesBegan(const Touch&) {
    for (int i = 0; i < Shapes; ++i) {
        Sprite* picked = shapes_[i];
        if (!IsTapped(picked, touchPoint())) continue;
        PlayEffectOnce("object pick_common.mp3");
        hint()->HideHint();
        picked->setPosition(body()->toLocal(toWorld(touchPoint())));
        picked->setZ(10);
        picked_ = i;
        dragging_ = true;
        return;
    }
}

void EyebrawPopup::onTouchesMoved(const Touch&) {
    if (!dragging_) return;
    Sprite* picked = shapes_[picked_];
    picked->setPosition(body()->toLocal(toWorld(touchPoint())));
    // The left outline is tested first and wins if the box meets both.
    if (picked->box().intersectsRect(outlines_[Left]->box())) {
        dropOn(Left);
    } else if (picked->box().intersectsRect(outlines_[Right]->box())) {
        dropOn(Right);
    }
}

void EyebrawPopup::dropOn(Side side) {
    Sprite* picked = shapes_[picked_];
    Sprite* outline = outlines_[side];
    Sprite* colour = colours_[side];
    hint()->HideHint();
    // Ends the drag for right and wrong drops alike: further moves of the same touch do nothing,
    // and the shape must be picked up again.
    dragging_ = false;
    if (picked->tag() != outline->tag()) {
        hintTowards(side, 0.5f);
        colour->setVisible(true);
        // The two moves cancel out, so a shake that runs to its end leaves the colour where it
        // began.
        colour->run(act::sequence(act::moveBy(0.2f, {20, 0}), act::moveBy(0.2f, {-20, 0}), act::hide()));
        PlayEffectOnce("wrong selection.mp3");
        picked->setPosition(HomeAt[picked_]);
        return;
    }
    Director::get().audio().stopAllEffects();
    // The effect is added to the popup and not to the body, so the position is converted between
    // their spaces. It has to be read before the outline is moved away below.
    AddParticle(this, "ToolCompleteParticle.plist", toLocal(body()->toWorld(outline->position())), false, true, 10);
    PlayEffectOnce("right selection.mp3");
    done_[side] = true;
    outline->setVisible(false);
    outline->setPosition(OutOfReach);
    // A shake still running from a wrong drop would hide the colour again: it stops, and the
    // colour goes back to its place before it shows.
    colour->stopActions();
    colour->setPosition(SideAt[side]);
    colour->setPicture(format("Use_Thumb_Color%s_%d.png", SideLetter[side], wantedShape_));
    colour->setVisible(true);
    // The matched shape is the wanted one, so it goes home before hintTowards reads its position
    // for the other side.
    picked->setPosition(HomeAt[picked_]);
    if (!done_[other(side)]) hintTowards(other(side), 0.5f);
    viewComplete();
}

void EyebrawPopup::onTouchesEnded(const Touch&) { ToolTouchEnd(); }

void EyebrawPopup::ToolTouchEnd() {
    // After a drop this returns at once, which keeps the hint that dropOn has just started from
    // being hidden.
    if (!dragging_) return;
    dragging_ = false;
    hint()->HideHint();
    Sprite* picked = shapes_[picked_];
    picked->setZ(1);
    picked->setPosition(HomeAt[picked_]);
}

void EyebrawPopup::viewComplete() {
    if (!done_[Left] || !done_[Right]) return;
    hint()->HideHint();
    ServicePopup::viewComplete();
}
