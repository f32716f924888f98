#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/bridge/PlatformConfig.h"
#include "Classes/bridge/demoClass.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Scene.h"
#include "tests/bridge/BridgeFixture.h"

namespace bridge_test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class BadInputTest : public BridgeTest {
  protected:
    void fire(const std::function<void()>& callback) {
        RecordingPlatform::fireFromPlatformThread(callback);
        engine::Director::get().drainPosted();
    }

    // A running scene with the banner at the bottom, as launch leaves it.
    engine::Scene* runScene(bool bannerAtBottom = true) {
        store().setBool("Ad_Gravity_Bottom", bannerAtBottom);
        auto* scene = engine::Scene::create();
        engine::Director::get().runWithScene(scene);
        engine::Director::get().stepFrame();
        return scene;
    }
};

TEST_F(BadInputTest, PurchaseOfAnythingButAPackOrStatusWordIsIgnored) {
    const char* names[] = {"GameCoin",
                           "item2",
                           "FirstInstall",
                           "",
                           "YEScom.vorstell.quillmere.1000c ",
                           "yescom.vorstell.quillmere.1000c",
                           "YEScom.vorstell.quillmere.1c",
                           "purchasesucceed"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        clearLog();
        fire([name] { AndroidJNI::InAppPurchased(name); });
        EXPECT_FALSE(store().has(name));
        EXPECT_THAT(messageBoxes(), IsEmpty());
        EXPECT_THAT(logLines(), SizeIs(1));
    }
    store().setInt("GameCoin", 1500);
    fire([] { AndroidJNI::InAppPurchased("GameCoin"); });
    EXPECT_EQ(store().getInt("GameCoin"), 1500) << "a currency must never be overwritten from outside";
}

TEST_F(BadInputTest, EveryPackIdIsAccepted) {
    for (const auto id : bridge::config::kProductIds) {
        fire([id] { AndroidJNI::InAppPurchased(id); });
        EXPECT_TRUE(demoClass::checkInApp(std::string(id).c_str())) << id;
    }
}

TEST_F(BadInputTest, BannerHeightMustBeAWholeNumberUpTo1000) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"", false},     {"abc", false}, {"12x", false}, {"-1", false}, {"99999999999", false},
        {"1001", false}, {" 50", false}, {"50", true},   {"0", true},   {"1000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        startOver();
        auto* scene = runScene();
        fire([&c] { AndroidJNI::ScaleMyView(c.text); });
        if (c.accepted) {
            EXPECT_EQ(ScalePixels, std::stof(c.text) + 1);
            EXPECT_THAT(logLines(), IsEmpty());
        } else {
            EXPECT_EQ(ScalePixels, 100.0f);
            EXPECT_EQ(scene->scaleY(), 1.0f);
            EXPECT_THAT(logLines(), SizeIs(1));
        }
        EXPECT_THAT(platform().calls(), IsEmpty());
    }
}

TEST_F(BadInputTest, SceneIsSqueezedForTheBannerAndNeverStretched) {
    struct Case {
        const char* text;
        bool bannerAtBottom;
        float scaleY;
    };
    const Case cases[] = {
        {"99", true, 1.0f}, {"50", true, 0.93f},  {"1000", true, 1.0f},
        {"0", true, 0.93f}, {"99", false, 0.93f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.bannerAtBottom ? " bottom" : " top"));
        startOver();
        auto* scene = runScene(c.bannerAtBottom);
        fire([&c] { AndroidJNI::ScaleMyView(c.text); });
        engine::Director::get().stepFrame();
        EXPECT_FLOAT_EQ(scene->scaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
        EXPECT_EQ(scene->anchor().y, c.bannerAtBottom ? 1.0f : 0.0f);
    }
}

TEST_F(BadInputTest, OneVideoPaysOnce) {
    demoClass::showVideoAd("item2");
    fire([] { AndroidJNI::getReward(); });
    ASSERT_TRUE(demoClass::isItemUnlock("item2"));
    // The shop grants its reward and resets the key, as it does every frame it sees it.
    store().setBool("item2", false);
    store().flush();
    fire([] { AndroidJNI::getReward(); });
    EXPECT_FALSE(demoClass::isItemUnlock("item2"));
}

TEST_F(BadInputTest, MountPathIsUsedOnlyWhenItsFolderExists) {
    auto& files = engine::Director::get().files();
    const std::vector<std::string> before = {PLOVENHART_ASSETS};
    files.setSearchPaths(before);
    const auto mount =
        std::filesystem::temp_directory_path() / ("bridge-mount-" + std::to_string(::getpid()));
    std::filesystem::remove_all(mount);
    std::filesystem::create_directories(mount);
    const std::string paths[] = {"", "/no/such/mount", mount.string()};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        clearLog();
        fire([&path] { AndroidJNI::getMountFilePath(path); });
        EXPECT_EQ(files.searchPaths(), before);
        EXPECT_THAT(logLines(), SizeIs(1));
    }
    std::filesystem::create_directories(mount / bridge::config::kMountFolderName);
    fire([&mount] { AndroidJNI::getMountFilePath(mount.string()); });
    EXPECT_EQ(files.searchPaths(),
              std::vector<std::string>{mount.string() + "/" + std::string(bridge::config::kMountFolderName)});
    std::filesystem::remove_all(mount);
}

}  // namespace
}  // namespace bridge_test
