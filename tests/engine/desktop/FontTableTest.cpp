// Which font file a game font name opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/desktop/FontTable.h"
#include "engine/base/Log.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::FontTable;

const std::string kDefault = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        // Each case runs in a process of its own, side by side with the others: a folder each.
        root_ = dir_.path();
        fs::create_directories(root_ / "fonts");
        // Plain text will do, since the cases compare paths and open no font.
        std::ofstream(root_ / "fonts" / "Shipped.ttf") << "a font file";
        std::ofstream(root_ / "fonts" / "Montserrat-Bold.otf") << "the real one";
        std::ofstream(root_ / "fonts.tsv") << "# name\tfile\n"
                                           << "Montserrat-Bold.otf\t" << kBold << "\n"
                                           << "Arial Rounded MT Bold\t" << kBold << "\r\n"
                                           << "no tab on this line\n"
                                           << "\tno name\n";
        // The sink writes through the captured this, so it must not stay installed once the
        // fixture is gone; setLogSink hands back the sink it replaces, which TearDown restores.
        previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previous_);
    }

    test::TempDir dir_;
    fs::path root_;
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

TEST_F(Fonts, ShippedFileThenStandInThenDefault) {
    FontTable fonts((root_ / "fonts").string(), kDefault);
    ASSERT_TRUE(fonts.load((root_ / "fonts.tsv").string()));
    // The two are the row without a tab and the row with an empty name; the # heading and the \r\n
    // row add nothing.
    EXPECT_EQ(lines_.size(), 2u) << "each malformed line is reported";
    lines_.clear();

    struct Case {
        std::string name;
        std::string file;
        bool logged;
    };
    const Case cases[] = {
        {"Montserrat-Bold.otf", (root_ / "fonts" / "Montserrat-Bold.otf").string(), false},
        {"Shipped.ttf", (root_ / "fonts" / "Shipped.ttf").string(), false},
        {"Arial Rounded MT Bold", kBold, false},
        {"", kDefault, false},
        {"Unknown.ttf", kDefault, true},
        {"Unknown.ttf", kDefault, false},
        {"../fonts.tsv", kDefault, true},
        {"fonts/Shipped.ttf", kDefault, true},
    };
    for (const Case& c : cases) {
        std::size_t before = lines_.size();
        EXPECT_EQ(fonts.resolve(c.name), c.file) << '"' << c.name << '"';
        EXPECT_EQ(lines_.size() - before, c.logged ? 1u : 0u) << '"' << c.name << '"';
    }
}

TEST_F(Fonts, EveryFontTheGameNamesOpensAFileOfThePack) {
    FontTable fonts(PLOVENHART_ASSETS "/fonts", kDefault);
    ASSERT_TRUE(fonts.load(PLOVENHART_ASSETS "/fonts.tsv"));
    for (const char* name :
         {"Montserrat-Bold.otf", "Arial Rounded MT Bold", "ARLRDBD.TTF", "BD_Cartoon_Shout_0.ttf", "Montserrat-Black.otf"}) {
        std::string file = fonts.resolve(name);
        EXPECT_NE(file, kDefault) << name << " has no stand-in of its own";
        EXPECT_TRUE(fs::is_regular_file(file)) << name << " -> " << file;
    }
    // Covers the load as well as the lookups, so a malformed row in the pack's table would fail
    // here too.
    EXPECT_TRUE(lines_.empty());
}

TEST_F(Fonts, AMissingTableIsReported) {
    FontTable fonts((root_ / "fonts").string(), kDefault);
    EXPECT_FALSE(fonts.load((root_ / "absent.tsv").string()));
    EXPECT_EQ(lines_.size(), 1u);
}

}  // namespace
