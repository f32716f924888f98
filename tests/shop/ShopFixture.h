#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/shop/MainShop.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/meta/CurrencyBarFixture.h"

namespace shop_test {

// The map's bar with a recording platform behind the bridge; the shop is opened as a player
// opens it, by tapping a slot of the bar.
class ShopTest : public meta_test::CurrencyBarTest {
protected:
    void SetUp() override {
        CurrencyBarTest::SetUp();
        bridge::setPlatformChannel(platform);
    }
    void TearDown() override {
        bridge::setPlatformChannel(nullptr);
        CurrencyBarTest::TearDown();
    }

    // Opens the shop from the bar's slot `tab` and waits until it has come in.
    MainShop* openShop(int tab) {
        if (!bar) openMap();
        EXPECT_TRUE(h.tap(bar->slot(tab)));
        h.advance(0.2);
        for (engine::Node* child : bar->children()) {
            if (auto* found = dynamic_cast<MainShop*>(child)) shop = found;
        }
        h.advance(1.0);
        return shop;
    }

    std::vector<std::string> platformCalls(const std::string& method) const {
        std::vector<std::string> found;
        for (const auto& call : platform->calls()) {
            if (call.method != method) continue;
            std::string args;
            for (const auto& arg : call.args) {
                if (const auto* text = std::get_if<std::string>(&arg)) args += *text;
            }
            found.push_back(args);
        }
        return found;
    }

    MainShop* shop = nullptr;
    std::shared_ptr<bridge_test::RecordingPlatform> platform = std::make_shared<bridge_test::RecordingPlatform>();
};

}  // namespace shop_test
