/*
 * Builds a scene with one layer that holds a single centred line of text; it sets up no input or
 * timer.
 */
#include "Classes/state/TitlePlaceholder.h"

#include "engine/director/Director.h"
#include "engine/scene/Label.h"

engine::Scene* TitlePlaceholder::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // A null layer is skipped, so the caller still gets a scene, only an empty one.
    if (TitlePlaceholder* layer = create()) scene->add(layer);
    return scene;
}

TitlePlaceholder* TitlePlaceholder::create() { return engine::create<TitlePlaceholder>(); }

bool TitlePlaceholder::init() {
    if (!engine::Layer::init()) return false;
    engine::Size window = engine::Director::get().windowSize();
    engine::Label* label = engine::Label::createWithFont("Title screen comes next", "Montserrat-Bold.otf", 40);
    label->setPosition(window.width / 2, window.height / 2);
    add(label);
    return true;
}
