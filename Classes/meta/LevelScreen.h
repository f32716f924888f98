#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class KeyListener;
class Label;
class Node;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine
class TopPanel;

class MoreAppBTNCommon;

// The level map: 60 levels on six pages with their stars, the star total, the side buttons that
// open the menu popups, and the currency bar. Every popup over the map is its child and brings
// the map back through `EnterLevelScreen` when it closes.
class LevelScreen : public engine::Layer {
public:
    static constexpr int LevelCount = 60;
    static constexpr int LevelsPerPage = 10;
    static constexpr int PageCount = LevelCount / LevelsPerPage;
    static constexpr int PopupZ = 1000;
    static constexpr int TopPanelZ = 10000;
    static constexpr int LevelScreenTopPanelTag = 555;

    // View ids: the map itself and the popups that stand for it while they are open. A popup's
    // tag is its view id x 1010.
    static constexpr int MapView = 1;
    static constexpr int UpgradeView = 2;
    static constexpr int PowerUpView = 3;
    static constexpr int AchievementsView = 6;
    static constexpr int DailyChallengeView = 7;
    static constexpr int LanguageView = 8;
    static constexpr int SettingsView = 9;
    static constexpr int ViewTag(int view) { return view * 1010; }

    enum SideButton { Home, Upgrade, Achievements, Language, Leaderboard, Settings, DailyChallenge, SideButtonCount };

    static engine::Scene* createScene();
    static LevelScreen* create();
    bool init() override;
    void createPlayArea();

    // Brings the map in: after it is built, and whenever a popup over it closes.
    void EnterLevelScreen();
    void EnterPowerupPoup();
    void EnterUpgradeScreen();
    void EnterAchievmentScreen();
    void EnterDailyChallengeScreen();
    void EnterLanguageSelection();
    void EnterSettingScreen();
    // Closes whatever the current view id names (the map's own elements for the map).
    void ExitCurrentScreen();
    void ExitLevelScreen();
    void HideLevelButtons();
    void ShowLevelButtons();

    void checkDailyChallengeCompleted();
    void HideShowAchievementExclm(bool shown);

    void EnableTouch();
    void DisableTouch();
    void DailyRewardCallback();
    void EnabledKeyBack();
    void DisableKeyBack();

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);
    void onKeyReleased(int keyCode);

    // The currency bar: every popup over the map that moves currency goes through it.
    TopPanel* TopPanelLayer = nullptr;

    int currentViewId() const { return CurrentViewId; }
    int previousViewId() const { return PreviousViewId; }
    int currentPage() const { return Page; }
    engine::Sprite* background() const { return Background; }
    engine::Sprite* sideButton(SideButton button) const { return Sides[button].button; }
    engine::Sprite* nextPageButton() const { return NextPage; }
    engine::Sprite* previousPageButton() const { return PrevPage; }
    engine::Node* pageLayer() const { return PageLayer; }
    engine::Sprite* totalStarsPlate() const { return StarPlate; }
    engine::Label* totalStarsLabel() const { return StarTotal; }
    engine::Sprite* achievementMark() const { return AchievementMark; }
    engine::Sprite* dailyMark() const { return DailyMark; }
    engine::Sprite* thumbnail(int level) const { return Thumbs[static_cast<std::size_t>(level)].thumb; }
    engine::Label* levelNumber(int level) const { return Thumbs[static_cast<std::size_t>(level)].number; }
    engine::Sprite* star(int level, int star) const {
        return Thumbs[static_cast<std::size_t>(level)].stars[static_cast<std::size_t>(star)];
    }
    MoreAppBTNCommon* moreApps() const { return MoreApps; }
    engine::Sprite* diamond(int level) const { return Thumbs[static_cast<std::size_t>(level)].diamond; }

private:
    struct Thumb {
        engine::Sprite* thumb = nullptr;
        engine::Label* number = nullptr;
        engine::Sprite* diamond = nullptr;
        std::array<engine::Sprite*, 3> stars{};
    };
    struct Side {
        engine::Sprite* button = nullptr;
        engine::Point created, shown, hidden;
    };

    void CreateSideButtons();
    void CreateThumbnail(int level);
    void ShowStars(int level, bool reveal);
    void SetViewId(int view);
    // Adds a popup of the view table over the map; a popup not in this build brings the map back.
    void OpenPopup(int view, engine::Layer* popup, const char* name);
    bool IsPopupOpen() const;
    bool Answers(const engine::Sprite* button, engine::Point world) const;
    void OpenFromSideButton(SideButton button);
    void OpenLevel(int level);
    void ShowLeaderboard();
    void GoToTitle(float delay, float fade);
    void OpenDailyReward();
    void OpenUpgradeAfterWin();
    void LockFor(float seconds);

    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Sprite* Background = nullptr;
    std::array<Side, SideButtonCount> Sides{};
    engine::Sprite* AchievementMark = nullptr;
    engine::Sprite* DailyMark = nullptr;
    int Page = 1;
    engine::Node* PageLayer = nullptr;
    std::array<Thumb, LevelCount> Thumbs{};
    engine::Sprite* NextPage = nullptr;
    engine::Sprite* PrevPage = nullptr;
    engine::Sprite* StarPlate = nullptr;
    engine::Label* StarTotal = nullptr;
    MoreAppBTNCommon* MoreApps = nullptr;
    int CurrentViewId = MapView;
    int PreviousViewId = MapView;
};
