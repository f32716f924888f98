/*
 * Shows a popup that asks for a rating and closes itself after any of its three buttons. init
 * builds the parts on a Content layer at scale 0, and Start_Vocal pops them up a moment later. The
 * close and Later buttons share Dismiss, while Rate Now also opens the store page. Both ways
 * shrink Content, stop the listener from swallowing touches and then detach the popup.
 */
#include "Classes/meta/RateUsPopup.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/state/AppConfig.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Set on each node separately, not just on Content, so a new child needs it too to be drawn with
// the rest.
constexpr float PopupGlobalZ = 10;
constexpr Color4B Brown{114, 44, 10, 255};
constexpr Color4B Green{76, 111, 11, 255};

Sprite* AddSprite(Node* parent, const char* file, Point at) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(at);
    sprite->setGlobalZ(PopupGlobalZ);
    parent->add(sprite);
    return sprite;
}

}  // namespace

// If the popup cannot be made, the caller still gets a scene, only an empty one.
Scene* RateUsPopup::createScene() {
    Scene* scene = Scene::create();
    if (RateUsPopup* popup = create()) scene->add(popup);
    return scene;
}

RateUsPopup* RateUsPopup::create() { return engine::create<RateUsPopup>(); }

RateUsPopup::~RateUsPopup() = default;

bool RateUsPopup::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Prendolith : RateUsPopup");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    Size window = Director::get().windowSize();
    Point centre{window.width / 2, window.height / 2};
    // Added to the popup and not to Content, so it stays at full size while Content grows and
    // shrinks.
    Backdrop = AddSprite(this, "Complete_PopupBg_Dark.png", centre);
    Content = Layer::create();
    Content->setScale(0);
    Content->setGlobalZ(PopupGlobalZ);
    add(Content);

    Panel = AddSprite(Content, "Setting_RS_Popup.png", centre);
    CloseBtn = AddSprite(Content, "Ep_Close.png", {864, 469});
    TitleHolder = Node::create();
    TitleHolder->setPosition(567, 531);
    TitleHolder->setGlobalZ(PopupGlobalZ);
    Content->add(TitleHolder);
    Title = AddLabel("Rate The Game", "Montserrat-Bold.otf", 80, {400, 80}, {-0.7f, -98.58f}, Brown, TitleHolder);
    Message = AddLabel("Rate Us & Give Your Precious Review!", "Montserrat-Bold.otf", 45, {600, 45}, {565, 363},
                       Brown, Content);
    // Scale against a 1024 by 768 layout in landscape and 768 by 1024 in portrait: a 2048 by 1536
    // window gives 2 for both.
    float fx = window.width / (window.width < window.height ? 768.0f : 1024.0f);
    float fy = window.height / (window.width > window.height ? 768.0f : 1024.0f);
    // The x of 569000 puts this label far outside the window.
    Label* hidden = AddLabel("Then Please Rate Us & Give Review", "Montserrat-Bold.otf", 65, {610, 80},
                             {569000 * fx, 394 * fy}, {141, 68, 54, 255}, Content);
    hidden->setShrinkToFit(false);
    Stars = AddSprite(Content, "Setting_Stars.png", {566, 300});
    RateNowBtn = AddSprite(Content, "Setting_LikeBtn.png", {424, 211});
    RateNowLabel = AddLabel("Rate Now", "BD_Cartoon_Shout_0.ttf", 45, {150, 45}, {423, 206}, Green, Content);
    LaterBtn = AddSprite(Content, "Setting_LikeBtn.png", {724, 211});
    LaterLabel = AddLabel("Later", "BD_Cartoon_Shout_0.ttf", 45, {90, 45}, {723, 206}, Green, Content);
    AddSprite(Content, "IG_Line.png", {565, 407});

    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnabledKeyBack(); });
    KeyListener = listeners.keys;
    // Set after ListenAsScreen, so this handler is the one in force. onKeyReleased is empty, so
    // releasing a key does nothing while the popup is up.
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;

    callOnce("Start_Vocal", 0.1f, [this](float) { Start_Vocal(); });
    return true;
}

// For a LanguageID other than 0 both the font and the size are replaced: the title asks for 80 but
// gets the system font at 25, in the same 400 by 80 box.
Label* RateUsPopup::AddLabel(const char* text, const char* font, float size, Size box, Point at, Color4B colour,
                             Node* parent) {
    Label* label = LanguageID != 0
                       ? Label::createWithSystemFont(MultiLanguage(text), "Arial Rounded MT Bold", 25, box)
                       : Label::createWithFont(MultiLanguage(text), font, size, box);
    label->setShrinkToFit(true);
    label->setTextColor(colour);
    label->setPosition(at);
    label->setGlobalZ(PopupGlobalZ);
    parent->add(label);
    return label;
}

void RateUsPopup::Start_Vocal() {
    // Moves the point the scaling works from below the middle, so it has to be set before the
    // growth starts.
    Content->setAnchor({0.5f, 0.25f});
    Content->run(act::backOut(act::scaleTo(0.5f, 1)));
    callOnce("OpenSound", 0.2f, [](float) { PopupOpenSFX(); });
    // A jump with no distance: each part rises 20 and lands where it was, so the layout is
    // unchanged afterwards.
    for (Node* child : Content->children()) child->run(act::backInOut(act::jumpBy(1.5f, {0, 0}, 20, 1)));
}

void RateUsPopup::EnabledKeyBack() { KeyListener->setEnabled(true); }

void RateUsPopup::update(float) {}

void RateUsPopup::onKeyReleased(int) {}

bool RateUsPopup::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    Point at = touch.location();
    // The actionCount test ignores a second tap while the tap effect runs. It also ignores taps
    // during the 1.5-second entrance jump, which is an action on the button too.
    if (CloseBtn->isHit(at) && CloseBtn->actionCount() == 0) {
        Dismiss(CloseBtn);
    } else if (LaterBtn->isHit(at) && LaterBtn->actionCount() == 0) {
        Dismiss(LaterBtn);
    } else if (RateNowBtn->isHit(at)) {
        TapEffect(RateNowBtn, 1, 1);
        ButtonSound();
        Content->run(act::sequence(act::wait(0.5f), act::backIn(act::scaleTo(0.5f, 0)), act::call([this] {
                                       Listener->setSwallowing(false);
                                       detach();
                                   })));
        // Opens the page as Content starts to shrink, half a second before the popup detaches.
        callOnce("OpenStorePage", 0.5f, [](float) { Director::get().openUrl(AppStorePageUrl); });
    }
    return true;
}

void RateUsPopup::Dismiss(Sprite* button) {
    // Must come before ButtonSound, or it would cut off the click as well.
    Director::get().audio().stopAllEffects();
    ButtonSound();
    TapEffect(button, 1, 1);
    // Due at 0.6 seconds, before the popup detaches, which is at 0.8 seconds at the earliest.
    callOnce("CloseSound", 0.6f, [](float) { PopupCloseSFX(); });
    Content->run(act::sequence(act::wait(0.4f),
                               act::together(act::backIn(act::scaleTo(0.4f, 0)),
                                             KxSoundAction::create("popup close_common.mp3", 0.42f, 0)),
                               act::call([this] {
                                   // The listener is changed while the popup surely still exists;
                                   // detach comes last because the popup may be gone after it.
                                   Listener->setSwallowing(false);
                                   detach();
                               })));
}

void RateUsPopup::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void RateUsPopup::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }
