// The power-up screen's taps, its purchases and its way out.
#include "Classes/bridge/demoClass.h"
#include "Classes/level/WelcomeScreen.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/shop/InsufficentGems.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace engine;

namespace {

// The same point as the home of slot 1, so choosing the middle card only makes it swell in place.
constexpr Point CardCentre{555, 337};
// Must stay equal to the constant of the same name in PowerUp.cpp, since init sets the tag and
// StartGame looks for it.
constexpr int EntersWithScreen = 0;
// Above everything on this screen.
constexpr int ShortagePopupZ = 10000;

// Grows to 1.1 on its way and settles back with a bounce.
IntervalAction* moveAndSettle(Point to) {
    return act::sequence(act::together(act::moveTo(0.3f, to), act::scaleTo(0.3f, 1.1f)),
                         act::backOut(act::scaleTo(0.2f, 1)));
}

IntervalAction* leaveCard(float delay) {
    return act::sequence(act::wait(delay), act::call([] { PlayEffectOnce("power up unlock popup.mp3"); }),
                         act::backIn(act::scaleTo(0.2f, 0)));
}

// The exact comparison means that a button still growing or shrinking does not count as shown.
bool shown(const Node* node) { return node->scaleX() == 1; }

}  // namespace

// Acts as soon as the finger goes down; the moved and ended handlers only record the position.
// Each path returns true, also while the lock runs.
bool PowerUp::onTouchesBegan(const Touch& touch) {
    TouchLocation = Content->toLocal(touch.location());
    if (IsLocked()) return true;
    Point at = touch.location();

    if (BackButton->isHit(at)) {
        GoBack();
        return true;
    }
    if (StartButton->isHit(at)) {
        StartGame();
        return true;
    }
    // The buttons lie on the cards, so they are tested for all slots first. Otherwise a tap on USE
    // would be taken as a tap on its card.
    for (int slot = 0; slot < SlotCount; ++slot) {
        Slot& s = Slots[index(slot)];
        if (shown(s.use) && s.use->isHit(at)) {
            Select(slot);
            return true;
        }
        if (s.close->isHit(at)) {
            Deselect(slot);
            return true;
        }
    }
    for (int slot = 0; slot < SlotCount; ++slot) {
        Slot& s = Slots[index(slot)];
        if (!s.card->isHit(at)) continue;
        if (s.card->opacity() == 255) {
            Buy(slot);
            return true;
        }
        // A card that is off sale and shows neither USE nor close, such as a locked one, shakes
        // for 8 times 0.1 seconds. Each step left is undone by one right, so it ends where it
        // began, and the actionCount test keeps shakes from piling up.
        if (s.card->actionCount() == 0 && !shown(s.use) && !shown(s.close)) {
            ButtonSound();
            s.card->run(act::repeat(act::sequence(act::moveBy(0.05f, {-5, 0}), act::moveBy(0.05f, {5, 0})), 8));
            return true;
        }
    }
    return true;
}

void PowerUp::onTouchesMoved(const Touch& touch) { TouchLocation = Content->toLocal(touch.location()); }

void PowerUp::onTouchesEnded(const Touch& touch) { TouchLocation = Content->toLocal(touch.location()); }

void PowerUp::GoBack() {
    ButtonSound();
    TapEffect(BackButton, 1, 1);
    Touch_Method(0.5f);
    // The map is told first, because parent() is needed to find it. Detaching comes last, as the
    // screen may not outlive it.
    Content->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::call([this] {
                                   if (LevelScreen* map = dynamic_cast<LevelScreen*>(parent())) map->EnterLevelScreen();
                                   detach();
                               })));
}

void PowerUp::StartGame() {
    PlayEffectOnce("start button tap.mp3");
    StartButton->stopByTag(ScaleInOutActionTag);
    TapEffect(StartButton, 1, 1);
    // Long enough to cover the whole exit: the level start popup opens 0.5 + 0.7 = 1.2 seconds
    // after the tap.
    Touch_Method(5);
    // With no choice, -1 is stored and all three cards leave, 0.2 seconds apart. With a choice,
    // only that card has to leave, since Select has already shrunk the others.
    if (SelectedSlot < 0) {
        WhichPowerupUseInPlayarea = -1;
        for (int slot = 0; slot < SlotCount; ++slot) Slots[index(slot)].card->run(leaveCard(0.2f * slot));
    } else {
        WhichPowerupUseInPlayarea = OfferedPowerUp(WhichLevel, SelectedSlot);
        log("InforamationAoutPowerup%d.at(WhichLevel-1).at(0) = %d", SelectedSlot + 1, WhichPowerupUseInPlayarea);
        Slots[index(SelectedSlot)].card->run(leaveCard(0.2f));
    }
    // The level start reads the chosen power-up from the store, so it is stored before the
    // popup is made.
    setPowerUpGoingToUse(WhichPowerupUseInPlayarea);
    // The cards go first, then the tagged parts. With a random value of up to 1, the slowest part
    // takes 0.1 + 0.3 + 0.2 = 0.6 seconds, so it is gone before the popup opens at 0.7.
    callOnce("LeaveForLevelStart", 0.5f, [this](float) {
        for (Node* child : Content->children()) {
            if (child->tag() != EntersWithScreen) continue;
            child->run(act::sequence(act::wait(0.1f + 0.3f * static_cast<float>(Director::get().random().nextFloat())),
                                     act::backOut(act::scaleTo(0.2f, 0))));
        }
        callOnce("OpenLevelStart", 0.7f, [this](float) { OpenLevelStart(); });
    });
}

// Shrinks the other two cards away, so a second slot cannot be chosen until Deselect brings them
// back. SelectedSlot is what StartGame later turns into a power-up id.
void PowerUp::Select(int slot) {
    SelectedSlot = slot;
    ButtonSound();
    Slot& s = Slots[index(slot)];
    s.close->run(act::scaleTo(0.2f, 1));
    for (int other = 0; other < SlotCount; ++other) {
        if (other != slot) Slots[index(other)].card->run(act::backIn(act::scaleTo(0.25f, 0)));
    }
    s.card->run(act::sequence(act::wait(0.1f), moveAndSettle(CardCentre)));
    s.counter->setScale(0);
    s.use->setScale(0);
}

void PowerUp::Deselect(int slot) {
    SelectedSlot = -1;
    ButtonSound();
    // USE is back at full scale at once, while the cards need about 0.5 seconds to return. The
    // lock keeps taps off them meanwhile.
    Touch_Method(1);
    Slot& s = Slots[index(slot)];
    s.close->run(act::scaleTo(0.2f, 0));
    s.use->setScale(1);
    s.counter->setScale(1);
    s.card->run(moveAndSettle(CardHomes[index(slot)]));
    for (int other = 0; other < SlotCount; ++other) {
        if (other == slot) continue;
        Slots[index(other)].card->run(act::sequence(act::wait(0.25f), act::backOut(act::scaleTo(0.25f, 1))));
    }
}

// Reached only for a card at opacity 255, so the slot is unlocked and its offer is a valid id.
void PowerUp::Buy(int slot) {
    ButtonSound();
    Touch_Method(1);
    Slot& s = Slots[index(slot)];
    TapEffect(s.card, 1, 1);
    // Nothing is granted here. The video only starts the polling in update, which hands out the
    // power-up once the reward key is set.
    if (slot == 0) {
        demoClass::showVideoAd(VideoRewardKey);
        startUpdate();
        return;
    }
    // Checked before anything is written; a balance equal to the price is enough.
    if (getDiamond() < Price) {
        OpenShortageOfDiamonds();
        return;
    }
    int id = OfferedPowerUp(WhichLevel, slot);
    TopPanel* bar = CurrencyBar();
    {
        // The power-up and its price stand or fall together.
        ProgressCommit commit;
        SetManagePowerUPInView(id, getManagePowerUPInView(id) + 1);
        if (bar) {
            bar->DecDiamondToPanel(Price);
        } else {
            DECDiamond(Price);
        }
    }
    // Takes the card off sale, so the next tap on it cannot reach Buy again.
    s.card->setOpacity(254);
    if (bar) bar->AddDiamondToPanel(0, bar->toLocal(s.card->toWorld(s.use->position())) + Point{0, static_cast<float>(IPAD_ADJUST)});
    s.card->run(act::sequence(act::wait(0.1f), act::scaleTo(0.3f, 1.1f), act::backOut(act::scaleTo(0.2f, 1))));
    s.buy->setScale(0);
    s.use->setScale(1);
    s.counter->setScale(1);
}

void PowerUp::update(float) {
    if (!demoClass::isItemUnlock(VideoRewardKey)) return;
    // Polling stops before the grant, so one video leads to one reward; the next purchase starts
    // it again.
    stopUpdate();
    GrantVideoReward();
}

void PowerUp::GrantVideoReward() {
    int id = OfferedPowerUp(WhichLevel, 0);
    int owned = getManagePowerUPInView(id) + 1;
    {
        // The reward, its daily count and the spent reward key stand or fall together, so a
        // kill can neither lose the power-up nor grant it twice.
        ProgressCommit commit;
        incAchievment(0, 1, 0);
        SetManagePowerUPInView(id, owned);
        Director::get().store().setBool(VideoRewardKey, false);
        flushProgress();
    }
    // Shown only after the commit block has closed, using the same count that was stored.
    WhichpopupDisplay(0, owned);
}

void PowerUp::OpenShortageOfDiamonds() {
    InsufficentGems* shortage = InsufficentGems::create();
    if (!shortage) return;
    add(shortage, ShortagePopupZ);
    shortage->Create_PlayArea_With(false, true, false);
}

void PowerUp::OpenLevelStart() {
    if (WelcomeScreen* start = WelcomeScreen::create()) add(start, 0, WelcomeScreenTag);
}
