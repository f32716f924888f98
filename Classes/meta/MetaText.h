#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"

// A label of the meta screens: "Montserrat-Bold.otf", or the system font "Arial Rounded MT Bold"
// when the language is not English. A box makes it shrink to fit.
engine::Label* CreateTextLabel(const std::string& text, float size, engine::Size box = {},
                               engine::TextAlign align = engine::TextAlign::Center);
