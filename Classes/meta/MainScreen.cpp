/*
 * Shows the title screen and leads from the Play button to the level map. `init` plans staggered
 * entrances, music and promotions on timers and on the actions of `Background`. A tap on Play
 * cancels what is still waiting, turns both listeners off and plans `OpenLevelScreen`, which
 * replaces the scene. The tag of `Title` serves as its state, deciding whether a tap may start
 * another wiggle.
 */
#include "Classes/meta/MainScreen.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/AppConfig.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace engine;

namespace {

// The title's tag while it wiggles after a tap; it answers no tap until the tag changes back.
constexpr int TitleWiggling = 10;
// Any tag other than `TitleWiggling` lets the title answer a tap, so it can wiggle before it has
// ever been idle.
constexpr int TitleAtStart = 11;
constexpr int TitleIdle = 1;
constexpr float BannerRatio = 0.93f;

}  // namespace

Scene* MainScreen::createScene() {
    Scene* scene = Scene::create();
    if (MainScreen* layer = create()) scene->add(layer);
    return scene;
}

MainScreen* MainScreen::create() { return engine::create<MainScreen>(); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    Director& director = Director::get();
    director.store().setBool("isPlayAreaRunning", false);
    director.store().flush();

    GoogleAnalytics::sendScreen("Welkabury : MainScreen");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    demoClass::Show_Banner();

    auto listeners = ListenAsScreen(this, false, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;

    Size window = director.windowSize();
    Background = Sprite::create("MS_Bg.png");
    Background->setPosition(window.width / 2, window.height / 2);
    add(Background);

    PlayBtn = Sprite::create("MS_PlayBtn.png");
    PlayBtn->setPosition(905, -269);
    add(PlayBtn, 100);
    PlayBtn->run(act::forever(act::sequence(act::wait(3), act::jumpBy(1, {0, 0}, 10, 1))));
    // Lifts the button from y -269 to 331 between 1.0 and 1.5 s. The first hop of the loop above
    // comes at 3 s, so the two movements don't meet.
    PlayBtn->run(act::sequence(act::wait(1), act::backOut(act::moveBy(0.5f, {0, 600}))));

    callOnce("TitleMusic", 1.0f, [](float) {
        Audio& audio = Director::get().audio();
        audio.stopMusic();
        audio.playMusic("main screen music.mp3", true);
    });
    // Put on the background so that a tap on Play can cancel it with `stopActions`, before the
    // promotions appear.
    Background->run(act::sequence(act::wait(1.5f), act::call([] {
                                      demoClass::Promotion_ShowMoreButton();
                                      demoClass::Promotion_ShowHomeScreenPopup(true);
                                  })));

    Title = createSprite(this, "MS_title.png", {413, 350}, 2);
    Title->setTag(TitleAtStart);
    Title->setScale(0);
    Title->run(act::sequence(act::wait(1),
                             act::backOut(act::together(act::scaleTo(0.8f, 1), act::rotateBy(0.8f, 360)))));
    // The entrance ends at 1.8 s and this loop waits 2 s before its first squeeze, so the two
    // don't scale the title at the same time.
    Title->run(act::forever(act::sequence(act::wait(2), act::scaleTo(0.2f, 1, 0.95f), act::scaleTo(0.2f, 0.95f, 1),
                                          act::scaleTo(0.2f, 1, 1), act::jumpBy(1, {0, 0}, 10, 1))));

    if (!isIphone5) setScaleY(0.75f);

    PrivacyLabel = Label::createWithSystemFont("PrivacyPolicy", "Arial Rounded MT Bold", 35);
    PrivacyLabel->enableBold();
    PrivacyLabel->setTextColor(Color4B::WHITE);
    PrivacyLabel->setAnchor({0.5f, 1});
    PrivacyLabel->setPosition(680, window.height - 30);
    add(PrivacyLabel);
    MoreAppBTNCommon* moreApps = MoreAppBTNCommon::create();
    add(moreApps, 1);
    moreApps->button()->setPosition(1060, 565);

    // No scene may be running yet while this layer is being built, so the squeeze is retried at
    // interval 0 until there is one.
    callRepeating("ViewScaleFirstTime", 0, [this](float dt) { ViewScaleFirstTime(dt); });
    return true;
}

void MainScreen::ViewScaleFirstTime(float) {
    Director& director = Director::get();
    Scene* running = director.runningScene();
    if (!running) return;
    // Cancels its own repetition; from here on the rest runs once.
    cancelCall("ViewScaleFirstTime");
    // Applied to the whole scene, on top of any scale of this layer: 0.75 and 0.93 together give
    // about 0.70 of the height.
    running->setScaleY(BannerRatio);
    director.store().setFloat("Scale_Ratio", BannerRatio);
    director.store().flush();
}

void MainScreen::EnableKeyBack() { KeyListener->setEnabled(true); }

void MainScreen::EnableTouch() { Listener->setEnabled(true); }

bool MainScreen::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // There is no return here or after Play, so a single touch is tested against the label, the
    // button and the title in turn.
    if (PrivacyLabel->isHit(touch.location())) Director::get().openUrl(PrivacyPolicyUrl);

    if (PlayBtn->isHit(touch.location())) {
        IsPlayTap = true;
        demoClass::Promotion_HideMoreButton();
        Director::get().audio().stopAllEffects();
        // The music, the more-apps button and the banner squeeze wait on timers that must not
        // fire once the player has left.
        stopActions();
        // Must come before `OpenLevelScreen` is planned below, or it would cancel that call too
        // and the screen would never change.
        cancelAllCalls();
        Background->stopActions();
        PlayEffectOnce("play button tap_sparkle.mp3");
        AddParticle(this, "ToolCompleteParticle.plist", PlayBtn->position(), false, true, 0)->setZ(100);
        ItemEffect1(PlayBtn);
        // With both listeners off, a second tap or the back key can't interfere during the 1.5 s
        // before the map opens.
        KeyListener->setEnabled(false);
        Listener->setEnabled(false);
        callOnce("OpenLevelScreen", 1.5f, [this](float) { OpenLevelScreen(); });
    }

    if (Title->isHit(touch.location()) && Title->tag() != TitleWiggling) {
        TapSound();
        Title->setTag(TitleWiggling);
        // The wiggle takes 1.3 s and the pause 2.5 s, so the title answers again 3.8 s after the
        // tap, when the last step changes its tag.
        Title->run(act::sequence(act::scaleTo(0.3f, 0.8f), act::rotateTo(0.2f, -10), act::rotateTo(0.2f, 10),
                                 act::rotateTo(0.2f, 0), act::scaleTo(0.2f, 1.1f), act::scaleTo(0.2f, 1),
                                 act::wait(2.5f), KxTagChange::create(TitleIdle)));
    }
    return true;
}

void MainScreen::OpenLevelScreen() {
    float fade = 0.5f;
    // With the full-screen ad requested, the fade shrinks from 0.5 to 0.1 s.
    if (isshowFullAdAtLevelScreenFromService) {
        demoClass::ShowFullScreenAd();
        fade = 0.1f;
    }
    Director::get().replaceScene(LevelScreen::createScene(), Transition::fade(fade));
}

void MainScreen::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void MainScreen::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void MainScreen::onKeyReleased(int keyCode) {
    if (keyCode == key::kBack) demoClass::getInstance();
}
