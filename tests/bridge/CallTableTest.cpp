/*
 * Checks what the game's static request functions ask of the platform layer. A recording channel
 * notes the class, method, signature and arguments of each call it accepts, and the tests compare
 * that record with the calls they expect. Other tests look at the store, where a video request
 * keeps its key and the polls find their flags, and at the log, where a method that cannot be
 * resolved may be reported. The recorder keeps its calls until cleared, so loops over several
 * requests clear it before each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformConfig.h"
#include "Classes/bridge/demoClass.h"
#include "tests/bridge/BridgeFixture.h"

namespace bridge_test {
namespace {

using bridge::config::kAdActivityClass;
using bridge::config::kAnalyticsClass;
using bridge::config::kAndroidJniClass;
using bridge::config::kAppActivityClass;
using bridge::config::kProductIds;

// Copies the class name out of the view, so the expected call owns its text and compares by value
// with the recorded one. Leaving out args expects an empty argument list, which goes with the ()V
// signatures.
PlatformCall call(std::string_view className, std::string method, std::string signature,
                  std::vector<bridge::PlatformArg> args = {}) {
    return {std::string(className), std::move(method), std::move(signature), std::move(args)};
}

struct CallCase {
    const char* name;
    std::function<void()> request;
    // An empty list is a real expectation: the request must make no platform call at all.
    std::vector<PlatformCall> expected;
};

class CallTableTest : public BridgeTest {};

TEST_F(CallTableTest, EachRequestMakesExactlyItsPlatformCall) {
    // Pack numbers start at 1, so pack 1 must buy the front id and pack 12 the back one; 0, 13 and
    // -1 lie outside and must buy nothing.
    const std::string first(kProductIds.front());
    const std::string last(kProductIds.back());
    const CallCase cases[] = {
        {"sendScreen",
         [] { GoogleAnalytics::sendScreen("Welkabury  : MainShop"); },
         {call(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V",
               {std::string("Welkabury  : MainShop")})}},
        {"HideMoreButton",
         [] { demoClass::Promotion_HideMoreButton(); },
         {call(kAppActivityClass, "hideMore", "()V")}},
        {"ShowMoreButton",
         [] { demoClass::Promotion_ShowMoreButton(); },
         {call(kAppActivityClass, "showMore", "()V")}},
        {"HomeScreen true",
         [] { demoClass::Promotion_ShowHomeScreenPopup(true); },
         {call(kAppActivityClass, "mainScreenTrue", "()V")}},
        {"HomeScreen false",
         [] { demoClass::Promotion_ShowHomeScreenPopup(false); },
         {call(kAppActivityClass, "mainScreenFalse", "()V")}},
        {"Show_Banner", [] { demoClass::Show_Banner(); }, {call(kAppActivityClass, "adshow", "()V")}},
        {"Hide_Banner", [] { demoClass::Hide_Banner(); }, {call(kAppActivityClass, "adhide", "()V")}},
        {"ShowFullScreenAd",
         [] { demoClass::ShowFullScreenAd(); },
         {call(kAdActivityClass, "showInterstitialAd", "()V")}},
        {"showVideoAd",
         [] { demoClass::showVideoAd("item2"); },
         {call(kAdActivityClass, "showVideoAd", "()V")}},
        {"isItemUnlock", [] { demoClass::isItemUnlock("item2"); }, {}},
        {"checkInApp", [] { demoClass::checkInApp("item2"); }, {}},
        {"getInApp 1",
         [] { demoClass::getInApp(1); },
         {call(kAndroidJniClass, "AndroidPurchaseInApp", "(Ljava/lang/String;)V", {first})}},
        {"getInApp 12",
         [] { demoClass::getInApp(12); },
         {call(kAndroidJniClass, "AndroidPurchaseInApp", "(Ljava/lang/String;)V", {last})}},
        {"getInApp 0", [] { demoClass::getInApp(0); }, {}},
        {"getInApp 13", [] { demoClass::getInApp(13); }, {}},
        {"getInApp -1", [] { demoClass::getInApp(-1); }, {}},
        {"PurchaseInApp",
         [] { demoClass::PurchaseInApp("YEScom.vorstell.quillmere.70d"); },
         {call(kAndroidJniClass, "AndroidPurchaseInApp", "(Ljava/lang/String;)V",
               {std::string("YEScom.vorstell.quillmere.70d")})}},
        {"signIn", [] { demoClass::signIn(); }, {call(kAppActivityClass, "signin", "()V")}},
        {"signOut", [] { demoClass::signOut(); }, {call(kAppActivityClass, "signout", "()V")}},
        {"submitScore passes the id first",
         [] { demoClass::submitScore(37, "board-1"); },
         {call(kAppActivityClass, "submitScore", "(Ljava/lang/String;I)V", {std::string("board-1"), 37})}},
        {"showLeaderboard",
         [] { demoClass::showLeaderboard("board-1"); },
         {call(kAppActivityClass, "showLeaderboard", "(Ljava/lang/String;)V", {std::string("board-1")})}},
        {"getInstance", [] { demoClass::getInstance(); }, {call(kAppActivityClass, "getInstance", "()V")}},
        {"MoreAppBTNOnClickListener ignores its argument",
         [] { demoClass::MoreAppBTNOnClickListener(true); },
         {call(kAppActivityClass, "MoreAppBTNOnClickListenerF", "()V")}},
        {"Initialize_AdmobBanner", [] { demoClass::Initialize_AdmobBanner(); }, {}},
        {"LoadPromotion", [] { demoClass::LoadPromotion(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls from the previous case would otherwise still be in the record and fail the
        // comparison.
        platform().clear();
        c.request();
        // Compares whole lists, so an extra, missing or reordered call fails as well as a wrong
        // argument.
        EXPECT_EQ(platform().calls(), c.expected);
    }
}

// The ids as the store knows them: a wrong letter here buys nothing, and a bought pack would
// wait under a flag the shop never polls.
TEST_F(CallTableTest, EveryPackNumberBuysItsOwnProductId) {
    // Spelled out here instead of read from kProductIds, so a wrong letter in that table cannot
    // agree with itself.
    const char* const storeIds[] = {
        "YEScom.vorstell.quillmere.1000c",  "YEScom.vorstell.quillmere.4000c",
        "YEScom.vorstell.quillmere.10000c", "YEScom.vorstell.quillmere.25000c",
        "YEScom.vorstell.quillmere.20d",    "YEScom.vorstell.quillmere.70d",
        "YEScom.vorstell.quillmere.300d",   "YEScom.vorstell.quillmere.1000d",
        "YEScom.vorstell.quillmere.30e",    "YEScom.vorstell.quillmere.90e",
        "YEScom.vorstell.quillmere.180e",   "YEScom.vorstell.quillmere.2000e",
    };
    for (int pack = 1; pack <= 12; ++pack) {
        platform().clear();
        demoClass::getInApp(pack);
        // Has to be an ASSERT: with no recorded call, indexing element 0 below would be undefined.
        ASSERT_EQ(platform().calls().size(), 1u) << "pack " << pack;
        // Pack 6 is compared with storeIds[5], the 70d id. std::get throws if the argument is not
        // held as a string.
        EXPECT_EQ(std::get<std::string>(platform().calls()[0].args.at(0)), storeIds[pack - 1])
            << "pack " << pack;
    }
}

TEST_F(CallTableTest, VideoRequestRemembersItsKeyFlushed) {
    demoClass::showVideoAd("item__3");
    // Reads the committed snapshot rather than the live value, so a key that was set but not
    // flushed fails here.
    EXPECT_EQ(store().committedSnapshot().at("TempItem").asString(), "item__3");
    demoClass::showVideoAd("item3");
    EXPECT_EQ(store().getString("TempItem"), "item3") << "only the last requested key is remembered";
}

TEST_F(CallTableTest, PollsReadTheStoredFlag) {
    // A flag that was never written reads as false; the same polls turn true below once it is set
    // under the same key.
    EXPECT_FALSE(demoClass::isItemUnlock("item2"));
    EXPECT_FALSE(demoClass::checkInApp(kProductIds[4].data()));
    store().setBool("item2", true);
    store().setBool(std::string(kProductIds[4]), true);
    EXPECT_TRUE(demoClass::isItemUnlock("item2"));
    EXPECT_TRUE(demoClass::checkInApp(std::string(kProductIds[4]).c_str()));
}

TEST_F(CallTableTest, UnresolvedMethodDoesNothingAndOnlyAnalyticsLogs) {
    // A refused method makes callStatic return false and record nothing, so both requests leave
    // the call list empty and differ only in the log.
    platform().refuse("sendScreen");
    platform().refuse("adshow");
    GoogleAnalytics::sendScreen("ferlacq : LevelScreen");
    demoClass::Show_Banner();
    EXPECT_TRUE(platform().calls().empty());
    EXPECT_THAT(logLines(), ::testing::ElementsAre("Failed to find static method of sendScreen"));
}

TEST_F(CallTableTest, NoPlatformInstalledResolvesNothing) {
    // With no channel at all the requests must still return normally, and the analytics one logs
    // the same line as for a refused method.
    bridge::setPlatformChannel(nullptr);
    demoClass::signIn();
    GoogleAnalytics::sendScreen("tobsenry : ExitPopup");
    EXPECT_THAT(logLines(), ::testing::ElementsAre("Failed to find static method of sendScreen"));
}

}  // namespace
}  // namespace bridge_test
