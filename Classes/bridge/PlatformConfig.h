#pragma once

#include <array>
#include <string_view>

// Names the platform layer is known by. The package path and the folder inside the expansion
// mount are account values of the shipped app; they live here and nowhere else.
namespace bridge::config {

// The app's activity: ads, promotion, sign-in, leaderboard.
inline constexpr std::string_view kAppActivityClass = "com/vorstell/quillmere/AppActivity";
// The bridge class: purchases; it also declares the native callbacks.
inline constexpr std::string_view kAndroidJniClass = "com/vorstell/quillmere/AndroidJNI";
// Interstitial and rewarded video.
inline constexpr std::string_view kAdActivityClass = "com/vorstell/quillmere/AdActivity";
// Screen reports.
inline constexpr std::string_view kAnalyticsClass = "com/vorstell/quillmere/AnalyticsTracker";

// Folder under the expansion mount path that holds the game's files.
inline constexpr std::string_view kMountFolderName = "assets";

// Store product ids of the consumable currency packs, by pack number 1..12.
inline constexpr std::array<std::string_view, 12> kProductIds = {
    "YEScom.vorstell.quillmere.1000c",  "YEScom.vorstell.quillmere.4000c", "YEScom.vorstell.quillmere.10000c",
    "YEScom.vorstell.quillmere.25000c", "YEScom.vorstell.quillmere.20d",   "YEScom.vorstell.quillmere.70d",
    "YEScom.vorstell.quillmere.300d",   "YEScom.vorstell.quillmere.1000d", "YEScom.vorstell.quillmere.30e",
    "YEScom.vorstell.quillmere.90e",    "YEScom.vorstell.quillmere.180e",  "YEScom.vorstell.quillmere.2000e",
};

}  // namespace bridge::config
