/*
 * Builds the level's result panel and plays its reveal on timers, then hands over to the level
 * map. buildResultPanel reads the stored result once, creates the labels at their starting values
 * and queues the count-ups through at(); update watches the bar they drive and stamps a star at
 * each threshold. Touches go to the derived popup only while the backdrop has no action running
 * and Leaving is false. The backdrop and Content must exist before the panel is built, and
 * Start_Vocal has to run after it, since it animates the views it finds there.
 */
#include "Classes/level/ResultPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* PanelFont = "Montserrat-Bold.otf";
constexpr const char* SystemFont = "Arial Rounded MT Bold";
constexpr Color4B Brown{115, 27, 0, 255};
constexpr const char* CoinBurst = "SuccessCoinParticle.plist";
constexpr const char* CoinCountSound = "coin count.mp3";
// Where the three stars sit along the bar, as fractions of its width, and the bar's
// percentage each one needs.
constexpr float StarAlongBar[3] = {0.5f, 0.75f, 0.95f};
constexpr float StarThreshold[3] = {50, 75, 100};

// Two digits below 10; a negative part (the clock stops one step past zero) reads as 0.
std::string clockPart(int value) {
    value = std::max(value, 0);
    return value < 10 ? format("0%d", value) : format("%d", value);
}

// In the node's own coordinates, so it suits a child's position, not a sibling's.
Point centreOf(const Node* node) { return {node->size().width / 2, node->size().height / 2}; }

Sprite* addSprite(Node* parent, const std::string& file, Point position, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

// Purely decorative: if the effect can't be created, nothing is added and the caller carries on.
// The effect removes itself, so no pointer is kept.
void burst(Node* parent, const std::string& file, Point position, int z) {
    ParticleSystem* particles = ParticleSystem::create(file);
    if (!particles) return;
    particles->setPosition(position);
    particles->setAutoRemove(true);
    parent->add(particles, z);
}

// A count of a label in the panel, left-aligned from its anchor at the left.
Label* countLabel(Node* parent, Point position, float size, Size box) {
    // Anchored at the left so that the first digit stays put as the count gains digits; a text too
    // wide for the box shrinks.
    Label* label = Label::createWithFont("0", PanelFont, size, box, TextAlign::Left);
    label->setShrinkToFit(true);
    label->setTextColor(Brown);
    label->setAnchor({0, 0.5f});
    label->setPosition(position);
    parent->add(label);
    return label;
}

std::string number(long long value) { return format("%lld", value); }

}  // namespace

CountUpAction* CountUpAction::create(float seconds, long long from, long long to, Format format,
                                     std::function<void()> atFirstStep) {
    return engine::create<CountUpAction>(seconds, from, to, std::move(format), std::move(atFirstStep));
}

bool CountUpAction::init(float seconds, long long from, long long to, Format format,
                         std::function<void()> atFirstStep) {
    from_ = from;
    to_ = to;
    format_ = std::move(format);
    atFirstStep_ = std::move(atFirstStep);
    // A count of no span is a single step at once.
    return IntervalAction::init(from == to ? 0.0f : seconds);
}

// The starting value is shown before the callback runs, so sound and particles begin with the
// label already reset. The callback runs at each start of the action, not once in its lifetime.
void CountUpAction::start(Node* target) {
    IntervalAction::start(target);
    show(from_);
    if (atFirstStep_) atFirstStep_();
}

// Rounds down to whole steps: from 10 to 13, t = 0.5 gives floor(1.5) = 1 and shows 11. The end
// value is taken directly at t >= 1, so rounding can't leave the label one short.
void CountUpAction::update(float t) {
    const long long span = to_ - from_;
    const double reached = std::floor(static_cast<double>(std::clamp(t, 0.0f, 1.0f)) * static_cast<double>(span));
    show(t >= 1 ? to_ : from_ + static_cast<long long>(reached));
}

// The copy carries the callback too, so running it plays the sound or burst again.
CountUpAction* CountUpAction::copy() const { return create(duration(), from_, to_, format_, atFirstStep_); }

// On a target that is not a label this does nothing. The format must be set, since calling an
// empty std::function throws.
void CountUpAction::show(long long value) {
    if (auto* label = dynamic_cast<Label*>(target())) label->setText(format_(value));
}

// SuccessPopup calls this before it creates any sprite, so the cache is cleared ahead of the
// popup's own pictures.
void ResultPopup::purgeTextures() {
    TextureCache& textures = Director::get().textures();
    textures.removeAll();
    textures.removeUnused();
}

void ResultPopup::showBannerSoon() {
    callOnce("Show_Banner", 0.5f, [](float) { demoClass::Show_Banner(); });
}

void ResultPopup::reportScreen(const std::string& name) {
    GoogleAnalytics::sendScreen(name);
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
}

// The handler returns true even for a touch it ignores, so the popup claims it. It reads Backdrop
// through isLocked, so addBackdropAndContent must have run before the first touch arrives. Updates
// start here too, possibly before the result bar exists.
void ResultPopup::addListeners() {
    auto began = [this](const Touch& touch) {
        if (!Leaving && !isLocked()) onTouchesBegan(touch);
        return true;
    };
    auto listeners = ListenAsScreen(this, true, ScreenTouches{began, {}, {}}, [this] { EnableKeyBack(); });
    Keys = listeners.keys;
    Listener = listeners.touches;
    startUpdate();
}

void ResultPopup::addBackdropAndContent() {
    Size window = Director::get().windowSize();
    Backdrop = addSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    // Invisible and at scale 0 until Start_Vocal animates them; without that call the popup would
    // stay unseen.
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(0);
    add(Content);
}

void ResultPopup::scheduleOpening() {
    // The zero delay leaves the call to the scheduler, so an init that builds its panel after this
    // line still has its views in Content when Start_Vocal loops over them.
    callOnce("Start_Vocal", 0, [this](float) { Start_Vocal(); });
}

// The 0.7 s fade also keeps the buttons locked, because isLocked counts the backdrop's actions.
// The panel waits 0.5 s and then grows for 0.5 s, so its opening sound comes at about 1 s.
void ResultPopup::Start_Vocal() {
    Backdrop->run(act::fadeIn(0.7f));
    Content->setAnchor({0.5f, 0.25f});
    Content->setPosition(0, 20);
    Content->run(act::sequence(act::wait(0.5f), act::backOut(act::scaleTo(0.5f, 0.95f)), act::call([] { PopupOpenSFX(); })));
    for (Node* child : Content->children()) {
        // The jump has no displacement, so each view lands where it started. Tag 0 marks the views
        // that stay still: the panel and the title.
        if (child->tag() != 0) child->run(act::backInOut(act::jumpBy(1.5f, {0, 0}, 20, 1)));
    }
}

void ResultPopup::Touch_Method(float seconds) { Backdrop->run(act::wait(seconds)); }

void ResultPopup::EnableKeyBack() { Keys->setEnabled(true); }

// Any backdrop action locks the buttons, be it the opening fade or a wait from Touch_Method. With
// several at once, the lock lasts until the last one ends.
bool ResultPopup::isLocked() const { return Backdrop->actionCount() > 0; }

// `translated` only chooses the font; the text is used as given, so callers pass it through
// MultiLanguage first.
Label* ResultPopup::panelLabel(const std::string& text, bool translated, float size, Color4B color, Size box,
                               TextAlign align) {
    Label* label = translated && LanguageID != 0 ? Label::createWithSystemFont(text, SystemFont, size, box, align)
                                                 : Label::createWithFont(text, PanelFont, size, box, align);
    label->setShrinkToFit(true);
    label->setTextColor(color);
    return label;
}

Sprite* ResultPopup::addToContent(const std::string& file, Point position) { return addSprite(Content, file, position); }

// The time counts from this call, so the delays line up with each other only when they are queued
// together while the popup is built.
void ResultPopup::at(float seconds, std::function<void()> what) {
    run(act::sequence(act::wait(seconds), act::call(std::move(what))));
}

// The button must already be at scale 0, or it would be visible before its turn.
void ResultPopup::popButtonIn(Sprite* button, float seconds, const std::string& sound) {
    at(seconds, [button, sound] {
        PlayEffectOnce(sound);
        button->run(act::backOut(act::scaleTo(0.5f, 1)));
    });
}

// Needs Content. The figures are read here once, and the delayed steps work from captured copies
// or the resultCoins and resultTips members, because the locals are gone by the time they run.
void ResultPopup::buildResultPanel(const Look& look) {
    Sprite* panel = addToContent("SP_Popup.png", {584, 332});
    panel->setScale(1.2f);
    panel->setTag(0);

    Title = panelLabel(MultiLanguage(look.title), true, look.titleSize, Color4B::WHITE, look.titleBox);
    Title->enableOutline(Color4B::BLACK, 2);
    Title->setPosition(583, 571);
    Title->setTag(0);
    Content->add(Title);

    Label* levelName =
        panelLabel(MultiLanguage("Level ") + format("%d", WhichLevel), true, 45, Brown, {260, 45});
    levelName->setPosition(584, look.levelNameY);
    Content->add(levelName);

    Sprite* barFrame = addToContent("SP_Progresss.png", {578, 458});
    ResultBar = ProgressTimer::create(Sprite::create("SP_Progresss2.png"));
    ResultBar->setType(ProgressTimer::Type::Bar);
    // The midpoint at the left edge and a change rate in x alone make the bar grow from left to
    // right.
    ResultBar->setMidpoint({0, 0.5f});
    ResultBar->setChangeRate({1, 0});
    ResultBar->setPercentage(0);
    ResultBar->setPosition(centreOf(barFrame));
    barFrame->add(ResultBar);
    const float barWidth = ResultBar->size().width;
    for (std::size_t i = 0; i < StarFill.size(); ++i) {
        addSprite(ResultBar, "SP_Star_Line.png", {barWidth * StarAlongBar[i], 15});
        Sprite* star = addSprite(ResultBar, "SP_Star.png", {barWidth * StarAlongBar[i], -15});
        StarFill[i] = addSprite(star, "SP_StarFill.png", centreOf(star));
        // Scale 0 also means "not stamped yet" to update, so nothing else may set a star's scale
        // to 0.
        StarFill[i]->setScale(0);
    }
    addSprite(ResultBar, "SP_ProgressCoin.png", {21, 18});

    const int served = getCurLevel_ServedCustomer();
    const int target = getCurLevel_TargetCustomer();
    resultCoins = getCurLevel_GetCoin();
    resultTips = getCurLevel_GetTips();
    const int coinTarget = getCurLevel_GetCoinTarget();

    Sprite* user = addToContent("SP_User.png", {345, 290});
    Served = countLabel(user, {65, 24}, 50, {93, 50});
    auto servedText = [target](long long count) { return format("%lld/%d", count, target); };
    Served->setText(servedText(0));

    Sprite* coin = addToContent("SP_Coin.png", {518, 290});
    Coins = countLabel(coin, {64, 34}, 55, {93, 55});
    Tips = countLabel(coin, {48, -4}, 35, {123, 35});
    auto tipsText = [](long long tips) { return format("+Tips %lld", tips); };
    Tips->setText(tipsText(0));

    Sprite* clock = addToContent("SP_Clock.png", {682, 290});
    TimeLeft = countLabel(clock, {52, 21}, 55, {123, 55});
    TimeLeft->setText(format("%s:%s", clockPart(getCurLevel_RemainingTimeMin()).c_str(),
                             clockPart(getCurLevel_RemainingTimeSec()).c_str()));

    ScoreBoard = addToContent("SP_CoinScoreBord.png", look.scoreBoard);
    Score = panelLabel("0", false, 55, Color4B::WHITE, {66, 55});
    Score->enableOutline(Color4B::BLACK, 2);
    Score->setPosition(97, 28);
    ScoreBoard->add(Score, 0, "MainScore");

    const std::string message = look.message.empty() ? MultiLanguage(look.defaultMessage) : look.message;
    Message = panelLabel(message, true, look.messageSize, look.messageColor, {500, look.messageSize});
    if (look.messageOutlined) Message->enableOutline(Color4B::WHITE, 2);
    Message->setPosition(look.messageAt);
    Content->add(Message);

    at(2.0f, [this, served, servedText] { Served->run(CountUpAction::create(0.5f, 0, served, servedText)); });
    at(3.0f, [this, coin, tipsText] {
        // Discards can leave fewer coins than the tips that were counted.
        const int withoutTips = std::max(0, resultCoins - resultTips);
        // With 120 coins of which 30 are tips, this counts to 90 beside "+Tips 30", and the score
        // board later shows 120.
        Coins->run(CountUpAction::create(1.0f, 0, withoutTips, number,
                                         [coin] { burst(coin, CoinBurst, centreOf(coin), 100); }));
        Tips->run(CountUpAction::create(1.0f, 0, resultTips, tipsText, [] { PlayEffectOnce(CoinCountSound); }));
    });
    at(4.0f, [this, coinTarget] {
        // Multiplied before dividing, in 64 bits, so the product can't overflow and the fraction
        // is dropped only at the end: 149 of 200 gives 74, just short of the second star, and 150
        // gives 75. Without a target, any coins fill the bar and none leave it empty.
        std::int64_t percent = 0;
        if (coinTarget > 0) {
            percent = static_cast<std::int64_t>(resultCoins) * 100 / coinTarget;
        } else if (resultCoins > 0) {
            percent = 100;
        }
        ResultBar->run(act::progressTo(1.0f, static_cast<float>(percent)));
        Sprite* board = ScoreBoard;
        Score->run(CountUpAction::create(1.0f, 0, resultCoins, number, [board] {
            PlayEffectOnce(CoinCountSound);
            burst(board, CoinBurst, {30, board->size().height / 2}, 100);
        }));
    });
}

// Polls the moving bar instead of timing the stars. Each star is tested by itself, so a frame that
// crosses two thresholds stamps both.
void ResultPopup::update(float) {
    const float percent = ResultBar ? ResultBar->percentage() : 0;
    for (int star = 3; star >= 1; --star) {
        if (percent >= StarThreshold[star - 1] && starFill(star)->scaleX() == 0) stampStar(star);
    }
}

// The scale leaves 0 at once, so the next update does not stamp the star again. The star is hidden
// until its action starts, which keeps it from flashing at eight times its size.
void ResultPopup::stampStar(int star) {
    Sprite* fill = starFill(star);
    fill->setVisible(false);
    fill->setScale(8);
    fill->run(act::sequence(act::show(), act::scaleTo(0.2f, 1), act::wait(0.1f), act::call([fill] {
                                burst(fill, "SuccessStarParticle.plist", centreOf(fill), 10);
                                Sound_StarFill();
                            })));
}

// One way: Leaving is not reset afterwards, so a caller must go on to leave the screen, as
// RetryLevel does with leaveToLevelMap.
void ResultPopup::pressButton(Sprite* button) {
    ButtonSound();
    TapEffect(button, 1, 1);
    // The popup keeps every touch from here on, so nothing on the floor below reacts to a tap
    // in the moment before the level map replaces it.
    Leaving = true;
    // Keeps the back key from acting during the delay before the scene changes.
    Keys->setEnabled(false);
}

// The flags are stored and flushed when the delay is over, just before the level map is created,
// so they are in place for it to read.
void ResultPopup::RetryLevel() {
    pressButton(Retry);
    leaveToLevelMap(0.4f, 1.0f, [] {
        Store& store = Director::get().store();
        store.setBool("isFromRetry", true);
        store.setBool("isFromRetrySuccess", true);
        flushProgress();
        isReplayLevel = true;
    });
}

// `beforeLeaving` runs ahead of createScene, so the new scene is built with its changes made. It
// is called without a test and must not be empty.
void ResultPopup::leaveToLevelMap(float delay, float fadeSeconds, std::function<void()> beforeLeaving) {
    callOnce("LeaveToLevelMap", delay, [fadeSeconds, beforeLeaving = std::move(beforeLeaving)](float) {
        beforeLeaving();
        Director::get().replaceScene(LevelScreen::createScene(), Transition::circle(fadeSeconds));
    });
}
