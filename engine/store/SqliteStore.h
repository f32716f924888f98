#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Value.h"
#include "engine/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The settings store on SQLite: one table of (key, type, value). Writes go into an open
// transaction and are visible to reads at once; `flush` commits them and opens the next
// transaction, so a process killed before a flush loses only what it wrote since.
//
// Files use the WAL journal with synchronous=NORMAL: a committed flush survives the process
// being killed at any moment; a power cut may lose the last flushes but never corrupts the file.
//
// A file that cannot be written (read-only, or in a folder that cannot be written) is read into
// a store in memory: the player keeps their progress this run, and what changes is not saved.
// A damaged file is moved aside ("<path>.unreadable-<n>") and every row that still reads is
// copied into a fresh file in its place. Each of these says so in one log line.
// Values or keys over 16 MiB are refused with a log line; the old value stays.
class SqliteStore final : public Store {
public:
    static constexpr const char* kInMemory = ":memory:";

    // `path` is a file (its folder is created when missing) or kInMemory.
    explicit SqliteStore(std::string path);
    // Commits what is pending: a clean shutdown keeps every write.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool getBool(const std::string& key, bool fallback = false) override;
    int getInt(const std::string& key, int fallback = 0) override;
    float getFloat(const std::string& key, float fallback = 0.0f) override;
    double getDouble(const std::string& key, double fallback = 0.0) override;
    std::string getString(const std::string& key, const std::string& fallback = {}) override;

    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setDouble(const std::string& key, double value) override;
    void setString(const std::string& key, const std::string& value) override;

    bool has(const std::string& key) override;
    void remove(const std::string& key) override;

    void flush() override;

    const std::string& path() const { return path_; }
    // Where an unreadable file was moved at construction; empty when none was.
    const std::string& setAsidePath() const { return setAsidePath_; }

    // For tests: how often flush was called, the values as committed (what a restart would
    // read), and a simulated kill: uncommitted writes are dropped and the store reopened.
    std::size_t flushCount() const { return flushCount_; }
    ValueMap committedSnapshot();
    void kill();

private:
    struct Stored;
    struct Row;
    struct Salvage;
    // Why a file cannot be used as it is.
    enum class Trouble { None, CannotWrite, Damaged };

    // `image`, when given, is a database image (from committedImage) the connection takes over.
    Trouble open(std::string* error, unsigned char* image = nullptr, std::int64_t imageSize = 0);
    unsigned char* committedImage(std::int64_t* size);
    void close();
    void openOrStartFresh(const std::string& folderError);
    // Every row of the file at path_ that can still be read, without writing anything there.
    Salvage readSaved() const;
    void startInMemory(const std::vector<Row>& rows);
    void copyIn(const std::vector<Row>& rows);
    bool ownerThread(const char* function, int line) const;
    // Columns `first` (type) and `first + 1` (value) of the current row; false for an unknown type.
    static bool readStored(sqlite3_stmt* statement, int first, Stored& value);
    std::optional<Stored> fetch(const std::string& key);
    void write(const std::string& key, const Stored& value);
    bool exec(const char* sql, std::string* error = nullptr);

    std::string path_;
    std::string uri_;  // what SQLite opens: the file, or a named in-memory database
    bool inMemory_ = false;
    std::string setAsidePath_;
    std::thread::id owner_;
    std::size_t flushCount_ = 0;

    sqlite3* db_ = nullptr;
    sqlite3* reader_ = nullptr;  // reads the committed state for committedSnapshot
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

// Where the desktop game keeps its files: $PLOVENHART_DATA_DIR when set, else
// $XDG_DATA_HOME/plovenhart/, else ~/.local/share/plovenhart/. Always ends in '/'.
std::string defaultDataDirectory();
// The progress store's file in that folder.
std::string defaultStorePath();

}  // namespace engine
