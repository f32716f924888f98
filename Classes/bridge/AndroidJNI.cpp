/*
 * Carries reports from the platform layer into the game: they change the saved store, a few global
 * flags, the asset search paths or the director's state, or end in the log. A callback with an
 * effect copies its arguments into a lambda and queues it on the director for the main thread.
 * Store keys tie it to demoClass: showVideoAd leaves a key under "TempItem", getReward later turns
 * that key into a true bool, and isItemUnlock reads it. Text from the platform is checked before
 * it becomes a purchase key, a banner height or a search folder.
 */
#include "Classes/bridge/AndroidJNI.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/bridge/PlatformConfig.h"
#include "Classes/bridge/demoClass.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resource/FileUtils.h"

namespace {

// Everything a callback changes is changed on the main thread, where the screens poll it.
void onMainThread(std::function<void()> work) {
    // The work runs later from the director's queue, so a lambda given here must own its data; a
    // captured string_view could point at text that is already gone.
    engine::Director::get().post(std::move(work));
}

engine::Store& store() {
    return engine::Director::get().store();
}

// The result message of a purchase status word; null for anything else.
const char* statusMessage(const std::string& word) {
    // Words match whole and with their exact case, and null doubles as the "not a status word"
    // answer that InAppPurchased tests.
    if (word == "purchaseSucceed") return "Purchased successfully!";
    if (word == "purchaseFailed") return "Purchase failed!";
    if (word == "alreadyPurchased") return "Product already purchased.";
    return nullptr;
}

bool isProductId(const std::string& id) {
    return std::find(bridge::config::kProductIds.begin(), bridge::config::kProductIds.end(), id) !=
           bridge::config::kProductIds.end();
}

// The banner height: a whole decimal number 0..1000, nothing else.
std::optional<int> parseBannerPixels(std::string_view text) {
    // The digit check comes first because from_chars would accept a leading minus sign. Leading
    // zeros are fine: "0050" gives 50.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A long digit string such as "99999999999" sets the range error, while "1001" parses and is
    // turned away by the limit.
    if (error != std::errc() || end != text.data() + text.size() || value > 1000) return std::nullopt;
    return value;
}

void logEntries(const char* callback, const std::vector<std::string>& entries) {
    for (const auto& entry : entries) engine::log("%s : %s", callback, entry.c_str());
}

}  // namespace

void AndroidJNI::getReward() {
    onMainThread([] {
        // Read before the request is cleared below; the single flush then follows both the raised
        // bool and the emptied key.
        const std::string key = store().getString("TempItem");
        store().setBool(key, true);
        // One payout per request: a repeated callback must not re-arm a reward the screen has
        // already granted and reset.
        store().setString("TempItem", "");
        store().flush();
    });
}

void AndroidJNI::videoFailCallback() {}

void AndroidJNI::InAppPurchased(std::string_view productIdOrStatus) {
    onMainThread([key = std::string(productIdOrStatus)] {
        const char* message = statusMessage(key);
        // The name comes from outside: only pack ids and status words may become store keys.
        if (message == nullptr && !isProductId(key)) {
            engine::log("InAppPurchased: unknown product id ignored: %s", key.c_str());
            return;
        }
        // A status word is stored under its own name too, so "purchaseFailed" becomes a true bool
        // just as a pack id does. A pack id raises its bool without a message box.
        store().setBool(key, true);
        store().flush();
        if (message != nullptr) engine::Director::get().messageBox(MultiLanguage(message), "");
    });
}

void AndroidJNI::SignInSuccessfully() {
    onMainThread([] { isSignIn = true; });
}

void AndroidJNI::SignOutSuccessfully() {
    onMainThread([] { isSignIn = false; });
}

void AndroidJNI::isMoreAppShowFromService(bool show) {
    // The leading :: picks the global flag; without it the name would mean this member function.
    onMainThread([show] { ::isMoreAppShowFromService = show; });
}

void AndroidJNI::getMorePath(std::string_view picturePath) {
    onMainThread([path = std::string(picturePath)] {
        MoreAppPath = path;
        engine::log("MoreAppBTNImgPath : %s", path.c_str());
    });
}

void AndroidJNI::isshowFullAdAtLevelScreenFromService(bool show) {
    onMainThread([show] { ::isshowFullAdAtLevelScreenFromService = show; });
}

void AndroidJNI::PauseView() {
    onMainThread([] { engine::Director::get().pause(); });
}

void AndroidJNI::ResumeView() {
    onMainThread([] { engine::Director::get().resume(); });
}

bool AndroidJNI::isSoundFIleExist(std::string_view path) {
    return engine::Director::get().files().exists(std::string(path));
}

std::string AndroidJNI::GetAccessModifier() {
    return "111";
}

void AndroidJNI::ScaleMyView(std::string_view pixels) {
    onMainThread([text = std::string(pixels)] {
        const auto value = parseBannerPixels(text);
        if (!value) {
            engine::log("ScaleMyView: not a banner height in 0..1000, ignored: %s", text.c_str());
            return;
        }
        // The stored value is one above the height: "50" gives 51 and "0" gives 1.
        // ScaleMyView_Global reads it, so it must be set before that call.
        ScalePixels = static_cast<float>(*value + 1);
        // Without a running scene there is nothing to squeeze, so the platform gets a callback
        // instead.
        if (engine::Director::get().runningScene() != nullptr) {
            demoClass::ScaleMyView_Global();
        } else {
            bridge::callPlatform(bridge::config::kAndroidJniClass, "taskbarRemoveCallback", "()V");
        }
    });
}

void AndroidJNI::getMountFilePath(std::string_view mountPath) {
    onMainThread([mount = std::string(mountPath)] {
        const std::string folder = mount + "/" + std::string(bridge::config::kMountFolderName);
        std::error_code error;
        // The path comes from outside: without the folder every asset would go missing.
        if (mount.empty() || !std::filesystem::is_directory(folder, error)) {
            engine::log("getMountFilePath: no folder %s, search paths kept", folder.c_str());
            return;
        }
        engine::Director::get().files().setSearchPaths({folder});
    });
}

void AndroidJNI::isAdColonyAdAvailable() {
    onMainThread([] {
        engine::Director::get().messageBox("AdColony ad Available", "AdColony ad Available");
        store().setBool("isAdColonyAdAvailable", true);
    });
}

void AndroidJNI::AdColonyVideoShown() {
    onMainThread([] {
        engine::Director::get().messageBox("AdColony Video Compelte", "AdColony Video Compelte");
        store().setBool("isAdColonyAdAvailable", false);
    });
}

void AndroidJNI::FullAdClosedCallback(bool) {}

void AndroidJNI::isAdLoadFirstTimeAtLevelFromService(bool) {}

void AndroidJNI::isRewardedVideoAdDisplayFromService(bool) {}

void AndroidJNI::getMoreAppImgPath(const std::vector<std::string>& first,
                                   const std::vector<std::string>& second) {
    onMainThread([first, second] {
        logEntries("getMoreAppImgPath", first);
        logEntries("getMoreAppImgPath", second);
    });
}

void AndroidJNI::getMoreAppBtnImgPath(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second) {
    onMainThread([first, second] {
        logEntries("getMoreAppBtnImgPath", first);
        logEntries("getMoreAppBtnImgPath", second);
    });
}

void AndroidJNI::getMoreAppExtras(const std::vector<int>& extras) {
    onMainThread([extras] {
        for (int extra : extras) engine::log("getMoreAppExtras : %d", extra);
    });
}

void AndroidJNI::CamaraCallback() {}

void AndroidJNI::SingleGalleryCallback() {}

void AndroidJNI::CamaraCloseCallback() {}

void AndroidJNI::saveShareCallback() {}
