/*
 * Builds the labels, sprites and pulse action that the meta screens share. Both label builders
 * pass through one helper, which turns on shrinking only when the box has both a width and a
 * height.
 */
#include "Classes/meta/MetaText.h"

#include "Classes/state/GameGlobals.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

namespace {

engine::Label* shrinking(engine::Label* label, engine::Size box) {
    if (box.width > 0 && box.height > 0) label->setShrinkToFit(true);
    return label;
}

}  // namespace

engine::Label* CreateTextLabel(const std::string& text, float size, engine::Size box, engine::TextAlign align,
                               const std::string& font) {
    // For a LanguageID other than 0, `font` is ignored; the size, box and alignment still apply.
    if (LanguageID != 0) {
        return shrinking(engine::Label::createWithSystemFont(text, "Arial Rounded MT Bold", size, box, align), box);
    }
    return CreateFontLabel(text, font, size, box, align);
}

engine::Label* CreateFontLabel(const std::string& text, const std::string& font, float size, engine::Size box,
                               engine::TextAlign align) {
    return shrinking(engine::Label::createWithFont(text, font, size, box, align), box);
}

engine::Sprite* AddSprite(engine::Node* parent, const std::string& file, engine::Point position, int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

// Half of the node's own size, so the point is meant for a child of that node: a 160 by 50 button
// gives {80, 25}.
engine::Point CentreOf(const engine::Node* node) { return {node->size().width / 2, node->size().height / 2}; }

void PulseMark(engine::Node* mark) {
    mark->run(engine::act::forever(
        engine::act::sequence(engine::act::scaleTo(0.3f, 1.1f), engine::act::scaleTo(0.3f, 1.0f))));
}
