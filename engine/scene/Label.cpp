/*
 * Holds a text with its style and turns them into one draw command. The node's size follows from
 * either the box or the measured text, so setters that affect measurement or the box must bring it
 * up to date, while colours, outline and shadow leave it alone. Measuring is delegated to the
 * Director, and shrinking is worked out at draw time without changing the stored font size.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace engine {

Label* Label::createWithFont(const std::string& text, const std::string& fontFile, float size, Size box,
                             TextAlign align, TextVAlign valign) {
    return engine::create<Label>(text, fontFile, size, box, align, valign, false);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float size, Size box,
                                   TextAlign align, TextVAlign valign) {
    return engine::create<Label>(text, fontName, size, box, align, valign, true);
}

bool Label::init(const std::string& text, const std::string& font, float size, Size box, TextAlign align,
                 TextVAlign valign, bool systemFont) {
    setAnchor({0.5f, 0.5f});
    text_ = text;
    font_ = font;
    fontSize_ = size;
    box_ = box;
    align_ = align;
    valign_ = valign;
    systemFont_ = systemFont;
    // Comes last because measuring needs the text, font, size and system font flag set above.
    refreshSize();
    return true;
}

// Takes the widest line and the line count: "ab\ncde" at size 10 gives 3 code points and 2 lines,
// so 15 x 20. Empty text still counts as one line, 0 wide.
Size Label::fixedMeasure(const std::string& text, float size) {
    std::size_t longest = 0, current = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            ++current;  // one code point per UTF-8 lead byte
        }
    }
    // The last line has no newline after it, so it is compared here.
    longest = std::max(longest, current);
    return {0.5f * size * static_cast<float>(longest), size * static_cast<float>(lines)};
}

Size Label::textSize() const { return Director::get().measureText(text_, font_, fontSize_, systemFont_, bold_); }

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refreshSize();
}

void Label::enableBold() {
    bold_ = true;
    refreshSize();
}

void Label::enableOutline(Color4B color, int width) {
    outlineColor_ = color;
    // Width 0 becomes 1 and 9 becomes 4, so this call cannot switch an outline off.
    outlineWidth_ = std::clamp(width, 1, 4);
}

void Label::enableShadow(Color4B color, Point offset, int) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::setBox(Size box) {
    box_ = box;
    refreshSize();
}

void Label::setSize(Size size) {
    // Without storing the box, the next refreshSize, such as from setText, would put the old size
    // back.
    box_ = size;
    Node::setSize(size);
}

void Label::refreshSize() { Node::setSize(box_.width > 0 || box_.height > 0 ? box_ : textSize()); }

// Box 100 x 30 and text 200 x 40 give 0.5 and 0.75, so the result is 0.5. An axis without a box is
// skipped, and so is one with zero text, which avoids dividing by zero. With shrinking on, each
// call measures the text again.
float Label::shrinkFactor() const {
    if (!shrink_) return 1;
    Size text = textSize();
    float factor = 1;
    if (box_.width > 0 && text.width > 0) factor = std::min(factor, box_.width / text.width);
    if (box_.height > 0 && text.height > 0) factor = std::min(factor, box_.height / text.height);
    return factor;
}

void Label::draw(DrawList& list, const AffineTransform& world) const {
    if (text_.empty()) return;
    DrawCommand& command = list.emit(DrawCommand::Kind::Label, *this);
    setCorners(command, world, Rect(0, 0, size().width, size().height));
    command.text = text_;
    command.font = font_;
    command.fontSize = fontSize_;
    command.textColor = textColor_;
    command.outlineColor = outlineColor_;
    command.outlineWidth = outlineWidth_;
    command.shadow = shadow_;
    command.shadowColor = shadowColor_;
    command.shadowOffset = shadowOffset_;
    command.bold = bold_;
    command.box = box_;
    command.align = align_;
    command.valign = valign_;
    command.shrink = shrinkFactor();
}

}  // namespace engine
