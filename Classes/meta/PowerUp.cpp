/*
 * Builds the power-up screen with its parts at scale 0, fills the three cards from the offer table
 * and the owned counts, then plays the entrance. The level picks a table row, and each entry in it
 * is either a power-up id or -1 for a locked slot. The nodes themselves hold much of the state: a
 * card's opacity tells whether it can be bought, and a button's scale of 0 or 1 tells whether it
 * is in use. The tap handlers read both, so a change to either must keep its meaning. CreateSlot
 * has to run before InfoAboutPowerUP, and CreateMarks before EnterPowerUp.
 */
#include "Classes/meta/PowerUp.h"

#include <algorithm>
#include <vector>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/DailyChallengeCards.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MetaText.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace engine;

namespace {

constexpr int Levels = 60;
// Children of the content layer that enter and leave with the screen carry this tag; the cards
// carry their slot number + 1.
constexpr int EntersWithScreen = 0;
constexpr std::uint8_t ForSale = 255;
// Opacity doubles as the card's state. The tap handler sells a card only at exactly 255, so 254
// looks almost the same but takes the card off sale.
constexpr std::uint8_t LockedOrOwned = 254;
// Feeds the text on a locked card, while the lock itself comes from the -1 entries in Offers. The
// two must agree: the first rows with an id in each column are levels 3, 8 and 12.
constexpr std::array<int, PowerUp::SlotCount> SlotUnlockLevel{3, 8, 12};
// Indexed by power-up id, 0 to 4, in the same order as Pictures. The entries are also the keys
// passed to MultiLanguage.
constexpr std::array<const char*, PowerUp::PowerUpKindCount> Names{
    "Speed Up Shop Women", "Extra Tip", "Serve Customer Directly", "More Customer", "Complete Running Process"};
constexpr std::array<const char*, PowerUp::PowerUpKindCount> Pictures{
    "2SpeedUpBarberWommen.png", "3ExtraTip.png", "5ServeCustomerDirectly.png", "6MoreCustomer.png",
    "7CompleteRunningProcess.png"};
constexpr Color4B PriceColour{68, 111, 33, 255};
constexpr Color4B PriceOutline{249, 246, 156, 255};

// The power-up each slot offers, level by level; -1 where the slot is still locked.
constexpr int Offers[Levels][PowerUp::SlotCount] = {
    {-1, -1, -1}, {-1, -1, -1}, {1, -1, -1}, {4, -1, -1}, {2, -1, -1}, {0, -1, -1}, {3, -1, -1}, {1, 2, -1},
    {4, 1, -1},   {2, 3, -1},   {0, 4, -1},  {3, 0, 2},   {0, 4, 1},   {2, 1, 3},   {3, 2, 4},   {4, 1, 0},
    {0, 2, 3},    {4, 1, 0},    {1, 3, 4},   {2, 4, 1},   {3, 0, 2},   {2, 1, 4},   {0, 3, 1},   {4, 2, 0},
    {1, 4, 3},    {3, 0, 2},    {4, 1, 3},   {1, 4, 2},   {0, 2, 1},   {3, 0, 4},   {2, 3, 0},   {3, 4, 1},
    {2, 0, 3},    {1, 3, 4},    {4, 1, 2},   {0, 2, 1},   {1, 0, 2},   {3, 1, 4},   {4, 3, 0},   {2, 4, 1},
    {0, 2, 3},    {2, 1, 0},    {4, 0, 1},   {0, 2, 3},   {1, 3, 4},   {3, 4, 2},   {0, 3, 4},   {1, 4, 2},
    {3, 0, 1},    {4, 2, 0},    {2, 1, 3},   {4, 3, 0},   {2, 4, 1},   {1, 0, 3},   {0, 2, 4},   {3, 4, 2},
    {0, 2, 1},    {1, 4, 3},    {0, 1, 4},   {4, 0, 2},
};

// Levels count from 1 and rows from 0: level 12 reads row 11, {3, 0, 2}, and level 75 is clamped
// to 60 and reads the last row, {4, 0, 2}.
const int* offersOf(int level) { return Offers[std::clamp(level, 1, Levels) - 1]; }

Label* addText(Node* parent, const std::string& text, float size, Size box, Point position) {
    Label* label = CreateTextLabel(text, size, box);
    label->setPosition(position);
    parent->add(label);
    return label;
}

float randomDelay(float from, float span) {
    return from + span * static_cast<float>(Director::get().random().nextFloat());
}

}  // namespace

// Only the level is clamped. The slot indexes the row directly, so it must be 0 to 2, and the
// result is -1 for a locked slot.
int PowerUp::OfferedPowerUp(int level, int slot) { return offersOf(level)[slot]; }

bool PowerUp::IsSlotLocked(int level, int slot) { return offersOf(level)[slot] < 0; }

int PowerUp::UnlockLevel(int slot) { return SlotUnlockLevel[index(slot)]; }

PowerUp* PowerUp::create() { return engine::create<PowerUp>(); }

bool PowerUp::init() {
    if (!Layer::init()) return false;
    SelectedSlot = -1;
    for (int id = 0; id < PowerUpKindCount; ++id) SetPowerUP(id, false);

    GoogleAnalytics::sendScreen("Welkabury  : PowerUp");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    // EnableKeyBack works through the KeyListener member, so the callback can run only after the
    // next line has stored it.
    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    Listener = listeners.touches;
    Director::get().textures().removeAll();
    Director::get().textures().removeUnused();

    // An empty node whose running action serves as the tap lock; see Touch_Method and IsLocked.
    Lock = Node::create();
    add(Lock);
    Content = Layer::create();
    add(Content);
    // Set before the CreateSlot calls, which write it on the cards of slots 1 and 2. A
    // getLevelReach(0) of 15 gives 4 diamonds, 16 gives 8.
    Price = getLevelReach(0) < 16 ? 4 : 8;

    Sprite* panel = AddSprite(Content, "PU_NORTHEN-DELIGHT.png", {550, 541});
    Label* title = addText(panel, MultiLanguage("POWER UP"), 55, {247, 38}, {138, 31});
    title->setTextColor({143, 0, 133, 255});
    title->enableOutline(Color4B::WHITE, 2);
    addText(panel, MultiLanguage("LEVEL") + format(" %d", WhichLevel), 55, {150, 45}, {137, -20})
        ->setTextColor(Color4B::WHITE);
    Label* hint = addText(Content, MultiLanguage("SELECT ANY ONE POWER UP"), 55, {320, 55}, {567, 183});
    hint->setTextColor(Color4B::WHITE);
    hint->enableOutline(Color4B::BLACK, 2);
    for (int slot = 0; slot < SlotCount; ++slot) CreateSlot(slot);

    StartButton = AddSprite(Content, "PU_USEBIG.png", {564, 139});
    Label* start = addText(StartButton, MultiLanguage("START GAME"), 60, {160, 50}, CentreOf(StartButton));
    start->setTextColor(Color4B::WHITE);
    start->enableOutline({148, 26, 156, 255}, 4);
    start->enableBold();
    // Starts 500 units left of its resting place; EnterPowerUp slides it to x = 47.
    BackButton = AddSprite(Content, "Setting_Back.png", {-453, 604});

    for (Node* node : {static_cast<Node*>(panel), static_cast<Node*>(hint), static_cast<Node*>(StartButton),
                       static_cast<Node*>(BackButton)}) {
        node->setTag(EntersWithScreen);
    }
    // Only the direct children of Content are set to 0. Labels and buttons on the panel and cards
    // keep their own scale and appear together with their parent.
    for (Node* child : Content->children()) child->setScale(0);
    CreateMarks();
    InfoAboutPowerUP();
    Start_Vocal();
    return true;
}

// Puts all of a card's buttons on it at once and shows just the buy button; USE, close and the
// counter wait at scale 0. Slot 0 is paid for with a video, so it gets no price label and
// priceLabel(0) stays null.
void PowerUp::CreateSlot(int slot) {
    Slot& s = Slots[index(slot)];
    s.card = AddSprite(Content, "PU_Popup.png", CardHomes[index(slot)]);
    s.card->setTag(slot + 1);
    Size size = s.card->size();
    s.buy = AddSprite(s.card, slot == 0 ? "PU_watch-ad.png" : "PU_USE.png", {103, 26});
    if (slot == 0) {
        Label* watch = addText(s.buy, MultiLanguage("WATCH AD"), 55, {110, 45}, {90, 24});
        watch->setTextColor(PriceColour);
        watch->enableOutline(PriceOutline, 2);
    } else {
        AddSprite(s.buy, "PU_Diamond.png", {46, 24});
        s.price = Label::createWithFont(format("%d", Price), "Montserrat-Bold.otf", 35);
        s.price->setTextColor(PriceColour);
        s.price->enableOutline(PriceOutline, 2);
        s.price->setPosition(90, 24);
        s.buy->add(s.price);
    }
    s.close = AddSprite(s.card, "PU_CloseBtn.png", {size.width - 10, size.height - 10});
    s.close->setScale(0);
    s.use = AddSprite(s.card, "PU_USE_Btn.png", {103, 26});
    s.use->setScale(0);
    addText(s.use, MultiLanguage("USE"), 55, {170, 40}, {80, 23})->setTextColor({213, 60, 16, 255});
    s.counter = AddSprite(s.card, "PU_USE_Counter_Btn.png", {183, 250});
    s.counter->setScale(0);
    // Buy shows the counter without rewriting it. That works because a card is for sale only while
    // none is owned, so the first purchase makes the count 1.
    s.count = Label::createWithFont("1", "Montserrat-Bold.otf", 25);
    s.count->setTextColor(Color4B::WHITE);
    s.count->setPosition(CentreOf(s.counter));
    s.counter->add(s.count);
}

// These buttons hang on the layer itself and not on Content, so the loops over Content's children,
// here and in StartGame, leave them alone.
void PowerUp::CreateMarks() {
    Size window = Director::get().windowSize();
    Sprite* achievements = AddSprite(this, "Setting_Achv.png", {-450, 410});
    AchievementMark = AddSprite(achievements, "EscalationMark.png", {74, 14});
    Sprite* daily = AddSprite(this, "Setting_Daily_Challenge.png", {window.width + 500, 595});
    daily->setAnchor({1, 0.5f});
    DailyMark = AddSprite(daily, "EscalationMark.png", {8, 11});
    for (Sprite* mark : {AchievementMark, DailyMark}) {
        mark->setVisible(false);
        PulseMark(mark);
    }
}

void PowerUp::checkDailyChallengeCompleted() {
    DailyMark->setVisible(AnyDailyChallengeClaimable());
}

void PowerUp::HideShowAchievementExclmPower(bool shown) { AchievementMark->setVisible(shown); }

// Each call adds a new picture and text to the cards, so it is meant to run once per screen, after
// the cards exist.
void PowerUp::InfoAboutPowerUP() {
    for (int slot = 0; slot < SlotCount; ++slot) {
        PowerUpSetInPopup(slot, OfferedPowerUp(WhichLevel, slot), IsSlotLocked(WhichLevel, slot), UnlockLevel(slot));
    }
}

void PowerUp::PowerUpSetInPopup(int slot, int id, bool locked, int unlockLevel) {
    Slot& s = Slots[index(slot)];
    Size size = s.card->size();
    // A locked slot comes with id -1, which must not reach the Pictures and Names lookups below,
    // so this branch returns first. Opacity 254 keeps a tap from buying the card.
    if (locked) {
        s.buy->setScale(0);
        s.card->setPicture("PU_LockPopup.png");
        s.card->setOpacity(LockedOrOwned);
        AddSprite(s.card, "PU_Lock.png", {size.width / 2, size.height / 2 + 20});
        s.text = addText(s.card, MultiLanguage("POWER UP UNLOCK AT LEVEL ") + format("%d", unlockLevel), 45,
                         {180, 45}, {size.width / 2, 70});
        s.text->setTextColor(Color4B::WHITE);
        s.text->enableBold();
        s.text->enableOutline(Color4B::BLACK, 2);
        return;
    }
    AddSprite(s.card, Pictures[static_cast<std::size_t>(id)], {size.width / 2, size.height / 2 + 20});
    s.text = addText(s.card, MultiLanguage(Names[static_cast<std::size_t>(id)]), 35, {170, 57}, {size.width / 2, 80});
    s.text->setTextColor({123, 12, 16, 255});
    // With some in stock the card opens ready for USE. With none it keeps its full opacity and its
    // buy button.
    int owned = getManagePowerUPInView(id);
    if (owned > 0) WhichpopupDisplay(slot, owned);
}

// Turns a card from for sale to owned: the opacity blocks another purchase, and the buy button
// gives way to USE and the counter.
void PowerUp::WhichpopupDisplay(int slot, int count) {
    Slot& s = Slots[index(slot)];
    s.card->setOpacity(LockedOrOwned);
    if (count == 0) return;
    s.buy->setScale(0);
    s.use->setScale(1);
    s.counter->setScale(1);
    s.count->setText(format("%d", count));
}

void PowerUp::Start_Vocal() {
    for (Node* child : Content->children()) {
        // The cards carry tags 1 to 3 and are skipped, because the loop at the end gives them
        // their own entrance.
        if (child->tag() != EntersWithScreen) continue;
        std::vector<IntervalAction*> entry{act::wait(randomDelay(0.75f, 0.3f)), act::backOut(act::scaleTo(0.2f, 1))};
        // START GAME pulses once it is in, so the pulse does not fight its entrance.
        if (child == StartButton) entry.push_back(act::call([this] { ScaleInOutEffect(StartButton); }));
        child->run(act::sequence(entry));
    }
    callOnce("OpenSound", 0.45f, [](float) { PlayEffectOnce("power up_popup open.mp3"); });
    // EnterPowerUp waits another 0.5 seconds before its one-second slide, so the back button is in
    // place about 2.25 seconds after the start.
    callOnce("EnterPowerUp", 0.75f, [this](float) { EnterPowerUp(); });
    for (int slot = 0; slot < SlotCount; ++slot) {
        Sprite* card = Slots[index(slot)].card;
        // The cards pop in from left to right, after 0.3, 0.5 and 0.7 seconds.
        card->run(act::sequence(act::wait(0.3f + 0.2f * slot), act::call([] { PlayEffectOnce("power up unlock popup.mp3"); }),
                                act::backOut(act::scaleTo(0.2f, 1))));
    }
}

// The slide goes to a fixed point, so calling this again with the button already there does not
// shift it.
void PowerUp::EnterPowerUp() {
    checkDailyChallengeCompleted();
    BackButton->run(act::sequence(act::wait(0.5f), act::backInOut(act::moveTo(1.0f, {47, 604}))));
}

// A new call replaces the wait that is running and does not add to it: Touch_Method(1) soon after
// Touch_Method(5) leaves one second, not six.
void PowerUp::Touch_Method(float seconds) {
    Lock->stopActions();
    Lock->run(act::wait(seconds));
}

// Lock runs nothing but the waits from Touch_Method, so an action on it means the time is not up.
bool PowerUp::IsLocked() const { return Lock->actionCount() > 0; }

// Switches the listener itself, apart from the timed lock: while that lock runs, touches still
// arrive and are simply not acted on.
void PowerUp::EnableTouch() { Listener->setEnabled(true); }
void PowerUp::DisableTouch() { Listener->setEnabled(false); }
void PowerUp::EnableKeyBack() { KeyListener->setEnabled(true); }
void PowerUp::DisableKeyBack() { KeyListener->setEnabled(false); }

// Null when the parent is not a LevelScreen, so callers must check it; Buy then takes the diamonds
// directly.
TopPanel* PowerUp::CurrencyBar() const {
    LevelScreen* map = dynamic_cast<LevelScreen*>(parent());
    return map ? map->TopPanelLayer : nullptr;
}
