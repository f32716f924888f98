#include "Classes/shop/MainShop.h"

#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* ShopFont = "Montserrat-Bold.otf";
constexpr const char* SystemFont = "Arial Rounded MT Bold";
constexpr Point OffScreen{100000, 100000};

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

    KeyBack = KeyListener::create();
    KeyBack->released = [](int) {};
    KeyBack->setEnabled(false);
    listen(KeyBack.get());
    callOnce("EnableKeyBack", 1.0f, [this](float) { EnableKeyBack(); });

    Listener = TouchListener::create();
    Listener->began = [this](const Touch& touch) { return onTouchesBegan(touch); };
    Listener->moved = [this](const Touch& touch) { TouchLocation = toLocal(touch.location()); };
    Listener->ended = Listener->moved;
    Listener->setSwallowing(true);
    listen(Listener.get());

    const Size window = Director::get().windowSize();
    Backdrop = addSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(1.1f);
    Content->setY(1990);
    add(Content);
    CloseButton = addSprite(Content, "Ep_Close.png", {917, 505}, 100);

    callOnce("Start_Vocal", 0, [this](float) { Start_Vocal(); });
    Create_PlayArea();
    return true;
}

void MainShop::Start_Vocal() {
    Backdrop->run(act::fadeTo(0.3f, 255));
    Content->run(act::together(act::backInOut(act::moveBy(0.5f, {0, -(static_cast<float>(IPAD_ADJUST) + 1980)})),
                               KxSoundAction::create("well come pop up in.mp3", 0.37f, 0)));
}

void MainShop::Create_PlayArea() {
    for (int tab = 0; tab < 3; ++tab) {
        const auto k = static_cast<std::size_t>(tab);
        TabLayers[k] = Layer::create();
        if (tab != CoinTab) TabLayers[k]->setPosition(OffScreen);
        Content->add(TabLayers[k]);
        addSprite(TabLayers[k], "MS_PopUp.png", {570, 312});
    }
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

void MainShop::ResetBtn() {
    for (std::size_t k = 0; k < 3; ++k) {
        TabButtons[k]->setPicture("CWF_SimpleBtn.png");
        TabButtons[k]->setOpacity(255);
        TabMarks[k]->setPicture("MS_Simple_Round.png");
        outline(TabLabels[k], Color4B::WHITE, Color4B::BLACK);
        TabLayers[k]->setPosition(OffScreen);
    }
}

void MainShop::selectTab(int tab) {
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
    Layer* layer = TabLayers[static_cast<std::size_t>(tab)];
    layer->run(act::sequence(act::wait(0.3f),
                             act::together(act::backOut(act::scaleTo(0.3f, 1.05f)), act::jumpBy(0.3f, {0, 0}, 20, 1)),
                             act::scaleTo(0.1f, 1.0f)));
}

int MainShop::tabOnScreen() const {
    for (int tab = 2; tab >= 0; --tab) {
        if (TabLayers[static_cast<std::size_t>(tab)]->x() == 0) return tab;
    }
    return -1;
}

void MainShop::Touch_Method(float seconds) { Backdrop->run(act::wait(seconds)); }

bool MainShop::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    if (Backdrop->actionCount() > 0) return true;
    const Point at = touch.location();
    if (CloseButton->isHit(at)) {
        close();
        return true;
    }
    for (int tab = 0; tab < 3; ++tab) {
        Sprite* button = TabButtons[static_cast<std::size_t>(tab)];
        if (button->opacity() == 255 && button->isHit(at)) {
            ButtonSound();
            selectTab(tab);
            return true;
        }
    }
    return true;
}

void MainShop::close() {
    Director::get().audio().stopAllEffects();
    stopActions();
    cancelAllCalls();
    ButtonSound();
    TapEffect(CloseButton, 1, 1);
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
