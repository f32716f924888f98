/*
 * Puts together the level-failed screen from the helpers of ResultPopup and answers touches on its
 * two buttons. init prepares the layer and finishes with Create_PlayArea, which adds the panel and
 * creates the buttons that onTouchesBegan tests.
 */
#include "Classes/level/FailPopup.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/scene/Sprite.h"

using namespace engine;

FailPopup* FailPopup::create() { return engine::create<FailPopup>(); }

bool FailPopup::init() {
    if (!Layer::init()) return false;
    reportScreen("Welkabury  : FailPopup");
    addListeners();
    purgeTextures();
    showBannerSoon();
    addBackdropAndContent();
    scheduleOpening();
    Create_PlayArea();
    return true;
}

void FailPopup::Create_PlayArea() {
    buildResultPanel({"Level Failed", 55, {342, 55}, 515, {581, 194}, getGoalFailMSG(),
                      "Sorry!! You Failed To Complete The Level Within Time Limit.", {574, 360}, 80,
                      {119, 16, 16, 255}, true});
    LevelButton = addToContent("CommonLevel.png", {468, 118});
    // Both buttons start at scale 0 and are popped in at 4.0 and 4.2 seconds, one after the other.
    LevelButton->setScale(0);
    Retry = addToContent("CommonRetry.png", {687, 118});
    Retry->setScale(0);

    at(1.0f, [] { PlayEffectOnce("level fail.mp3"); });
    popButtonIn(LevelButton, 4.0f, "button_1.mp3");
    popButtonIn(Retry, 4.2f, "button_2.mp3");
}

// The level button is tested first, and a touch that hits neither button does nothing. Leaving by
// the level button clears isReplayLevel; the other way out goes through RetryLevel.
void FailPopup::onTouchesBegan(const Touch& touch) {
    const Point at = touch.location();
    if (LevelButton->isHit(at)) {
        pressButton(LevelButton);
        leaveToLevelMap(0.5f, 0.1f, [] {
            demoClass::Show_Banner();
            demoClass::ShowFullScreenAd();
            isReplayLevel = false;
        });
    } else if (Retry->isHit(at)) {
        RetryLevel();
    }
}
