/*
 * Draws one wanted ring and one wanted stone at random, shows them in a thought bubble and checks
 * taps against them. The tags on the two bubble pictures are the only record of what is wanted,
 * and both pick methods read them. A touch goes to the rings first and on to the stones unless a
 * ring has used it up. The ring must be placed before a stone is accepted, and the hint hand moves
 * along with the expected step. The success sequence starts when both are placed.
 */
#include "Classes/services/RingPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Customize The Required Ring";
constexpr Point TitlePosition{570, 560};

constexpr Point RingAt[RingPopup::PerColumn] = {{340, 418}, {340, 316}, {340, 206}, {340, 101}};
constexpr Point StoneAt[RingPopup::PerColumn] = {{797, 418}, {797, 316}, {797, 216}, {797, 101}};

// Keeps the lowest two bits and adds one, giving 1 to 4: a draw of 6 leaves 2 and returns 3. The
// mask fits exactly four items per column, so it has to change together with `PerColumn`.
int drawNumber() { return static_cast<int>(Director::get().random().nextU32() & 3) + 1; }

}  // namespace

RingPopup::RingPopup() : ServicePopup({Title, TitlePosition, Order::Standard, {}}) {}

RingPopup* RingPopup::create() { return engine::create<RingPopup>(); }

void RingPopup::buildGame() {
    float middle = Director::get().windowSize().width * 0.5f;
    addPicture("RP_Background.png", {middle, 264});
    addPicture("EP_Side_Panel.png", {340, 265});
    addPicture("EP_Side_Panel.png", {797, 265});
    addPicture("RP_Ring_Stand.png", {middle, 225});
    for (int i = 0; i < PerColumn; ++i) {
        // Picture number and tag are both the index plus one, which is why the code goes back from
        // a tag to its array slot with minus one.
        rings_[i] = addPicture(format("RP_Ring_Thumb%d.png", i + 1), RingAt[i], i + 1);
        stones_[i] = addPicture(format("RP_Diamond_Thumb%d.png", i + 1), StoneAt[i], i + 1);
    }

    bubble_ = addPicture("RP_Thinking_Popup.png", {675, 413});
    // The bubble starts at scale 0 and pops up after 0.4 s; the wanted pictures are its children
    // and grow with it.
    bubble_->setScale(0);
    bubble_->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.3f, 1))));
    int ring = drawNumber();
    wantedRing_ = Sprite::create(format("RP_Thinking_Ring%d.png", ring));
    wantedRing_->setPosition(46, 70);
    // The drawn number is kept as the tag, where `pickRing` finds it again; the stone's number
    // below is kept the same way for `pickStone`.
    bubble_->add(wantedRing_, 0, ring);
    int stone = drawNumber();
    wantedStone_ = Sprite::create(format("RP_Thinking_Diamond%d.png", stone));
    wantedStone_->setPosition(48, 77);
    bubble_->add(wantedStone_, 0, stone);

    // Both placed pictures start hidden with picture 1, which is replaced by the wanted number
    // before they are shown.
    placedRing_ = addPicture("RP_MainRing1.png", {574, 177});
    placedRing_->setVisible(false);
    placedStone_ = addPicture("RP_MainDiamond1.png", {574, 204});
    placedStone_->setVisible(false);

    hint()->ShowTapHintHand(rings_[ring - 1]->position(), 0, 1.2f);
}

void RingPopup::onTouchesBegan(const Touch&) {
    if (pickRing()) return;
    pickStone();
}

// Returns true when the touch is used up, by a wrong ring or by placing the right one. It returns
// false when no ring was hit or the right ring is already on the stand, and the stones are then
// tried.
bool RingPopup::pickRing() {
    for (Sprite* ring : rings_) {
        if (!IsTapped(ring, touchPoint())) continue;
        ButtonSound();
        int wanted = wantedRing_->tag();
        if (ring->tag() != wanted) {
            hint()->HideHint();
            hint()->ShowTapHintHand(rings_[wanted - 1]->position(), 0, 0.2f);
            TapEffectWrong(ring);
            return true;
        }
        TapEffect(ring, 1, 1);
        if (ringPlaced_) return false;
        hint()->HideHint();
        ringPlaced_ = true;
        placedRing_->setPicture(format("RP_MainRing%d.png", wanted));
        placedRing_->setVisible(true);
        // With the ring placed, the hand moves on to the wanted stone.
        hint()->ShowTapHintHand(stones_[wantedStone_->tag() - 1]->position(), 0, 0.2f);
        AddParticle(body(), "ToolCompleteParticle.plist", placedRing_->position(), false, true, 10);
        PlayEffectOnce("right selection.mp3");
        // A stone cannot be placed before its ring, so at this point the override below still
        // holds the win back.
        viewComplete();
        return true;
    }
    return false;
}

void RingPopup::pickStone() {
    for (Sprite* stone : stones_) {
        if (!IsTapped(stone, touchPoint())) continue;
        hint()->HideHint();
        ButtonSound();
        int wanted = wantedStone_->tag();
        // The right stone is refused too while the stand is empty.
        if (stone->tag() != wanted || !ringPlaced_) {
            hint()->ShowTapHintHand(stones_[wanted - 1]->position(), 0, 0.2f);
            TapEffectWrong(stone);
            return;
        }
        TapEffect(stone, 1, 1);
        // Keeps a second tap on the right stone from repeating the particles and the sound.
        if (stonePlaced_) return;
        stonePlaced_ = true;
        placedStone_->setPicture(format("RP_MainDiamond%d.png", wanted));
        placedStone_->setVisible(true);
        AddParticle(body(), "ToolCompleteParticle.plist", placedStone_->position(), false, true, 10);
        PlayEffectOnce("right selection.mp3");
        viewComplete();
        return;
    }
}

void RingPopup::viewComplete() {
    // Passes the win on only when both pieces are placed.
    if (ringPlaced_ && stonePlaced_) ServicePopup::viewComplete();
}
