/*
 * Checks the key-value store through its public calls: conversion between written and requested
 * types, exact round trips through a file, commit and rollback around flush and kill, recovery
 * from damaged files, the thread rule and the choice of data directory. Getters see pending writes
 * at once, while committedSnapshot shows what a flush has made lasting, and many tests play the
 * two against each other. Tests of what reaches the disk let one store go out of scope before a
 * second one opens the same path. Log lines are captured where their number or wording is part of
 * what is promised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

#include "engine/store/SqliteStore.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::SqliteStore;
using test::LogCapture;
using test::TempDir;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Each kind of write, so one table can pair every writer with every reader.
struct Written {
    const char* label;
    std::function<void(SqliteStore&, const std::string&)> write;
};

const Written kBoolTrue{"bool true", [](SqliteStore& s, const std::string& k) { s.setBool(k, true); }};
const Written kBoolFalse{"bool false", [](SqliteStore& s, const std::string& k) { s.setBool(k, false); }};
const Written kInt7{"int 7", [](SqliteStore& s, const std::string& k) { s.setInt(k, 7); }};
const Written kIntNeg{"int -200", [](SqliteStore& s, const std::string& k) { s.setInt(k, -200); }};
const Written kInt0{"int 0", [](SqliteStore& s, const std::string& k) { s.setInt(k, 0); }};
// 2.75 and -0.5 are exact in binary, so their float, double and text forms can be compared with
// plain equality.
const Written kFloat{"float 2.75", [](SqliteStore& s, const std::string& k) { s.setFloat(k, 2.75f); }};
const Written kFloatNeg{"float -0.5", [](SqliteStore& s, const std::string& k) { s.setFloat(k, -0.5f); }};
const Written kDoubleBig{"double 1e12", [](SqliteStore& s, const std::string& k) { s.setDouble(k, 1e12); }};
const Written kDoubleInf{"double -inf", [](SqliteStore& s, const std::string& k) { s.setDouble(k, -kInf); }};
const Written kText42{"string 42", [](SqliteStore& s, const std::string& k) { s.setString(k, "42"); }};
const Written kTextReal{"string -1.5", [](SqliteStore& s, const std::string& k) { s.setString(k, "-1.5"); }};
const Written kTextZero{"string 0", [](SqliteStore& s, const std::string& k) { s.setString(k, "0"); }};
const Written kTextWord{"string YES", [](SqliteStore& s, const std::string& k) { s.setString(k, "YES"); }};
// A number has to fill the whole text: trailing letters here and the leading space in the next
// constant both make the numeric getters return the caller's default.
const Written kTextPartial{"string 12abc", [](SqliteStore& s, const std::string& k) { s.setString(k, "12abc"); }};
const Written kTextSpaced{"string ' 5'", [](SqliteStore& s, const std::string& k) { s.setString(k, " 5"); }};
const Written kTextEmpty{"string empty", [](SqliteStore& s, const std::string& k) { s.setString(k, ""); }};
const Written kTextNan{"string nan", [](SqliteStore& s, const std::string& k) { s.setString(k, "nan"); }};
// Too large for an int but still a number, so the int reading stops at the maximum and does not
// fall back to the default.
const Written kTextHuge{"string 1e20", [](SqliteStore& s, const std::string& k) { s.setString(k, "1e20"); }};

// The defaults passed below (true / 99 / 99.5 / "dflt") differ from every converted value,
// so a conversion that silently falls back is caught.
struct Conversion {
    const Written* written;
    bool asBool;
    // Fractions are cut toward zero (2.75 reads as 2, -1.5 as -1, -0.5 as 0), and values outside
    // the int range stop at its nearest limit.
    int asInt;
    double asDouble;
    std::string asString;
};

TEST(StoreConversion, EveryWriterReadByEveryReader) {
    const Conversion cases[] = {
        {&kBoolTrue, true, 1, 1.0, "1"},
        {&kBoolFalse, false, 0, 0.0, "0"},
        {&kInt7, true, 7, 7.0, "7"},
        {&kIntNeg, true, -200, -200.0, "-200"},
        {&kInt0, false, 0, 0.0, "0"},
        {&kFloat, true, 2, 2.75, "2.75"},
        {&kFloatNeg, true, 0, -0.5, "-0.5"},
        {&kDoubleBig, true, std::numeric_limits<int>::max(), 1e12, "1000000000000"},
        {&kDoubleInf, true, std::numeric_limits<int>::min(), -kInf, "-inf"},
        {&kText42, true, 42, 42.0, "42"},
        {&kTextReal, true, -1, -1.5, "-1.5"},
        {&kTextZero, false, 0, 0.0, "0"},
        {&kTextWord, true, 99, 99.5, "YES"},
        {&kTextPartial, true, 99, 99.5, "12abc"},
        {&kTextSpaced, true, 99, 99.5, " 5"},
        {&kTextEmpty, true, 99, 99.5, ""},
        {&kTextNan, true, 99, 99.5, "nan"},
        {&kTextHuge, true, std::numeric_limits<int>::max(), 1e20, "1e20"},
    };
    SqliteStore store(SqliteStore::kInMemory);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.written->label);
        // All rows write to the same key, so a value or type left over from the row before would
        // show up here.
        c.written->write(store, "key");
        EXPECT_EQ(store.getBool("key", true), c.asBool);
        EXPECT_EQ(store.getInt("key", 99), c.asInt);
        EXPECT_EQ(store.getDouble("key", 99.5), c.asDouble);
        // The float reading is the double narrowed once, so the table needs no column of its own
        // for it.
        EXPECT_EQ(store.getFloat("key", 99.5f), static_cast<float>(c.asDouble));
        EXPECT_EQ(store.getString("key", "dflt"), c.asString);
    }
}

TEST(StoreConversion, DoublesBeyondTheFloatRangeReadAsInfiniteFloats) {
    SqliteStore store(SqliteStore::kInMemory);
    store.setDouble("big", 1e300);
    store.setDouble("small", -1e300);
    // The largest finite float is about 3.4e38, so 1e300 has to become infinity with its sign
    // kept.
    EXPECT_EQ(store.getFloat("big"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getFloat("small"), -std::numeric_limits<float>::infinity());
    // As text they stay plain decimals that read back as the same double.
    std::string text = store.getString("big");
    // 1e300 has 301 digits before the decimal point. The search for any other character then rules
    // out a sign, a point or an exponent.
    EXPECT_EQ(text.size(), 301u);
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
    store.setString("text", text);
    EXPECT_EQ(store.getDouble("text"), 1e300);
}

TEST(Store, AbsentKeysReadTheCallersDefault) {
    SqliteStore store(SqliteStore::kInMemory);
    EXPECT_FALSE(store.getBool("none"));
    EXPECT_TRUE(store.getBool("none", true));
    EXPECT_EQ(store.getInt("none"), 0);
    EXPECT_EQ(store.getInt("none", -3), -3);
    EXPECT_EQ(store.getFloat("none"), 0.0f);
    EXPECT_EQ(store.getFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(store.getDouble("none", 2.5), 2.5);
    EXPECT_EQ(store.getString("none"), "");
    EXPECT_EQ(store.getString("none", "x"), "x");
    // Reading with a default must not create the key.
    EXPECT_FALSE(store.has("none"));
}

TEST(Store, SetReplacesValueAndTypeAndRemoveForgets) {
    SqliteStore store(SqliteStore::kInMemory);
    store.setInt("GameCoin", 1000);
    store.setBool("GameCoin", true);
    // The last write decides the type as well as the value: the bool replaced the integer, so the
    // text is "1" and not "1000".
    EXPECT_EQ(store.getString("GameCoin"), "1");
    store.setString("GameCoin", "abc");
    // "abc" is no number, so the default comes back although the key exists; has() tells this case
    // from an absent key.
    EXPECT_EQ(store.getInt("GameCoin", 5), 5);
    EXPECT_TRUE(store.has("GameCoin"));
    store.remove("GameCoin");
    EXPECT_FALSE(store.has("GameCoin"));
    EXPECT_EQ(store.getInt("GameCoin", 5), 5);
}

TEST(Store, FloatsRoundTripExactlyThroughAFile) {
    // Values that a detour through short decimal text would change: 0.1 + 0.2 differs from 0.3 in
    // its last bits, and negative zero and the infinities need their sign.
    const double doubles[] = {0.3, 9.0, 24.5, kInf, -kInf, -0.0, 1e-8, 0.1 + 0.2};
    const float floats[] = {0.3f, 9.0f, 24.5f, std::numeric_limits<float>::infinity(), 1e-8f};
    TempDir dir;
    {
        // The inner scope closes this store before the next one opens, so the values read below
        // come from the file.
        SqliteStore store(dir.file("progress.sqlite"));
        for (std::size_t i = 0; i < std::size(doubles); ++i) store.setDouble("d" + std::to_string(i), doubles[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
        store.flush();
    }
    SqliteStore reopened(dir.file("progress.sqlite"));
    for (std::size_t i = 0; i < std::size(doubles); ++i) {
        // The default 42 is in neither list, so a missing row cannot pass as a stored value.
        double back = reopened.getDouble("d" + std::to_string(i), 42);
        EXPECT_EQ(back, doubles[i]) << i;
        // -0.0 compares equal to 0.0, so the sign bit needs its own check.
        EXPECT_EQ(std::signbit(back), std::signbit(doubles[i])) << i;
    }
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(reopened.getFloat("f" + std::to_string(i), 42), floats[i]) << i;
}

TEST(Store, NanIsStoredAsZeroWithALogLine) {
    LogCapture logs;
    SqliteStore store(SqliteStore::kInMemory);
    store.setFloat("f", std::numeric_limits<float>::quiet_NaN());
    store.setDouble("d", std::numeric_limits<double>::quiet_NaN());
    // A default of 7 shows that zero was really stored; a dropped write, or a NULL as SQLite makes
    // of a NaN, would not read as zero by chance.
    EXPECT_EQ(store.getFloat("f", 7), 0.0f);
    EXPECT_EQ(store.getDouble("d", 7), 0.0);
    EXPECT_TRUE(logs.contains("NaN written under \"f\""));
    EXPECT_TRUE(logs.contains("NaN written under \"d\""));
}

TEST(Store, AnyUtf8KeyIsItsOwnKey) {
    // Neighbours in this list differ by a trailing space or by case alone. The explicit length of
    // 10 in the last key keeps the bytes after its nul, where a C string would end at "nul".
    const std::string keys[] = {"", " ", "Level", "Level ", "LEVEL", "\xE2\x82\xB9 80", "a'b\"c;--",
                                "YEScom.vorstell.quillmere.1000c", std::string("nul\0inside", 10)};
    TempDir dir;
    {
        SqliteStore store(dir.file("keys.sqlite"));
        int i = 0;
        // Keys get the numbers from 1 upward. If two of them were treated as one, the later number
        // would overwrite the earlier, and the snapshot would be smaller than the list.
        for (const std::string& key : keys) store.setInt(key, ++i);
        store.flush();
    }
    SqliteStore store(dir.file("keys.sqlite"));
    int i = 0;
    for (const std::string& key : keys) EXPECT_EQ(store.getInt(key, -1), ++i) << "key '" << key << "'";
    EXPECT_EQ(store.committedSnapshot().size(), std::size(keys));
}

TEST(Store, StringsKeepEveryByte) {
    SqliteStore store(SqliteStore::kInMemory);
    // The length 33 counts the nul and the four bytes behind it; without it the string would end
    // before the nul and the test would miss a cut value.
    const std::string value = std::string("Watch Ad To\n  Pick One More \0tail", 33);
    store.setString("s", value);
    // The snapshot below holds committed rows, so the value has to be flushed before it can appear
    // there.
    store.flush();
    EXPECT_EQ(store.getString("s"), value);
    EXPECT_EQ(store.committedSnapshot()["s"].asString(), value);
}

// A kill loses only what was written since the last flush, in memory and on disk.
class StoreKill : public ::testing::TestWithParam<bool> {};

TEST_P(StoreKill, DropsUncommittedWritesOnly) {
    TempDir dir;
    // True picks a file and false memory. Both must pass the same steps, so an in-memory store
    // also has to bring back its committed rows after a kill.
    SqliteStore store(GetParam() ? dir.file("progress.sqlite") : SqliteStore::kInMemory);
    store.setInt("GameCoin", 1000);
    store.setBool("FirstInstall", true);
    store.flush();
    // An update, an insert and a removal are pending together, so the kill has to undo all three
    // kinds of change.
    store.setInt("GameCoin", 1500);
    store.setString("TempItem", "item2");
    store.remove("FirstInstall");

    EXPECT_EQ(store.getInt("GameCoin"), 1500);  // visible before the flush
    // The snapshot ignores what is pending: the coin value is still 1000, the removed key is
    // present and the new one is not, which leaves two entries.
    engine::ValueMap committed = store.committedSnapshot();
    EXPECT_EQ(committed.size(), 2u);
    EXPECT_EQ(committed["GameCoin"], engine::Value(1000));
    EXPECT_EQ(committed["FirstInstall"], engine::Value(true));
    EXPECT_EQ(store.flushCount(), 1u);

    store.kill();
    EXPECT_EQ(store.getInt("GameCoin"), 1000);
    EXPECT_TRUE(store.getBool("FirstInstall"));
    EXPECT_FALSE(store.has("TempItem"));

    // The reopened store keeps working.
    store.setInt("GameCoin", 2000);
    store.flush();
    store.kill();
    EXPECT_EQ(store.getInt("GameCoin"), 2000);
    // A kill leaves the counter alone: one flush before the first kill and one after it make two.
    EXPECT_EQ(store.flushCount(), 2u);
}

// The generator names the two runs File and Memory in test output, where their plain index would
// say little.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, StoreKill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(Store, TwoInMemoryStoresAreSeparate) {
    SqliteStore a(SqliteStore::kInMemory);
    SqliteStore b(SqliteStore::kInMemory);
    a.setInt("k", 1);
    // Once flushed, the row is committed in the first store, so a database shared between the two
    // would show it in the second.
    a.flush();
    EXPECT_FALSE(b.has("k"));
    EXPECT_TRUE(b.committedSnapshot().empty());
}

TEST(Store, CleanShutdownKeepsPendingWrites) {
    TempDir dir;
    {
        // No flush is called here. Leaving the scope runs the destructor, which has to commit the
        // pending write, unlike kill(), which drops it.
        SqliteStore store(dir.file("progress.sqlite"));
        store.setInt("DCTotalCompletePatientCount", 12);  // a counter the game never flushes
    }
    SqliteStore store(dir.file("progress.sqlite"));
    EXPECT_EQ(store.getInt("DCTotalCompletePatientCount"), 12);
}

TEST(Store, CreatesItsFolder) {
    TempDir dir;
    // Neither of the two nested folders is there yet, so opening the store has to make both
    // levels.
    std::string path = dir.file("deep/er/progress.sqlite");
    {
        SqliteStore store(path);
        store.setInt("k", 3);
        store.flush();
    }
    SqliteStore store(path);
    EXPECT_EQ(store.getInt("k"), 3);
    // A file the store created itself must not be taken for a damaged one when it is opened again.
    EXPECT_TRUE(store.setAsidePath().empty());
}

// Damaged files are moved aside and play goes on with every row that still reads.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> damage;
    // Whether at least one row must survive. How many do depends on how rows fall on pages, so the
    // test asks for some or none and not for a number.
    bool someRowsRead;
};

constexpr int kFilledRows = 400;

// The hundred extra characters spread the rows over many pages, so damage to one part leaves
// others readable. The index in the text ties a value to its key, which exposes rows that were
// mixed up.
std::string filledValue(int i) { return "value " + std::to_string(i) + std::string(100, 'x'); }

// The store is closed on return, so the damage that follows is done to a finished file that nobody
// holds open.
void fillValidStore(const std::string& path) {
    SqliteStore store(path);
    for (int i = 0; i < kFilledRows; ++i) store.setString("key" + std::to_string(i), filledValue(i));
    store.flush();
}

TEST(StoreDamage, DamagedFileIsMovedAsideAndWhatStillReadsIsKept) {
    const Damage cases[] = {
        {"garbage", [](const std::string& path) { std::ofstream(path) << "this is not a database at all\n"; }, false},
        {"truncated",
         [](const std::string& path) {
             fillValidStore(path);
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         },
         true},
        {"header only",
         [](const std::string& path) {
             fillValidStore(path);
             // An SQLite file begins with a 100-byte header, so this leaves a valid signature with
             // no rows behind it.
             std::filesystem::resize_file(path, 100);
         },
         false},
        // The table's root is its first page: with it gone no row can be found.
        {"scribbled root page",
         [](const std::string& path) {
             fillValidStore(path);
             // Opening for input and output together keeps the present content; output alone would
             // empty the file first.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             // With pages of 4096 bytes this is ten bytes into the second page, and the 3000 bytes
             // written end at 3010 within it, so no other page is touched.
             file.seekp(4096 + 10);
             file << std::string(3000, '\x5a');
         },
         false},
        {"scribbled later page",
         [](const std::string& path) {
             fillValidStore(path);
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             // Ten bytes into the fifth page. The root stays whole, so rows on the other pages can
             // still be reached.
             file.seekp(4 * 4096 + 10);
             file << std::string(3000, '\x5a');
         },
         true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("progress.sqlite");
        c.damage(path);
        // Taken before the store opens the file, to show below that the moved file kept its full
        // length.
        auto damagedSize = std::filesystem::file_size(path);
        LogCapture logs;
        // Counted by asking for every key that was filled in, then held against the number in the
        // log line and against the size of the reopened store.
        int kept = 0;
        {
            SqliteStore store(path);
            EXPECT_EQ(store.setAsidePath(), path + ".unreadable-1");
            EXPECT_TRUE(std::filesystem::exists(store.setAsidePath()));
            EXPECT_EQ(std::filesystem::file_size(store.setAsidePath()), damagedSize);
            for (int i = 0; i < kFilledRows; ++i) {
                std::string key = "key" + std::to_string(i);
                if (!store.has(key)) continue;
                ++kept;
                EXPECT_EQ(store.getString(key), filledValue(i)) << "a kept row holds what was written";
            }
            // Fatal because the next line reads element 0, which an empty list does not have.
            ASSERT_EQ(logs.lines().size(), 1u) << "one line for the event";
            const std::string line = logs.lines()[0];
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_NE(line.find("moved it to \"" + path + ".unreadable-1\""), std::string::npos) << line;
            EXPECT_NE(line.find("kept " + std::to_string(kept) + " values"), std::string::npos) << line;
            // The replacement file has to accept new writes. This row is the one added in kept + 1
            // below.
            store.setInt("GameCoin", 1000);
            store.flush();
        }
        if (c.someRowsRead) {
            EXPECT_GT(kept, 0);
        } else {
            EXPECT_EQ(kept, 0);
        }
        // A second opening must find a readable file in the old place, or it would be moved aside
        // again at each start.
        SqliteStore again(path);
        EXPECT_TRUE(again.setAsidePath().empty());
        EXPECT_EQ(again.getInt("GameCoin"), 1000);
        // The rows kept were written to the new file, not only held for the run.
        EXPECT_EQ(static_cast<int>(again.committedSnapshot().size()), kept + 1);
    }
}

TEST(Store, OversizedWritesAreRefusedAndTheOldValueStays) {
    // 16 shifted left by 20 is 16777216 bytes. One byte more gives the 16777217 expected in the
    // log lines.
    const std::size_t limit = std::size_t{16} << 20;
    SqliteStore store(SqliteStore::kInMemory);
    store.setString("Name", "Ada");
    std::string atLimit(limit, 'a');
    // Key and value together come to 16777220 bytes and are still accepted, so the limit is not
    // applied to their sum.
    store.setString("Long", atLimit);
    EXPECT_EQ(store.getString("Long").size(), limit);
    // Capture starts after the accepted writes. Exactly two lines are expected, so asking has()
    // about the oversized key must not log one of its own.
    LogCapture logs;
    std::string over(limit + 1, 'b');
    store.setString("Name", over);
    EXPECT_EQ(store.getString("Name"), "Ada");
    store.setInt(over, 5);
    EXPECT_FALSE(store.has(over));
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_NE(logs.lines()[0].find("refused to write \"Name\": 4 bytes of key and 16777217 of value"), std::string::npos)
        << logs.lines()[0];
    EXPECT_NE(logs.lines()[1].find("16777217 bytes of key"), std::string::npos) << logs.lines()[1];
    EXPECT_LT(logs.lines()[1].size(), 400u) << "the key is not printed whole";
    store.flush();
    // The refused write must not have left anything pending that this flush would commit.
    EXPECT_EQ(store.committedSnapshot()["Name"], engine::Value("Ada"));
}

TEST(StoreDamage, EarlierSetAsideFilesAreKept) {
    TempDir dir;
    std::string path = dir.file("progress.sqlite");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(path) << "first damaged file";
    std::ofstream(path + ".unreadable-1") << "kept";
    SqliteStore store(path);
    // Number 1 is taken, so the next number is used; reusing it would overwrite the file from an
    // earlier event.
    EXPECT_EQ(store.setAsidePath(), path + ".unreadable-2");
    std::ifstream kept(path + ".unreadable-1");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept");
}

TEST(StoreDamage, UnmovableFileFallsBackToMemory) {
    // A path whose parent is a file: it can be neither opened nor moved.
    TempDir dir;
    std::ofstream(dir.file("blocker")) << "x";
    LogCapture logs;
    SqliteStore store(dir.file("blocker/progress.sqlite"));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("cannot create the folder \"" + dir.file("blocker") + "\""), std::string::npos)
        << logs.lines()[0];
    EXPECT_TRUE(logs.contains("in memory only"));
    // After the fallback the usual calls must still work, so the game can go on without a file.
    store.setInt("GameCoin", 1000);
    store.flush();
    EXPECT_EQ(store.getInt("GameCoin"), 1000);
}

TEST(StoreThread, OtherThreadsAreRefusedWithAFailedCheck) {
    LogCapture logs;
    SqliteStore store(SqliteStore::kInMemory);
    store.setInt("GameCoin", 1000);
    // Starts at 0, so the -1 expected later proves that the refused read returned the caller's
    // default.
    int readThere = 0;
    std::thread other([&] {
        store.setInt("GameCoin", 5);
        store.setString("TempItem", "item2");
        store.flush();
        readThere = store.getInt("GameCoin", -1);
    });
    // The join has to come first: it ends the other thread's use of the store and makes its result
    // visible here.
    other.join();
    EXPECT_EQ(readThere, -1);
    EXPECT_EQ(store.getInt("GameCoin"), 1000);
    EXPECT_FALSE(store.has("TempItem"));
    // A refused flush is not counted and commits nothing. The 1000 written by this thread is still
    // pending.
    EXPECT_EQ(store.flushCount(), 0u);
    int refusals = 0;
    // rfind with position 0 matches at the start of the line alone, so this is a prefix test. Two
    // sets, one flush and one get make the four refusals.
    for (const std::string& line : logs.lines())
        if (line.rfind("store used off the main thread function:", 0) == 0) ++refusals;
    EXPECT_EQ(refusals, 4);
}

// Saves three environment variables before a test and puts them back after it. The environment
// belongs to the whole process, so changes left behind would reach later tests.
class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"PLOVENHART_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept as nullopt, apart from an empty one, so it can be unset
            // again.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    // A null value means unset, which lets one table cover missing and empty variables alike.
    static void set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectory, OverrideThenXdgThenHome) {
    struct Case {
        const char* overrideDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The override wins and gets a final slash but no added folder. An empty variable counts as
    // missing, a relative XDG path is passed over, and paths from XDG or HOME have the
    // application's folder added. A slash already at the end is not doubled.
    const Case cases[] = {
        {"/tmp/pv", "/x", "/home/u", "/tmp/pv/"},
        {"/tmp/pv/", nullptr, nullptr, "/tmp/pv/"},
        {"", "/x/data", "/home/u", "/x/data/plovenhart/"},
        {nullptr, "/x/data/", "/home/u", "/x/data/plovenhart/"},
        {nullptr, "relative/data", "/home/u", "/home/u/.local/share/plovenhart/"},
        {nullptr, "", "/home/u", "/home/u/.local/share/plovenhart/"},
        {nullptr, nullptr, "/home/u/", "/home/u/.local/share/plovenhart/"},
    };
    for (const Case& c : cases) {
        set("PLOVENHART_DATA_DIR", c.overrideDir);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(engine::defaultDataDirectory(), c.expected);
    }
    set("PLOVENHART_DATA_DIR", "/tmp/pv");
    EXPECT_EQ(engine::defaultStorePath(), "/tmp/pv/progress.sqlite");
}

}  // namespace
