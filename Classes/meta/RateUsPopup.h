#pragma once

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

// Asks the player to rate the game: Rate Now opens the app's store page, Later and the close
// button dismiss it. It sits over the settings and leaves them as they were.
class RateUsPopup : public engine::Layer {
public:
    static engine::Scene* createScene();
    static RateUsPopup* create();
    ~RateUsPopup() override;
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(int keyCode);

    void Start_Vocal();
    void EnabledKeyBack();

    virtual bool onTouchesBegan(const engine::Touch& touch);
    virtual void onTouchesMoved(const engine::Touch& touch);
    virtual void onTouchesEnded(const engine::Touch& touch);

    engine::Layer* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseBtn; }
    engine::Sprite* rateNowButton() const { return RateNowBtn; }
    engine::Sprite* laterButton() const { return LaterBtn; }

private:
    engine::Label* AddLabel(const char* text, const char* font, float size, engine::Size box, engine::Point at,
                            engine::Color4B colour, engine::Node* parent);
    // Close and Later: the content shrinks away and the popup goes.
    void Dismiss(engine::Sprite* button);

    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Sprite* Backdrop = nullptr;
    engine::Layer* Content = nullptr;
    engine::Sprite* Panel = nullptr;
    engine::Sprite* CloseBtn = nullptr;
    engine::Node* TitleHolder = nullptr;
    engine::Label* Title = nullptr;
    engine::Label* RateNowLabel = nullptr;
    engine::Label* LaterLabel = nullptr;
    engine::Sprite* RateNowBtn = nullptr;
    engine::Sprite* LaterBtn = nullptr;
    engine::Label* Message = nullptr;
    engine::Sprite* Stars = nullptr;
    engine::Point TouchLocation;
};
