#pragma once

#include <functional>
#include <string>

#include "tests/support/Harness.h"

namespace engine {
class Node;
}  // namespace engine
class FailPopup;
class LevelScreen;
class MainScreen;
class PlayArea;
class PowerUp;
class SuccessPopup;
class WelcomeScreen;

namespace test {

// The way a player walks through the game's screens, by taps at on-screen points through the
// harness: the title screen, the level map (turning its pages), a level's power-up screen and its
// start popup, the salon floor played by the scripted player, and the result popup back to the
// map. Each step waits until its button is shown and still, taps it once and waits for the next
// screen; a step that cannot be made (a button that never shows or ignores its tap) returns null
// and says why in `failure()`.
class GameRoute {
public:
    explicit GameRoute(Harness& h) : h_(h) {}

    // The game as it starts on a phone: the start hook, the launch, the splash, the title screen.
    MainScreen* launch();
    // The save of a player who has cleared the first `levels` levels with `stars` each.
    static void markCleared(int levels, int stars);
    // The save of a player who has seen every walk-through, so no level holds its first
    // customer for one.
    static void markWalkThroughsSeen();
    // Play on the title screen, until the level map has slid in.
    LevelScreen* titleToMap();
    // The level's card on the map (its page turned to first), then START GAME with no power-up
    // chosen, until the level start popup has opened.
    WelcomeScreen* mapToLevelStart(int level);
    // START GAME on the power-up screen open over the map, with no power-up chosen, until the
    // level start popup has opened.
    WelcomeScreen* powerUpToLevelStart();
    // PLAY, until the floor of the level runs.
    PlayArea* levelStartToFloor();
    // The whole way from the map onto the floor of `level`.
    PlayArea* mapToFloor(int level);

    // Plays the floor with the scripted player, every service game solved, until a result popup
    // shows; returns whether one did. The player's trace is kept in `trace()`.
    bool playToResult(PlayArea* floor);
    // Waits on the floor, tapping nothing, until a result popup shows.
    bool idleToResult(PlayArea* floor);
    SuccessPopup* successPopup() const;
    FailPopup* failPopup() const;

    // Next on the success popup, then the upgrade popup that a win opens is closed, until the
    // map takes taps again.
    LevelScreen* nextToMap();
    // The fail popup's Level button, until the map takes taps again.
    LevelScreen* levelButtonToMap();
    // Retry on either result popup, until the power-up screen of the same level has opened.
    PowerUp* retryToPowerUp();

    // The map running now, or null.
    LevelScreen* map() const;
    // The map takes taps: no popup over it, nothing sliding, no lock.
    bool mapAnswers() const;

    const std::string& failure() const { return failure_; }
    const std::string& trace() const { return trace_; }
    // Game seconds spent on the floor by the last `playToResult` or `idleToResult`.
    double floorSeconds() const { return floorSeconds_; }

private:
    // Waits up to `seconds` until `node` is shown and still, taps it once, and waits until
    // `arrived`; false, with the reason kept, when either wait runs out.
    bool tapThrough(const engine::Node* node, const std::string& what, const std::function<bool()>& arrived,
                    double seconds = 10);
    bool fail(const std::string& why);
    bool sceneSettled() const;
    LevelScreen* waitForMap(const std::string& from);
    bool playFloor(PlayArea* floor, bool act);

    Harness& h_;
    std::string failure_;
    std::string trace_;
    double floorSeconds_ = 0;
};

}  // namespace test
