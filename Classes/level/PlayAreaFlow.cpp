// Customers coming in, waiting and paying: the entry at the door, the waiting chairs, the cash
// counter places and the billing at the computer; and the sewing machines' work.

#include <vector>

#include "Classes/level/FloorPoints.h"
#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Tool ids a machine can work on. The index plus one is the item number that startMachine hands to
// finishMachine, so 716 gives item 2.
constexpr int MachineTools[] = {715, 716, 717};

// The back must carry a ProgressTimer child with tag 10, since the cast result is used at once.
void resetMakingItemProgress(Sprite* back, float seconds) {
    auto* bar = dynamic_cast<ProgressTimer*>(back->childByTag(10));
    back->setTag(1);
    // An earlier run may still be driving scale and percentage, so both nodes are stopped before
    // they are set to their starting values.
    back->stopActions();
    bar->stopActions();
    bar->setPercentage(0);
    bar->setSprite(Sprite::create("CommonPanel_ItemProgressBar.png"));
    back->setPicture("CommonPanel_ItemProgressBarback_Green.png");
    back->setScale(0);
    back->setOpacity(255);
    back->setVisible(true);
    // The tag was set to 1 above, so the fill time equals seconds: with 4, the bar fills in 4 s
    // and holds for 0.3 s. The second round is cut short by stopMakingItemProgress.
    const float fill = seconds * static_cast<float>(back->tag());
    back->run(act::sequence(act::backInOut(act::scaleTo(0.2f, 1.0f)),
                            act::repeat(act::sequence(act::onNode(bar, act::progressFromTo(fill, 0, 100)),
                                                      act::wait(seconds + 0.3f)),
                                        2)));
}

void stopMakingItemProgress(Sprite* back) {
    auto* bar = dynamic_cast<ProgressTimer*>(back->childByTag(10));
    back->setTag(1);
    back->stopActions();
    bar->stopActions();
    back->run(act::sequence(act::backInOut(act::scaleTo(0.2f, 0)), act::hide()));
}

}  // namespace

// Reopens the gate that GenerateCharacter closes behind each customer it lets in.
void PlayArea::getCharacterReady() { CanSpawnCustomer = true; }

void PlayArea::callGenerateCharacter() {
    if (CanSpawnCustomer) GenerateCharacter();
    tutorialTick();
}

// SpawnedCount is also the index of the next customer's list: with none let in yet it reads entry
// 0. The index is not checked here, so the caller must keep it in range.
std::vector<int> PlayArea::getActivityList() const {
    return PatientActivity[static_cast<std::size_t>(SpawnedCount)];
}

void PlayArea::GenerateCharacter() {
    // The MaxCustomersPerLevel test has to stand before getActivityList, which indexes by
    // SpawnedCount. A return here leaves CanSpawnCustomer true, so the next call tries again.
    if (isAllWaitingChairFull() || SpawnedCount >= CommonTopPanel->customerTarget() ||
        SpawnedCount >= MaxCustomersPerLevel || getActivityList().empty()) {
        return;
    }
    CanSpawnCustomer = false;
    // Cannot be -1 here, because isAllWaitingChairFull has just passed the same chairs by the same
    // test.
    const int chair = getAvailWaitingChair();
    // The list is read before SpawnedCount goes up, otherwise this customer would get the next
    // one's services.
    Character* customer = Character::createWithScene(FloorMap.get(), FloorLayer, 1, getActivityList());
    add(customer, 1, NextCustomerTag);
    customer->setPosition(FloorPoints::Entrance);
    customer->setCharacterTag(NextCustomerTag);
    customer->showCharacterAngle(Character::AngleSide);
    customer->setCharacterAT(13);
    customer->setLastWalkPOS(FloorPoints::Entrance);
    // Loops over customers stop below NextCustomerTag, so without this step they would miss the
    // new one.
    ++NextCustomerTag;
    ++SpawnedCount;
    const FloorPoints::Walk walk = FloorPoints::WaitingChair[static_cast<std::size_t>(chair)];
    customer->moveToward(walk.target, walk.stand, 2, chair);
}

// A hidden chair counts as full. The test must stay the same as in getAvailWaitingChair, or a
// customer could be let in without a chair.
bool PlayArea::isAllWaitingChairFull() const {
    for (int chair = 0; chair < 3; ++chair) {
        const Station& s = getStation(2, chair);
        if (s.PlaceTaken == 0 && s.StationSprite->opacity() == Free && s.StationSprite->isVisible()) return false;
    }
    return true;
}

// Claims the first free chair while finding it, so a caller that gets a number must send someone
// there. On -1 nothing is claimed.
int PlayArea::getAvailWaitingChair() {
    for (int chair = 0; chair < 3; ++chair) {
        Station& s = station(2, chair);
        if (s.PlaceTaken == 0 && s.StationSprite->opacity() == Free && s.StationSprite->isVisible()) {
            s.PlaceTaken = 1;
            return chair;
        }
    }
    return -1;
}

bool PlayArea::isAllCashCounterSpaceFull() const {
    for (int taken : CashPlaceTaken) {
        if (taken == 0) return false;
    }
    return true;
}

// Claims the lowest free place. When all are taken, the two low random bits (0 to 3) plus 4 give
// an overflow place from 4 to 7, which is not marked as taken here, so customers may share it.
int PlayArea::getAvailCashCounterSpace() {
    for (std::size_t p = 0; p < CashPlaceTaken.size(); ++p) {
        if (CashPlaceTaken[p] == 0) {
            CashPlaceTaken[p] = 1;
            return static_cast<int>(p);
        }
    }
    log("All Cash Counter Space Full");
    return static_cast<int>(Director::get().random().nextU32() & 3u) + 4;
}

// Bills the customers standing at place 12 half a second apart, then releases the stylist. With
// three of them the bills run at 0, 0.5 and 1.0 s and billingDone at 1.5 s.
void PlayArea::checkoutAtCounter() {
    PlayEffectOnce("computer enter.mp3");
    int n = 0;
    for (int tag = CustomerTagBase; tag < NextCustomerTag; ++tag) {
        const Character* customer = getCustomer(tag);
        // Customers already walking out were billed before.
        if (!customer || customer->getCharacterAT() != 12 || customer->isWalking()) continue;
        // The tag is captured, not the pointer, because the customer may be gone when the call
        // runs. The tag in the name keeps the calls apart.
        callOnce(format("bill%d", tag), 0.5f * static_cast<float>(n), [this, tag](float) { billCustomer(tag); });
        ++n;
    }
    if (n >= 2) {
        DC_incGlobalCashComboCount();
        const Point first = FloorPoints::CashCounter[0];
        CommonTopPanel->AddAppriciationCoin(static_cast<int>(Director::get().random().nextU32() % 3) + 1,
                                            first + Point{0, 150}, 5);
    }
    // The computer has been at Claimed opacity since the tap, which kept a second checkout from
    // being ordered until this point.
    auto ready = [this] {
        Doctor->IsReady = 1;
        BillingComputer->setOpacity(Free);
        Doctor->showCharacterAngle(Character::AngleFront);
    };
    if (n == 0) {
        ready();
    } else {
        callOnce("billingDone", 0.5f * static_cast<float>(n), [ready](float) { ready(); });
    }
}

// Checks the customer again, as time has passed since checkoutAtCounter chose the tag: one who has
// left or begun to walk is not billed.
void PlayArea::billCustomer(int tag) {
    Character* customer = getCustomer(tag);
    if (!customer || customer->isWalking()) return;
    customer->hideHeadCoins();
    customer->hideHeadLayer();
    customer->IsReady = 1;
    CommonTopPanel->IncreaseCustomerCount();
    const int place = customer->getCharacterChairIndex();
    // The range test keeps an overflow place from indexing past the counter's own places.
    if (place >= 0 && place < CashPlaceCount) CashPlaceTaken[static_cast<std::size_t>(place)] = 0;
    customer->moveToward(FloorPoints::Exit.target, FloorPoints::Exit.stand, 14, 0);
    if (customer->GetCountForCombo() >= 2) DC_incGlobal2ActivityComboCount();
    incAchievment(4, 1, 0);
    CommonTopPanel->AddCoinToPanel(customer->getEarnCoin(), customer->position() + Point{0, 150},
                                   customer->getCharacterPercentage(), customer->getTotalTip());
}

// The sounds could outlast the layer, so they are stopped here. An id of 0 stands for no sound,
// which settleService tests for.
void PlayArea::onDetach() {
    Audio& audio = Director::get().audio();
    audio.stopEffect(ServiceSoundId);
    audio.stopEffect(CycloneSoundId);
    ServiceSoundId = 0;
    CycloneSoundId = 0;
}

// The first tool held, in the order of MachineTools, decides the item: with 715 and 717 both held,
// 715 is used.
void PlayArea::startMachine(int machine) {
    Station& s = station(11, machine);
    s.StationTick->setVisible(false);
    // PlaceTaken stays 1 until finishMachine, so the machine takes no new order although its
    // opacity is Free again.
    s.StationSprite->setOpacity(Free);
    int item = 0;
    for (int k = 0; k < 3 && item == 0; ++k) {
        if (isHaveTool(MachineTools[k])) item = k + 1;
    }
    if (item == 0) {
        Doctor->showCharacterAngle(Character::AngleFront);
        addNoToolText(Doctor->position() + Point{0, 100});
        // Undoes the claim made by tapMachine, otherwise the machine could never be ordered again.
        s.PlaceTaken = 0;
        return;
    }
    useTool(MachineTools[item - 1]);
    Doctor->showCharacterAngle(Character::AngleBack);
    Doctor->IsReady = 0;
    s.record()->setChairBusy(true);
    Doctor->DR_AnimationBackWork(0.5f);
    const float seconds = Director::get().store().getFloat("TailorMachineSpeed");
    resetMakingItemProgress(MachineProgress[static_cast<std::size_t>(machine)], seconds);
    ServiceSoundId = Director::get().audio().playEffect("sewing machine.mp3", true);
    Doctor->run(act::sequence(act::wait(seconds), act::call([this, machine, item] { finishMachine(machine, item); })));
}

void PlayArea::finishMachine(int machine, int item) {
    showTutorialStep();
    Director::get().audio().stopEffect(ServiceSoundId);
    ServiceSoundId = 0;
    Sprite* finished = MachineItem[static_cast<std::size_t>(machine)];
    // The tag carries the item number to tapMachineItem. Item 2 shows picture 24 and becomes tool
    // 23 when it is collected.
    finished->setTag(item);
    finished->setPicture(format("PA_Accessories%d.png", 22 + item));
    finished->setVisible(true);
    stopMakingItemProgress(MachineProgress[static_cast<std::size_t>(machine)]);
    Doctor->IsReady = 1;
    Doctor->showCharacterAngle(Character::AngleFront);
    Station& s = station(11, machine);
    s.record()->setChairBusy(false);
    // The machine is released, but tapMachine still starts nothing while the finished item lies on
    // it.
    s.PlaceTaken = 0;
}
