/*
 * Puts up a picture and a label, then hands the game over to MainScreen. init() builds the layer
 * and schedules RunMyScene, which makes its start-up calls one after another before it replaces
 * the scene.
 */
#include "Classes/state/SplashScreen.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/meta/MainScreen.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float SplashSeconds = 1.0f;

}  // namespace

engine::Scene* SplashScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (SplashScreen* layer = create()) scene->add(layer);
    return scene;
}

SplashScreen* SplashScreen::create() { return engine::create<SplashScreen>(); }

bool SplashScreen::init() {
    if (!engine::Layer::init()) return false;
    demoClass::Promotion_HideMoreButton();

    engine::Size window = engine::Director::get().windowSize();
    splash_ = engine::Sprite::create("Splash.png");
    splash_->setPosition(window.width / 2, window.height / 2);
    // The picture is made for a 1024 x 768 screen and is stretched to fill the window.
    float across = window.height > window.width ? 768.0f : 1024.0f;
    float down = window.width > window.height ? 768.0f : 1024.0f;
    // The two axes scale independently, so the proportions can change: a 1136 x 640 window gives
    // about 1.11 across and 0.83 down. A window taller than wide swaps the reference sides, so 768
    // x 1024 gives 1 on both.
    splash_->setScale(window.width / across, window.height / down);
    add(splash_);

    engine::Label* loading = engine::Label::createWithSystemFont("Loading...", "Arial Rounded MT Bold", 50);
    loading->setTextColor(engine::Color4B::BLACK);
    loading->setPosition(window.width / 2, 150);
    loading->setOpacity(0);
    add(loading);

    callOnce("RunMyScene", SplashSeconds, [this](float dt) { RunMyScene(dt); });
    return true;
}

void SplashScreen::RunMyScene(float) {
    // Comes before MainScreen::createScene(), so the title screen is built after the saved data
    // has been set up.
    LoadFirstTimeData();
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadPromotion();
    engine::Director::get().replaceScene(MainScreen::createScene());
}
