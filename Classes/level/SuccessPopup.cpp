/*
 * Records a won level, pays its rewards and then plays them back as an animation. recordWin
 * credits the coins and the diamond during init, before anything is drawn; FlyingCoins holds the
 * part of the balance whose coins have not landed yet, and the counter shows the balance minus
 * that part. payStars and AddCoinToPanel only bring the display up to date. The video button is
 * the exception: grantVideo pays the level's coins a second time, at most once per popup, after
 * the ad's item is unlocked. Retry and Next try that grant before they leave.
 */
#include "Classes/level/SuccessPopup.h"

#include <algorithm>

#include "Classes/bridge/demoClass.h"
#include "Classes/shop/MainShop.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace engine;

namespace {

constexpr Color4B Brown{115, 27, 0, 255};
constexpr Point CoinCounterTarget{16, 619};
// Where each star's coins start their flight, along the result bar.
constexpr Point StarCoinStart[3] = {{571, 456}, {702, 463}, {796, 458}};
// Moving a button here takes it off the screen and out of reach of taps while its pointer stays
// valid.
constexpr Point FarAway{100000, 100000};
constexpr int LastLevel = 60;
// These four are the first argument of incAchievment, one for each thing counted here.
constexpr int WatchAdsCounter = 0;
constexpr int CompleteLevelsCounter = 3;
constexpr int CollectCoinsCounter = 4;
constexpr int PerfectLevelsCounter = 5;

// Coins a star pays when newly earned. Never negative, so a star can never take coins back.
int starCoins(int star) {
    // Any star other than 1 and 2 gets the third star's price; the loops that call this stop at 3.
    const int coins = star == 1 ? getCurLevel_GetPerStar1Coin()
                    : star == 2 ? getCurLevel_GetPerStar2Coin()
                                : getCurLevel_GetPerStar3Coin();
    return std::max(coins, 0);
}

Point centreOf(const Node* node) { return {node->size().width / 2, node->size().height / 2}; }

// Free positioning leaves emitted particles behind a moving emitter, which gives the flying coin
// its trail. Without autoRemove the effect stays until its parent goes. The result is null if the
// effect can't be created.
ParticleSystem* addParticles(Node* parent, const std::string& file, Point position, int z, bool autoRemove) {
    ParticleSystem* particles = ParticleSystem::create(file);
    if (!particles) return nullptr;
    particles->setPosition(position);
    particles->setPositioning(ParticleSystem::Positioning::Free);
    particles->setAutoRemove(autoRemove);
    parent->add(particles, z);
    return particles;
}

Label* counterLabel(Sprite* counter, int balance) {
    Label* label = Label::createWithFont(format("%d", balance), "Montserrat-Bold.otf", 45, {70, 30});
    label->setShrinkToFit(true);
    label->setTextColor(Brown);
    label->setPosition(84, 27);
    counter->add(label);
    return label;
}

}  // namespace

SuccessPopup* SuccessPopup::create() { return engine::create<SuccessPopup>(); }

// The order matters: recordWin sets NewStarCoins, which addCounters needs to work out the balance
// it shows. The opening may be scheduled before the panel is built because it does not run until
// the scheduler calls it.
bool SuccessPopup::init() {
    if (!Layer::init()) return false;
    purgeTextures();
    showBannerSoon();
    recordWin();
    reportScreen("Welkabury  : SuccessPopup");
    addListeners();
    addBackdropAndContent();
    addCounters();
    scheduleOpening();
    Create_PlayArea();
    return true;
}

// Everything here happens before the animation, so closing the game during the reveal does not
// cost the player the reward.
void SuccessPopup::recordWin() {
    ProgressCommit commit;
    // Read before LevelUp gets the new star count; read later, it could already include this win
    // and the loop below would pay nothing. Levels count from 0 here, hence the minus one.
    PreviousBestStar = getHowManyStarInPerticularLevelOfShop(WhichLevel - 1);
    const int stars = getCurLevel_GetStar();
    LevelUp(stars);
    // The stars above the best so far pay now, in the same commit that stores the new best, so
    // the coins are never lost and never paid again by a later win.
    for (int star = PreviousBestStar + 1; star <= stars && star <= 3; ++star) {
        // With a best of 1 and 3 stars now, stars 2 and 3 pay; with a result no better than the
        // best, the loop doesn't run.
        NewStarCoins += starCoins(star);
        incAchievment(CollectCoinsCounter, 1, 0);
    }
    if (NewStarCoins > 0) INCCoin(NewStarCoins);
    // The status flag limits the diamond to one per level, however often the level is won.
    if (!getCurLevel_DiamondStatus(WhichLevel)) {
        setCurLevel_DiamondStatus(WhichLevel, true);
        INCDiamond(1);
    }
    incLevelPlayedCount(1);
    incAchievment(CompleteLevelsCounter, 1, 0);

    Store& store = Director::get().store();
    const std::string doneKey = format("SuccessPopupDoneFor%d%d", Running_View, WhichLevel);
    // Read before the key is set at the end, or a first win would pass for a repeat.
    const bool wonBefore = store.getBool(doneKey);
    // A perfect result counts only on the level's first win. The run of levels without a lost
    // patient is stricter: in view 1, a win that misses a customer resets it even on a replay.
    if (getCurLevel_TargetCustomer() == getCurLevel_ServedCustomer()) {
        if (!wonBefore) {
            incAchievment(PerfectLevelsCounter, 1, 0);
            if (Running_View == 1) DC_incGlobalLevelWithoutLosingPatientCount();
        }
    } else if (Running_View == 1) {
        DC_setGlobalLevelWithoutLosingPatientCount(0);
    }
    if (!wonBefore) {
        store.setBool(doneKey, true);
        flushProgress();
    }
}

// The balance already includes the new star coins, so they are taken off again for display: with
// 550 coins of which 50 are new, the counter opens at 500 and climbs as they land.
void SuccessPopup::addCounters() {
    FlyingCoins = NewStarCoins;
    ShownCoins = getCoin() - FlyingCoins;
    CoinCounter = Sprite::create("Sp_UperSideCoin.png");
    CoinCounter->setPosition(93, 602);
    add(CoinCounter, 100);
    CoinCounterLabel = counterLabel(CoinCounter, ShownCoins);
    DiamondCounter = Sprite::create("Sp_UperSideDiamond.png");
    DiamondCounter->setPosition(93, 542);
    add(DiamondCounter, 100);
    DiamondCounterLabel = counterLabel(DiamondCounter, getDiamond());
}

void SuccessPopup::Create_PlayArea() {
    // The values fill Look by position, so they must follow the order of its fields.
    buildResultPanel({"Level Completed", 75, {372, 75}, 518, {506, 196}, getGoalSuccessMSG(),
                      "Congrats! You Completed The Level Within Time Limit.", {579, 379}, 55, Brown, false});

    CompletionText = panelLabel(MultiLanguage("Completion Reward"), true, 44, Brown, {120, 45}, TextAlign::Left);
    CompletionText->setAnchor({0, 0.5f});
    CompletionText->setPosition(305, 144);
    // The text and the "+1" wait until the diamond has landed in showCompletionDiamond.
    CompletionText->setVisible(false);
    Content->add(CompletionText);
    CompletionPlusOne = panelLabel("+1", false, 30, {119, 16, 16, 255}, {}, TextAlign::Left);
    CompletionPlusOne->setAnchor({0, 0.5f});
    CompletionPlusOne->setPosition(308, 198);
    CompletionPlusOne->setVisible(false);
    Content->add(CompletionPlusOne);
    CompletionDiamond = Sprite::create("SP_Diamond.png");
    CompletionDiamond->setPosition(368, 197);
    CompletionDiamond->setVisible(false);
    CompletionDiamond->setScale(8);
    Content->add(CompletionDiamond, 1);

    // VideoButton stays null when the level's video was already used, so code that touches it has
    // to test it first.
    if (!getCurLevel_VideoStatus(WhichLevel)) addVideoButton();

    Retry = addToContent("CommonRetry.png", {468, 118});
    Retry->setScale(0);
    Next = addToContent("CommonNext.png", {687, 118});
    Next->setScale(0);

    at(1.0f, [] { PlayEffectOnce("level complete_popup open.mp3"); });
    // The bar and the score start at 4.0 s and run for 1 s, so the rewards begin as they finish.
    at(5.0f, [this] {
        payStars();
        showCompletionDiamond();
    });
    if (VideoButton) {
        at(6.0f, [this] {
            VideoButton->setVisible(true);
            VideoButton->run(act::forever(act::sequence(act::backOut(act::scaleTo(0.3f, 1.1f)),
                                                        act::backIn(act::scaleTo(0.3f, 1)), act::wait(1.0f))));
        });
    }
    popButtonIn(Retry, 6.2f, "button_2.mp3");
    at(6.4f, [this] {
        PlayEffectOnce("button_3.mp3");
        // Kept as a list so that the last level can append a step to the same sequence.
        std::vector<IntervalAction*> entry{act::backOut(act::scaleTo(0.5f, 1))};
        // There is no level after the last one: Retry is the only way out.
        if (WhichLevel == LastLevel) entry.push_back(act::place(FarAway));
        Next->run(act::sequence(entry));
    });
}

void SuccessPopup::addVideoButton() {
    VideoButton = addToContent("SP_VideoBtn.png", {718, 208});
    // Also keeps it from being tapped, because onTouchesBegan asks for a visible button.
    VideoButton->setVisible(false);
    Sprite* video = Sprite::create("SP_Video.png");
    video->setPosition(-13, 24);
    VideoButton->add(video);
    Sprite* icon = Sprite::create("SP_VideoIcon.png");
    icon->setPosition(centreOf(video));
    video->add(icon);
    Label* watch = panelLabel(MultiLanguage("Watch Ad For"), true, 45, Color4B::WHITE, {243, 30});
    watch->setAnchor({0, 0.5f});
    watch->setPosition(-24, 37);
    Label* twice = panelLabel("Double Coins", false, 23, Color4B::WHITE, {});
    twice->setPosition(108, 26);
    for (Label* text : {watch, twice}) {
        text->enableOutline(Color4B::BLACK, 2);
        text->setRotation(-5);
        VideoButton->add(text);
    }
}

// Moves no money. It must cover the same stars as the loop in recordWin, so that the amounts that
// land add up to FlyingCoins and bring it back to 0.
void SuccessPopup::payStars() {
    const int stars = getCurLevel_GetStar();
    for (int star = PreviousBestStar + 1; star <= stars && star <= 3; ++star) {
        Sound_StarFill();
        AddCoinToPanel(starCoins(star), StarCoinStart[star - 1], 0);
    }
}

void SuccessPopup::showCompletionDiamond() {
    Sprite* diamond = CompletionDiamond;
    diamond->setVisible(true);
    diamond->setScale(8);
    diamond->run(act::sequence(act::scaleTo(0.2f, 1), act::wait(0.1f), act::call([this, diamond] {
                                   PlayEffectOnce("diamond effect.mp3");
                                   CompletionText->setVisible(true);
                                   CompletionPlusOne->setVisible(true);
                                   addParticles(diamond, "WelcomeStarParticle.plist", centreOf(diamond), 0, false);
                                   addParticles(diamond, "SuccessDiamondParticle.plist", centreOf(diamond), 0, true);
                               })));
}

// Flies three coins whatever the amount. The amount must already be in the balance and in
// FlyingCoins; the third coin takes it out of FlyingCoins about 1.65 s later (0.1 + 0.3 + 0.15 +
// 1.0 + 0.1).
void SuccessPopup::AddCoinToPanel(int amount, Point start, float) {
    Sound_CoinAdd();
    const bool round = Director::get().random().nextU32() % 2 == 0;
    addParticles(this, round ? "CoinGenParticleRound.plist" : "CoinGenParticle.plist", start, 100, true);
    for (int k = 0; k < 3; ++k) {
        Sprite* coin = Sprite::create("CommonCoinOnDesk.png");
        coin->setPosition(start);
        coin->setScale(0);
        add(coin, 100 - k);
        // Only the leading coin has a tail, and as the coin's child the tail leaves with it.
        if (k == 0) addParticles(coin, "CoinGenTail.plist", centreOf(coin), -1, false);
        std::vector<IntervalAction*> flight{
            act::wait(0.05f * static_cast<float>(k)),
            act::together(act::bounceOut(act::scaleTo(0.2f, 0.5f)), act::jumpBy(0.3f, {0, 0}, 20, 1)),
            act::wait(0.05f * static_cast<float>(k + 1)),
            act::together(act::moveTo(1.0f, CoinCounterTarget),
                          act::sequence(act::scaleTo(0.3f, 2), act::scaleTo(0.7f, 0.5f))),
            act::fadeOut(0.1f)};
        if (k == 0) flight.push_back(act::call([] { Sound_StarGoInPanel(); }));
        if (k == 2) {
            flight.push_back(act::call([this, amount] {
                // With a balance of 600 and stars of 20 and 30 in flight, the counter shows 550,
                // then 570, then 600. Working from the balance each time also picks up coins
                // gained elsewhere meanwhile.
                const int before = ShownCoins;
                FlyingCoins -= amount;
                ShownCoins = getCoin() - FlyingCoins;
                log("prevCoin : %d", before);
                log("getCoin() : %d", getCoin());
                // A count still running from the previous star would write to the same label.
                CoinCounterLabel->stopActions();
                CoinCounterLabel->run(CountUpAction::create(0.2f, before, ShownCoins,
                                                            [](long long coins) { return format("%lld", coins); }));
            }));
        }
        // Comes last, because the steps before it run on this sprite.
        flight.push_back(act::removeSelf());
        coin->run(act::sequence(flight));
    }
}

// Level 7 gives "_CurrentLevelVideoStatus7". The ad is requested and its unlock checked under the
// same key, so both must build it here.
std::string SuccessPopup::videoKey() const { return format("%s%d", "_CurrentLevelVideoStatus", WhichLevel); }

void SuccessPopup::tapVideo() {
    // The endless pulse would fight with the tap effect over the button's scale.
    VideoButton->stopActions();
    TapEffect(VideoButton, 1, 1);
    ButtonSound();
    // Holds off further taps for half a second, so a double tap does not ask for two ads.
    Touch_Method(0.5f);
    if (getCurLevel_VideoStatus(WhichLevel)) {
        grantVideo();
        return;
    }
    demoClass::showVideoAd(videoKey());
    // Interval 0 checks on every frame; videoCallBack ends the polling itself once the item is
    // unlocked.
    callRepeating("videoCallBack", 0, [this](float dt) { videoCallBack(dt); });
}

void SuccessPopup::videoCallBack(float) {
    if (!demoClass::isItemUnlock(videoKey())) return;
    cancelCall("videoCallBack");
    grantVideo();
}

// Can be called at any time and from several places, since it does nothing without a button,
// before the unlock or after the first payment.
void SuccessPopup::grantVideo() {
    if (VideoPaid || !VideoButton || !demoClass::isItemUnlock(videoKey())) return;
    VideoPaid = true;
    // This is the amount the score board shows, so paying it once more makes the double: 120
    // becomes 240.
    const int coins = getCurLevel_GetCoin();
    {
        // The inner block limits the commit to these three writes and ends it before the display
        // work.
        ProgressCommit commit;
        setCurLevel_VideoStatus(WhichLevel, true);
        INCCoin(coins);
        incAchievment(WatchAdsCounter, 1, 0);
    }
    // Raised in the same call as the balance, so update sees no difference and the counter waits
    // for the coins to land.
    FlyingCoins += coins;
    AddCoinToPanel(coins, ScoreBoard->position(), 0);
    // A count-up still running would overwrite the doubled figure.
    Score->stopActions();
    Score->setText(format("%lld", 2LL * coins));
    VideoButton->stopActions();
    VideoButton->setPosition(FarAway);
}

// Picks up balance changes that have no coin flight. It stays off the coin label while a count-up
// runs on it, and rewrites either label only when its value has changed.
void SuccessPopup::update(float dt) {
    ResultPopup::update(dt);
    if (CoinCounterLabel->actionCount() == 0 && getCoin() - FlyingCoins != ShownCoins) {
        ShownCoins = getCoin() - FlyingCoins;
        CoinCounterLabel->setText(format("%d", ShownCoins));
    }
    const std::string diamonds = format("%d", getDiamond());
    if (DiamondCounterLabel->text() != diamonds) DiamondCounterLabel->setText(diamonds);
}

// The shop opens after a bounce of 0.4 s. onTouchesBegan ignores a counter that is still bouncing,
// so repeated taps on it don't stack up shops.
void SuccessPopup::openShop(Sprite* counter, int tab) {
    ButtonSound();
    counter->run(act::sequence(act::scaleTo(0.2f, 1.1f), act::scaleTo(0.2f, 1), act::call([this, tab] {
                                   MainShop* shop = MainShop::create();
                                   if (!shop) return;
                                   add(shop, 10000);
                                   shop->WhichShopOpen(tab);
                               })));
}

void SuccessPopup::onTouchesBegan(const Touch& touch) {
    const Point at = touch.location();
    if (Retry->isHit(at)) {
        // An ad whose unlock has arrived but was not yet picked up by the polling still pays
        // before the popup goes.
        grantVideo();
        RetryLevel();
    } else if (Next->isHit(at)) {
        grantVideo();
        pressButton(Next);
        isFromSuccess = true;
        // Runs half a second after the tap, just before the level map is created.
        leaveToLevelMap(0.5f, 0.1f, [] {
            isReplayLevel = false;
            demoClass::Show_Banner();
            demoClass::ShowFullScreenAd();
        });
    } else if (VideoButton && VideoButton->isVisible() && VideoButton->isHit(at)) {
        tapVideo();
    } else if (CoinCounter->actionCount() == 0 && CoinCounter->isHit(at)) {
        openShop(CoinCounter, 0);
    } else if (DiamondCounter->actionCount() == 0 && DiamondCounter->isHit(at)) {
        openShop(DiamondCounter, 1);
    }
}
