// The desktop window: drawing, input and the run, as a player meets them.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/desktop/Desktop.h"
#include "engine/backend/desktop/SdlPlatform.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/desktop/DesktopScreen.h"

// The X server's software GL driver is loaded and unloaded with every window, and unloading it
// loses track of blocks it still holds, which the leak checker would then blame on us. Kept
// loaded for the whole run, they stay reachable. The session bus library keeps one block for
// the life of the process.
__attribute__((constructor)) static void keepGlDriverLoaded() {
    // RTLD_NODELETE does the work, so the returned handle can be dropped. Where the path does not
    // exist dlopen only returns null, which is ignored, and the tests run on without it.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}
// LeakSanitizer looks this hook up by its exact name, so it needs C linkage and has to stay
// outside the anonymous namespace below. In a build without the sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace desktop_test;

// Nodes are placed in design points with y counted upwards, while the captured image counts y
// downwards from the top. In a 1136 x 640 window the two scales agree, so a node at y 500 is
// probed at pixel row 640 - 500 = 140, and one at y 380 at row 260.
TEST_F(DesktopScreen, PicturesLandWhereTheirNodesSay) {
    sprite("Red.png", 200, 500);
    sprite("Halves.png", 400, 500)->setScaleX(-1);
    sprite("Red.png", 600, 500)->setRotation(45);
    sprite("Red.png", 200, 380)->setOpacity(128);
    sprite("Disc.png", 400, 380)->setTint({0, 255, 255});
    sprite("Red.png", 600, 380)->setScale(2, 0.5f);
    Image image = frame();
    // The probes below are fixed pixel positions that hold only at this size, so the test stops
    // here if the window has another one.
    ASSERT_EQ(image.width, 1136);
    ASSERT_EQ(image.height, 640);

    // Red.png is 40 x 40, so the plain sprite covers x 180..220 and 224 is just outside. Turned by
    // 45 degrees its tip reaches 28 from the centre: 625 is inside, while (617, 123), off by 17 on
    // both axes, is not. Scaled by 2 and 0.5 it covers x 560..640 and y 250..270. Tinting
    // multiplies the channels, so yellow (255, 255, 0) times cyan (0, 255, 255) leaves green.
    const Probe probes[] = {
        {"centre of the plain sprite", 200, 140, {255, 0, 0, 255}, false},
        {"just right of the plain sprite", 224, 140, {}, true},
        {"left half of the mirrored sprite shows its right half", 390, 140, {0, 0, 255, 255}, false},
        {"right half of the mirrored sprite shows its left half", 410, 140, {255, 0, 0, 255}, false},
        {"tip of the rotated sprite, outside the unrotated box", 625, 140, {255, 0, 0, 255}, false},
        {"corner of the unrotated box, outside the rotated one", 617, 123, {}, true},
        {"half-opaque sprite over black", 200, 260, {128, 0, 0, 255}, false},
        {"yellow picture tinted cyan", 400, 260, {0, 255, 0, 255}, false},
        {"stretched sprite, inside along x", 635, 260, {255, 0, 0, 255}, false},
        {"stretched sprite, outside along y", 600, 272, {}, true},
    };
    expectProbes(image, probes);
}

// Each edge is bracketed by a pair of probes a few pixels apart, one just inside and one just
// outside, so a box that is too small fails the first and one that is too large fails the second.
TEST_F(DesktopScreen, MissingPictureIsAPlaceholderOfItsManifestSize) {
    // 120 x 80 in the manifest, no file: spans x 740..860 and y 160..240 (pixels 400..480).
    sprite("MissingBox.png", 800, 200);
    Image image = frame();
    struct Edge {
        const char* what;
        int insideX, insideY, outsideX, outsideY;
    };
    // The left edge lies at x 740, for example: 742 must be drawn and 737 must be black. The other
    // coordinate of each pair stays on the box's middle line.
    const Edge edges[] = {
        {"left", 742, 440, 737, 440},
        {"right", 857, 440, 862, 440},
        {"top", 800, 402, 800, 397},
        {"bottom", 800, 477, 800, 482},
    };
    for (const Edge& edge : edges) {
        EXPECT_FALSE(dark(image.at(edge.insideX, edge.insideY))) << edge.what << " edge is not drawn";
        EXPECT_TRUE(dark(image.at(edge.outsideX, edge.outsideY))) << "the box reaches past its " << edge.what << " edge";
    }
    // The fill has one colour of its own and the name is written across the middle.
    Color4B fill = image.at(750, 420);
    // Counts the pixels of the middle row that differ from the fill by more than 30 in some
    // channel. More than 5 of the 100 must do so, which leaves room for thin letters.
    int differing = 0;
    for (int x = 750; x < 850; ++x) differing += near(image.at(x, 440), fill, 30) ? 0 : 1;
    EXPECT_GT(differing, 5) << "no name written inside the placeholder";
}

// The shipped pack's drawn pictures are loaded from their PNGs, not shown as named boxes: the
// floor's tiles and wall stripes and the map's path show where a placeholder would be one fill
// with its name written across the middle.
TEST_F(DesktopScreen, ShippedPicturesReplaceTheirNameBoxes) {
    // SetUp points the asset root at the fixtures, and this swaps in the shipped pack before a
    // picture is created. The next test's SetUp sets the fixtures again.
    Director::get().setAssetRoot(PLOVENHART_SOURCE_DIR "/assets");
    const Color4B darkTile{232, 214, 192, 255}, lightTile{244, 232, 214, 255};
    engine::Sprite* floor = fullScreen("PlayArea_BG.png", {1136, 640});
    scene_->add(floor);
    Image image = frame();
    const Probe floorProbes[] = {
        {"a dark floor tile", 32, 570, darkTile, false},
        {"the light tile beside it", 96, 570, lightTile, false},
        {"a wall stripe", 10, 100, {246, 210, 216, 255}, false},
        {"the wall between stripes", 34, 100, {250, 224, 226, 255}, false},
    };
    // The tolerance has to be this tight: the two tile colours differ by only 12, 18 and 22 in
    // red, green and blue, so the default of 40 would take one tile for the other.
    expectProbes(image, floorProbes, 6);
    // Counts the pixels along the middle row that are neither tile colour. Even one fails the
    // test, so blended pixels between the tiles would count too.
    int written = 0;
    for (int x = 300; x < 836; ++x) {
        Color4B got = image.at(x, 320);
        written += near(got, darkTile, 6) || near(got, lightTile, 6) ? 0 : 1;
    }
    EXPECT_EQ(written, 0) << "something is written across the middle of the floor";

    // The floor covers the whole window, so it is taken out before the map is shown and only the
    // map can answer the next probes.
    scene_->remove(floor);
    scene_->add(fullScreen("LevelBG.png", {1136, 640}));
    image = frame();
    const Probe mapProbes[] = {
        {"the map's grass", 600, 600, {200, 232, 214, 255}, false},
        {"the map's path", 568, 416, {244, 226, 196, 255}, false},
    };
    expectProbes(image, mapProbes, 6);
}

// Bar.png is 200 x 20, so both bars span x 468..668. At 50 percent from the left the fill ends at
// 568, which puts 518 inside and 618 outside. At 25 percent from the right it covers 618..668, so
// 650 is filled and 560 is empty.
TEST_F(DesktopScreen, ProgressTimersShowTheirShare) {
    auto* bar = progress("Bar.png", 568, 100, engine::ProgressTimer::Type::Bar, 50);
    // The midpoint is the point the bar grows from, as a fraction of its size: x 0 is the left
    // end, and x 1 further down is the right end. The change rate {1, 0} lets the percentage
    // shrink the width only and keeps the full height.
    bar->setMidpoint({0, 0.5f});
    bar->setChangeRate({1, 0});
    auto* fromRight = progress("Bar.png", 568, 200, engine::ProgressTimer::Type::Bar, 25);
    fromRight->setMidpoint({1, 0.5f});
    fromRight->setChangeRate({1, 0});
    // A quarter of the radial fill covers the top right quadrant, so the probes 20 pixels to the
    // top left and bottom right of the centre must stay black.
    progress("Disc.png", 1000, 100, engine::ProgressTimer::Type::Radial, 25);
    // Zero percent is the edge case: not even the disc's centre may be drawn.
    progress("Disc.png", 1000, 300, engine::ProgressTimer::Type::Radial, 0);
    Image image = frame();

    const Probe probes[] = {
        {"grown half of a left-to-right bar", 518, 540, {0, 255, 0, 255}, false},
        {"empty half of a left-to-right bar", 618, 540, {}, true},
        {"grown quarter of a right-to-left bar", 650, 440, {0, 255, 0, 255}, false},
        {"empty part of a right-to-left bar", 560, 440, {}, true},
        {"first quarter of a radial fill (top right)", 1020, 520, {255, 255, 0, 255}, false},
        {"top left of a quarter radial fill", 980, 520, {}, true},
        {"bottom right of a quarter radial fill", 1020, 560, {}, true},
        {"an empty radial fill", 1000, 340, {}, true},
    };
    expectProbes(image, probes);
}

// Each axis has its own factor, 568 / 1136 = 0.5 and 480 / 640 = 0.75. The sprite's centre lands
// at x 100 and y (640 - 500) * 0.75 = 105, and it covers x 90..110 and y 90..120.
TEST_F(DesktopScreen, DesignAreaIsStretchedToTheWindowOnBothAxes) {
    // Half as wide and three quarters as high: a 40 x 40 sprite covers 20 x 30 pixels.
    resizeWindow(568, 480);
    sprite("Red.png", 200, 500);
    Image image = frame();
    // The captured image has the window's size and not the design size, so the probes below are in
    // window pixels.
    ASSERT_EQ(image.width, 568);
    ASSERT_EQ(image.height, 480);
    EXPECT_TRUE(near(image.at(100, 105), {255, 0, 0, 255})) << describe(image.at(100, 105));
    // Twelve below the centre is inside only if the height was scaled by 0.75, as a factor of 0.5
    // would end the sprite 10 below it. In the same way 113 on the x axis is outside only if the
    // width was halved.
    EXPECT_TRUE(near(image.at(100, 117), {255, 0, 0, 255})) << "sprite not stretched along y";
    EXPECT_TRUE(dark(image.at(113, 105))) << "sprite not squeezed along x";
}

TEST_F(DesktopScreen, LabelsAreWrittenInsideTheirBoxByAlignment) {
    // White text on black, each label in a box 300 x 60 whose middle row is probed.
    struct Case {
        const char* what;
        engine::TextAlign align;
        float y;
        int inkFrom, inkTo;  // design x where ink must be found
        int clearFrom, clearTo;  // and where none may be
    };
    // The box around x 568 spans 418..718. Each case looks for ink at the place its alignment puts
    // the text and for none in a part of the box that another alignment would fill.
    const Case cases[] = {
        {"left aligned", engine::TextAlign::Left, 560, 420, 470, 640, 718},
        {"centred", engine::TextAlign::Center, 460, 530, 606, 418, 470},
        {"right aligned", engine::TextAlign::Right, 360, 666, 718, 418, 500},
    };
    for (const Case& c : cases) {
        engine::Label* label = engine::Label::createWithFont("WWWW", "TestFont", 30, {300, 60}, c.align);
        label->setPosition(568, c.y);
        scene_->add(label);
    }
    engine::Label* loose = engine::Label::createWithFont("Hello", "TestFont", 40);
    loose->setPosition(568, 100);
    scene_->add(loose);
    Image image = frame();

    // Counts bright pixels in a band 17 rows high around the given pixel row. The limit of 160
    // skips the faint grey rims of smoothed letters. Both ends of the x range are included.
    auto inkBetween = [&](int from, int to, int pixelY) {
        int ink = 0;
        for (int x = from; x <= to; ++x) {
            for (int dy = -8; dy <= 8; ++dy) ink += image.at(x, pixelY + dy).r > 160 ? 1 : 0;
        }
        return ink;
    };
    for (const Case& c : cases) {
        int row = 640 - static_cast<int>(c.y);
        // More than 20 bright pixels are asked for, so that a stray dot does not pass as text.
        EXPECT_GT(inkBetween(c.inkFrom, c.inkTo, row), 20) << c.what << ": no text where it should start";
        EXPECT_EQ(inkBetween(c.clearFrom, c.clearTo, row), 0) << c.what << ": text where it should not be";
    }
    // A label without a box is as large as its text measures with the real font.
    EXPECT_GT(loose->size().width, 60);
    EXPECT_LT(loose->size().width, 160);
    // The label is centred on 568, so its edges lie half the measured width to either side. Ink
    // must occur within 20 pixels inside each edge and none from 4 pixels outside it, which checks
    // that the measured size and the drawn text agree.
    int left = 568 - static_cast<int>(loose->size().width / 2);
    int right = 568 + static_cast<int>(loose->size().width / 2);
    EXPECT_GT(inkBetween(left, left + 20, 540), 0) << "the text does not reach its measured left edge";
    EXPECT_GT(inkBetween(right - 20, right, 540), 0) << "the text does not reach its measured right edge";
    EXPECT_EQ(inkBetween(left - 30, left - 4, 540), 0);
    EXPECT_EQ(inkBetween(right + 4, right + 30, 540), 0);
}

TEST_F(DesktopScreen, ALabelIsRenderedOnceWhileItDoesNotChange) {
    engine::Label* label = engine::Label::createWithFont("0", "TestFont", 24);
    label->setPosition(100, 100);
    scene_->add(label);
    Director& director = Director::get();
    director.stepFrame();
    // The count is taken after one frame, so the label's first rendering is already in it and only
    // later ones show up as a difference.
    std::size_t renders = backend_->renderer()->labelRenders();
    for (int i = 0; i < 10; ++i) director.stepFrame();
    // Ten more frames with the same text must reuse the first rendering.
    EXPECT_EQ(backend_->renderer()->labelRenders(), renders);
    // Many changes between two frames cost one rendering, when it is drawn.
    for (int i = 1; i <= 1000; ++i) label->setText(std::to_string(i));
    director.stepFrame();
    EXPECT_EQ(backend_->renderer()->labelRenders(), renders + 1);
}

TEST_F(DesktopScreen, ParticlesAreDrawnWhereTheSimulationPutsThem) {
    // Still particles (no speed, no spread) pile up on their emitter; falling ones leave it.
    engine::ParticleDefinition still;
    // Particles come out at 600 a second, which is about 10 a frame at 60 frames a second, so the
    // limit of 40 is reached within a few frames. A lifespan of 10 outlasts the short run, so none
    // disappear before the probes.
    still.maxParticles = 40;
    still.lifespan = 10;
    still.emissionRate = 600;
    still.startSize = still.finishSize = 24;
    still.startColor = still.finishColor = {1, 0, 0, 1};
    engine::ParticleDefinition falling = still;
    // Only gravity and colour differ from the still definition, so a difference in where the two
    // clouds end up comes from the fall.
    falling.gravity = {0, -6000};
    falling.startColor = falling.finishColor = {0, 1, 0, 1};

    engine::ParticleSystem* red = engine::ParticleSystem::create(still);
    red->setPosition(300, 320);
    scene_->add(red);
    engine::ParticleSystem* green = engine::ParticleSystem::create(falling);
    green->setPosition(800, 500);
    scene_->add(green);
    Director& director = Director::get();
    // Gives the falling particles time to get well away from the emitter; frame() adds three more
    // steps before its image is read.
    for (int i = 0; i < 20; ++i) director.stepFrame();
    Image image = frame();

    EXPECT_TRUE(near(image.at(300, 320), {255, 0, 0, 255})) << describe(image.at(300, 320));
    // A particle 24 wide reaches 12 from its centre, so a spot 40 to the side must be black if the
    // particles stayed where they started.
    EXPECT_TRUE(dark(image.at(340, 320))) << "a still particle strayed from its emitter";
    ASSERT_FALSE(green->particles().empty());
    // Turns each particle's height into a pixel row and keeps the largest, which is the lowest on
    // the screen. The emitter sits at row 140, so a value over 200 means a fall of more than 60.
    // The particles are read after frame(), so they are in the state that was just drawn.
    int lowest = 0;
    for (const auto& particle : green->particles()) lowest = std::max(lowest, 640 - static_cast<int>(particle.position.y));
    EXPECT_GT(lowest, 200) << "the falling particles did not fall";
    // A particle may have fallen below the window, so the row is limited to 639, the last one in
    // the image.
    EXPECT_GT(image.at(800, std::min(lowest, 639)).g, 100) << "no particle drawn where the lowest one is";
}

TEST_F(DesktopScreen, ASkeletonIsItsBoxWithItsAnimationWrittenUnder) {
    engine::SkeletonNode* figure = engine::SkeletonNode::create("Test Figure");
    ASSERT_NE(figure, nullptr);
    figure->setAnchor({0.5f, 0});  // feet at the anchor, as the actors stand
    figure->setPosition(568, 200);  // the box spans x 528..608, y 200..340
    figure->setAnimation(0, "Walk", true);
    scene_->add(figure);
    Image image = frame();

    // Row 270 is halfway up the box. At that height 531 lies 3 pixels inside the left side, and
    // 520 lies 8 pixels outside it.
    EXPECT_FALSE(dark(image.at(568, 640 - 270))) << "the figure's box is not drawn";
    EXPECT_FALSE(dark(image.at(531, 640 - 270))) << "the figure is narrower than its box";
    EXPECT_TRUE(dark(image.at(520, 640 - 270))) << "the figure is wider than its box";
    // Counts bright pixels in a strip just under the feet, from 2 to 14 points below them and 60
    // pixels wide, where the animation's name is written.
    int caption = 0;
    for (int x = 540; x < 600; ++x) {
        for (int y = 640 - 198; y < 640 - 186; ++y) caption += image.at(x, y).r > 200 ? 1 : 0;
    }
    EXPECT_GT(caption, 10) << "no animation name under the figure";
}

// A skeleton with pictures shows them where its bones put them, turned by the animation and
// mirrored with the actor, and neither its box nor a caption.
TEST_F(DesktopScreen, ASkeletonDrawsItsPicturesWhereItsBonesHoldThem) {
    // The arm's joint is 50 above the feet at (568, 200); the picture hangs 20 below it, 15 to
    // the side, 20 x 40: x 573..593, y 210..250. Raised, it turns about the joint to y 250..290.
    struct Case {
        const char* animation;
        float scaleX;
        int redX, redY;
        int emptyX, emptyY;
    };
    // Hanging, the picture's centre is 15 beside and 20 below the joint at (568, 250), so at (583,
    // 230). Raised, it is turned half round the joint to (553, 270). Mirrored, the side offset
    // changes sign and gives (553, 230). The last two cases probe the plain hanging place as the
    // empty spot.
    const Case cases[] = {
        {"Hang", 1, 583, 230, 583, 270},
        {"Raise", 1, 553, 270, 583, 230},
        {"Hang", -1, 553, 230, 583, 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + (c.scaleX < 0 ? ", mirrored" : ""));
        engine::SkeletonNode* figure = engine::SkeletonNode::create("Test Arm");
        figure->setAnchor({0.5f, 0});
        figure->setPosition(568, 200);
        figure->setScaleX(c.scaleX);
        figure->setAnimation(0, c.animation, true);
        scene_->add(figure);
        Image image = frame();
        EXPECT_TRUE(near(image.at(c.redX, 640 - c.redY), {255, 0, 0, 255})) << describe(image.at(c.redX, 640 - c.redY));
        EXPECT_TRUE(dark(image.at(c.emptyX, 640 - c.emptyY))) << "the picture is also where the pose does not put it";
        // This point is on the figure's centre line above the joint, beside the picture in every
        // pose used here, so only a drawn box could colour it.
        EXPECT_TRUE(dark(image.at(568, 640 - 290))) << "the skeleton's box is drawn";
        int caption = 0;
        for (int x = 540; x < 600; ++x) {
            for (int y = 640 - 198; y < 640 - 186; ++y) caption += image.at(x, y).r > 200 ? 1 : 0;
        }
        EXPECT_EQ(caption, 0) << "an animation name is written under the figure";
        // Without this the figure would still be drawn in the next case, and its red picture would
        // cover a spot that case expects to be black.
        scene_->remove(figure);
    }
}

// A shipped customer is a person: face, top and skirt in her own colours where her body is,
// and no name box or caption.
TEST_F(DesktopScreen, AShippedCustomerIsDrawnFromHerParts) {
    Director::get().setAssetRoot(PLOVENHART_SOURCE_DIR "/assets");
    engine::SkeletonNode* girl = engine::SkeletonNode::create("Front Girl1");
    girl->setAnchor({0.5f, 0});
    girl->setPosition(568, 200);
    girl->setAnimation(0, "Idle", true);
    scene_->add(girl);
    Image image = frame();
    // Feet at y 200: the skirt about 55 above them, the top 80, the face 125.
    const Probe probes[] = {
        {"her face", 568, 200 + 128, {252, 224, 204, 255}, false},
        {"her top", 568, 200 + 82, {226, 96, 128, 255}, false},
        {"her skirt", 568, 200 + 52, {150, 200, 236, 255}, false},
        {"beside her, where a box would be", 536, 200 + 82, {}, true},
        {"under her feet, where a caption would be", 568, 200 - 8, {}, true},
    };
    // The probes are written in design points, so yUp is true: the face at 200 + 128 = 328 is read
    // from pixel row 640 - 328 = 312. The tolerance is the default, given only because yUp comes
    // after it.
    expectProbes(image, probes, 40, true);
}

TEST_F(DesktopScreen, TransitionsFadeThroughBlackOrRevealByAGrowingDisc) {
    // The old scene is green, the new one red; each transition lasts 60 frames.
    struct Sample {
        int frame;
        int x, y;
        Color4B expected;
    };
    struct Case {
        engine::Transition transition;
        std::vector<Sample> samples;
    };
    // A fade spends its first half darkening the old scene and its second half lighting the new
    // one, so a quarter of the way in, at frame 15, green is at half strength, and at frame 45 red
    // is. Halfway through a circle, at frame 30, the disc has uncovered the centre but not the
    // corner. By frame 61 both are over.
    const Case cases[] = {
        {engine::Transition::fade(1.0f),
         {{15, 568, 320, {0, 128, 0, 255}}, {45, 568, 320, {128, 0, 0, 255}}, {61, 568, 320, {255, 0, 0, 255}}}},
        {engine::Transition::circle(1.0f),
         {{30, 568, 320, {255, 0, 0, 255}}, {30, 5, 5, {0, 255, 0, 255}}, {61, 5, 5, {255, 0, 0, 255}}}},
    };
    Director& director = Director::get();
    for (const Case& c : cases) {
        engine::Scene* old = engine::Scene::create();
        // The size given is the picture's own, here 200 x 20, from which fullScreen works out the
        // stretch: 1136 / 200 = 5.68 across and 640 / 20 = 32 down.
        old->add(fullScreen("Bar.png", {200, 20}));
        director.replaceScene(old);
        // One frame puts the old scene on screen first, so that the transition has something to
        // start from.
        director.stepFrame();
        engine::Scene* next = engine::Scene::create();
        next->add(fullScreen("Red.png", {40, 40}));
        director.replaceScene(next, c.transition);
        std::map<int, Image> frames;
        for (int f = 1; f <= 61; ++f) {
            bool wanted = false;
            // Only sampled frames are read back. Samples that share a frame, such as the two at
            // frame 30 of the circle, are served by one image.
            for (const Sample& sample : c.samples) wanted = wanted || sample.frame == f;
            // The request has to come before the step that draws the frame, and the image is
            // fetched after it.
            if (wanted) backend_->renderer()->captureNextFrame();
            director.stepFrame();
            if (wanted) frames[f] = backend_->renderer()->takeCapture().value_or(Image{});
        }
        for (const Sample& sample : c.samples) {
            Color4B got = frames[sample.frame].at(sample.x, sample.y);
            EXPECT_TRUE(near(got, sample.expected, 30))
                << (c.transition.kind == engine::Transition::Kind::Fade ? "fade" : "circle") << " frame "
                << sample.frame << " at (" << sample.x << ", " << sample.y << "): " << describe(got);
        }
    }
}

// One mouse position in a window of a given size and the design point it must become: x is scaled
// by 1136 / width, y by 640 / height and then taken from 640. In a 568 x 320 window, pixel (100,
// 100) gives (200, 640 - 200) = (200, 440).
struct Pointer {
    int windowW, windowH;
    int pixelX, pixelY;
    float designX, designY;
};

TEST_F(DesktopScreen, MouseIsTouchZeroInDesignPoints) {
    const Pointer cases[] = {
        {1136, 640, 100, 100, 100, 540},
        {1136, 640, 0, 639, 0, 1},
        {568, 320, 100, 100, 200, 440},
        {2272, 640, 2000, 320, 1000, 320},
    };
    struct Seen {
        // One letter for each callback, b for began, m for moved and e for ended, so that a whole
        // gesture can be compared as a short string.
        char kind;
        int id;
        engine::Point at;
    };
    std::vector<Seen> seen;
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->began = [&](const engine::Touch& t) {
        seen.push_back({'b', t.id(), t.location()});
        return true;
    };
    listener->moved = [&](const engine::Touch& t) { seen.push_back({'m', t.id(), t.location()}); };
    listener->ended = [&](const engine::Touch& t) { seen.push_back({'e', t.id(), t.location()}); };
    Director::get().input().add(listener, scene_);
    Director::get().stepFrame();

    for (const Pointer& c : cases) {
        resizeWindow(c.windowW, c.windowH);
        // Cleared after the resize and not before, because resizeWindow pumps events itself and
        // could leave touches in the list.
        seen.clear();
        auto push = [&](Uint32 type, int x, int y, Uint8 button) {
            SDL_Event event{};
            event.type = type;
            // Motion and button data share storage inside SDL_Event, so only the member that
            // belongs to the type may be filled in. The button argument is ignored for motion.
            if (type == SDL_MOUSEMOTION) {
                event.motion.x = x, event.motion.y = y;
            } else {
                event.button.button = button, event.button.x = x, event.button.y = y;
            }
            SDL_PushEvent(&event);
        };
        push(SDL_MOUSEMOTION, c.pixelX, c.pixelY, 0);  // a hover is no touch
        push(SDL_MOUSEBUTTONDOWN, c.pixelX, c.pixelY, SDL_BUTTON_RIGHT);
        push(SDL_MOUSEBUTTONDOWN, c.pixelX, c.pixelY, SDL_BUTTON_LEFT);
        push(SDL_MOUSEMOTION, c.pixelX, c.pixelY, 0);
        push(SDL_MOUSEBUTTONUP, c.pixelX, c.pixelY, SDL_BUTTON_LEFT);
        ASSERT_TRUE(backend_->pumpEvents());
        std::string kinds;
        for (const Seen& s : seen) kinds += s.kind;
        // Five events go in and three touches must come out: the hover before the press and the
        // right button leave no trace. The test stops on a mismatch, since the positions would
        // then belong to other events.
        ASSERT_EQ(kinds, "bme") << "window " << c.windowW << " x " << c.windowH;
        for (const Seen& s : seen) {
            EXPECT_EQ(s.id, 0);
            EXPECT_NEAR(s.at.x, c.designX, 0.01) << "window " << c.windowW << " x " << c.windowH;
            EXPECT_NEAR(s.at.y, c.designY, 0.01) << "window " << c.windowW << " x " << c.windowH;
        }
    }
}

TEST_F(DesktopScreen, EscapeAndBackspaceAreTheBackKey) {
    std::vector<std::string> heard;
    engine::KeyListener* listener = engine::KeyListener::create();
    listener->pressed = [&](int code) { heard.push_back("down " + std::to_string(code)); };
    listener->released = [&](int code) { heard.push_back("up " + std::to_string(code)); };
    Director::get().input().add(listener, scene_);
    Director::get().stepFrame();

    struct Press {
        SDL_Keycode key;
        bool repeat;
        std::vector<std::string> expected;
    };
    // Both keys report the same code, 6. A repeated key-down, as SDL sends while a key is held, is
    // dropped, and the key-up that follows it is silent too because no press was passed on before
    // it.
    const Press presses[] = {
        {SDLK_ESCAPE, false, {"down 6", "up 6"}},
        {SDLK_BACKSPACE, false, {"down 6", "up 6"}},
        {SDLK_ESCAPE, true, {}},
        {SDLK_a, false, {}},
    };
    for (const Press& press : presses) {
        heard.clear();
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = press.key;
        event.key.repeat = press.repeat ? 1 : 0;
        // Both events are queued before one call to pumpEvents, so the expected list also checks
        // that the press is heard before the release.
        SDL_PushEvent(&event);
        SDL_Event up{};
        up.type = SDL_KEYUP;
        up.key.keysym.sym = press.key;
        SDL_PushEvent(&up);
        backend_->pumpEvents();
        EXPECT_EQ(heard, press.expected) << SDL_GetKeyName(press.key) << (press.repeat ? " (held)" : "");
    }
}

TEST_F(DesktopScreen, FocusAndMinimiseSendTheGameToTheBackgroundOnce) {
    auto app = std::make_unique<CountingApp>();
    // The Director takes ownership of the application below, so this plain pointer is kept to read
    // the counters. It is valid only until setApplication(nullptr) at the end.
    CountingApp* counts = app.get();
    Director::get().setApplication(std::move(app));

    bool touchEnded = false;
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->began = [](const engine::Touch&) { return true; };
    listener->ended = [&](const engine::Touch&) { touchEnded = true; };
    Director::get().input().add(listener, scene_);
    Director::get().stepFrame();

    auto window = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10, down.button.y = 10;
    // Queued ahead of the window events, so the touch is already down when the focus goes and must
    // be ended by that, as no button release is sent.
    SDL_PushEvent(&down);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    backend_->pumpEvents();
    // Losing focus and being minimised arrive as two events for one departure, so the second must
    // not count again. The return below follows the same rule with restored and focus gained.
    EXPECT_EQ(counts->backgrounds, 1);
    EXPECT_EQ(counts->foregrounds, 0);
    EXPECT_TRUE(touchEnded) << "a drag held while the window lost focus was never lifted";

    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    backend_->pumpEvents();
    EXPECT_EQ(counts->backgrounds, 1);
    EXPECT_EQ(counts->foregrounds, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event is reported through the return value, which is false once the window should
    // close.
    EXPECT_FALSE(backend_->pumpEvents());
    Director::get().setApplication(nullptr);
}

// Works without the DesktopScreen fixture because runDesktop opens and closes its own window, so
// the sound driver, the Director and the asset root are set up by hand here.
TEST(DesktopRun, ScreenshotRunSavesWhatIsShownAndClosesTheStore) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "plovenhart-desktop-run";
    // Clears what an earlier run may have left: an old screenshot or store would let the checks
    // below pass without this run having written anything.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path shot = folder / "shot.png";
    fs::path storeFile = folder / "store.sqlite";

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Director& director = Director::get();
    director.reset();
    director.setAssetRoot(kFixtures);
    director.setStore(std::make_unique<engine::SqliteStore>(storeFile.string()));
    int frames = 0;
    // The run takes the screenshot path and a number of frames, and calls the function to build
    // the scene. It returns an exit code, with 0 for success.
    int code = engine::runDesktop({shot.string(), 30}, [&] {
        director.createView("Plovenhart");
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* red = engine::Sprite::create("Red.png");
        red->setPosition(100, 100);
        scene->add(red);
        // An interval of 0 calls the function on every frame, so the counter equals the number of
        // steps the scene was given.
        scene->callRepeating("count", 0, [&](float) { ++frames; });
        director.runWithScene(scene);
        // Written and never flushed by the game: closing must commit it.
        director.store().setInt("OpenedOnce", 7);
        return true;
    });
#ifndef PLOVENHART_XVFB_RUN
    // Skipping is only possible in a build without xvfb-run. With it a display is expected, and
    // the same exit code fails the assertion below.
    if (code == engine::kNoDisplayExit) GTEST_SKIP() << "xvfb-run is not installed and no display is open";
#endif
    ASSERT_EQ(code, 0);
    EXPECT_EQ(frames, 30) << "a run of 30 frames steps the game 30 times";

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << "no screenshot at " << shot;
    // The format of the loaded file may vary. RGBA32 gives red, green, blue and alpha in that byte
    // order on any machine, which the pixel reads below rely on. The result is a new surface, so
    // the loaded one can be freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1136);
    EXPECT_EQ(rgba->h, 640);
    // Rows are stepped by pitch, since they may be padded beyond 4 bytes a pixel. The sprite at
    // design (100, 100) has its centre in row 640 - 100 = 540.
    const auto* pixel = static_cast<const std::uint8_t*>(rgba->pixels) + 540 * rgba->pitch + 100 * 4;
    EXPECT_TRUE(near({pixel[0], pixel[1], pixel[2], 255}, {255, 0, 0, 255}));
    SDL_FreeSurface(rgba);

    // A second store on the same file sees only what was committed. The default of 0 differs from
    // the 7 that was written, so a lost value is noticed.
    engine::SqliteStore reopened(storeFile.string());
    EXPECT_EQ(reopened.getInt("OpenedOnce", 0), 7);
    fs::remove_all(folder);
}

TEST(DesktopOpen, ADisplayThatDoesNotAnswerIsNoDisplay) {
    // SDL would quietly draw into memory instead; the player would see nothing.
    const char* display = std::getenv("DISPLAY");
    // Copied because the setenv below may make the pointer from getenv invalid. After that the
    // pointer is only tested for null.
    std::string saved = display ? display : "";
    setenv("DISPLAY", ":7777", 1);
    // With this variable set SDL could open its window through Wayland, and the X display that
    // does not answer would not be tried.
    unsetenv("WAYLAND_DISPLAY");
    std::string whyNot;
    std::unique_ptr<engine::DesktopBackend> backend = engine::DesktopBackend::open(whyNot);
    EXPECT_EQ(backend, nullptr);
    // A failed open must also give its reason, which the fixture's SetUp puts into its skip or
    // failure message.
    EXPECT_FALSE(whyNot.empty());
    backend.reset();
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(SdlPlatformTest, OnlyWebAddressesGoToTheBrowser) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Only http and https pass, and a query string is fine. Turned down are other schemes, text
    // that starts like a command-line option, and web addresses that contain a space or a line
    // break.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::SdlPlatform::isWebAddress(c.url), c.opened) << c.url;
}

TEST(SdlPlatformTest, LaunchPassesEachArgumentWhole) {
    // The opener gets the address as one argument, shell characters and all.
    std::filesystem::path out = std::filesystem::temp_directory_path() / "plovenhart-launch-test.txt";
    // An old file would be read at once by the loop below and could hide a launch that wrote
    // nothing.
    std::filesystem::remove(out);
    // A shell that evaluated this text would run the part in $( ) and end the command at the
    // semicolon, so what is written would no longer match.
    std::string tricky = "https://example.org/?q=$(touch /tmp/x);a";
    // After the script, sh takes the next argument as $0, here the word sh, so the address is $1
    // and the output path $2. printf %s adds no line break, which keeps the comparison exact.
    ASSERT_TRUE(engine::launchDetached("sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, out.string()}));
    std::string written;
    // The program runs on its own after the launch returns, so the file is polled every 10 ms for
    // up to about 2 seconds. The shell creates it empty before printf writes, so an empty read
    // counts as not ready yet.
    for (int tries = 0; tries < 200 && written.empty(); ++tries) {
        SDL_Delay(10);
        if (FILE* f = std::fopen(out.c_str(), "r")) {
            char buffer[256] = {};
            std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
            std::fclose(f);
            written.assign(buffer, n);
        }
    }
    EXPECT_EQ(written, tricky);
    std::filesystem::remove(out);
}

}  // namespace
