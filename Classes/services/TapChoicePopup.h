#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/services/ServicePopup.h"

// A service game won by tapping the one right picture among several (the hat pattern, the
// outfit from the cupboard). These popups open late, report themselves to analytics and lock
// their input for a moment after every tap.
class TapChoicePopup : public ServicePopup {
public:
    // Ignores the game's taps for `seconds`; a later call replaces an earlier one's end. The
    // popup's listener stays on meanwhile and keeps swallowing, so no tap reaches the floor.
    void Touch_Method(float seconds);
    void EnableTouch();
    bool isTouchLocked() const { return touchLocked_; }
    // Switches the back key's listener on, 1.0 s after creation.
    void EnableKeyBack() { EnabledKeyBack(); }

protected:
    TapChoicePopup(std::string title, std::string screenName);

    // Answers a tap on the choices: every choice under the touch plays the button sound and
    // then `right` or `wrong` with its index (overlapping choices both answer).
    void tapChoices(const std::vector<engine::Sprite*>& choices, int rightIndex, const std::function<void(int)>& right,
                    const std::function<void(int)>& wrong);
    // The right choice's common steps: a 1 s lock, its squash, and the win 0.4 s later.
    void winWith(engine::Sprite* choice);
    // A wrong choice's common steps: a 0.5 s lock and the shake.
    void refuse(engine::Sprite* choice);

    void onTouchesMoved(const engine::Touch&) override {}
    void onTouchesEnded(const engine::Touch&) override {}
    void keyBackStep() override { EnableKeyBack(); }

private:
    using ServicePopup::EnabledKeyBack;

    bool touchLocked_ = false;
};
