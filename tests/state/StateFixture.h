#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/state/GameGlobals.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"

namespace state_test {

// Thrown by the recorder to stop a start at a chosen write, as if the process died there.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

// Sits in front of the backing store and records which keys are written and whether each
// write was flushed; it can also "kill" the game just before a chosen key is written.
class RecordingStore final : public engine::Store {
public:
    explicit RecordingStore(engine::SqliteStore& backing) : backing_(backing) {}

    bool getBool(const std::string& key, bool fallback) override { return backing_.getBool(key, fallback); }
    int getInt(const std::string& key, int fallback) override { return backing_.getInt(key, fallback); }
    float getFloat(const std::string& key, float fallback) override { return backing_.getFloat(key, fallback); }
    double getDouble(const std::string& key, double fallback) override {
        return backing_.getDouble(key, fallback);
    }
    std::string getString(const std::string& key, const std::string& fallback) override {
        return backing_.getString(key, fallback);
    }
    void setBool(const std::string& key, bool value) override {
        record(key);
        backing_.setBool(key, value);
    }
    void setInt(const std::string& key, int value) override {
        record(key);
        backing_.setInt(key, value);
    }
    void setFloat(const std::string& key, float value) override {
        record(key);
        backing_.setFloat(key, value);
    }
    void setDouble(const std::string& key, double value) override {
        record(key);
        backing_.setDouble(key, value);
    }
    void setString(const std::string& key, const std::string& value) override {
        record(key);
        backing_.setString(key, value);
    }
    bool has(const std::string& key) override { return backing_.has(key); }
    void remove(const std::string& key) override {
        record(key);
        backing_.remove(key);
    }
    void flush() override {
        unflushed_.clear();
        backing_.flush();
    }

    // Keys written since `clearRecord`, in order (repeats kept).
    const std::vector<std::string>& written() const { return written_; }
    std::set<std::string> writtenSet() const { return {written_.begin(), written_.end()}; }
    // Keys written since the last flush.
    const std::set<std::string>& unflushed() const { return unflushed_; }
    void clearRecord() { written_.clear(); }
    void killBefore(std::string key) { killKey_ = std::move(key); }

private:
    void record(const std::string& key) {
        if (!killKey_.empty() && key == killKey_) {
            killKey_.clear();
            throw Killed();
        }
        written_.push_back(key);
        unflushed_.insert(key);
    }

    engine::SqliteStore& backing_;
    std::vector<std::string> written_;
    std::set<std::string> unflushed_;
    std::string killKey_;
};

// Installs a fresh store, a manual wall clock and a seeded random source in the director and
// puts the globals the store functions use back to their start values.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto recorder = std::make_unique<RecordingStore>(backing_);
        store_ = recorder.get();
        engine::Director::get().setStore(std::move(recorder));
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        clock_->setLocal({2024, 2, 5, 0, 10, 0, 0});
        engine::Director::get().setClock(std::move(clock));
        useRandom(std::make_unique<engine::SeededRandom>(7));
        Running_View = 1;
        WhichLevel = 0;
        LanguageID = 0;
        isRewardAvailable = false;
        previousSink_ = engine::setLogSink([this](std::string_view line) { logLines_.emplace_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(std::move(previousSink_));
        store_ = nullptr;
        engine::Director::get().setStore(nullptr);
    }

    void useRandom(std::unique_ptr<engine::RandomSource> random) {
        engine::Director::get().setRandom(std::move(random));
    }

    // Sets the local date; the clock is in UTC, so the day of the month is exactly this one.
    void setDate(int year, int month0, int day, int hour = 10) { clock_->setLocal({year, month0, day, 0, hour, 0, 0}); }

    // The process dies: uncommitted writes are lost, memory globals start over.
    void restartProcess() {
        backing_.kill();
        WhichLevel = 0;
        LanguageID = 0;
        isRewardAvailable = false;
    }

    engine::Store& store() { return *store_; }

    // In memory, with commits: `kill` drops what was not flushed, as a killed process would.
    engine::SqliteStore backing_{engine::SqliteStore::kInMemory};
    RecordingStore* store_ = nullptr;
    engine::ManualClock* clock_ = nullptr;
    std::vector<std::string> logLines_;

private:
    engine::LogSink previousSink_;
};

}  // namespace state_test
