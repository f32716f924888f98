/*
 * Shows three daily challenge cards with their progress and coin rewards, plus a countdown to
 * local midnight. Create_PlayArea loads the progress and builds the cards,
 * DailyChallengeSetInPopup gives each its text and claim state, and Start_Vocal plays the opening.
 * The coin panel's tag holds the claim state and the coin label's tag the payout, which a tap
 * passes on to Claim. A stored flag per card records the claim for later popups. Actions running
 * on Backdrop also serve as the touch lock.
 */
#include "Classes/meta/DailyChallenge.h"

#include <algorithm>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/DailyChallengeCards.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MetaText.h"
#include "Classes/meta/PowerUp.h"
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
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace engine;

namespace {

struct Challenge {
    const char* title;
    const char* description;
    const char* picture;
    int coins;
};

// Indexed by kind, so the order has to agree with the kinds that DailyChallengeKindOfCard,
// DailyChallengeTarget and getIsAchievmentCompleted work with.
constexpr std::array<Challenge, DailyChallengeKindCount> Challenges{{
    {"Classic Challenge", "Watch 3 Ads To Get Diamonds", "Ad_3_Times.png", 100},
    {"Server Challenge", "Treat 50 Customers In A Day", "Treat50Customer.png", 150},
    {"Power Up Challenge", "Use 2 Power Ups In One Level In A Day", "Use2PowerUP.png", 170},
    {"Completion Challenge", "Complete 5 Levels In A Day", "Complet5Level.png", 80},
    {"Ionic Challenge", "Get 1000 Coins In A Day", "Get1000Coins.png", 100},
    {"Master Challenge", "Play 3 Levels Without Losing Any Customers", "Play3LevelWithoutLoosing.png", 200},
}};
constexpr std::array<float, 3> CardX{342, 572, 802};
constexpr int SecondsADay = 24 * 60 * 60;

Label* addText(Node* parent, const std::string& text, float size, Size box, Point position, Color4B colour) {
    Label* label = CreateTextLabel(text, size, box);
    label->setTextColor(colour);
    label->setPosition(position);
    parent->add(label);
    return label;
}

// The key is made from Running_View and the card's place, not from its kind: with Running_View at
// 4, card 2 uses "FirstTimeComplet_4_2". The same card gets a new, unclaimed key when Running_View
// changes.
std::string claimKey(int card) { return format("FirstTimeComplet_%d_%d", Running_View, card); }

}  // namespace

// The kind isn't checked; it has to be from 0 to DailyChallengeKindCount - 1.
int DailyChallenge::CoinReward(int kind) { return Challenges[index(kind)].coins; }

Scene* DailyChallenge::createScene() {
    Scene* scene = Scene::create();
    if (DailyChallenge* layer = create()) scene->add(layer);
    return scene;
}

DailyChallenge* DailyChallenge::create() { return engine::create<DailyChallenge>(); }

bool DailyChallenge::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Welkabury  : DailyChallenge");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    Listener = listeners.touches;

    Size window = Director::get().windowSize();
    Backdrop = AddSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(0);
    Content->setPosition(0, -10);
    add(Content);
    CloseButton = AddSprite(Content, "Ep_Close.png", {897, 540}, 100);

    // Scheduled rather than called, because Start_Vocal animates the cards that Create_PlayArea
    // makes on the next line.
    callOnce("Start_Vocal", 0, [this](float) { Start_Vocal(); });
    Create_PlayArea();
    return true;
}

// Plays the opening: Content grows past full size to 1.1 and then settles at 1. The fade on
// Backdrop also keeps taps ignored for its 0.3 seconds, because onTouchesBegan checks for running
// actions there.
void DailyChallenge::Start_Vocal() {
    Backdrop->run(act::fadeIn(0.3f));
    Content->setAnchor({0.5f, 0});
    Content->setScale(0);
    Content->run(act::sequence(act::backOut(act::scaleTo(0.3f, 1.1f)),
                               act::together(act::elasticOut(act::scaleTo(0.3f, 1.0f), 0.3f),
                                             act::call([] { PopupOpenSFX(); }))));
    for (int i = 0; i < 3; ++i) {
        // The durations are 0, 0.4 and 0.8 seconds after a wait of 0.2, so the cards reach full
        // size one after another, the last at 1.0.
        Cards[index(i)].card->run(act::sequence(act::wait(0.2f), act::backOut(act::scaleTo(0.4f * i, 1))));
    }
}

void DailyChallenge::Create_PlayArea() {
    Sprite* panel = AddSprite(Content, "DC_Popup.png", {568, 340});
    Label* heading = CreateFontLabel(MultiLanguage("Daily Challenges"), "Montserrat-Bold.otf", 55, {280, 50});
    heading->setTextColor(Color4B::WHITE);
    heading->enableOutline(Color4B::BLACK, 2);
    heading->setPosition(366, 433);
    panel->add(heading);

    Sprite* time = AddSprite(Content, "DC_TImePanel.png", {568, 156});
    Label* next = addText(time, MultiLanguage("New Challenges In"), 55, {343, 55}, {114, 65}, {115, 27, 0, 255});
    next->enableBold();
    // The figures are just a first text; TimerStart replaces them with the time left.
    Countdown = Label::createWithFont(format("%02d:%02d:%02d", 1, 1, 1), "Montserrat-Bold.otf", 35, {140, 54},
                                      TextAlign::Left);
    Countdown->setShrinkToFit(true);
    Countdown->setTextColor(Color4B::WHITE);
    Countdown->enableOutline(Color4B::BLACK, 2);
    Countdown->enableShadow(Color4B::BLACK, {2, -2}, 0);
    Countdown->setAnchor({0, 0.5f});
    Countdown->setPosition(63, 22);
    time->add(Countdown);
    callRepeating("TimerStart", 0, [this](float dt) { TimerStart(dt); });

    // Loads the progress of every kind before the cards are built, since DailyChallengeSetInPopup
    // reads it. Despite the function's name, the value is used as a count to compare with the
    // target.
    for (int kind = 0; kind < DailyChallengeKindCount; ++kind) Progress[index(kind)] = getIsAchievmentCompleted(kind);

    for (int j = 0; j < 3; ++j) {
        Card& c = Cards[index(j)];
        c.card = AddSprite(Content, "DC_Popup2.png", {CardX[index(j)], 366});
        c.card->setScale(0);
        c.coinPanel = AddSprite(c.card, "DC_CoinPanel.png", {114, 49});
        c.scoreBackground = AddSprite(c.card, "DailyChallange_ScoreBG.png", {20, 234});
        int kind = DailyChallengeKindOfCard(j);
        c.coinLabel = CreateFontLabel(format("%d", CoinReward(kind)), "Montserrat-Bold.otf", 55, {143, 55});
        c.coinLabel->setTextColor({68, 111, 33, 255});
        c.coinLabel->enableOutline({200, 217, 109, 255}, 2);
        c.coinLabel->setPosition(114, 30);
        c.coinPanel->add(c.coinLabel);
        const Challenge& challenge = Challenges[index(kind)];
        // Has to come last in the loop: for a finished challenge it changes the coin panel and
        // coin label made above.
        DailyChallengeSetInPopup(j, challenge.description, challenge.picture, challenge.title, kind);
    }
}

// Fills one card and puts it in one of three states: unfinished, claimable or already claimed. The
// card number selects the widgets and the stored flag, while kind selects target, progress and
// reward.
void DailyChallenge::DailyChallengeSetInPopup(int card, const std::string& description, const std::string& picture,
                                              const std::string& title, int kind) {
    Card& c = Cards[index(card)];
    int target = DailyChallengeTarget(kind);
    int& progress = Progress[index(kind)];
    // progress is a reference, so the cap is written back to the array. With a target of 50, a
    // count of 63 becomes 50, shows as "50/50" and fills the bar exactly.
    progress = std::min(progress, target);

    AddSprite(c.card, picture, {116, 243})->setScale(0.7f);
    c.description = addText(c.card, MultiLanguage(description), 35, {193, 60}, {111, 183}, Color4B::WHITE);
    c.description->enableOutline(Color4B::BLACK, 1);
    c.title = addText(c.card, "-- " + MultiLanguage(title), 50, {193, 50}, {107, 129}, Color4B::WHITE);
    c.title->enableOutline(Color4B::BLACK, 1);
    c.count = CreateFontLabel(format("%d/%d", progress, target), "ARLRDBD.TTF", 55, {40, 25});
    c.count->setTextColor(Color4B::WHITE);
    c.count->setPosition(CentreOf(c.scoreBackground) + Point{-3, 3});
    c.scoreBackground->add(c.count);
    Sprite* barBack = AddSprite(c.card, "DC_ProgressBG.png", {113, 95});
    c.bar = ProgressTimer::create(Sprite::create("DC_ProgressFill.png"));
    c.bar->setType(ProgressTimer::Type::Bar);
    c.bar->setMidpoint({0, 0.5f});
    c.bar->setChangeRate({1, 0});
    // Multiplying before the integer division keeps the fraction: 2 of 3 gives 200 / 3 = 66, where
    // 2 / 3 would give 0. The target must not be 0.
    c.bar->setPercentage(static_cast<float>(progress * 100 / target));
    c.bar->setPosition(CentreOf(barBack));
    barBack->add(c.bar);
    // An unfinished card stops here without the Claimable tag, so a tap on its coin panel pays
    // nothing.
    if (progress < target) return;

    c.completed = addText(c.card, MultiLanguage("Completed"), 65, {180, 50}, {111, 173}, Color4B::WHITE);
    c.completed->enableOutline(Color4B::BLACK, 1);
    c.description->setVisible(false);
    c.coinLabel->setText(MultiLanguage("Claim") + format(" %d", CoinReward(kind)));
    c.coinPanel->setTag(Claimable);
    // Claim reads the payout from this tag, so it doesn't need to know the card's kind.
    c.coinLabel->setTag(CoinReward(kind));
    // Checked after the claimable state is set, so that a stored claim overrides it.
    if (Director::get().store().getBool(claimKey(card))) {
        c.coinLabel->setText(MultiLanguage("Claimed"));
        c.coinPanel->setTag(ClaimedTag);
    }
}

void DailyChallenge::TimerStart(float) {
    LocalTime now = Director::get().clock().localNow();
    // At 18:30:15, 66615 seconds have passed and 19785 are left, shown as 05:29:45. At midnight
    // exactly the result is 24:00:00, and the last second of the day shows 00:00:01.
    int left = SecondsADay - (now.hour * 3600 + now.minute * 60 + now.second);
    Countdown->setText(format("%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60));
}

// Locks the popup for the given time: the wait does nothing itself, but onTouchesBegan ignores
// taps while Backdrop has an action. Any fade under way stops where it is.
void DailyChallenge::Touch_Method(float seconds) {
    Backdrop->stopActions();
    Backdrop->run(act::wait(seconds));
}

void DailyChallenge::EnableKeyBack() { KeyListener->setEnabled(true); }

bool DailyChallenge::isShowing() const { return Content->scaleX() != 0 && Content->scaleY() != 0; }

bool DailyChallenge::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // Covers the opening fade, the closing and any lock set by Touch_Method.
    if (Backdrop->actionCount() > 0) return true;
    if (CloseButton->isHit(touch.location())) {
        Close();
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        Sprite* panel = Cards[index(i)].coinPanel;
        if (!panel->isHit(touch.location())) continue;
        // A tap on a panel that isn't claimable ends the search too, but does nothing.
        if (panel->tag() == Claimable) Claim(i);
        return true;
    }
    return true;
}

void DailyChallenge::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void DailyChallenge::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

// Closes in a fixed order: it stops the popup's own actions and calls, locks the touches, and then
// runs the closing animation, which ends by resuming the parent screen.
void DailyChallenge::Close() {
    Listener->setSwallowing(false);
    stopActions();
    // This also ends the TimerStart calls, so the countdown stands still from here on.
    cancelAllCalls();
    ButtonSound();
    TapEffect(CloseButton, 1, 1);
    // Has to come before the fade, because it stops all actions on Backdrop. The fade lasts 0.45
    // seconds but Content needs 0.9, and the longer wait keeps taps ignored in between.
    Touch_Method(10);
    Backdrop->run(act::fadeTo(0.45f, 0));
    Content->run(act::sequence(act::wait(0.5f), act::call([] { PopupCloseSFX(); }), act::backIn(act::scaleTo(0.4f, 0)),
                               act::call([this] {
                                   if (auto* map = dynamic_cast<LevelScreen*>(parent())) map->EnterLevelScreen();
                                   if (auto* powerUp = dynamic_cast<PowerUp*>(parent())) powerUp->EnterPowerUp();
                               })));
}

// Marks the card as claimed before anything else, so a second tap no longer finds it claimable. If
// the store already holds the flag, the card still changes to "Claimed" but nothing is paid.
void DailyChallenge::Claim(int card) {
    Card& c = Cards[index(card)];
    c.coinPanel->setTag(ClaimedTag);
    ButtonSound();
    c.coinLabel->setText(MultiLanguage("Claimed"));
    // Another popup (a closed one kept attached) may have claimed this card meanwhile.
    if (Director::get().store().getBool(claimKey(card))) return;
    int coins = c.coinLabel->tag();
    TopPanel* bar = nullptr;
    if (LevelScreen* map = nearest<LevelScreen>()) bar = map->TopPanelLayer;
    Sound_CoinAdd();
    {
        // The claim flag and the coins stand or fall together.
        ProgressCommit commit;
        Director::get().store().setBool(claimKey(card), true);
        flushProgress();
        if (bar) {
            // The coin panel's position is relative to the card, so it goes through world
            // coordinates into the popup's own.
            bar->AddCoinToPanel(coins, toLocal(c.card->toWorld(c.coinPanel->position())));
        } else {
            // Without a LevelScreen there is no panel to add to, so the coins are added directly.
            INCCoin(coins);
        }
    }
}
