#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/resource/FileUtils.h"
#include "engine/resource/TextureCache.h"

namespace {

class AssetImageManifest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cache_.loadManifest(manifest_)); }

    engine::Size sizeOf(const std::string& name) { return cache_.load(name)->size(); }

    const std::string manifest_ = std::string(PLOVENHART_ASSETS) + "/images.tsv";
    engine::FileUtils files_{PLOVENHART_ASSETS};
    engine::TextureCache cache_{files_};
};

TEST_F(AssetImageManifest, EveryRowGivesItsPictureThatSize) {
    std::ifstream rows(manifest_);
    std::string line;
    int count = 0;
    while (std::getline(rows, line)) {
        std::istringstream fields(line);
        std::string name;
        int width = 0, height = 0;
        std::getline(fields, name, '\t');
        fields >> width >> height;
        SCOPED_TRACE(name);
        EXPECT_EQ(sizeOf(name), engine::Size(static_cast<float>(width), static_cast<float>(height)));
        ++count;
    }
    EXPECT_EQ(count, 711);
    EXPECT_TRUE(cache_.missingNames().empty()) << cache_.missingNames().front();
}

TEST_F(AssetImageManifest, TopPanelCoinIconLandsOnTheCoinFlyTarget) {
    // The coin icon at (17, 16) of the coin box reaches the coins' fly target only with these sums.
    const engine::Size panel = sizeOf("PA_TopPanel_BG.png");
    const engine::Size box = sizeOf("PA_TopPanel_CP_BG.png");
    EXPECT_EQ(panel.width + box.width, 750.0f);
    EXPECT_EQ(panel.height + box.height / 2, 66.0f);
}

}  // namespace
