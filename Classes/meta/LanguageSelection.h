#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class KeyListener;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

// Eight flags, one per language, with the current one greyed. A pick stores the language and
// puts up a new level map, so every text is looked up again.
class LanguageSelection : public engine::Layer {
public:
    static constexpr int FlagCount = 8;
    // The language each flag position sets.
    static constexpr std::array<int, FlagCount> LanguageAtFlag{0, 3, 2, 5, 1, 4, 7, 6};

    static engine::Scene* createScene();
    static LanguageSelection* create();
    ~LanguageSelection() override;
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(int keyCode);

    void Start_Vocal();
    void Create_PlayArea();
    // The flag position of a language; anything but 1..7 is the first flag.
    static int getLanguageID(int id);
    void Touch_Method(float seconds);
    void EnableKeyBack();

    virtual bool onTouchesBegan(const engine::Touch& touch);
    virtual void onTouchesMoved(const engine::Touch& touch);
    virtual void onTouchesEnded(const engine::Touch& touch);

    engine::Layer* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseBtn; }
    engine::Sprite* flag(int position) const { return Flags[static_cast<std::size_t>(position)]; }

private:
    engine::Sprite* CloseBtn = nullptr;
    engine::Layer* Content = nullptr;
    std::array<engine::Sprite*, FlagCount> Flags{};
    std::array<engine::Sprite*, FlagCount> Plates{};
    std::array<engine::Sprite*, FlagCount> Names{};
    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Sprite* Backdrop = nullptr;
    engine::Point TouchLocation;
};
