/*
 * Keeps typed key/value settings in one SQLite table and falls back to memory when the file cannot
 * be used. Construction goes through openOrStartFresh, which calls open and, on trouble, salvages
 * rows with readSaved before copying them into a fresh or in-memory database. Afterwards setters
 * pass a tagged Stored to write, while getters call fetch and convert whatever kind they find.
 * These share three prepared statements and a transaction that stays open between flushes. The
 * store belongs to the thread that built it: public reads and writes from another thread are
 * logged and do nothing.
 */
#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// The type column. Bool and int share SQLite's integer storage; float and double its real.
enum class Kind : int { Bool = 0, Int = 1, Real = 2, Text = 3 };

// `integral` says which field holds the result. When it is false, `integer` may still contain the
// digits read before the integer parse gave up, so it must not be used.
struct Number {
    bool integral = false;
    std::int64_t integer = 0;
    double real = 0;
};

// A string counts as a number only when all of it is one ("12", "-3", "0.5", "1e3", "inf").
std::optional<Number> parseNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last) return std::nullopt;
    Number number;
    // Integers are tried first so that large ones keep full 64-bit precision. "1e3" stops at the
    // 'e', leaving intEnd short of last, and is parsed again as the real 1000; an integer too big
    // for 64 bits also falls through to the real parse. from_chars skips no spaces and takes no
    // leading '+', so " 5" and "+5" are not numbers.
    auto [intEnd, intError] = std::from_chars(first, last, number.integer);
    if (intError == std::errc() && intEnd == last) {
        number.integral = true;
        return number;
    }
    auto [realEnd, realError] = std::from_chars(first, last, number.real);
    if (realError != std::errc() || realEnd != last || std::isnan(number.real)) return std::nullopt;
    return number;
}

int clampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int clampToInt(double value) {
    // Casting a double outside the int range is undefined, so both ends are caught before the
    // cast, infinities included. Within range the cast drops the fraction: 2.9 gives 2 and -2.9
    // gives -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Shortest plain decimal that reads back as the same double: 0.3 -> "0.3", 9.0 -> "9",
// 1e12 -> "1000000000000".
std::string realToText(double value) {
    char buffer[1100];  // room for the longest fixed form, the smallest subnormal
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return {};
    return std::string(buffer, end);
}

// SQLite leaves the handle null when it cannot even allocate a connection, and that is the case
// the fixed text stands for.
std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// One log line per event: SQLite's check reports may span lines.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// A value longer than this is refused: far beyond anything the game keeps, and well inside
// what SQLite's int lengths can hold.
constexpr std::size_t kMaxValueBytes = std::size_t{16} << 20;

// A file URI for SQLite, with the characters a URI gives a meaning escaped.
std::string fileUri(const std::string& path, const char* query) {
    // The loop takes unsigned bytes so that UTF-8 bytes compare as 0x80 and up and get escaped; as
    // signed chars they would be negative. With the query "immutable=1", the path "/tmp/a#1"
    // becomes "file:/tmp/a%231?immutable=1". Spaces pass through as they are.
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f)
            uri += format("%%%02X", c);
        else
            uri += static_cast<char>(c);
    }
    return uri + "?" + query;
}

bool isDamage(int code) {
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Gives each in-memory database a name of its own within the process. It is atomic because stores
// may be built on different threads.
std::atomic<unsigned> memoryStoreCounter{0};

// A private in-memory database. The memdb kind keeps a database image that holds only
// committed pages, which is what the test snapshot and kill need.
std::string memoryUri() { return format("file:plovenhart-store-%u?vfs=memdb", memoryStoreCounter.fetch_add(1)); }

}  // namespace

// One value as it travels between the table and the typed accessors. `kind` selects the field that
// counts: `integer` for Bool and Int, `real` for Real, `text` for Text; the others keep their
// defaults.
struct SqliteStore::Stored {
    Kind kind = Kind::Int;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

struct SqliteStore::Row {
    std::string key;
    Stored value;
};

// What readSaved could recover. The gap between `total` and the number of rows is what the log
// reports as lost; an empty `total` means the count itself failed.
struct SqliteStore::Salvage {
    std::vector<Row> rows;
    // How many rows the file holds, when it can still tell.
    std::optional<long long> total;
};

// The constructing thread becomes the owner that ownerThread later checks against. The argument
// has been moved from by the time the body runs, so the body uses path_.
SqliteStore::SqliteStore(std::string path) : path_(std::move(path)), owner_(std::this_thread::get_id()) {
    inMemory_ = path_ == kInMemory;
    std::string folderError;
    if (inMemory_) {
        uri_ = memoryUri();
    } else {
        uri_ = path_;
        std::filesystem::path parent = std::filesystem::path(path_).parent_path();
        std::error_code error;
        // create_directories also returns false when there was nothing to create, so an existing
        // folder is ruled out first. A false result without an error code then means that
        // something other than a folder has the name.
        if (!parent.empty() && !std::filesystem::is_directory(parent, error) &&
            !std::filesystem::create_directories(parent, error))
            folderError = format("cannot create the folder \"%s\" (%s)", parent.c_str(),
                                 error ? error.message().c_str() : "a file is in the way");
    }
    openOrStartFresh(folderError);
}

SqliteStore::~SqliteStore() {
    // Autocommit is off exactly while a transaction is open. The commit has to come before close,
    // because closing a connection rolls back its open transaction.
    if (db_ && !sqlite3_get_autocommit(db_)) exec("COMMIT");
    close();
    if (reader_) sqlite3_close(reader_);
}

// Chooses where the store lives, from best to worst: the file itself, a fresh file holding the
// salvaged rows, or memory. When even memory cannot be opened, db_ and the statements stay null,
// so reads return their fallbacks and writes are dropped.
void SqliteStore::openOrStartFresh(const std::string& folderError) {
    std::string error;
    if (inMemory_) {
        if (open(&error) != Trouble::None) {
            close();
            log("store: cannot open an in-memory store (%s)", oneLine(error).c_str());
        }
        return;
    }
    if (!folderError.empty()) {
        log("store: %s; keeping progress in memory only, and progress made this run will not be kept",
            folderError.c_str());
        startInMemory({});
        return;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path_, ignored)) {
        log("store: \"%s\" is a folder, not a save file; keeping progress in memory only, and progress made this "
            "run will not be kept",
            path_.c_str());
        startInMemory({});
        return;
    }
    // Has to be asked before open, which may create the file. It separates "nothing to salvage"
    // from "there is saved progress to read" once open has failed.
    bool existed = std::filesystem::exists(path_, ignored);
    Trouble trouble = open(&error);
    if (trouble == Trouble::None) return;
    // Lets go of the file before it is read through another connection and perhaps renamed. The
    // message in `error` is already a copy, so it outlives the connection.
    close();
    error = oneLine(error);
    if (!existed) {
        log("store: cannot create \"%s\" (%s); keeping progress in memory only, and progress made this run will not "
            "be kept",
            path_.c_str(), error.c_str());
        startInMemory({});
        return;
    }
    // Must happen before the rename below, since readSaved looks for the file at path_.
    Salvage saved = readSaved();
    if (trouble == Trouble::CannotWrite) {
        log("store: cannot write \"%s\" (%s); read %zu saved values from it, and progress made this run will not "
            "be kept",
            path_.c_str(), error.c_str(), saved.rows.size());
        startInMemory(saved.rows);
        return;
    }
    // With a count of 120 and 100 rows read, this says "kept 100 values and lost 20". Rows of an
    // unknown type are in the count but not among the rows, so they show up as lost. The count and
    // the scans are separate reads of a damaged file and may disagree, hence the floor at zero.
    std::string kept = saved.total ? format("kept %zu values and lost %lld", saved.rows.size(),
                                            std::max(0LL, *saved.total - static_cast<long long>(saved.rows.size())))
                                   : format("kept %zu values and lost those it could not read", saved.rows.size());
    std::string aside;
    // Takes the first free number: if "<path>.unreadable-1" exists, the next file becomes "-2".
    // Without the search a rename could replace a file set aside in an earlier run.
    for (int n = 1;; ++n) {
        aside = format("%s.unreadable-%d", path_.c_str(), n);
        if (!std::filesystem::exists(aside, ignored)) break;
    }
    std::error_code renameError;
    std::filesystem::rename(path_, aside, renameError);
    if (renameError) {
        log("store: \"%s\" is damaged (%s) and cannot be moved aside (%s); %s, keeping progress in memory only, "
            "and progress made this run will not be kept",
            path_.c_str(), error.c_str(), renameError.message().c_str(), kept.c_str());
        startInMemory(saved.rows);
        return;
    }
    // The journal files belong to the damaged database: replaying them into the fresh one
    // would corrupt it again.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (std::filesystem::exists(path_ + suffix, ignored))
            std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
    }
    // Recorded only after the rename has succeeded, and kept even if the new file cannot be
    // started and the store ends up in memory.
    setAsidePath_ = aside;
    std::string freshError;
    // path_ is free again, so the same open that failed before now creates an empty database
    // there.
    if (open(&freshError) == Trouble::None) {
        copyIn(saved.rows);
        log("store: \"%s\" is damaged (%s); %s, and moved it to \"%s\"", path_.c_str(), error.c_str(), kept.c_str(),
            aside.c_str());
        return;
    }
    close();
    log("store: \"%s\" is damaged (%s); %s and moved it to \"%s\", but cannot start a new file there (%s); keeping "
        "progress in memory only, and progress made this run will not be kept",
        path_.c_str(), error.c_str(), kept.c_str(), aside.c_str(), oneLine(freshError).c_str());
    startInMemory(saved.rows);
}

// Works through its own read-only connection and leaves db_ alone. If the table cannot be reached
// at all, the result has no rows and no total.
SqliteStore::Salvage SqliteStore::readSaved() const {
    Salvage saved;
    // Without a WAL file everything is in the main file, and an immutable reader leaves no
    // lock or journal files behind; with one, its commits must be read too.
    std::error_code ignored;
    bool journal = std::filesystem::exists(path_ + "-wal", ignored);
    sqlite3* db = nullptr;
    // If the first way of opening cannot reach the table, the second pass falls back to the
    // immutable reader. Without a WAL file both passes use the same query.
    for (const char* query : {journal ? "mode=ro" : "immutable=1", "immutable=1"}) {
        sqlite3_stmt* probe = nullptr;
        // sqlite3_open_v2 alone proves little, because SQLite reads the file lazily. Preparing the
        // probe makes it load the schema and find the kv table.
        bool readable =
            sqlite3_open_v2(fileUri(path_, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                SQLITE_OK &&
            // Lets SQLite read a file shorter than its header says; this connection writes nothing.
            sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &probe, nullptr) == SQLITE_OK;
        // The probe has to go before the close, since sqlite3_close refuses a connection that
        // still has statements. Finalizing a null probe does nothing, which covers a failed open.
        sqlite3_finalize(probe);
        if (readable) break;
        sqlite3_close(db);
        db = nullptr;
    }
    if (!db) return saved;
    // A scan stops at the first damaged page; scanning from both ends also keeps the rows that
    // lie beyond it.
    std::map<std::string, Stored> found;
    // If the keys run a to f and the page with c and d is damaged, the first scan yields a and b
    // and the second f and e. On a sound stretch both scans meet the same keys, and the map holds
    // each once.
    for (const char* sql :
         {"SELECT key, type, value FROM kv ORDER BY key", "SELECT key, type, value FROM kv ORDER BY key DESC"}) {
        sqlite3_stmt* scan = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) == SQLITE_OK) {
            while (sqlite3_step(scan) == SQLITE_ROW) {
                // An empty key comes back as a null pointer, so `name` then stays empty. The
                // length is taken from SQLite instead of a terminator, which preserves keys with
                // zero bytes inside.
                const void* key = sqlite3_column_blob(scan, 0);
                std::string name;
                if (key)
                    name.assign(static_cast<const char*>(key),
                                static_cast<std::size_t>(sqlite3_column_bytes(scan, 0)));
                Stored value;
                // Rows of an unknown type are left out. emplace does not overwrite, so the copy
                // from the forward scan wins over the one from the backward scan.
                if (readStored(scan, 1, value)) found.emplace(std::move(name), std::move(value));
            }
        }
        sqlite3_finalize(scan);
    }
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        saved.total = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    for (auto& [key, value] : found) saved.rows.push_back(Row{key, std::move(value)});
    return saved;
}

// Turns a file store into an in-memory one. inMemory_ and uri_ must be set before open, which
// reads both. path_ keeps the original file name, so path() does not reveal the switch.
void SqliteStore::startInMemory(const std::vector<Row>& rows) {
    inMemory_ = true;
    uri_ = memoryUri();
    std::string error;
    if (open(&error) != Trouble::None) {
        close();
        log("store: cannot open an in-memory store either (%s)", oneLine(error).c_str());
        return;
    }
    copyIn(rows);
}

// Expects a freshly opened store, whose transaction is already running; the writes go into it.
// Without the commit, a kill before the first flush would drop the salvaged rows.
void SqliteStore::copyIn(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    for (const Row& row : rows) write(row.key, row.value);
    // What was saved counts as committed, as it would after a restart.
    std::string error;
    if (!exec("COMMIT", &error) || !exec("BEGIN", &error))
        log("store: cannot keep the saved values (%s)", oneLine(error).c_str());
}

// Connects to uri_, checks the database, creates the table if needed and prepares the statements.
// On success a transaction is open, as write and flush expect. On failure db_ and some statements
// may be set, so the caller must call close. `image` is taken over whatever the outcome, so the
// caller must not free it.
SqliteStore::Trouble SqliteStore::open(std::string* error, unsigned char* image, std::int64_t imageSize) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(uri_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        *error = errorOf(db_);
        sqlite3_free(image);
        return Trouble::CannotWrite;
    }
    // Makes SQLite retry for up to 2000 ms when another connection holds a lock, instead of
    // failing at once.
    sqlite3_busy_timeout(db_, 2000);
    // Why the last statement failed: damage to the file, or anything else that stops writing.
    auto failed = [this, error](const std::string& what) {
        // Damage replaces any earlier message with SQLite's own. Otherwise text already left by
        // exec wins over `what`, and an empty `what` falls back to the connection's last error.
        if (isDamage(sqlite3_extended_errcode(db_))) {
            *error = errorOf(db_);
            return Trouble::Damaged;
        }
        if (error->empty()) *error = what.empty() ? errorOf(db_) : what;
        return Trouble::CannotWrite;
    };
    // FREEONCLOSE hands the buffer to SQLite, which frees it even if this call fails. RESIZEABLE
    // lets the database grow past imageSize; without it, new rows could run out of room.
    if (image &&
        sqlite3_deserialize(db_, "main", image, imageSize, imageSize,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
        return failed({});
    if (inMemory_) {
        // Uncommitted pages must stay out of the image until the commit.
        if (!exec("PRAGMA cache_spill=OFF", error)) return failed({});
    } else {
        // SQLite quietly opens a file read-only when it may not write to it, so a successful open
        // with the READWRITE flag does not prove write access.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            *error = "the file is read-only";
            return Trouble::CannotWrite;
        }
        sqlite3_stmt* mode = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
            sqlite3_step(mode) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(mode, 0);
            wal = text && std::string(reinterpret_cast<const char*>(text)) == "wal";
        }
        sqlite3_finalize(mode);
        if (!wal) return failed("cannot use the WAL journal: " + errorOf(db_));
        if (!exec("PRAGMA synchronous=NORMAL", error)) return failed({});
    }
    sqlite3_stmt* check = nullptr;
    bool healthy = false;
    // quick_check gives the single row "ok" for a sound database and a description of the problem
    // otherwise. The report belongs to the statement, so it is copied before the finalize.
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        healthy = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
        if (!healthy) {
            *error = text ? reinterpret_cast<const char*>(text) : "the check gave no report";
            sqlite3_finalize(check);
            return Trouble::Damaged;
        }
    }
    sqlite3_finalize(check);
    // Reached when the check could not run or returned no row. The error code then decides between
    // damage and some other obstacle, such as a lock.
    if (!healthy) return failed({});
    if (!exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
              " WITHOUT ROWID",
              error))
        return failed({});
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &upsert_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        // A table of another shape: this is not our file.
        *error = errorOf(db_);
        return Trouble::Damaged;
    }
    // Taking the write lock proves the file and its journal can be written, without writing.
    // Another copy of the game holding it is no reason to stop.
    if (!exec("BEGIN IMMEDIATE", error)) {
        // exec has already filled in the message for the busy lock. It is cleared because opening
        // goes on, and a leftover text would be reported in place of a later failure.
        if ((sqlite3_extended_errcode(db_) & 0xff) != SQLITE_BUSY) return failed({});
        error->clear();
    } else if (!exec("COMMIT", error)) {
        return failed({});
    }
    // A plain BEGIN is deferred: it takes no lock until a statement needs one, so an idle store
    // does not block another copy of the game.
    return exec("BEGIN", error) ? Trouble::None : failed({});
}

// Statements are finalized first because sqlite3_close refuses a connection that still has any.
// Every handle is reset to null, so a second call is harmless and the null checks elsewhere see a
// closed store. An open transaction is rolled back; reader_ is not touched.
void SqliteStore::close() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &erase_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// `error` is written only when SQLite reports a failure; with no connection the result is false
// and `error` keeps its old content. The message is allocated by sqlite3_exec and must be released
// with sqlite3_free.
bool SqliteStore::exec(const char* sql, std::string* error) {
    if (!db_) return false;
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool SqliteStore::ownerThread(const char* function, int line) const {
    if (std::this_thread::get_id() == owner_) return true;
    logFailedCheck("store used off the main thread", function, line);
    return false;
}

// The type column decides how the value is read, not SQLite's own storage class. `kind` is set
// even for an unknown type, so fetch can log the number. `value` should be fresh: an empty text
// leaves value.text as it was.
bool SqliteStore::readStored(sqlite3_stmt* statement, int first, Stored& value) {
    value.kind = static_cast<Kind>(sqlite3_column_int(statement, first));
    switch (value.kind) {
        case Kind::Bool:
        case Kind::Int: value.integer = sqlite3_column_int64(statement, first + 1); return true;
        case Kind::Real: value.real = sqlite3_column_double(statement, first + 1); return true;
        case Kind::Text: {
            const void* text = sqlite3_column_blob(statement, first + 1);
            int size = sqlite3_column_bytes(statement, first + 1);
            if (text) value.text.assign(static_cast<const char*>(text), static_cast<std::size_t>(size));
            return true;
        }
    }
    return false;
}

namespace {

// False, binding nothing, for text longer than the store keeps.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The size test runs first, so the cast to int cannot overflow: the limit is 16,777,216 bytes,
    // and a text of exactly that size is accepted. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // so the string need not outlive the call.
    return text.size() <= kMaxValueBytes &&
           sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
}

}  // namespace

// An empty result covers a closed store, a missing key, an unknown type and a failed read alike;
// getters answer all of these with the fallback. Uncommitted writes are found too, as they were
// made on the same connection.
std::optional<SqliteStore::Stored> SqliteStore::fetch(const std::string& key) {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    // No key that long was ever written.
    if (!bindText(select_, 1, key)) return std::nullopt;
    std::optional<Stored> found;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        Stored value;
        if (readStored(select_, 0, value))
            found = std::move(value);
        else
            log("store: key \"%s\" has an unknown type %d; reading the default", key.c_str(),
                static_cast<int>(value.kind));
    } else if (rc != SQLITE_DONE) {
        log("store: cannot read \"%s\": %s", key.c_str(), errorOf(db_).c_str());
    }
    // Ends the query after its one row. Left as it is, the statement would remain an active read
    // on the connection.
    sqlite3_reset(select_);
    return found;
}

// Replaces the row whole, so a key may change kind from one write to the next. The change sits in
// the open transaction until flush or the destructor commits it. Failures are only logged; the
// caller gets no signal.
void SqliteStore::write(const std::string& key, const Stored& value) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    // sqlite3_reset keeps the bound values, so the key and value copies from the previous call are
    // released here.
    sqlite3_clear_bindings(upsert_);
    bool bound = bindText(upsert_, 1, key) && sqlite3_bind_int(upsert_, 2, static_cast<int>(value.kind)) == SQLITE_OK;
    switch (value.kind) {
        case Kind::Bool:
        case Kind::Int: bound = bound && sqlite3_bind_int64(upsert_, 3, value.integer) == SQLITE_OK; break;
        case Kind::Real: bound = bound && sqlite3_bind_double(upsert_, 3, value.real) == SQLITE_OK; break;
        case Kind::Text: bound = bound && bindText(upsert_, 3, value.text); break;
    }
    if (!bound) {
        // Printing the key whole could flood the log when it is the oversized part.
        log("store: refused to write \"%.64s\": %zu bytes of key and %zu of value, at most %zu each are kept; the "
            "old value stays",
            key.c_str(), key.size(), value.text.size(), kMaxValueBytes);
    } else if (sqlite3_step(upsert_) != SQLITE_DONE) {
        log("store: cannot write \"%s\": %s", key.c_str(), errorOf(db_).c_str());
    }
    sqlite3_reset(upsert_);
}

// Numbers are true unless zero, and numeric text follows the same rule: "0" is false, "0.5" is
// true, "yes" gives the fallback. The default branch serves Bool and Int, the only other kinds
// fetch returns.
bool SqliteStore::getBool(const std::string& key, bool fallback) {
    if (!ownerThread(__func__, __LINE__)) return fallback;
    std::optional<Stored> value = fetch(key);
    if (!value) return fallback;
    switch (value->kind) {
        case Kind::Real: return value->real != 0.0;
        case Kind::Text: {
            std::optional<Number> number = parseNumber(value->text);
            if (!number) return fallback;
            return number->integral ? number->integer != 0 : number->real != 0.0;
        }
        default: return value->integer != 0;
    }
}

// Values that do not fit are clamped and not replaced by the fallback: the text "3000000000"
// parses as a 64-bit integer and comes back as 2147483647.
int SqliteStore::getInt(const std::string& key, int fallback) {
    if (!ownerThread(__func__, __LINE__)) return fallback;
    std::optional<Stored> value = fetch(key);
    if (!value) return fallback;
    switch (value->kind) {
        case Kind::Real: return clampToInt(value->real);
        case Kind::Text: {
            std::optional<Number> number = parseNumber(value->text);
            if (!number) return fallback;
            return number->integral ? clampToInt(number->integer) : clampToInt(number->real);
        }
        default: return clampToInt(value->integer);
    }
}

// Integers beyond 2^53 may be rounded: the text "9007199254740993" reads as 9007199254740992.
double SqliteStore::getDouble(const std::string& key, double fallback) {
    if (!ownerThread(__func__, __LINE__)) return fallback;
    std::optional<Stored> value = fetch(key);
    if (!value) return fallback;
    switch (value->kind) {
        case Kind::Real: return value->real;
        case Kind::Text: {
            std::optional<Number> number = parseNumber(value->text);
            if (!number) return fallback;
            return number->integral ? static_cast<double>(number->integer) : number->real;
        }
        default: return static_cast<double>(value->integer);
    }
}

float SqliteStore::getFloat(const std::string& key, float fallback) {
    // getDouble repeats this check, but testing here makes the log name getFloat and stops after a
    // single line.
    if (!ownerThread(__func__, __LINE__)) return fallback;
    double value = getDouble(key, static_cast<double>(fallback));
    // Beyond the float range the nearest float is an infinity (a plain cast is undefined there).
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (value > kFloatMax) return std::numeric_limits<float>::infinity();
    if (value < -kFloatMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Numbers are turned into text: a stored true reads as "1", the real 9.0 as "9" and an infinity as
// "inf". parseNumber accepts all of these forms.
std::string SqliteStore::getString(const std::string& key, const std::string& fallback) {
    if (!ownerThread(__func__, __LINE__)) return fallback;
    std::optional<Stored> value = fetch(key);
    if (!value) return fallback;
    switch (value->kind) {
        case Kind::Real: return realToText(value->real);
        case Kind::Text: return value->text;
        default: return std::to_string(value->integer);
    }
}

void SqliteStore::setBool(const std::string& key, bool value) {
    if (!ownerThread(__func__, __LINE__)) return;
    write(key, Stored{Kind::Bool, value ? 1 : 0, 0, {}});
}

void SqliteStore::setInt(const std::string& key, int value) {
    if (!ownerThread(__func__, __LINE__)) return;
    write(key, Stored{Kind::Int, value, 0, {}});
}

// Widening to double is exact, so getFloat returns the same float. The extra digits do show in
// text: 0.1f read with getString gives "0.10000000149011612".
void SqliteStore::setFloat(const std::string& key, float value) {
    if (!ownerThread(__func__, __LINE__)) return;
    setDouble(key, static_cast<double>(value));
}

void SqliteStore::setDouble(const std::string& key, double value) {
    if (!ownerThread(__func__, __LINE__)) return;
    // SQLite turns a bound NaN into NULL, so it could not be read back as one; an explicit zero is
    // stored instead. Infinities are kept.
    if (std::isnan(value)) {
        log("store: NaN written under \"%s\"; stored as 0.0", key.c_str());
        value = 0.0;
    }
    write(key, Stored{Kind::Real, 0, value, {}});
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
    if (!ownerThread(__func__, __LINE__)) return;
    write(key, Stored{Kind::Text, 0, 0, value});
}

// Fetches the value as well, so a row with an unknown type counts as absent, in line with what the
// getters return for it.
bool SqliteStore::has(const std::string& key) {
    if (!ownerThread(__func__, __LINE__)) return false;
    return fetch(key).has_value();
}

// Deleting a key that does not exist is not an error. Like a write, the removal is seen by reads
// at once and becomes permanent only with the next commit.
void SqliteStore::remove(const std::string& key) {
    if (!ownerThread(__func__, __LINE__) || !erase_) return;
    sqlite3_reset(erase_);
    if (!bindText(erase_, 1, key)) return;
    if (sqlite3_step(erase_) != SQLITE_DONE)
        log("store: cannot remove \"%s\": %s", key.c_str(), errorOf(db_).c_str());
    sqlite3_reset(erase_);
}

void SqliteStore::flush() {
    if (!ownerThread(__func__, __LINE__)) return;
    // Counted before the connection is checked, so calls on a store that could not be opened are
    // included.
    ++flushCount_;
    if (!db_) return;
    std::string error;
    if (!exec("COMMIT", &error)) log("store: flush failed: %s", error.c_str());
    // A failed commit leaves its transaction open, so the writes wait for the next flush.
    if (sqlite3_get_autocommit(db_) && !exec("BEGIN", &error))
        log("store: cannot start a transaction: %s", error.c_str());
}

// Returns a copy allocated by SQLite, which the caller must free or hand to sqlite3_deserialize.
// It is null when the store is closed or the copy fails.
unsigned char* SqliteStore::committedImage(std::int64_t* size) {
    sqlite3_int64 bytes = 0;
    unsigned char* image = db_ ? sqlite3_serialize(db_, "main", &bytes, 0) : nullptr;
    *size = bytes;
    return image;
}

// Reads through a second connection, because db_ would also show its own uncommitted writes. For a
// file, reader_ is kept between calls, and the WAL lets it see the last commit while db_ has a
// transaction open. For memory it is rebuilt from a new image on each call.
ValueMap SqliteStore::committedSnapshot() {
    ValueMap snapshot;
    if (!ownerThread(__func__, __LINE__)) return snapshot;
    if (inMemory_) {
        // Read a copy of the committed image; the copy goes with the connection.
        if (reader_) sqlite3_close(reader_);
        reader_ = nullptr;
        std::int64_t size = 0;
        unsigned char* image = committedImage(&size);
        bool opened = sqlite3_open_v2(":memory:", &reader_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        // If the open failed, nobody has taken the image and it is freed here. Once
        // sqlite3_deserialize is called with FREEONCLOSE, SQLite frees it, even on failure.
        if (!opened) sqlite3_free(image);
        if (!opened || !image ||
            sqlite3_deserialize(reader_, "main", image, size, size, SQLITE_DESERIALIZE_FREEONCLOSE) != SQLITE_OK) {
            log("store: cannot copy the committed state: %s", errorOf(reader_).c_str());
            return snapshot;
        }
    } else if (!reader_ && sqlite3_open_v2(uri_.c_str(), &reader_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                                           nullptr) != SQLITE_OK) {
        log("store: cannot open a reader: %s", errorOf(reader_).c_str());
        sqlite3_close(reader_);
        reader_ = nullptr;
        return snapshot;
    }
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(reader_, "SELECT key, type, value FROM kv", -1, &all, nullptr) != SQLITE_OK) {
        log("store: cannot read the committed state: %s", errorOf(reader_).c_str());
        sqlite3_finalize(all);
        return snapshot;
    }
    while (sqlite3_step(all) == SQLITE_ROW) {
        const void* keyBytes = sqlite3_column_blob(all, 0);
        std::string key;
        if (keyBytes)
            key.assign(static_cast<const char*>(keyBytes), static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
        // Rows with an unknown type match no case and are left out. Integers are clamped to the
        // int range as in getInt.
        switch (static_cast<Kind>(sqlite3_column_int(all, 1))) {
            case Kind::Bool: snapshot[key] = Value(sqlite3_column_int64(all, 2) != 0); break;
            case Kind::Int: snapshot[key] = Value(clampToInt(static_cast<std::int64_t>(sqlite3_column_int64(all, 2)))); break;
            case Kind::Real: snapshot[key] = Value(sqlite3_column_double(all, 2)); break;
            case Kind::Text: {
                const void* text = sqlite3_column_blob(all, 2);
                std::string value;
                if (text)
                    value.assign(static_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(all, 2)));
                snapshot[key] = Value(std::move(value));
                break;
            }
        }
    }
    // Finalising ends the read, which the next commit needs.
    sqlite3_finalize(all);
    return snapshot;
}

void SqliteStore::kill() {
    if (!ownerThread(__func__, __LINE__)) return;
    // Closing with the transaction open rolls it back, as a killed process would. An
    // in-memory database would vanish with its connection, so it restarts from its image.
    std::int64_t size = 0;
    // The image must be taken before close, while the database still exists. A file store needs
    // none: reopening the file finds the last commit.
    unsigned char* image = inMemory_ ? committedImage(&size) : nullptr;
    close();
    std::string error;
    // open takes ownership of the image here. If it fails, close leaves the store without a
    // connection, so later reads give their fallbacks.
    if (open(&error, image, size) != Trouble::None) {
        close();
        log("store: cannot reopen \"%s\": %s", path_.c_str(), error.c_str());
    }
}

std::string defaultDataDirectory() {
    auto withSlash = [](std::string dir) {
        if (dir.empty() || dir.back() != '/') dir += '/';
        return dir;
    };
    // An empty variable counts as unset. The override is used as the folder itself, with no
    // "plovenhart/" added: "/data" gives "/data/", while an XDG_DATA_HOME of "/data" gives
    // "/data/plovenhart/".
    const char* override = std::getenv("PLOVENHART_DATA_DIR");
    if (override && *override) return withSlash(override);
    // The base directory rules only accept absolute paths here.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "plovenhart/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/plovenhart/";
    // Last resort when no variable helps; it depends on the directory the process was started in.
    return "./plovenhart/";
}

std::string defaultStorePath() { return defaultDataDirectory() + "progress.sqlite"; }

}  // namespace engine
