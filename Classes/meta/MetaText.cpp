#include "Classes/meta/MetaText.h"

#include "Classes/state/GameGlobals.h"

engine::Label* CreateTextLabel(const std::string& text, float size, engine::Size box, engine::TextAlign align) {
    engine::Label* label = LanguageID != 0
                               ? engine::Label::createWithSystemFont(text, "Arial Rounded MT Bold", size, box, align)
                               : engine::Label::createWithFont(text, "Montserrat-Bold.otf", size, box, align);
    if (box.width > 0 && box.height > 0) label->setShrinkToFit(true);
    return label;
}
