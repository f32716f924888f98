// The game started on a save file it cannot use as it is: read-only, damaged, or in a folder
// it cannot write. Each start runs in a child process as an ordinary user, since root writes
// through any permission.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/state/GameApplication.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/support/Harness.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Runs a table of spoiled saves through two starts of the game each and compares coins, log lines
// and files. A good save is written, spoiled, handed to the player's user and then snapshotted, so
// the snapshot holds the spoiled state. The game itself runs in a child, which reports to the
// parent as text through a pipe. The first start shows what the run could read and touch; the
// second, on the same folder, shows what was kept.
constexpr uid_t kPlayer = 65534;  // "nobody"
// The three amounts make each origin recognisable: 4321 was read from the save, 1000 is a fresh
// install, and 4571 or 1250 is one of these with the credit on top.
constexpr int kSavedCoins = 4321;
constexpr int kInstallCoins = 1000;
constexpr int kCredit = 250;

// What one start of the game saw.
struct Start {
    bool launched = false;
    int coins = -1;         // on the title screen
    int afterCredit = -1;   // after a credit in the same run
    std::vector<std::string> storeLogs;
};

// Starts the game on `path` in a child process run as the player, waits for the title
// screen, credits some coins, and quits.
Start startGame(const std::string& path) {
    int report[2];
    if (pipe(report) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // The group has to go first, because a process that has given up root may no longer change
        // it. The store is opened after this, so its file access is checked as the player's.
        if (geteuid() == 0 && (setgid(kPlayer) != 0 || setuid(kPlayer) != 0)) _exit(3);
        std::ostringstream out;
        {
            test::Harness h;
            bridge::setPlatformChannel(std::make_shared<bridge_test::RecordingPlatform>());
            GameStartHook();
            engine::Director::get().setStore(std::make_unique<engine::SqliteStore>(path));
            bool launched = engine::Director::get().launch() &&
                            h.runUntil([] { return engine::Director::get().store().getBool("FirstInstall"); }, 120);
            int coins = getCoin();
            INCCoin(kCredit);
            out << launched << ' ' << coins << ' ' << getCoin() << '\n';
            for (const std::string& line : h.logs())
                if (line.rfind("store:", 0) == 0) out << line << '\n';
            // _exit runs no destructors, so the store and the channel are let go here, while the
            // harness still exists.
            engine::Director::get().reset();
            engine::Director::get().setApplication(nullptr);
            engine::Director::get().setStore(nullptr);
            bridge::setPlatformChannel(nullptr);
        }
        std::string text = out.str();
        // A short or failed write turns into exit code 4, and the parent then discards the whole
        // report.
        bool sent = write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(sent ? 0 : 4);
    }
    // While the parent holds its own copy of the write end, read never sees end of file and the
    // loop below would hang.
    close(report[1]);
    std::string text;
    char buffer[4096];
    // The pipe is drained before waitpid, since a child with more output than the pipe holds would
    // block in write and never exit.
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Start start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return start;
    std::istringstream in(text);
    in >> start.launched >> start.coins >> start.afterCredit;
    // Drops the newline after the three numbers. Left in, it would give getline an empty first
    // line, and a start without store lines would show one.
    in.ignore();
    for (std::string line; std::getline(in, line);) start.storeLogs.push_back(line);
    return start;
}

// A save of a player well into the game: their coins and some thousands of other rows.
void writeSave(const std::string& path) {
    engine::SqliteStore store(path);
    store.setBool("FirstInstall", true);
    store.setInt("GameCoin", kSavedCoins);
    // With the two rows above this makes 3250, the number two of the expected log lines quote, so
    // the counts must change together.
    for (int i = 0; i < 3248; ++i) store.setInt("Level_" + std::to_string(i) + "_Stars", i % 4);
    store.flush();
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file and folder under `folder`: a file by its size and a digest of its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    // Keys are paths relative to the folder, so a case's `file` can be looked up directly. The
    // digests are compared only within this process, where equal bytes give equal digests.
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        std::string bytes = entry.is_regular_file() ? bytesOf(entry.path()) : std::string();
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? std::to_string(bytes.size()) + " bytes, digest " +
                                          std::to_string(std::hash<std::string>{}(bytes))
                                    : "folder";
    }
    return files;
}

// Changes the owner and leaves the permission bits a case has set. Without root the children keep
// the test's own user, so nothing has to change hands.
void giveToPlayer(const fs::path& path) {
    if (geteuid() != 0) return;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(path, error))
        EXPECT_EQ(chown(entry.path().c_str(), kPlayer, kPlayer), 0) << entry.path();
    EXPECT_EQ(chown(path.c_str(), kPlayer, kPlayer), 0) << path;
}

TEST(SaveFileTrouble, TheGameStartsKeepsWhatReadsAndWritesNothingItMustNot) {
    enum class Kept { Everything, Salvaged, Nothing };
    struct Case {
        const char* name;
        const char* file;  // the save's path under the test folder
        // Turns the folder with a good save at `file` into the hostile condition.
        std::function<void(const fs::path& root, const fs::path& file)> spoil;
        const char* logged;
        bool readable;   // the player's coins are read in the run
        bool written;    // the run may write in the folder
        Kept next;       // what the next start finds
    };
    auto truncateBy = [](std::uintmax_t bytes) {
        return [bytes](const fs::path&, const fs::path& file) { fs::resize_file(file, fs::file_size(file) - bytes); };
    };
    const Case cases[] = {
        {"read-only file", "save/progress.sqlite",
         [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read); },
         "(the file is read-only); read 3250 saved values from it, and progress made this run will not be kept", true,
         false, Kept::Everything},
        {"read-only folder", "save/progress.sqlite",
         [](const fs::path&, const fs::path& file) {
             // The file itself stays writable, but SQLite cannot create its journal beside it in a
             // folder without write permission.
             fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "read 3250 saved values from it, and progress made this run will not be kept", true, false, Kept::Everything},
        {"unwritable parent", "locked/save/progress.sqlite",
         [](const fs::path& root, const fs::path&) {
             fs::remove_all(root / "locked/save");
             fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "/locked/save\" (Permission denied); keeping progress in memory only, and progress made this run will not be "
         "kept",
         false, false, Kept::Nothing},
        {"truncated by one page", "save/progress.sqlite", truncateBy(4096), "is damaged (", true, true, Kept::Salvaged},
        {"truncated by 1,000 bytes", "save/progress.sqlite", truncateBy(1000), "is damaged (", true, true,
         Kept::Salvaged},
        {"random bytes", "save/progress.sqlite",
         [](const fs::path&, const fs::path& file) {
             std::string noise(20000, '\0');
             unsigned state = 12345;
             for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
             std::ofstream(file, std::ios::binary | std::ios::trunc) << noise;
         },
         "kept 0 values and lost those it could not read, and moved it to", false, true, Kept::Nothing},
        {"a folder in place of the file", "save/progress.sqlite",
         [](const fs::path&, const fs::path& file) {
             // The file must go first, as a folder cannot be created under a name in use. The note
             // inside makes the snapshot notice if the run empties or removes the folder.
             fs::remove(file);
             fs::create_directories(file / "photos");
             std::ofstream(file / "photos/note.txt") << "mine";
         },
         "progress.sqlite\" is a folder, not a save file; keeping progress in memory only", false, false,
         Kept::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::path root = dir.path();
        fs::path file = root / c.file;
        fs::create_directories(file.parent_path());
        writeSave(file.string());
        c.spoil(root, file);
        giveToPlayer(root);
        std::map<std::string, std::string> before = filesUnder(root);

        Start first = startGame(file.string());
        ASSERT_TRUE(first.launched) << "the game did not reach the title screen";
        ASSERT_EQ(first.storeLogs.size(), 1u) << "one line for the event";
        EXPECT_NE(first.storeLogs[0].find(c.logged), std::string::npos) << first.storeLogs[0];
        int coins = c.readable ? kSavedCoins : kInstallCoins;
        EXPECT_EQ(first.coins, coins);
        EXPECT_EQ(first.afterCredit, coins + kCredit) << "a credit counts in the run";
        std::map<std::string, std::string> after = filesUnder(root);
        if (!c.written) {
            EXPECT_EQ(after, before) << "the run wrote where it cannot keep anything";
        } else {
            // The damaged file is kept whole beside the new one.
            ASSERT_EQ(after.count(std::string(c.file) + ".unreadable-1"), 1u);
            EXPECT_EQ(after[std::string(c.file) + ".unreadable-1"], before[c.file]);
        }
        Start next = startGame(file.string());
        ASSERT_TRUE(next.launched);
        switch (c.next) {
            // 4321 and not 4571: the first run's credit was never stored.
            case Kept::Everything: EXPECT_EQ(next.coins, kSavedCoins) << "the saved progress is still there"; break;
            case Kept::Salvaged:
                // 4321 + 250 = 4571, read from the save the first run left; the empty log shows
                // that it now opens without complaint.
                EXPECT_EQ(next.coins, kSavedCoins + kCredit) << "the rescued save keeps this run's credit";
                EXPECT_EQ(next.storeLogs, std::vector<std::string>{});
                break;
            case Kept::Nothing:
                // Random bytes leave a new save behind, so 1000 + 250 = 1250 comes back; where
                // nothing could be written, the game installs anew with 1000.
                EXPECT_EQ(next.coins, c.written ? kInstallCoins + kCredit : kInstallCoins);
                break;
        }
        // Put the permissions back so the folder can be removed.
        std::error_code ignored;
        // Each folder is reported before its contents, so it is opened up before the walk steps
        // into it.
        for (const auto& entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
}

}  // namespace
