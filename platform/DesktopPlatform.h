#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "platform/Overlays.h"
#include "platform/PlatformThread.h"

namespace platform {

struct DesktopSettings {
    // Screen reports are appended here, one line each.
    std::string analyticsLogPath;
    // The developer's page, opened by the more-apps button.
    std::string moreAppsUrl;
    // The picture handed to the game for its more-apps button (a path, or a name in the asset
    // pack); none keeps the button hidden.
    std::string moreAppsPicture;

    // The analytics log beside the save file, the developer page of the shipped app and the
    // promotion picture of the asset pack.
    static DesktopSettings defaults();
};

// The desktop's stand-in for the phone's platform layer. Ads, videos and purchases appear as
// labelled placeholder overlays on the running scene; sign-in always succeeds; the leaderboard
// keeps the best score per board in the store. Results are reported through the native
// callbacks from the platform's own thread, as a phone would.
class DesktopPlatform final : public bridge::PlatformChannel {
  public:
    explicit DesktopPlatform(DesktopSettings settings = DesktopSettings::defaults());
    ~DesktopPlatform() override;

    bool callStatic(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<bridge::PlatformArg>& args) override;

    // Blocks until the platform thread has delivered every report queued so far.
    void waitIdle();
    std::thread::id threadId() const { return thread_->id(); }

    // What the platform shows over the game.
    const OverlayHost& overlays() const { return *overlays_; }
    bool isMoreButtonShown() const { return moreButtonShown_; }
    bool isHomeScreenShown() const { return homeScreenShown_; }
    // The best score submitted to a board, 0 when none.
    static int bestScore(const std::string& leaderboardId);

  private:
    using Args = std::vector<bridge::PlatformArg>;
    using Handler = std::function<void(const Args&)>;
    using MethodKey = std::tuple<std::string, std::string, std::string>;

    void define(std::string_view className, const char* method, const char* signature, Handler handler);
    // Hands a native callback to the platform thread, which logs its name and makes it;
    // dropped once the platform is gone.
    using Reporter = std::function<void(const char* callback, std::function<void()> work)>;
    Reporter reporter() const;

    // Switches the game's more-apps button on and hands it the picture, as the phone does once
    // its promotion has loaded: here when the game first asks about its own button.
    void reportPromotion();
    void sendScreen(const std::string& name);
    void submitScore(const std::string& leaderboardId, int score);

    DesktopSettings settings_;
    std::shared_ptr<OverlayHost> overlays_;
    std::map<MethodKey, Handler> handlers_;
    bool moreButtonShown_ = false;
    bool homeScreenShown_ = false;
    bool promotionReported_ = false;
    // Last: stopped first, so nothing it runs outlives the platform.
    std::shared_ptr<PlatformThread> thread_;
};

}  // namespace platform
