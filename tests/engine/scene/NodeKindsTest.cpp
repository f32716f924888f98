/*
 * Checks how labels, particle systems, skeletons, tile maps and scroll views with buttons behave
 * in a running scene. The fixture's SetUp starts a scene, a test adds its node to it, moves time
 * on through the harness h and then reads the node's state or what was drawn. Time passes in
 * frames of a sixtieth of a second, so many expected values are frame counts turned into seconds.
 * The fixtures for skeletons, hand-written poses and widgets build on the first one and share its
 * scene pointer.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/TileMap.h"
#include "engine/scene/Widgets.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

class NodeKinds : public test::HarnessTest {
protected:
    // Runs before each test body, so a test can add nodes to scene straight away. A derived
    // fixture that overrides this must call it first, as WidgetTest does.
    void SetUp() override {
        scene = Scene::create();
        Director::get().runWithScene(scene);
    }
    Scene* scene = nullptr;
};

// The expected sizes count half the font size per character and the full size per line: "Play" at
// 40 is 4 * 20 = 80 wide, and "two\nlines" at 20 is 5 * 10 by 2 * 20. The rupee sign counts as one
// character, not as its three UTF-8 bytes. A given box is the size whatever the text measures.
TEST_F(NodeKinds, LabelSizeIsTheBoxOrTheMeasuredText) {
    struct Case {
        std::string text;
        float size;
        Size box;
        bool shrink;
        Size expectedSize;
        // The text's scale within the box, limited by its tighter side. The 17 characters at 40
        // measure 340, so a width of 170 gives 0.5; three lines at 40 are 120 high, so a height of
        // 60 gives 0.5 too. Without shrinking it stays 1 even when the text overflows.
        float shrinkFactor;
    } cases[] = {
        {"Play", 40, {}, false, {80, 40}, 1},
        {"two\nlines", 20, {}, false, {50, 40}, 1},
        {"₹100", 30, {}, false, {60, 30}, 1},
        {"Play", 40, {200, 50}, true, {200, 50}, 1},
        {"A long label text", 40, {170, 50}, true, {170, 50}, 0.5f},
        {"A long label text", 40, {170, 50}, false, {170, 50}, 1},
        {"x\ny\nz", 40, {100, 60}, true, {100, 60}, 0.5f},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithFont(c.text, "Montserrat-Bold.otf", c.size, c.box);
        label->setShrinkToFit(c.shrink);
        EXPECT_EQ(label->size(), c.expectedSize) << c.text;
        EXPECT_FLOAT_EQ(label->shrinkFactor(), c.shrinkFactor) << c.text;
    }
}

TEST_F(NodeKinds, LabelDrawsItsTextStyle) {
    Label* label = Label::createWithSystemFont("34", "Arial Rounded MT Bold", 30, {100, 40}, TextAlign::Left);
    label->setTextColor({255, 255, 255, 225});
    label->enableOutline({0, 0, 0, 255}, 9);
    label->enableShadow({0, 0, 0, 255});
    // The text changes after the styling, so the checks below also show that colour, outline and
    // shadow survive a new text.
    label->setText("21");
    scene->add(label);
    h.step();
    auto drawn = h.drawnLabels("21");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->font, "Arial Rounded MT Bold");
    EXPECT_EQ(drawn[0]->textColor.a, 225);
    // The outline was asked for at 9 but is drawn at 4, so the requested width is not what reaches
    // the drawing.
    EXPECT_EQ(drawn[0]->outlineWidth, 4);
    EXPECT_TRUE(drawn[0]->shadow);
    // Only a colour was passed to enableShadow, so this is the default offset.
    EXPECT_EQ(drawn[0]->shadowOffset, Point(2, -2));
    EXPECT_EQ(drawn[0]->align, TextAlign::Left);
    // The replaced text must leave no drawing behind.
    EXPECT_TRUE(h.drawnLabels("34").empty());
}

// At 60 particles a second living 0.5 s, about 30 are alive at once, which equals maxParticles, so
// the cap does not hold emission back. The tests vary only the duration.
ParticleDefinition burst(double duration) {
    ParticleDefinition d;
    d.duration = duration;
    d.maxParticles = 30;
    d.lifespan = 0.5;
    d.emissionRate = 60;
    d.speed = 100;
    d.angleVariance = 180;
    d.textureFileName = "Star.png";
    return d;
}

TEST_F(NodeKinds, AnAutoRemovingSystemLeavesWhenItsEmissionAndParticlesAreOver) {
    // The reference keeps the system alive after it removes itself from the scene, since the test
    // still reads it then.
    RefPtr<ParticleSystem> system = ParticleSystem::create(burst(0.2));
    system->setAutoRemove(true);
    scene->add(system.get());
    // 13 frames are about 0.217 s, just past the 0.2 s of emission, while the particles born last
    // still live.
    h.step(13);
    EXPECT_GT(system->liveCount(), 0u);
    EXPECT_FALSE(system->isEmitting());
    // Emission ends at 0.2 s and the last particle, born by then, dies 0.5 s later.
    h.runUntil([&] { return system->parent() == nullptr; }, 120);
    EXPECT_TRUE(system->isFinished());
    // 0.2 s of emission plus 0.5 s of life, with a little over two frames of tolerance.
    EXPECT_NEAR(h.time(), 0.7, 0.04);
}

TEST_F(NodeKinds, EndlessSystemsNeverFinishUntilStopped) {
    auto* system = ParticleSystem::create(burst(ParticleDefinition::kForever));
    system->setAutoRemove(true);
    scene->add(system);
    h.advance(5.0);
    EXPECT_EQ(system->parent(), scene);
    EXPECT_TRUE(system->isEmitting());
    // Taken before emission stops: the system will then remove itself, and without this reference
    // the parent check at the end could read a freed node.
    RefPtr<ParticleSystem> keep(system);
    system->stopEmitting();
    EXPECT_GT(system->liveCount(), 0u);
    // Longer than the 0.5 s lifespan, so even a particle born just before the stop has died.
    h.advance(0.6);
    EXPECT_EQ(system->parent(), nullptr);
}

// Particles must draw from a random source other than the game's, or adding an effect would change
// the outcome of a seeded run.
TEST_F(NodeKinds, GameRandomDrawsDoNotDependOnParticles) {
    auto firstDraws = [&](int systems) {
        // Both runs start from the same seed, so a difference in the draws can only come from the
        // systems stepped in between.
        h.reseed(7);
        for (int i = 0; i < systems; ++i) scene->add(ParticleSystem::create(burst(1.0)));
        h.step(10);
        std::vector<std::uint32_t> draws;
        for (int i = 0; i < 5; ++i) draws.push_back(h.random().nextU32());
        // Empties the scene so that one run's systems do not step during the other.
        scene->removeAll();
        return draws;
    };
    EXPECT_EQ(firstDraws(0), firstDraws(4));
}

TEST_F(NodeKinds, ParticleFilesLoadAndUnknownOnesGiveAnEmptySystem) {
    ParticleSystem* known = ParticleSystem::create("CoinGenTail.plist");
    EXPECT_GT(known->definition().maxParticles, 0);
    // A missing file yields a usable node and a log line rather than null, so callers can add the
    // result without checking it.
    ParticleSystem* unknown = ParticleSystem::create("NoSuch.plist");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(h.logged("NoSuch.plist"));
}

class Skeletons : public NodeKinds {
protected:
    SkeletonNode* girl() {
        auto* node = SkeletonNode::create("Front Girl1");
        scene->add(node);
        return node;
    }
};

TEST_F(Skeletons, BoundsGiveTheBoxWithTheOriginAtTheFeet) {
    SkeletonNode* node = girl();
    EXPECT_EQ(node->size(), Size(80, 145));
    node->setAnchor({0.5f, 0});
    node->setPosition(300, 100);
    // The anchor is at the middle of the bottom edge, so the left edge is 300 - 0.5 * 80 = 260 and
    // the bottom stays at 100.
    EXPECT_EQ(node->box(), Rect(260, 100, 80, 145));
    EXPECT_EQ(SkeletonNode::create("Front Girl1", 0.5f)->size(), Size(40, 72.5f));
}

TEST_F(Skeletons, SetupPoseRestoresSlotColourButClearingTracksDoesNot) {
    SkeletonNode* node = girl();
    SkeletonSlot* glow = node->findSlot("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->color.a, 0);
    // Written straight into the slot, as game code may do, so that no animation track owns the
    // change. That is why clearing the tracks leaves it and only the setup pose undoes it.
    glow->color.a = 1;
    node->setAnimation(1, "Idle", true);
    node->clearTracks();
    EXPECT_EQ(node->findSlot("Glow")->color.a, 1);
    EXPECT_EQ(node->currentAnimation(1), "");
    node->resetToSetupPose();
    EXPECT_EQ(node->findSlot("Glow")->color.a, 0);
    EXPECT_EQ(node->findSlot("Shadow"), nullptr);
}

// On track 0 Walk plays once, so Idle takes over at 0.6 s: still Walk at 0.5 s, Idle at 0.7 s. On
// track 1 Walk loops, and the queued entry waits for the running loop to end at 1.2 s: still Walk
// at 1.1 s, Happy at 1.3 s.
TEST_F(Skeletons, QueuedEntriesStartAfterAOnceEntryOrAtTheEndOfTheLoop) {
    SkeletonNode* node = girl();
    node->setAnimation(0, "Walk", false);  // 0.6 s
    node->queueAnimation(0, "Idle", true);
    h.advance(0.5);
    EXPECT_EQ(node->currentAnimation(0), "Walk");
    h.advance(0.2);
    EXPECT_EQ(node->currentAnimation(0), "Idle");

    node->setAnimation(1, "Walk", true);
    h.advance(0.9);  // 0.3 s into the second loop
    node->queueAnimation(1, "Happy", false);
    h.advance(0.2);
    EXPECT_EQ(node->currentAnimation(1), "Walk");
    h.advance(0.2);
    EXPECT_EQ(node->currentAnimation(1), "Happy");
}

TEST_F(Skeletons, AnUnknownAnimationIsLoggedAndChangesNothing) {
    SkeletonNode* node = girl();
    node->setAnimation(0, "Idle", true);
    // The failed request must not stop or clear what the track already plays.
    node->setAnimation(0, "Dance", true);
    EXPECT_EQ(node->currentAnimation(0), "Idle");
    EXPECT_TRUE(h.logged("Dance"));
}

TEST_F(Skeletons, TracksStandStillWhilePaused) {
    SkeletonNode* node = girl();
    node->setAnimation(0, "Walk", true);
    h.step(6);
    float before = node->trackTime(0);
    node->pause();
    h.step(6);
    // Compared exactly, because a paused track may not move by even a rounding error.
    EXPECT_EQ(node->trackTime(0), before);
}

// An arm of two bones, 20 wide: the shoulder 50 above the feet, the elbow 20 below it, each
// with a picture hanging along it, and the face's picture that moods swap.
const char* kArm = R"({ "skeleton": { "name": "Arm", "x": -10, "y": 0, "width": 20, "height": 100 },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "y": 50 },
             { "name": "fore", "parent": "arm", "y": -20 } ],
  "slots": [ { "name": "Glow", "bone": "root", "color": "ffffff00", "attachment": { "picture": "glow", "width": 20, "height": 100 } },
             { "name": "Upper", "bone": "arm", "attachment": { "picture": "upper", "y": -10, "width": 2, "height": 20 } },
             { "name": "Lower", "bone": "fore", "attachment": { "picture": "lower", "y": -10, "width": 2, "height": 20 } },
             { "name": "Face", "bone": "root", "attachment": { "picture": "smile", "y": 90, "width": 10, "height": 10 } },
             { "name": "Empty", "bone": "root" } ],
  "animations": {
    "Rest": { "duration": 1 },
    "Bend": { "duration": 1, "bones": { "arm": { "rotate": [[0, 0], [1, 90]] } } },
    "Straight": { "duration": 1, "bones": { "arm": { "rotate": [[0, 0]] } } },
    "Shift": { "duration": 1, "bones": { "arm": { "translate": [[0, 5, 0]] } } },
    "Stretch": { "duration": 1, "bones": { "arm": { "scale": [[0, 1, 2]] } } },
    "Frown": { "duration": 1, "slots": { "Face": { "picture": "frown" } } } } })";

class Poses : public NodeKinds {
protected:
    SkeletonNode* arm(float scale = 1) {
        auto parsed = parseSkeleton(kArm);
        // A check that carries on, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(parsed.ok()) << parsed.error();
        auto* node = SkeletonNode::create(parsed.value(), scale);
        scene->add(node);
        return node;
    }
    // Returns a pointer into the caller's vector, or null if no part shows that picture. The
    // vector must outlive the pointer, so keep the pose in a variable rather than passing a
    // temporary.
    static const SkeletonPart* part(const std::vector<SkeletonPart>& parts, const std::string& picture) {
        for (const SkeletonPart& p : parts)
            if (*p.picture == picture) return &p;
        return nullptr;
    }
    // Corners 0 and 2 are opposite, so their midpoint is the centre however the part is turned.
    static Point centre(const SkeletonPart& p) { return (p.corners[0] + p.corners[2]) * 0.5f; }
};

TEST_F(Poses, BonesCarryTheirChildrenAndTheirPicturesAsTheKeysSay) {
    struct Case {
        const char* what;
        // Null on either track means that no animation is set there.
        const char* track0;
        const char* track1;
        float seconds;
        float scale;
        Point lower;  // the forearm picture's centre in the node's box (the feet at (10, 0))
    };
    const float half = 10 * std::sqrt(0.5f) * 3;  // 30 along the arm, turned 45 degrees
    // In the setup pose the forearm picture's centre is at 50 - 20 - 10 = 20, which is 30 below
    // the shoulder. A quarter turn swings those 30 sideways to (10 + 30, 50). Doubling the arm's
    // height puts it 60 below the shoulder, at -10. The skeleton's own scale of 2 doubles the
    // feet's offset in the box as well, giving (20, 40).
    const Case cases[] = {
        {"setup pose", nullptr, nullptr, 0, 1, {10, 20}},
        {"half-way between two keys", "Bend", nullptr, 0.5f, 1, {10 + half, 50 - half}},
        {"held at the last key", "Bend", nullptr, 1.5f, 1, {40, 50}},
        {"track 1 over track 0", "Bend", "Straight", 1, 1, {10, 20}},
        {"an offset moves the child too", "Shift", nullptr, 0, 1, {15, 20}},
        {"a scale reaches the child", "Stretch", nullptr, 0, 1, {10, -10}},
        {"the skeleton's own scale", nullptr, nullptr, 0, 2, {20, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonNode* node = arm(c.scale);
        if (c.track0) node->setAnimation(0, c.track0, false);
        if (c.track1) node->setAnimation(1, c.track1, false);
        h.advance(c.seconds);
        const std::vector<SkeletonPart> parts = node->pose();
        const SkeletonPart* lower = part(parts, "lower");
        ASSERT_NE(lower, nullptr);
        EXPECT_NEAR(centre(*lower).x, c.lower.x, 0.2f);
        EXPECT_NEAR(centre(*lower).y, c.lower.y, 0.2f);
        scene->remove(node);
    }
}

// Glow starts with zero alpha and Empty has no picture, so neither is in the first list. Parts
// come in slot order, which puts Glow in front once it is visible.
TEST_F(Poses, MoodsSwapAPictureAndTransparentOrEmptySlotsAreLeftOut) {
    SkeletonNode* node = arm();
    auto pictures = [node] {
        std::vector<std::string> names;
        for (const SkeletonPart& p : node->pose()) names.push_back(*p.picture);
        return names;
    };
    EXPECT_EQ(pictures(), (std::vector<std::string>{"upper", "lower", "smile"}));
    node->setAnimation(0, "Frown", true);
    // Set by hand, so it outlasts the change to Rest below, while the face returns to its setup
    // picture because Rest does not name one.
    node->findSlot("Glow")->color.a = 0.5f;
    EXPECT_EQ(pictures(), (std::vector<std::string>{"glow", "upper", "lower", "frown"}));
    EXPECT_EQ(node->pose().front().color.a, 0.5f);
    node->setAnimation(0, "Rest", true);
    EXPECT_EQ(pictures(), (std::vector<std::string>{"glow", "upper", "lower", "smile"}));
}

// Cancelling a node's calls is game business: the engine's own stepping of particles and
// skeletons on that node goes on.
TEST_F(NodeKinds, CancellingAllCallsKeepsParticlesAndSkeletonsStepping) {
    auto* skeleton = SkeletonNode::create("Front Girl1");
    scene->add(skeleton);
    skeleton->setAnimation(0, "Walk", true);
    auto* system = ParticleSystem::create(burst(ParticleDefinition::kForever));
    scene->add(system);
    // Gives the cancel a game call to remove, so the test shows both sides: this call goes and the
    // stepping stays.
    skeleton->callRepeating("idle", 1.0f, [](float) {});
    skeleton->cancelAllCalls();
    system->cancelAllCalls();
    h.step(6);
    EXPECT_FALSE(skeleton->hasCall("idle"));
    // Six frames are 0.1 s of track time.
    EXPECT_NEAR(skeleton->trackTime(0), 0.1f, 1e-4f);
    EXPECT_GT(system->liveCount(), 0u);
}

TEST_F(NodeKinds, TileMapFromData) {
    TileMapData data;
    data.width = 3;
    data.height = 2;
    data.tileWidth = 32;
    data.tileHeight = 16;
    TileSetData set;
    set.firstGid = 1;
    set.tileCount = 4;
    // Keyed by the tile's index within its set, not by gid: with firstGid 1, index 1 is gid 2, the
    // one looked up below.
    set.tileProperties[1] = ValueMap{{"Wall", Value(true)}};
    data.tileSets.push_back(set);
    TileLayerData layer;
    layer.name = "Background";
    layer.width = 3;
    layer.height = 2;
    // Stored row by row, 0 being an empty cell. The cell at (1, 1) is entry 1 * 3 + 1 = 4, which
    // holds 2.
    layer.gids = {2, 0, 1, 1, 2, 0};
    data.layers.push_back(layer);
    TileMap* map = TileMap::create(data);
    scene->add(map);
    EXPECT_EQ(map->size(), Size(96, 32));
    EXPECT_EQ(map->anchor(), Point(0, 0));
    TileMapLayer* background = map->layer("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->gidAt(0, 0), 2u);
    EXPECT_EQ(background->gidAt(1, 1), 2u);
    EXPECT_TRUE(background->propertiesOf(2).contains("Wall"));
    // An empty cell has no tile, and asking for its properties gives an empty map.
    EXPECT_TRUE(background->propertiesOf(0).empty());
    EXPECT_EQ(map->layer("Walls"), nullptr);
}

TEST_F(NodeKinds, TheFloorMapLoads) {
    TileMap* map = TileMap::create("ShopTile.tmx");
    ASSERT_NE(map->layer("Background"), nullptr);
    EXPECT_GT(map->mapSizeInTiles().width, 0);
}

// A window 300 high onto content 900 high, with a button 150 above the content's bottom edge. The
// button is therefore in view at the bottom and out of view at the top.
class WidgetTest : public NodeKinds {
protected:
    void SetUp() override {
        // Must come first, as it creates the scene the view is added to.
        NodeKinds::SetUp();
        view = ScrollView::create({400, 300});
        view->setPosition(100, 100);
        view->setInnerSize({400, 900});
        scene->add(view);
        button = Button::create("Ep_Close.png");
        button->setPosition(200, 150);
        view->inner()->add(button);
        button->setCallback([this](Button*, Button::TouchEvent e) { events.push_back(e); });
    }
    ScrollView* view = nullptr;
    Button* button = nullptr;
    std::vector<Button::TouchEvent> events;
};

TEST_F(WidgetTest, ATapEndsAndADragCancelsAndScrolls) {
    // Brings the button into the window, where it can be touched.
    view->jumpToBottom();
    ASSERT_TRUE(h.tap(button));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), Button::TouchEvent::Ended);
    events.clear();
    Point at = *h.tapPoint(button);
    // Moves 5 and then 40 down from the button's tap point. The view takes the touch over, so the
    // button gets a cancel instead of an end, and the content follows the finger below 0.
    h.drag({at, at + Point(0, -5), at + Point(0, -40)});
    EXPECT_EQ(events.back(), Button::TouchEvent::Cancelled);
    EXPECT_LT(view->inner()->y(), 0);
}

TEST_F(WidgetTest, AHiddenAncestorOrAPointOutsideTheViewTakesNoTouch) {
    view->jumpToTop();  // the button's row scrolled out of the view
    h.tap(button);
    EXPECT_TRUE(events.empty());
    // Puts the button back in the window, so that hiding the view is the only reason left for the
    // second tap to miss.
    view->jumpToBottom();
    view->setVisible(false);
    h.tap(button);
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, BottomAndTopPlaceTheContainerEdges) {
    view->jumpToBottom();
    EXPECT_EQ(view->inner()->y(), 0);
    view->jumpToTop();
    // The content's top edge meets the window's top edge at 300 - 900 = -600.
    EXPECT_EQ(view->inner()->y(), 300 - 900);
    view->jumpToBottom();
    view->scrollToTop(2.0f);
    h.advance(1.0);
    float half = view->inner()->y();
    // An even speed would be at -300 after one of the two seconds.
    EXPECT_LT(half, -400);  // slows down: well over half the way in half the time
    // Brings the total to 2.1 s, past the end of the scroll, which must then rest exactly on the
    // edge.
    h.advance(1.1);
    EXPECT_EQ(view->inner()->y(), -600);
}

}  // namespace
