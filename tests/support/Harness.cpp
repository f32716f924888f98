/*
 * Drives the game under test by hand: a call steps frames or sends input, the shared director does
 * the work, and later calls read back what was drawn, logged or opened. Construction resets that
 * director and hands it a manual clock and a seeded random source, keeping plain pointers to both
 * so that tests can still steer them. Time moves in `step`, which brings the wall clock in line
 * after each frame; `advance`, `runUntil`, `tapAt` and `drag` all go through it. As the director
 * is global, two harnesses must not be alive at once.
 */
#include "tests/support/Harness.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "engine/action/ActionManager.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/resource/TextureCache.h"
#include "engine/store/SqliteStore.h"

namespace test {

using engine::Director;
using engine::Nanos;
using engine::Node;
using engine::Point;

Harness::Harness() {
    Director& director = Director::get();
    director.reset();
    // The sink captures `this`, so the destructor has to put the previous one back before the
    // members go. The lock lets other threads log while a test reads.
    previousSink_ = engine::setLogSink([this](std::string_view line) {
        std::lock_guard lock(logMutex_);
        logs_.emplace_back(line);
    });
    installed_ = engine::headless::install(PLOVENHART_TEST_ASSETS);
    // The director takes ownership; the plain pointer is taken before the move, which leaves the
    // `unique_ptr` empty.
    auto clock = std::make_unique<engine::ManualClock>(kStartEpoch);
    clock_ = clock.get();
    director.setClock(std::move(clock));
    auto random = std::make_unique<engine::SeededRandom>(kSeed);
    random_ = random.get();
    director.setRandom(std::move(random));
    director.setSceneObserver([this](engine::Scene* from, engine::Scene* to, const engine::Transition& transition) {
        Director& d = Director::get();
        // The record doesn't keep either scene alive: its pointers serve to compare identities,
        // not to be followed later.
        sceneChanges_.push_back({from, to, transition, d.frame(), d.time()});
    });
}

Harness::~Harness() {
    Director& director = Director::get();
    // Resetting while the sink is still in place keeps whatever is logged during teardown in
    // `logs_`.
    director.reset();
    director.setApplication(nullptr);
    director.setView(nullptr);
    engine::setLogSink(std::move(previousSink_));
}

void Harness::syncClock() {
    // Recomputed from the base instead of adding up, so no rounding builds up over frames: 2.5 s
    // of game time gives the base plus 2. Switching following back on therefore snaps the clock to
    // this value.
    if (clockFollows_) clock_->set(wallBase_ + timeNanos() / engine::kNanosPerSecond);
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Director::get().stepFrame();
        syncClock();
    }
}

void Harness::advance(double seconds) {
    Nanos wanted = engine::secondsToNanos(seconds);
    // Adding one frame less a nanosecond before dividing rounds up: 0.02 s is more than one 1/60 s
    // frame, so it steps 2, while 0 steps none.
    step(static_cast<int>((wanted + engine::kFrameNanos - 1) / engine::kFrameNanos));
}

bool Harness::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    // The state after the last step still needs a check, so `done` may be called `maxFrames` + 1
    // times. With 0 frames it is asked once and nothing steps.
    return done();
}

std::uint64_t Harness::frame() const { return Director::get().frame(); }

Nanos Harness::timeNanos() const { return Director::get().time(); }

double Harness::time() const { return engine::nanosToSeconds(timeNanos()); }

std::optional<Point> Harness::tapPoint(const Node* node) const {
    if (!node || !node->isAttached()) return std::nullopt;
    if (!node->toWorldTransform().isInvertible()) return std::nullopt;
    engine::Rect box = node->box();
    Point centre{box.midX(), box.midY()};
    // A node's box is in its parent's space, so the parent converts it; without a parent it
    // already is in world space.
    Point world = node->parent() ? node->parent()->toWorld(centre) : centre;
    if (world.isNaN()) return std::nullopt;
    return world;
}

bool Harness::tap(const Node* node, int holdFrames) {
    std::optional<Point> at = tapPoint(node);
    if (!at) return false;
    tapAt(*at, holdFrames);
    return true;
}

void Harness::tapAt(Point world, int holdFrames, int id) {
    touchDown(world, id);
    // With 0 hold frames, down and up reach the game within the same frame.
    step(holdFrames);
    touchUp(world, id);
}

Point Harness::toView(Point world) const {
    if (const engine::View* view = Director::get().view()) return view->toPixel(world);
    // Without a view, only the y axis is flipped: world y 0 becomes the full design height.
    return {world.x, Director::kDesignSize.height - world.y};
}

void Harness::touchDown(Point world, int id) { Director::get().input().touchBegan(id, world, toView(world)); }

void Harness::touchMove(Point world, int id) { Director::get().input().touchMoved(id, world, toView(world)); }

void Harness::touchUp(Point world, int id) { Director::get().input().touchEnded(id, world, toView(world)); }

void Harness::touchCancel(Point world, int id) { Director::get().input().touchCancelled(id, world, toView(world)); }

void Harness::drag(const std::vector<Point>& points, int framesBetween, int id) {
    if (points.empty()) return;
    touchDown(points.front(), id);
    for (std::size_t i = 1; i < points.size(); ++i) {
        step(framesBetween);
        touchMove(points[i], id);
    }
    // The touch ends where the last move went, with no frame in between. A single point gives down
    // and up with no move.
    touchUp(points.back(), id);
}

void Harness::pressBack() { pressKey(engine::key::kBack); }

void Harness::pressKey(int keyCode) {
    Director::get().input().keyPressed(keyCode);
    Director::get().input().keyReleased(keyCode);
}

const std::vector<engine::DrawCommand>& Harness::drawn() const {
    if (!Director::get().isDrawing()) Director::get().drawNow();
    return installed_.renderer->lastFrame();
}

std::vector<const engine::DrawCommand*> Harness::drawnPictures(const std::string& picture) const {
    std::vector<const engine::DrawCommand*> out;
    for (const auto& command : drawn()) {
        // An empty name matches nothing, so commands without a picture are never returned. The
        // pointers refer to the renderer's own frame; use them before the next draw.
        if (!command.picture.empty() && command.picture == picture) out.push_back(&command);
    }
    return out;
}

std::vector<const engine::DrawCommand*> Harness::drawnLabels(const std::string& text) const {
    std::vector<const engine::DrawCommand*> out;
    for (const auto& command : drawn()) {
        if (command.kind == engine::DrawCommand::Kind::Label && command.text == text) out.push_back(&command);
    }
    return out;
}

std::vector<const engine::DrawCommand*> Harness::drawnBy(const Node* node) const {
    std::vector<const engine::DrawCommand*> out;
    for (const auto& command : drawn()) {
        if (command.source.node == node) out.push_back(&command);
    }
    return out;
}

namespace {
void dumpNode(std::ostringstream& out, const Node& node, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.className() << " tag=" << node.tag();
    if (!node.name().empty()) out << " name=\"" << node.name() << '"';
    // The opacity is widened to int because a byte-sized value would be streamed as a character.
    out << " pos=(" << node.x() << ", " << node.y() << ") z=" << node.z() << " opacity=" << int{node.opacity()}
        << (node.isVisible() ? "" : " hidden") << (node.isPaused() ? " paused" : "")
        << " actions=" << node.actionCount() << '\n';
    for (const Node* child : node.children()) dumpNode(out, *child, depth + 1);
}
}  // namespace

std::string Harness::dumpTree() const {
    std::ostringstream out;
    if (const engine::Scene* scene = Director::get().runningScene()) dumpNode(out, *scene, 0);
    return out.str();
}

engine::RandomSource& Harness::random() { return *random_; }

void Harness::reseed(std::uint32_t seed) {
    auto random = std::make_unique<engine::SeededRandom>(seed);
    // A reference got earlier from `random()` belongs to the source being replaced, so fetch it
    // again after this.
    random_ = random.get();
    Director::get().setRandom(std::move(random));
}

void Harness::useScriptedRandom(std::vector<std::uint32_t> values) {
    auto random = std::make_unique<engine::ScriptedRandom>(std::move(values));
    random_ = random.get();
    Director::get().setRandom(std::move(random));
}

engine::ManualClock& Harness::clock() { return *clock_; }

void Harness::setWallClock(std::int64_t epochSeconds) {
    // The base is set back by the game time already spent, so the next sync carries on from the
    // new date. Setting 1000090 at 90.5 s stores 1000000, and at 91 s the clock reads 1000091.
    wallBase_ = epochSeconds - timeNanos() / engine::kNanosPerSecond;
    clock_->set(epochSeconds);
}

void Harness::jumpWallClock(std::int64_t seconds) {
    // The base moves along with the clock; otherwise the next synced frame would undo the jump.
    wallBase_ += seconds;
    clock_->advance(seconds);
}

std::vector<std::string> Harness::logs() const {
    std::lock_guard lock(logMutex_);
    // Returns a copy made under the lock, so later lines don't change what the caller holds.
    return logs_;
}

bool Harness::logged(const std::string& fragment) const {
    std::lock_guard lock(logMutex_);
    for (const auto& line : logs_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void Harness::clearLogs() {
    std::lock_guard lock(logMutex_);
    logs_.clear();
}

const std::vector<engine::headless::RecordingPlatform::OpenedUrl>& Harness::openedUrls() const {
    return installed_.platform->openedUrls();
}

const std::vector<engine::headless::RecordingPlatform::MessageBox>& Harness::messageBoxes() const {
    return installed_.platform->messageBoxes();
}

void Harness::goToBackground() {
    // Recorded before the hook runs, so the entry is already there for anything the hook triggers.
    lifecycle_.push_back("background");
    Director::get().enterBackground();
}

void Harness::comeToForeground() {
    lifecycle_.push_back("foreground");
    Director::get().enterForeground();
}

std::vector<std::string> Harness::missingAssets() const {
    std::vector<std::string> missing = Director::get().textures().missingNames();
    const auto& sounds = installed_.audio->missingFiles();
    missing.insert(missing.end(), sounds.begin(), sounds.end());
    return missing;
}

engine::SqliteStore& Harness::store() { return *installed_.store; }

void NodeTest::SetUp() {
    // The harness is a fixture member, so its constructor has already reset the director by the
    // time this scene starts.
    scene = engine::Scene::create();
    node = engine::Node::create();
    scene->add(node);
    engine::Director::get().runWithScene(scene);
}

}  // namespace test
