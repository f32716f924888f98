// How the desktop window draws many pictures: together from shared pages with the labels, in
// their order, a picture drawn texel for pixel unfiltered, placeholders and pictures made at
// the size they are shown, and SDL's software renderer, copying on several threads, as well as GL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/backend/desktop/Desktop.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/desktop/DesktopScreen.h"

namespace {

using namespace desktop_test;

int luminance(Color4B c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// Counts the pure red and pure blue pixels of row y from x = from to x = to (excluded), and
// fails for every pixel there that is neither of them nor the black behind: a blend of the two.
std::pair<int, int> pureHalves(const Image& image, int from, int to, int y) {
    int red = 0, blue = 0;
    for (int x = from; x < to; ++x) {
        const Color4B c = image.at(x, y);
        const bool pure = dark(c) || near(c, {255, 0, 0, 255}, 8) || near(c, {0, 0, 255, 255}, 8);
        EXPECT_TRUE(pure) << "pixel " << x << ": " << describe(c);
        red += near(c, {255, 0, 0, 255}, 8) ? 1 : 0;
        blue += near(c, {0, 0, 255, 255}, 8) ? 1 : 0;
    }
    return {red, blue};
}

// Pictures from files and placeholders, laid over each other in turn: each one drawn later
// covers the one before where they overlap, as when every picture was drawn on its own, and
// the whole row of pictures reaches SDL in a few calls.
TEST_F(GlDesktopScreen, PicturesDrawnTogetherKeepTheirOrder) {
    const char* pictures[] = {"Red.png", "MissingBox.png", "Disc.png", "Halves.png"};
    for (int i = 0; i < 60; ++i) sprite(pictures[i % 4], 100 + (i % 15) * 60, 560 - (i / 15) * 120);
    // A red square under a placeholder under a red square, each shifted right by 20.
    sprite("Red.png", 300, 60);
    sprite("MissingBox.png", 320, 60)->setScale(0.25f);
    sprite("Red.png", 340, 60);
    Image image = frame();
    const std::size_t before = backend_->renderer()->drawCalls();
    frame();
    const std::size_t callsPerFrame = (backend_->renderer()->drawCalls() - before) / 3;

    const Probe probes[] = {
        {"red square alone", 285, 580, {255, 0, 0, 255}, false},
        {"the later red square over the placeholder", 328, 580, {255, 0, 0, 255}, false},
        {"a red picture of the rows", 90, 80, {255, 0, 0, 255}, false},
        {"a disc of the rows, tinted by nothing", 220, 80, {255, 255, 0, 255}, false},
        {"the right half of a halves picture", 290, 80, {0, 0, 255, 255}, false},
    };
    expectProbes(image, probes);
    // Between the two red squares the placeholder shows, not red.
    const Color4B between = image.at(312, 580);
    EXPECT_FALSE(near(between, {255, 0, 0, 255})) << describe(between);
    EXPECT_FALSE(dark(between)) << describe(between);
    EXPECT_LE(callsPerFrame, 3u) << "63 pictures should reach SDL in a few calls";
}

// A 120 x 80 placeholder shown at half size is made at 60 x 40: its two-pixel rim stays two
// pixels wide instead of shrinking to one. Shown at full size for a while, it is made again at
// that size, rim two pixels wide again.
TEST_F(DesktopScreen, APlaceholderIsMadeAtTheSizeItIsShown) {
    engine::Sprite* box = sprite("MissingBox.png", 800, 200);
    box->setScale(0.5f);
    Image half = frame();
    // Spans x 770..830, y 420..460 (pixels); probed a few rows below its top, clear of the name.
    const Color4B fill = half.at(776, 428);
    EXPECT_LT(luminance(half.at(771, 428)), luminance(fill) * 3 / 4)
        << "rim " << describe(half.at(771, 428)) << ", fill " << describe(fill);
    EXPECT_TRUE(near(half.at(773, 428), fill, 12)) << describe(half.at(773, 428));

    box->setScale(1);
    for (int i = 0; i < 10; ++i) frame();
    Image full = frame();
    // Spans x 740..860, y 400..480.
    const Color4B fullFill = full.at(750, 410);
    EXPECT_TRUE(near(fullFill, fill, 12)) << describe(fullFill);
    EXPECT_LT(luminance(full.at(741, 410)), luminance(fullFill) * 3 / 4) << describe(full.at(741, 410));
    EXPECT_TRUE(near(full.at(743, 410), fullFill, 12)) << "rim drawn stretched: " << describe(full.at(743, 410));
}

// Drawn texel for pixel at half a pixel off the grid, a picture of a red and a blue half keeps
// pure colours: no pixel blends the two, nor the edge with the black behind.
TEST_F(DesktopScreen, APictureDrawnTexelForPixelIsNotFiltered) {
    sprite("Halves.png", 400.5f, 300.5f);
    const auto [red, blue] = pureHalves(frame(), 370, 430, 340);
    EXPECT_EQ(red, 20);
    EXPECT_EQ(blue, 20);
}

// Shown at half size for a while, a picture of a red and a blue half is made at that size and
// drawn texel for pixel: half a pixel off the grid, no pixel blends the two halves.
TEST_F(DesktopScreen, APictureShownSmallerForAWhileIsMadeAtThatSize) {
    sprite("Halves.png", 400.5f, 300.5f)->setScale(0.5f);
    for (int i = 0; i < 10; ++i) frame();
    const auto [red, blue] = pureHalves(frame(), 380, 420, 340);
    EXPECT_EQ(red, 10);
    EXPECT_EQ(blue, 10);
}

// Labels are drawn from the pictures' pages: buttons with their labels, one after the other,
// reach SDL in a few calls, also after a counter on one of them has shown a thousand numbers.
TEST_F(GlDesktopScreen, LabelsJoinThePicturesInFewCalls) {
    engine::Label* counter = nullptr;
    for (int i = 0; i < 20; ++i) {
        const float x = 100 + (i % 5) * 200, y = 550 - (i / 5) * 130;
        sprite(i % 2 ? "Red.png" : "MissingBox.png", x, y);
        counter = engine::Label::createWithFont("Button " + std::to_string(i), "TestFont", 20);
        counter->setPosition(x, y);
        scene_->add(counter);
    }
    auto callsPerFrame = [this] {
        const std::size_t before = backend_->renderer()->drawCalls();
        frame();
        return (backend_->renderer()->drawCalls() - before) / 3;
    };
    frame();
    EXPECT_LE(callsPerFrame(), 3u) << "20 pictures and 20 labels should reach SDL in a few calls";
    for (int i = 0; i < 1000; ++i) {
        counter->setText(std::to_string(i));
        Director::get().stepFrame();
    }
    EXPECT_LE(callsPerFrame(), 3u) << "the counter's old numbers filled the pages";
    Image image = frame();
    int ink = 0;
    for (int x = 880; x < 940; ++x) ink += image.at(x, 480).r > 160 && image.at(x, 480).g > 160 ? 1 : 0;
    EXPECT_GT(ink, 0) << "the counter is not written";
}

// SDL's own software renderer, asked for by name, draws what the usual one does: a large
// picture stretched over the whole window and a large one turned, which it cannot draw in
// one piece.
TEST(DesktopSoftware, TheSoftwareRendererDrawsLargeAndTurnedPictures) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    Director& director = Director::get();
    director.reset();
    director.setAssetRoot(kFixtures);
    std::string whyNot;
    std::unique_ptr<engine::DesktopBackend> backend = engine::DesktopBackend::open(whyNot);
    unsetenv("SDL_RENDER_DRIVER");
    if (!backend) {
#ifdef PLOVENHART_XVFB_RUN
        FAIL() << "no window under xvfb-run: " << whyNot;
#else
        GTEST_SKIP() << "xvfb-run is not installed and no display is open: " << whyNot;
#endif
    }
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(backend->window()), &info), 0);
    EXPECT_STREQ(info.name, "software");
    backend->install();
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* backdrop = engine::Sprite::create("Backdrop.png");
    backdrop->setPosition(568, 320);
    backdrop->setScale(1136.0f / 1024, 640.0f / 768);
    scene->add(backdrop);
    engine::Sprite* turned = engine::Sprite::create("MissingBox.png");
    turned->setPosition(568, 320);
    turned->setScale(5);
    turned->setRotation(30);
    scene->add(turned);
    engine::Sprite* red = engine::Sprite::create("Red.png");
    red->setPosition(100, 100);
    scene->add(red);
    director.runWithScene(scene);
    director.stepFrame();
    backend->renderer()->captureNextFrame();
    director.stepFrame();
    std::optional<Image> image = backend->renderer()->takeCapture();
    ASSERT_TRUE(image.has_value());

    const Color4B backdropFill = image->at(30, 300);
    EXPECT_TRUE(near(backdropFill, {0, 128, 128, 255}, 12)) << describe(backdropFill);
    EXPECT_FALSE(dark(image->at(1100, 600))) << "the backdrop does not reach the corner";
    // The turned box lies over the middle and leaves the backdrop at the top left.
    const Color4B turnedFill = image->at(568, 250);
    EXPECT_FALSE(dark(turnedFill)) << describe(turnedFill);
    EXPECT_FALSE(near(turnedFill, backdropFill, 12)) << describe(turnedFill);
    EXPECT_TRUE(near(image->at(150, 60), backdropFill, 12)) << describe(image->at(150, 60));
    EXPECT_TRUE(near(image->at(100, 540), {255, 0, 0, 255})) << describe(image->at(100, 540));
    director.reset();
}

// The window on SDL's software renderer, as under the virtual X server.
class SoftwareDesktopScreen : public DesktopScreen {
protected:
    const char* driver() const override { return "software"; }
};

// Copied on several threads, a frame comes out as SDL's own copies draw it: pictures over one
// another, tinted, faded and mirrored, a label, and a radial timer drawn by SDL in between with
// a picture over it, so that every copy must land in its order among SDL's drawing. (Turned
// pictures, which SDL samples otherwise, are compared in memory.)
TEST_F(SoftwareDesktopScreen, CopiesOnSeveralThreadsDrawTheFrameSdlDraws) {
    // The threads draw on SDL's software renderer, onto a window in the pages' layout.
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(backend_->window()), &info), 0);
    ASSERT_STREQ(info.name, "software");
    const SDL_Surface* screen = SDL_GetWindowSurface(backend_->window());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->format->format == SDL_PIXELFORMAT_RGB888 || screen->format->format == SDL_PIXELFORMAT_ARGB8888)
        << SDL_GetPixelFormatName(screen->format->format);
    scene_->add(fullScreen("Backdrop.png", {1024, 768}));
    const char* pictures[] = {"Red.png", "MissingBox.png", "Disc.png", "Halves.png", "Spot.png"};
    for (int i = 0; i < 80; ++i) {
        engine::Sprite* s = sprite(pictures[i % 5], 60 + (i % 16) * 65, 80 + (i / 16) * 110);
        if (i % 3 == 0) s->setTint({255, 160, 40});
        if (i % 4 == 1) s->setOpacity(150);
        if (i % 5 == 2) s->setScaleX(-1);
    }
    engine::Label* label = engine::Label::createWithFont("Copies in bands", "Montserrat-Bold.otf", 30);
    label->setPosition(568, 600);
    scene_->add(label);
    progress("Disc.png", 900, 560, engine::ProgressTimer::Type::Radial, 65);
    sprite("Red.png", 920, 560)->setOpacity(200);
    // Pictures shown at one size for a while are made at it; both frames draw the settled art.
    for (int i = 0; i < 30; ++i) Director::get().stepFrame();

    const Image inBands = frame();
    backend_->renderer()->setTuning({true, true, false});
    const Image bySdl = frame();
    ASSERT_EQ(inBands.width, bySdl.width);
    ASSERT_EQ(inBands.height, bySdl.height);
    int differing = 0, largest = 0;
    for (int y = 0; y < inBands.height; ++y) {
        for (int x = 0; x < inBands.width; ++x) {
            const Color4B a = inBands.at(x, y), b = bySdl.at(x, y);
            const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            largest = std::max(largest, difference);
            // Both round their blend their own way.
            if (difference > 3) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "largest difference " << largest;
    EXPECT_NE(inBands.at(568, 320).r + inBands.at(568, 320).g + inBands.at(568, 320).b, 0) << "nothing was drawn";
}

}  // namespace
