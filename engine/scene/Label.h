#pragma once

#include <string>

#include "engine/render/Render.h"
#include "engine/scene/Node.h"

namespace engine {

// Text in a font file (TTF or OTF) or a system font. With a box, the content size is the box;
// without one it is the measured text. Shrink-to-fit scales the text down to fit the box,
// never up. Text colour is separate from the node's opacity.
class Label : public Node {
public:
    static Label* createWithFont(const std::string& text, const std::string& fontFile, float size, Size box = {},
                                 TextAlign align = TextAlign::Center, TextVAlign valign = TextVAlign::Center);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                       Size box = {}, TextAlign align = TextAlign::Center,
                                       TextVAlign valign = TextVAlign::Center);
    bool init(const std::string& text, const std::string& font, float size, Size box, TextAlign align,
              TextVAlign valign, bool systemFont);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& font() const { return font_; }
    bool isSystemFont() const { return systemFont_; }
    float fontSize() const { return fontSize_; }
    TextAlign align() const { return align_; }
    TextVAlign valign() const { return valign_; }

    Color4B textColor() const { return textColor_; }
    void setTextColor(Color4B color) { textColor_ = color; }
    // Width is kept within 1..4.
    void enableOutline(Color4B color, int width);
    int outlineWidth() const { return outlineWidth_; }
    Color4B outlineColor() const { return outlineColor_; }
    void enableShadow(Color4B color, Point offset = {2, -2}, int blur = 0);
    bool hasShadow() const { return shadow_; }
    void enableBold();
    bool isBold() const { return bold_; }

    // Zero for no box.
    Size box() const { return box_; }
    void setBox(Size box);
    void setShrinkToFit(bool shrink) { shrink_ = shrink; }
    bool shrinksToFit() const { return shrink_; }
    // The measured size of the text at its font size.
    Size textSize() const;
    // min(1, box / text) per axis, the smaller of the two; 1 without shrink-to-fit or a box.
    float shrinkFactor() const;

    void setSize(Size size) override;
    void draw(DrawList& list, const AffineTransform& world) const override;

    // The headless measure: advance 0.5 x size per code point, line height = size.
    static Size fixedMeasure(const std::string& text, float size);

private:
    void refreshSize();

    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    bool systemFont_ = false;
    Size box_;
    TextAlign align_ = TextAlign::Center;
    TextVAlign valign_ = TextVAlign::Center;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineWidth_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_ = Color4B::BLACK;
    Point shadowOffset_{2, -2};
    bool bold_ = false;
    bool shrink_ = false;
};

}  // namespace engine
