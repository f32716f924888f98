#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class KeyListener;
class Label;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

class MoreAppBTNCommon;

// The pause menu over a paused floor: resume, the settings, the way out through the exit popup,
// and the music and sound switches.
class PauseScreen : public engine::Layer {
public:
    static constexpr int SettingsTag = 100;

    static PauseScreen* create();
    bool init() override;
    void EnabledKeyBack();
    // Gives the game its input back if the screen leaves while a switch tap holds it.
    void onDetach() override;

    virtual bool onTouchesBegan(const engine::Touch& touch);
    virtual void onTouchesMoved(const engine::Touch& touch);
    virtual void onTouchesEnded(const engine::Touch& touch);

    struct Switch {
        engine::Sprite* panel = nullptr;
        engine::Sprite* knob = nullptr;
        engine::Label* label = nullptr;
    };
    enum SwitchKind { MusicSwitch, SoundSwitch };

    engine::Sprite* panel() const { return Panel; }
    engine::Sprite* optionsButton() const { return OptionsBtn; }
    engine::Sprite* resumeButton() const { return ResumeBtn; }
    engine::Sprite* levelButton() const { return LevelBtn; }
    MoreAppBTNCommon* moreApps() const { return MoreApps; }
    const Switch& switchOf(SwitchKind kind) const { return Switches[kind]; }

private:
    engine::Sprite* AddButton(const char* picture, engine::Point from, const char* text);
    void BuildSwitch(SwitchKind kind, engine::Point at);
    void ShowSwitch(SwitchKind kind, bool on);
    // Brings the floor below back, its patience, sounds and music with it.
    void ResumeFloor();
    void releaseInput();

    engine::Sprite* Backdrop = nullptr;
    engine::Sprite* Panel = nullptr;
    MoreAppBTNCommon* MoreApps = nullptr;
    engine::Sprite* OptionsBtn = nullptr;
    engine::Sprite* ResumeBtn = nullptr;
    engine::Sprite* LevelBtn = nullptr;
    std::array<Switch, 2> Switches{};
    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    // A switch tap has shut all input for a moment and it is not back yet.
    bool InputHeld = false;
};
