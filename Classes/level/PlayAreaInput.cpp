// The player's taps on the salon floor: pause, serve-all, selecting a customer, sending it to a
// station unit, ordering the stylist to a unit, a machine, the billing computer or a tool, and
// throwing a stored tool away.

#include "Classes/level/FloorPoints.h"
#include "Classes/level/PauseScreen.h"
#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// While this power-up is on, tapStorage throws nothing away.
constexpr int PowerUpNoTools = 2;
// The LevelGoalSelected value for the goal that is lost as soon as one tool is discarded.
constexpr int KeepTools = 103;

// Two-unit stations in the order their units answer a tap (unit 0 of every kind first).
constexpr int TwoUnitKinds[] = {4, 3, 7, 5, 6, 11};

}  // namespace

// A null node counts as not touched, so views and buttons can be passed without a check.
bool PlayArea::isTouched(const Node* node) const { return node && node->isHit(TouchWorld); }

// Idle means that no action is running, such as a tap bounce. Unlike isTouched it does not accept
// null, so the touch test goes first.
bool PlayArea::isIdle(const Node* node) const { return node->actionCount() == 0; }

// Offers the tap to its targets in a fixed order, and the first one that takes it ends the search,
// so where pictures overlap the earlier group wins. Customers come before stations, and tools come
// last before the storage. False means that the tap was taken or refused here, true that nothing
// was hit.
bool PlayArea::onTouchesBegan(const Touch& touch) {
    storeTouchPoint(touch);

    if (isTouched(PauseButton)) {
        TapEffect(PauseButton, 1, 1);
        Sound_TapSound();
        PauseAllActivity();
        if (PauseScreen* screen = PauseScreen::create()) add(screen, 10000, PauseScreenTag);
        return false;
    }
    // While the button or the cyclone sprite still has actions running, the tap is not taken here
    // and goes on to the targets below.
    if (isTouched(ServeAllButton) && isIdle(ServeAllButton) && ServeAllButton->isVisible() && isIdle(CycloneSprite)) {
        Sound_TapSound();
        TapEffect(ServeAllButton, 1, 1);
        autoCompleteCustomer();
        return false;
    }

    for (int tag = CustomerTagBase; tag < NextCustomerTag; ++tag) {
        Character* customer = getCustomer(tag);
        if (!customer) continue;
        bool hit = false;
        for (const SkeletonNode* view : {customer->getFrontView(), customer->getBackView(), customer->getSideView(),
                                         customer->getSittingView()}) {
            // A view may be null or hidden; a hit on one that is shown is enough.
            hit = hit || (view && view->isVisible() && isTouched(view));
        }
        // Opacity doubles as a state: update lowers it for a customer who is being walked out, and
        // that rules the customer out here. The loop goes on, so another customer under the same
        // point can still be chosen.
        if (!hit || customer->IsReady != 1 || !isIdle(customer) || customer->opacity() != Free) continue;
        Sound_ChairTap();
        SelectedCustomerTag = tag;
        resetCharacterGlow(tag);
        if (isHintAvailable) {
            showTutorialStep();
            Touch_Method(1.0f);
        }
        if (!customer->isStylist()) customer->Cust_AnimationHI();
        return false;
    }

    for (int unit = 0; unit < 2; ++unit) {
        for (int kind : TwoUnitKinds) {
            const Station& s = station(kind, unit);
            // A visible tick means that the stylist is already ordered here. A unit that fails
            // this test is passed over without a sign, and the tap can still reach something else.
            if (!isTouched(s.tapArea()) || s.StationTick->isVisible() || s.StationSprite->opacity() != Free ||
                !isIdle(s.StationSprite) || !s.StationSprite->isVisible()) {
                continue;
            }
            if (kind == 11) {
                // False means that a finished item lies on the machine. The search then goes on,
                // so that tapMachineItem can take the tap.
                if (tapMachine(unit)) return false;
                continue;
            }
            tapUnit(kind, unit);
            return false;
        }
    }
    for (int kind : {8, 9, 10}) {
        const Station& s = station(kind, 0);
        // Kind 8 needs no unlocking, kind 9 is open once its item is shown, and kind 10 is open
        // from level 1.
        const bool unlocked =
            kind == 8 || (kind == 9 ? CupboardItem->isVisible() : DC_getLevel(ClothPairDeskPrefix, 0) >= 1);
        if (isTouched(s.StationSprite) && s.StationSprite->opacity() == Free && isIdle(s.StationSprite) &&
            s.StationSprite->isVisible() && unlocked) {
            tapUnit(kind, 0);
            return false;
        }
    }

    // Two marks block a second order: the tick goes when the stylist arrives, the opacity returns
    // to Free only when checkoutAtCounter is through.
    if (isTouched(BillingComputer) && !BillingTick->isVisible() && BillingComputer->opacity() == Free) {
        Sound_ChairTap();
        BillingComputer->setOpacity(Claimed);
        TapEffect(BillingComputer, 1, 1);
        Sound_ChairTap();
        showRightMark(BillingTick);
        addActionInQ(FloorPoints::StylistStart, 12, 0);
        disableCharacterGlow();
        return false;
    }
    for (int m = 0; m < MachineCount; ++m) {
        if (tapMachineItem(m)) return false;
    }
    // Stops at tool 21, because tools 22 to 24 come from the machines and are collected through
    // tapMachineItem.
    for (int tool = 0; tool < 22; ++tool) {
        if (tapTool(tool)) return false;
    }
    return tapStorage();
}

// PlaceTaken decides what the tap is about: 1 means an order for the stylist, anything else
// concerns the selected customer. The caller has already checked that the unit is shown, idle and
// at Free opacity.
void PlayArea::tapUnit(int kind, int unit) {
    Station& s = station(kind, unit);
    CHAIRDETAILS* record = s.record();
    if (s.PlaceTaken == 1) {
        // Nothing is ordered when the recorded activity belongs to another kind of station, or
        // while the service is already under way.
        if (getActivityChair(record->getCustomerActivity()) != kind || record->isChairBusy()) return;
        Sound_ChairTap();
        TapEffect(s.StationSprite, 1, 1);
        showRightMark(s.StationTick);
        // Stays Claimed until startService sets it Free, so one service cannot be ordered twice.
        s.StationSprite->setOpacity(Claimed);
        disableCharacterGlow();
        SelectedCustomerTag = DoctorTag;
        addActionInQ(FloorPoints::stylistPoint(kind, unit), kind, unit);
        return;
    }
    Character* customer = getCustomer(SelectedCustomerTag);
    if (!customer || customer->getNextProcess() != kind || customer->isWalking()) {
        addWrongSign(s.StationTick ? s.StationTick->position() : s.StationSprite->position());
        return;
    }
    Sound_ChairTap();
    TapEffect(s.StationSprite, 1, 1);
    // The place is reserved before the walk starts, so nobody else can be sent to it. The Claimed
    // opacity then keeps taps off the unit until customerArrived sets it Free.
    s.PlaceTaken = 1;
    s.StationSprite->setOpacity(Claimed);
    // Comes before moveToward, while the customer still belongs to the old place.
    emptyChair(customer);
    // startService later finds both the customer and the service through this record.
    record->setCustomer(SelectedCustomerTag, customer->getNextProcess());
    customer->disableGlow();
    const FloorPoints::Walk walk = FloorPoints::customerWalk(kind, unit);
    customer->moveToward(walk.target, walk.stand, kind, unit);
}

// Returns whether the machine took the tap. That is also true when work is already ordered or
// running, so the tap does not fall through to something behind the machine.
bool PlayArea::tapMachine(int unit) {
    if (MachineItem[static_cast<std::size_t>(unit)]->isVisible()) return false;
    Station& s = station(11, unit);
    if (s.PlaceTaken == 0) {
        Sound_ChairTap();
        TapEffect(s.StationSprite, 1, 1);
        s.PlaceTaken = 1;
        s.StationSprite->setOpacity(Claimed);
        showRightMark(s.StationTick);
        addActionInQ(FloorPoints::StylistAtMachine[static_cast<std::size_t>(unit)], 11, unit);
    }
    return true;
}

// The machine's finished item goes to the tool table's spot for it and into the storage in one
// tap, so it cannot be lost to a picture lying over it.
bool PlayArea::tapMachineItem(int machine) {
    Sprite* item = MachineItem[static_cast<std::size_t>(machine)];
    if (!isTouched(item) || !item->isVisible() || !isIdle(item)) return false;
    // A full storage still uses up the tap: the player sees the cross and the item stays where it
    // is.
    if (isStorageFull()) {
        addWrongSign(item->position() + Point{0, 10});
        return true;
    }
    if (isHintAvailable) Touch_Method(4.0f);
    // finishMachine put the item number, 1 to 3, into the tag, so the tools are 22 to 24.
    const int tool = 21 + item->tag();
    Sprite* toolSprite = ToolSprite[static_cast<std::size_t>(tool)];
    item->setVisible(false);
    // The tool's sprite takes over the item's spot, so the picture seems to stay there until
    // pickTool hides it.
    toolSprite->setPosition(item->position());
    toolSprite->setVisible(true);
    // Kind 1 is a tool order, but she walks to the machine because that is where the item lies.
    addActionInQ(FloorPoints::StylistAtMachine[static_cast<std::size_t>(machine)], 1, tool);
    Sound_ChairTap();
    toolSprite->stopActions();
    toolSprite->run(act::sequence(act::scaleTo(0.1f, 1.1f), act::scaleTo(0.1f, 1.0f)));
    disableCharacterGlow();
    ToolTick[static_cast<std::size_t>(tool)]->setPosition(toolSprite->position() + Point{0, 5});
    showRightMark(ToolTick[static_cast<std::size_t>(tool)]);
    addItemToStorage(tool);
    return true;
}

bool PlayArea::tapTool(int tool) {
    Sprite* sprite = ToolSprite[static_cast<std::size_t>(tool)];
    // The idle test ignores taps during the 0.2 s bounce, so a quick double tap orders one tool
    // and not two.
    if (!isTouched(sprite) || !sprite->isVisible() || !isIdle(sprite)) return false;
    if (isHintAvailable) Touch_Method(4.0f);
    if (isStorageFull()) {
        addWrongSign(sprite->position() + Point{0, 10});
        return true;
    }
    Sound_ChairTap();
    sprite->stopActions();
    sprite->run(act::sequence(act::scaleTo(0.1f, 1.1f), act::scaleTo(0.1f, 1.0f)));
    disableCharacterGlow();
    showRightMark(ToolTick[static_cast<std::size_t>(tool)]);
    addActionInQ(FloorPoints::StylistAtTool[static_cast<std::size_t>(tool)], 1, tool);
    // The tool is entered in the storage at the tap, before the stylist has fetched it. pickTool
    // later looks for a slot with this tool number.
    addItemToStorage(tool);
    return true;
}

// The result goes straight back from onTouchesBegan, so it reads the other way round from the
// other tap methods: true means that no filled slot was hit.
bool PlayArea::tapStorage() {
    int chosen = -1;
    for (int s = 0; s < SlotCount && chosen < 0; ++s) {
        const Sprite* icon = SlotIcon[static_cast<std::size_t>(s)];
        if (isTouched(SlotCover[static_cast<std::size_t>(s)]) && icon->isVisible() && icon->opacity() == Free) chosen = s;
    }
    if (chosen < 0) return true;
    if (getPowerUP(PowerUpNoTools)) return false;
    // Nothing can be thrown away while a shown icon still waits for the stylist to fetch its tool.
    for (const Sprite* icon : SlotIcon) {
        if (icon->isVisible() && icon->opacity() == Ordered) return false;
    }
    discardTool(chosen);
    return false;
}

void PlayArea::discardTool(int slot) {
    const auto s = static_cast<std::size_t>(slot);
    Sprite* frame = SlotFrame[s];
    ParticleSystem* burst = ParticleSystem::create("destroyTool.plist");
    if (burst) {
        burst->setPosition(frame->size().width / 2, frame->size().height / 2);
        burst->setAutoRemove(true);
        frame->add(burst, 10);
    }
    PlayEffectOnce("delete tap.mp3");
    SlotFilled[s] = 0;
    SlotIcon[s]->stopActions();
    SlotIcon[s]->setVisible(false);
    SlotIcon[s]->setOpacity(Ordered);

    Label* penalty = Label::createWithFont("-1", "ARLRDBD.TTF", 30);
    penalty->enableOutline(Color4B::WHITE, 2);
    penalty->setTextColor({7, 108, 195, 255});
    penalty->setPosition(SlotCover[s]->position());
    penalty->setScale(0.5f, 0);
    add(penalty, 210);
    // A local copy lets the lambda hold the panel pointer without capturing this.
    CommonPlayAreaTopPanel* panel = CommonTopPanel;
    // The coin goes after 1.1 s: a wait of 0.1 s and then the rise of 1.0 s, the longer of the two
    // joined actions.
    penalty->run(act::sequence(act::wait(0.1f),
                               act::together(act::bounceOut(act::scaleTo(0.5f, 1.0f)), act::moveBy(1.0f, {0, 50})),
                               act::call([panel] { panel->DecreseCoinInpanel(1); }), act::fadeOut(0.2f)));

    if (LevelGoalSelected == KeepTools) failLevelNow();
    adjustStoragePanel();
}

// Orders are added at the back and playDoctor takes them from the front, so she works in the order
// of the taps.
void PlayArea::addActionInQ(Point point, int kind, int index) { DoctorQueue.push_back({point, kind, index}); }

// The stylist has no glow: only customers light up.
void PlayArea::resetCharacterGlow(int tag) {
    // Clearing all glows first means that the new one is the only customer lit.
    disableCharacterGlow();
    if (Character* customer = getCustomer(tag)) customer->enableGlow();
}

void PlayArea::disableCharacterGlow() {
    for (int tag = CustomerTagBase; tag < NextCustomerTag; ++tag) {
        if (Character* customer = getCustomer(tag)) customer->disableGlow();
    }
}

void PlayArea::addWrongSign(Point point) {
    Sprite* cross = Sprite::create("Wrongcross.png");
    cross->setPosition(point);
    add(cross, 90);
    cross->run(act::sequence(act::together(act::scaleTo(0.2f, 1.1f), act::rotateTo(0.2f, -5)),
                             act::together(act::scaleTo(0.2f, 1.0f), act::rotateTo(0.2f, 5)), act::removeSelf()));
}

// The tick stays visible after its bounce. It is hidden when the stylist arrives: by startService,
// startMachine, pickTool or, for the computer, doctorArrived.
void PlayArea::showRightMark(Sprite* tick) {
    tick->setVisible(true);
    tick->run(act::sequence(act::scaleTo(0.1f, 1.05f), act::scaleTo(0.1f, 1.0f)));
}
