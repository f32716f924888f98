/*
 * Runs a shop of three tabs with five cards each: four packs and one free video. A tap only asks
 * the platform for the pack or the video; update looks on each call for what has been granted and
 * pays it into the nearest currency bar. A paid video starts a countdown whose start time is kept
 * in the store, so the next shop opened can resume it. Touches are held back while Backdrop has a
 * running action, which makes its fade and the waits of Touch_Method the shop's input lock. Tabs
 * are hidden by moving their layers far away, and both hit tests and tabOnScreen depend on that.
 */
#include "Classes/shop/MainShop.h"

#include <cstdlib>
#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* ShopFont = "Montserrat-Bold.otf";
constexpr const char* SystemFont = "Arial Rounded MT Bold";
// Far beyond the screen, so the cards of a hidden tab cannot be hit although they stay visible
// nodes.
constexpr Point OffScreen{100000, 100000};
// One key for three uses: the ad request, the check whether it has paid, and the store flag
// cleared at payment.
constexpr const char* VideoReward = "item2";
// Names the repeating tick; both places that start it and the one that cancels it must use the
// same key.
constexpr const char* CooldownKey = "TimerCount";
constexpr int CooldownLength = 3;
constexpr int WatchAdsCounter = 0;
constexpr Color4B AmountColour{76, 111, 11, 255};

// Indexed by card: 0..3 are the packs in two rows of two, and 4 is the video in the middle. The
// picture and price tables follow the same order.
constexpr Point CardAt[5] = {{339, 395}, {802, 395}, {339, 208}, {802, 208}, {573, 301}};
constexpr Point PictureAt[5] = {{85, 123}, {75, 123}, {80, 127}, {80, 127}, {135, 227}};
// Coin prices as numbers (the video's is never shown), the others as the store lists them.
constexpr int CoinPrices[5] = {60, 130, 260, 390, 990};
constexpr const char* DiamondPrices[5] = {"\u20b9 80", "\u20b9 259", "\u20b9 399", "\u20b9 990", ""};
constexpr const char* StorePrices[5] = {"\u20b9 10", "\u20b9 45", "\u20b9 120", "\u20b9 250", ""};

// What differs between the tabs when their cards are built; positions inside a card are in the
// card's own space.
struct CardLook {
    const char* picture;  // with the card's number 1..5
    const char* panel;
    const char* videoPanel;
    Point videoPanelAt;
    Size amountBox;
    Point videoIconAt;
    const char* videoText;
    float videoTextSize;
    Size videoTextBox;
    Point videoTextAt;
};

// Indexed by tab, so the rows must stay in the order coins, diamonds, store units.
constexpr CardLook Looks[3] = {
    {"MS_Coin%d.png", "MS_PanelCoin1.png", "MS_PanelCoin.png", {145, 82}, {80, 50}, {78, 41},
     "Watch Ad\nFor Free Coins", 100, {343, 110}, {225, 16}},
    {"MS_Diamond_%d.png", "MS_DiamondPanel.png", "MS_DiamondPanel.png", {145, 92}, {70, 50}, {67, 49},
     "Watch Ad For\nFree Diamonds", 120, {343, 120}, {236, 11}},
    {"MS_StoreObject_%d.png", "MS_SroreItemPanel.png", "MS_SroreItemPanel.png", {145, 92}, {70, 50}, {66, 47},
     "Watch Ad\nFor Free Store", 120, {343, 120}, {242, 15}},
};

Store& store() { return Director::get().store(); }

int cardAmount(int tab, int index) {
    const auto t = static_cast<ShopTab>(tab);
    // The video has to branch off first, because packs are stored four to a tab: card 4 of the
    // coin tab would read entry 0 * 4 + 4 = 4, the first diamond pack, and card 4 of the last tab
    // would read entry 12, past the end.
    return index == MainShop::VideoCard ? ShopVideoAmount(t) : ShopPackAt(t, index).amount;
}

// A tab button's place and label; mark is shared by the round marker and the thumbnail drawn over
// it.
struct TabLook {
    Point button;
    Point mark;
    const char* thumbnail;
    const char* text;
    float size;
    Size box;
    Point labelAt;
    float systemSize;
};

constexpr TabLook Tabs[3] = {
    {{334, 545}, {270, 543}, "MS_CoinThumb.png", "Coin", 35, {70, 35}, {109, 32}, 20},
    {{558, 547}, {492, 545}, "MS_DiamondThumb.png", "Diamond", 55, {125, 55}, {116, 29}, 20},
    {{785, 547}, {720, 545}, "MS_StoreThumb.png", "Store", 40, {80, 40}, {111, 29}, 19},
};

// A label in the shop's font, or in the system font for the other languages.
Label* shopLabel(const std::string& text, float size, Size box, float systemSize) {
    Label* label = LanguageID != 0 ? Label::createWithSystemFont(text, SystemFont, systemSize, box)
                                   : Label::createWithFont(text, ShopFont, size, box);
    label->setShrinkToFit(true);
    return label;
}

Sprite* addSprite(Node* parent, const std::string& file, Point position, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

void outline(Label* label, Color4B text, Color4B edge) {
    label->setTextColor(text);
    label->enableOutline(edge, 2);
}

}  // namespace

MainShop* MainShop::create() { return engine::create<MainShop>(); }

Scene* MainShop::createScene() {
    Scene* scene = Scene::create();
    if (MainShop* shop = create()) scene->add(shop);
    return scene;
}

bool MainShop::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Welkabury  : MainShop");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    ScreenListeners listeners = ListenAsScreen(this, true, &TouchLocation,
                                               [this](const Touch& touch) { return onTouchesBegan(touch); },
                                               [this] { EnableKeyBack(); });
    KeyBack = listeners.keys;
    Listener = listeners.touches;

    const Size window = Director::get().windowSize();
    Backdrop = addSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(1.1f);
    // Parked above the screen until Start_Vocal brings it down by IPAD_ADJUST + 1980, which leaves
    // it at 10 - IPAD_ADJUST.
    Content->setY(1990);
    add(Content);
    CloseButton = addSprite(Content, "Ep_Close.png", {917, 505}, 100);

    callOnce("Start_Vocal", 0, [this](float) { Start_Vocal(); });
    Create_PlayArea();
    // Bought packs are paid while the shop is open whichever card was tapped; the bar pays
    // those that complete after it closes.
    startUpdate();
    return true;
}

void MainShop::Start_Vocal() {
    // This fade also locks the input, since onTouchesBegan ignores touches while Backdrop has an
    // action. It ends after 0.3 s, before the 0.5 s slide does.
    Backdrop->run(act::fadeTo(0.3f, 255));
    Content->run(act::together(act::backInOut(act::moveBy(0.5f, {0, -(static_cast<float>(IPAD_ADJUST) + 1980)})),
                               KxSoundAction::create("well come pop up in.mp3", 0.37f, 0)));
}

void MainShop::Create_PlayArea() {
    for (int tab = 0; tab < 3; ++tab) {
        const auto k = static_cast<std::size_t>(tab);
        TabLayers[k] = Layer::create();
        // The coin tab stays at the origin and is the one shown unless WhichShopOpen picks
        // another.
        if (tab != CoinTab) TabLayers[k]->setPosition(OffScreen);
        Content->add(TabLayers[k]);
        addSprite(TabLayers[k], "MS_PopUp.png", {570, 312});
        createCards(tab);
    }
    createCooldown();
    // Needs the panel and label that createCooldown has just made, as it may show them at once.
    restoreCooldown();
    for (int tab = 0; tab < 3; ++tab) {
        const auto k = static_cast<std::size_t>(tab);
        const TabLook& look = Tabs[k];
        TabButtons[k] = addSprite(Content, tab == CoinTab ? "CWF_HighlightBtn.png" : "CWF_SimpleBtn.png", look.button);
        TabMarks[k] = addSprite(Content, tab == CoinTab ? "MS_HighLight_Round.png" : "MS_Simple_Round.png", look.mark, 2);
        addSprite(Content, look.thumbnail, look.mark, 2);
        TabLabels[k] = shopLabel(MultiLanguage(look.text), look.size, look.box, look.systemSize);
        outline(TabLabels[k], Color4B::WHITE, Color4B::BLACK);
        TabLabels[k]->setPosition(look.labelAt);
        TabButtons[k]->add(TabLabels[k]);
    }
}

void MainShop::createCards(int tab) {
    const auto t = static_cast<std::size_t>(tab);
    const CardLook& look = Looks[t];
    for (int index = 0; index < 5; ++index) {
        const auto i = static_cast<std::size_t>(index);
        const bool video = index == VideoCard;
        Sprite* card = addSprite(TabLayers[t], video ? "MS_PopUp2.png" : "MS_PopUp3.png", CardAt[i]);
        Cards[t][i] = card;
        // The pictures are numbered from 1, so coin card 0 loads MS_Coin1.png.
        addSprite(card, format(look.picture, index + 1), PictureAt[i]);
        Sprite* panel = addSprite(card, video ? look.videoPanel : look.panel, video ? look.videoPanelAt : Point{84, 56});
        const Size p = panel->size();

        Label* amount = tab == CoinTab ? shopLabel(format("%d", cardAmount(tab, index)), 50, look.amountBox, 50)
                                       : Label::createWithFont(format("%d", cardAmount(tab, index)), ShopFont, 50,
                                                               look.amountBox);
        amount->setShrinkToFit(true);
        amount->setTextColor(AmountColour);
        // The panel's centre, nudged by 10 and 2; the size comes from the sprite because the
        // panels use different pictures.
        amount->setPosition(10 + p.width / 2, 2 + p.height / 2);
        panel->add(amount);

        Label* price = tab == CoinTab
                           ? Label::createWithSystemFont(format("\u20b9 %d", CoinPrices[i]), ShopFont, 30, {100, 30})
                           : Label::createWithSystemFont(tab == DiamondTab ? DiamondPrices[i] : StorePrices[i],
                                                         SystemFont, 30, {100, 30});
        price->setShrinkToFit(true);
        price->setPosition(p.width / 2, -10);
        // The coin table holds a number for the video as well, so its label is made like the
        // others and then scaled to nothing.
        if (video && tab == CoinTab) price->setScale(0);
        panel->add(price);

        if (video) {
            Sprite* icon = addSprite(card, "MS_VideoIcon.png", look.videoIconAt);
            icon->setScale(0.5f);
            Label* text = shopLabel(MultiLanguage(look.videoText), look.videoTextSize, look.videoTextBox, 20);
            outline(text, Color4B::WHITE, Color4B::BLACK);
            text->setPosition(look.videoTextAt);
            icon->add(text);
        }
    }
}

void MainShop::createCooldown() {
    // A single panel serves all three tabs: it belongs to Content, not to a tab layer, and lies
    // over the place of the video card at z 10. Its visibility is also the flag by which tapCard
    // refuses the video.
    CooldownPanel = addSprite(Content, "MS_PopUp2.png", {573, 304}, 10);
    CooldownPanel->setTag(CooldownPanelTag);
    CooldownPanel->setOpacity(150);
    CooldownPanel->setVisible(false);
    const Size p = CooldownPanel->size();
    Label* notice = shopLabel(MultiLanguage("Ad Will be\nAvailable in"), 40, {200, 100}, 40);
    notice->setPosition(p.width / 2, p.height / 2 + 70);
    CooldownPanel->add(notice);
    CooldownLabel = Label::createWithFont("", ShopFont, 50, {200, 62});
    CooldownLabel->setShrinkToFit(true);
    CooldownLabel->setPosition(p.width / 2, p.height / 2 - 20);
    CooldownPanel->add(CooldownLabel);
}

void MainShop::showCooldown() {
    // Both numbers are padded to two digits, so 2 and 5 read "02 : 05".
    CooldownLabel->setText(format("%.2d : %.2d", CooldownMinutes, CooldownSeconds));
}

// Picks the cool-down up from the moment the last video paid. It reads only the minute of the
// hour and the day of the year, so a cool-down across an hour's turn ends early.
void MainShop::restoreCooldown() {
    const LocalTime now = Director::get().clock().localNow();
    const int paidMinute = store().getInt("MinTimeVideo");
    const int paidSecond = store().getInt("SecTimeVideo");
    const int paidDay = store().getInt("DayTimeVideo");
    const int length = store().getInt("TotalMint");
    const int left = store().getInt("StoredMintToCalculate");
    const int dm = std::abs(now.minute - paidMinute);
    int x = 0;
    // The second hand has not yet reached the paid second, so the current minute is still partly
    // unspent. Paid at minute 20, second 30, with length 3 and left 2: opening at minute 21,
    // second 10 gives dm 1 = 3 - 2, hence 2 minutes and 30 - 10 = 20 seconds.
    if (now.second < paidSecond && dm == length - left && left >= 0) {
        CooldownMinutes = left;
        x = paidSecond - now.second;
    } else {
        // With the same payment, opening at minute 20, second 45 gives 3 - 0 - 1 = 2 minutes and
        // 59 - 15 = 44 seconds. The minute is saved because the test above compares against it at
        // the next opening.
        CooldownMinutes = length - dm - 1;
        store().setInt("StoredMintToCalculate", CooldownMinutes);
        flushProgress();
        x = 59 - std::abs(now.second - paidSecond);
    }
    CooldownSeconds = x > 59 ? x - 59 : x;
    // A negative minute means the time is used up, and another day of the year drops the countdown
    // as well. The panel then stays hidden and the video card can be tapped.
    if (CooldownSeconds >= 1 && CooldownMinutes >= 0 && now.dayOfYear == paidDay) {
        showCooldown();
        CooldownPanel->setVisible(true);
        callRepeating(CooldownKey, 1.0f, [this](float) { TimerCount(); });
    }
}

void MainShop::startCooldown() {
    // Shown as "03 : 00" at once, without waiting for the first tick.
    CooldownMinutes = CooldownLength;
    CooldownSeconds = 0;
    showCooldown();
    const LocalTime now = Director::get().clock().localNow();
    store().setInt("MinTimeVideo", now.minute);
    store().setInt("SecTimeVideo", now.second);
    store().setInt("DayTimeVideo", now.dayOfYear);
    // Stored as 3 - 1 = 2, the minutes that remain whole once the first one is running;
    // restoreCooldown relies on length minus this value being 1 at the start.
    store().setInt("StoredMintToCalculate", CooldownMinutes - 1);
    store().setInt("TotalMint", CooldownMinutes);
    flushProgress();
    callRepeating(CooldownKey, 1.0f, [this](float) { TimerCount(); });
}

void MainShop::TimerCount() {
    // CooldownSeconds holds what the coming tick will show, and -1 marks the turn of a minute.
    // From 3 and 0 a tick shows "03 : 00" and leaves -1; the next turns that into 2 and 59 and
    // shows "02 : 59".
    if (CooldownSeconds < 0) {
        CooldownMinutes -= 1;
        CooldownSeconds = 59;
    }
    // Reached on the tick after "00 : 00" was shown. Hiding the panel is what makes the video card
    // answer again.
    if (CooldownMinutes < 0) {
        store().setInt("StoredMintToCalculate", 0);
        flushProgress();
        cancelCall(CooldownKey);
        CooldownPanel->setVisible(false);
        return;
    }
    showCooldown();
    CooldownSeconds -= 1;
}

void MainShop::ResetBtn() {
    for (std::size_t k = 0; k < 3; ++k) {
        TabButtons[k]->setPicture("CWF_SimpleBtn.png");
        // Full opacity marks a button that answers taps, so this undoes the 254 of the tab
        // selected before.
        TabButtons[k]->setOpacity(255);
        TabMarks[k]->setPicture("MS_Simple_Round.png");
        outline(TabLabels[k], Color4B::WHITE, Color4B::BLACK);
        TabLayers[k]->setPosition(OffScreen);
    }
}

void MainShop::selectTab(int tab) {
    // Runs before the range check, so a value outside 0..2 leaves no tab selected and no layer on
    // screen.
    ResetBtn();
    if (tab < 0 || tab > 2) return;
    const auto k = static_cast<std::size_t>(tab);
    TabButtons[k]->setPicture("CWF_HighlightBtn.png");
    // A selected tab's button does not answer taps.
    TabButtons[k]->setOpacity(254);
    TabMarks[k]->setPicture("MS_HighLight_Round.png");
    outline(TabLabels[k], Color4B::BLACK, Color4B::WHITE);
    TabLayers[k]->setPosition(0, 0);
}

void MainShop::WhichShopOpen(int tab) {
    selectTab(tab);
    if (tab < 0 || tab > 2) return;
    for (int k = 0; k < 5; ++k) {
        // The cards hop one after another, card 0 after 0.3 s and card 4 after 0.7 s. The jump has
        // no net displacement, so each card lands where it was.
        card(tab, k)->run(
            act::sequence(act::wait(0.3f + 0.1f * static_cast<float>(k)), act::jumpBy(0.3f, {0, 0}, 20, 1)));
    }
    Layer* layer = TabLayers[static_cast<std::size_t>(tab)];
    layer->run(act::sequence(act::wait(0.3f),
                             act::together(act::backOut(act::scaleTo(0.3f, 1.05f)), act::jumpBy(0.3f, {0, 0}, 20, 1)),
                             act::scaleTo(0.1f, 1.0f)));
}

int MainShop::tabOnScreen() const {
    for (int tab = 2; tab >= 0; --tab) {
        // The exact comparison holds because selectTab sets x to 0 and hidden layers stand at
        // 100000; the hops of WhichShopOpen do not shift x.
        if (TabLayers[static_cast<std::size_t>(tab)]->x() == 0.0f) return tab;
    }
    return -1;
}

// The wait does nothing to Backdrop; merely having a running action is what holds touches back.
void MainShop::Touch_Method(float seconds) { Backdrop->run(act::wait(seconds)); }

bool MainShop::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // The touch still counts as handled while the lock is on; it just has no effect.
    if (Backdrop->actionCount() > 0) return true;
    const Point at = touch.location();
    if (CloseButton->isHit(at)) {
        close();
        return true;
    }
    for (int tab = 0; tab < 3; ++tab) {
        Sprite* button = TabButtons[static_cast<std::size_t>(tab)];
        // The selected tab's button has opacity 254 and is passed over, so a touch there goes on
        // to the cards.
        if (button->opacity() == 255 && button->isHit(at)) {
            ButtonSound();
            selectTab(tab);
            return true;
        }
    }
    for (int tab = 0; tab < 3; ++tab) {
        for (int index = 0; index < 5; ++index) {
            // All fifteen cards are tested without asking which tab is open, since the hidden
            // layers lie out of reach.
            if (card(tab, index)->isHit(at)) tapCard(tab, index);
        }
    }
    return true;
}

void MainShop::tapCard(int tab, int index) {
    // Comes before PendingPack and the sound, so a tap on the video during the countdown leaves no
    // trace.
    if (index == VideoCard && CooldownPanel->isVisible()) return;
    PendingPack = index;
    PlayEffectOnce("purchse tap.mp3");
    TapEffect(card(tab, index), 1, 1);
    if (index == VideoCard) {
        Touch_Method(1.0f);
        VideoTab = static_cast<ShopTab>(tab);
        // Set before the ad is requested, as update looks for the reward only while this is true.
        VideoPending = true;
        demoClass::showVideoAd(VideoReward);
        return;
    }
    Touch_Method(tab == CoinTab ? 1.0f : 0.5f);
    // Products are numbered from 1 through the tabs, four to each: diamond card 2 is 1 * 4 + 2 + 1
    // = 7, the number its entry has in ShopPacks.
    demoClass::getInApp(tab * 4 + index + 1);
}

Point MainShop::flightStart(const Sprite* from, TopPanel* bar) const {
    const Point centre = from->toWorld({from->size().width / 2, from->size().height / 2});
    // Without a bar there is no space to convert into, and the world position is returned.
    if (!bar) return centre;
    const Point local = bar->toLocal(centre);
    return {local.x, local.y + static_cast<float>(IPAD_ADJUST)};
}

void MainShop::update(float) {
    // Looked up on each call and not kept, so the shop holds no pointer to a bar that might have
    // gone.
    TopPanel* bar = NearestCurrencyBar(this);
    CreditBoughtPacks(bar, [this, bar](const ShopPack& pack) { return flightStart(card(pack.tab, pack.card), bar); });
    // VideoPending is tested first, so the reward is not even asked for unless a video was tapped
    // in this shop.
    if (VideoPending && demoClass::checkInApp(VideoReward)) payVideo();
}

void MainShop::payVideo() {
    // Cleared first, so the next update cannot pay the same video again.
    VideoPending = false;
    TopPanel* bar = NearestCurrencyBar(this);
    {
        // Its scope covers the flag, the achievement and the payment together, and ends before the
        // countdown is set up.
        ProgressCommit commit;
        store().setBool(VideoReward, false);
        incAchievment(WatchAdsCounter, 1, 0);
        PayShopCurrency(VideoTab, ShopVideoAmount(VideoTab), bar, flightStart(card(VideoTab, VideoCard), bar));
    }
    callOnce("PendingDone", 1.5f, [this](float) { PendingPack = -1; });
    // The countdown starts from the same sequence that shows the panel, so the saved time is that
    // of its appearance, half a second after payment.
    CooldownPanel->run(act::sequence(act::wait(0.5f), act::show(), act::call([this] { startCooldown(); })));
}

void MainShop::close() {
    // Old effects, actions and timers are stopped before the button sound and closing animation
    // start; the other way round they would be cut off too. The countdown's tick ends here, but
    // its saved start time remains for the next shop.
    Director::get().audio().stopAllEffects();
    stopActions();
    cancelAllCalls();
    ButtonSound();
    TapEffect(CloseButton, 1, 1);
    // The shop stays attached for 0.8 s or more while it shrinks, and with the listeners off a
    // second tap or the back key cannot begin another closing.
    DisableTouch();
    DisableKeyBack();
    Backdrop->run(act::fadeTo(1.0f, 0));
    Content->run(act::sequence(act::wait(0.4f),
                               act::together(act::backIn(act::scaleTo(0.4f, 0)),
                                             KxSoundAction::create("well come pop up out.mp3", 0.42f, 0)),
                               act::call([this] { detach(); })));
}

void MainShop::EnableKeyBack() { KeyBack->setEnabled(true); }
void MainShop::DisableKeyBack() { KeyBack->setEnabled(false); }
void MainShop::EnableTouch() { Listener->setEnabled(true); }
void MainShop::DisableTouch() { Listener->setEnabled(false); }
