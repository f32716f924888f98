#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/headless/Headless.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"

namespace engine {
class Node;
class RecordingAudio;
class Scene;
class SqliteStore;
}  // namespace engine

namespace test {

// The headless world every game test runs in: a fresh director on the recording backend,
// stepped by hand in frames of 1/60 s, with one seeded random source, one manual wall clock and
// every log line captured. Touches and keys go through the real dispatcher.
class Harness {
public:
    // Local date the wall clock starts at: 2024-03-15 10:00:00 (the clock is in UTC).
    static constexpr std::int64_t kStartEpoch = 1710496800;
    static constexpr std::uint32_t kSeed = 20240315;

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // ---- time ----
    void step(int frames = 1);
    // Advances by seconds, rounded up to whole frames.
    void advance(double seconds);
    // Steps until `done` holds (checked before each frame) or `maxFrames` have passed; returns
    // whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    std::uint64_t frame() const;
    engine::Nanos timeNanos() const;
    double time() const;

    // ---- touches and keys ----
    // Where a tap on the node lands: the centre of its box, in world space. Empty when the node
    // cannot be tapped (it or an ancestor is scaled to 0, or it is not in a scene).
    std::optional<engine::Point> tapPoint(const engine::Node* node) const;
    // Taps the node's centre; returns false (and taps nothing) when it is not tappable.
    // `holdFrames` frames pass between down and up.
    bool tap(const engine::Node* node, int holdFrames = 0);
    void tapAt(engine::Point world, int holdFrames = 0, int id = 0);
    void touchDown(engine::Point world, int id = 0);
    void touchMove(engine::Point world, int id = 0);
    void touchUp(engine::Point world, int id = 0);
    void touchCancel(engine::Point world, int id = 0);
    // Down at the first point, a move to each next one with `framesBetween` frames in between,
    // up at the last.
    void drag(const std::vector<engine::Point>& points, int framesBetween = 0, int id = 0);
    void pressBack();
    void pressKey(int keyCode);

    // ---- what was drawn (the last frame) ----
    // Frames step the game without drawing (a long run goes far faster); every query below then
    // draws the current state first, so it sees what the screen would show now.
    void drawOnlyWhenAsked(bool on = true) { engine::Director::get().setDrawing(!on); }
    const std::vector<engine::DrawCommand>& drawn() const;
    std::vector<const engine::DrawCommand*> drawnPictures(const std::string& picture) const;
    std::vector<const engine::DrawCommand*> drawnLabels(const std::string& text) const;
    std::vector<const engine::DrawCommand*> drawnBy(const engine::Node* node) const;
    bool wasDrawn(const engine::Node* node) const { return !drawnBy(node).empty(); }
    // The running tree, one node a line: class, tag, name, position, opacity, visibility and
    // running-action count.
    std::string dumpTree() const;

    // ---- what sounded ----
    engine::RecordingAudio& audio() { return *installed_.audio; }

    // Pictures and sounds the game asked for that the asset pack does not hold (a typo in a
    // name shows up here).
    std::vector<std::string> missingAssets() const;

    // ---- randomness and the wall clock ----
    engine::RandomSource& random();
    void reseed(std::uint32_t seed);
    void useScriptedRandom(std::vector<std::uint32_t> values);
    engine::ManualClock& clock();
    // The wall clock follows game time (whole seconds) unless told otherwise.
    void setClockFollowsGameTime(bool follow) { clockFollows_ = follow; }
    void setWallClock(std::int64_t epochSeconds);
    void jumpWallClock(std::int64_t seconds);

    // ---- records ----
    std::vector<std::string> logs() const;
    bool logged(const std::string& fragment) const;
    void clearLogs();
    struct SceneChange {
        const engine::Scene* from = nullptr;
        const engine::Scene* to = nullptr;
        engine::Transition transition;
        std::uint64_t frame = 0;
        engine::Nanos time = 0;
    };
    const std::vector<SceneChange>& sceneChanges() const { return sceneChanges_; }
    const std::vector<engine::headless::RecordingPlatform::OpenedUrl>& openedUrls() const;
    const std::vector<engine::headless::RecordingPlatform::MessageBox>& messageBoxes() const;
    // Lifecycle: records the call, then runs the application's hook.
    void goToBackground();
    void comeToForeground();
    const std::vector<std::string>& lifecycleCalls() const { return lifecycle_; }
    engine::SqliteStore& store();
    engine::headless::RecordingRenderer& renderer() { return *installed_.renderer; }
    engine::headless::RecordingPlatform& platform() { return *installed_.platform; }

private:
    void syncClock();
    engine::Point toView(engine::Point world) const;

    engine::headless::Installed installed_;
    engine::ManualClock* clock_ = nullptr;
    engine::RandomSource* random_ = nullptr;
    bool clockFollows_ = true;
    std::int64_t wallBase_ = kStartEpoch;
    engine::LogSink previousSink_;
    mutable std::mutex logMutex_;
    std::vector<std::string> logs_;
    std::vector<SceneChange> sceneChanges_;
    std::vector<std::string> lifecycle_;
};

// A test with a fresh harness, so no state leaks from one test to the next.
class HarnessTest : public ::testing::Test {
protected:
    Harness h;
};

// A harness test with a running scene that holds one plain node, for engine behaviour on a node.
class NodeTest : public HarnessTest {
protected:
    void SetUp() override;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
};

// A test of game code: it also fails when the game asked for a picture or sound that the asset
// pack does not hold, so a misspelt file name is a failing test rather than a grey box.
class GameTest : public HarnessTest {
protected:
    // A name the test asks for on purpose, knowing the pack lacks it.
    void allowMissing(std::string name) { allowed_.push_back(std::move(name)); }

    void TearDown() override {
        std::vector<std::string> missing = h.missingAssets();
        std::erase_if(missing, [this](const std::string& name) {
            return std::find(allowed_.begin(), allowed_.end(), name) != allowed_.end();
        });
        EXPECT_EQ(missing, std::vector<std::string>{}) << "names the pack lacks";
    }

private:
    std::vector<std::string> allowed_;
};

}  // namespace test
