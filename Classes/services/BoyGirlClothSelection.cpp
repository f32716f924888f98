/*
 * Draws one of six outfits as the right one and has the customer nod or shake the head at each
 * tap. buildGame puts down the sprites, and UpdateValue then gives them the pictures, places and
 * gestures for one customer, so it can only run after buildGame. Until then the gesture pointers
 * are null, which the tap handlers check for.
 */
#include "Classes/services/BoyGirlClothSelection.h"

#include "Classes/state/HintAnimation.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using Places = std::array<Point, BoyGirlClothSelection::Outfits>;
constexpr Places BoyPlaces{{{602, 379}, {711, 381}, {809, 370}, {604, 167}, {710, 190}, {817, 168}}};
constexpr Places GirlPlaces{{{589, 382}, {698, 376}, {799, 400}, {588, 168}, {698, 176}, {801, 186}}};
constexpr float HintDelay = 2.5f;

// The customer's picture, a nod or a shake, and the picture again.
FrameAnimation* gesture(int gender, const char* kind) {
    // The still picture comes second and last, so a cycle ends on the plain pose.
    std::string still = format("CLTHSELECT_BoyGirl%d.png", gender);
    return FrameAnimation::create({format("CLTHSELECT_BoyGirl%d%s1.png", gender, kind), still,
                                   format("CLTHSELECT_BoyGirl%d%s2.png", gender, kind), still},
                                  0.1f);
}

}  // namespace

BoyGirlClothSelection::BoyGirlClothSelection()
    : TapChoicePopup("CLOTH SELECTION", "Quillmere : BoyGirlClothSelection") {}

BoyGirlClothSelection* BoyGirlClothSelection::create() { return engine::create<BoyGirlClothSelection>(); }

void BoyGirlClothSelection::buildGame() {
    addPicture("CLTHSELECT_clothInner.png", {566, 264});
    customer_ = addPicture("CLTHSELECT_BoyGirl1.png", {});
    for (int i = 0; i < Outfits; ++i) outfits_[i] = addPicture(format("CLTHSELECT_cloththumb1_%d.png", i + 1), {});
    drawRightOutfit();
}

void BoyGirlClothSelection::UpdateValue(int gender) {
    customer_->setPicture(format("CLTHSELECT_BoyGirl%d.png", gender));
    customer_->setPosition(402, 314);
    // Any value but 1 takes the second set of places. They are copied before drawRightOutfit,
    // which reads them to aim the hint hand.
    places_ = gender == 1 ? BoyPlaces : GirlPlaces;
    for (int i = 0; i < Outfits; ++i) {
        outfits_[i]->setPicture(format("CLTHSELECT_cloththumb%d_%d.png", gender, i + 1));
        outfits_[i]->setPosition(places_[i]);
    }
    drawRightOutfit();
    yes_ = gesture(gender, "Yes");
    no_ = gesture(gender, "No");
}

void BoyGirlClothSelection::drawRightOutfit() {
    // The remainder runs from 0 to 5, so it fits both arrays: a draw of 20 gives 2, the third
    // outfit.
    rightOutfit_ = static_cast<int>(Director::get().random().nextU32() % Outfits);
    hint()->ShowTapHintHand(places_[rightOutfit_], 0, HintDelay);
}

void BoyGirlClothSelection::onTouchesBegan(const Touch&) {
    tapChoices(
        {outfits_.begin(), outfits_.end()}, rightOutfit_,
        [this](int i) {
            lastTapped_ = i;
            winWith(outfits_[i]);
            // Ends a head shake that is still running, so it doesn't play along with the nod.
            customer_->stopActions();
            if (yes_) customer_->run(act::repeat(act::animate(yes_.get()), 2));
        },
        [this](int i) {
            lastTapped_ = i;
            refuse(outfits_[i]);
            // Starts a shake only when the customer is idle, so quick wrong taps don't pile up
            // animations.
            if (no_ && customer_->actionCount() == 0) customer_->run(act::repeat(act::animate(no_.get()), 2));
        });
}
