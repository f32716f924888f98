/*
 * Checks how file names are resolved to full paths, how files are read, which failed lookups are
 * remembered, and that lookups hold up while another thread changes the search paths. SetUp fills
 * a temporary folder in which "both.png" exists three times with different content, so the text
 * read back tells which folder won. Each test then makes its own FileUtils with "root" as the root
 * folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/resource/FileUtils.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::FileUtils;
using test::TempDir;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("root/only root.png", "root");
        dir.write("root/both.png", "root");
        dir.write("root/character tap (both side).mp3", "sound");
        // These two names differ only in letter case, so the tests need a file system that tells
        // them apart. Elsewhere the second write would replace the first.
        dir.write("root/Sp_Coin.png", "lower p");
        dir.write("root/SP_Coin.png", "upper P");
        dir.write("root/sub/in sub.png", "relative search path");
        dir.write("mount/both.png", "mount");
        dir.write("mount/only mount.png", "mount");
        dir.write("other/both.png", "other");
    }

    TempDir dir;
};

TEST_F(FileUtilsTest, ResolvesSearchPathsInOrderThenTheRoot) {
    FileUtils files(dir.file("root"));
    files.setSearchPaths({dir.file("other"), dir.file("mount")});
    // A relative search path is taken from the root folder, so this one means root/sub.
    files.addSearchPath("sub");
    struct Case {
        std::string name;
        std::string expected;
    };
    // An empty result means not found. An absolute name skips the search but must still exist, and
    // letter case has to match exactly.
    const Case cases[] = {
        {"both.png", dir.file("other/both.png")},
        {"only mount.png", dir.file("mount/only mount.png")},
        {"in sub.png", dir.file("root/sub/in sub.png")},
        {"only root.png", dir.file("root/only root.png")},
        {"character tap (both side).mp3", dir.file("root/character tap (both side).mp3")},
        {"Sp_Coin.png", dir.file("root/Sp_Coin.png")},
        {"SP_Coin.png", dir.file("root/SP_Coin.png")},
        {"sp_coin.png", ""},
        {dir.file("mount/only mount.png"), dir.file("mount/only mount.png")},
        {dir.file("mount/nothing.png"), ""},
        {"sub", ""},  // a folder is not a file
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.fullPath(c.name), c.expected) << c.name;
        EXPECT_EQ(files.exists(c.name), !c.expected.empty()) << c.name;
    }
    EXPECT_EQ(files.readFile("SP_Coin.png"), "upper P");
    EXPECT_EQ(files.readFile("both.png"), "other");
    EXPECT_FALSE(files.readFile("missing.png").has_value());

    // Replaces the whole list, "sub" included. "both.png" was just read from "other", so an answer
    // remembered from the old list would show up here.
    files.setSearchPaths({dir.file("mount")});
    EXPECT_EQ(files.readFile("both.png"), "mount");
    EXPECT_EQ(files.searchPaths(), std::vector<std::string>{dir.file("mount")});
}

TEST_F(FileUtilsTest, ReadsEveryByte) {
    // The length is given because the text contains a zero byte, at which the plain constructor
    // would stop after "a".
    std::string bytes("a\0b\r\n\xff", 6);
    dir.write("root/blob.bin", bytes);
    FileUtils files(dir.file("root"));
    EXPECT_EQ(files.readFile("blob.bin"), bytes);
}

TEST_F(FileUtilsTest, RecordsNamesNotFoundOnceButNotExistenceQueries) {
    FileUtils files(dir.file("root"));
    files.fullPath("HandIndicaiton.png");
    files.readFile("tood add in place.mp3");
    files.fullPath("HandIndicaiton.png");
    files.fullPath("both.png");
    files.exists("asked only whether it exists.png");
    // Names are listed in the order they were first asked for, from fullPath() and readFile()
    // alike. The repeated one appears once.
    EXPECT_EQ(files.missingNames(), (std::vector<std::string>{"HandIndicaiton.png", "tood add in place.mp3"}));
}

TEST_F(FileUtilsTest, ExistsFromAnotherThreadWhileSearchPathsChange) {
    FileUtils files(dir.file("root"));
    files.setSearchPaths({dir.file("other")});
    std::atomic<bool> stop{false};
    std::atomic<int> rootMisses{0}, wrongAnswers{0}, queries{0};
    const std::string fromMount = dir.file("mount/both.png"), fromOther = dir.file("other/both.png");
    std::thread platform([&] {
        while (!stop.load()) {
            // This file is in no search path, so it is found only through the root, which has to
            // work whichever list is set at the moment.
            if (!files.exists("only root.png")) ++rootMisses;
            // Each search path set finds "both.png" first in its own folder.
            std::string path = files.fullPath("both.png");
            if (path != fromMount && path != fromOther) ++wrongAnswers;
            ++queries;
        }
    });
    // Odd rounds set "mount", even ones "other". The folder added second does not exist, so it
    // lengthens the list without changing an answer, and a lookup between the two calls is right
    // as well.
    for (int i = 0; i < 2000; ++i) {
        files.setSearchPaths({dir.file(i % 2 ? "mount" : "other")});
        files.addSearchPath(dir.file("missing folder"));
    }
    while (queries.load() < 100) std::this_thread::yield();
    // By now at least 100 queries have run, so the zero counts below mean something. The thread
    // uses locals of this test and must be joined before they go away.
    stop = true;
    platform.join();
    EXPECT_EQ(rootMisses.load(), 0);
    EXPECT_EQ(wrongAnswers.load(), 0);
}

}  // namespace
