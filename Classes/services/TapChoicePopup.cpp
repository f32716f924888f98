/*
 * Turns a touch on a row of pictures into a right or wrong answer and holds further answers back
 * while the reaction plays. tapChoices finds the touched pictures and calls back with their index;
 * winWith and refuse are the two reactions, and both go through Touch_Method, whose flag
 * tapChoices reads.
 */
#include "Classes/services/TapChoicePopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Point TitlePosition{564, 555};

}  // namespace

TapChoicePopup::TapChoicePopup(std::string title, std::string screenName)
    : ServicePopup({std::move(title), TitlePosition, Order::Late, std::move(screenName), "EnableKeyBack"}) {}

void TapChoicePopup::Touch_Method(float seconds) {
    touchLocked_ = true;
    callOnce("EnableTouch", seconds, [this](float) { EnableTouch(); });
}

void TapChoicePopup::EnableTouch() { touchLocked_ = false; }

void TapChoicePopup::tapChoices(const std::vector<Sprite*>& choices, int rightIndex,
                                const std::function<void(int)>& right, const std::function<void(int)>& wrong) {
    // Read once, before the loop: a lock set by the first callback does not stop a second
    // overlapping picture from answering.
    if (touchLocked_) return;
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        if (!IsTapped(choices[static_cast<std::size_t>(i)], touchPoint())) continue;
        ButtonSound();
        if (i == rightIndex) {
            right(i);
        } else {
            wrong(i);
        }
    }
}

void TapChoicePopup::winWith(Sprite* choice) {
    // The 1.0 s lock outlasts the 0.4 s wait, so no second answer comes in before viewComplete
    // runs.
    Touch_Method(1.0f);
    hint()->HideHint();
    TapEffect(choice, 1, 1);
    run(act::sequence(act::wait(0.4f), act::call([this] { viewComplete(); })));
}

void TapChoicePopup::refuse(Sprite* choice) {
    Touch_Method(0.5f);
    TapEffectWrong(choice);
}
