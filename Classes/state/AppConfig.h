#pragma once

// Account values of the shipped app that the game itself needs.

// The store game service's leaderboard of levels cleared.
inline constexpr char LeaderboardIdSetting[] = "plovenhart.leaderboard.levels";

// The maker's privacy policy, opened from the title screen.
inline constexpr char PrivacyPolicyUrl[] = "https://plovenhart.example/privacy";
