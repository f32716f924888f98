#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace engine

// Action tags of the shared effects, so a caller can stop them by tag.
constexpr int WrongShakeActionTag = 555;
constexpr int ScaleInOutActionTag = 5556;

// How far the window is from the 1024 x 768 layout the pictures were drawn for, on each axis
// (the long side against 1024, the short side against 768), and the mean of the two.
float ScreenFitX();
float ScreenFitY();
float ScreenFit();

// The standard squash-and-stretch of a tapped button, ending at (sx, sy).
void TapEffect(engine::Node* node, float sx, float sy);
// A short vertical shake and the "wrong" sound, for a wrong choice.
void TapEffectWrong(engine::Node* node);
// A quick wobble around the node's current scale.
void ItemEffect1(engine::Node* node);
// A jelly bounce after `delay` seconds; the sprite's bounce takes `duration` in all, the bar's
// takes `duration` per step.
void BouncingJelly(engine::Sprite* sprite, float duration, float delay);
void BouncingJelly(engine::ProgressTimer* bar, float duration, float delay);
// An endless pulse around the fit scale, and a single one; both carry ScaleInOutActionTag.
void ScaleInOutEffect(engine::Node* node);
void ScaleInOutEffectOnce(engine::Node* node);

// A particle burst from a property-list file, added to `parent` at `position`.
engine::ParticleSystem* AddParticle(engine::Node* parent, const std::string& file, engine::Point position,
                                    bool stopNow, bool autoRemove, int globalZ);

// A sprite added to `parent`; on a layer it is stretched to the window, so a full-screen
// picture fills it.
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, engine::Point position);
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, engine::Point position, int z);
