/*
 * Gives scenes and layers the window's size, read once at init, and a central pivot; a later
 * window change is not followed.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() { return engine::create<Scene>(); }

bool Scene::init() {
    setSize(Director::get().windowSize());
    setAnchor({0.5f, 0.5f});
    return true;
}

Layer* Layer::create() { return engine::create<Layer>(); }

bool Layer::init() {
    setSize(Director::get().windowSize());
    setAnchor({0.5f, 0.5f});
    return true;
}

}  // namespace engine
