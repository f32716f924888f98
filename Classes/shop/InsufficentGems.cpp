/*
 * Shows a panel naming the currency that is short and leads either back or on to the shop. init
 * builds the backdrop, the close button and the sliding content layer; Create_PlayArea_With must
 * follow to add the message, title and Store button for one currency. ShortageMode, chosen there,
 * picks the texts and pictures and later the tab that openShop asks for. A touch on the close
 * button slides the whole popup away, while one on the Store button shrinks the content and puts a
 * MainShop in the popup's place.
 */
#include "Classes/shop/InsufficentGems.h"

#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/MetaText.h"
#include "Classes/shop/MainShop.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Color4B Brown{114, 44, 10, 255};
constexpr Color4B Green{76, 111, 11, 255};
constexpr float SlideHeight = 1500;

// One currency's texts, sizes and pictures; the panel's layout is the same for all three.
struct Shortage {
    const char* message;
    const char* title;
    float titleSize;
    Size titleBox;
    const char* storeButton;
    const char* picture;
};

// The row order is the meaning of ShortageMode and must match the shop's tabs: 0 coins, 1
// diamonds, 2 store units.
constexpr Shortage Shortages[3] = {
    {"Sorry!! You Don't Have Enough Coins To Complete The Purchase.", "Insufficient Coins", 80, {350, 80},
     "SC_Store.png", "SC_Bag.png"},
    {"Sorry!! You Don't Have Enough Diamonds To Purchase.", "Insufficient Diamonds", 65, {400, 65}, "SC_Store1.png",
     "SC_Bag1.png"},
    {"Sorry!! You Don't Have Enough Store To Play.", "Insufficient Store", 80, {350, 80}, "SC_Store2.png",
     "SC_Bag2.png"},
};

Sprite* addSprite(Node* parent, const std::string& file, Point position, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

// Gone at once, then after half a second a burst to 1.5 that settles at the node's own scale.
void popIn(Node* node) {
    // The scale is read before it is set to 0, as the last step has to return to it.
    const float sx = node->scaleX();
    const float sy = node->scaleY();
    node->setScale(0);
    node->run(act::sequence(act::wait(0.5f), act::scaleTo(0, 1.5f), act::scaleTo(0.2f, sx, sy)));
}

Label* brownText(const std::string& text, float size, Size box, Color4B colour) {
    Label* label = CreateTextLabel(MultiLanguage(text), size, box);
    label->setTextColor(colour);
    return label;
}

}  // namespace

InsufficentGems* InsufficentGems::create() { return engine::create<InsufficentGems>(); }

Scene* InsufficentGems::createScene() {
    Scene* scene = Scene::create();
    if (InsufficentGems* popup = create()) scene->add(popup);
    return scene;
}

bool InsufficentGems::init() {
    if (!Layer::init()) return false;
    const Size window = Director::get().windowSize();
    Backdrop = addSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);
    Backdrop->run(act::fadeTo(0.5f, 255));
    Content = Layer::create();
    add(Content);

    CloseButton = addSprite(Content, "Ep_Close.png", {873, 490}, 100);
    popIn(CloseButton);
    // The layer starts 1500 up and moves by -1500, so it comes to rest at y 0. The move is
    // relative and acts on the layer, so children added during the slide travel with it.
    Content->setY(SlideHeight);
    Content->run(act::sequence(act::backOut(act::moveBy(0.5f, {0, -SlideHeight})), act::call([] { PopupOpenSFX(); })));

    GoogleAnalytics::sendScreen("OskenfoldPopup : InsufficentGems");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    ScreenListeners listeners = ListenAsScreen(this, true, &TouchLocation,
                                               [this](const Touch& touch) { return onTouchesBegan(touch); },
                                               [this] { EnabledKeyBack(); });
    KeyBack = listeners.keys;
    Listener = listeners.touches;
    return true;
}

void InsufficentGems::Create_PlayArea_With(bool coins, bool diamonds, bool store) {
    // At least one flag must be set; with none, the choice below would fall through to store
    // units.
    ENGINE_CHECK(coins || diamonds || store, "no currency is short");
    // The first flag that is set wins: coins false, diamonds true and store true give 1, the
    // diamond row.
    ShortageMode = coins ? 0 : diamonds ? 1 : 2;
    const Shortage& shortage = Shortages[ShortageMode];

    Sprite* panel = addSprite(Content, "IC_BG.png", {568, 336});
    Label* message = brownText(shortage.message, 80, {550, 80}, Brown);
    message->setPosition(322, 183);
    panel->add(message);

    Node* holder = Node::create();
    holder->setPosition(548, 495);
    Content->add(holder);
    Label* title = brownText(shortage.title, shortage.titleSize, shortage.titleBox, Brown);
    title->setPosition(19, -58);
    holder->add(title);
    // The title sits in a holder node, so the pop-in scales the holder and leaves the label's own
    // scale alone.
    popIn(holder);

    StoreButton = addSprite(Content, shortage.storeButton, {568, 233});
    Label* storeLabel = brownText("Store", 45, {130, 70}, Green);
    storeLabel->setPosition(120, 40);
    StoreButton->add(storeLabel);
    popIn(StoreButton);

    for (float x : {320.0f, 812.0f}) popIn(addSprite(Content, shortage.picture, {x, 439}));
    popIn(addSprite(Content, "IG_Line.png", {564, 408}, 100));
}

bool InsufficentGems::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    const Point at = touch.location();
    // The pop-in runs on the button for 0.5 + 0.2 s, and until it has ended the button has an
    // action and does not answer.
    if (CloseButton->isHit(at) && CloseButton->actionCount() == 0) {
        ButtonSound();
        ItemEffect1(CloseButton);
        Backdrop->stopActions();
        Backdrop->run(act::sequence(act::wait(0.5f), act::fadeOut(0.5f)));
        // Runs on the popup and not on Content, so the backdrop moves away too, and removeSelf
        // takes the whole popup off its parent at the end.
        run(act::sequence(act::wait(0.5f), act::backInOut(act::moveBy(0.5f, {0, SlideHeight})),
                          act::call([] { PopupCloseSFX(); }), act::removeSelf()));
    }
    // StoreButton stays null until Create_PlayArea_With has run, and a touch may come before that.
    if (StoreButton && StoreButton->isHit(at)) {
        ButtonSound();
        TapEffect(StoreButton, 1, 1);
        // Both listeners go off for the 0.4 + 0.4 + 0.1 s until openShop, so a second touch or the
        // back key cannot start another way out.
        DisableTouch();
        DisableKeyBack();
        Content->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::wait(0.1f),
                                   act::call([this] { openShop(); })));
    }
    return true;
}

void InsufficentGems::openShop() {
    // The parent is taken while the popup is still attached. The shop goes one z above the popup,
    // and detaching comes last because the steps before it read the popup's z and ShortageMode.
    // With no parent or no shop the popup still leaves.
    Node* below = parent();
    MainShop* shop = MainShop::create();
    if (below && shop) {
        below->add(shop, z() + 1);
        shop->WhichShopOpen(ShortageMode);
    }
    detach();
}

void InsufficentGems::EnabledKeyBack() { KeyBack->setEnabled(true); }
void InsufficentGems::DisableKeyBack() { KeyBack->setEnabled(false); }
void InsufficentGems::EnableTouch() { Listener->setEnabled(true); }
void InsufficentGems::DisableTouch() { Listener->setEnabled(false); }
