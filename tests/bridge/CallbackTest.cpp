/*
 * Checks what native callbacks do to the game, and that they do it only once the main thread takes
 * the queued work. Most tests go through fireAndDrain, which snapshots the observable state, runs
 * the callback on another thread, compares the state again and then drains the queue. One table
 * pairs callbacks with a preparation and an expected effect, and a second list holds callbacks
 * that must change nothing even after the drain. Queries are the exception, as they return their
 * answer straight to the calling thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kPack(bridge::config::kProductIds[2]);

// Everything a callback may change, to show that nothing changes before the queue drains.
struct Observed {
    bool signIn;
    bool moreApp;
    bool fullAd;
    std::string morePath;
    float scalePixels;
    bool paused;
    // Holds what has been committed, not the live values, so a value that was set without a flush
    // goes unseen here.
    engine::ValueMap committed;
    std::size_t boxes;
    std::size_t platformCalls;

    // Memberwise, so a field added here and filled in observe joins the before-and-after check by
    // itself.
    bool operator==(const Observed&) const = default;
};

class CallbackTest : public BridgeTest {
  public:
    Observed observe() {
        return {isSignIn,
                isMoreAppShowFromService,
                isshowFullAdAtLevelScreenFromService,
                MoreAppPath,
                ScalePixels,
                engine::Director::get().isPaused(),
                store().committedSnapshot(),
                messageBoxes().size(),
                platform().calls().size()};
    }

    // Fires on a platform thread, checks that the game has not seen it yet, then lets the
    // main thread take it.
    void fireAndDrain(const std::function<void()>& callback) {
        // Taken after the caller's preparation, so calls or writes made there do not count as
        // changes.
        const Observed before = observe();
        // The thread has been joined when this returns, so the comparison below does not race with
        // it and sees whatever the callback did directly.
        RecordingPlatform::fireFromPlatformThread(callback);
        EXPECT_EQ(observe(), before) << "a callback must not touch game state off the main thread";
        engine::Director::get().drainPosted();
    }

    bool committedBool(const std::string& key) {
        const auto snapshot = store().committedSnapshot();
        const auto found = snapshot.find(key);
        // A missing key counts as false, and so does a flag that was set but not committed.
        return found != snapshot.end() && found->second.asBool();
    }
};

struct CallbackCase {
    const char* name;
    std::function<void(CallbackTest&)> arrange;
    // Gets no fixture because it runs on the other thread; arrange and expect run on the test's
    // own.
    std::function<void()> fire;
    std::function<void(CallbackTest&)> expect;
};

TEST_F(CallbackTest, EachCallbackTakesEffectOnTheMainThreadOnly) {
    const auto none = [](CallbackTest&) {};
    const CallbackCase cases[] = {
        {"getReward grants the requested key and forgets it",
         [](CallbackTest&) { demoClass::showVideoAd("item__1"); }, [] { AndroidJNI::getReward(); },
         [](CallbackTest& t) {
             EXPECT_TRUE(t.committedBool("item__1"));
             EXPECT_EQ(t.store().getString("TempItem"), "");
             // Looks at the committed copy as well as the live one, since clearing without a flush
             // would leave the old key in the stored data.
             EXPECT_EQ(t.store().committedSnapshot().at("TempItem").asString(), "");
         }},
        {"getReward with no request writes the empty key", none, [] { AndroidJNI::getReward(); },
         [](CallbackTest& t) { EXPECT_TRUE(t.committedBool("")); }},
        {"InAppPurchased stores the pack's flag", none, [] { AndroidJNI::InAppPurchased(kPack); },
         [](CallbackTest& t) {
             EXPECT_TRUE(t.committedBool(kPack));
             EXPECT_THAT(t.messageBoxes(), IsEmpty());
         }},
        {"purchaseSucceed shows its message and stores the word", none,
         [] { AndroidJNI::InAppPurchased("purchaseSucceed"); },
         [](CallbackTest& t) {
             EXPECT_TRUE(t.committedBool("purchaseSucceed"));
             EXPECT_THAT(t.messageBoxes(), ElementsAre(MessageBox{"Purchased successfully!", ""}));
         }},
        {"alreadyPurchased shows its message", none, [] { AndroidJNI::InAppPurchased("alreadyPurchased"); },
         [](CallbackTest& t) {
             EXPECT_THAT(t.messageBoxes(), ElementsAre(MessageBox{"Product already purchased.", ""}));
         }},
        {"SignInSuccessfully", none, [] { AndroidJNI::SignInSuccessfully(); },
         [](CallbackTest&) { EXPECT_TRUE(isSignIn); }},
        {"SignOutSuccessfully", [](CallbackTest&) { isSignIn = true; },
         [] { AndroidJNI::SignOutSuccessfully(); }, [](CallbackTest&) { EXPECT_FALSE(isSignIn); }},
        {"isMoreAppShowFromService", none, [] { AndroidJNI::isMoreAppShowFromService(true); },
         [](CallbackTest&) { EXPECT_TRUE(isMoreAppShowFromService); }},
        {"getMorePath keeps a copy of the path", none,
         [] {
             std::string path = "/sdcard/more/btn.png";
             AndroidJNI::getMorePath(path);
             // Overwrites the caller's string before the queue drains. The length is unchanged, so
             // the buffer can be reused, and a callback that had kept only a view or pointer would
             // not deliver the path.
             path.assign(path.size(), 'x');
         },
         [](CallbackTest& t) {
             EXPECT_EQ(MoreAppPath, "/sdcard/more/btn.png");
             EXPECT_THAT(t.logLines(), ElementsAre("MoreAppBTNImgPath : /sdcard/more/btn.png"));
         }},
        {"isshowFullAdAtLevelScreenFromService", none,
         [] { AndroidJNI::isshowFullAdAtLevelScreenFromService(true); },
         [](CallbackTest&) { EXPECT_TRUE(isshowFullAdAtLevelScreenFromService); }},
        {"PauseView", none, [] { AndroidJNI::PauseView(); },
         [](CallbackTest&) { EXPECT_TRUE(engine::Director::get().isPaused()); }},
        {"ResumeView also works while paused", [](CallbackTest&) { engine::Director::get().pause(); },
         [] { AndroidJNI::ResumeView(); },
         [](CallbackTest&) { EXPECT_FALSE(engine::Director::get().isPaused()); }},
        {"ScaleMyView before any scene only calls back the taskbar", none,
         [] { AndroidJNI::ScaleMyView("99"); },
         [](CallbackTest& t) {
             // The 99 passed in must not reach ScalePixels here, and the taskbar callback must be
             // the only platform call.
             EXPECT_EQ(ScalePixels, 100.0f);
             EXPECT_THAT(
                 t.platform().calls(),
                 ElementsAre(PlatformCall{
                     std::string(bridge::config::kAndroidJniClass), "taskbarRemoveCallback", "()V", {}}));
         }},
        {"isAdColonyAdAvailable", none, [] { AndroidJNI::isAdColonyAdAvailable(); },
         [](CallbackTest& t) {
             EXPECT_TRUE(t.store().getBool("isAdColonyAdAvailable"));
             EXPECT_THAT(t.messageBoxes(),
                         ElementsAre(MessageBox{"AdColony ad Available", "AdColony ad Available"}));
         }},
        {"AdColonyVideoShown", [](CallbackTest& t) { t.store().setBool("isAdColonyAdAvailable", true); },
         [] { AndroidJNI::AdColonyVideoShown(); },
         [](CallbackTest& t) {
             // The default of true makes a missing key fail: the flag must really be stored as
             // false.
             EXPECT_FALSE(t.store().getBool("isAdColonyAdAvailable", true));
             EXPECT_THAT(t.messageBoxes(),
                         ElementsAre(MessageBox{"AdColony Video Compelte", "AdColony Video Compelte"}));
         }},
        {"getMoreAppImgPath logs each entry", none,
         [] {
             AndroidJNI::getMoreAppImgPath({"a.png", "b.png"}, {"c.png"});
         },
         [](CallbackTest& t) {
             EXPECT_THAT(t.logLines(), ElementsAre("getMoreAppImgPath : a.png", "getMoreAppImgPath : b.png",
                                                   "getMoreAppImgPath : c.png"));
         }},
        {"getMoreAppBtnImgPath logs each entry", none,
         [] {
             AndroidJNI::getMoreAppBtnImgPath({"d.png"}, {"e.png", "f.png"});
         },
         [](CallbackTest& t) {
             EXPECT_THAT(t.logLines(),
                         ElementsAre("getMoreAppBtnImgPath : d.png", "getMoreAppBtnImgPath : e.png",
                                     "getMoreAppBtnImgPath : f.png"));
         }},
        {"getMoreAppExtras logs each entry", none,
         [] {
             AndroidJNI::getMoreAppExtras({4, 9});
         },
         [](CallbackTest& t) {
             EXPECT_THAT(t.logLines(), ElementsAre("getMoreAppExtras : 4", "getMoreAppExtras : 9"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the last one left has to go first;
        // SignInSuccessfully, for one, leaves isSignIn true.
        startOver();
        c.arrange(*this);
        // Comes after arrange, so that only lines logged by the callback count.
        clearLog();
        fireAndDrain(c.fire);
        c.expect(*this);
    }
}

TEST_F(CallbackTest, ReportsWithNoEffectChangeNothing) {
    const std::function<void()> reports[] = {
        [] { AndroidJNI::FullAdClosedCallback(true); },
        [] { AndroidJNI::isAdLoadFirstTimeAtLevelFromService(true); },
        [] { AndroidJNI::isRewardedVideoAdDisplayFromService(true); },
        [] { AndroidJNI::videoFailCallback(); },
        [] { AndroidJNI::CamaraCallback(); },
        [] { AndroidJNI::SingleGalleryCallback(); },
        [] { AndroidJNI::CamaraCloseCallback(); },
        [] { AndroidJNI::saveShareCallback(); },
    };
    // Leaves a key waiting in TempItem, so a report that wrongly granted the reward would have
    // something to unlock.
    demoClass::showVideoAd("item2");
    // Taken after the request, which itself adds a platform call and a committed key.
    const Observed before = observe();
    for (const auto& report : reports) fireAndDrain(report);
    EXPECT_EQ(observe(), before);
    // observe sees only committed data, so the live flag is checked apart. The log is not part of
    // Observed either.
    EXPECT_FALSE(store().getBool("item2"));
    EXPECT_THAT(logLines(), IsEmpty());
}

TEST_F(CallbackTest, PurchaseMessagesAreTranslated) {
    // Each of the eight slots reads ? except index 3, so picking a slot other than the one
    // LanguageID names shows up in the message box.
    engine::ValueVector texts(8, engine::Value("?"));
    texts[3] = engine::Value("Kauf fehlgeschlagen!");
    towerPositions["Purchase failed!"] = engine::Value(texts);
    LanguageID = 3;
    fireAndDrain([] { AndroidJNI::InAppPurchased("purchaseFailed"); });
    // towerPositions is a global, so the entry is removed before the checks and cannot reach
    // another test.
    towerPositions.clear();
    EXPECT_THAT(messageBoxes(), ElementsAre(MessageBox{"Kauf fehlgeschlagen!", ""}));
    // The stored flag keeps the untranslated word that was passed in.
    EXPECT_TRUE(committedBool("purchaseFailed"));
}

TEST_F(CallbackTest, QueriesAnswerOnTheCallingThread) {
    const std::string file = PLOVENHART_ASSETS "/images.tsv";
    // Both start at the opposite of the expected answer, so a query that never ran fails.
    bool found = false;
    bool missing = true;
    std::string modifier;
    // No drain follows: the answers must be there when the thread ends, and the join makes these
    // writes visible to the test.
    RecordingPlatform::fireFromPlatformThread([&] {
        found = AndroidJNI::isSoundFIleExist(file);
        missing = AndroidJNI::isSoundFIleExist(file + ".none");
        modifier = AndroidJNI::GetAccessModifier();
    });
    EXPECT_TRUE(found);
    EXPECT_FALSE(missing);
    EXPECT_EQ(modifier, "111");
}

}  // namespace
}  // namespace bridge_test
