#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

class HintAnimation;

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

// Where the floor puts an open service popup: above everything on the floor but the result
// popups and the pause screen, tagged with the served customer's tag plus this offset.
constexpr int ServicePopupZ = 1000;
constexpr int ServicePopupTagOffset = 8000;

// The frame every service mini-game is played in: a dark backdrop, a body that grows in with the
// game's title and pictures, a 20-second time bar with three hearts, the success sequence and the
// one report to the floor. Time-over reports like a win, so a service always counts as done once
// its popup closes; whichever of the two reports first removes the popup and so cancels the other.
//
// A game derives from it, builds its pictures in `buildGame`, plays through the three touch
// handlers and calls `viewComplete` when it is won.
class ServicePopup : public engine::Layer {
public:
    // What a popup needs of the floor it is opened on: the report that the service is done.
    class Floor {
    public:
        virtual ~Floor() = default;
        virtual void ActivityDoneCallBack(int WhichStation, int ChairIndex) = 0;
    };

    // How the frame is put together: most games open 0.1 s after creation with a translated
    // title; the hat and cloth-selection games report themselves to analytics, open after 1.0 s
    // and show their title as written.
    enum class Order { Standard, Late };
    struct Look {
        std::string title;
        engine::Point titlePosition;
        Order order = Order::Standard;
        // The screen name reported to analytics (the late order only).
        std::string screenName;
        // The name of the step that switches the back key on, 1.0 s after creation.
        std::string keyBackStep = "EnabledKeyBack";
    };

    // Seconds from the opening to time-over.
    static constexpr float TimeBarSeconds = 20.0f;

    // Adds the popup over the floor the way the floor opens a service, then hands it the station
    // it serves; the popup reads neither until it reports.
    static void openOn(engine::Node* floor, ServicePopup* popup, int customerTag, int whichStation, int chairIndex);

    explicit ServicePopup(Look look) : look_(std::move(look)) {}
    bool init() override;

    // The opening: backdrop and body come in, the tagged pictures jump once, the time bar starts.
    void Start_Vocal();
    void showPrograssBar();
    // The win: a burst, the body closes, and the report follows 1.0 s later. Games that are won
    // in steps override it and pass on only once they are.
    virtual void viewComplete();
    void EnabledKeyBack();
    // Whether a point in the popup's space lies on the node, wherever the node sits in the tree.
    bool IsTapped(const engine::Node* node, engine::Point point) const;

    // Written by the floor after creation and handed back in the report.
    int ChairIndex = 0;
    int WhichStation = 0;

    HintAnimation* hint() const { return hint_; }
    engine::Sprite* backdrop() const { return backdrop_; }
    engine::Layer* body() const { return body_; }
    engine::Sprite* popupBack() const { return back_; }
    engine::Label* title() const { return title_; }
    engine::Sprite* timeBarBack() const { return barBack_; }
    engine::ProgressTimer* timeBar() const { return bar_; }
    engine::Sprite* heart(int index) const { return hearts_[index]; }
    engine::KeyListener* keyListener() const { return keys_.get(); }
    engine::TouchListener* touchListener() const { return touches_.get(); }
    // The last touch, in the popup's space.
    engine::Point touchPoint() const { return touchPoint_; }

protected:
    // The game's own pictures and state, built inside `init`.
    virtual void buildGame() = 0;
    // Every touch is the popup's: it never reaches the floor below.
    virtual void onTouchesBegan(const engine::Touch& touch) = 0;
    virtual void onTouchesMoved(const engine::Touch& touch) = 0;
    virtual void onTouchesEnded(const engine::Touch& touch) = 0;

    // What the step named by the look's `keyBackStep` runs; the hat and cloth-selection games
    // run their own EnableKeyBack.
    virtual void keyBackStep() { EnabledKeyBack(); }

    // A picture in the body. Pictures that should not jump when the popup opens keep tag 0.
    engine::Sprite* addPicture(const std::string& file, engine::Point position, int tag = 0, int z = 0);

private:
    void buildBody(float titleSize, const std::string& titleText);
    void listenForInput();
    void emptyHeart(int index);
    void timeOver();
    void report();

    Look look_;
    HintAnimation* hint_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    engine::Layer* body_ = nullptr;
    engine::Sprite* back_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Sprite* barBack_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    std::array<engine::Sprite*, 3> hearts_{};
    engine::RefPtr<engine::KeyListener> keys_;
    engine::RefPtr<engine::TouchListener> touches_;
    engine::Point touchPoint_;
    bool successStarted_ = false;
};
