#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/state/GameGlobals.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/support/Harness.h"

namespace bridge_test {

struct MessageBox {
    std::string text;
    std::string title;
    bool operator==(const MessageBox&) const = default;
};

// For each test: a fresh headless world with a recording platform behind the bridge; the
// globals the callbacks write start at their launch values.
class BridgeTest : public ::testing::Test {
  public:
    void SetUp() override { startOver(); }

    void TearDown() override {
        bridge::setPlatformChannel(nullptr);
        h_.reset();
    }

    // Back to the state of a fresh start, within one test.
    void startOver() {
        h_.reset();
        h_.emplace();
        platform_ = std::make_shared<RecordingPlatform>();
        bridge::setPlatformChannel(platform_);
        isSignIn = false;
        isMoreAppShowFromService = false;
        isshowFullAdAtLevelScreenFromService = false;
        MoreAppPath.clear();
        ScalePixels = 100.0f;
        LanguageID = 0;
    }

    test::Harness& h() { return *h_; }
    engine::SqliteStore& store() { return h_->store(); }
    RecordingPlatform& platform() { return *platform_; }
    std::vector<std::string> logLines() const { return h_->logs(); }
    void clearLog() { h_->clearLogs(); }
    std::vector<MessageBox> messageBoxes() const {
        std::vector<MessageBox> boxes;
        for (const auto& box : h_->messageBoxes()) boxes.push_back({box.text, box.title});
        return boxes;
    }

  private:
    std::optional<test::Harness> h_;
    std::shared_ptr<RecordingPlatform> platform_;
};

}  // namespace bridge_test
