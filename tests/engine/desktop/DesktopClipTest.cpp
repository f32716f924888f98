// The desktop window's clips: children shown inside a stencil or around it, by its picture's
// shape, on GL and on a renderer that cannot blend masks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/desktop/FontTable.h"
#include "engine/backend/desktop/SdlRenderer.h"
#include "engine/director/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/desktop/DesktopScreen.h"

namespace {

using namespace desktop_test;

// Each test cuts a plain picture with a stencil, draws frames and probes single pixels for the
// picture's colour or the black behind. The window tests build ClippingNodes in the scene, which
// clipped() can also nest, and read the result through frame(); the last test sends push, picture
// and pop commands straight to an SdlRenderer that draws in memory. Design points count y upwards
// and captured pixels downwards, so design point (x, y) is pixel (x, 640 - y).
TEST_F(DesktopScreen, ClippingShowsChildrenInsideTheStencilOrAroundIt) {
    // Each clips a green picture over its half of the window to a 40 x 40 stencil.
    struct Case {
        bool inverted;
        float stencilX, halfX;
    };
    // The window is 1136 wide, so halves centred on 284 and 852 meet at 568 and neither clip
    // covers the other's probes.
    const Case cases[] = {{false, 300, 284}, {true, 800, 852}};
    for (const Case& c : cases) {
        engine::Sprite* stencil = engine::Sprite::create("Red.png");
        stencil->setPosition(c.stencilX, 320);
        engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        engine::Sprite* half = engine::Sprite::create("Bar.png");
        half->setPosition(c.halfX, 320);
        // Bar.png is 200 x 20, so these scales stretch it to 568 x 640, half the window.
        half->setScale(568.0f / 200, 640.0f / 20);
        clip->add(half);
        scene_->add(clip);
    }
    Image image = frame();
    // The stencils span x 280..320 and 780..820, so 340 and 830 lie just beyond their edges.
    const Probe probes[] = {
        {"inside the stencil", 300, 320, {0, 255, 0, 255}, false},
        {"outside the stencil", 340, 320, {}, true},
        {"far from the stencil", 100, 100, {}, true},
        {"inside an inverted stencil", 800, 320, {}, true},
        {"just outside an inverted stencil", 830, 320, {0, 255, 0, 255}, false},
        {"far from an inverted stencil", 1100, 600, {0, 255, 0, 255}, false},
    };
    expectProbes(image, probes);
}

// "Spot.png" is 80 x 80: opaque out to radius 30, then a faint ring (alpha 0.1) out to 38,
// and clear beyond.
struct ClipCase {
    const char* stencil;
    float x, y;  // design point of the stencil's and the content's centre
    // A stencil pixel counts when its alpha is over the threshold: the faint ring's 0.1 fails at
    // 0.2 and passes at 0.05.
    float scale, rotation, threshold;
    bool inverted;
    // Applies to the content alone: 128 over black leaves green at about 128, and the stencil's
    // shape must not change with it.
    std::uint8_t contentOpacity;
};

// A green square centred on the case's point.
engine::Sprite* square(const ClipCase& c, float side) {
    // The picture is ten times as wide as high, so each axis needs its own scale: a side of 200
    // gives 1 and 10.
    engine::Sprite* square = engine::Sprite::create("Bar.png");
    square->setPosition(c.x, c.y);
    square->setScale(side / 200, side / 20);
    square->setOpacity(c.contentOpacity);
    return square;
}

// The content may itself be a clipped node, which is how the ring is built. The stencil is handed
// to the clip only and is not added as a child, so it isn't drawn as a picture.
engine::ClippingNode* clipped(const ClipCase& c, engine::Node* content) {
    engine::Sprite* stencil = engine::Sprite::create(c.stencil);
    stencil->setPosition(c.x, c.y);
    stencil->setScale(c.scale);
    stencil->setRotation(c.rotation);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(c.threshold);
    clip->setInverted(c.inverted);
    clip->add(content);
    return clip;
}

TEST_F(DesktopScreen, ClippingFollowsTheStencilsShape) {
    // Probes follow from the scaled radii. At scale 1.5 the spot is opaque to 45 and its ring ends
    // at 57, so x 611, 51 from the centre, lies in the ring. The red square at scale 2 is 80 wide;
    // turned by 45 degrees its tips reach about 57, so 50 to the right is inside, while 50 right
    // and 50 up is outside.
    const ClipCase cases[] = {
        {"Spot.png", 120, 480, 1, 0, 0.2f, false, 255},
        {"Spot.png", 340, 480, 1, 0, 0.05f, false, 255},
        {"Spot.png", 560, 480, 1.5f, 0, 0.2f, true, 255},
        {"Spot.png", 780, 480, 1, 0, 0.2f, true, 128},
        {"MissingBox.png", 200, 160, 2, 0, 0.2f, false, 255},
        {"Red.png", 520, 160, 2, 45, 1, false, 255},
    };
    // The placeholder's box is 240 x 160, so its square is larger.
    for (const ClipCase& c : cases) scene_->add(clipped(c, square(c, c.x == 200 ? 260 : 200)));
    // A ring: the square cut by a small spot inside a larger one.
    const ClipCase outer{"Spot.png", 860, 160, 2, 0, 0.2f, false, 255};
    // Takes out radius 30 from the outer spot's 60, so 45 from the centre shows, while 68 falls in
    // the outer faint ring and stays dark.
    const ClipCase inner{"Spot.png", 860, 160, 1, 0, 0.2f, true, 255};
    // The inner clip is the outer one's content, so a pixel has to pass both.
    scene_->add(clipped(outer, clipped(inner, square(inner, 200))));
    Image image = frame();

    constexpr Color4B kGreen{0, 255, 0, 255};
    // Design points here; pixels are (x, 640 - y).
    const Probe probes[] = {
        {"centre of a spot", 120, 480, kGreen, false},
        {"faint ring, under the threshold", 154, 480, {}, true},
        {"corner of the spot's box, outside the spot", 153, 513, {}, true},
        {"faint ring, over a lower threshold", 374, 480, kGreen, false},
        {"centre of an inverted spot", 560, 480, {}, true},
        {"faint ring of an inverted spot", 611, 480, kGreen, false},
        {"corner of an inverted spot's box", 615, 535, kGreen, false},
        {"outside an inverted spot's box", 650, 480, kGreen, false},
        {"centre of an inverted spot over half-opaque content", 780, 480, {}, true},
        {"half-opaque content around an inverted spot", 840, 480, {0, 128, 0, 255}, false},
        {"middle of a placeholder stencil", 200, 160, kGreen, false},
        {"placeholder's left edge", 83, 160, kGreen, false},
        {"placeholder's rounded-off corner", 81, 239, {}, true},
        {"tip of a turned stencil", 570, 160, kGreen, false},
        {"corner of a turned stencil's box", 570, 210, {}, true},
        {"centre of the ring", 860, 160, {}, true},
        {"inside the ring", 905, 160, kGreen, false},
        {"outer faint ring", 928, 160, {}, true},
        {"corner of the ring's box", 855, 232, {}, true},
    };
    expectProbes(image, probes, 20, true);
}

TEST_F(DesktopScreen, AMovedStencilMovesTheHole) {
    // As in the walk-through: the hole is a see-through child of the cut overlay, moved and
    // scaled between frames; hidden, it still cuts.
    engine::Sprite* hole = engine::Sprite::create("Spot.png");
    // The hole's own opacity must stay out of the threshold test: multiplied in, 0 would put the
    // whole stencil under 0.2, and the inverted clip would cut no hole.
    hole->setOpacity(0);
    engine::ClippingNode* clip = engine::ClippingNode::create(hole);
    clip->setAlphaThreshold(0.2f);
    clip->setInverted(true);
    clip->add(fullScreen("Bar.png", {200, 20}));
    // The same sprite is both stencil and child; -1 places it behind the overlay.
    clip->add(hole, -1);
    scene_->add(clip);
    struct Step {
        float x, y, scale;
        bool hidden;
        engine::Point hollow;
        std::vector<engine::Point> filled;  // the last place of the hole, and the hole's box corner
    };
    // In the second step x 845 is 45 from the centre, hollow only if the scale is followed: the
    // opaque radius is 60 at scale 2 but 30 at scale 1. The corner (850, 370) is about 71 away, in
    // the faint ring, and stays filled.
    const Step steps[] = {
        {300, 320, 1, false, {300, 320}, {{800, 320}, {333, 353}}},
        {800, 320, 2, false, {845, 320}, {{300, 320}, {850, 370}}},
        {500, 200, 1, true, {500, 200}, {{800, 320}, {467, 167}}},
    };
    // The steps share one clip and run in order, so a shape kept from the frame before would show
    // as a hole at the old place.
    for (const Step& step : steps) {
        hole->setPosition(step.x, step.y);
        hole->setScale(step.scale);
        hole->setVisible(!step.hidden);
        Image image = frame();
        auto at = [&image](engine::Point p) {
            return image.at(static_cast<int>(p.x), 640 - static_cast<int>(p.y));
        };
        EXPECT_TRUE(dark(at(step.hollow))) << "no hole at " << step.hollow.x << ", " << step.hollow.y << ": "
                                           << describe(at(step.hollow));
        for (engine::Point filled : step.filled) {
            EXPECT_TRUE(near(at(filled), {0, 255, 0, 255}, 20))
                << "a hole at " << filled.x << ", " << filled.y << ": " << describe(at(filled));
        }
    }
}

// SDL's software renderer has only the standard blend modes: the stencil's shape is cut out of
// the clip by hand, inside or around it.
TEST(SdlRendererClip, ARendererWithoutMaskBlendingCutsTheStencilsShapeByHand) {
    // Everything is drawn into this surface, so the test needs no window or display.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    struct Case {
        bool inverted;
        bool centreShows, boxCornerShows, outsideShows;
    };
    const Case cases[] = {{false, true, false, false}, {true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverted ? "around the stencil" : "inside the stencil");
        // Made anew for each case, so nothing prepared for one clip carries over to the other. The
        // fonts are declared first and so outlive the renderer that is given them, and both are
        // gone before the SDL renderer is destroyed.
        engine::FontTable fonts(kFixtures, "");
        engine::SdlRenderer renderer(
            sdl, fonts, [](const std::string& name) { return engine::PictureInfo{kFixtures + "/" + name, {80, 80}}; },
            nullptr);
        auto quad = [](engine::DrawCommand::Kind kind, const std::string& picture, engine::Rect box) {
            engine::DrawCommand command;
            command.kind = kind;
            command.picture = picture;
            engine::setCorners(command, engine::AffineTransform::identity(), box);
            return command;
        };
        // The box spans x 260..340 and y 280..360, centred on (300, 320), well inside the red
        // picture's 200..400 by 220..420, so red is missing only where the clip removes it.
        engine::DrawCommand push = quad(engine::DrawCommand::Kind::ClipPush, "Spot.png", {260, 280, 80, 80});
        push.threshold = 0.2f;
        push.inverted = c.inverted;
        // Drawn twice, so the shape must also hold in a frame that follows another. The capture is
        // asked for before beginFrame because it applies to the frame about to start.
        for (int f = 0; f < 2; ++f) {
            renderer.captureNextFrame();
            renderer.beginFrame();
            renderer.draw(push);
            renderer.draw(quad(engine::DrawCommand::Kind::Picture, "Red.png", {200, 220, 200, 200}));
            // Ends the clip opened by the push; it needs neither picture nor box, and each frame
            // must pair the two.
            renderer.draw(quad(engine::DrawCommand::Kind::ClipPop, "", {}));
            renderer.endFrame();
        }
        Image image = renderer.takeCapture().value_or(Image{});
        auto expect = [&image](const char* what, int x, int y, bool shows) {
            const Color4B got = image.at(x, y);
            EXPECT_TRUE(shows ? near(got, {255, 0, 0, 255}) : dark(got)) << what << ": " << describe(got);
        };
        expect("centre", 300, 320, c.centreShows);
        // This point is 35 from the centre on both axes, about 49 away and past the ring's 38, so
        // it tells the spot's shape from its plain box.
        expect("corner of the spot's box, outside the spot", 265, 285, c.boxCornerShows);
        expect("outside the box", 250, 320, c.outsideShows);
    }
    // The renderer goes before the surface, whose pixels it draws into.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
