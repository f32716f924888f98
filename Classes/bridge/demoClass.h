#pragma once

#include <string>

// The game's requests to the platform layer: ads, promotion, purchases, sign-in and the
// leaderboard. Each call resolves its platform method at the moment of the call and does
// nothing when it cannot be resolved. Main thread only.
class demoClass {
  public:
    static void Promotion_HideMoreButton();
    static void Promotion_ShowMoreButton();
    // Whether the title screen is the one showing.
    static void Promotion_ShowHomeScreenPopup(bool shown);

    static void Show_Banner();
    static void Hide_Banner();
    static void ShowFullScreenAd();

    // Remembers `key` under "TempItem" for the reward callback, then asks for a video. Only
    // the last requested key is remembered.
    static void showVideoAd(std::string key);
    // The stored bool named `key`: a reward or a bought pack waiting to be granted.
    static bool isItemUnlock(std::string key);
    static bool checkInApp(const char* key);

    // Packs 1..12; any other number does nothing.
    static void getInApp(int pack);
    static void PurchaseInApp(const char* productId);

    static void signIn();
    static void signOut();
    static void submitScore(int score, const char* leaderboardId);
    static void showLeaderboard(const char* leaderboardId);

    // The back key on the title screen.
    static void getInstance();
    // The argument is not used.
    static void MoreAppBTNOnClickListener(bool unused);

    // Kept for the start-up sequence; the platform sets these up itself.
    static void Initialize_AdmobBanner();
    static void LoadPromotion();

    // Squeezes the running scene vertically to leave room for the banner.
    static void ScaleMyView_Global();
};

// Screen reports to the analytics service.
class GoogleAnalytics {
  public:
    static void sendScreen(const std::string& name);
};
