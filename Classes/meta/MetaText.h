#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Small builders the meta screens share.

// A translated label of the meta screens: in `font`, or the system font "Arial Rounded MT Bold"
// when the language is not English. A box makes it shrink to fit.
engine::Label* CreateTextLabel(const std::string& text, float size, engine::Size box = {},
                               engine::TextAlign align = engine::TextAlign::Center,
                               const std::string& font = "Montserrat-Bold.otf");
// A label in the given font file whatever the language (numbers, titles drawn in one font); a box
// makes it shrink to fit.
engine::Label* CreateFontLabel(const std::string& text, const std::string& font, float size, engine::Size box = {},
                               engine::TextAlign align = engine::TextAlign::Center);
// A sprite added to `parent` at `position`.
engine::Sprite* AddSprite(engine::Node* parent, const std::string& file, engine::Point position, int z = 0);
engine::Point CentreOf(const engine::Node* node);
// The endless pulse of an exclamation mark on a button.
void PulseMark(engine::Node* mark);
