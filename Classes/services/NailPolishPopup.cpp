/*
 * Plays one game for both limbs, with limb_ choosing the pictures, nail places and background
 * details. Tapping the wanted bottle hides it, shows the brush and reveals markers on the nails
 * still to do; each move then tests the brush tip against the nail boxes. Lifting the finger
 * reverses the pick, while isPainted_, paintedCount_ and the marker tags carry progress over to
 * the next one. The fifth nail moves the count past its normal range, which marks the game as won
 * for the code that handles the lift.
 */
#include "Classes/services/NailPolishPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Apply The Right Nail Polish";
constexpr Point TitlePosition{564, 560};

constexpr Point BottleAt[NailPolishPopup::Bottles] = {{340, 423}, {340, 318}, {340, 213}, {340, 108}};
constexpr Point HandNailAt[NailPolishPopup::Nails] = {{803, 262}, {722, 364}, {640, 402}, {555, 345}, {465, 198}};
constexpr Point FootNailAt[NailPolishPopup::Nails] = {{524, 307}, {602, 351}, {662, 313}, {716, 281}, {770, 220}};

// Markers carry their state in their tag.
constexpr int UnpaintedMarkerTag = 10;
constexpr int PaintedMarkerTag = 11;
// One more than the nails, so a finished game differs from any ordinary count.
constexpr int WonCount = NailPolishPopup::Nails + 1;

// Where the polish tip sits on every brush picture: the left edge of its box, 30 points below the
// top.
constexpr float TipBelowTop = 30;

}  // namespace

NailPolishPopup::NailPolishPopup(Limb limb) : ServicePopup({Title, TitlePosition, Order::Standard, {}}), limb_(limb) {}

NailPolish_HandPopup* NailPolish_HandPopup::create() { return engine::create<NailPolish_HandPopup>(); }

NailPolish_LegPopup* NailPolish_LegPopup::create() { return engine::create<NailPolish_LegPopup>(); }

void NailPolishPopup::buildGame() {
    bool hand = limb_ == Limb::Hand;
    const Point* nailAt = hand ? HandNailAt : FootNailAt;
    addPicture("HNP_Background.png", {641, 267});
    addPicture("EP_Side_Panel.png", {340, 265});
    for (int i = 0; i < Bottles; ++i) bottles_[i] = addPicture(format("HNP_Thumb%d.png", i + 1), BottleAt[i], i + 1);
    painted_ = hand ? addPicture(format("HNP_Hand_%d.png", pictureIndex_), {636, 245})
                    : addPicture(format("LNP_Leg_%d.png", pictureIndex_), {636, 214});

    bubble_ = addPicture("RP_Thinking_Popup.png", {801, 397});
    bubble_->setScale(0);
    bubble_->run(act::sequence(act::wait(0.5f), act::backIn(act::scaleTo(0.5f, 1))));
    wantedPolish_ = static_cast<int>(Director::get().random().nextU32() & 3) + 1;
    wanted_ = addPicture(format("HNP_Thinking_Item%d.png", wantedPolish_), {800, 414}, wantedPolish_);

    for (int i = 0; i < Nails; ++i) {
        // These first pictures stay hidden and serve as touch targets; painting swaps in the
        // picture of the wanted polish before showing the nail.
        nails_[i] = addPicture(format(hand ? "HNP_imgNail1_%d.png" : "LNP_imgNail4_%d.png", i + 1), nailAt[i]);
        nails_[i]->setVisible(false);
    }

    float s = ScreenFit();
    for (int i = 0; i < Nails; ++i) {
        // A marker lies on each nail and stays hidden until the right bottle is picked.
        Sprite* marker = addPicture("RoundIndication.png", nailAt[i], UnpaintedMarkerTag, hand ? 0 : 9);
        marker->setTint({255, 0, 0});
        marker->setOpacity(0);
        marker->setRotation(0);
        marker->setVisible(false);
        IntervalAction* pulse = act::sequence(act::scaleTo(0.5f, s * 0.1f), act::wait(0.01f),
                                              act::scaleTo(0.5f, s * 0.4f), act::wait(0.01f));
        // The endless pulse has to be the last step, as nothing after it would be reached. Each
        // pulse shrinks to 0.1 and grows back to 0.4 of the screen fit scale.
        marker->run(act::sequence(act::wait(0.5f), act::fadeTo(0.01f, 255), act::scaleTo(0, s * 0.4f),
                                  act::repeat(pulse, Node::kForever)));
        markers_[i] = marker;
    }

    // Reads the wanted polish and the middle nail's position, so it has to follow both being set
    // up.
    startHint(1.2f);

    brush_ = Sprite::create();
    // The finger holds the brush near its lower right, leaving four fifths of its width to the
    // left, where the tip is.
    brush_->setAnchor({0.8f, 0.2f});
    brush_->setVisible(false);
    body()->add(brush_, 10000, 0);
}

// The sliding hand from the wanted bottle to the middle nail, without end.
void NailPolishPopup::startHint(float delay) {
    Point from = BottleAt[wantedPolish_ - 1];
    Point to = nails_[2]->position();
    // For polish 1 on a hand the slide runs from 340, 373 to 610, 362.
    hint()->OneWayHintAnimation(delay, from.x, from.y - 50, to.x - 30, to.y - 40, -1, 1);
}

void NailPolishPopup::onTouchesBegan(const Touch&) {
    for (int i = 0; i < Bottles; ++i) {
        Sprite* bottle = bottles_[i];
        if (!IsTapped(bottle, touchPoint())) continue;
        PlayEffectOnce("object pick_common.mp3");
        if (bottle->tag() != wanted_->tag()) {
            TapEffectWrong(bottle);
            return;
        }
        for (Sprite* marker : markers_) {
            // Nails painted in an earlier pick keep the other tag, so their markers stay hidden.
            if (marker->tag() == UnpaintedMarkerTag) marker->setVisible(true);
        }
        hint()->HideHint();
        TapEffect(bottle, 1, 1);
        bottle->setVisible(false);
        brush_->setPicture(format("HNP_MoveStick%d.png", i + 1));
        brush_->setPosition(body()->toLocal(toWorld(touchPoint())));
        brush_->setVisible(true);
        pickedBottle_ = i;
        brushHeld_ = true;
        return;
    }
}

void NailPolishPopup::onTouchesMoved(const Touch&) {
    if (!brushHeld_) return;
    brush_->setPosition(body()->toLocal(toWorld(touchPoint())));
    Rect box = brush_->box();
    // A one-point box stands for the tip, so the rest of the brush can pass over a nail without
    // painting it.
    Rect probe{box.minX(), box.maxY() - TipBelowTop, 1, 1};
    int touched = -1;
    for (int i = 0; i < Nails && touched < 0; ++i) {
        if (probe.intersectsRect(nails_[i]->box())) touched = i;
    }
    // The finger may rest on a nail for many moves; without this test the same nail would be
    // counted again.
    if (touched < 0 || isPainted_[touched]) return;

    Sprite* nail = nails_[touched];
    AddParticle(this, "ToolCompleteParticle.plist", nail->position(), false, true, 10);
    PlayEffectOnce("right selection.mp3");
    const char* painted = limb_ == Limb::Hand ? "HNP_imgNail%d_%d.png" : "LNP_imgNail%d_%d.png";
    // Only the wanted bottle gives a brush, so the wanted number is the colour in hand. Polish 3
    // on the second nail of a hand gives HNP_imgNail3_2.png.
    nail->setPicture(format(painted, wantedPolish_, touched + 1));
    nail->setVisible(true);
    markers_[touched]->setVisible(false);
    markers_[touched]->setTag(PaintedMarkerTag);
    isPainted_[touched] = true;
    if (++paintedCount_ == Nails) {
        // Raised from 5 to 6 so that lifting the finger does not start the hint again during the
        // second before the win.
        paintedCount_ = WonCount;
        brush_->setVisible(false);
        // The bottle returns here without waiting for the lift. brushHeld_ stays set until then,
        // but further moves find all nails painted and change nothing.
        bottles_[pickedBottle_]->setVisible(true);
        run(act::sequence(act::wait(1.0f), act::call([this] { viewComplete(); })));
    }
}

void NailPolishPopup::onTouchesEnded(const Touch&) { ToolTouchEnd(); }

void NailPolishPopup::ToolTouchEnd() {
    if (!brushHeld_) return;
    brushHeld_ = false;
    hint()->HideHint();
    // In an unfinished game the hint returns and the markers hide until the next pick.
    if (paintedCount_ < WonCount) {
        startHint(0.2f);
        for (Sprite* marker : markers_) marker->setVisible(false);
    }
    brush_->setVisible(false);
    bottles_[pickedBottle_]->setVisible(true);
}
