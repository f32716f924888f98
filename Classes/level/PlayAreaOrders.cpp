// The stylist's orders and services: taking the oldest order, fetching tools into the storage,
// serving at the stations (timed work, the changing room, the cupboard and the service popups),
// and settling each finished service on the customer's bill.

#include <string>

#include "Classes/level/FloorPoints.h"
#include "Classes/level/PlayArea.h"
#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EaringPopup.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/services/NailPolishPopup.h"
#include "Classes/services/PerfumePopup.h"
#include "Classes/services/ReadyClothPopup.h"
#include "Classes/services/RingPopup.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Lies below the real tool ids in Services, which start at 700.
constexpr int NoTool = -1;

// How startService carries a service out. Timed and Shoes settle after a wait on the stylist,
// Popup waits for the mini-game to report, Cupboard is a wait followed by a popup, and
// ChangingRoom runs on the customer instead of the stylist.
enum class Work { Timed, Shoes, Popup, Cupboard, ChangingRoom };

// One row ties an activity to its station kind, its tool and its way of working. startService
// reads seconds for Timed rows only; the times after a popup stand again as numbers in
// ActivityDoneCallBack, so both places have to be changed together.
struct Service {
    int activity;
    int kind;
    int tool;  // ToolId, or NoTool
    Work work;
    float seconds;  // timed work; for a popup, the work after it reports
};

// Each activity stands here once, which lets getActivityTool search by activity alone. The first
// row reads: activity 43 is done at station kind 4, needs tool 707 and takes 0.8 s. A new activity
// needs a row here before startService can serve it.
constexpr Service Services[] = {
    {43, 4, 707, Work::Timed, 0.8f},  {44, 4, 705, Work::Timed, 0.8f},  {45, 4, 711, Work::Timed, 0.8f},
    {41, 4, 710, Work::Popup, 0.8f},  {42, 4, 712, Work::Popup, 0.8f},  {47, 5, 700, Work::Timed, 1.2f},
    {49, 5, 701, Work::Timed, 1.5f},  {46, 5, 706, Work::Popup, 1.5f},  {48, 5, 708, Work::Popup, 1.5f},
    {50, 6, 709, Work::Timed, 1.2f},  {51, 6, 713, Work::Timed, 1.2f},  {53, 6, 704, Work::Timed, 1.2f},
    {54, 6, 703, Work::Timed, 1.2f},  {52, 6, 714, Work::Popup, 1.5f},  {55, 6, NoTool, Work::Popup, 0.5f},
    {60, 7, 702, Work::Popup, 0},     {56, 7, 718, Work::Shoes, 0},     {57, 7, 719, Work::Shoes, 0},
    {58, 7, 720, Work::Shoes, 0},     {59, 7, 721, Work::Shoes, 0},     {62, 8, NoTool, Work::Popup, 0},
    {64, 9, NoTool, Work::Cupboard, 0}, {63, 10, NoTool, Work::Popup, 0}, {61, 3, NoTool, Work::ChangingRoom, 0},
    {65, 3, 715, Work::ChangingRoom, 0}, {66, 3, 716, Work::ChangingRoom, 0}, {67, 3, 717, Work::ChangingRoom, 0},
    {68, 3, 722, Work::ChangingRoom, 0}, {69, 3, 723, Work::ChangingRoom, 0}, {70, 3, 724, Work::ChangingRoom, 0},
};

// Null when the activity is not done at this kind of station; startService treats that like a
// missing tool.
const Service* serviceAt(int kind, int activity) {
    for (const Service& s : Services) {
        if (s.kind == kind && s.activity == activity) return &s;
    }
    return nullptr;
}

float showcaseTime() { return DC_getChairActivityTime(ClothShowcasePrefix); }
float hatTime() { return DC_getChairActivityTime(HatStationPrefix); }
float pairDeskTime() { return DC_getChairActivityTime(ClothPairDeskPrefix); }
float cupboardTime() { return DC_getChairActivityTime(ClothCupboardPrefix); }
float changingRoomTime() { return DC_getChairActivityTime(ChangeRoomPrefix); }

// Turns a room level into its picture number: levels up to 2 give 1, level 3 gives 2, and 4 or
// more give 3.
int lookNumber(int level) { return level >= 4 ? 3 : level == 3 ? 2 : 1; }

}  // namespace

// NoTool can mean that the activity needs no tool or that it is not in the table; the caller
// cannot tell the two apart.
int PlayArea::getActivityTool(int activity) {
    for (const Service& s : Services) {
        if (s.activity == activity) return s.tool;
    }
    return NoTool;
}

// Starts the oldest order, and only when the stylist is neither walking nor at work. Work that
// sets IsReady to 0 must set it back to 1 at its end, otherwise the queue stands still.
void PlayArea::playDoctor() {
    if (DoctorQueue.empty() || Doctor->isWalking() || Doctor->IsReady == 0) return;
    // Off the queue first: the walk may arrive before moveToward returns.
    const DoctorActions order = DoctorQueue.front();
    DoctorQueue.pop_front();
    // The kind and index of the order come back through CharacterReachCallback as her place and
    // chair index, and doctorArrived chooses the handler by them.
    Doctor->moveToward(order.point, order.point, order.kind, order.index);
}

void PlayArea::CharacterReachCallback(Character* actor) {
    if (actor->isStylist()) {
        doctorArrived(actor->getCharacterAT(), actor->getCharacterChairIndex());
    } else {
        customerArrived(actor);
    }
}

// Ends a customer's walk according to the place reached: 2 is a waiting chair, 3 to 10 are
// stations, 12 is the cash counter and 14 the exit.
void PlayArea::customerArrived(Character* customer) {
    const int at = customer->getCharacterAT();
    if (at == 2) {
        showTutorialStep();
    } else if (at >= 3 && at <= 10) {
        customer->checkQuickAction();
        const Station& s = station(at, customer->getCharacterChairIndex());
        // Undoes the Claimed opacity from tapUnit. From now on a tap on the unit can order the
        // stylist to it.
        s.StationSprite->setOpacity(Free);
        s.record()->setCustomerActivity(customer->getNextProcess());
        customer->hideHeadLayer();
        showTutorialStep();
    } else if (at == 12) {
        customer->Inc_CharProgress_By(10);
    } else if (at == 14) {
        customer->detach();
        if (getTutorialHint()) endTutorial();
    }
}

// Kind 1 is a tool, 3 to 10 are services, 11 is a sewing machine and 12 the billing computer. An
// order of another kind ends with the walk.
void PlayArea::doctorArrived(int kind, int index) {
    if (kind == 1) {
        pickTool(index);
    } else if (kind >= 3 && kind <= 10) {
        startService(kind, index);
    } else if (kind == 11) {
        startMachine(index);
    } else if (kind == 12) {
        BillingTick->setVisible(false);
        Doctor->showCharacterAngle(Character::AngleBack);
        Doctor->Animation_ComputerBtnPress();
        // Holds her at the computer until checkoutAtCounter has sent off the last bill and sets
        // IsReady back to 1.
        Doctor->IsReady = 0;
        callOnce("checkoutAtCounter", 1.0f, [this](float) { checkoutAtCounter(); });
    }
}

// Chooses the stylist's pose by tool number, then lets a copy of the tool fly to the slot that was
// reserved for it at the tap.
void PlayArea::pickTool(int tool) {
    const float speed = getToolPickSpeedOfDoctor();
    if (tool <= 2) {
        Doctor->showCharacterAngle(Character::AngleSide);
        Doctor->DoctorToolPickAnimationFront(speed);
        Doctor->DR_AnimationSideWork(1.3f);
    } else if (tool <= 8) {
        Doctor->showCharacterAngle(Character::AngleFront);
        Doctor->DoctorToolPickAnimationFront(speed);
        Doctor->DR_AnimationFrontWork(1.0f);
    } else if (tool <= 14 || (tool >= 18 && tool <= 21)) {
        // Tools 18 to 21 are caught here, ahead of the test for 17, so the last branch is left
        // with 22 and up. Those are machine items, whose sprite disappears once it is picked up.
        Doctor->showCharacterAngle(Character::AngleBack);
        Doctor->DoctorToolPickAnimationBack(speed);
        Doctor->DR_AnimationBackWork(1.0f);
    } else if (tool <= 17) {
        Doctor->showCharacterAngle(Character::AngleSideMirrored);
        Doctor->DR_AnimationSideWork(1.0f);
    } else {
        ToolSprite[static_cast<std::size_t>(tool)]->setVisible(false);
    }

    // Finds the first slot still waiting for this tool. If the tool was ordered twice, the
    // OnItsWay mark set below makes the second visit choose the other slot.
    int slot = -1;
    for (int s = 0; s < SlotCount && slot < 0; ++s) {
        if (SlotTool[static_cast<std::size_t>(s)] == tool && SlotIcon[static_cast<std::size_t>(s)]->opacity() == Ordered) {
            slot = s;
        }
    }
    // With no slot waiting, nothing flies. IsReady has not been touched, so she can go on to her
    // next order.
    if (slot < 0) return;
    showTutorialStep();
    const Sprite* toolSprite = ToolSprite[static_cast<std::size_t>(tool)];
    ToolTick[static_cast<std::size_t>(tool)]->setVisible(false);
    // The icon's opacity tells how far the tool has come: Ordered, then OnItsWay, then Free once
    // it has landed.
    SlotIcon[static_cast<std::size_t>(slot)]->setOpacity(OnItsWay);
    // She is held for the picking time only. After speed seconds she is ready again, while the
    // tool needs another 0.5 s to land, so her next walk can begin before it arrives.
    Doctor->IsReady = 0;
    // Picture names count from 1 and tools from 0, so tool 0 shows PA_Accessories1.png.
    Sprite* flying = Sprite::create(format("PA_Accessories%d.png", tool + 1));
    flying->setPosition(toolSprite->position() + Point{0, 20});
    flying->setVisible(false);
    add(flying, 225);
    flying->run(act::sequence(act::wait(0.2f), act::call([] { PlayEffectOnce("tool go woosh.mp3"); })));
    Character* doctor = Doctor;
    // The storage may be packed during the flight, so the tool lands in whichever slot holds it then.
    flying->run(act::sequence(act::wait(speed), act::call([doctor] { doctor->IsReady = 1; }), act::show(),
                              act::jumpTo(0.5f, SlotCover[static_cast<std::size_t>(slot)]->position(), 100, 1),
                              act::call([this, tool] {
                                  PlayEffectOnce("tood add in place.mp3");
                                  for (std::size_t s = 0; s < SlotCount; ++s) {
                                      if (SlotFilled[s] == 1 && SlotTool[s] == tool && SlotIcon[s]->opacity() == OnItsWay) {
                                          SlotIcon[s]->stopActions();
                                          SlotIcon[s]->setScale(0.6f);
                                          SlotIcon[s]->setOpacity(Free);
                                          // One flight fills one slot. If the same tool is on its
                                          // way twice, the second slot waits for its own flight.
                                          break;
                                      }
                                  }
                              }),
                              act::removeSelf()));
}

// Unit 0 is faced with the mirrored side view. Another unit, or a null customer, gets the plain
// one.
void PlayArea::faceUnit(const Character* customer) {
    Doctor->showCharacterAngle(customer && customer->getCharacterChairIndex() == 0 ? Character::AngleSideMirrored
                                                                                   : Character::AngleSide);
}

// The record says who sits here and what is wanted, and Services says how it is done. Once work
// starts the chair is marked busy until settleService, which also keeps update from walking the
// customer out in the middle.
void PlayArea::startService(int kind, int unit) {
    Station& s = station(kind, unit);
    CHAIRDETAILS* record = s.record();
    Character* customer = getCustomer(record->getCustomerTag());
    const int activity = record->getCustomerActivity();
    // Tick and opacity are reset before the checks below, so after a failed visit the player can
    // tap the unit again.
    s.StationTick->setVisible(false);
    s.StationSprite->setOpacity(Free);
    const Service* service = serviceAt(kind, activity);
    // A customer who is gone, an activity not done here and a missing tool all end the same way.
    // IsReady is still 1, so the next order can follow at once.
    if (!customer || !service || (service->tool != NoTool && !isHaveTool(service->tool))) {
        Doctor->showCharacterAngle(Character::AngleFront);
        addNoToolText(Doctor->position() + Point{0, 100});
        return;
    }
    // Comes after the checks, so a failed visit costs no tool.
    if (service->tool != NoTool) useTool(service->tool);
    switch (service->work) {
        case Work::Timed:
            faceUnit(customer);
            Doctor->IsReady = 0;
            record->setChairBusy(true);
            Doctor->DR_AnimationJWChair(service->seconds, activity);
            // Only kind and unit are captured. settleService looks the customer up again through
            // the record when the time is over.
            Doctor->run(act::sequence(act::wait(service->seconds), act::call([this, kind, unit] { settleService(kind, unit); })))
                ->setTag(ServiceFinishTag);
            break;
        case Work::Shoes:
            Doctor->showCharacterAngle(Character::AngleBack);
            Doctor->IsReady = 0;
            record->setChairBusy(true);
            Doctor->DR_AnimationBackWork(showcaseTime());
            Doctor->run(act::sequence(act::wait(showcaseTime()), act::call([this, kind, unit] { settleService(kind, unit); })))
                ->setTag(ServiceFinishTag);
            break;
        case Work::Popup:
            if (kind <= 6) {
                faceUnit(customer);
            } else {
                Doctor->showCharacterAngle(Character::AngleBack);
            }
            Doctor->IsReady = 0;
            record->setChairBusy(true);
            customer->hideHeadLayer();
            // No finish is timed here. The stylist stays at IsReady 0 until the popup reports and
            // ActivityDoneCallBack runs the last part of the work.
            openServicePopup(activity, customer, kind);
            break;
        case Work::Cupboard: {
            const float t = cupboardTime();
            Doctor->showCharacterAngle(Character::AngleSideMirrored);
            Doctor->DR_AnimationSideWork(t);
            customer->Cust_AnimationClothSelection(t);
            Doctor->IsReady = 0;
            record->setChairBusy(true);
            customer->hideHeadLayer();
            // The wait runs on the stylist and not on the customer, so the customer is kept by tag
            // and looked up again before the popup opens.
            const int tag = customer->getCharacterTag();
            Doctor->run(act::sequence(act::wait(t), act::call([this, tag, kind] {
                if (Character* c = getCustomer(tag)) openServicePopup(64, c, kind);
            })))->setTag(ServiceFinishTag);
            break;
        }
        case Work::ChangingRoom:
            visitChangingRoom(customer, record, activity);
            break;
    }
}

// The stylist only shows the customer in; the visit settles on the customer's own timer, and
// she takes her next order at once.
void PlayArea::visitChangingRoom(Character* customer, CHAIRDETAILS* record, int activity) {
    const int unit = record->ChairIndex;
    Sprite* room = station(3, unit).StationSprite;
    Doctor->showCharacterAngle(Character::AngleSideMirrored);
    record->setChairBusy(true);
    // Keeps taps off the room while the customer is inside. settleService sets it Free again for
    // kind 3.
    room->setOpacity(Claimed);
    Doctor->DR_AnimationSideWork(0.5f);
    // Read once, so the closed and the open picture belong to the same look.
    const int look = lookNumber(DC_getLevel(ChangeRoomPrefix, unit));
    // Runs on the customer, so it goes on whatever the stylist does next. With a changing time of
    // 3 s, the room closes after 0.5 s, and it opens and settles after 3.5 s.
    customer->run(act::sequence(act::wait(0.5f), act::call([room, customer, activity, look] {
                                    room->setPicture(format("PA_ChangingRoomClose%d.png", look));
                                    customer->setVisible(false);
                                    if (activity == 61) PlayEffectOnce("curtain close.mp3");
                                }),
                                act::wait(changingRoomTime()), act::call([this, room, customer, activity, look, unit] {
                                    room->setPicture(format("PA_ChangingRoom%d.png", look));
                                    customer->setVisible(true);
                                    // Only activity 61 plays the curtain sounds. For the other
                                    // visits settleService, called just below, sets the room Free.
                                    if (activity == 61) {
                                        room->setOpacity(Free);
                                        PlayEffectOnce("curtain open.mp3");
                                    }
                                    settleService(3, unit);
                                })));
}

// Chooses the mini-game by activity. The hat and cupboard popups are also kept under their own
// types, because UpdateValue is called through those.
void PlayArea::openServicePopup(int activity, Character* customer, int kind) {
    ServicePopup* popup = nullptr;
    HatPopup* hat = nullptr;
    BoyGirlClothSelection* cloth = nullptr;
    switch (activity) {
        case 41: popup = RingPopup::create(); break;
        case 42: popup = EaringPopup::create(); break;
        case 52: popup = PerfumePopup::create(); break;
        case 55:
            // An odd number gives the hand, an even one the leg, so each comes up about half the
            // time.
            if (Director::get().random().nextU32() % 2 == 1) {
                popup = NailPolish_HandPopup::create();
            } else {
                popup = NailPolish_LegPopup::create();
            }
            break;
        case 63:
            if (customer->Gender == 1) {
                popup = ReadyClothGirlPopup::create();
            } else {
                popup = ReadyClothBoyPopup::create();
            }
            break;
        case 46: popup = LipStickPopup::create(); break;
        case 48: popup = EyebrawPopup::create(); break;
        case 60: popup = MeasurementPopup::create(); break;
        case 62: popup = hat = HatPopup::create(); break;
        case 64: popup = cloth = BoyGirlClothSelection::create(); break;
        default: break;
    }
    // Covers both an activity without a case above and a create that returned null. Without this
    // step the stylist and the chair would stay busy, with no popup to release them.
    if (!popup) {
        log("no mini-game for service %d in this build; it counts as done", activity);
        ActivityDoneCallBack(kind, customer->getCharacterChairIndex());
        return;
    }
    ServicePopup::openOn(this, popup, customer->getCharacterTag(), kind, customer->getCharacterChairIndex());
    // The hat and the cupboard's outfits are dressed for the customer (1 boy or man, 2 girl or
    // woman) once they are on the floor.
    if (hat) hat->UpdateValue(customer->Gender + 1);
    if (cloth) cloth->UpdateValue(customer->Gender + 1);
}

// Runs the last part of a service after its mini-game: the closing animation, then settleService.
// Each popup activity needs a branch here, because without finishAfter the stylist would stay at
// IsReady 0 and the chair busy.
void PlayArea::ActivityDoneCallBack(int kind, int unitIndex) {
    if (kind < 3 || kind > 10 || unitIndex < 0 || unitIndex > 1) return;
    CHAIRDETAILS* record = station(kind, unitIndex).record();
    Character* customer = record ? getCustomer(record->getCustomerTag()) : nullptr;
    if (!customer) return;
    const int activity = record->getCustomerActivity();
    // The wait runs on the stylist, so the finish does not depend on how long the popup lives.
    auto finishAfter = [this, kind, unitIndex](float seconds) {
        Doctor->run(act::sequence(act::wait(seconds), act::call([this, kind, unitIndex] { settleService(kind, unitIndex); })))
            ->setTag(ServiceFinishTag);
    };
    if ((kind == 4 && (activity == 41 || activity == 42)) || (kind == 5 && (activity == 46 || activity == 48)) ||
        (kind == 6 && activity == 52)) {
        // Kind 4 takes 0.8 s, kinds 5 and 6 take 1.5 s, the same as in their rows of Services.
        const float d = kind == 4 ? 0.8f : 1.5f;
        faceUnit(customer);
        Doctor->DR_AnimationJWChair(d, activity);
        finishAfter(d);
    } else if (kind == 6 && activity == 55) {
        faceUnit(customer);
        finishAfter(0.5f);
    } else if (kind == 7 && activity == 60) {
        // One value times both animations and the finish, so they end together.
        const float t = showcaseTime();
        Doctor->DR_AnimationMeasurement(t);
        customer->Cust_AnimationMeasurement(t);
        // The id is kept so that settleService can stop the sound when the measuring is over.
        ServiceSoundId = Director::get().audio().playEffect("measure tape.mp3", true);
        finishAfter(t);
    } else if (kind == 8 && activity == 62) {
        Doctor->showCharacterAngle(Character::AngleBack);
        Doctor->DR_AnimationBackWork(hatTime());
        finishAfter(hatTime());
    } else if (kind == 9 && activity == 64) {
        Doctor->showCharacterAngle(Character::AngleSideMirrored);
        // Her work at the cupboard was already shown before the popup opened, so only a short
        // pause is left.
        finishAfter(0.5f);
    } else if (kind == 10 && activity == 63) {
        Doctor->showCharacterAngle(Character::AngleBack);
        Doctor->DR_AnimationBackWork(pairDeskTime());
        customer->Cust_AnimationMeasurement(pairDeskTime());
        finishAfter(pairDeskTime());
    }
}

// The common end of the services. It releases the unit, adds the finished activity to the
// customer's earnings and decides what follows: another service at this unit, a move to another
// station, or the cash counter.
void PlayArea::settleService(int kind, int unit) {
    Station& s = station(kind, unit);
    CHAIRDETAILS* record = s.record();
    Character* customer = getCustomer(record->getCustomerTag());
    // ServiceSoundId is shared with the sewing machine, so kind and activity are tested to make
    // sure that it is the measuring sound being stopped.
    if (kind == 7 && record->getCustomerActivity() == 60 && ServiceSoundId != 0) {
        Director::get().audio().stopEffect(ServiceSoundId);
        ServiceSoundId = 0;
    }
    if (kind == 3) {
        s.StationSprite->setOpacity(Free);
    } else {
        // A changing-room visit ends on the customer's own clock, with the stylist long gone to
        // other work: readying her then would let her next order walk off from a service whose
        // finish is still to come, and its unit would stay busy for good.
        Doctor->IsReady = 1;
        Doctor->showCharacterAngle(Character::AngleFront);
    }
    // Cleared before the customer is tested, so the chair does not stay busy when the customer is
    // gone.
    record->setChairBusy(false);
    if (!customer) return;
    // Read before eraseActivity, because after that getNextProcess gives the following activity
    // and the counters would record the wrong one.
    const int served = customer->getNextProcess();
    DC_IncCurrentLevelDoneActivityCount(served);
    DC_incGlobalCompleteActivityCount(served);
    if (hasWalkThrough(served)) showTutorialStep();
    customer->Inc_CharProgress_By(10);
    customer->IncEarnCoinBy();
    customer->IncTipBy();
    customer->giveAppriciationCoin();
    customer->eraseActivity();
    const int next = customer->getNextProcess();
    // No activity is left: the customer gives up the seat and goes to pay.
    if (next == -1) {
        emptyChair(customer);
        customer->IsReady = 1;
        customer->showCharacterAngle(Character::AngleFront);
        // May be an overflow place from 4 to 7, so CashCounter needs points for those as well.
        const int place = getAvailCashCounterSpace();
        const Point at = FloorPoints::CashCounter[static_cast<std::size_t>(place)];
        customer->moveToward(at, at, 12, place);
        return;
    }
    customer->showNextActivity();
    customer->showHeadLayer();
    // The next service is done at the same kind of station, as when 44 follows 43 at kind 4. The
    // customer stays seated, and a new tap on the unit brings the stylist back.
    if (getActivityChair(next) == kind) {
        record->setCustomer(customer->getCharacterTag(), next);
    } else {
        // The next service is elsewhere. Being ready lets the player select the customer, who
        // keeps this seat until sent on, and the -1 below leaves the record without a service to
        // do here.
        customer->IsReady = 1;
        record->setCustomer(customer->getCharacterTag(), -1);
    }
}

void PlayArea::addNoToolText(Point point) {
    Label* text = Label::createWithFont("No Tool", "ARLRDBD.TTF", 40);
    text->setTextColor(Color4B::WHITE);
    text->enableOutline(Color4B::BLACK, 2);
    text->setPosition(point);
    text->setScale(0.5f, 0);
    add(text, 1000);
    // The text grows for 0.5 s while it rises for 1.0 s, fades in 0.2 s and then removes itself,
    // so nobody has to keep track of it.
    text->run(act::sequence(act::together(act::bounceOut(act::scaleTo(0.5f, 1.0f)), act::moveBy(1.0f, {0, 50})),
                            act::fadeOut(0.2f), act::removeSelf()));
    Doctor->DoctorNoToolAnim();
}
