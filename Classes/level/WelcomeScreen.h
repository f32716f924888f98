#pragma once

#include "Classes/level/LevelGeneration.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The popup before a level: it generates the level, shows its number, customers, coin target,
// time and goal, and starts it either with PLAY for 10 store units or with a rewarded video.
// Whichever comes first starts the level; nothing after it starts it again.
class WelcomeScreen : public engine::Layer, public LevelGeneration {
public:
    static constexpr int WelcomeScreenTag = 2670;
    static constexpr int PlayCost = 10;
    static constexpr int ShortagePopupZ = 10000;
    static constexpr const char* VideoRewardKey = "item__1";

    static WelcomeScreen* create();
    static engine::Scene* createScene();
    bool init() override;
    // Polls the video reward, only once the video button was tapped.
    void update(float dt) override;

    void EntryEffect();
    void EnabledKeyBack();
    void DisableKeyBack();
    void EnableTouch();
    void DisableTouch();

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);
    void onKeyReleased(int keyCode);

    engine::Sprite* backdrop() const { return Backdrop; }
    engine::Layer* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::Sprite* playButton() const { return PlayButton; }
    engine::Sprite* videoButton() const { return VideoButton; }
    engine::Label* levelLabel() const { return LevelLabel; }
    engine::Label* patientLabel() const { return PatientLabel; }
    engine::Label* coinTargetLabel() const { return CoinTargetLabel; }
    engine::Label* timeLabel() const { return TimeLabel; }
    engine::Sprite* goalPicture() const { return GoalPictureSprite; }
    engine::Label* goalLabel() const { return GoalLabel; }
    // Set by the first PLAY or reward that starts the level.
    bool isStarting() const { return Starting; }
    engine::TouchListener* touchListener() const { return Listener.get(); }
    engine::KeyListener* keyListener() const { return KeyBack.get(); }

private:
    void buildViews();
    void buildLeftPanel();
    void buildRightPanel();
    void closeTapped();
    void playTapped();
    void videoTapped();
    void grantVideoReward();
    // The one way into the level: locks the popup and stops the video poll.
    bool beginStart();
    void armPowerUp();
    void flyStoreUnits();
    void goToFloor();

    engine::RefPtr<engine::KeyListener> KeyBack;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Sprite* Backdrop = nullptr;
    engine::Layer* Content = nullptr;
    engine::Sprite* CloseButton = nullptr;
    engine::Sprite* LeftPanel = nullptr;
    engine::Sprite* RightPanel = nullptr;
    engine::Label* LevelLabel = nullptr;
    engine::Label* PatientLabel = nullptr;
    engine::Label* CoinTargetLabel = nullptr;
    engine::Label* TimeLabel = nullptr;
    engine::Sprite* GoalPictureSprite = nullptr;
    engine::Label* GoalLabel = nullptr;
    engine::Sprite* PlayButton = nullptr;
    engine::Sprite* VideoButton = nullptr;
    bool Starting = false;
};
