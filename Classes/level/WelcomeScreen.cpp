/*
 * Shows a level's goals before play and starts the level, either for store units or for a watched
 * video. Setting up fills the level data, builds the views with placeholder texts, and then writes
 * the real figures into them. Both ways of starting pass through beginStart, which lets just one
 * of them through and turns off input and polling. The start is then saved in one commit before
 * any animation, and goToFloor changes the scene after a delay.
 */
#include "Classes/level/WelcomeScreen.h"

#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/level/PlayArea.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/shop/InsufficentGems.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* PopupFont = "Montserrat-Bold.otf";
constexpr const char* ChargeFont = "BD_Cartoon_Shout_0.ttf";
constexpr const char* StoreUnitIcon = "TopPanelBTNSymbol3.png";
constexpr Color4B DarkOutline{0, 0, 0, 225};
// Gives the charge animation time to be seen: the last of the ten icons starts at 0.9 s and ends
// at 1.4 s, so it finishes while the circle transition is already running.
constexpr float StartDelay = 1.2f;
constexpr float FloorFade = 1.0f;
constexpr int FlyingIcons = 10;
// In the play button's own space, as the icons and the charge label are its children.
constexpr Point ChargeOrigin{55, 25};

// An empty file name makes an empty marker sprite.
Sprite* addSprite(Node* parent, const std::string& file, Point position, int z = 0) {
    Sprite* sprite = file.empty() ? Sprite::create() : Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

// A popup label: white with a black outline, or with the darker outline the buttons use.
Label* addLabel(Node* parent, const std::string& text, float size, Point position, Color4B edge = Color4B::BLACK,
                Size box = {}, TextAlign align = TextAlign::Center) {
    Label* label = Label::createWithFont(text, PopupFont, size, box, align);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(edge, 2);
    label->setPosition(position);
    if (box.width > 0) label->setShrinkToFit(true);
    parent->add(label);
    return label;
}

float uniform() { return static_cast<float>(Director::get().random().nextFloat()); }

}  // namespace

WelcomeScreen* WelcomeScreen::create() { return engine::create<WelcomeScreen>(); }

// If the popup cannot be created, the scene is still returned, but empty.
Scene* WelcomeScreen::createScene() {
    Scene* scene = Scene::create();
    if (WelcomeScreen* popup = create()) scene->add(popup);
    return scene;
}

// The order matters: the level is set up before its customers are counted, and the views must
// exist before the texts are written into their labels.
bool WelcomeScreen::init() {
    if (!Layer::init()) return false;
    isHintAvailable = false;
    if (Running_View == 1) DC_AutoUnlock();
    GoogleAnalytics::sendScreen("ferlacq : WelcomeScreen");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    log("WhichLevel : %d", WhichLevel);

    setupLevel();
    LevelTotalPatientCount = getLevelTotalPatient();
    buildViews();
    PrepareGoal();
    PatientLabel->setText(PatientCountText);
    CoinTargetLabel->setText(CoinTargetText);
    TimeLabel->setText(TimeText);
    // An empty picture or text leaves the coin picture or the default goal sentence from
    // buildRightPanel in place.
    if (!GoalPicture.empty()) GoalPictureSprite->setPicture(GoalPicture);
    if (!GoalText.empty()) GoalLabel->setText(GoalText);

    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnabledKeyBack(); });
    KeyBack = listeners.keys;
    KeyBack->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;

    // Until this fires, the backdrop is fully transparent and the content has scale 0, so nothing
    // of the popup is seen for the first second.
    callOnce("EntryEffect", 1.0f, [this](float) { EntryEffect(); });
    return true;
}

// The backdrop stays outside Content, so the entry can fade the one while it scales the other as a
// whole.
void WelcomeScreen::buildViews() {
    const Size window = Director::get().windowSize();
    Backdrop = addSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2}, 1);
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(0);
    add(Content, 1);

    addSprite(Content, "", {570, 549});
    Label* title = Label::createWithFont("Let's Play", PopupFont, 40);
    title->setTextColor(Color4B::WHITE);
    title->setPosition(100571, 100550);
    Content->add(title);
    addSprite(Content, "WL_PopupBG.png", {568, 365}, 1)->setScale(1.1f, 1.0f);
    addSprite(Content, "", {316, 569}, 2);
    addSprite(Content, "", {825, 569}, 2);
    CloseButton = addSprite(Content, "Ep_Close.png", {946000, 558}, 2);
    buildLeftPanel();
    buildRightPanel();
    addSprite(Content, "WL_Popup_Char.png", {568, 123}, 1)->setAnchor({0.5f, 0});
}

void WelcomeScreen::buildLeftPanel() {
    LeftPanel = addSprite(Content, "WL_Popup_Leftpopup.png", {377, 344}, 1);
    LevelLabel = addLabel(LeftPanel, format("%s %d", MultiLanguage("Level").c_str(), WhichLevel), 40, {130, 297});
    addSprite(LeftPanel, "WL_Popup_LIne.png", {125, 261}, 1);
    addSprite(LeftPanel, "WL_Popup_userIcon.png", {61, 206}, 1)->setScale(1.2f);
    // This number, like the coin target and the time below, is a placeholder that init overwrites.
    PatientLabel = addLabel(LeftPanel, "10", 40, {158, 206});
    addSprite(LeftPanel, "WL_Popup_Coin.png", {61, 129}, 1)->setScale(1.2f);
    CoinTargetLabel = addLabel(LeftPanel, "999", 40, {158, 129});
    addSprite(LeftPanel, "WL_Popup_Clock.png", {61, 54}, 1)->setScale(1.2f);
    TimeLabel = addLabel(LeftPanel, "03:00", 40, {158, 54});

    PlayButton = addSprite(LeftPanel, "WL_Popup_PlayBTN.png", {127, -18}, 1);
    addSprite(PlayButton, StoreUnitIcon, {71, 38}, 1);
    // Anchored and aligned to the right, the number ends at x 55 beside the unit icon whatever its
    // digits; the word after the icon is anchored left and grows the other way.
    addLabel(PlayButton, format("%d", PlayCost), 60, {55, 38}, DarkOutline, {40, 60}, TextAlign::Right)
        ->setAnchor({1, 0.5f});
    addLabel(PlayButton, MultiLanguage("PLAY"), 65, {88, 37}, DarkOutline, {100, 55}, TextAlign::Left)
        ->setAnchor({0, 0.5f});
}

void WelcomeScreen::buildRightPanel() {
    RightPanel = addSprite(Content, "WL_Popup_Rightpopup.png", {772, 344}, 1);
    addLabel(RightPanel, MultiLanguage("Goal"), 40, {126, 297});
    addSprite(RightPanel, "WL_Popup_LIne.png", {125, 261}, 1);
    GoalPictureSprite = addSprite(RightPanel, "WL_Popup_Coin.png", {129, 213}, 1);
    GoalPictureSprite->setScale(1.3f);
    GoalLabel = addLabel(RightPanel, MultiLanguage("Earn 100 Coins!"), 60, {126, 102}, Color4B::BLACK, {200, 150});

    VideoButton = addSprite(RightPanel, "WC_WatchVideo_Icon.png", {109, -11}, 1);
    addSprite(VideoButton, "", {24, 26}, 1);
    // These two are shown as they stand in every language.
    addLabel(VideoButton, "Watch Ad", 35, {102, 50}, DarkOutline, {123, 35}, TextAlign::Left)->setAnchor({0, 0.5f});
    addLabel(VideoButton, "For Free Play", 65, {84, 21}, DarkOutline, {173, 65}, TextAlign::Left)
        ->setAnchor({0, 0.5f});
}

// The jump goes nowhere sideways, it only lifts the content by 100 and brings it back while it
// grows from 0 to full size. The easing wraps both, so the popup overshoots slightly before it
// settles.
void WelcomeScreen::EntryEffect() {
    Backdrop->run(act::fadeTo(0.25f, 255));
    Content->run(act::backOut(act::together(act::scaleTo(1.0f, 1), act::jumpBy(1.0f, {0, 0}, 100, 1),
                                            act::call([] { PopupOpenSFX(); }))));
}

bool WelcomeScreen::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    const Point at = touch.location();
    // A button with an action still running ignores taps, so a second tap during its bounce does
    // nothing. The hit test takes the touch's own location, not the popup-local one kept in
    // TouchLocation.
    auto answers = [at](const Sprite* button) { return button->actionCount() == 0 && button->isHit(at); };
    if (answers(CloseButton)) {
        closeTapped();
    } else if (answers(PlayButton)) {
        playTapped();
    } else if (answers(VideoButton)) {
        videoTapped();
    }
    return true;
}

void WelcomeScreen::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }
void WelcomeScreen::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

// The popup takes no key.
void WelcomeScreen::onKeyReleased(int) {}

// The 0.4 s leave room for the tap effect. The parent has to be asked before detach, and only a
// PowerUp parent gets its vocal started again.
void WelcomeScreen::closeTapped() {
    ButtonSound();
    TapEffect(CloseButton, 1, 1);
    callOnce("Close", 0.4f, [this](float) {
        if (auto* powerUp = dynamic_cast<PowerUp*>(parent())) powerUp->Start_Vocal();
        PopupCloseSFX();
        detach();
    });
}

// The balance is checked before beginStart, so a player who is short gets the shortage popup and
// can still use this one afterwards. Once the start is taken, the charge is saved first and the
// animations merely show it.
void WelcomeScreen::playTapped() {
    ButtonSound();
    TapEffect(PlayButton, 1, 1);
    demoClass::Promotion_HideMoreButton();
    if (getTools() < PlayCost) {
        if (InsufficentGems* shortage = InsufficentGems::create()) {
            add(shortage, ShortagePopupZ);
            shortage->Create_PlayArea_With(false, false, true);
        }
        return;
    }
    if (!beginStart()) return;
    log("Check Iphone=====%d", isIphone5 ? 1 : 0);
    demoClass::Hide_Banner();
    // The bar is found only when this popup sits two levels below a LevelScreen; under any other
    // ancestor the cast gives null.
    auto* map = dynamic_cast<LevelScreen*>(grandparent());
    TopPanel* bar = map ? map->TopPanelLayer : nullptr;
    {
        // The charge and the armed power-up stand or fall together.
        ProgressCommit commit;
        armPowerUp();
        if (bar) bar->DecStoreToPanel(PlayCost);
    }
    flyStoreUnits();
    if (bar) {
        // The button's position is in its panel's space, so it goes through world space into this
        // popup's space. The amount passed next is 0, since the charge was already made above.
        const Point from = toLocal(PlayButton->parent()->toWorld(PlayButton->position()));
        bar->AddStoreToPanel(0, {from.x - 30, from.y - 3});
    }
    goToFloor();
}

// Does not start the level itself: it asks for the video and begins polling, and update grants the
// start once the reward is there.
void WelcomeScreen::videoTapped() {
    TapEffect(VideoButton, 1, 1);
    ButtonSound();
    // An empty wait that keeps the button's action count above zero, so it cannot be tapped again
    // for at least 0.6 s.
    VideoButton->run(act::wait(0.6f));
    demoClass::showVideoAd(VideoRewardKey);
    startUpdate();
}

// Runs each frame after a video was asked for, until beginStart stops it.
void WelcomeScreen::update(float) {
    if (demoClass::isItemUnlock(VideoRewardKey)) grantVideoReward();
}

// beginStart comes before the reward is touched, so if a start is already under way the reward
// stays unspent.
void WelcomeScreen::grantVideoReward() {
    if (!beginStart()) return;
    demoClass::Hide_Banner();
    {
        // The spent reward, the armed power-up and the watched-video count go together, so a
        // kill can neither lose the start nor give it twice.
        ProgressCommit commit;
        Director::get().store().setBool(VideoRewardKey, false);
        armPowerUp();
        incAchievment(0, 1, 0);
        flushProgress();
    }
    goToFloor();
}

// The first caller gets true and every later one false, as nothing here clears the flag. Polling
// stops too: if the player pays while a video is pending, this popup no longer spends a reward
// that arrives later.
bool WelcomeScreen::beginStart() {
    if (Starting) return false;
    Starting = true;
    stopUpdate();
    DisableTouch();
    DisableKeyBack();
    return true;
}

// Call it inside a ProgressCommit, as both callers do, so the power-up is not used up without the
// start that goes with it. An id of -1 means none was chosen and changes nothing; otherwise a
// count of 3 becomes 2.
void WelcomeScreen::armPowerUp() {
    const int id = WhichPowerupUseInPlayarea;
    if (id == -1) return;
    SetPowerUP(id, true);
    SetManagePowerUPInView(id, getManagePowerUPInView(id) - 1);
    DC_incGlobalLevelPowerUPUse();
    incAchievment(2, 1, 0);
}

// Display only: it changes no balance, and each icon and the label remove themselves when done.
void WelcomeScreen::flyStoreUnits() {
    for (int i = 0; i < FlyingIcons; ++i) {
        Sprite* icon = addSprite(PlayButton, StoreUnitIcon, ChargeOrigin, 10);
        icon->setScale(0);
        icon->setOpacity(200);
        const Point drift{-20 + 50 * uniform(), 30 + 30 * uniform()};
        // Icons start 0.1 s apart, so the first leaves at once and the tenth after 0.9 s. The
        // three effects of each run together and the longest takes 0.5 s.
        icon->run(act::sequence(act::wait(0.1f * static_cast<float>(i)),
                                act::together(act::backOut(act::scaleTo(0.2f, 0.8f)), act::moveBy(0.5f, drift),
                                              act::fadeOut(0.5f)),
                                act::removeSelf()));
    }
    Label* charge = Label::createWithFont(format("-%d", PlayCost), ChargeFont, 40);
    charge->setTextColor(Color4B::WHITE);
    charge->enableOutline(Color4B::BLACK, 3);
    charge->setScale(0);
    charge->setPosition(ChargeOrigin);
    PlayButton->add(charge, 10);
    const float rise = 50 + 10 * uniform();
    // Appears half a second in, among the flying icons, and is gone at 1.5 s.
    charge->run(act::sequence(act::wait(0.5f),
                              act::together(act::backOut(act::scaleTo(0.2f, 1)), act::moveBy(1.0f, {0, rise}),
                                            act::fadeOut(1.0f)),
                              act::removeSelf()));
}

// Schedules the change only when Running_View is 1. The callback captures nothing from the popup;
// the new scene is created when the delay ends, not when the button is tapped.
void WelcomeScreen::goToFloor() {
    if (Running_View != 1) return;
    callOnce("GoToFloor", StartDelay,
             [](float) { Director::get().replaceScene(PlayArea::createScene(), Transition::circle(FloorFade)); });
}

void WelcomeScreen::EnabledKeyBack() { KeyBack->setEnabled(true); }
void WelcomeScreen::DisableKeyBack() { KeyBack->setEnabled(false); }
void WelcomeScreen::EnableTouch() { Listener->setEnabled(true); }
// Together with DisableKeyBack this shuts out input for the rest of a start, so nothing can be
// tapped between the saved charge and the scene change.
void WelcomeScreen::DisableTouch() { Listener->setEnabled(false); }
