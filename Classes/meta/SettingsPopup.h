/*
 * Declares a popup layer that is at once a settings screen and a receiver for game service
 * reports. Its nodes are built during init and kept as plain pointers into the scene tree, while
 * the two listeners are held by RefPtr. The private builders fill Content, the touch handlers act
 * on what they built, and the accessors lend the same nodes to other code. The pointers are null
 * until init has run, so a popup should come from create or createScene.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
// The header holds these types through pointers and RefPtr, so their names are enough here.
class KeyListener;
class Label;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

// The settings: leaderboard, achievements, the maker's other apps, sign-in, rate-us, the music
// and sound switches and the privacy and terms pages. Opened over the level map, the power-up
// screen or the pause screen; closing brings back the map or the power-up screen.
class SettingsPopup : public engine::Layer {
public:
    // Puts popups opened from here above Content and Backdrop, which are added without a z of
    // their own.
    static constexpr int ChildZ = 100;
    // Identifies the achievements popup among this layer's children. It equals ChildZ by value,
    // but one is a tag and the other a drawing order.
    static constexpr int AchievementsTag = 100;

    static engine::Scene* createScene();
    // The result can be null and is tested before use in createScene.
    static SettingsPopup* create();
    ~SettingsPopup() override;
    bool init() override;
    // The elapsed time is ignored; each call just refreshes the sign-in label.
    void update(float dt) override;
    void onKeyReleased(int keyCode);

    // The opening; it also shows the popup again when the achievements opened from it close.
    void Start_Vocal();
    // Needs Content and must not be repeated, since it adds its nodes without removing earlier
    // ones.
    void Create_PlayArea();
    // Ignores touches for `seconds`.
    void Touch_Method(float seconds);
    void EnableKeyBack();

    // Acts on the press itself and returns true even when no button was hit.
    virtual bool onTouchesBegan(const engine::Touch& touch);
    virtual void onTouchesMoved(const engine::Touch& touch);
    virtual void onTouchesEnded(const engine::Touch& touch);

    // Reports of the store's game service; they only log what they receive.
    virtual void onConnectionStatusChanged(int status);
    virtual void onScoreSubmitted(const std::string& leaderboard, long score, bool allTimeHigh, bool weeklyHigh,
                                  bool dailyHigh);
    virtual void onIncrementalAchievementUnlocked(const std::string& name);
    // Step reports come in int and double overloads. An argument of type long matches neither
    // better than the other, so such a call would not compile without a cast.
    virtual void onIncrementalAchievementStep(const std::string& name, int step);
    virtual void onIncrementalAchievementStepError(const std::string& name, int step, int code,
                                                   const std::string& message);
    virtual void onIncrementalAchievementStep(const std::string& name, double step);
    virtual void onIncrementalAchievementStepError(const std::string& name, double step, int code,
                                                   const std::string& message);
    virtual void onAchievementUnlocked(const std::string& name, bool newlyUnlocked);
    virtual void onAchievementUnlockError(const std::string& name, int code, const std::string& message);
    virtual void onAchievementsLoaded(bool forceReload, const std::string& metadata);
    virtual void onSetSteps(const std::string& name, int steps);
    virtual void onSetStepsError(const std::string& name, int steps, int code, const std::string& message);
    virtual void onSetSteps(const std::string& name, double steps);
    virtual void onSetStepsError(const std::string& name, double steps, int code, const std::string& message);
    virtual void onReveal(const std::string& name);
    virtual void onRevealError(const std::string& name, int code, const std::string& message);
    virtual void onMyScore(const std::string& leaderboard, int timeScope, int collectionScope, long score);
    virtual void onMyScoreError(const std::string& leaderboard, int timeScope, int collectionScope, int code,
                                const std::string& message);
    virtual void onPlayerCenteredScores(const std::string& leaderboard, int timeScope, int collectionScope,
                                        const std::string& scores);
    virtual void onPlayerCenteredScoresError(const std::string& leaderboard, int timeScope, int collectionScope,
                                             int code, const std::string& message);
    virtual void onGameData(const std::string& action, const std::string& name, const std::string& data,
                            const std::string& error);
    virtual void onSaveGameData(bool success, const std::string& error);
    virtual void onGameDataNames(const std::vector<std::string>& names, const std::string& error);

    // A music or a sound switch: its panel, its knob and its On/Off label.
    struct Switch {
        // Sits on Content and carries the other two as children, so they move and bounce with it.
        engine::Sprite* panel = nullptr;
        engine::Sprite* knob = nullptr;
        engine::Label* label = nullptr;
    };
    // The values index Switches, so a new kind needs a larger array as well as its own look in the
    // source file.
    enum SwitchKind { MusicSwitch, SoundSwitch };

    // The accessors lend nodes that belong to the popup's tree; callers must not keep them beyond
    // the popup's life.
    engine::Sprite* backdrop() const { return Backdrop; }
    engine::Layer* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseBtn; }
    engine::Sprite* leaderboardButton() const { return LeaderboardBtn; }
    engine::Sprite* achievementButton() const { return AchievementBtn; }
    engine::Sprite* moreAppsButton() const { return MoreAppsBtn; }
    engine::Sprite* signInButton() const { return SignInBtn; }
    engine::Sprite* rateUsButton() const { return RateUsBtn; }
    engine::Label* signInLabel() const { return SignInLabel; }
    engine::Label* privacyLink() const { return PrivacyLink; }
    engine::Label* termsLink() const { return TermsLink; }
    // Refers to the live entry, whose nodes FlipSwitch updates in place. The index is not checked,
    // so kind must be one of the enumerators.
    const Switch& switchOf(SwitchKind kind) const { return Switches[kind]; }

private:
    engine::Sprite* AddButton(const char* picture, engine::Point at, const char* text, engine::Point labelAt,
                              engine::Size box);
    engine::Label* AddLink(const char* text, engine::Point at, engine::Size box);
    void BuildSwitch(SwitchKind kind, engine::Point at);
    // Inverts the stored state and updates picture, label and volume together; BuildSwitch has to
    // come first.
    void FlipSwitch(SwitchKind kind);
    // Cannot be undone: input is switched off at once and the popup detaches itself when the
    // animation ends.
    void Close();
    engine::Layer* CreateAchievmentPopup();

    engine::Sprite* CloseBtn = nullptr;
    engine::Layer* Content = nullptr;
    engine::Label* Title = nullptr;
    engine::Sprite* LeaderboardBtn = nullptr;
    engine::Sprite* AchievementBtn = nullptr;
    engine::Sprite* MoreAppsBtn = nullptr;
    engine::Sprite* SignInBtn = nullptr;
    engine::Sprite* RateUsBtn = nullptr;
    std::array<Switch, 2> Switches{};
    // Same order as the list of icon pictures in Create_PlayArea.
    std::array<engine::Sprite*, 3> SocialIcons{};
    // The member shares its type's name, so inside the class the type has to be written as
    // engine::KeyListener.
    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Label* PrivacyLink = nullptr;
    engine::Label* TermsLink = nullptr;
    engine::Label* AndLabel = nullptr;
    engine::Label* SignInLabel = nullptr;
    // Its running actions are the tap lock. An endless action started on it would leave the popup
    // deaf to taps.
    engine::Sprite* Backdrop = nullptr;
    // Last touch in layer coordinates; the hit tests do not use it.
    engine::Point TouchLocation;
};
