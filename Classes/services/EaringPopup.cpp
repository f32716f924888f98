/*
 * Draws a wanted pair, shows its outlines and judges each tapped earring by comparing its tag with
 * the outline's. A touch is tried on the left column first and on the right one only if the left
 * was missed. Each match sets its side's flag and calls viewComplete, which passes on to the base
 * class once both flags are set.
 */
#include "Classes/services/EaringPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Match The Right Pair Of Earrings";
constexpr Point TitlePosition{570, 560};

constexpr Point LeftAt[EaringPopup::PerColumn] = {{340, 415}, {340, 316}, {340, 210}, {340, 104}};
constexpr Point RightAt[EaringPopup::PerColumn] = {{797, 416}, {797, 316}, {797, 209}, {797, 104}};
// The outlines on the ears, by wanted pair.
constexpr Point LeftOutlineAt[4] = {{475, 285}, {480, 270}, {482, 256}, {484, 284}};
constexpr Point RightOutlineAt[4] = {{659, 285}, {655, 267}, {657, 252}, {653, 285}};

}  // namespace

EaringPopup::EaringPopup() : ServicePopup({Title, TitlePosition, Order::Standard, {}}) {}

EaringPopup* EaringPopup::create() { return engine::create<EaringPopup>(); }

void EaringPopup::buildGame() {
    float middle = Director::get().windowSize().width * 0.5f;
    addPicture("EP_Background.png", {middle, 264});
    addPicture("EP_Side_Panel.png", {340, 265});
    addPicture("EP_Side_Panel.png", {797, 265});
    addPicture("EP_Earing_Stand.png", {middle, 105});
    addPicture("EP_Earing_Stand1.png", {middle, 232});
    for (int i = 0; i < PerColumn; ++i) {
        left_[i] = addPicture(format("EP_Left_Thumb%d.png", i + 1), LeftAt[i], i + 1);
        // The right tags run 8, 7, 6, 5 from the top, so they never meet the left ones, 1 to 4.
        right_[i] = addPicture(format("EP_Right_Thumb%d.png", i + 1), RightAt[i], 9 - (i + 1));
    }
    // The mask leaves 0 to 3, so the pair is 1 to 4: a draw of 6 gives 2 + 1 = 3.
    wantedPair_ = static_cast<int>(Director::get().random().nextU32() & 3) + 1;
    leftOutline_ = addPicture(format("EP_UseLeft_Earring_Shadow%d.png", wantedPair_), LeftOutlineAt[wantedPair_ - 1],
                              wantedPair_);
    // The tag is what ties this outline to its earring. Pair 3 gives tag 7, held by the second
    // right earring from the top, as 9 - 2 = 7.
    rightOutline_ = addPicture(format("EP_UseRight_Earring_Shadow%d.png", wantedPair_),
                               RightOutlineAt[wantedPair_ - 1], wantedPair_ + 4);
    hint()->ShowTapHintHand(matching(left_, leftOutline_->tag())->position(), 0, 1.2f);
}

Sprite* EaringPopup::matching(const std::array<Sprite*, PerColumn>& column, int tag) const {
    for (Sprite* earring : column) {
        if (earring->tag() == tag) return earring;
    }
    // Keeps the result usable without a null check. With the tags set in buildGame the loop finds
    // a match for either outline.
    return column[0];
}

void EaringPopup::onTouchesBegan(const Touch&) {
    Sprite* leftMatch = matching(left_, leftOutline_->tag());
    Sprite* rightMatch = matching(right_, rightOutline_->tag());
    // The side's own flag goes in by reference, so pickFrom can set it, while the other side's is
    // a copy that is only read. A hit, right or wrong, ends the touch here.
    if (pickFrom({left_, leftOutline_, "EP_UseLeft_Earring_Thumb%d.png", leftPlaced_, rightPlaced_, rightMatch})) return;
    pickFrom({right_, rightOutline_, "EP_UseRight_Earring_Thumb%d.png", rightPlaced_, leftPlaced_, leftMatch});
}

bool EaringPopup::pickFrom(const Side& side) {
    for (Sprite* earring : side.earrings) {
        if (!IsTapped(earring, touchPoint())) continue;
        ButtonSound();
        if (earring->tag() != side.outline->tag()) {
            hint()->ShowTapHintHand(matching(side.earrings, side.outline->tag())->position(), 0, 0.2f);
            TapEffectWrong(earring);
            return true;
        }
        hint()->HideHint();
        TapEffect(earring, 1, 1);
        PlayEffectOnce("right selection.mp3");
        side.outline->setPicture(format(side.placedPicture, wantedPair_));
        AddParticle(body(), "ToolCompleteParticle.plist", side.outline->position(), false, true, 10);
        side.placed = true;
        // Leads the player to the other column only while that side is still open.
        if (!side.otherPlaced) hint()->ShowTapHintHand(side.otherMatch->position(), 0, 0.2f);
        viewComplete();
        return true;
    }
    return false;
}

// Runs after each match, so the first one returns here and leaves the popup open.
void EaringPopup::viewComplete() {
    if (!leftPlaced_ || !rightPlaced_) return;
    hint()->HideHint();
    ServicePopup::viewComplete();
}
