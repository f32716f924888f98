/*
 * Shows the upgrade cards, pages through them and sells the next step of the one tapped. Rows come
 * from the catalogue and each tab's cards are built from them index by index, so Rows[tab][k]
 * describes Cards[tab][k] and the two have to be rebuilt together. Taps arrive in onTouchesBegan,
 * which uses running actions and opacity as locks: a moving backdrop blocks everything, and an
 * arrow or card below full opacity ignores its own taps. A purchase commits levels and coins at
 * once, plays its effects on the old card, then rebuilds the tab 1.2 seconds later.
 */
#include "Classes/shop/UpgradePopup.h"

#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/shop/InsufficentGems.h"
#include "Classes/shop/ShopPacks.h"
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
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* CardFont = "Montserrat-Bold.otf";
constexpr const char* RoundFont = "ARLRDBD.TTF";
constexpr Color4B Brown{115, 27, 0, 255};
// Far to the right, where tab layers wait until they are slid in to x = 0.
constexpr Point Parked{2000, 0};
constexpr int CardsPerPage = 3;
// Doubles as a lock: idle() wants opacity 255, so an arrow dimmed at the first or last page takes
// no taps.
constexpr std::uint8_t Dimmed = 150;
// One below full opacity, so the card looks unchanged yet fails idle() until an effect fades it
// back to 255.
constexpr std::uint8_t Busy = 254;

// This and the following tables are indexed by UpgradeTab, so their order has to match the enum.
constexpr const char* TabNames[3] = {"Recommended", "Chair", "Tools"};
constexpr Point TabAt[3] = {{310, 142}, {592, 142}, {853, 142}};
constexpr Point TabIconAt[3] = {{32, 31}, {32, 29}, {33, 29}};
constexpr Point TabNameAt[3] = {{119, 16}, {105, 18}, {107, 16}};
constexpr const char* EmptyTexts[3] = {"No Recommendation Yet! Come Later.", "Sorry, Chairs Are Locked Now.",
                                       "Sorry, Cabin Is Locked Now."};

Sprite* addSprite(Node* parent, const std::string& file, Point position, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

Label* brownLabel(const std::string& text, const char* font, float size, Size box) {
    Label* label = Label::createWithFont(text, font, size, box);
    label->setShrinkToFit(true);
    label->setTextColor(Brown);
    return label;
}

// Both conditions matter: the action count covers an effect still running, the opacity covers
// Dimmed and Busy.
bool idle(const Node* node) { return node->actionCount() == 0 && node->opacity() == 255; }

}  // namespace

UpgradePopup* UpgradePopup::create() { return engine::create<UpgradePopup>(); }

Scene* UpgradePopup::createScene() {
    Scene* scene = Scene::create();
    // If the popup can't be created the scene is still returned, just empty.
    if (UpgradePopup* popup = create()) scene->add(popup);
    return scene;
}

bool UpgradePopup::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("ferlacq : UpgradePopup");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    // Starts at scale 0 and is grown by EntryEffect; z 100 keeps it above the backdrop and the tab
    // layers added later.
    Close = addSprite(this, "Ep_Close.png", {985, 550}, 100);
    Close->setScale(0);
    // The rows have to be filled before createPlayArea, which builds the cards of all three tabs
    // from them.
    getUpdateChairData();
    getUpdateCabinData();
    getUpdateRecomData();
    createPlayArea();
    ScreenListeners listeners = ListenAsScreen(this, true, &TouchLocation,
                                               [this](const Touch& touch) { return onTouchesBegan(touch); },
                                               [this] { EnabledKeyBack(); });
    KeyBack = listeners.keys;
    Listener = listeners.touches;
    return true;
}

// These three append, so a second call without clearing Rows first would double the cards;
// MaintainAllPopup clears before it calls them.
void UpgradePopup::getUpdateChairData() { AppendChairRows(Rows[ChairTab]); }
void UpgradePopup::getUpdateCabinData() { AppendToolsRows(Rows[ToolsTab]); }
void UpgradePopup::getUpdateRecomData() { AppendRecommendedRows(Rows[RecommendedTab]); }

void UpgradePopup::createPlayArea() {
    Tab = ChairTab;
    const Size window = Director::get().windowSize();
    Backdrop = addSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);

    Next = addSprite(this, "LevelNext.png", {window.width - 5, window.height / 2}, 10);
    Next->setAnchor({1, 0.5f});
    Prev = addSprite(this, "LevelPrev.png", {5, window.height / 2}, 10);
    Prev->setAnchor({0, 0.5f});
    for (Sprite* arrow : {Next, Prev}) arrow->setScale(0);
    Prev->setOpacity(Dimmed);

    for (std::size_t t = 0; t < 3; ++t) {
        Sprite* button = addSprite(this, "UP_TABNormal.png", TabAt[t]);
        // The tag marks the chosen tab: 1 on the selected button, 0 on the others. onTouchesBegan
        // skips a button whose tag isn't 0, so tapping the open tab does nothing.
        button->setTag(0);
        TabButtons[t] = button;
        Sprite* icon = addSprite(button, format("UP_TabImage_%d.png", static_cast<int>(t)), TabIconAt[t]);
        const bool recommended = t == RecommendedTab;
        Label* name = Label::createWithFont(MultiLanguage(TabNames[t]), CardFont, 50,
                                            recommended ? Size{180, 60} : Size{210, 40});
        name->setShrinkToFit(true);
        name->enableOutline(Color4B::BLACK, 2);
        name->setPosition(TabNameAt[t]);
        // The wider button would stretch its label too; 0.8 against 1.2 brings the text back to
        // 0.96 of its width.
        if (recommended) {
            button->setScaleX(1.2f);
            name->setScaleX(0.8f);
        }
        icon->add(name);
    }
    selectTabButton(ChairTab);

    // All three layers are built up front and left at Parked; EntryEffect chooses which one slides
    // in.
    for (int tab : {ChairTab, ToolsTab, RecommendedTab}) {
        Layer* layer = Layer::create();
        layer->setPosition(Parked);
        add(layer);
        TabLayers[static_cast<std::size_t>(tab)] = layer;
        buildCards(tab);
    }
    callOnce("EntryEffect", 0.1f, [this](float) { EntryEffect(); });
}

void UpgradePopup::buildCards(int tab) {
    const auto t = static_cast<std::size_t>(tab);
    // Cards holds plain pointers to nodes in the tab's layer, so the nodes are detached before the
    // list is cleared. On the first call there is nothing to remove.
    for (Card& card : Cards[t]) card.card->detach();
    Cards[t].clear();
    if (EmptyMessages[t]) EmptyMessages[t]->detach();
    EmptyMessages[t] = nullptr;
    for (std::size_t k = 0; k < Rows[t].size(); ++k) Cards[t].push_back(buildCard(tab, static_cast<int>(k)));
    if (Rows[t].empty()) {
        const Size window = Director::get().windowSize();
        EmptyMessages[t] = Label::createWithFont(MultiLanguage(EmptyTexts[t]), RoundFont, 50);
        EmptyMessages[t]->setPosition(window.width / 2, window.height / 2);
        TabLayers[t]->add(EmptyMessages[t]);
    }
}

UpgradePopup::Card UpgradePopup::buildCard(int tab, int index) {
    const UpgradeRow& row = Rows[static_cast<std::size_t>(tab)][static_cast<std::size_t>(index)];
    const float width = Director::get().windowSize().width;
    Card c;
    // Three columns 360 apart, with each further page one window width to the right. Index 4 is
    // column 1 of page 1, counting from 0, so x = 210 + 360 + width. placeOnPage shifts the layer
    // by the same width.
    c.card = addSprite(TabLayers[static_cast<std::size_t>(tab)], "ToolUpgradePopUp.png",
                       {210 + 360.0f * static_cast<float>(index % CardsPerPage) +
                            static_cast<float>(index / CardsPerPage) * width,
                        354});
    const Size s = c.card->size();
    Sprite* rays = addSprite(c.card, "UpgradeRays.png", {s.width / 2, s.height / 2 + 60});
    // Runs on the rays and not on the card: an endless action on the card itself would keep idle()
    // false and the card could not be bought.
    rays->run(act::forever(act::rotateBy(1.0f, 10)));
    c.picture = addSprite(c.card, row.image, row.imageOffset);
    c.picture->setScale(row.scale);

    c.title = brownLabel(row.title, CardFont, 60, {200, 50});
    c.title->setPosition(tab == RecommendedTab ? Point{102, 140} : Point{112, 140});
    c.card->add(c.title);
    c.text = brownLabel(row.text1, tab == RecommendedTab ? RoundFont : CardFont, 60, {180, 50});
    c.text->setAnchor({0, 0.5f});
    c.text->setPosition(18, 101);
    c.card->add(c.text);
    c.fullyUpgraded = brownLabel(MultiLanguage("Fully Upgraded"), RoundFont, 60, {160, 30});
    c.fullyUpgraded->setPosition(s.width / 2, s.height / 2 - 60);
    c.fullyUpgraded->setVisible(false);
    c.card->add(c.fullyUpgraded);

    const int level = UpgradeLevel(row.keyPrefix);
    for (int j = 0; j < 3; ++j) {
        c.dots[static_cast<std::size_t>(j)] =
            addSprite(c.card, j + 1 < level ? "ToolUpgrade_DotCount_2.png" : "ToolUpgrade_DotCount_1.png",
                      {s.width / 2 - 30 + 25.0f * static_cast<float>(j), 65});
    }
    c.pricePanel = addSprite(c.card, "UP_PanelCoin.png", {s.width / 2, 30});
    const Size p = c.pricePanel->size();
    c.price = Label::createWithFont(format("%d", row.price), CardFont, 60, {100, 45});
    c.price->setShrinkToFit(true);
    // Plain brown marks a price above the current coins. It is decided once here, so it changes
    // only when the card is rebuilt.
    if (getCoin() < row.price) {
        c.price->setTextColor(Brown);
    } else {
        c.price->enableOutline(Color4B::BLACK, 1);
    }
    c.price->setPosition(25 + p.width / 2, p.height / 2);
    c.pricePanel->add(c.price);

    const bool chair = tab == ChairTab;
    c.stamp = Label::createWithFont(MultiLanguage("Upgraded"), RoundFont, 60, {200, 80});
    c.stamp->setShrinkToFit(true);
    c.stamp->setTextColor(chair ? Color4B{120, 15, 16, 255} : Brown);
    c.stamp->setPosition(chair ? s.width / 2 : s.width / 2 + 15, s.height - 60);
    // Hidden at scale 0 until celebrate() stamps it over the card.
    c.stamp->setVisible(false);
    c.stamp->setScale(0);
    c.card->add(c.stamp, 10);

    // An empty text2 is how rowAt marks a row with no step left, so the price and promise give way
    // to the finished label.
    if (row.text2.empty()) {
        c.text->setVisible(false);
        c.pricePanel->setVisible(false);
        c.fullyUpgraded->setVisible(true);
    }
    return c;
}

void UpgradePopup::selectTabButton(int tab) {
    for (std::size_t t = 0; t < 3; ++t) {
        const bool chosen = static_cast<int>(t) == tab;
        TabButtons[t]->setPicture(chosen ? "UP_TABSelected.png" : "UP_TABNormal.png");
        TabButtons[t]->setTag(chosen ? 1 : 0);
    }
}

int UpgradePopup::pageCount(int tab) const {
    const int cards = static_cast<int>(Rows[static_cast<std::size_t>(tab)].size());
    // Rounds up: 3 cards make 1 page, 4 make 2, and an empty tab gives 0, which placeOnPage raises
    // to 1.
    return (cards + CardsPerPage - 1) / CardsPerPage;
}

void UpgradePopup::showArrows() {
    // Arrows appear only when the tab on screen has more than one page of cards.
    const float scale = Rows[static_cast<std::size_t>(Tab)].size() > CardsPerPage ? 1.0f : 0.0f;
    Next->setScale(scale);
    Prev->setScale(scale);
}

void UpgradePopup::EntryEffect() {
    Backdrop->run(act::fadeTo(0.45f, 255));
    Close->run(act::backInOut(act::scaleTo(0.5f, 1)));
    Layer* shown = nullptr;
    // Recommendations win if the popup follows a success and there are any; otherwise an upgrade
    // tap opens the chairs, the tab createPlayArea has already selected. Each flag is cleared when
    // its branch uses it, so it opens the popup once.
    if (!Rows[RecommendedTab].empty() && isFromSuccess) {
        isFromSuccess = false;
        Tab = RecommendedTab;
        shown = TabLayers[RecommendedTab];
        selectTabButton(RecommendedTab);
    } else if (isUpgradeTap) {
        isUpgradeTap = false;
        shown = TabLayers[ChairTab];
    } else {
        // With neither reason to open, the popup removes itself. The return has to stay, as shown
        // is still null here.
        isFromSuccess = false;
        detach();
        return;
    }
    shown->run(act::sequence(act::backInOut(act::moveTo(0.5f, {0, 0})), act::call([] { PopupOpenSFX(); })));
    Page = 1;
    Prev->setOpacity(Dimmed);
    Next->setOpacity(255);
    showArrows();
}

bool UpgradePopup::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    const Point at = touch.location();
    // The backdrop's actions serve as the lock for the whole popup, during its opening fade and
    // during the wait set on a tab change.
    if (Backdrop->actionCount() > 0) return true;
    if (Close->isHit(at) && Close->actionCount() == 0) {
        close();
        return true;
    }
    for (int t = 0; t < 3; ++t) {
        Sprite* button = TabButtons[static_cast<std::size_t>(t)];
        if (!button->isHit(at) || button->tag() != 0) continue;
        // The wait changes nothing on screen; it holds off all taps for a second, longer than the
        // 0.8 seconds ChangeTab needs to slide the new tab in.
        Backdrop->run(act::wait(1.0f));
        TapEffect(button, button->scaleX(), 1);
        ButtonSound();
        selectTabButton(t);
        // Tab has to be set before ChangeTab, because the refresh inside it works on Tab and not
        // on the argument.
        Tab = t;
        ChangeTab(t);
        return true;
    }
    if (Next->isHit(at) && idle(Next)) {
        TapEffect(Next, 1, 1);
        turnPage(1);
        return true;
    }
    if (Prev->isHit(at) && idle(Prev)) {
        TapEffect(Prev, 1, 1);
        turnPage(-1);
        return true;
    }
    // Placed after the close button, tabs and arrows, so those still answer while a purchase waits
    // for its refresh.
    if (RefreshPending) return true;
    const std::vector<Card>& shown = Cards[static_cast<std::size_t>(Tab)];
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Card& c = shown[k];
        // The level is read afresh from the store, so a fully upgraded card is passed over.
        if (c.card->isHit(at) && idle(c.card) && IsUpgradeBuyable(UpgradeLevel(Rows[static_cast<std::size_t>(Tab)][k].keyPrefix))) {
            buy(static_cast<int>(k));
            return true;
        }
    }
    return true;
}

void UpgradePopup::turnPage(int by) {
    ButtonSound();
    Page += by;
    placeOnPage(true);
}

// The layer's place is worked out from the page, so a turn during a turn still ends on a page.
void UpgradePopup::placeOnPage(bool animate) {
    // Keeps the page between 1 and the last one. On page 3 with 7 cards, losing one leaves 6 cards
    // and 2 pages, so Page drops to 2. An empty tab stays on page 1.
    Page = std::max(1, std::min(Page, std::max(1, pageCount(Tab))));
    Layer* layer = TabLayers[static_cast<std::size_t>(Tab)];
    const Point target{-static_cast<float>(Page - 1) * Director::get().windowSize().width, 0};
    if (animate) {
        layer->run(act::backInOut(act::moveTo(0.5f, target)));
    } else {
        layer->setPosition(target);
    }
    // Dimming also disables the arrow through idle(), so at either end no further turn can start.
    Prev->setOpacity(Page <= 1 ? Dimmed : 255);
    Next->setOpacity(Page >= pageCount(Tab) ? Dimmed : 255);
}

void UpgradePopup::ChangeTab(int tab) {
    Next->setScale(0);
    Prev->setScale(0);
    // Rebuilds the new tab from the stored levels, so a purchase made on another tab shows here,
    // and sets the arrows for its card count.
    MaintainAllPopup();
    // Every layer, the chosen one included, shrinks for 0.2 seconds and is parked at scale 0.
    for (Layer* layer : TabLayers) layer->run(act::sequence(act::backIn(act::scaleTo(0.2f, 0)), act::place(Parked)));
    // Waits 0.3 seconds so that the shrink and parking above are over, then restores the scale at
    // once and slides in over 0.5. Starting sooner would let the parking step throw the layer off
    // screen again.
    TabLayers[static_cast<std::size_t>(tab)]->run(
        act::sequence(act::wait(0.3f), act::scaleTo(0, 1), act::backInOut(act::moveTo(0.5f, {0, 0}))));
    Page = 1;
    Prev->setOpacity(Dimmed);
    Next->setOpacity(255);
}

void UpgradePopup::MaintainAllPopup() {
    const auto t = static_cast<std::size_t>(Tab);
    // Cleared first because the getUpdate calls append.
    Rows[t].clear();
    switch (Tab) {
        case RecommendedTab: getUpdateRecomData(); break;
        case ChairTab: getUpdateChairData(); break;
        case ToolsTab: getUpdateCabinData(); break;
    }
    buildCards(Tab);
    // Cards may be tapped again only now that they carry the new level and price.
    RefreshPending = false;
    // A purchase can take the last card of a page away; the tab stays on a page that has cards.
    placeOnPage(false);
    showArrows();
}

void UpgradePopup::buy(int index) {
    Card& c = Cards[static_cast<std::size_t>(Tab)][static_cast<std::size_t>(index)];
    // Stays valid through the purchase, since Rows isn't touched until the delayed refresh.
    const UpgradeRow& row = Rows[static_cast<std::size_t>(Tab)][static_cast<std::size_t>(index)];
    // Locks the card against a second tap; both refuse() and celebrate() end with a fade back to
    // 255.
    c.card->setOpacity(Busy);
    // Having exactly the price is enough: 400 coins buy a step that costs 400.
    if (row.price > getCoin()) {
        refuse(c);
        return;
    }
    celebrate(c);
    TopPanel* bar = NearestCurrencyBar(this);
    {
        // The new levels commit with the coins paid for them.
        ProgressCommit commit;
        RaiseUpgradeLevels(row.keyPrefix);
        // One of the two takes the coins, never both. Either call has to stay inside this scope,
        // or the payment would leave the commit that holds the levels.
        if (bar) {
            bar->DecCoinToPanel(row.price);
        } else {
            DECCoin(row.price);
        }
    }
    if (bar) {
        // The card's centre goes from card space to world space to the bar's own space, where the
        // bar expects its start point.
        const Point centre = c.card->toWorld({c.card->size().width / 2, c.card->size().height / 2});
        const Point from = bar->toLocal(centre);
        bar->AddCoinToPanel(0, {from.x, from.y + static_cast<float>(IPAD_ADJUST)});
    }
    RefreshPending = true;
    // Leaves time for the card's effects, which end after 1.1 seconds. The refresh works on
    // whichever tab is open by then.
    callOnce("MaintainAllPopup", 1.2f, [this](float) { MaintainAllPopup(); });
}

void UpgradePopup::refuse(Card& c) {
    // Left 5 and right 5, so the card ends where it began. Two rounds take 0.2 seconds, then the
    // fade to 255 unlocks it.
    IntervalAction* shake = act::sequence(act::moveBy(0.05f, {-5, 0}), act::moveBy(0.05f, {5, 0}));
    c.card->run(act::sequence(act::repeat(shake, 2), act::fadeTo(0.1f, 255)));
    InsufficentGems* shortage = InsufficentGems::create();
    // The shake is already running, so the card unlocks even when no shortage popup could be made.
    if (!shortage) return;
    add(shortage, 10000);
    shortage->Create_PlayArea_With(true, false, false);
}

void UpgradePopup::celebrate(Card& c) {
    ButtonSound();
    TapEffect(c.card, 1, 1);
    const Size s = c.card->size();
    Sprite* burst = addSprite(c.card, "ParticleSprite.png", {s.width / 2, s.height / 2}, 100);
    burst->run(act::sequence(act::together(act::scaleTo(0.5f, 1.5f), act::fadeOut(0.7f)), act::removeSelf()));
    Label* stamp = c.stamp;
    // Stops whatever the stamp was doing, then sets it large and transparent for the drop that
    // follows.
    stamp->stopActions();
    stamp->setScale(3.0f);
    stamp->setOpacity(0);
    stamp->setVisible(false);
    // Appears after 0.5 seconds and shrinks from 3 to 1 in 0.3, landing at 0.8, just as the card
    // starts to rock below.
    stamp->run(act::sequence(act::wait(0.5f), act::show(), act::together(act::scaleTo(0.3f, 1.0f), act::fadeIn(0.3f)),
                             act::wait(0.5f), act::scaleTo(0, 0), act::fadeTo(0, 0)));
    IntervalAction* rock = act::sequence(act::rotateTo(0.05f, 1), act::rotateTo(0.05f, -1));
    // Rocks from 0.8 to 1.0 seconds, straightens the card and fades it to 255 by 1.1, ahead of the
    // refresh at 1.2 that replaces it.
    c.card->run(act::sequence(act::wait(0.8f), act::repeat(rock, 2), act::rotateTo(0, 0), act::fadeTo(0.1f, 255)));
}

void UpgradePopup::close() {
    ButtonSound();
    TapEffect(Close, 1, 1);
    // The 0.8 seconds of wait and shrink also keep Close busy, so a second tap can't start closing
    // again.
    Close->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::call([this] {
                                 PopupCloseSFX();
                                 // The parent has to be read before detach() cuts the link. The
                                 // cast gives null when the popup sits in the plain scene from
                                 // createScene, and then only the popup goes away.
                                 if (auto* map = dynamic_cast<LevelScreen*>(parent())) map->EnterLevelScreen();
                                 detach();
                             })));
}

// This and the three switches below use the listeners that init() stores, so they can't be called
// before it has run.
void UpgradePopup::EnabledKeyBack() { KeyBack->setEnabled(true); }
void UpgradePopup::DisableKeyBack() { KeyBack->setEnabled(false); }
void UpgradePopup::EnableTouch() { Listener->setEnabled(true); }
void UpgradePopup::DisableTouch() { Listener->setEnabled(false); }
