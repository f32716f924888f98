#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

// Counts a label up from one whole number to another over its duration: the label reads
// from + i at the i-th of n equal steps, ends on the exact value, and `atFirstStep` runs once
// when the count starts. A count of no span shows its value at once.
class CountUpAction : public engine::IntervalAction {
public:
    using Format = std::function<std::string(long long)>;
    static CountUpAction* create(float seconds, long long from, long long to, Format format,
                                 std::function<void()> atFirstStep = {});
    bool init(float seconds, long long from, long long to, Format format, std::function<void()> atFirstStep);

    void start(engine::Node* target) override;
    void update(float t) override;
    CountUpAction* copy() const override;

private:
    void show(long long value);

    long long from_ = 0;
    long long to_ = 0;
    Format format_;
    std::function<void()> atFirstStep_;
};

// What the success and fail popups share: the dark backdrop and the panel that scales in over
// the floor, the level's result (served customers, coins and tips, time left, the coin bar
// with its three stars and the score board) counted up in a fixed reveal, and the way back to
// the level map. The result is the one the top panel stored when the level's clock stopped.
class ResultPopup : public engine::Layer {
public:
    // The opening: the backdrop darkens, the panel scales in and its views jump in place.
    void Start_Vocal();
    // Ignores touches for `seconds` (a delay on the backdrop).
    void Touch_Method(float seconds);
    void EnableKeyBack();
    // Stamps the stars as the coin bar passes 50, 75 and 100 %.
    void update(float dt) override;

    engine::Sprite* backdrop() const { return Backdrop; }
    engine::Layer* content() const { return Content; }
    engine::ProgressTimer* resultBar() const { return ResultBar; }
    // Star 1 to 3.
    engine::Sprite* starFill(int star) const { return StarFill[static_cast<std::size_t>(star - 1)]; }
    engine::Label* titleLabel() const { return Title; }
    engine::Label* servedLabel() const { return Served; }
    engine::Label* coinsLabel() const { return Coins; }
    engine::Label* tipsLabel() const { return Tips; }
    engine::Label* timeLabel() const { return TimeLeft; }
    engine::Label* scoreLabel() const { return Score; }
    engine::Label* messageLabel() const { return Message; }
    engine::Sprite* retryButton() const { return Retry; }
    engine::TouchListener* touchListener() const { return Listener.get(); }
    engine::KeyListener* keyListener() const { return Keys.get(); }

protected:
    // How the two popups' panels differ.
    struct Look {
        std::string title;
        float titleSize;
        engine::Size titleBox;
        float levelNameY;
        engine::Point scoreBoard;
        // The goal's message as stored (already translated), and the text shown when none is.
        std::string message;
        std::string defaultMessage;
        engine::Point messageAt;
        float messageSize;
        engine::Color4B messageColor;
        bool messageOutlined;
    };

    // A touch that reaches the buttons: the popup is neither locked nor leaving.
    virtual void onTouchesBegan(const engine::Touch& touch) = 0;

    // The steps of opening both popups take, in the order each popup calls them.
    void purgeTextures();
    void showBannerSoon();
    void reportScreen(const std::string& name);
    void addListeners();
    void addBackdropAndContent();
    void scheduleOpening();

    // Builds the shared panel and starts its reveal: the served count at 2.0 s, the coins and
    // tips at 3.0 s, the bar and the score at 4.0 s.
    void buildResultPanel(const Look& look);
    // A label in the panel's style; `translated` texts pass through the translation and switch
    // to the system font outside English.
    static engine::Label* panelLabel(const std::string& text, bool translated, float size, engine::Color4B color,
                                     engine::Size box, engine::TextAlign align = engine::TextAlign::Center);
    // Runs `what` `seconds` after the panel was built (the reveal's clock).
    void at(float seconds, std::function<void()> what);
    // Scales a button in with its sound at `seconds`.
    void popButtonIn(engine::Sprite* button, float seconds, const std::string& sound);

    // Touches are ignored while the backdrop runs an action.
    bool isLocked() const;
    // The tapped button's sound and squash, and no more input.
    void pressButton(engine::Sprite* button);
    // Retry: back to the level map, which opens the power-up screen of the same level.
    void RetryLevel();
    // Replaces the floor with the level map after `delay`, running `beforeLeaving` first.
    void leaveToLevelMap(float delay, float fadeSeconds, std::function<void()> beforeLeaving);
    engine::Sprite* addToContent(const std::string& file, engine::Point position);

    bool Leaving = false;
    int resultCoins = 0;
    int resultTips = 0;
    engine::Sprite* Backdrop = nullptr;
    engine::Layer* Content = nullptr;
    engine::Sprite* ScoreBoard = nullptr;
    engine::Label* Score = nullptr;
    engine::Sprite* Retry = nullptr;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::RefPtr<engine::KeyListener> Keys;

private:
    void stampStar(int star);

    engine::ProgressTimer* ResultBar = nullptr;
    std::array<engine::Sprite*, 3> StarFill{};
    engine::Label* Title = nullptr;
    engine::Label* Served = nullptr;
    engine::Label* Coins = nullptr;
    engine::Label* Tips = nullptr;
    engine::Label* TimeLeft = nullptr;
    engine::Label* Message = nullptr;
};
