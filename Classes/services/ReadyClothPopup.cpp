/*
 * Runs the dressing game for both the girl's and the boy's popup from one set of code, with a
 * table for each wearer supplying pictures and places. A touch is tried on the upper rail first
 * and on the lower rail only if that misses. The first rail picked stays open to changes and
 * leaves a pair tag on the worn garment; a pick from the other rail has to carry the same tag.
 * Accepted picks go through `dress`, and the success sequence starts once both rails have been
 * chosen.
 */
#include "Classes/services/ReadyClothPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Make A Correct Pair Of Costume";
constexpr Point TitlePosition{570, 560};

// Pair tags by lower garment index, compared with the upper garment's number: upper 1 goes with
// lower 2, upper 2 with lower 3 and upper 3 with lower 1. Changing the order changes which pairs
// win.
constexpr int LowerTag[ReadyClothPopup::PerRail] = {3, 1, 2};

// Everything that differs between the girl's and the boy's popup.
struct Wardrobe {
    const char* mannequin;
    // Starting places of the two hidden worn sprites. For the boy's jeans 2 the lower one matters
    // beyond the start, because those jeans take the sprite's current position.
    Point wornLowerAt;
    Point wornUpperAt;
    const char* wornLowerStart;
    const char* wornUpperStart;
    Point lowerHangerAt[ReadyClothPopup::PerRail];
    // The thumb and worn picture names are format patterns; %d receives the garment number from 1
    // to 3, not the array index.
    const char* upperThumb;
    const char* lowerThumb;
    Point upperAt[ReadyClothPopup::PerRail];
    Point lowerAt[ReadyClothPopup::PerRail];
    const char* wornUpperPicture;
    const char* wornLowerPicture;
    // Where the worn garments sit on the mannequin, by garment number.
    Point wornUpperPlace[ReadyClothPopup::PerRail];
    Point wornLowerPlace[ReadyClothPopup::PerRail];
};

constexpr Wardrobe Girl{
    "RCG_Stechyu.png",
    {365, 253},
    {368, 323},
    "RCG_Use_Skirt3.png",
    "RCG_Use_Top2.png",
    {{564, 205}, {674, 205}, {784, 205}},
    "RCG_Top_Thumb%d.png",
    "RCG_Skirt_Thumb%d.png",
    {{569, 359}, {667, 356}, {766, 340}},
    {{572, 152}, {680, 145}, {787, 149}},
    "RCG_Use_Top%d.png",
    "RCG_Use_Skirt%d.png",
    {{366, 320}, {365, 323}, {362, 305}},
    {{363, 239}, {367, 248}, {362, 244}},
};

constexpr Wardrobe Boy{
    "RCB_Stechyu.png",
    {366, 187},
    {368, 295},
    "RCB_Use_Jeans_1.png",
    "RCB_Use_Tshirt_1.png",
    {{564, 205}, {664, 205}, {764, 205}},
    "RCB_Shirt_Thumb%d.png",
    "RCB_Jeans_Thumb%d.png",
    {{569, 349}, {671, 349}, {773, 349}},
    {{567, 129}, {666, 127}, {768, 127}},
    "RCB_Use_Tshirt_%d.png",
    "RCB_Use_Jeans_%d.png",
    {{366, 297}, {366, 293}, {366, 282}},
    // Jeans 1 sit 5 points higher when they are the second pick, and jeans 2 keep the place they
    // stand at; both are handled where the jeans are put on.
    {{368, 182}, {0, 0}, {365, 183}},
};

constexpr Point UpperHangerAt[ReadyClothPopup::PerRail] = {{564, 405}, {664, 405}, {764, 405}};
// Replaces the first entry of the boy's lower places when a shirt is already on: y is 187 instead
// of 182.
constexpr Point BoyJeansOneSecond{368, 187};

const Wardrobe& wardrobeOf(bool girl) { return girl ? Girl : Boy; }

}  // namespace

ReadyClothPopup::ReadyClothPopup(Wearer wearer)
    : ServicePopup({Title, TitlePosition, Order::Standard, {}}), wearer_(wearer) {}

ReadyClothGirlPopup* ReadyClothGirlPopup::create() { return engine::create<ReadyClothGirlPopup>(); }

ReadyClothBoyPopup* ReadyClothBoyPopup::create() { return engine::create<ReadyClothBoyPopup>(); }

// The garments get non-zero tags, which serve both for matching and for the opening jump; the
// hangers, the mannequin and the worn sprites keep tag 0 and stay still.
void ReadyClothPopup::buildGame() {
    const Wardrobe& w = wardrobeOf(wearer_ == Wearer::Girl);
    addPicture("RCB_Background.png", {Director::get().windowSize().width * 0.5f, 264});
    addPicture("RCB_Panel.png", {665, 252});
    addPicture("RCB_Stand.png", {370, 74});
    addPicture(w.mannequin, {370, 222});
    // One sprite per body half is reused for all garments: it stays hidden until the first pick,
    // and `dress` then swaps its picture.
    wornLower_ = addPicture(w.wornLowerStart, w.wornLowerAt);
    wornLower_->setVisible(false);
    wornUpper_ = addPicture(w.wornUpperStart, w.wornUpperAt);
    wornUpper_->setVisible(false);
    for (int i = 0; i < PerRail; ++i) {
        upperHangers_[i] = addPicture("RCB_Hanger2.png", UpperHangerAt[i]);
        lowerHangers_[i] = addPicture("RCB_Hanger1.png", w.lowerHangerAt[i]);
    }
    for (int i = 0; i < PerRail; ++i) upper_[i] = addPicture(format(w.upperThumb, i + 1), w.upperAt[i], i + 1);
    for (int i = 0; i < PerRail; ++i) lower_[i] = addPicture(format(w.lowerThumb, i + 1), w.lowerAt[i], LowerTag[i]);
    hint()->ShowTapHintHand(upper_[0]->position(), 0, 1.2f);
}

// Shared by both rails once a pick has been accepted. It changes only what is seen and heard; the
// chosen flags and the pair tags are left to the caller.
void ReadyClothPopup::dress(Sprite* garment, Sprite* hanger, Sprite* worn, Point place, const char* picture,
                            int number) {
    hint()->HideHint();
    ButtonSound();
    TapEffect(garment, 1, 1);
    TapEffect(hanger, 1, 1);
    // The place must be set before the particles are added below, since they are put at the worn
    // sprite's position.
    worn->setPosition(place);
    worn->setPicture(format(picture, number));
    worn->setVisible(true);
    AddParticle(body(), "ToolCompleteParticle.plist", worn->position(), false, true, 10);
    PlayEffectOnce("right selection.mp3");
}

void ReadyClothPopup::onTouchesBegan(const Touch&) {
    if (pickUpper()) return;
    pickLower();
}

// Tries the touch on the upper rail. A hit returns true even when the garment is refused, so that
// the same touch is not tried on the lower rail as well.
bool ReadyClothPopup::pickUpper() {
    const Wardrobe& w = wardrobeOf(wearer_ == Wearer::Girl);
    for (int i = 0; i < PerRail; ++i) {
        Sprite* garment = upper_[i];
        if (!IsTapped(garment, touchPoint())) continue;
        int n = i + 1;
        // Free means that nothing from the lower rail is worn yet, so any upper garment is
        // accepted and may still be swapped for another.
        bool free = !lowerChosen_;
        if (!free && garment->tag() != wornLower_->tag()) {
            TapEffectWrong(garment);
            return true;
        }
        dress(garment, upperHangers_[i], wornUpper_, w.wornUpperPlace[i], w.wornUpperPicture, n);
        // A first pick records its number as the pair tag that `pickLower` checks: after top 2
        // only the lower garment tagged 2, which is number 3, is accepted.
        if (free) wornUpper_->setTag(n);
        chosenUpper_ = i;
        upperChosen_ = true;
        if (!free) {
            // From here on `onTouchesMoved` lets the worn top follow the finger; no other pick
            // sets a dragged node.
            if (wearer_ == Wearer::Girl) dragged_ = wornUpper_;
            viewComplete();
        }
        return true;
    }
    return false;
}

// Mirrors `pickUpper` for the lower rail, but the number m chooses the picture and the garment's
// tag decides the match, and the two differ for each lower garment.
bool ReadyClothPopup::pickLower() {
    const Wardrobe& w = wardrobeOf(wearer_ == Wearer::Girl);
    for (int i = 0; i < PerRail; ++i) {
        Sprite* garment = lower_[i];
        if (!IsTapped(garment, touchPoint())) continue;
        int m = i + 1;
        bool free = !upperChosen_;
        if (!free && garment->tag() != wornUpper_->tag()) {
            TapEffectWrong(garment);
            return true;
        }
        Point place = w.wornLowerPlace[i];
        // The table entry for jeans 2 is not used as a position; they stay wherever the worn
        // sprite stands, which is its starting place or that of the jeans worn before.
        if (wearer_ == Wearer::Boy && m == 2) place = wornLower_->position();
        if (wearer_ == Wearer::Boy && m == 1 && !free) place = BoyJeansOneSecond;
        dress(garment, lowerHangers_[i], wornLower_, place, w.wornLowerPicture, m);
        // Stores the pair tag and not m, because `pickUpper` compares it with the upper garment's
        // tag: skirt 1 stores 3, so top 3 completes it.
        if (free || wearer_ == Wearer::Boy) wornLower_->setTag(garment->tag());
        chosenLower_ = i;
        lowerChosen_ = true;
        if (!free) viewComplete();
        return true;
    }
    return false;
}

void ReadyClothPopup::onTouchesMoved(const Touch&) {
    // The touch point is in the popup's space while the worn sprite is a child of the body, which
    // has its own scale, so the point goes through world space.
    if (dragged_) dragged_->setPosition(body()->toLocal(toWorld(touchPoint())));
}

void ReadyClothPopup::viewComplete() {
    // Holds the win back until both rails have been chosen; the base method ignores repeated
    // calls.
    if (upperChosen_ && lowerChosen_) ServicePopup::viewComplete();
}
