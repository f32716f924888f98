/*
 * Checks how shown texts are looked up by language and how the chosen language id is stored. The
 * lookup tests load a table into the global towerPositions, set LanguageID and compare what
 * MultiLanguage returns, while a log sink collects lines so that a miss can be told from a hit.
 * The store tests hand the Director an in-memory SQLite store and go through SetMultilanguage and
 * GetMultilanguage. Both fixtures reset the globals they touch, because these outlive a single
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"
#include "engine/store/SqliteStore.h"

namespace {

// The order of the texts matters: the position in the list is the language id, so the first text
// belongs to language 0.
engine::Value strings(std::vector<std::string> texts) {
    engine::ValueVector entries;
    for (auto& text : texts) entries.emplace_back(std::move(text));
    return entries;
}

// A small table in the shape of "Multilanguage.plist", with the damaged entries a hand-edited
// table can hold.
engine::ValueMap sampleTable() {
    engine::ValueMap table;
    table["Close"] = strings({"Close!", "[L1] Close", "[L2] Close", "[L3] Close", "[L4] Close", "[L5] Close",
                              "[L6] Close", "[L7] Close"});
    table["Level "] = strings({"Level ", "[L1] Level ", "[L2] Level ", "[L3] Level ", "[L4] Level ",
                               "[L5] Level ", "[L6] Level ", "[L7] Level "});
    // Three entries cover languages 0 to 2, which makes 3 the first id past the end.
    table["Short"] = strings({"Short", "[L1] Short", "[L2] Short"});
    table["Plain string"] = engine::Value("[L1] Plain string");
    table["Nested"] = engine::ValueMap{{"0", engine::Value("Nested")}};
    // Two strings, then the number 42 at index 2, then strings for 3 to 7: eight entries in all,
    // of which only language 2 is damaged.
    engine::ValueVector mixed = strings({"Mixed", "[L1] Mixed"}).asVector();
    mixed.emplace_back(42);
    for (int k = 3; k < 8; ++k) mixed.emplace_back("[L" + std::to_string(k) + "] Mixed");
    table["Mixed"] = std::move(mixed);
    // The directives in this key would change the logged line if it were ever used as a format
    // string. The value 7 is no list, so looking the key up has to log it.
    table["100%s%n done"] = engine::Value(7);
    return table;
}

class MultiLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        towerPositions = sampleTable();
        LanguageID = 0;
        // The sink captures this fixture, so TearDown must put the previous sink back before the
        // fixture is destroyed.
        previousSink_ = engine::setLogSink([this](std::string_view line) { logged_.emplace_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink_);
        towerPositions.clear();
        LanguageID = 0;
    }

    // One element for each logged line, in order; it stays empty as long as every lookup finds its
    // text.
    std::vector<std::string> logged_;
    engine::LogSink previousSink_;
};

TEST_F(MultiLanguageTest, KnownTextGivesTheEntryOfEachLanguage) {
    const std::vector<std::string> expected = {"Close!",     "[L1] Close", "[L2] Close", "[L3] Close",
                                               "[L4] Close", "[L5] Close", "[L6] Close", "[L7] Close"};
    for (int id = 0; id < 8; ++id) {
        LanguageID = id;
        EXPECT_EQ(MultiLanguage("Close"), expected[static_cast<std::size_t>(id)]) << "language " << id;
    }
    // The trailing blank belongs to both the key and the translation, and neither may be trimmed.
    LanguageID = 3;
    EXPECT_EQ(MultiLanguage("Level "), "[L3] Level ");
    EXPECT_TRUE(logged_.empty());
}

// Every way the lookup can fail shows the English text and logs it verbatim, without reading
// past the entry's list.
TEST_F(MultiLanguageTest, UntranslatableTextIsLoggedAndShownAsWritten) {
    struct Case {
        const char* text;
        int language;
        const char* why;
    };
    const Case cases[] = {
        {"Open", 0, "missing text"},
        {"close", 0, "differs by case"},
        {"Level", 1, "differs by a trailing blank"},
        {"Close", -1, "language below range"},
        {"Close", 8, "language above range"},
        {"Short", 3, "list shorter than the language"},
        {"Short", 7, "list shorter than the language"},
        {"Plain string", 1, "value is not a list"},
        {"Nested", 0, "value is a dictionary"},
        {"Mixed", 2, "entry is not a string"},
        {"100%s%n done", 1, "a text holding format directives"},
        {"50%s%n off", 0, "a missing text holding format directives"},
    };
    for (const Case& c : cases) {
        // Lines left from the previous case would break the exact comparison below.
        logged_.clear();
        LanguageID = c.language;
        EXPECT_EQ(MultiLanguage(c.text), c.text) << c.why;
        // Comparing whole vectors demands exactly one line equal to the text, so a second log line
        // or an expanded directive fails too.
        EXPECT_EQ(logged_, std::vector<std::string>{c.text}) << c.why;
    }
}

// Damage counts only at the index being read: "Short" still serves its last index, 2, and "Mixed"
// serves 1 and 3 on either side of the number at 2.
TEST_F(MultiLanguageTest, DamagedEntriesStillTranslateWhatTheyHold) {
    LanguageID = 2;
    EXPECT_EQ(MultiLanguage("Short"), "[L2] Short");
    LanguageID = 1;
    EXPECT_EQ(MultiLanguage("Mixed"), "[L1] Mixed");
    LanguageID = 3;
    EXPECT_EQ(MultiLanguage("Mixed"), "[L3] Mixed");
    EXPECT_TRUE(logged_.empty());
}

TEST_F(MultiLanguageTest, ChangingTheLanguageActsOnLaterLookups) {
    LanguageID = 0;
    const std::string before = MultiLanguage("Close");
    LanguageID = 5;
    EXPECT_EQ(before, "Close!");
    EXPECT_EQ(MultiLanguage("Close"), "[L5] Close");
}

TEST_F(MultiLanguageTest, AnEmptyTableShowsEverythingInEnglish) {
    towerPositions.clear();
    LanguageID = 4;
    EXPECT_EQ(MultiLanguage("Close"), "Close");
    EXPECT_EQ(logged_, std::vector<std::string>{"Close"});
}

// The table the game ships, read by the engine's property-list loader as launch reads it: every
// text it holds translates in every language without a miss.
TEST_F(MultiLanguageTest, TheShippedTableTranslatesEveryTextInEveryLanguage) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    auto loaded = engine::loadPropertyList(files, "Multilanguage.plist");
    // Stops here when loading failed, since the lines below read the loaded value.
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(loaded.value().isMap());
    // Replaces the sample table from SetUp; TearDown clears this one in the same way.
    towerPositions = loaded.value().asMap();
    ASSERT_FALSE(towerPositions.empty());
    for (int id = 0; id < 8; ++id) {
        LanguageID = id;
        for (const auto& [text, entries] : towerPositions) {
            EXPECT_EQ(MultiLanguage(text), entries.asVector().at(static_cast<std::size_t>(id)).asString());
        }
    }
    // Catches misses the comparison cannot see: where an entry equals its key, falling back to the
    // key looks like a hit. The message is evaluated only on failure, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(logged_.empty()) << logged_.front();
    LanguageID = 4;
    EXPECT_EQ(MultiLanguage("Level "), "Nível ") << "Portuguese, its blank kept";
}

class LanguageStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory);
        // The unique_ptr is moved away on the next line, so this plain pointer is the fixture's
        // way to inspect the store. It does not own it.
        store_ = store.get();
        engine::Director::get().setStore(std::move(store));
        LanguageID = 0;
    }
    void TearDown() override {
        store_ = nullptr;
        engine::Director::get().setStore(nullptr);
        LanguageID = 0;
    }

    engine::SqliteStore* store_ = nullptr;
};

TEST_F(LanguageStoreTest, StoringALanguageFlushesItAndLeavesTheGlobal) {
    // Compared as a difference, so flushes made earlier do not matter.
    const std::size_t flushes = store_->flushCount();
    SetMultilanguage(5);
    EXPECT_EQ(store_->flushCount(), flushes + 1);
    EXPECT_EQ(store_->committedSnapshot()["WhichLanguageSelected"], engine::Value(5));
    // Storing a choice does not switch the running language; LanguageID keeps its old value.
    EXPECT_EQ(LanguageID, 0);
    EXPECT_EQ(GetMultilanguage(), 5);
}

TEST_F(LanguageStoreTest, TheStoredIdIsReadBackAsStored) {
    // With nothing stored yet, the id reads as 0.
    EXPECT_EQ(GetMultilanguage(), 0);
    // 9 and -1 lie outside the languages 0 to 7 and still come back unclamped. The range is dealt
    // with at lookup, where such an id shows the text as written.
    for (int id : {0, 7, 9, -1}) {
        store_->setInt("WhichLanguageSelected", id);
        EXPECT_EQ(GetMultilanguage(), id);
    }
}

}  // namespace
