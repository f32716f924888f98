/*
 * Checks where a cached texture gets its size, which names are reported missing, and when a
 * removed texture lives on. The fixture writes two good pictures and two broken ones into a
 * temporary folder and gives the cache sizes for four names, one of them without a file.
 * LogCapture collects the log lines that loading writes, so the tests can count them. The last
 * test runs the real manifest through a cache of its own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/resource/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::FileUtils;
using engine::RefPtr;
using engine::Size;
using engine::Texture;
using engine::TextureCache;
using test::LogCapture;
using test::pngHeader;
using test::TempDir;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("Real.png", pngHeader(30, 20));
        dir.write("Mismatch.png", pngHeader(40, 10));
        dir.write("Broken.png", "not a png at all, just text");
        // The first four bytes of the PNG signature and nothing more. This name gets no manifest
        // size below, so it has to end at the default.
        dir.write("Short.png", std::string("\x89PNG", 4));
        cache.setManifestSize("Real.png", {30, 20});
        cache.setManifestSize("Mismatch.png", {64, 64});
        cache.setManifestSize("ManifestOnly.png", {120, 44});
        cache.setManifestSize("Broken.png", {12, 13});
    }

    // Members are built in this order and destroyed in reverse: files needs the folder path, and
    // cache needs files.
    TempDir dir;
    FileUtils files{dir.path()};
    TextureCache cache{files};
};

TEST_F(TextureCacheTest, SizeFromPictureThenManifestThenDefault) {
    struct Case {
        const char* name;
        Size size;
        bool placeholder;
        const char* logged;  // part of the one expected log line, or null for none
    };
    // A readable picture decides the size, even against the manifest, though a mismatch is logged.
    // Without one the manifest size is used, then 64x64, and both give a placeholder. Broken.png
    // therefore ends at 12x13 and Short.png at 64x64.
    const Case cases[] = {
        {"Real.png", {30, 20}, false, nullptr},
        {"Mismatch.png", {40, 10}, false, "is 40x10 but the manifest says 64x64"},
        {"ManifestOnly.png", {120, 44}, true, nullptr},
        {"Broken.png", {12, 13}, true, "is not a readable PNG"},
        {"Short.png", {64, 64}, true, "is not a readable PNG"},
        {"Nowhere.png", {64, 64}, true, "no picture and no manifest size for \"Nowhere.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so the line counts below belong to one load.
        LogCapture logs;
        Texture* texture = cache.load(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->name(), c.name);
        EXPECT_EQ(texture->size(), c.size);
        EXPECT_EQ(texture->isPlaceholder(), c.placeholder);
        // Broken.png exists on disk, but a placeholder has an empty path all the same.
        EXPECT_EQ(texture->path(), c.placeholder ? std::string() : dir.file(c.name));
        if (c.logged) {
            EXPECT_EQ(logs.lines().size(), 1u);
            EXPECT_EQ(logs.count(c.logged), 1);
        } else {
            EXPECT_TRUE(logs.lines().empty());
        }
    }
    // Only a name with neither picture nor manifest row counts as missing.
    EXPECT_EQ(cache.missingNames(), std::vector<std::string>{"Nowhere.png"});
    EXPECT_TRUE(files.missingNames().empty());
}

TEST_F(TextureCacheTest, UnknownNameLogsOnceAndIsListedOnce) {
    LogCapture logs;
    cache.load("Typo.png");
    // Empties the cache so that the next load has to look the name up again; a texture still
    // cached would not test whether the second report is held back.
    cache.removeAll();
    cache.load("Typo.png");
    cache.load("Other typo.png");
    EXPECT_EQ(logs.count("no picture and no manifest size"), 2);
    EXPECT_EQ(cache.missingNames(), (std::vector<std::string>{"Typo.png", "Other typo.png"}));
}

TEST_F(TextureCacheTest, SameNameSameTextureWhileCached) {
    Texture* first = cache.load("Real.png");
    EXPECT_EQ(cache.load("Real.png"), first);
    EXPECT_NE(cache.load("ManifestOnly.png"), first);
    EXPECT_EQ(cache.count(), 2u);
}

TEST_F(TextureCacheTest, RemoveAllKeepsTexturesInUse) {
    RefPtr<Texture> shown = cache.load("Real.png");  // as a live sprite holds it
    cache.load("ManifestOnly.png");
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    // The cache has let go of its reference, so the one left is shown.
    ASSERT_EQ(shown->referenceCount(), 1u);
    EXPECT_EQ(shown->size(), Size(30, 20));
    EXPECT_EQ(shown->name(), "Real.png");
}

TEST_F(TextureCacheTest, RemoveUnusedDropsOnlyWhatTheCacheAloneHolds) {
    RefPtr<Texture> shown = cache.load("Real.png");
    cache.load("ManifestOnly.png");
    cache.removeUnused();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.load("Real.png"), shown.get());
    // One reference is the cache's and one is shown's; the raw pointers that load() returns add
    // none.
    EXPECT_EQ(shown->referenceCount(), 2u);
    // The result popup's purge: all, then unused; the shown texture survives both.
    cache.removeAll();
    cache.removeUnused();
    EXPECT_EQ(shown->size(), Size(30, 20));
}

TEST_F(TextureCacheTest, ManifestLinesAndComments) {
    std::string manifest = dir.write("images.tsv",
                                     "# name\twidth\theight\n"
                                     "Splash.png\t1136\t640\n"
                                     "With Space (1).png\t10\t20\r\n"
                                     "\n"
                                     "Bad.png\twide\t20\n"
                                     "NoHeight.png\t5\n"
                                     "Last.png\t7\t8");
    LogCapture logs;
    ASSERT_TRUE(cache.loadManifest(manifest));
    // Bad.png has a word for its width and NoHeight.png lacks a field. The comment and the blank
    // line are passed over without a log line, and skipped lines do not make loadManifest() fail.
    EXPECT_EQ(logs.count("skipping line"), 2);
    EXPECT_EQ(cache.load("Splash.png")->size(), Size(1136, 640));
    // Fields are split at tabs, so a name may hold spaces, and the carriage return before the line
    // feed does no harm.
    EXPECT_EQ(cache.load("With Space (1).png")->size(), Size(10, 20));
    EXPECT_EQ(cache.load("Last.png")->size(), Size(7, 8));
    EXPECT_EQ(cache.load("Bad.png")->size(), Size(64, 64));
    EXPECT_FALSE(cache.loadManifest(dir.file("no such manifest.tsv")));
}

TEST(TextureCacheAssets, EveryManifestNameIsKnown) {
    FileUtils files(PLOVENHART_ASSETS);
    TextureCache cache(files);
    ASSERT_TRUE(cache.loadManifest(files.fullPath("images.tsv")));
    std::ifstream in(files.fullPath("images.tsv"));
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string name = line.substr(0, line.find('\t'));
        Size size = cache.load(name)->size();
        EXPECT_GT(size.width, 0) << name;
        EXPECT_GT(size.height, 0) << name;
        ++rows;
    }
    // The row count shows that the loop really went through the manifest, and it has to follow
    // changes to that file.
    EXPECT_EQ(rows, 711);
    EXPECT_TRUE(cache.missingNames().empty());
}

}  // namespace
