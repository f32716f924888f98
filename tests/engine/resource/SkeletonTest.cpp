/*
 * Checks how skeleton JSON becomes SkeletonData: first from text in memory, then from files by
 * name, through a cache, and last from the real asset pack. The parsing tests feed literals to
 * parseSkeleton() and look at the value or at a piece of the error text. The loading tests write
 * files into a temporary folder wrapped in a FileUtils, which both loadSkeleton() and
 * SkeletonCache read through.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resource/FileUtils.h"
#include "engine/resource/SkeletonCache.h"
#include "engine/resource/SkeletonData.h"
#include "tests/support/TestFiles.h"

namespace {

// The slots cover the colour forms: lower case with zero alpha, mixed case, and no colour at all.
// Plain also names no bone, which is allowed, and Hold has duration 0, the smallest one accepted.
const char* kFrontGirl = R"({ "skeleton": { "name": "Front Girl1", "x": -40, "y": 0, "width": 80, "height": 145 },
  "bones": [ { "name": "root" }, { "name": "head", "parent": "root" } ],
  "slots": [ { "name": "Glow", "bone": "root", "color": "ffffff00" },
             { "name": "Body", "bone": "head", "color": "FF8000cc" },
             { "name": "Plain" } ],
  "animations": { "Idle": { "duration": 1.0 }, "Walk": { "duration": 0.6 }, "Hold": { "duration": 0 } } })";

TEST(Skeleton, ReadsBoundsSlotsAndAnimations) {
    auto loaded = engine::parseSkeleton(kFrontGirl);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const engine::SkeletonData& s = loaded.value();
    EXPECT_EQ(s.name, "Front Girl1");
    EXPECT_EQ(s.bounds, engine::Rect(-40, 0, 80, 145));
    ASSERT_EQ(s.bones.size(), 2u);
    EXPECT_EQ(s.bones[1].parent, "root");

    ASSERT_NE(s.findSlot("Glow"), nullptr);
    EXPECT_EQ(s.findSlot("Glow")->bone, "root");
    EXPECT_EQ(s.findSlot("Glow")->color, (engine::Color4F{1, 1, 1, 0}));
    // Each pair of hex digits is one channel divided by 255: FF is 255 and gives 1, 80 is 128, 00
    // gives 0, and cc is 204. The case of the digits does not matter.
    EXPECT_EQ(s.findSlot("Body")->color, (engine::Color4F{1, 128 / 255.0f, 0, 204 / 255.0f}));
    // Without a "color" a slot is opaque white.
    EXPECT_EQ(s.findSlot("Plain")->color, (engine::Color4F{1, 1, 1, 1}));
    // Names are matched with their case, so "glow" does not find "Glow", and an unknown name gives
    // null.
    EXPECT_EQ(s.findSlot("glow"), nullptr);

    EXPECT_EQ(s.animations.size(), 3u);
    ASSERT_NE(s.findAnimation("Walk"), nullptr);
    // The duration must be kept as a double: 0.6 rounded to float no longer equals the double 0.6.
    EXPECT_EQ(s.findAnimation("Walk")->duration, 0.6);
    // Zero is a legal duration; the malformed cases below show that -1 is not.
    EXPECT_EQ(s.findAnimation("Hold")->duration, 0.0);
    EXPECT_EQ(s.findAnimation("Work1"), nullptr);
}

TEST(Skeleton, OptionalPartsMayBeLeftOut) {
    // The "skeleton" object with its four numbers is enough. Absent lists come out empty, and an
    // absent name stays empty here because parseSkeleton() is given no file name; loadSkeleton()
    // fills it in, as LoadsByNameAndNotesTheAtlas shows.
    auto loaded = engine::parseSkeleton(R"({ "skeleton": { "x": 0, "y": 0, "width": 10, "height": 20 } })");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE(loaded->bones.empty());
    EXPECT_TRUE(loaded->slots.empty());
    EXPECT_TRUE(loaded->animations.empty());
    EXPECT_EQ(loaded->name, "");
}

TEST(Skeleton, MalformedFilesGiveAnError) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    // Rows after the first few start from a small valid skeleton and break one thing, so the
    // expected text points at a single cause. Some are wrong only in their order: the bone "arm"
    // names a parent that does exist but stands after it, and the keys at 0.5 and 0.2 run
    // backwards in time. In "key of the wrong length" the translate key [0, 1] has 2 numbers where
    // 3 are needed.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", R"({ "skeleton": { "x": 0, "y": 0, "wid)", "not valid JSON"},
        {"list at the top", "[1, 2]", "not a JSON object"},
        {"no skeleton", R"({ "slots": [] })", "no \"skeleton\" object"},
        {"skeleton not an object", R"({ "skeleton": 5 })", "no \"skeleton\" object"},
        {"missing width", R"({ "skeleton": { "x": 0, "y": 0, "height": 1 } })", "no number \"width\""},
        {"width as text", R"({ "skeleton": { "x": 0, "y": 0, "width": "80", "height": 1 } })", "no number \"width\""},
        {"huge x", R"({ "skeleton": { "x": 1e300, "y": 0, "width": 1, "height": 1 } })", "\"x\" is out of range"},
        {"negative height", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": -5 } })", "negative width or height"},
        {"name not text", R"({ "skeleton": { "name": 3, "x": 0, "y": 0, "width": 1, "height": 1 } })", "\"name\" is not a string"},
        {"bones not a list", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": {} })", "\"bones\" is not a list"},
        {"bone without name", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ {} ] })", "a bone has no \"name\""},
        {"slots not a list", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": "Glow" })", "\"slots\" is not a list"},
        {"slot without name", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": [ { "bone": "root" } ] })",
         "a slot has no \"name\""},
        {"slot on unknown bone",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "root" } ],
              "slots": [ { "name": "Glow", "bone": "hip" } ] })",
         "unknown bone \"hip\""},
        {"short colour", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": [ { "name": "G", "color": "ffffff" } ] })",
         "not RRGGBBAA"},
        {"colour not hex", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": [ { "name": "G", "color": "ffffffzz" } ] })",
         "not RRGGBBAA"},
        {"colour as number", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": [ { "name": "G", "color": 255 } ] })",
         "not RRGGBBAA"},
        {"animations as list", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "animations": [] })",
         "\"animations\" is not an object"},
        {"animation without duration", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "animations": { "Idle": {} } })",
         "animation \"Idle\" has no \"duration\""},
        {"duration as text", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "animations": { "Idle": { "duration": "1" } } })",
         "has no \"duration\""},
        {"negative duration", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "animations": { "Idle": { "duration": -1 } } })",
         "negative duration"},
        {"parent listed after its child",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "arm", "parent": "hip" }, { "name": "hip" } ] })",
         "parent \"hip\" not listed before it"},
        {"bone position as text", R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "hip", "y": "60" } ] })",
         "bone \"hip\" has a \"y\" that is not a number"},
        {"attachment without picture",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": [ { "name": "Head", "attachment": { "width": 4 } } ] })",
         "slot \"Head\" has an attachment with no \"picture\""},
        {"attachment of negative size",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "slots": [ { "name": "Head", "attachment": { "picture": "h", "height": -4 } } ] })",
         "negative size"},
        {"keys on an unknown bone",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "root" } ],
              "animations": { "Walk": { "duration": 1, "bones": { "leg": { "rotate": [[0, 1]] } } } } })",
         "moves an unknown bone \"leg\""},
        {"unknown kind of keys",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "leg" } ],
              "animations": { "Walk": { "duration": 1, "bones": { "leg": { "spin": [[0, 1]] } } } } })",
         "unknown timeline \"spin\""},
        {"key of the wrong length",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "leg" } ],
              "animations": { "Walk": { "duration": 1, "bones": { "leg": { "translate": [[0, 1]] } } } } })",
         "has a key that is not 3 numbers"},
        {"keys out of time order",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "leg" } ],
              "animations": { "Walk": { "duration": 1, "bones": { "leg": { "rotate": [[0.5, 1], [0.2, 3]] } } } } })",
         "out of time order"},
        {"no keys",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 }, "bones": [ { "name": "leg" } ],
              "animations": { "Walk": { "duration": 1, "bones": { "leg": { "rotate": [] } } } } })",
         "has no keys"},
        {"a mood for an unknown slot",
         R"({ "skeleton": { "x": 0, "y": 0, "width": 1, "height": 1 },
              "animations": { "Sad": { "duration": 1, "slots": { "Face": { "picture": "sad" } } } } })",
         "changes an unknown slot \"Face\""},
    };
    for (const Case& c : cases) {
        auto loaded = engine::parseSkeleton(c.json);
        // c.name tells which row failed. An ASSERT ends the whole test, so rows after one that
        // parses by mistake are not tried; a wrong message below is only recorded, and the loop
        // goes on.
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_NE(loaded.error().find(c.error), std::string::npos) << c.name << ": " << loaded.error();
    }
}

TEST(Skeleton, LoadsByNameAndNotesTheAtlas) {
    test::TempDir dir;
    dir.write("Front Sit Girl1.json", R"({ "skeleton": { "x": -40, "y": 0, "width": 80, "height": 125 } })");
    dir.write("With Atlas.json", R"({ "skeleton": { "name": "Own Name", "x": 0, "y": 0, "width": 1, "height": 1 } })");
    // The atlas is empty, so hasAtlas tells that the file is there and says nothing of what it
    // holds.
    dir.write("With Atlas.atlas", "");
    engine::FileUtils files(dir.path());

    auto plain = engine::loadSkeleton(files, "Front Sit Girl1");
    ASSERT_TRUE(plain.ok()) << plain.error();
    // The JSON has no "name", so the loader takes the file name without ".json". A name inside the
    // file wins over that, as "Own Name" shows below.
    EXPECT_EQ(plain->name, "Front Sit Girl1");
    EXPECT_FALSE(plain->hasAtlas);
    // The same file is found with or without the extension.
    EXPECT_EQ(engine::loadSkeleton(files, "Front Sit Girl1.json")->bounds, engine::Rect(-40, 0, 80, 125));

    auto atlas = engine::loadSkeleton(files, "With Atlas.json");
    ASSERT_TRUE(atlas.ok()) << atlas.error();
    EXPECT_EQ(atlas->name, "Own Name");
    EXPECT_TRUE(atlas->hasAtlas);
    // A missing atlas is fine, and is not a missing name.
    EXPECT_TRUE(files.missingNames().empty());

    // The error gives the name with ".json" added. This failing lookup comes after the
    // missingNames() check, so it cannot disturb it.
    EXPECT_EQ(engine::loadSkeleton(files, "Front Sit Girl9").error(), "cannot find \"Front Sit Girl9.json\"");
}

// Customers of one body type share their views' data, read once; a file missing at one
// attempt is looked for again at the next.
TEST(Skeleton, TheCacheReadsAFileOnceAndKeepsNoFailure) {
    test::TempDir dir;
    engine::FileUtils files(dir.path());
    engine::SkeletonCache cache(files);
    // Nothing is written yet, so this attempt fails. If the cache kept the failure, the load after
    // the write would fail too.
    EXPECT_FALSE(cache.load("Front Girl1").ok());

    dir.write("Front Girl1.json", R"({ "skeleton": { "x": -40, "y": 0, "width": 80, "height": 145 } })");
    auto first = cache.load("Front Girl1");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value()->bounds, engine::Rect(-40, 0, 80, 145));

    // The file changes on disk to a height of 99 between the two loads, so a second read would
    // bring different data and the comparison below would show it.
    dir.write("Front Girl1.json", R"({ "skeleton": { "x": -40, "y": 0, "width": 80, "height": 99 } })");
    auto second = cache.load("Front Girl1");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), first.value());
}

// Loads the skeletons at the top level of the asset folder through the normal loader. The iterator
// does not go into subfolders, and a file that ends in ".json" is taken for a skeleton, so other
// JSON data in this folder would fail the test.
TEST(Skeleton, EverySkeletonOfTheAssetPackLoads) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PLOVENHART_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        auto loaded = engine::loadSkeleton(files, entry.path().filename().string());
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        // A skeleton in the pack either leaves its name out or gives the same name as its file.
        EXPECT_EQ(loaded->name, entry.path().stem().string());
        EXPECT_GT(loaded->bounds.size.width, 0) << loaded->name;
        EXPECT_NE(loaded->findAnimation("Idle"), nullptr) << loaded->name;
        ++count;
    }
    // Guards against a loop that found nothing and so checked nothing. The number has to change
    // when a skeleton is added or removed.
    EXPECT_EQ(count, 43);
}

}  // namespace
