// The serve-all power-up: a cyclone sweeps over the floor and sends every customer not yet at
// the cash counter there, paid for everything it still wanted.

#include <algorithm>

#include "Classes/level/FloorPoints.h"
#include "Classes/level/PlayArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float CollectInterval = 0.7f;
// Where the cyclone waits, off the floor, when it is not in use.
constexpr Point CycloneParked{100000, 100000};

}  // namespace

void PlayArea::autoCompleteCustomer() {
    // Orders at units and the counter lose their customers; tool and machine orders still stand.
    std::erase_if(DoctorQueue, [](const DoctorActions& order) {
        return (order.kind >= 3 && order.kind <= 10) || order.kind == 12;
    });
    BillingComputer->setOpacity(Free);
    BillingTick->setVisible(false);
    // Her services in hand are for customers the cyclone takes; a sewing machine's work goes on.
    Doctor->stopByTag(ServiceFinishTag);
    if (!isMachineWorking() && ServiceSoundId != 0) {
        Director::get().audio().stopEffect(ServiceSoundId);
        ServiceSoundId = 0;
    }

    std::vector<std::string> frames;
    for (int f = 1; f <= 6; ++f) frames.push_back(format("Cyclone_%d.png", f));
    CycloneSprite->stopActions();
    CycloneSprite->run(act::forever(act::animate(FrameAnimation::create(frames, 0.2f))));
    CycloneSprite->setPosition(ServeAllButton->position());
    CycloneSprite->run(act::backOut(act::scaleTo(0.5f, 1.0f)));
    CycloneSoundId = Director::get().audio().playEffect("tornado.mp3", true);

    int n = 0;
    for (int tag = CustomerTagBase; tag < NextCustomerTag; ++tag) {
        Character* customer = getCustomer(tag);
        if (!customer) continue;
        removeByTag(tag + ServicePopupTagOffset);
        // Customers at or on their way to the counter keep their places; those leaving are gone.
        if (customer->getWalkAT() == 12 || customer->getWalkAT() == 14) continue;
        collectCustomer(customer, n);
        ++n;
    }

    run(act::sequence(act::wait(CollectInterval * static_cast<float>(n)), act::call([this] {
        // While a machine sews she stays at it; its finish readies her.
        if (!isMachineWorking()) {
            Doctor->IsReady = 1;
            Doctor->autoComplete();
        }
        CycloneSprite->stopActions();
        CycloneSprite->run(act::sequence(
            act::together(act::moveTo(0.5f, ServeAllButton->position()), act::scaleTo(1.0f, 0)),
            act::place(CycloneParked), act::call([this] {
                ServeAllButton->setVisible(false);
                Director::get().audio().stopEffect(CycloneSoundId);
                CycloneSoundId = 0;
            })));
    })));
}

void PlayArea::collectCustomer(Character* customer, int order) {
    if (customer->isWalking()) {
        customer->WalkCancelled = 1;
        customer->stopActions();
        customer->setLastWalkPOS(customer->position());
        customer->Animation_Idle();
    }
    customer->disableGlow();
    customer->stopActions();
    customer->Inc_CharProgress_By(100);
    customer->IncAllEarnCoinBy();
    customer->IncAllTipBy();
    customer->showThinkingPopup();
    customer->IsReady = 1;
    customer->eraseAllActivity();
    freeCustomerPlace(customer);

    const int tag = customer->getCharacterTag();
    run(act::sequence(
        act::wait(CollectInterval * static_cast<float>(order)), act::call([this, tag] {
            if (const Character* c = getCustomer(tag)) CycloneSprite->run(act::moveTo(0.5f, c->position()));
        }),
        act::wait(1.0f), act::call([this, tag] {
            const Character* c = getCustomer(tag);
            if (!c) return;
            if (ParticleSystem* magic = ParticleSystem::create("MagicParticleStand.plist")) {
                magic->setPosition(c->position() + Point{0, 50});
                magic->setAutoRemove(true);
                add(magic, 150);
            }
            Director::get().audio().playEffect("tornado_sparkle.mp3");
        }),
        act::wait(0.5f), act::call([this, tag] {
            Character* c = getCustomer(tag);
            // One whose patience ran out meanwhile walks out instead.
            if (!c || c->getWalkAT() == 14) return;
            const int place = getAvailCashCounterSpace();
            const Point at = FloorPoints::CashCounter[static_cast<std::size_t>(place)];
            c->moveToward(at, at, 12, place);
        })));
}

// The place the customer holds, or was sent to and has not reached yet.
void PlayArea::freeCustomerPlace(const Character* customer) {
    const int at = customer->getWalkAT();
    const int unit = customer->getWalkIndex();
    if (at == 2 && unit >= 0 && unit <= 2) {
        station(2, unit).PlaceTaken = 0;
    } else if (at >= 3 && at <= 10 && unit >= 0 && unit <= 1) {
        Station& s = station(at, unit);
        s.StationSprite->setOpacity(Free);
        s.StationTick->setVisible(false);
        s.record()->setCustomer(-1, -1);
        s.record()->setChairBusy(false);
        s.PlaceTaken = 0;
    }
}

bool PlayArea::isMachineWorking() const {
    for (int m = 0; m < MachineCount; ++m) {
        const CHAIRDETAILS* record = getStation(11, m).record();
        if (record && record->isChairBusy()) return true;
    }
    return false;
}
