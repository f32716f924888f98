/*
 * Lays out the statue, its hat and five thumbnails, then passes each new touch to the inherited
 * choice check with one callback for the right swatch and one for a wrong one. The answer is drawn
 * in one place, which keeps the hat picture, the stored number and the hint in step.
 */
#include "Classes/services/HatPopup.h"

#include <vector>

#include "Classes/state/HintAnimation.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Point SwatchAt[HatPopup::Patterns] = {{699, 413}, {699, 343}, {699, 274}, {699, 204}, {699, 133}};
constexpr float HintDelay = 2.5f;

}  // namespace

HatPopup::HatPopup() : TapChoicePopup("CHOOSE A PATTERN THAT MATCHES THAT HAT", "Quillmere : HatPopup") {}

HatPopup* HatPopup::create() { return engine::create<HatPopup>(); }

void HatPopup::buildGame() {
    addPicture("HT_PopupInner.png", {568, 263});
    addPicture("HT_SHDW1.png", {398, 110});
    statue_ = addPicture("HT_Statue1.png", {398, 265});
    hat_ = addPicture("HT_Hat1_1.png", {398, 423});
    for (int i = 0; i < Patterns; ++i) swatches_[i] = addPicture(format("HT_Thumb%d.png", i + 1), SwatchAt[i]);
    drawWantedPattern(1);
}

// Needs buildGame to have run, since statue_ and hat_ are null until then.
void HatPopup::UpdateValue(int gender) {
    statue_->setPicture(format("HT_Statue%d.png", gender));
    drawWantedPattern(gender);
}

// The hat shows the pattern to match, and the hint points at its swatch.
void HatPopup::drawWantedPattern(int gender) {
    // The remainder is 0 to 4, so patterns run from 1 to 5; array lookups subtract the 1 again.
    wantedPattern_ = static_cast<int>(Director::get().random().nextU32() % Patterns) + 1;
    hat_->setPicture(format("HT_Hat%d_%d.png", gender, wantedPattern_));
    hint()->ShowTapHintHand(SwatchAt[wantedPattern_ - 1], 0, HintDelay);
}

void HatPopup::onTouchesBegan(const Touch&) {
    tapChoices(
        {swatches_.begin(), swatches_.end()}, wantedPattern_ - 1,
        [this](int i) {
            lastTapped_ = i + 1;
            winWith(swatches_[i]);
        },
        [this](int i) {
            lastTapped_ = i + 1;
            refuse(swatches_[i]);
        });
}
