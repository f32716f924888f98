/*
 * Kills a writer process at fifty seeded random moments against one database file and reopens that
 * file in the parent after each kill. The child reports a batch number once its flush has
 * returned, and the parent compares the last reported number with what the file holds. Keys carry
 * the run's prefix, so the batches of earlier runs can be checked again later.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>

#include "engine/base/Random.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/KillMidRun.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::SqliteStore;

// The child's loop: each flush commits one batch, then tells the parent which batch that was.
[[noreturn]] void writeUntilKilled(const std::string& path, const std::string& prefix, int ackFd) {
    SqliteStore store(path);
    for (int i = 1;; ++i) {
        store.setInt(prefix + "last", i);
        store.setString(prefix + "text", "v" + std::to_string(i));
        store.setDouble(prefix + "real", i * 0.25);
        // Sixteen slots are rewritten in turn: batch 17 replaces the value batch 1 left in slot1,
        // so commits contain updates as well as inserts.
        store.setInt(prefix + "slot" + std::to_string(i % 16), i);
        store.flush();
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
    }
}

TEST(StoreCrash, KilledAtRandomMomentsKeepsEveryFlushedBatch) {
    test::TempDir dir;
    const std::string path = dir.file("progress.sqlite");
    engine::SeededRandom random(20240611u);
    std::map<std::string, int> lastOfEarlierRuns;
    int runsWithWrites = 0;

    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string prefix = "run" + std::to_string(run) + "_";
        int acked = 0;
        ASSERT_NO_FATAL_FAILURE(test::killMidRun(
            run, random, 25000, "writer", [&](int ack) { writeUntilKilled(path, prefix, ack); }, acked));

        SqliteStore store(path);
        ASSERT_TRUE(store.setAsidePath().empty()) << "a killed writer left an unreadable file";
        // The batch being written at the kill may have committed before its ack was sent.
        int last = store.getInt(prefix + "last");
        // With 7 acked the file may hold batch 7 or 8; a 6 would mean a flushed batch was lost.
        EXPECT_GE(last, acked);
        EXPECT_LE(last, acked + 1);
        if (last > 0) {
            ++runsWithWrites;
            // A batch is all or nothing.
            EXPECT_EQ(store.getString(prefix + "text"), "v" + std::to_string(last));
            EXPECT_EQ(store.getDouble(prefix + "real"), last * 0.25);
            EXPECT_EQ(store.getInt(prefix + "slot" + std::to_string(last % 16)), last);
        } else {
            // Zero is the default for an absent key, so no batch committed and its text must be
            // absent too.
            EXPECT_FALSE(store.has(prefix + "text"));
        }
        for (const auto& [key, value] : lastOfEarlierRuns) EXPECT_EQ(store.getInt(key), value) << key;
        lastOfEarlierRuns[prefix + "last"] = last;
    }
    // Keeps the test from passing on kills that all came before the first commit.
    EXPECT_GE(runsWithWrites, 25);
}

}  // namespace
