/*
 * Runs a pick-and-rub game whose state lives in holding_, picked_, done_ and the opacity of the
 * lips. A touch on the wanted lipstick swaps it for a stick that follows the finger, and each move
 * tests the stick's tip against hidden spots to raise that opacity. Lifting the finger undoes the
 * pick but not the colour, so the round can go on with another pick. Reaching full colour sets
 * done_ and starts the delayed win.
 */
#include "Classes/services/LipStickPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Apply An Attractive Lipstick";
constexpr Point TitlePosition{568, 570};
constexpr Point LipstickAt[LipStickPopup::Lipsticks] = {{350, 423}, {350, 318}, {350, 213}, {350, 108}};
constexpr int RubStep = 10;
constexpr int FullColour = 255;

// Scales a 32-bit random number to 0 up to width by dividing by 2 to the 32nd: 2147483648 with
// width 200 gives 100. The largest inputs round up as floats, so width itself can come out.
float spread(std::uint32_t random, float width) { return static_cast<float>(random) * width / 4294967296.0f; }

}  // namespace

LipStickPopup::LipStickPopup() : ServicePopup({Title, TitlePosition, Order::Standard, {}}) {}

LipStickPopup* LipStickPopup::create() { return engine::create<LipStickPopup>(); }

void LipStickPopup::buildGame() {
    rubbingHand_ = Sprite::create("HandIndicaiton.png");
    rubbingHand_->setPosition(567, 220);
    rubbingHand_->setVisible(false);
    add(rubbingHand_, 100);
    // The loop is started once, here; the other methods only switch the hand's visibility. The
    // place step returns it to the start of the upper stroke before each round.
    rubbingHand_->run(act::forever(act::sequence(act::place({567, 220}), act::moveTo(1.2f, {761, 220}),
                                                 act::moveTo(0.2f, {761, 168}), act::moveTo(1.2f, {567, 168}))));

    addPicture("LP_Background.png", {642, 264});
    addPicture("EP_Side_Panel.png", {340, 265});
    for (int i = 0; i < Lipsticks; ++i) lipsticks_[i] = addPicture(format("Lp_Thumb%d.png", i + 1), LipstickAt[i], i + 1);

    // The spots are never seen: their boxes are where the lips take colour.
    RandomSource& random = Director::get().random();
    // Spots land at x 500 to 700 and y 155 to 273. They use 92 random numbers before the wanted
    // lipstick is drawn, so changing their count also changes which lipstick a given random
    // sequence yields.
    for (Sprite*& spot : spots_) {
        const float x = 500 + spread(random.nextU32(), 200);
        const float y = 155 + spread(random.nextU32(), 118);
        spot = addPicture("close1.png", {x, y});
        spot->setScale(0.5f);
        spot->setVisible(false);
    }

    lips_ = addPicture("LP_Use_LipStick1.png", {650, 144});
    lips_->setAnchor({0.5f, 0});
    lips_->setOpacity(0);
    stick_ = addPicture("Lp_Movestick1.png", {}, 0, 10);
    stick_->setVisible(false);

    Sprite* bubble = addPicture("RP_Thinking_Popup.png", {801, 397});
    bubble->setScale(0);
    bubble->run(act::sequence(act::wait(0.5f), act::backIn(act::scaleTo(0.5f, 1))));
    // The low two bits give 0 to 3, so the lipstick is 1 to 4, matching the tags set above.
    wantedLipstick_ = static_cast<int>(random.nextU32() & 3) + 1;
    wanted_ = addPicture(format("Lp_Thumb%d.png", wantedLipstick_), {800, 414}, wantedLipstick_);
    wanted_->setScale(0.7f);

    hint()->ShowTapHintHand(LipstickAt[wantedLipstick_ - 1], 0, 1.2f);
}

// Touch points are in the popup's coordinates while the pictures belong to the body, so the point
// goes through world coordinates.
Point LipStickPopup::inBody(Point popupPoint) const { return body()->toLocal(toWorld(popupPoint)); }

void LipStickPopup::onTouchesBegan(const Touch&) {
    for (int i = 0; i < Lipsticks; ++i) {
        Sprite* lipstick = lipsticks_[i];
        if (!IsTapped(lipstick, touchPoint())) continue;
        // Tags hold lipstick numbers from 1, while i and picked_ count from 0.
        if (lipstick->tag() != wantedLipstick_) {
            holding_ = false;
            TapEffectWrong(lipstick);
            return;
        }
        PlayEffectOnce("object pick_common.mp3");
        TapEffect(lipstick, 1, 1);
        lipstick->setVisible(false);
        hint()->HideHint();
        rubbingHand_->setVisible(true);
        stick_->setVisible(true);
        // The colour reached so far stays with the new picture.
        lips_->setPicture(format("LP_Use_LipStick%d.png", i + 1));
        stick_->setPicture(format("Lp_Movestick%d.png", i + 1));
        picked_ = i;
        holding_ = true;
        stick_->setPosition(inBody(touchPoint()));
        return;
    }
}

void LipStickPopup::onTouchesMoved(const Touch&) {
    if (!holding_) return;
    stick_->setPosition(inBody(touchPoint()));
    // The stick colours with its tip, the top right corner of its picture.
    const Rect box = stick_->box();
    const Rect probe{box.maxX(), box.maxY(), 1, 1};
    for (Sprite* spot : spots_) {
        // One move can touch several spots, and each adds a step. Testing the opacity for every
        // spot stops the loop at full colour, so the win is not started twice.
        if (lips_->opacity() < FullColour && probe.intersectsRect(spot->box())) colourLips();
    }
}

void LipStickPopup::colourLips() {
    rubbingHand_->setVisible(false);
    const int opacity = lips_->opacity() + RubStep;
    // From 0, 24 rubs reach 240; the 25th would make 250, which is over the limit, so it jumps to
    // 255 and finishes.
    if (opacity <= 249) {
        lips_->setOpacity(static_cast<std::uint8_t>(opacity));
        return;
    }
    done_ = true;
    lips_->setOpacity(FullColour);
    stick_->setVisible(false);
    Sprite* picked = lipsticks_[picked_];
    picked->setVisible(true);
    picked->setOpacity(150);
    // The lips' position is in body coordinates and is converted to the popup's own, because the
    // popup is what the effect is given.
    AddParticle(this, "ToolCompleteParticle.plist", toLocal(body()->toWorld(lips_->position())), false, true, 10);
    PlayEffectOnce("right selection.mp3");
    body()->run(act::sequence(act::wait(1.0f), act::call([this] { viewComplete(); })));
}

void LipStickPopup::onTouchesEnded(const Touch&) { ToolTouchEnd(); }

void LipStickPopup::ToolTouchEnd() {
    // After the win has begun, lifting the finger must not bring back the hint or touch the dimmed
    // lipstick.
    if (!holding_ || done_) return;
    holding_ = false;
    hint()->HideHint();
    rubbingHand_->setVisible(false);
    hint()->ShowTapHintHand(LipstickAt[wantedLipstick_ - 1], 0, 0.2f);
    stick_->setVisible(false);
    lipsticks_[picked_]->setVisible(true);
}

void LipStickPopup::viewComplete() {
    hint()->HideHint();
    rubbingHand_->setVisible(false);
    ServicePopup::viewComplete();
}
