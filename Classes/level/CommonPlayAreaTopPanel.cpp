/*
 * Runs the strip above a level: a countdown, a coin bar with three stars and a served-customer
 * counter. Coins that fly are added to both LevelCoins and CoinsInFlight; when they land,
 * LandCoins lowers the second, ShowCoinProgress sweeps the bar to the difference, and StarCheck
 * then fills the stars the bar has reached. When the time is up, Timer tells the floor and calls
 * stopTimer, which has setAllStatus write the result to the progress store. setTimer has to come
 * before ActivateTopPanel, since a clock left at 0:00 runs out on its first tick.
 */
#include "Classes/level/CommonPlayAreaTopPanel.h"

#include <algorithm>
#include <cstdint>

#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* PanelFont = "Montserrat-Bold.otf";
constexpr const char* PraiseSystemFont = "Arial Rounded MT Bold";
constexpr const char* FlyingCoin = "CommonCoinOnDesk.png";
constexpr const char* CoinTrail = "CoinGenTail.plist";
constexpr const char* TimerKey = "Timer";
constexpr Point BillingComputerCoin{1084, 130};
// Marks a star's fill while it runs, so a second star check in the same moment leaves it be.
constexpr int StarFillActionTag = 7301;
constexpr int PowerUpExtraTip = 1;
constexpr int ServeCustomersCounter = 1;

// Two digits below 10, as many as it takes above.
std::string twoDigits(int value) { return value >= 10 ? format("%d", value) : format("0%d", value); }

Label* panelLabel(const std::string& text, float size, Point anchor, TextAlign align) {
    Label* label = Label::createWithFont(text, PanelFont, size, {}, align);
    label->setAnchor(anchor);
    return label;
}

Label* blackLabel(Node* parent, const std::string& text, Point position, Point anchor, TextAlign align) {
    Label* label = panelLabel(text, 28, anchor, align);
    label->setTextColor(Color4B::BLACK);
    label->setPosition(position);
    parent->add(label);
    return label;
}

Sprite* addSprite(Node* parent, const std::string& file, Point position, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

// The midpoint at x 0 and a change rate along x alone make the bar grow from its left edge at full
// height. It has to start at 0, because isStarEarned takes any percentage above 0 on a star's fill
// as an earned star.
ProgressTimer* leftToRightBar(const std::string& file) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0.5f});
    bar->setChangeRate({1, 0});
    bar->setPercentage(0);
    return bar;
}

// Bursts pass autoRemove as true so that they clear themselves away when they end. The coin trails
// pass false, because they are children of a coin and leave with it.
void addParticles(Node* parent, const std::string& file, Point position, int z, bool autoRemove) {
    ParticleSystem* particles = ParticleSystem::create(file);
    ENGINE_CHECK(particles != nullptr, "top panel particles could not be created");
    if (!particles) return;
    particles->setPosition(position);
    particles->setPositioning(ParticleSystem::Positioning::Free);
    particles->setAutoRemove(autoRemove);
    parent->add(particles, z);
}

Point centreOf(const Node* node) { return {node->size().width / 2, node->size().height / 2}; }

// A coin turning on its vertical axis, without end.
void spin(Node* coin) {
    coin->run(act::forever(act::sequence(act::scaleTo(0.1f, -1, 1), act::scaleTo(0.1f, 1, 1))));
}

// Grows in with a bounce while it rises by 50; used by every floating text.
IntervalAction* bounceAndRise() {
    // Both parts start together but the bounce ends after 0.5 s and the rise after 1 s, so
    // whatever follows this in a sequence waits the full second.
    return act::together(act::bounceOut(act::scaleTo(0.5f, 1)), act::moveBy(1.0f, {0, 50}));
}

// The height starts at 0, so the label stays unseen through any wait until bounceAndRise scales it
// to 1. The caller has to run that action on the returned label.
Label* floatingLabel(Node* parent, Label* label, Point position, int z) {
    label->setPosition(position);
    label->setScale(0.5f, 0);
    parent->add(label, z);
    return label;
}

}  // namespace

CommonPlayAreaTopPanel* CommonPlayAreaTopPanel::create() { return engine::create<CommonPlayAreaTopPanel>(); }

bool CommonPlayAreaTopPanel::init() {
    if (!Layer::init()) return false;
    TimerMinute = 0;
    TimerSecond = 0;
    CustomerTarget = 0;
    ServedCustomer = 0;
    AllCustomerServed = false;
    CoinTarget = 0;
    LevelCoins = 0;
    LevelTips = 0;
    CoinsInFlight = 0;
    CoinFlyTarget = {484, 619};

    Size window = Director::get().windowSize();
    Background = Sprite::create("PA_TopPanel_BG.png");
    Background->setAnchor({0.5f, 1});
    Background->setPosition(window.width / 2, window.height + static_cast<float>(IPAD_ADJUST));
    add(Background, 1);

    Sprite* coinBox = addSprite(Background, "PA_TopPanel_CP_BG.png", {274, 29}, 2);
    CoinBar = leftToRightBar("PA_TopPanel_CP_ProgressFill.png");
    CoinBar->setPosition(centreOf(coinBox));
    coinBox->add(CoinBar, 3);
    CoinIcon = addSprite(coinBox, "PA_TopPanel_CP_CoinUPCoin.png", {17, 16}, 4);
    CoinLabel = panelLabel("0", 25, {0, 0.5f}, TextAlign::Left);
    CoinLabel->enableOutline(Color4B::BLACK, 1);
    CoinLabel->setPosition(39, 16);
    coinBox->add(CoinLabel, 10);

    // These are the places along the bar, as parts of its width. The first two match the 50 and 75
    // percent at which StarCheck awards them; the third is drawn at 95 percent so that it sits
    // inside the end of the bar, but is awarded at 100.
    const float starX[3] = {0.5f, 0.75f, 0.95f};
    Size bar = CoinBar->size();
    for (std::size_t i = 0; i < StarBackground.size(); ++i) {
        StarBackground[i] = addSprite(CoinBar, "PA_TopPanel_CP_StarBG.png",
                                      {bar.width * starX[i], bar.height / 2 - 6}, 6);
        StarFill[i] = leftToRightBar("PA_TopPanel_CP_StarFill.png");
        StarFill[i]->setPosition(centreOf(StarBackground[i]));
        StarBackground[i]->add(StarFill[i], 3);
    }

    addSprite(Background, "PA_TopPanel_CustomerBGPanel.png", {77, 28}, 2);
    Sprite* counter = addSprite(Background, "PA_TopPanel_CustomerBG.png", {-262, 49}, 2);
    // The two labels share one point, the first anchored by its right edge and the second by its
    // left, so "07/" and "12" always meet there however many digits either one has.
    ServedLabel = blackLabel(counter, "00/", {370, -8}, {1, 0.5f}, TextAlign::Right);
    TargetLabel = blackLabel(counter, "00", {370, -8}, {0, 0.5f}, TextAlign::Left);

    Sprite* timerBox = addSprite(Background, "PA_TopPanel_TimerBG.png", {451, 28}, 2);
    MinutesLabel = blackLabel(timerBox, "00", {54, 15}, {1, 0.5f}, TextAlign::Right);
    blackLabel(timerBox, ":", {61, 15}, {1, 0.5f}, TextAlign::Center);
    SecondsLabel = blackLabel(timerBox, "00", {62, 15}, {0, 0.5f}, TextAlign::Left);

    // The panel only notes where a touch is; the floor below must still get every touch.
    Listener = TouchListener::create();
    auto record = [this](const Touch& touch) { TouchLocation = toLocal(touch.location()); };
    Listener->began = [record](const Touch& touch) {
        record(touch);
        return true;
    };
    Listener->moved = record;
    Listener->ended = record;
    Listener->setSwallowing(false);
    listen(Listener.get());
    return true;
}

// Fractions are cut off and seconds are capped at 60, not carried into minutes: 1.5 and 75 give 1
// minute and 60 seconds, shown as 01:60, and the first tick then shows 01:59.
void CommonPlayAreaTopPanel::setTimer(float minutes, float seconds) {
    TimerMinute = static_cast<int>(minutes);
    TimerSecond = std::min(static_cast<int>(seconds), 60);
    MinutesLabel->setText(twoDigits(TimerMinute));
    SecondsLabel->setText(twoDigits(TimerSecond));
}

// The served label is rewritten as well, which replaces the "00/" from init with the real count.
void CommonPlayAreaTopPanel::setCustomerTarget(int target) {
    CustomerTarget = target;
    TargetLabel->setText(twoDigits(CustomerTarget));
    ServedLabel->setText(twoDigits(ServedCustomer) + "/");
}

void CommonPlayAreaTopPanel::setCoinTarget(int target) { CoinTarget = target; }

void CommonPlayAreaTopPanel::ActivateTopPanel() {
    callRepeating(TimerKey, 1.0f, [this](float) { Timer(); });
}

// Works from the seconds before this tick. At 1:00 it borrows a minute and shows 00:59; at 0:01 it
// shows 00:00 and returns, so the time is over one tick after 00:00 appears, not at the same
// moment.
void CommonPlayAreaTopPanel::Timer() {
    int before = TimerSecond;
    TimerSecond = before - 1;
    if (before >= 1) {
        SecondsLabel->setText(twoDigits(TimerSecond));
        return;
    }
    if (TimerMinute > 0) {
        --TimerMinute;
        MinutesLabel->setText(twoDigits(TimerMinute));
        TimerSecond = 59;
        SecondsLabel->setText("59");
        return;
    }
    // The floor is told first and the clock stopped after, so the result stored by stopTimer
    // includes anything the callback changed in this panel. With another Running_View nobody is
    // told, but the clock still stops and the result is still stored.
    if (Running_View == 1) {
        // The panel has to be a direct child of the object that implements Floor, as only the
        // immediate parent is looked at.
        Floor* floor = dynamic_cast<Floor*>(parent());
        ENGINE_CHECK(floor != nullptr, "the top panel is not on a floor");
        if (floor) floor->TimerOverCallback();
    }
    stopTimer();
}

void CommonPlayAreaTopPanel::stopTimer() {
    setAllStatus();
    cancelCall(TimerKey);
}

bool CommonPlayAreaTopPanel::isStarEarned(int star) const { return starFill(star)->percentage() > 0; }

void CommonPlayAreaTopPanel::setAllStatus() {
    // All three shares are cleared first, because this can run several times in a level and a star
    // that is not earned writes nothing further down.
    for (int star = 1; star <= 3; ++star) setCurLevel_GetPerStarCoin(star, 0);
    setCurLevel_RemainingTime(TimerMinute, TimerSecond);
    setCurLevel_GetCoin(LevelCoins);
    setCurLevel_TargetCustomer(CustomerTarget);
    setCurLevel_ServedCustomer(ServedCustomer);
    setCurLevel_GetTips(LevelTips);
    setCurLevel_GetCoinTarget(CoinTarget);

    // Star 1 pays 40 % of the target, star 2 20 %, star 3 the rest of what was earned. Wide
    // arithmetic, since a target times 40 must not overflow.
    const std::int64_t target = CoinTarget;
    const std::int64_t coins = LevelCoins;
    // Both divisions round down: a target of 99 gives 39 for star 1 and 19 for star 2. Star 3 is
    // worked out as a remainder, so it also picks up what the rounding drops.
    const std::int64_t first = target * 40 / 100;
    const std::int64_t second = target / 5;
    int stars = 0;
    if (isStarEarned(1)) {
        setCurLevel_GetPerStarCoin(1, static_cast<int>(first));
        stars = 1;
    }
    if (isStarEarned(2)) {
        setCurLevel_GetPerStarCoin(2, static_cast<int>(second));
        stars += 1;
    }
    if (isStarEarned(3)) {
        // All three stars pay exactly what was earned, star 3 taking the rest. Discards after
        // the bar was full can leave less than stars 1 and 2 pay: the shortfall comes off star
        // 2, then off star 1, so no star ever takes coins back from the wallet.
        std::int64_t shares[3] = {first, second, coins - first - second};
        // With a target of 200, stars 1 and 2 are due 80 and 40. If 90 coins are left, star 3
        // starts at -30, which moves to star 2 and gives 80, 10, 0. If 70 are left, the -50 makes
        // star 2 -10, which moves on to star 1 and gives 70, 0, 0.
        for (int star = 2; star >= 1; --star) {
            if (shares[star] >= 0) break;
            shares[star - 1] += shares[star];
            shares[star] = 0;
        }
        for (int star = 1; star <= 3; ++star) {
            setCurLevel_GetPerStarCoin(star, static_cast<int>(shares[star - 1]));
        }
        stars += 1;
    }
    setCurLevel_GetStar(stars);

    log("\n\ngetCurLevel_GetPerStar1Coin() : %d", getCurLevel_GetPerStar1Coin());
    log("getCurLevel_GetPerStar2Coin() : %d", getCurLevel_GetPerStar2Coin());
    log("getCurLevel_GetPerStar3Coin() : %d", getCurLevel_GetPerStar3Coin());
    log("getCurLevel_GetStar() : %d\n\n", getCurLevel_GetStar());
}

// Counts a bill and plays its show: a tip label if there is a tip to announce, a coin label, a
// burst and three flying coins. The number of coins in the air is the same for any amount; the
// amount itself travels in the callback of the last one.
void CommonPlayAreaTopPanel::AddCoinToPanel(int coins, Point position, float patiencePercent, int tips) {
    Sound_CoinAdd();
    log("AddCoinToPanel Coin : %d", coins);
    log("AddCoinToPanel Tips : %d", tips);
    RandomSource& random = Director::get().random();

    if (patiencePercent > 20 && tips >= 1) {
        if (getPowerUP(PowerUpExtraTip)) tips *= 2;
        LevelTips += tips;
        Label* label = Label::createWithFont(format("+%d %s", tips, MultiLanguage("Tips").c_str()), PanelFont, 30);
        label->enableOutline(Color4B::WHITE, 2);
        label->setTextColor({7, 108, 195, 255});
        floatingLabel(this, label, position, 100)
            ->run(act::sequence(act::wait(0.8f), bounceAndRise(), act::fadeOut(0.2f)));
    }
    // Counted now, shown when the last coin lands.
    const int earned = coins + tips;
    LevelCoins += earned;
    CoinsInFlight += earned;

    addParticles(this, random.nextU32() % 2 == 0 ? "CoinGenParticleRound.plist" : "CoinGenParticle.plist",
                 position, 100, true);

    Label* coinText = Label::createWithFont(format("+%d", coins), PanelFont, 40);
    coinText->enableOutline(Color4B::BLACK, 2);
    switch (random.nextU32() % 4) {
        case 1: coinText->setTextColor({119, 209, 248, 255}); break;
        case 2: coinText->setTextColor({240, 147, 63, 255}); break;
        case 3: coinText->setTextColor({209, 203, 125, 255}); break;
        default: coinText->setTextColor(Color4B::GREEN); break;
    }
    floatingLabel(this, coinText, position, 100)
        ->run(act::sequence(act::wait(0.2f), bounceAndRise(), act::fadeOut(0.2f)));

    // The coins leave 0.05 s apart and each flies for 1 s. The first to arrive plays the sound and
    // shakes the icon; the third, after 1.1 s, settles the whole sum, so the bar moves once per
    // bill. The second has no callback, hence the null test below.
    for (int k = 0; k < 3; ++k) {
        Sprite* coin = Sprite::create(FlyingCoin);
        coin->setPosition(position);
        // The coin grows from nothing during the first tenth of a second of its spin, whose steps
        // set the height to 1.
        coin->setScale(0);
        add(coin, 100 - k);
        spin(coin);
        if (k == 0) addParticles(coin, CoinTrail, centreOf(coin), -1, false);
        CallAction* landing = nullptr;
        if (k == 0) {
            landing = act::call([this] {
                Sound_StarGoInPanel();
                JumpCoinIcon(0.5f, 3, 5);
            });
        } else if (k == 2) {
            landing = act::call([this, earned] { LandCoins(earned); });
        }
        std::vector<IntervalAction*> flight{act::wait(0.05f * static_cast<float>(k)), act::moveTo(1.0f, CoinFlyTarget)};
        if (landing) flight.push_back(landing);
        // Removal goes last, since the landing callback is a step of the coin's own sequence and
        // has to run before the coin leaves.
        flight.push_back(act::removeSelf());
        coin->run(act::sequence(flight));
    }

    if (Running_View == 1) AddComputerCoin(BillingComputerCoin);
}

// Purely for show: it touches neither LevelCoins nor CoinsInFlight, as the bill is already counted
// by AddCoinToPanel.
void CommonPlayAreaTopPanel::AddComputerCoin(Point position) {
    Sprite* coin = Sprite::create("PA_TopPanel_CP_CoinUPCoin.png");
    coin->setPosition(position);
    coin->setScale(0);
    add(coin, 100);
    addParticles(this, "SingleCoinParticleSmall.plist", position, 100, true);
    float rise = 20 + 20 * static_cast<float>(Director::get().random().nextFloat());
    IntervalAction* flip = act::sequence(act::scaleTo(0.5f, -0.7f, 0.7f), act::scaleTo(0.5f, 0.7f, 0.7f));
    // Two flips of 1 s each last exactly as long as the 2 s rise they run beside; change one and
    // the other should follow.
    IntervalAction* flips = act::repeat(flip, 2);
    coin->run(act::sequence(act::bounceOut(act::scaleTo(0.3f, 0.7f)), act::together(act::moveBy(2.0f, {0, rise}), flips),
                            act::fadeOut(0.2f), act::removeSelf()));
}

// Styles 1 to 5 take the word at style - 1 and a colour of their own. Style 6, which also stands
// in for a style out of range, draws one of the first four words at random, so "Combo!" comes up
// only for style 5, and it keeps the label's default colour.
void CommonPlayAreaTopPanel::AddAppriciationCoin(int coins, Point position, int style) {
    Sound_ExtraCoinAdd();
    ENGINE_CHECK(style >= 1 && style <= 6, "praise style outside 1..6");
    if (style < 1 || style > 6) style = 6;
    const int words = static_cast<int>(AppriciationWords.size());
    int word = style == 6 ? static_cast<int>(Director::get().random().nextU32() % static_cast<unsigned>(words - 1))
                          : style - 1;
    // Counted before the show starts, in the same pair of totals as a bill; the flying coin's
    // callback hands the same number to LandCoins.
    LevelCoins += coins;
    CoinsInFlight += coins;

    std::string text = format("%s +%d", MultiLanguage(AppriciationWords[static_cast<std::size_t>(word)]).c_str(), coins);
    Label* label = LanguageID != 0 ? Label::createWithSystemFont(text, PraiseSystemFont, 30)
                                   : Label::createWithFont(text, PanelFont, 30);
    label->enableOutline(Color4B::BLACK, 2);
    switch (style) {
        case 1: label->setTextColor(Color4B::GREEN); break;
        case 2: label->setTextColor({119, 209, 248, 255}); break;
        case 3: label->setTextColor({240, 147, 63, 255}); break;
        case 4: label->setTextColor({209, 203, 125, 255}); break;
        case 5: label->setTextColor({147, 250, 43, 252}); break;
        default: break;
    }
    floatingLabel(this, label, position, 1000);
    addParticles(label, "SmallTextParticle.plist", centreOf(label), 100, true);

    // Captures its values by copy because it runs about 1.2 s later, when this method has long
    // returned. The coin starts 50 higher than the position, where the label's rise ended.
    auto flyCoin = [this, coins, position] {
        Sprite* coin = Sprite::create(FlyingCoin);
        coin->setPosition(position.x, position.y + 50);
        add(coin, 100);
        addParticles(coin, CoinTrail, centreOf(coin), -1, false);
        Sound_CoinGo();
        spin(coin);
        // The wait grows with the amount: 3 coins hold the flying coin for 0.6 s, 10 coins for 2
        // s. Until it lands, the amount stays in CoinsInFlight and off the bar.
        coin->run(act::sequence(act::wait(0.2f * static_cast<float>(coins)), act::moveTo(0.5f, CoinFlyTarget),
                                act::call([this, coins] {
                                    PlayEffectOnce("star go in panel.mp3");
                                    LandCoins(coins);
                                    JumpCoinIcon(0.2f, 1, 1);
                                }),
                                act::removeSelf()));
    };
    label->run(act::sequence(bounceAndRise(), act::fadeOut(0.2f), act::call(flyCoin), act::removeSelf()));
}

// The jump has no displacement, so the icon comes down where it began. One flip takes 0.1 s, which
// makes 5 flips fill the 0.5 s jump of a bill.
void CommonPlayAreaTopPanel::JumpCoinIcon(float seconds, int jumps, int flips) {
    IntervalAction* flip = act::sequence(act::scaleTo(0.05f, -1, 1), act::scaleTo(0.05f, 1, 1));
    CoinIcon->run(act::together(act::jumpBy(seconds, {0, 0}, 3, jumps),
                                act::repeat(flip, static_cast<std::uint32_t>(flips))));
}

// Adds coins without a flight, so the bar and label follow at once. The sum is cut to a whole
// number: 10 plus 2.5 leaves 12.
void CommonPlayAreaTopPanel::IncreaseCoinProgress(float coins) {
    LevelCoins = static_cast<int>(static_cast<float>(LevelCoins) + coins);
    ShowCoinProgress();
}

void CommonPlayAreaTopPanel::LandCoins(int coins) {
    CoinsInFlight = std::max(0, CoinsInFlight - coins);
    ShowCoinProgress();
}

void CommonPlayAreaTopPanel::ShowCoinProgress() {
    // Discards can take coins that are still flying; the bar never shows fewer than none.
    const int shown = std::max(0, LevelCoins - CoinsInFlight);
    // 150 shown of a target of 200 gives 75 percent. A target of 0 or less cannot be divided by;
    // the bar is then empty at no coins and full from the first one.
    double percent = 0;
    if (CoinTarget > 0) {
        percent = static_cast<double>(shown) * 100 / CoinTarget;
    } else if (shown > 0) {
        percent = 100;
    }
    // The sweep starts from where the bar stands now. StarCheck has to wait for its end because it
    // reads the bar's percentage, not the coin count.
    CoinBar->run(act::sequence(act::progressFromTo(0.2f, CoinBar->percentage(), static_cast<float>(percent)),
                               act::call([this] { StarCheck(); })));
    CoinLabel->setText(format("%d", shown));
}

// Every star up to the highest one reached is tried, so a single landing that takes the bar from 0
// to 80 percent fills stars 2 and 1 together.
void CommonPlayAreaTopPanel::StarCheck() {
    const float p = CoinBar->percentage();
    int stars = p >= 100 ? 3 : p >= 75 ? 2 : p >= 50 ? 1 : 0;
    for (int star = stars; star >= 1; --star) FillStar(star);
}

void CommonPlayAreaTopPanel::FillStar(int star) {
    ProgressTimer* fill = starFill(star);
    // The percentage stops a star that is filling or full, and the tag stops one whose fill has
    // been started but is still at 0. Nothing here lowers a fill again, so a star once given stays
    // when coins are discarded.
    if (fill->percentage() > 0 || fill->actionByTag(StarFillActionTag)) return;
    Action* filling = fill->run(act::sequence(act::progressFromTo(0.5f, 0, 100), act::scaleTo(0.2f, 1.5f),
                                              act::call([fill] {
                                                  addParticles(fill, "SuccessStarParticle.plist", centreOf(fill), 10,
                                                               true);
                                                  Sound_StarFill();
                                              }),
                                              act::scaleTo(0.2f, 1)));
    filling->setTag(StarFillActionTag);
}

// Only the label follows at once; the bar keeps its length until the next ShowCoinProgress. The
// result is cut to a whole number and held at 0 or more: 10 less 2.5 leaves 7.
void CommonPlayAreaTopPanel::DecreseCoinInpanel(float coins) {
    if (LevelCoins >= 1) LevelCoins = std::max(0, static_cast<int>(static_cast<float>(LevelCoins) - coins));
    CoinLabel->setText(format("%d", std::max(0, LevelCoins - CoinsInFlight)));
}

void CommonPlayAreaTopPanel::IncreaseCustomerCount() {
    // Customers beyond the target bring no thanks, achievement or count. It also means that with a
    // target of 0 AllCustomerServed is never set, so the target has to be in place before the
    // first customer is served.
    if (ServedCustomer >= CustomerTarget) return;
    AppriciationTHANKYOU();
    ServedCustomer += 1;
    incAchievment(ServeCustomersCounter, 1, 0);
    DC_incGlobalCompletePatientCount();
    ServedLabel->setText(twoDigits(ServedCustomer) + "/");
    if (ServedCustomer == CustomerTarget) AllCustomerServed = true;
}

void CommonPlayAreaTopPanel::EnableTouch() { Listener->setEnabled(true); }

// While the listener is off, lastTouch keeps returning the last point recorded.
void CommonPlayAreaTopPanel::DisableTouch() { Listener->setEnabled(false); }
