/*
 * Shows the coin, diamond and store-unit balances in a bar, opens the shop on a tap and runs the
 * countdown that earns store units. A credit raises the stored balance at once, while InFlight
 * holds the displayed number back until the last flying icon lands. The clock pays 5 units for
 * each 180 s and is scheduled while the balance is 49 or less. SaveTimer stores the countdown with
 * the moment it was taken, and catchUp turns the time since that moment into units. Changes that
 * belong together are wrapped in a ProgressCommit.
 */
#include "Classes/meta/TopPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/shop/MainShop.h"
#include "Classes/shop/ShopPacks.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* BarFont = "Montserrat-Bold.otf";
// Names the repeating one-second call; isClockTicking looks for this key to tell whether the clock
// runs.
constexpr const char* TickKey = "Timer";
constexpr const char* TouchBackKey = "EnableTouch";
// Has to be a whole number of minutes, because a fresh countdown is set as ClockSeconds / 60
// minutes and 0 seconds: 180 gives 3:00.
constexpr int ClockSeconds = 180;
constexpr int StoreUnitsPerTick = 5;
// The clock runs at this many units or fewer.
constexpr int ClockRunsUpTo = 49;
// A tick that starts from this many units is the clock's last.
constexpr int LastTickFrom = 45;
// A catch-up never fills the units beyond this.
constexpr int CatchUpCap = 50;
constexpr int ShopZ = 10000;
constexpr Point ClockPosition{743, 578};
// 183 days are 15,811,200 s; getTimeDifference uses this to tell a passed New Year from a clock
// that was set back.
constexpr std::int64_t HalfYear = 183LL * 24 * 60 * 60;

Store& store() { return Director::get().store(); }

struct Currency {
    const char* icon;
    Point target;
    const char* decParticle;
};

// Indexed by slot, so the rows must stay in the order coin, diamond, store.
constexpr Currency Currencies[3] = {
    {"CommonCoinOnDesk.png", {327, 617}, "topPanelCoinDecParticle.plist"},
    {"TopPanelBTNSymbol2.png", {500, 612}, "topPanelDiamondDecParticle.plist"},
    {"TopPanelBTNSymbol3.png", {672, 618}, "topPanelStoreDecParticle.plist"},
};

// A key per slot, such as Count2 for the store units, lets the three numbers count at the same
// time without cancelling one another.
std::string countKey(int slot) { return format("Count%d", slot); }

ParticleSystem* freeParticles(Node* parent, const std::string& file, Point position, int z, float globalZ,
                              bool autoRemove) {
    ParticleSystem* particles = ParticleSystem::create(file);
    ENGINE_CHECK(particles != nullptr, "currency bar particles could not be created");
    if (!particles) return nullptr;
    particles->setPosition(position);
    // With free positioning, particles already emitted stay behind when the emitter moves, which
    // is what draws a tail after a flying icon.
    particles->setPositioning(ParticleSystem::Positioning::Free);
    particles->setAutoRemove(autoRemove);
    particles->setGlobalZ(globalZ);
    parent->add(particles, z);
    return particles;
}

Label* blackLabel(const std::string& text, float size, Size box = {}) {
    Label* label = Label::createWithFont(text, BarFont, size, box);
    label->setTextColor(Color4B::BLACK);
    return label;
}

}  // namespace

TopPanel* TopPanel::create() { return engine::create<TopPanel>(); }

// TimerStart can go through catchUp and showCount, which use InFlight, the count labels and the
// clock labels. That is why the reset and both create calls come before it.
bool TopPanel::init() {
    if (!Layer::init()) return false;
    InFlight = {};
    GoogleAnalytics::sendScreen("ferlacq : TopPanel");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    createPlayArea();
    createClock();
    TimerStart();

    // The map below must hear every touch too, so the bar never swallows.
    ScreenListeners listeners = ListenAsScreen(this, false, &TouchLocation,
                                               [this](const Touch& touch) { return onTouchesBegan(touch); },
                                               [this] { EnabledKeyBack(); });
    KeyBack = listeners.keys;
    Listener = listeners.touches;

    startUpdate();
    return true;
}

void TopPanel::createPlayArea() {
    PanelLayer = Layer::create();
    add(PanelLayer);
    Sprite* background = Sprite::create("TopPanelMainPanel.png");
    background->setPosition(556, 615);
    PanelLayer->add(background);
    const Point slotAt[3] = {{384, 616}, {558, 616}, {730, 616}};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Slots[k] = Sprite::create("TP_panel.png");
        Slots[k]->setPosition(slotAt[k]);
        PanelLayer->add(Slots[k]);
        // Slots count from 0 and the picture files from 1, so slot 0 loads TopPanelBTNSymbol1.png.
        Symbols[k] = Sprite::create(format("TopPanelBTNSymbol%d.png", i + 1));
        Symbols[k]->setPosition(27, 25);
        Slots[k]->add(Symbols[k]);
        // Starting from the real balance gives the first countTo a correct number to count from.
        Shown[k] = balance(static_cast<Slot>(i));
        Counts[k] = blackLabel(format("%d", Shown[k]), 40, {80, 40});
        Counts[k]->setShrinkToFit(true);
        Counts[k]->setPosition(86, 25);
        Slots[k]->add(Counts[k]);
    }
}

void TopPanel::createClock() {
    Clock = Sprite::create("DailyCoinTimer.png");
    Clock->setPosition(ClockPosition);
    // Hidden until scheduleTick; a balance above 49 keeps it that way.
    Clock->setVisible(false);
    add(Clock);
    const float fx = ScreenFitX();
    const float fy = ScreenFitY();
    MinutesLabel = blackLabel(format("%02d", MinuteCoin), 27);
    MinutesLabel->setPosition(33 * fx, 27 * fy);
    Clock->add(MinutesLabel);
    ColonLabel = blackLabel(":", 27);
    ColonLabel->setPosition(52 * fx, 27 * fy);
    Clock->add(ColonLabel);
    SecondsLabel = blackLabel(format("%02d", SecondCoin), 27);
    SecondsLabel->setPosition(72 * fx, 27 * fy);
    Clock->add(SecondsLabel);
}

void TopPanel::update(float) {
    if (store().getBool("isMinumizeForTime")) {
        // Cleared before the catch-up, so one return is handled once and not again on the next
        // frame.
        store().setBool("isMinumizeForTime", false);
        flushProgress();
        if (getTools() <= ClockRunsUpTo && store().getBool("isClockRunning")) catchUp();
    }
    // A pack bought while no shop is open, or after it closed, is paid here.
    CreditBoughtPacks(this, [](const ShopPack&) { return Point{568, 320}; });
}

// ---- slots ----

bool TopPanel::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    for (int i = 0; i < 3; ++i) {
        Sprite* target = slot(i);
        // A slot is skipped while its own tap effect plays or while the wait on PanelLayer runs,
        // which serves as the tap lock.
        if (!target->isHit(touch.location()) || target->actionCount() > 0 || PanelLayer->actionCount() > 0) continue;
        ButtonSound();
        TapEffect(target, 1, 1);
        // Locks the three slots for 0.5 s, longer than the 0.1 s until the shop is created, so a
        // quick second tap cannot queue another one.
        PanelLayer->run(act::wait(0.5f));
        callOnce("OpenShop", 0.1f, [this, i](float) {
            MainShop* shop = MainShop::create();
            if (!shop) return;
            add(shop, ShopZ);
            shop->WhichShopOpen(i);
        });
        break;
    }
    return true;
}

// ---- currency ----

int TopPanel::balance(Slot slot) const {
    switch (slot) {
        case CoinSlot: return getCoin();
        case DiamondSlot: return getDiamond();
        case StoreSlot: return getTools();
    }
    // Reached only by a value outside the enum.
    return 0;
}

void TopPanel::AddCoinToPanel(int n, Point from) { credit(CoinSlot, n, from); }
void TopPanel::AddDiamondToPanel(int n, Point from) { credit(DiamondSlot, n, from); }

void TopPanel::AddStoreToPanel(int n, Point from) {
    credit(StoreSlot, n, from);
    if (getTools() > CatchUpCap) stopClock();
}

// With n of 0 or less the sound and the icons still play, but no balance changes. Example: at 100
// coins a credit of 20 stores 120 and sets InFlight to 20, so the bar still reads 100; when the
// third icon lands InFlight returns to 0 and the number counts up to 120.
void TopPanel::credit(Slot slot, int n, Point from) {
    const auto k = static_cast<std::size_t>(slot);
    const Currency& currency = Currencies[k];
    // Counted now, so nothing that ends the bar before the icons land can lose it.
    int landing = 0;
    if (n > 0) {
        const int before = balance(slot);
        switch (slot) {
            case CoinSlot: INCCoin(n); break;
            case DiamondSlot: INCDiamond(n); break;
            case StoreSlot: INCTools(n); break;
        }
        // Measured from the balance instead of taken as n, so that InFlight matches what was
        // really added even if the increment gave less.
        landing = balance(slot) - before;
        InFlight[k] += landing;
    }
    Sound_CoinAdd();
    const Point start{from.x, from.y - static_cast<float>(IPAD_ADJUST)};
    const Point target{currency.target.x, currency.target.y + static_cast<float>(IPAD_ADJUST)};
    // The icons finish their flight after about 1.45, 1.55 and 1.65 s. The first carries the tail
    // and the landing sound, the last releases the credit.
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        Sprite* icon = Sprite::create(currency.icon);
        icon->setPosition(start);
        icon->setScale(0);
        icon->setGlobalZ(100);
        add(icon, 100 - i);
        CallAction* landed = act::call([] {});
        if (i == 0) {
            freeParticles(icon, "CoinGenTail.plist", {icon->size().width / 2, icon->size().height / 2}, -1, 0, false);
            landed = act::call([] { Sound_StarGoInPanel(); });
        } else if (i == 2) {
            landed = act::call([this, slot, landing] { landCredit(slot, landing); });
        }
        icon->run(act::sequence(
            act::wait(0.05f * f),
            act::together(act::bounceOut(act::scaleTo(0.2f, 0.5f)), act::jumpBy(0.3f, {0, 0}, 20, 1)),
            act::wait(0.05f * (f + 1)),
            act::together(act::moveTo(1.0f, target), act::sequence(act::scaleTo(0.3f, 2.0f), act::scaleTo(0.7f, 0.5f))),
            act::fadeOut(0.1f), landed, act::removeSelf()));
    }
}

void TopPanel::landCredit(Slot slot, int n) {
    if (n <= 0) return;
    const auto k = static_cast<std::size_t>(slot);
    // Held at 0 or above, as a negative value would make the bar show more than the balance.
    InFlight[k] = std::max(0, InFlight[k] - n);
    countTo(slot, 0.2f);
}

void TopPanel::DecCoinToPanel(int n) { debit(CoinSlot, n); }
void TopPanel::DecDiamondToPanel(int n) { debit(DiamondSlot, n); }

void TopPanel::DecStoreToPanel(int n) {
    if (n <= 0) return;
    // The debit commits with the clock's start, so a kill right after it cannot lose the time
    // until the next start.
    ProgressCommit commit;
    debit(StoreSlot, n);
    // Comes after the debit because it reads the new balance: spending 5 from 52 leaves 47, which
    // is low enough to start the clock.
    TimerStart();
}

void TopPanel::debit(Slot slot, int n) {
    if (n <= 0) return;
    const auto k = static_cast<std::size_t>(slot);
    Sprite* target = Slots[k];
    freeParticles(target, Currencies[k].decParticle, {25, target->size().height * 0.5f - 5}, 10, 20, true);
    switch (slot) {
        case CoinSlot: DECCoin(n); break;
        case DiamondSlot: DECDiamond(n); break;
        case StoreSlot: DECTools(n); break;
    }
    countTo(slot, 0.5f);
}

void TopPanel::countTo(Slot slot, float seconds) {
    const auto k = static_cast<std::size_t>(slot);
    const int from = Shown[k];
    // Units still flying are left out. If 20 coins are in flight on a balance of 120 and 30 are
    // spent, the bar counts to 70 now and to 90 after the landing.
    const int to = balance(slot) - InFlight[k];
    const std::string key = countKey(slot);
    // Leaving here also keeps span from being 0 in the division below.
    if (from == to) {
        cancelCall(key);
        showCount(slot);
        return;
    }
    // One step per unit, spread evenly over `seconds`; a new count replaces the old one and
    // every count ends on the balance.
    const double span = std::abs(static_cast<double>(to) - from);
    // Seconds per unit: from 100 to 110 in 0.5 s gives 0.05, so 0.12 s into the count the bar
    // shows 102.
    const double step = seconds / span;
    // The closure is not mutable, so the running time sits behind a pointer that it can write
    // through.
    auto elapsed = std::make_shared<double>(0);
    callRepeating(key, 0, [this, slot, from, to, span, step, elapsed, key](float dt) {
        *elapsed += dt;
        // The minimum stops a long frame from overshooting the target; the 1e-9 makes up for
        // rounding when the elapsed time falls exactly on a step.
        const double steps = std::min(span, std::floor(*elapsed / step + 1e-9));
        const auto i = static_cast<std::size_t>(slot);
        const long long value = to > from ? from + static_cast<long long>(steps) : from - static_cast<long long>(steps);
        Shown[i] = static_cast<int>(value);
        Counts[i]->setText(format("%d", Shown[i]));
        if (steps >= span) cancelCall(key);
    });
}

void TopPanel::showCount(Slot slot) {
    const auto k = static_cast<std::size_t>(slot);
    Shown[k] = balance(slot) - InFlight[k];
    Counts[k]->setText(format("%d", Shown[k]));
}

// ---- store-unit clock ----

bool TopPanel::isClockTicking() const { return hasCall(TickKey); }

void TopPanel::showCountdown() {
    MinutesLabel->setText(format("%02d", MinuteCoin));
    SecondsLabel->setText(format("%02d", SecondCoin));
}

void TopPanel::beginClock() {
    // The running flag and the countdown must be saved as one, or a restart could find a running
    // clock with an old moment. This commit can open inside the one held by DecStoreToPanel.
    ProgressCommit commit;
    store().setBool("isClockRunning", true);
    MinuteCoin = ClockSeconds / 60;
    SecondCoin = 0;
    SaveTimer();
}

void TopPanel::scheduleTick() {
    Clock->setVisible(true);
    // catchUp may come here while the clock is ticking. The shared key replaces the earlier call;
    // two of them would count down twice as fast.
    callRepeating(TickKey, 1.0f, [this](float) { Timer(); });
}

void TopPanel::stopClock() {
    cancelCall(TickKey);
    Clock->setVisible(false);
    // Clearing the flag makes the next TimerStart begin a fresh 3:00 instead of paying for the
    // time the clock stood still.
    store().setBool("isClockRunning", false);
    flushProgress();
}

// Decides among three cases. 49 units with no running clock start a new countdown, 50 units stop
// it, and 30 units with a running clock go to catchUp, which pays for the time since the last
// save.
void TopPanel::TimerStart() {
    const int units = getTools();
    const bool running = store().getBool("isClockRunning");
    if (units <= ClockRunsUpTo && !running) {
        beginClock();
        showCountdown();
        scheduleTick();
    } else if (units > ClockRunsUpTo) {
        stopClock();
    } else {
        catchUp();
    }
}

void TopPanel::Timer() {
    // Works in seconds to borrow across minutes: 2:00 is 120, becomes 119 and shows 1:59. A
    // countdown already at 0 falls through and pays at once.
    int left = MinuteCoin * 60 + SecondCoin;
    if (left > 0) {
        --left;
        MinuteCoin = left / 60;
        SecondCoin = left % 60;
        showCountdown();
    }
    if (left > 0) return;

    MinuteCoin = ClockSeconds / 60;
    SecondCoin = 0;
    showCountdown();
    Sound_CoinAdd();
    // Read before the credit raises it. From 45 the 5 units lead to 50, past the clock's range, so
    // this tick also stops it.
    const int units = getTools();
    const bool last = units >= LastTickFrom;
    {
        // The credit, the fresh countdown with its moment and (on the last tick) the stop stand
        // or fall together, so a restart neither pays this period again nor loses it.
        ProgressCommit commit;
        SaveTimer();
        // credit subtracts IPAD_ADJUST from the start height, so adding it here makes the icons
        // start exactly at the clock.
        AddStoreToPanel(StoreUnitsPerTick, {ClockPosition.x, ClockPosition.y + static_cast<float>(IPAD_ADJUST)});
        if (last) stopClock();
    }
    // The 5 units are still in flight, so the number does not jump: from 40 the balance is 45, yet
    // 40 is shown until the icons land.
    showCount(StoreSlot);
}

std::int64_t TopPanel::getTimeDifference(LocalTime saved) const {
    const WallClock& wall = Director::get().clock();
    const std::int64_t now = wall.now();
    // The saved moment has no year, so the current one is tried first. Saved on 31 December at
    // 23:59 and read on 1 January at 00:01, it lies almost a year ahead; the year before then
    // gives the true 120 s. A clock set back by an hour stays negative.
    saved.year = wall.toLocal(now).year;
    std::int64_t elapsed = now - wall.fromLocal(saved);
    if (elapsed < -HalfYear) {
        saved.year -= 1;
        elapsed = now - wall.fromLocal(saved);
    }
    return elapsed;
}

// Example: with 60 s left and 500 s gone, 440 s lie beyond the countdown. That pays 5 * (1 + 2) =
// 15 units and leaves 180 - 80 = 100 s, shown as 1:40.
void TopPanel::catchUp() {
    LocalTime saved;
    saved.month = store().getInt("GlobalTimerSavedMonth");
    saved.dayOfMonth = store().getInt("GlobalTimerSavedOfTheDay");
    saved.hour = store().getInt("GlobalTimerSavedHour");
    saved.minute = store().getInt("GlobalTimerSavedMin");
    saved.second = store().getInt("GlobalTimerSavedSec");
    const std::int64_t elapsed = getTimeDifference(saved);
    // The clamp keeps an out-of-range stored countdown from distorting the payment.
    const std::int64_t countdown =
        std::clamp<std::int64_t>(std::int64_t{store().getInt("GlobalSavedMin")} * 60 + store().getInt("GlobalSavedSec"),
                                 0, ClockSeconds);

    // A wall clock set back (elapsed < 0) pays nothing and keeps the saved countdown.
    std::int64_t credit = 0;
    std::int64_t left = countdown;
    if (elapsed > countdown) {
        const std::int64_t beyond = elapsed - countdown;
        // The 1 stands for the countdown that was already running, the quotient for the full
        // periods after it.
        credit = StoreUnitsPerTick * (1 + beyond / ClockSeconds);
        left = ClockSeconds - beyond % ClockSeconds;
    } else if (elapsed > 0) {
        // When elapsed equals countdown this leaves 0, and the next tick pays that period.
        left = countdown - elapsed;
    }

    const int units = getTools();
    const std::int64_t reached = units + credit;
    const bool full = reached >= CatchUpCap;
    // At 40 units a credit of 15 would reach 55, so 10 are paid. The sum is 64-bit and the cap
    // comes before the cast, so a very long absence cannot overflow the int.
    const int paid = static_cast<int>(full ? std::max(0, CatchUpCap - units) : credit);
    MinuteCoin = static_cast<int>(left / 60);
    SecondCoin = static_cast<int>(left % 60);
    // The credit, the clamp, the clock's state and the new moment are one commit.
    ProgressCommit commit;
    // Added directly, without icons or InFlight, so showCount below displays the new units at
    // once.
    if (paid > 0) INCTools(paid);
    if (full) {
        stopClock();
    } else {
        showCountdown();
        scheduleTick();
    }
    // Without a new moment the next catch-up would pay for the same stretch of time again.
    SaveTimer();
    showCount(StoreSlot);
}

// The countdown is valid only together with the moment saved beside it. That pair is enough to
// work out any later state, so ordinary ticks need not save.
void TopPanel::SaveTimer() {
    const LocalTime now = Director::get().clock().localNow();
    store().setInt("GlobalTimerSavedMonth", now.month);
    store().setInt("GlobalTimerSavedOfTheDay", now.dayOfMonth);
    store().setInt("GlobalTimerSavedHour", now.hour);
    store().setInt("GlobalTimerSavedMin", now.minute);
    store().setInt("GlobalTimerSavedSec", now.second);
    store().setInt("GlobalSavedMin", MinuteCoin);
    store().setInt("GlobalSavedSec", SecondCoin);
    flushProgress();
}

// ---- input ----

void TopPanel::DisableTouchForTime(float seconds) {
    DisableTouch();
    // A second call reuses the key, so the later wait counts: 1 s followed by 3 s enables touches
    // 3 s after the second call.
    callOnce(TouchBackKey, seconds, [this](float) { EnableTouch(); });
}

// Listener and KeyBack are assigned near the end of init, so these switches must not be used
// before that.
void TopPanel::EnableTouch() { Listener->setEnabled(true); }
void TopPanel::DisableTouch() { Listener->setEnabled(false); }
void TopPanel::EnabledKeyBack() { KeyBack->setEnabled(true); }
void TopPanel::DisableKeyBack() { KeyBack->setEnabled(false); }
