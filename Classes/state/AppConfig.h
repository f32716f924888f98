#pragma once

// Account values of the shipped app that the game itself needs.

// The store game service's leaderboard of levels cleared.
inline constexpr char LeaderboardIdSetting[] = "plovenhart.leaderboard.levels";

// The maker's privacy policy, opened from the title screen.
inline constexpr char PrivacyPolicyUrl[] = "https://plovenhart.example/privacy";

// The app store's web pages: the maker's list of apps and this app's own page.
inline constexpr char DeveloperPageUrl[] = "https://play.google.com/store/apps/developer?id=Vorstell";
inline constexpr char AppStorePageUrl[] = "https://play.google.com/store/apps/details?id=com.vorstell.quillmere";

// The maker's privacy and terms pages, opened from the settings.
inline constexpr char PrivacyPageUrl[] = "https://vorstell.example/home/privacy-policy";
inline constexpr char TermsPageUrl[] = "https://vorstell.example/home/terms-of-use";
