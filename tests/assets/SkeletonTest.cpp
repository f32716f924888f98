#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/resource/FileUtils.h"
#include "engine/resource/PngHeader.h"
#include "engine/resource/SkeletonData.h"

namespace {

// What each kind of view must hold: its box (feet at the origin) and exactly the animations
// the actor plays on it, so an animation played on the wrong view shows up as an error.
struct ViewKind {
    const char* kind;
    float height;
    std::set<std::string> animations;
    bool glow;
};

const ViewKind kCustomerFront{"customer front", 145,
                              {"Idle", "Sad", "Angry", "Walk", "Happy", "Idle_EB", "Random1", "Random2", "Think",
                               "Measurement"},
                              true};
const ViewKind kCustomerBack{"customer back", 145, {"Idle", "Walk", "Cloth Selection"}, true};
const ViewKind kCustomerSide{"customer side", 145, {"Idle", "Sad", "Angry", "Walk"}, true};
const ViewKind kCustomerSitting{"customer sitting", 125, {"Idle", "Sad", "Angry", "Happy", "Idle_EB", "Hi", "Think"},
                                true};
const ViewKind kStylistFront{"stylist front", 150, {"Idle", "Walk", "Random1", "Random2", "Happy", "Work", "No-No"},
                             false};
const ViewKind kStylistBack{"stylist back", 150, {"Idle", "Walk", "Work1", "Work-3", "Work-4", "Measurement"}, false};
const ViewKind kStylistSide{"stylist side", 150,
                            {"Idle", "Walk", "Work1", "C1_Ring", "C1_Earing", "C1_Neckless", "C1_Bangals",
                             "C1_Bracelet", "C2_Lipstick", "C2_Powder", "C2_Eyeliner", "C2_ColorMakeup",
                             "C3_NailBuffer", "C3_PoliseRemover", "C3_Perfume", "C3_NailCutter", "C3_Plucker"},
                            false};

struct View {
    std::string file;
    const ViewKind* kind;
};

// The view files of the ten customer body types and the stylist, names exactly as the actor asks.
std::vector<View> allViews() {
    std::vector<View> views;
    const std::vector<std::vector<std::string>> bodies = {
        {"Front Girl1", "Back Girl1", "SideGirl_1", "Front Sit Girl1"},
        {"Front Girl2", "Back Girl2", "SideGirl_2", "Front Sit Girl2"},
        {"Front Girl3", "Back Girl3", "SideGirl_3", "Front Sit Girl3"},
        {"Front Girl4", "Back Girl4", "SideGirl_4", "Front Sit Girl4"},
        {"Front Women1", "Back Women1", "Side Women1", "Front Sit Women1"},
        {"Front Women2", "Back Women2", "Side Women2", "Front Sit Women2"},
        {"FrontBoy1", "BackBoy1", "SideBoy1", "FrontSitBoy1"},
        {"FrontBoy2", "BackBoy2", "SideBoy2", "FrontSitBoy2"},
        {"FrontMan1", "BackMan1", "SideMan1", "FrontSitMan1"},
        {"FrontMan2", "BackMan2", "SideMan2", "FrontSitMan2"},
    };
    for (const auto& body : bodies) {
        views.push_back({body[0], &kCustomerFront});
        views.push_back({body[1], &kCustomerBack});
        views.push_back({body[2], &kCustomerSide});
        views.push_back({body[3], &kCustomerSitting});
    }
    views.push_back({"MainCharacter_Front", &kStylistFront});
    views.push_back({"MainCharacter_Back", &kStylistBack});
    views.push_back({"MainCharacter_Side", &kStylistSide});
    return views;
}

TEST(AssetSkeletons, EveryViewLoadsWithItsBoxAnimationsAndSlots) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    const std::vector<View> views = allViews();
    ASSERT_EQ(views.size(), 43u);
    for (const View& view : views) {
        SCOPED_TRACE(view.file + " (" + view.kind->kind + ")");
        auto loaded = engine::loadSkeleton(files, view.file);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const engine::SkeletonData& skeleton = loaded.value();

        EXPECT_EQ(skeleton.bounds, engine::Rect(-40, 0, 80, view.kind->height));

        std::set<std::string> names;
        for (const auto& animation : skeleton.animations) {
            names.insert(animation.name);
            // The billing press queues "Work1" three times and must reach idle after 1.5 s.
            const double expected = animation.name == "Walk" ? 0.6 : animation.name == "Work1" ? 0.5 : 1.0;
            EXPECT_DOUBLE_EQ(animation.duration, expected) << animation.name;
        }
        EXPECT_EQ(names, view.kind->animations);
        EXPECT_EQ(skeleton.animations.size(), names.size()) << "an animation is listed twice";

        const engine::SkeletonSlotData* glow = skeleton.findSlot("Glow");
        if (view.kind->glow) {
            ASSERT_NE(glow, nullptr);
            // Invisible until the player selects the customer.
            EXPECT_EQ(glow->color, (engine::Color4F{1, 1, 1, 0}));
        } else {
            EXPECT_EQ(glow, nullptr);
        }
        EXPECT_FALSE(skeleton.hasAtlas);
    }
}

// The figures are drawn from the pack's own part pictures: every picture a slot shows, at setup
// or in a mood, must be in the pack, or the window draws a named box on the actor instead. A
// picture of other proportions than its slot's box comes out stretched. A looping animation
// whose last key differs from its first jerks at every loop, and a key after the end is never
// reached.
TEST(AssetSkeletons, EveryFigurePartIsInThePackAndEveryAnimationLoopsSmoothly) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    for (const View& view : allViews()) {
        SCOPED_TRACE(view.file);
        auto loaded = engine::loadSkeleton(files, view.file);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const engine::SkeletonData& skeleton = loaded.value();
        for (const char* part : {"Head", "Hair", "Body"}) EXPECT_NE(skeleton.findSlot(part), nullptr) << part;
        auto expectPicture = [&](const std::string& picture, engine::Size box) {
            std::optional<std::string> bytes = files.readFile(picture);
            ASSERT_TRUE(bytes) << picture << " is not in the pack";
            std::optional<engine::Size> size = engine::pngSize(*bytes);
            ASSERT_TRUE(size) << picture << " is not a PNG";
            EXPECT_NEAR(size->width / size->height, box.width / box.height, 0.02f) << picture;
        };
        for (const engine::SkeletonSlotData& slot : skeleton.slots) {
            SCOPED_TRACE(slot.name);
            ASSERT_FALSE(slot.attachment.picture.empty());
            expectPicture(slot.attachment.picture, slot.attachment.size);
        }
        for (const engine::SkeletonAnimationData& animation : skeleton.animations) {
            SCOPED_TRACE(animation.name);
            for (const engine::SkeletonSlotSwap& swap : animation.swaps)
                expectPicture(swap.picture, skeleton.slots[static_cast<std::size_t>(swap.slot)].attachment.size);
            for (const engine::SkeletonTimeline& timeline : animation.timelines) {
                const engine::SkeletonKey& first = timeline.keys.front();
                const engine::SkeletonKey& last = timeline.keys.back();
                EXPECT_LE(last.time, animation.duration + 1e-6) << skeleton.bones[static_cast<std::size_t>(timeline.bone)].name;
                EXPECT_EQ(first.x, last.x) << skeleton.bones[static_cast<std::size_t>(timeline.bone)].name;
                EXPECT_EQ(first.y, last.y) << skeleton.bones[static_cast<std::size_t>(timeline.bone)].name;
            }
        }
    }
}

}  // namespace
