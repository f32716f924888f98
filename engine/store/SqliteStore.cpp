#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// The type column. Bool and int share SQLite's integer storage; float and double its real.
enum class Kind : int { Bool = 0, Int = 1, Real = 2, Text = 3 };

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

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

std::atomic<unsigned> memoryStoreCounter{0};

// A private in-memory database. The memdb kind keeps a database image that holds only
// committed pages, which is what the test snapshot and kill need.
std::string memoryUri() { return format("file:plovenhart-store-%u?vfs=memdb", memoryStoreCounter.fetch_add(1)); }

}  // namespace

struct SqliteStore::Stored {
    Kind kind = Kind::Int;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)), owner_(std::this_thread::get_id()) {
    inMemory_ = path_ == kInMemory;
    if (inMemory_) {
        uri_ = memoryUri();
    } else {
        uri_ = path_;
        std::filesystem::path parent = std::filesystem::path(path_).parent_path();
        std::error_code ignored;
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    }
    openOrStartFresh();
}

SqliteStore::~SqliteStore() {
    if (db_ && !sqlite3_get_autocommit(db_)) exec("COMMIT");
    close();
    if (reader_) sqlite3_close(reader_);
}

void SqliteStore::openOrStartFresh() {
    std::string error;
    if (open(&error)) return;
    close();
    if (!inMemory_) {
        std::error_code renameError;
        std::string aside;
        for (int n = 1;; ++n) {
            aside = format("%s.unreadable-%d", path_.c_str(), n);
            std::error_code ignored;
            if (!std::filesystem::exists(aside, ignored)) break;
        }
        std::filesystem::rename(path_, aside, renameError);
        if (!renameError) {
            // The journal files belong to the damaged database: replaying them into the fresh
            // one would corrupt it again.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::error_code ignored;
                if (std::filesystem::exists(path_ + suffix, ignored))
                    std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
            }
            setAsidePath_ = aside;
            log("store: cannot read \"%s\" (%s); moved it to \"%s\" and started an empty store",
                path_.c_str(), error.c_str(), aside.c_str());
            std::string retryError;
            if (open(&retryError)) return;
            close();
            error = retryError;
        } else {
            log("store: cannot read \"%s\" (%s) nor move it aside (%s)", path_.c_str(), error.c_str(),
                renameError.message().c_str());
        }
    }
    // Nothing on disk is usable: play on with an in-memory store rather than stop.
    log("store: keeping progress in memory only this run (%s)", error.c_str());
    inMemory_ = true;
    uri_ = memoryUri();
    std::string memoryError;
    if (!open(&memoryError)) {
        close();
        log("store: cannot open an in-memory store either (%s)", memoryError.c_str());
    }
}

bool SqliteStore::open(std::string* error, unsigned char* image, std::int64_t imageSize) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(uri_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        *error = errorOf(db_);
        sqlite3_free(image);
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (image &&
        sqlite3_deserialize(db_, "main", image, imageSize, imageSize,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
        *error = errorOf(db_);
        return false;
    }
    if (inMemory_) {
        // Uncommitted pages must stay out of the image until the commit.
        if (!exec("PRAGMA cache_spill=OFF", error)) return false;
    } else {
        sqlite3_stmt* mode = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
            sqlite3_step(mode) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(mode, 0);
            wal = text && std::string(reinterpret_cast<const char*>(text)) == "wal";
        }
        sqlite3_finalize(mode);
        if (!wal) {
            *error = "cannot use the WAL journal: " + errorOf(db_);
            return false;
        }
        if (!exec("PRAGMA synchronous=NORMAL", error)) return false;
    }
    sqlite3_stmt* check = nullptr;
    bool healthy = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        healthy = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
        if (!healthy && text) *error = std::string("damaged: ") + reinterpret_cast<const char*>(text);
    }
    if (!healthy && error->empty()) *error = errorOf(db_);
    sqlite3_finalize(check);
    if (!healthy) return false;
    if (!exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
              " WITHOUT ROWID",
              error))
        return false;
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &upsert_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        *error = errorOf(db_);
        return false;
    }
    return exec("BEGIN", error);
}

void SqliteStore::close() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &erase_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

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

std::optional<SqliteStore::Stored> SqliteStore::fetch(const std::string& key) {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Stored> found;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        Stored value;
        value.kind = static_cast<Kind>(sqlite3_column_int(select_, 0));
        switch (value.kind) {
            case Kind::Bool:
            case Kind::Int: value.integer = sqlite3_column_int64(select_, 1); break;
            case Kind::Real: value.real = sqlite3_column_double(select_, 1); break;
            case Kind::Text: {
                const void* text = sqlite3_column_blob(select_, 1);
                int size = sqlite3_column_bytes(select_, 1);
                if (text) value.text.assign(static_cast<const char*>(text), static_cast<std::size_t>(size));
                break;
            }
            default:
                log("store: key \"%s\" has an unknown type %d; reading the default", key.c_str(),
                    static_cast<int>(value.kind));
                sqlite3_reset(select_);
                return std::nullopt;
        }
        found = std::move(value);
    } else if (rc != SQLITE_DONE) {
        log("store: cannot read \"%s\": %s", key.c_str(), errorOf(db_).c_str());
    }
    sqlite3_reset(select_);
    return found;
}

void SqliteStore::write(const std::string& key, const Stored& value) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.kind));
    switch (value.kind) {
        case Kind::Bool:
        case Kind::Int: sqlite3_bind_int64(upsert_, 3, value.integer); break;
        case Kind::Real: sqlite3_bind_double(upsert_, 3, value.real); break;
        case Kind::Text:
            sqlite3_bind_text(upsert_, 3, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        log("store: cannot write \"%s\": %s", key.c_str(), errorOf(db_).c_str());
    sqlite3_reset(upsert_);
}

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
    if (!ownerThread(__func__, __LINE__)) return fallback;
    double value = getDouble(key, static_cast<double>(fallback));
    // Beyond the float range the nearest float is an infinity (a plain cast is undefined there).
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (value > kFloatMax) return std::numeric_limits<float>::infinity();
    if (value < -kFloatMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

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

void SqliteStore::setFloat(const std::string& key, float value) {
    if (!ownerThread(__func__, __LINE__)) return;
    setDouble(key, static_cast<double>(value));
}

void SqliteStore::setDouble(const std::string& key, double value) {
    if (!ownerThread(__func__, __LINE__)) return;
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

bool SqliteStore::has(const std::string& key) {
    if (!ownerThread(__func__, __LINE__)) return false;
    return fetch(key).has_value();
}

void SqliteStore::remove(const std::string& key) {
    if (!ownerThread(__func__, __LINE__) || !erase_) return;
    sqlite3_reset(erase_);
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(erase_) != SQLITE_DONE)
        log("store: cannot remove \"%s\": %s", key.c_str(), errorOf(db_).c_str());
    sqlite3_reset(erase_);
}

void SqliteStore::flush() {
    if (!ownerThread(__func__, __LINE__)) return;
    ++flushCount_;
    if (!db_) return;
    std::string error;
    if (!exec("COMMIT", &error)) log("store: flush failed: %s", error.c_str());
    // A failed commit leaves its transaction open, so the writes wait for the next flush.
    if (sqlite3_get_autocommit(db_) && !exec("BEGIN", &error))
        log("store: cannot start a transaction: %s", error.c_str());
}

unsigned char* SqliteStore::committedImage(std::int64_t* size) {
    sqlite3_int64 bytes = 0;
    unsigned char* image = db_ ? sqlite3_serialize(db_, "main", &bytes, 0) : nullptr;
    *size = bytes;
    return image;
}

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
    unsigned char* image = inMemory_ ? committedImage(&size) : nullptr;
    close();
    std::string error;
    if (!open(&error, image, size)) {
        close();
        log("store: cannot reopen \"%s\": %s", path_.c_str(), error.c_str());
    }
}

std::string defaultDataDirectory() {
    auto withSlash = [](std::string dir) {
        if (dir.empty() || dir.back() != '/') dir += '/';
        return dir;
    };
    const char* override = std::getenv("PLOVENHART_DATA_DIR");
    if (override && *override) return withSlash(override);
    // The base directory rules only accept absolute paths here.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "plovenhart/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/plovenhart/";
    return "./plovenhart/";
}

std::string defaultStorePath() { return defaultDataDirectory() + "progress.sqlite"; }

}  // namespace engine
