/*
 * Drives the whole game from launch to a level's result and back to the map by tapping its real
 * buttons. Nearly every step goes through tapThrough, which waits for a button to settle, taps it
 * and waits for the effect; the map steps then wait until the map accepts input again. On the
 * floor a ScriptedPlayer takes over, and service popups go to their solvers. A step that fails
 * records a reason with the game time and returns false or null, so the caller should stop there.
 * Each step expects the screen that the previous one leaves behind.
 */
#include "tests/support/GameRoute.h"

#include "Classes/level/FailPopup.h"
#include "Classes/level/PlayArea.h"
#include "Classes/level/SuccessPopup.h"
#include "Classes/level/WelcomeScreen.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/services/ServicePopup.h"
#include "Classes/shop/UpgradePopup.h"
#include "Classes/state/GameApplication.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/ServiceSolvers.h"

namespace test {

namespace {

using engine::Director;

// Frames in a second; it turns the waits below from seconds into frame counts.
constexpr int Frames = 60;
constexpr engine::Size Screen{1136, 640};
// Every button of the way shows its effect within this long of its tap (the title's Play, the
// slowest, in 2 s).
constexpr double AnswerSeconds = 3.0;

// Finds the first direct child of the running scene that is a T or derived from it, and gives null
// when there is no scene.
template <class T>
T* runningLayer() {
    engine::Scene* scene = Director::get().runningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->children()) {
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// Looks at direct children only. A null parent gives null, so the result of map() can be passed in
// unchecked.
template <class T>
T* childOf(const engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->children()) {
        if (T* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

// The node is shown and nothing moves what it sits in (a button may pulse in place).
bool still(const engine::Node* node) {
    if (!node->isAttached() || !node->isVisible()) return false;
    // Any action on an ancestor counts, so a button inside a container that is animated forever
    // would never be still.
    for (const engine::Node* n = node->parent(); n; n = n->parent()) {
        if (!n->isVisible() || n->actionCount() > 0) return false;
    }
    return true;
}

// Levels start at 1 and so do pages. If a page held 10, level 10 would give 9 / 10 + 1 = 1 and
// level 11 would give 10 / 10 + 1 = 2.
int pageOf(int level) { return (level - 1) / LevelScreen::LevelsPerPage + 1; }

}  // namespace

// Returns false so that a bool step can end with it; pointer steps call it and return null. The
// reason is appended after formatting, so a percent sign in it is left alone. A later failure
// replaces an earlier one.
bool GameRoute::fail(const std::string& why) {
    failure_ = engine::format("at %.2f s: ", h_.time()) + why;
    return false;
}

// Only a value strictly between 0 and 1 means that a scene change is still running.
bool GameRoute::sceneSettled() const {
    const float transition = Director::get().transitionProgress();
    return transition <= 0 || transition >= 1;
}

bool GameRoute::tapThrough(const engine::Node* node, const std::string& what, const std::function<bool()>& arrived,
                           double seconds) {
    // A button may already be touchable while it is still outside the visible area, so its tap
    // point must lie within the screen, edges included.
    auto onScreen = [this, node] {
        const std::optional<engine::Point> at = h_.tapPoint(node);
        return at && at->x >= 0 && at->y >= 0 && at->x <= Screen.width && at->y <= Screen.height;
    };
    // The button stays where it is from one frame to the next (it has stopped sliding in).
    std::optional<engine::Point> last;
    // Keeps the previous frame's point, so it needs at least two calls to succeed. The point is
    // stored even when there is none, which makes a button that vanishes start over.
    auto ready = [&] {
        const std::optional<engine::Point> at = h_.tapPoint(node);
        const bool same = at && last && at->distance(*last) < 0.5f;
        last = at;
        return same && sceneSettled() && still(node) && onScreen();
    };
    if (!h_.runUntil(ready, static_cast<int>(seconds * Frames))) return fail(what + " never showed on the screen");
    // ready() has just held in this same frame, so the tap point exists.
    h_.tapAt(*h_.tapPoint(node));
    if (!h_.runUntil(arrived, static_cast<int>(AnswerSeconds * Frames))) return fail(what + " did not answer its tap");
    return true;
}

LevelScreen* GameRoute::map() const { return runningLayer<LevelScreen>(); }

// The map takes input only when no scene change runs, the map view is current, neither background
// nor pages are moving, and no upgrade popup or power-up screen lies over it.
bool GameRoute::mapAnswers() const {
    const LevelScreen* m = map();
    return m && sceneSettled() && m->currentViewId() == LevelScreen::MapView && m->background()->actionCount() == 0 &&
           m->pageLayer()->actionCount() == 0 && !childOf<UpgradePopup>(m) && !childOf<PowerUp>(m);
}

MainScreen* GameRoute::launch() {
    // Runs before the Director launches, as part of starting the game.
    GameStartHook();
    if (!Director::get().launch()) {
        fail("the game did not launch");
        return nullptr;
    }
    if (!h_.runUntil([] { return runningLayer<MainScreen>() != nullptr; }, 3 * Frames)) {
        fail("the splash did not lead to the title screen");
        return nullptr;
    }
    return runningLayer<MainScreen>();
}

// Levels are counted from 0 here, so 5 levels fill the indices 0 to 4. With 3 stars each, 15 go to
// the shop total, which is handed over separately from the stars of each level.
void GameRoute::markCleared(int levels, int stars) {
    setLevelReach(levels);
    for (int k = 0; k < levels; ++k) setHowManyStarInPerticularLevelOfShop(k, stars);
    incShopStar(levels * stars);
}

// Marks every activity's hint as done, first and last id included, and flushes once after all of
// them are set.
void GameRoute::markWalkThroughsSeen() {
    engine::Store& store = Director::get().store();
    for (int id = FirstActivityId; id <= LastActivityId; ++id) {
        store.setBool(HintDoneKey(id), true);
    }
    store.flush();
}

// Allows 600 frames, which is 10 seconds. The map is looked up again at the end, so the pointer
// belongs to the scene that is running now.
LevelScreen* GameRoute::waitForMap(const std::string& from) {
    if (!h_.runUntil([this] { return mapAnswers(); }, 10 * Frames)) {
        fail(from + " did not bring the level map back");
        return nullptr;
    }
    return map();
}

LevelScreen* GameRoute::titleToMap() {
    MainScreen* title = runningLayer<MainScreen>();
    if (!title) {
        fail("no title screen");
        return nullptr;
    }
    // The map exists as soon as its scene runs, possibly in the middle of the transition, so a
    // second wait follows until it answers.
    if (!tapThrough(title->playButton(), "the title's Play", [this] { return map() != nullptr; })) return nullptr;
    return waitForMap("the title's Play");
}

WelcomeScreen* GameRoute::mapToLevelStart(int level) {
    LevelScreen* m = map();
    if (!m || !waitForMap("the map")) return nullptr;
    // Turns one page at a time and reads the current page again on each pass: from page 1 to page
    // 3 takes two taps on the next button.
    while (m->currentPage() != pageOf(level)) {
        const bool forward = m->currentPage() < pageOf(level);
        engine::Sprite* button = forward ? m->nextPageButton() : m->previousPageButton();
        // Copied before the tap, so that the check below compares against the page that was left.
        const int page = m->currentPage();
        if (!tapThrough(button, "the map's page button", [m, page] { return m->currentPage() != page; }) ||
            !waitForMap("turning the page")) {
            return nullptr;
        }
    }
    // Thumbnails count from 0 while levels count from 1.
    engine::Sprite* card = m->thumbnail(level - 1);
    // A card at full opacity is taken as unlocked. It gets 5 seconds to reach that, and only then
    // is the level reported as locked.
    if (!h_.runUntil([card] { return card->opacity() == 255 && still(card); }, 5 * Frames)) {
        fail(engine::format("level %d is locked on the map", level));
        return nullptr;
    }
    if (!tapThrough(card, engine::format("the card of level %d", level),
                    [m] { return childOf<PowerUp>(m) != nullptr; }, 5)) {
        return nullptr;
    }
    return powerUpToLevelStart();
}

WelcomeScreen* GameRoute::powerUpToLevelStart() {
    PowerUp* powerUp = childOf<PowerUp>(map());
    if (!powerUp) {
        fail("no power-up screen");
        return nullptr;
    }
    // Looked up anew at each call, since the popup appears only after START GAME is tapped. The
    // cast turns a missing child into null.
    auto welcome = [powerUp] { return dynamic_cast<WelcomeScreen*>(powerUp->childByTag(WelcomeScreen::WelcomeScreenTag)); };
    if (!tapThrough(powerUp->startButton(), "START GAME", [&welcome] { return welcome() != nullptr; })) return nullptr;
    WelcomeScreen* popup = welcome();
    // The popup exists before it has finished opening, so this waits until nothing around its Play
    // button moves.
    if (!h_.runUntil([popup] { return still(popup->playButton()); }, 5 * Frames)) {
        fail("the level start popup did not open");
        return nullptr;
    }
    return popup;
}

PlayArea* GameRoute::levelStartToFloor() {
    LevelScreen* m = map();
    PowerUp* powerUp = childOf<PowerUp>(m);
    auto* popup = powerUp ? dynamic_cast<WelcomeScreen*>(powerUp->childByTag(WelcomeScreen::WelcomeScreenTag)) : nullptr;
    if (!popup) {
        fail("no level start popup");
        return nullptr;
    }
    // isStarting shows that the tap was taken; the change of scene comes later and has its own
    // wait below.
    if (!tapThrough(popup->playButton(), "PLAY", [popup] { return popup->isStarting(); })) return nullptr;
    if (!h_.runUntil([this] { return sceneSettled() && runningLayer<PlayArea>() != nullptr; }, 5 * Frames)) {
        fail("PLAY did not lead onto the floor");
        return nullptr;
    }
    return runningLayer<PlayArea>();
}

// When the first half fails, its reason stays as it was recorded, because the second half is not
// run.
PlayArea* GameRoute::mapToFloor(int level) {
    if (!mapToLevelStart(level)) return nullptr;
    return levelStartToFloor();
}

// With act off the player makes no moves but still tells when the level is over, so the same loop
// serves a level that is left to run out.
bool GameRoute::playFloor(PlayArea* floor, bool act) {
    ScriptedPlayer player(floor, {[this](engine::Point p) { h_.tapAt(p); }, [this] { return h_.time(); }});
    player.setPopupSolver([this](ServicePopup& popup) {
        // The game frees a popup that closes (its time ran out) while a solver may still be
        // playing it; held here, it stays readable until the solver returns.
        const engine::RefPtr<ServicePopup> held(&popup);
        solveServicePopup(h_, popup);
    });
    const double start = h_.time();
    // The floor opens in about 6 s and ends 3 to 3.5 s after its clock; a walk-through can hold
    // the clock for a while.
    const double limit = start + LevelTotalSeconds + 120;
    // The 120 s on top of the level's length cover about 9.5 s of opening and ending, which leaves
    // some 110 s for walk-throughs. Passing the limit is what the "did not end" failure reports.
    while (h_.time() < limit && !player.levelOver() && !player.failed()) {
        // The decision comes before the step, so it acts on what the last frame left, and the step
        // then carries out its taps.
        if (act) player.think();
        h_.step();
    }
    // Duration and trace are kept before the checks, so they can be read after a failure as well.
    floorSeconds_ = h_.time() - start;
    trace_ = player.trace();
    // Checked first, because a player that failed has usually not reached the end either and would
    // be reported with the wrong reason.
    if (player.failed()) return fail("the scripted player's tap had no effect");
    if (!player.levelOver()) return fail("the level did not end");
    return true;
}

bool GameRoute::playToResult(PlayArea* floor) { return playFloor(floor, true); }

bool GameRoute::idleToResult(PlayArea* floor) { return playFloor(floor, false); }

// Both results sit on the floor under the same tag, so the type tells a win from a loss. Null
// means no floor, no result yet, or the other outcome.
SuccessPopup* GameRoute::successPopup() const {
    PlayArea* floor = runningLayer<PlayArea>();
    return floor ? dynamic_cast<SuccessPopup*>(floor->childByTag(PlayArea::ResultPopupTag)) : nullptr;
}

FailPopup* GameRoute::failPopup() const {
    PlayArea* floor = runningLayer<PlayArea>();
    return floor ? dynamic_cast<FailPopup*>(floor->childByTag(PlayArea::ResultPopupTag)) : nullptr;
}

LevelScreen* GameRoute::nextToMap() {
    SuccessPopup* popup = successPopup();
    if (!popup) {
        fail("no success popup");
        return nullptr;
    }
    // Allows 15 seconds for the button, as the result popup may still be playing its entrance.
    if (!tapThrough(popup->nextButton(), "Next", [this] { return map() != nullptr; }, 15)) return nullptr;
    // A win opens the upgrade popup over the map at once; with nothing to recommend it goes by
    // itself, otherwise it is closed.
    LevelScreen* m = map();
    if (!h_.runUntil([m] { return childOf<UpgradePopup>(m) != nullptr; }, 2 * Frames)) {
        fail("the upgrade popup did not open after the win");
        return nullptr;
    }
    // The outcome of this wait is ignored on purpose: whether the popup has gone or its close
    // button has come to rest, the lines below handle it.
    h_.runUntil(
        [m] {
            const UpgradePopup* upgrade = childOf<UpgradePopup>(m);
            return !upgrade || (upgrade->closeButton()->scale() == 1 && upgrade->closeButton()->actionCount() == 0);
        },
        3 * Frames);
    // Searched again, because the popup may have removed itself during the wait and an older
    // pointer would dangle.
    if (UpgradePopup* upgrade = childOf<UpgradePopup>(m)) {
        if (!tapThrough(upgrade->closeButton(), "the upgrade popup's close",
                        [m] { return childOf<UpgradePopup>(m) == nullptr; }, 10)) {
            return nullptr;
        }
    }
    return waitForMap("closing the upgrade popup");
}

LevelScreen* GameRoute::levelButtonToMap() {
    FailPopup* popup = failPopup();
    if (!popup) {
        fail("no fail popup");
        return nullptr;
    }
    if (!tapThrough(popup->levelButton(), "the Level button", [this] { return map() != nullptr; }, 15)) return nullptr;
    return waitForMap("the Level button");
}

PowerUp* GameRoute::retryToPowerUp() {
    PlayArea* floor = runningLayer<PlayArea>();
    // Cast to the common ResultPopup, so Retry is not tied to one outcome.
    auto* popup = floor ? dynamic_cast<ResultPopup*>(floor->childByTag(PlayArea::ResultPopupTag)) : nullptr;
    if (!popup) {
        fail("no result popup");
        return nullptr;
    }
    if (!tapThrough(popup->retryButton(), "Retry", [this] { return map() != nullptr; }, 15)) return nullptr;
    // waitForMap would not do here: mapAnswers is false while a power-up screen lies over the map,
    // and that screen is just what Retry should bring.
    if (!h_.runUntil([this] { return sceneSettled() && childOf<PowerUp>(map()) != nullptr; }, 5 * Frames)) {
        fail("Retry did not open the power-up screen");
        return nullptr;
    }
    return childOf<PowerUp>(map());
}

}  // namespace test
