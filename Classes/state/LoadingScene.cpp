/*
 * Shows a progress bar driven by a fixed timer and then moves on to the level map. The whole flow
 * is set up in init: it builds the background, the frame with its bar and the label, then starts
 * the action whose last step replaces the scene.
 */
#include "Classes/state/LoadingScene.h"

#include "Classes/meta/LevelScreen.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float FillSeconds = 2.0f;
constexpr float FadeSeconds = 0.5f;

}  // namespace

Scene* LoadingScene::createScene() {
    Scene* scene = Scene::create();
    // If the layer cannot be created, the caller still gets a scene, just an empty one.
    if (LoadingScene* layer = create()) scene->add(layer);
    return scene;
}

LoadingScene* LoadingScene::create() { return engine::create<LoadingScene>(); }

bool LoadingScene::init() {
    if (!Layer::init()) return false;
    Size window = Director::get().windowSize();
    Sprite* background = Sprite::create("MS_Bg.png");
    background->setPosition(window.width / 2, window.height / 2);
    add(background);

    Sprite* frame = Sprite::create("Common_ProGrass_Bg.png");
    frame->setPosition(window.width / 2, 120);
    add(frame, 1);
    Bar = ProgressTimer::create(Sprite::create("Common_ProGrass.png"));
    Bar->setType(ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate along x alone make the bar grow rightwards
    // at full height.
    Bar->setMidpoint({0, 0.5f});
    Bar->setChangeRate({1, 0});
    Bar->setPercentage(0);
    // The bar is a child of the frame, so half the frame's size centres it there.
    Bar->setPosition(frame->size().width / 2, frame->size().height / 2);
    frame->add(Bar);

    Label* loading = Label::createWithFont(MultiLanguage("Loading..."), "Montserrat-Bold.otf", 40);
    loading->setTextColor(Color4B::WHITE);
    loading->enableOutline(Color4B::BLACK, 2);
    loading->setPosition(window.width / 2, 175);
    add(loading, 1);

    // The level map is created when the bar is full, after 2 seconds, and not while this screen is
    // being built.
    Bar->run(act::sequence(act::progressTo(FillSeconds, 100), act::call([] {
                               Director::get().replaceScene(LevelScreen::createScene(), Transition::fade(FadeSeconds));
                           })));
    return true;
}
