// Labels that must fit their box, laid out by the game and written by the desktop's fonts
// (no window needed): the text shrinks and keeps its words whole.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/backend/desktop/FontTable.h"
#include "engine/backend/desktop/TextPainter.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"

namespace {

using engine::Director;

class TextInABox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_.load(PLOVENHART_ASSETS "/fonts.tsv");
        Director::get().reset();
        // The layout measures with the same painter that writes the text, as in the window.
        Director::get().setTextMeasure(
            [this](const std::string& text, const std::string& font, float size, bool, bool bold) {
                return painter_.measureAt(text, font, size, bold);
            });
    }
    void TearDown() override {
        Director::get().setTextMeasure(nullptr);
        Director::get().reset();
    }

    engine::FontTable fonts_{PLOVENHART_ASSETS "/fonts", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    engine::TextPainter painter_{fonts_};
};

TEST_F(TextInABox, ShrunkTextKeepsItsLinesAndWrappedTextBreaksBetweenWords) {
    struct Case {
        const char* text;
        float size;
        engine::Size box;
        bool bold;
        bool shrink;
        float scale;  // window pixels per design point
        int lines;
    };
    const Case cases[] = {
        {"PLAY", 65, {100, 55}, false, true, 1, 1},
        {"Diamond", 55, {125, 55}, false, true, 1.1f, 1},
        {"Store", 40, {80, 40}, false, true, 1.1f, 1},
        {"START GAME", 60, {160, 50}, true, true, 1, 1},
        {"Earn 14 Coins", 60, {200, 150}, false, true, 1, 1},
        {"For Free Play", 65, {173, 65}, false, true, 1, 1},
        {"Watch Ad For\nFree Diamonds", 120, {343, 120}, false, true, 1, 2},
        // Without shrink-to-fit a long text wraps in its box, at the blanks.
        {"Watch Ad For Free Coins", 30, {200, 100}, false, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Label* label = engine::Label::createWithFont(c.text, "Montserrat-Bold.otf", c.size, c.box);
        label->setShrinkToFit(c.shrink);
        if (c.bold) label->enableBold();

        // What the window draws for the label.
        engine::TextStyle style;
        style.font = label->font();
        style.bold = c.bold;
        style.outlinePixels = 2;
        style.wrapPixels = static_cast<int>(std::lround(c.box.width * c.scale));
        style.pixelSize = painter_.sizeInBox(c.text, style.font, c.bold, c.size * label->shrinkFactor() * c.scale,
                                             style.wrapPixels);
        SDL_Surface* drawn = painter_.render(c.text, style);
        ASSERT_NE(drawn, nullptr);
        const float lineHeight = painter_.measure("X", style.font, style.pixelSize, c.bold).height;
        EXPECT_EQ(std::lround(static_cast<float>(drawn->h - 2 * style.outlinePixels) / lineHeight), c.lines)
            << "at " << style.pixelSize << " px";
        if (c.shrink) {
            EXPECT_LE(drawn->w, style.wrapPixels + 2 * style.outlinePixels);
        }
        SDL_FreeSurface(drawn);
    }
}

TEST_F(TextInABox, BoldTextIsMeasuredBold) {
    // The window writes bold labels with the font's bold style, which makes the default
    // (regular) font wider.
    engine::Label* plain = engine::Label::createWithFont("START GAME", "", 60);
    engine::Label* bold = engine::Label::createWithFont("START GAME", "", 60);
    bold->enableBold();
    engine::TextStyle style;
    style.pixelSize = 60;
    style.bold = true;
    SDL_Surface* drawn = painter_.render("START GAME", style);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GT(bold->size().width, plain->size().width);
    EXPECT_NEAR(bold->size().width, drawn->w, 2);
    SDL_FreeSurface(drawn);
}

}  // namespace
