#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/state/GameGlobals.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"
#include "tests/bridge/RecordingPlatform.h"

namespace bridge_test {

// A fresh in-memory store, a recording platform and captured log lines for each test; the
// globals the callbacks write start at their launch values.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory);
        store_ = store.get();
        engine::Director::get().setStore(std::move(store));
        platform_ = std::make_shared<RecordingPlatform>();
        bridge::setPlatformChannel(platform_);
        previousSink_ = engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(logMutex_);
            logLines_.emplace_back(line);
        });
        isSignIn = false;
        isMoreAppShowFromService = false;
        isshowFullAdAtLevelScreenFromService = false;
        MoreAppPath.clear();
        ScalePixels = 100.0f;
        LanguageID = 0;
    }

    void TearDown() override {
        engine::Director::get().drainPosted();
        engine::setLogSink(std::move(previousSink_));
        bridge::setPlatformChannel(nullptr);
        store_ = nullptr;
        engine::Director::get().setStore(nullptr);
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return logLines_;
    }
    void clearLog() {
        std::lock_guard lock(logMutex_);
        logLines_.clear();
    }

    engine::SqliteStore& store() { return *store_; }
    RecordingPlatform& platform() { return *platform_; }

private:
    engine::SqliteStore* store_ = nullptr;
    std::shared_ptr<RecordingPlatform> platform_;
    engine::LogSink previousSink_;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

}  // namespace bridge_test
