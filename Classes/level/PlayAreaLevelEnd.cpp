// Customers running out of patience, and the end of the level: the end check, the goal test
// and the result popup.

#include "Classes/level/FailPopup.h"
#include "Classes/level/FloorPoints.h"
#include "Classes/level/PlayArea.h"
#include "Classes/level/SuccessPopup.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// A customer being walked out for want of patience, so it is sent only once.
constexpr std::uint8_t Leaving = 254;
constexpr int CoinTarget = 101;
constexpr int KeepCustomers = 102;
constexpr int ServeTime = 104;
constexpr int ActivityTarget = 105;
// Above the ribbons, which levelDone adds at 1000, so the popup stays in front of them.
constexpr int PopupZ = 10000;

}  // namespace

// Looks for customers whose patience has reached zero and sends them out. One who is walking or
// being served is passed over and looked at again on a later update.
void PlayArea::update(float) {
    for (int tag = CustomerTagBase; tag < NextCustomerTag; ++tag) {
        Character* customer = getCustomer(tag);
        if (!customer || customer->getCharacterPercentage() > 0 || customer->opacity() != Free ||
            customer->isWalking()) {
            continue;
        }
        const int at = customer->getCharacterAT();
        const int unit = customer->getCharacterChairIndex();
        // Only places 2 to 10 have a record to ask. The counter, place 12, has none and is tested
        // by itself below.
        const CHAIRDETAILS* record = at >= 2 && at <= 10 && unit >= 0 && unit <= 2 ? station(at, unit).record() : nullptr;
        if ((record && !record->isChairBusy()) || at == 12) {
            // Set before the call, because removeUnsatisfiedCustomer may put it back to Free, and
            // then a later update tries again.
            customer->setOpacity(Leaving);
            removeUnsatisfiedCustomer(tag);
        }
    }
}

// Gives up whatever place the customer holds, then starts the walk to place 14, where
// customerArrived takes the customer off the floor.
void PlayArea::removeUnsatisfiedCustomer(int tag) {
    Character* customer = getCustomer(tag);
    if (!customer) return;
    const int at = customer->getCharacterAT();
    const int unit = customer->getCharacterChairIndex();
    if (at == 2 && unit >= 0 && unit <= 2) {
        Station& chair = station(2, unit);
        chair.StationSprite->setOpacity(Free);
        chair.PlaceTaken = 0;
    } else if (at >= 3 && at <= 10 && unit >= 0 && unit <= 2) {
        Station& s = station(at, unit);
        // The stylist is on her way to serve: the customer waits for her.
        if (s.StationTick->isVisible()) {
            customer->setOpacity(Free);
            return;
        }
        s.StationSprite->setOpacity(Free);
        // Clears tag and activity, so nothing can reach the departed customer through this record.
        s.record()->setCustomer(-1, -1);
        s.PlaceTaken = 0;
    } else if (at == 12 && unit >= 0 && unit < CashPlaceCount) {
        CashPlaceTaken[static_cast<std::size_t>(unit)] = 0;
    }
    customer->hideHeadCoins();
    customer->IsReady = 1;
    customer->disableGlow();
    // Kept so that a level ending inside the second before the fail popup still fails.
    LostCustomer = true;
    customer->moveToward(FloorPoints::Exit.target, FloorPoints::Exit.stand, 14, 0);
    if (LevelGoalSelected == KeepCustomers) {
        // The tag in the name keeps two customers lost within the same second from sharing one
        // call. The popup test avoids a second result.
        callOnce(format("lostCustomer%d", tag), 1.0f, [this](float) {
            if (!childByTag(ResultPopupTag)) failLevelNow();
        });
    }
}

// While the shop is open, the level goes on until all are served or the target number has come in,
// and the floor is empty. Once it is closed, neither test is made.
void PlayArea::checkLevelDone() {
    if (IsShopOpen) {
        if (!CommonTopPanel->checkIsAllCustomerServed() && SpawnedCount < CommonTopPanel->customerTarget()) return;
        for (int tag = CustomerTagBase; tag < NextCustomerTag; ++tag) {
            if (getCustomer(tag)) return;
        }
    }
    // The check is stopped by name before the end is set for 3 s later, so a further check cannot
    // schedule the end again.
    cancelCall("checkLevelDone");
    callOnce("levelDone", 3.0f, [this](float) { levelDone(); });
}

void PlayArea::levelDone() {
    // A popup already on the layer means that the result is settled and must not be given twice.
    if (childByTag(ResultPopupTag)) return;
    CommonTopPanel->stopTimer();
    bool won = false;
    // Without a star the level is lost whatever its goal was, so the goal is not looked at.
    if (getCurLevel_GetStar() < 1) {
        setGoalFailMSG(MultiLanguage("Sorry!! You failed to earn 1 star."));
    } else {
        won = isGoalCmplt();
    }
    Director::get().audio().stopMusic();
    if (won) ValueForFailSuccess();
    openResultPopup(won);
    if (won) {
        const Size window = Director::get().windowSize();
        if (ParticleSystem* ribbons = ParticleSystem::create("RibinParticle.plist")) {
            ribbons->setPosition(window.width / 2, window.height + 100);
            add(ribbons, 1000);
        }
    }
    cancelCall("callGenerateCharacter");
}

bool PlayArea::isGoalCmplt() {
    // Levels count from 1 and the table from 0: level 1 reads entry 0. A level outside the table
    // falls back to LevelGoalSelected.
    const int index = WhichLevel - 1;
    const int goal = index >= 0 && index < static_cast<int>(LevelGoalType.size())
                         ? LevelGoalType[static_cast<std::size_t>(index)]
                         : LevelGoalSelected;
    if (goal == ActivityTarget &&
        DC_getCurrentLevelDoneActivityCount(DC_getActivityTargetName()) < DC_getActivityTargetCount() - 1) {
        ValueForFailSuccess();
        return false;
    }
    if (goal == KeepCustomers && LostCustomer) return false;
    if ((goal == CoinTarget && getCurLevel_GetCoin() >= getCurLevel_GetCoinTarget()) || goal == ServeTime) {
        ValueForFailSuccess();
    }
    return true;
}

// Takes a snapshot of the level's figures. It runs before the popup is created, so the values are
// in place by then.
void PlayArea::ValueForFailSuccess() {
    CoinNumber = getCurLevel_GetCoin();
    CustomerNumber = getCurLevel_ServedCustomer();
    ActivityNumber = DC_getCurrentLevelDoneActivityCount(DC_getActivityTargetName());
    TimeNumberinMinute = getCurLevel_RemainingTimeMin();
    TimeNumberinSecond = getCurLevel_RemainingTimeSec();
}

void PlayArea::openResultPopup(bool won) {
    // The casts are needed because the conditional operator finds no common type for pointers to
    // two sibling classes.
    Layer* popup = won ? static_cast<Layer*>(SuccessPopup::create()) : static_cast<Layer*>(FailPopup::create());
    add(popup, PopupZ, ResultPopupTag);
}

// Ends the level at once. Update and the pending calls are stopped before the popup opens, so no
// bill or levelDone runs behind it.
void PlayArea::failLevelNow() {
    stopUpdate();
    cancelAllCalls();
    CommonTopPanel->stopTimer();
    ValueForFailSuccess();
    openResultPopup(false);
}
