/*
 * Answers the game's calls to the phone's Java methods with desktop equivalents. The constructor
 * fills a table keyed by class, method and signature; callStatic finds the entry and runs its
 * handler on the caller's thread. Handlers set flags, open overlays or write the store, while
 * browser launches, analytics lines and callbacks into the game are queued on the platform thread.
 * An overlay's answer takes the same route back, through a reporter that holds the thread weakly.
 */
#include "platform/DesktopPlatform.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/bridge/PlatformConfig.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resource/FileUtils.h"
#include "engine/store/SqliteStore.h"
#include "platform/OpenUrl.h"

namespace platform {

namespace {

using bridge::config::kAdActivityClass;
using bridge::config::kAnalyticsClass;
using bridge::config::kAndroidJniClass;
using bridge::config::kAppActivityClass;

constexpr const char* kNoArgs = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

// A missing argument, or one of another type, reads as an empty string, so the handler still runs.
std::string stringArg(const std::vector<bridge::PlatformArg>& args, std::size_t i) {
    const auto* value = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return value != nullptr ? *value : std::string();
}

// A missing or non-int argument reads as 0, a score that submitScore doesn't store.
int intArg(const std::vector<bridge::PlatformArg>& args, std::size_t i) {
    const auto* value = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
    return value != nullptr ? *value : 0;
}

std::string leaderboardKey(const std::string& leaderboardId) {
    return "DesktopLeaderboard_" + leaderboardId;
}

void appendLine(const std::string& path, const std::string& line) {
    std::error_code error;
    // The error_code overload doesn't throw on a file system error; an unusable directory shows up
    // as the failed open below, which is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::app);
    if (!out) {
        engine::log("analytics: cannot write %s", path.c_str());
        return;
    }
    out << line << '\n';
}

}  // namespace

DesktopSettings DesktopSettings::defaults() {
    // The file name is appended without a separator, so the data directory has to end with one for
    // the log to land inside it.
    return {engine::defaultDataDirectory() + "analytics.log", "https://vorstell.example/apps",
            "DesktopMoreApps.png"};
}

DesktopPlatform::DesktopPlatform(DesktopSettings settings)
    : settings_(std::move(settings)),
      overlays_(std::make_shared<OverlayHost>()),
      thread_(std::make_shared<PlatformThread>()) {
    // Handlers and overlay callbacks copy this reporter. Because it refers to the thread weakly, a
    // copy that outlives the platform doesn't keep the thread alive.
    const auto report = reporter();

    // Hiding triggers the promotion report just as showing does, so whichever call comes first
    // sets it off.
    define(kAppActivityClass, "hideMore", kNoArgs, [this](const Args&) {
        moreButtonShown_ = false;
        reportPromotion();
    });
    define(kAppActivityClass, "showMore", kNoArgs, [this](const Args&) {
        moreButtonShown_ = true;
        reportPromotion();
    });
    define(kAppActivityClass, "mainScreenTrue", kNoArgs, [this](const Args&) { homeScreenShown_ = true; });
    define(kAppActivityClass, "mainScreenFalse", kNoArgs, [this](const Args&) { homeScreenShown_ = false; });
    define(kAppActivityClass, "adshow", kNoArgs, [this](const Args&) { overlays_->showBanner(); });
    define(kAppActivityClass, "adhide", kNoArgs, [this](const Args&) { overlays_->hideBanner(); });
    define(kAppActivityClass, "signin", kNoArgs,
           [report](const Args&) { report("SignInSuccessfully", [] { AndroidJNI::SignInSuccessfully(); }); });
    define(kAppActivityClass, "signout", kNoArgs, [report](const Args&) {
        report("SignOutSuccessfully", [] { AndroidJNI::SignOutSuccessfully(); });
    });
    define(kAppActivityClass, "submitScore", "(Ljava/lang/String;I)V",
           [this](const Args& args) { submitScore(stringArg(args, 0), intArg(args, 1)); });
    define(kAppActivityClass, "showLeaderboard", kStringArg, [this](const Args& args) {
        const std::string id = stringArg(args, 0);
        overlays_->showLeaderboard(id, bestScore(id));
    });
    define(kAppActivityClass, "getInstance", kNoArgs,
           [](const Args&) { engine::log("getInstance: the desktop has no app menu to show"); });
    // Off the main thread: the browser may take a while to take the address.
    define(kAppActivityClass, "MoreAppBTNOnClickListenerF", kNoArgs,
           [this](const Args&) { thread_->run([url = settings_.moreAppsUrl] { openUrl(url); }); });

    define(kAdActivityClass, "showInterstitialAd", kNoArgs, [this, report](const Args&) {
        // A tap and the timeout both end here, so the game gets the same callback with true either
        // way.
        overlays_->showInterstitial(
            [report] { report("FullAdClosedCallback", [] { AndroidJNI::FullAdClosedCallback(true); }); });
    });
    define(kAdActivityClass, "showVideoAd", kNoArgs, [this, report](const Args&) {
        overlays_->showRewardedVideo([report](bool completed) {
            if (completed) {
                report("getReward", [] { AndroidJNI::getReward(); });
            } else {
                report("videoFailCallback", [] { AndroidJNI::videoFailCallback(); });
            }
        });
    });

    define(kAndroidJniClass, "AndroidPurchaseInApp", kStringArg, [this, report](const Args& args) {
        // The id is captured by value because `args` refers to the caller's vector, which may be
        // gone when the player answers.
        overlays_->askPurchase(stringArg(args, 0), [report, id = stringArg(args, 0)](bool confirmed) {
            if (confirmed) {
                // Both calls sit in one job, so the product id goes first and no other queued
                // report comes between it and the success marker.
                report("InAppPurchased", [id] {
                    AndroidJNI::InAppPurchased(id);
                    AndroidJNI::InAppPurchased("purchaseSucceed");
                });
            } else {
                report("InAppPurchased", [] { AndroidJNI::InAppPurchased("purchaseFailed"); });
            }
        });
    });
    // The game drops its banner squeeze when no scene runs yet; the desktop has no taskbar.
    define(kAndroidJniClass, "taskbarRemoveCallback", kNoArgs, [](const Args&) {});

    define(kAnalyticsClass, "sendScreen", kStringArg,
           [this](const Args& args) { sendScreen(stringArg(args, 0)); });
}

// After the thread, the handlers go and then the overlay host, which closes what is still open
// without running the overlays' callbacks.
DesktopPlatform::~DesktopPlatform() = default;

// Returns false when no handler matches. All three strings must be equal, so a known method name
// with a different signature isn't found either.
bool DesktopPlatform::callStatic(const std::string& className, const std::string& method,
                                 const std::string& signature, const std::vector<bridge::PlatformArg>& args) {
    const auto found = handlers_.find({className, method, signature});
    if (found == handlers_.end()) return false;
    found->second(args);
    return true;
}

void DesktopPlatform::waitIdle() {
    thread_->waitIdle();
}

int DesktopPlatform::bestScore(const std::string& leaderboardId) {
    return engine::Director::get().store().getInt(leaderboardKey(leaderboardId), 0);
}

// Defining the same class, method and signature again replaces the earlier handler.
void DesktopPlatform::define(std::string_view className, const char* method, const char* signature,
                             Handler handler) {
    handlers_[{std::string(className), method, signature}] = std::move(handler);
}

DesktopPlatform::Reporter DesktopPlatform::reporter() const {
    return
        [thread = std::weak_ptr<PlatformThread>(thread_)](const char* callback, std::function<void()> work) {
            const auto running = thread.lock();
            if (running == nullptr) return;
            // `callback` is stored as a bare pointer and read later on the platform thread, so it
            // must point to storage that lasts, such as the string literals used here.
            running->run([callback, work = std::move(work)] {
                engine::log("desktop platform -> %s", callback);
                work();
            });
        };
}

void DesktopPlatform::reportPromotion() {
    if (promotionReported_ || settings_.moreAppsPicture.empty()) return;
    // Set before anything is queued, so later showMore and hideMore calls return at the check
    // above.
    promotionReported_ = true;
    const auto report = reporter();
    report("isMoreAppShowFromService", [] { AndroidJNI::isMoreAppShowFromService(true); });
    // The phone hands over a full path in its own file system; here the pack's file is one.
    const engine::FileUtils& files = engine::Director::get().files();
    std::string picture = settings_.moreAppsPicture;
    // A name the file lookup doesn't know is handed over unchanged.
    if (files.exists(picture)) picture = files.fullPath(picture);
    report("getMorePath", [picture] { AndroidJNI::getMorePath(picture); });
}

void DesktopPlatform::sendScreen(const std::string& name) {
    const auto seconds = static_cast<long long>(engine::Director::get().clock().now());
    // The job gets copies of the path and the finished line, so on the platform thread it touches
    // neither the director nor this object.
    thread_->run([path = settings_.analyticsLogPath, line = std::to_string(seconds) + "\t" + name] {
        appendLine(path, line);
    });
}

void DesktopPlatform::submitScore(const std::string& leaderboardId, int score) {
    auto& store = engine::Director::get().store();
    // A score must beat the stored best: with 120 stored, another 120 returns here, while 121 is
    // written and flushed at once. An empty board reads as 0, so zero and negative scores aren't
    // stored.
    if (score <= bestScore(leaderboardId)) return;
    store.setInt(leaderboardKey(leaderboardId), score);
    store.flush();
}

}  // namespace platform
