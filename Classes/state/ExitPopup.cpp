/*
 * Shows the leave-the-level question above the current screen and acts on one answer. init()
 * builds the backdrop and the sliding content, starts their entrance and then registers the
 * listeners. onTouchesBegan() picks the button and sets Answered; from there the popup either
 * schedules the change to the level map or calls Close(), and both routes end in detach().
 */
#include "Classes/state/ExitPopup.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float PopupGlobalZ = 10;
// Used for the way in and the way out. Content starts this far up and moves down by the same
// amount, so it comes to rest at 0.
constexpr float SlideDistance = 1500;
constexpr Color4B Brown{114, 44, 10, 255};
constexpr Color4B Green{76, 111, 11, 255};

Label* PopupLabel(const std::string& text, float size, Size box, Color4B colour) {
    Label* label = Label::createWithFont(MultiLanguage(text), "Montserrat-Bold.otf", size, box);
    // The text is translated first, and a longer translation has to fit the same box.
    label->setShrinkToFit(true);
    label->setTextColor(colour);
    label->setGlobalZ(PopupGlobalZ);
    return label;
}

Sprite* PopupSprite(Node* parent, const char* file, Point at) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(at);
    sprite->setGlobalZ(PopupGlobalZ);
    parent->add(sprite);
    return sprite;
}

// The pop-in of a button: gone at once, then a jump past its size and back.
void PopIn(Sprite* button) {
    // Must be read before the scale is set to 0, since it is the size the animation returns to.
    float own = button->scale();
    button->setScale(0);
    // The wait matches the 0.5 s slide of the content, so the buttons appear as the panel arrives.
    // The whole run takes 0.7 s, during which the button ignores taps.
    button->run(act::sequence(act::wait(0.5f), act::scaleTo(0, 1.5f), act::scaleTo(0.2f, own)));
}

}  // namespace

ExitPopup* ExitPopup::create() { return engine::create<ExitPopup>(); }

bool ExitPopup::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("tobsenry : ExitPopup");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    Size window = Director::get().windowSize();
    Backdrop = PopupSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    // Starts invisible so that the fade-in below has something to raise.
    Backdrop->setOpacity(0);

    // A layer of its own lets the panel and buttons slide in while the backdrop stays in place and
    // fades.
    Content = Layer::create();
    add(Content);
    Panel = PopupSprite(Content, "EP_BG.png", {568, 336});
    Label* title = PopupLabel("Want to Exit The Game?", 80, {550, 80}, Brown);
    title->setPosition(334, 190);
    Panel->add(title);
    Label* exit = PopupLabel("EXIT", 65, {290, 65}, Brown);
    exit->setPosition(555, 450);
    Content->add(exit);
    ContinueBtn = AddButton("Continue", {694, 232}, {300, 48}, {95, 39});
    YeahBtn = AddButton("Yeah!", {423, 232}, {144, 48}, {94, 40});
    CloseBtn = PopupSprite(Content, "Ep_Close.png", {877, 491});

    Backdrop->run(act::fadeIn(0.5f));
    Content->setY(SlideDistance);
    Content->run(act::sequence(act::backOut(act::moveBy(0.5f, {0, -SlideDistance})), act::call([] { PopupOpenSFX(); })));
    for (Sprite* button : {ContinueBtn, YeahBtn, CloseBtn}) PopIn(button);

    // The last callback uses KeyListener, which is assigned after this call returns, so it must
    // not run before then.
    auto listeners =
        ListenAsScreen(this, true, ForwardTouches(this), [this] { KeyListener->setEnabled(true); });
    KeyListener = listeners.keys;
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;
    return true;
}

// labelAt is measured inside the button, because the label becomes its child and moves and scales
// with it.
Sprite* ExitPopup::AddButton(const char* text, Point at, Size box, Point labelAt) {
    Sprite* button = PopupSprite(Content, "EP_Button.png", at);
    Label* label = PopupLabel(text, 48, box, Green);
    label->setPosition(labelAt);
    button->add(label);
    return button;
}

void ExitPopup::update(float) {}

void ExitPopup::onKeyReleased(int) {}

bool ExitPopup::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    Point at = touch.location();
    // A button still popping in or wobbling from a tap does not answer.
    auto answers = [at](const Sprite* button) { return button->isHit(at) && button->actionCount() == 0; };
    Sprite* tapped = answers(CloseBtn) ? CloseBtn : answers(ContinueBtn) ? ContinueBtn : answers(YeahBtn) ? YeahBtn : nullptr;
    // Returns true for a miss as well, so the popup keeps the touch.
    if (!tapped || Answered) return true;
    // One answer per popup: a second tap must not close it twice or leave the level twice.
    Answered = true;
    ButtonSound();
    ItemEffect1(tapped);
    if (tapped == YeahBtn) {
        // The half second leaves room for the 0.15 s wobble to be seen before the scene changes.
        // detach() comes last because the popup may not outlive it, so no member should be used
        // after that call.
        callOnce("Leave", 0.5f, [this](float) {
            demoClass::Show_Banner();
            demoClass::ShowFullScreenAd();
            Director::get().replaceScene(LevelScreen::createScene(), Transition::fade(0.1f));
            detach();
        });
    } else {
        // Continue closes without the closing sound; the button sound has already played for
        // either.
        Close(tapped == CloseBtn);
    }
    return true;
}

// Takes one second: half a second of waiting, then half a second in which the fade and the rise
// run together.
void ExitPopup::Close(bool withSound) {
    Backdrop->run(act::sequence(act::wait(0.5f), act::fadeOut(0.5f)));
    // The whole popup rises, backdrop and all, while the backdrop fades.
    run(act::sequence(act::wait(0.5f), act::backInOut(act::moveBy(0.5f, {0, SlideDistance})),
                      act::call([this, withSound] {
                          if (withSound) PopupCloseSFX();
                          detach();
                      })));
}

void ExitPopup::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void ExitPopup::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }
