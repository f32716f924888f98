#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "engine/base/Random.h"
#include "engine/store/SqliteStore.h"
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
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            writeUntilKilled(path, prefix, acks[1]);
        }
        close(acks[1]);
        // Odd runs may kill the writer while it is still opening the file; even runs wait for
        // its first flush, so most kills land among flushes however slow the machine is.
        int acked = 0;
        if (run % 2 == 0 && read(acks[0], &acked, sizeof acked) != static_cast<ssize_t>(sizeof acked))
            ADD_FAILURE() << "the writer never flushed";
        usleep(random.nextU32() % (run % 2 == 0 ? 5000 : 25000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        for (int value; read(acks[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);) acked = value;
        close(acks[0]);

        SqliteStore store(path);
        ASSERT_TRUE(store.setAsidePath().empty()) << "a killed writer left an unreadable file";
        // The batch being written at the kill may have committed before its ack was sent.
        int last = store.getInt(prefix + "last");
        EXPECT_GE(last, acked);
        EXPECT_LE(last, acked + 1);
        if (last > 0) {
            ++runsWithWrites;
            // A batch is all or nothing.
            EXPECT_EQ(store.getString(prefix + "text"), "v" + std::to_string(last));
            EXPECT_EQ(store.getDouble(prefix + "real"), last * 0.25);
            EXPECT_EQ(store.getInt(prefix + "slot" + std::to_string(last % 16)), last);
        } else {
            EXPECT_FALSE(store.has(prefix + "text"));
        }
        for (const auto& [key, value] : lastOfEarlierRuns) EXPECT_EQ(store.getInt(key), value) << key;
        lastOfEarlierRuns[prefix + "last"] = last;
    }
    EXPECT_GE(runsWithWrites, 25);
}

}  // namespace
