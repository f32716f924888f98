/*
 * Runs short ready-made animations on nodes and creates particle systems and sprites already
 * placed under a parent. An effect checks its node, builds an action sequence and hands it to
 * run(), so the call returns at once and the movement plays over the following frames. The
 * screen-fit factors feed two of these jobs: their mean is the resting size of the pulses, and the
 * separate axes stretch sprites placed on a layer.
 */
#include "Classes/state/EffectHelpers.h"

#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// A 2048 x 1536 window gives 2 on both axes, and so does 1536 x 2048. In a square window neither
// side is the longer one, so both functions divide by 1024.
float ScreenFitX() {
    Size window = Director::get().windowSize();
    return window.width / (window.width < window.height ? 768.0f : 1024.0f);
}

float ScreenFitY() {
    Size window = Director::get().windowSize();
    return window.height / (window.width > window.height ? 768.0f : 1024.0f);
}

float ScreenFit() { return (ScreenFitX() + ScreenFitY()) * 0.5f; }

// The scales are absolute, so pass the node's resting scale and not 1 for a node that is normally
// scaled.
void TapEffect(Node* node, float sx, float sy) {
    ENGINE_CHECK(node != nullptr, "TapEffect without a node");
    if (!node) return;
    node->run(act::sequence(act::scaleTo(0.1f, 1.1f * sx, 0.9f * sy), act::scaleTo(0.1f, 0.9f * sx, 1.1f * sy),
                            act::scaleTo(0.1f, sx, sy)));
}

void TapEffectWrong(Node* node) {
    ENGINE_CHECK(node != nullptr, "TapEffectWrong without a node");
    // Three rounds of 0.14 s, 0.42 s in all. Up 5 and down 5 cancel out, so the node ends where it
    // began.
    if (!node) return;
    // Relative moves, so the shake composes with whatever else moves the node.
    Action* shake = node->run(act::repeat(act::sequence(act::moveBy(0.07f, {0, 5}), act::moveBy(0.07f, {0, -5})), 3));
    shake->setTag(WrongShakeActionTag);
    PlayEffectOnce("wrong selection.mp3");
}

void ItemEffect1(Node* node) {
    ENGINE_CHECK(node != nullptr, "ItemEffect1 without a node");
    if (!node) return;
    // The current scale is taken as the one to return to, so start this on a node at rest; in the
    // middle of another scaling it would settle at an in-between size.
    float sx = node->scaleX();
    float sy = node->scaleY();
    // The offset is a fixed 0.2 and not a share of the size: a node at 1 goes to 1.2 by 0.8, one
    // at 0.5 to 0.7 by 0.3.
    node->run(act::sequence(act::scaleTo(0.05f, sx + 0.2f, sy - 0.2f), act::scaleTo(0.05f, sx - 0.2f, sy + 0.2f),
                            act::scaleTo(0.05f, sx, sy)));
}

void BouncingJelly(Sprite* sprite, float duration, float delay) {
    ENGINE_CHECK(sprite != nullptr, "BouncingJelly without a sprite");
    if (!sprite) return;
    // Three of the scalings take time and the first squash is instant, so a duration of 0.6 gives
    // 0.2 s each.
    float step = duration / 3;
    sprite->run(act::sequence(act::wait(delay), act::scaleTo(0, 0.85f, 1.0f), act::scaleTo(step, 1, 1),
                              act::scaleTo(step, 1.1f, 1.2f), act::scaleTo(step, 1, 1)));
}

void BouncingJelly(ProgressTimer* bar, float duration, float delay) {
    ENGINE_CHECK(bar != nullptr, "BouncingJelly without a bar");
    if (!bar) return;
    // The bar settles at scale 1 whatever its scale was before.
    bar->run(act::sequence(act::wait(delay), act::scaleTo(duration, 1.2f, 0.9f), act::scaleTo(duration, 0.85f, 1),
                           act::scaleTo(duration, 1, 1)));
}

void ScaleInOutEffect(Node* node) {
    ENGINE_CHECK(node != nullptr, "ScaleInOutEffect without a node");
    if (!node) return;
    // Read once at the start, so a later change of window size does not reach a running pulse.
    float fit = ScreenFit();
    Action* pulse = node->run(act::forever(act::sequence(act::scaleTo(0.5f, fit * 1.1f), act::scaleTo(0.5f, fit))));
    pulse->setTag(ScaleInOutActionTag);
}

void ScaleInOutEffectOnce(Node* node) {
    ENGINE_CHECK(node != nullptr, "ScaleInOutEffectOnce without a node");
    if (!node) return;
    float fit = ScreenFit();
    Action* pulse = node->run(act::sequence(act::scaleTo(0.2f, fit * 1.1f), act::scaleTo(0.2f, fit)));
    pulse->setTag(ScaleInOutActionTag);
}

ParticleSystem* AddParticle(Node* parent, const std::string& file, Point position, bool stopNow, bool autoRemove,
                            int globalZ) {
    ParticleSystem* particles = ParticleSystem::create(file);
    particles->setPosition(position);
    ENGINE_CHECK(parent != nullptr, "AddParticle without a parent");
    // Without a parent the system is still set up and returned, but it belongs to no scene.
    if (parent) parent->add(particles);
    particles->setGlobalZ(static_cast<float>(globalZ));
    particles->setAutoRemove(autoRemove);
    if (stopNow) particles->stopEmitting();
    return particles;
}

namespace {

Sprite* placeSprite(Node* parent, const std::string& file, Point position) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    // The axes are scaled separately, so a 1136 x 640 window stretches to about 1.11 by 0.83.
    // Under a parent that is not a layer, or with a null one, the cast yields null and the scale
    // stays as created.
    if (dynamic_cast<Layer*>(parent)) sprite->setScale(ScreenFitX(), ScreenFitY());
    return sprite;
}

}  // namespace

Sprite* createSprite(Node* parent, const std::string& file, Point position) {
    ENGINE_CHECK(parent != nullptr, "createSprite without a parent");
    Sprite* sprite = placeSprite(parent, file, position);
    if (parent) parent->add(sprite);
    return sprite;
}

Sprite* createSprite(Node* parent, const std::string& file, Point position, int z) {
    ENGINE_CHECK(parent != nullptr, "createSprite without a parent");
    Sprite* sprite = placeSprite(parent, file, position);
    if (parent) parent->add(sprite, z);
    return sprite;
}
