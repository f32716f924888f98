/*
 * Sends the game's requests to the platform as static calls through callPlatform, and reads and
 * writes the store keys their answers come back on. A call that finds no channel or method yields
 * false, which is ignored here except by sendScreen, which logs it. showVideoAd and isItemUnlock
 * are the two ends of a reward, with AndroidJNI::getReward raising the bool between them.
 * ScaleMyView_Global works the other way, fitting the running scene to the banner height the
 * platform reported.
 */
#include "Classes/bridge/demoClass.h"

#include <algorithm>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/bridge/PlatformConfig.h"
#include "Classes/state/GameGlobals.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {

using bridge::callPlatform;
using namespace bridge::config;

constexpr const char* kNoArgs = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

engine::Store& store() {
    return engine::Director::get().store();
}

std::string text(const char* s) {
    // A null pointer becomes an empty string, because building a std::string from null is
    // undefined.
    return s != nullptr ? std::string(s) : std::string();
}

}  // namespace

void demoClass::Promotion_HideMoreButton() {
    callPlatform(kAppActivityClass, "hideMore", kNoArgs);
}

void demoClass::Promotion_ShowMoreButton() {
    callPlatform(kAppActivityClass, "showMore", kNoArgs);
}

void demoClass::Promotion_ShowHomeScreenPopup(bool shown) {
    callPlatform(kAppActivityClass, shown ? "mainScreenTrue" : "mainScreenFalse", kNoArgs);
}

void demoClass::Show_Banner() {
    callPlatform(kAppActivityClass, "adshow", kNoArgs);
}

void demoClass::Hide_Banner() {
    callPlatform(kAppActivityClass, "adhide", kNoArgs);
}

void demoClass::ShowFullScreenAd() {
    callPlatform(kAdActivityClass, "showInterstitialAd", kNoArgs);
}

void demoClass::showVideoAd(std::string key) {
    // Flushed first: the payout may come back after the app was killed and restarted.
    store().setString("TempItem", key);
    store().flush();
    callPlatform(kAdActivityClass, "showVideoAd", kNoArgs);
}

bool demoClass::isItemUnlock(std::string key) {
    return store().getBool(key, false);
}

bool demoClass::checkInApp(const char* key) {
    return store().getBool(text(key), false);
}

void demoClass::getInApp(int pack) {
    if (pack < 1 || pack > static_cast<int>(kProductIds.size())) return;
    // Pack numbers start at 1, so pack 5 reads index 4, the id ending in "20d". The temporary
    // string lives until the call returns, which keeps the pointer valid.
    PurchaseInApp(std::string(kProductIds[pack - 1]).c_str());
}

void demoClass::PurchaseInApp(const char* productId) {
    callPlatform(kAndroidJniClass, "AndroidPurchaseInApp", kStringArg, {text(productId)});
}

void demoClass::signIn() {
    callPlatform(kAppActivityClass, "signin", kNoArgs);
}

void demoClass::signOut() {
    callPlatform(kAppActivityClass, "signout", kNoArgs);
}

void demoClass::submitScore(int score, const char* leaderboardId) {
    // The arguments follow the signature, text first and number second, the reverse of this
    // method's own parameters.
    callPlatform(kAppActivityClass, "submitScore", "(Ljava/lang/String;I)V", {text(leaderboardId), score});
}

void demoClass::showLeaderboard(const char* leaderboardId) {
    callPlatform(kAppActivityClass, "showLeaderboard", kStringArg, {text(leaderboardId)});
}

void demoClass::getInstance() {
    callPlatform(kAppActivityClass, "getInstance", kNoArgs);
}

void demoClass::MoreAppBTNOnClickListener(bool) {
    callPlatform(kAppActivityClass, "MoreAppBTNOnClickListenerF", kNoArgs);
}

void demoClass::Initialize_AdmobBanner() {}

void demoClass::LoadPromotion() {}

void demoClass::ScaleMyView_Global() {
    engine::Scene* scene = engine::Director::get().runningScene();
    if (scene == nullptr) return;
    float r = 0;
    if (store().getBool("Ad_Gravity_Bottom")) {
        scene->setAnchor({0.5f, 1.0f});
        r = ScalePixels / 100.0f;
    } else {
        scene->setAnchor({0.5f, 0.0f});
        r = ScalePixels / -100.0f + 0.01f;
    }
    // A banner as tall as the screen or taller must not stretch the scene past the window.
    r = std::min(r, 1.0f);
    // A value below 1 becomes one fixed squeeze: a height of 50 arrives as 51 and gives 0.51 with
    // bottom gravity or -0.50 with top gravity, and both end as 0.93.
    if (r < 1.0f) r = 0.93f;
    // A repeated report that leads to the same scale leaves the scene alone.
    if (r != scene->scaleY()) {
        scene->setScaleY(r);
        scene->run(engine::act::scaleTo(0, 1.0f, r));
    }
}

void GoogleAnalytics::sendScreen(const std::string& name) {
    if (!callPlatform(kAnalyticsClass, "sendScreen", kStringArg, {name})) {
        engine::log("Failed to find static method of sendScreen");
    }
}
