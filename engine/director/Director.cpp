/*
 * Runs the game's frame loop and owns what it shares: services, scenes, clock and release pool. A
 * scene change is only recorded when requested and takes effect near the end of the frame, after
 * updates and timers, so no scene is swapped while its own code runs. Scenes that leave go through
 * the release pool and stay alive until it drains as the frame's last step. Store, audio and file
 * services are made on first use if none were installed.
 */
#include "engine/director/Director.h"

#include <cmath>

#include "engine/action/Action.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/render/Render.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SkeletonCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Duration.h"
#include "engine/store/SqliteStore.h"

namespace engine {

// Pixels count down from the top and design units up from the bottom, so y is flipped. With a 2272
// x 1280 frame and a 1136 x 640 design, pixel (1136, 320) maps to (568, 480), and toPixel maps it
// back.
Point View::toDesign(Point pixel) const {
    return {pixel.x * design_.width / frame_.width, (frame_.height - pixel.y) * design_.height / frame_.height};
}

Point View::toPixel(Point design) const {
    return {design.x * frame_.width / design_.width, frame_.height - design.y * frame_.height / design_.height};
}

void Application::openUrl(const std::string& url) { Director::get().openUrl(url); }

Director& Director::get() {
    static Director director;
    return director;
}

Director::Director() : random_(std::make_unique<SeededRandom>()), clock_(std::make_unique<SystemClock>()) {}

// Runs before the members are destroyed, so scenes can still reach the scheduler, actions and pool
// while they leave.
Director::~Director() { reset(); }

Store& Director::store() {
    if (!store_) {
        log("no store installed: using a store in memory that keeps nothing after exit");
        store_ = std::make_unique<SqliteStore>(SqliteStore::kInMemory);
    }
    return *store_;
}

void Director::setStore(std::unique_ptr<Store> store) { store_ = std::move(store); }

RandomSource& Director::random() { return *random_; }

void Director::setRandom(std::unique_ptr<RandomSource> random) {
    ENGINE_CHECK(random != nullptr, "null random source");
    // A null source is logged and ignored, which keeps random() free to dereference; setClock does
    // the same for clock().
    if (random) random_ = std::move(random);
}

WallClock& Director::clock() { return *clock_; }

void Director::setClock(std::unique_ptr<WallClock> clock) {
    ENGINE_CHECK(clock != nullptr, "null wall clock");
    if (clock) clock_ = std::move(clock);
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

void Director::setPlatform(std::unique_ptr<Platform> platform) { platform_ = std::move(platform); }

Audio& Director::audio() {
    if (!audio_) {
        log("no audio installed: sounds are recorded, not played");
        // The callback reads now_ at each call, so records carry the game time of the moment they
        // are made.
        audio_ = std::make_unique<RecordingAudio>(files(), [this] { return now_; });
    }
    return *audio_;
}

void Director::setAudio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }

FileUtils& Director::files() {
    // File lookups and both caches are always created together, so the first use of any one sets
    // up all three.
    if (!files_) setAssetRoot("assets");
    return *files_;
}

TextureCache& Director::textures() {
    if (!textures_) setAssetRoot("assets");
    return *textures_;
}

SkeletonCache& Director::skeletons() {
    if (!skeletons_) setAssetRoot("assets");
    return *skeletons_;
}

void Director::setAssetRoot(const std::string& root) {
    // The caches are built on the current file lookups, so they go before those are replaced.
    textures_.reset();
    skeletons_.reset();
    // Services made earlier (the audio) may hold on to the previous file lookups; keep them.
    if (files_ && audio_) retiredFiles_.push_back(std::move(files_));
    files_ = std::make_unique<FileUtils>(root);
    textures_ = std::make_unique<TextureCache>(*files_);
    skeletons_ = std::make_unique<SkeletonCache>(*files_);
    std::string manifest = files_->fullPath("images.tsv");
    if (!manifest.empty()) textures_->loadManifest(manifest);
}

Size Director::measureText(const std::string& text, const std::string& font, float size, bool system,
                           bool bold) const {
    return measure_ ? measure_(text, font, size, system, bold) : Label::fixedMeasure(text, size);
}

void Director::post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Director::drainPosted() {
    // The queue is taken under the lock but run outside it, so work may itself call post without
    // deadlock. Anything posted that way waits for the next frame.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
    for (auto& work : batch) work();
}

void Director::setApplication(std::unique_ptr<Application> app) { app_ = std::move(app); }

bool Director::launch() {
    if (!app_) {
        log("launch without an application object");
        return false;
    }
    // The attributes are stored before didLaunch runs, so a view created during launch can already
    // rely on them.
    settings_.context = app_->contextAttributes();
    return app_->didLaunch();
}

void Director::enterBackground() {
    if (app_) app_->didEnterBackground();
}

void Director::enterForeground() {
    if (app_) app_->willEnterForeground();
}

void Director::openUrl(const std::string& url) {
    if (platform_) {
        platform_->openUrl(url);
    } else {
        log("no platform to open the address %s", url.c_str());
    }
}

void Director::messageBox(const std::string& text, const std::string& title) {
    if (platform_) {
        platform_->messageBox(text, title);
    } else {
        log("no platform to show the message box \"%s\": %s", title.c_str(), text.c_str());
    }
}

View& Director::createView(const std::string& name) {
    // Without a platform the frame equals the design size, so pixels and design units differ only
    // in the direction of y. A view made earlier is destroyed here, and references to it end with
    // it.
    Size frame = platform_ ? platform_->frameSize() : kDesignSize;
    view_ = std::make_unique<View>(name, frame);
    if (platform_) platform_->viewCreated(name);
    return *view_;
}

void Director::setView(std::unique_ptr<View> view) { view_ = std::move(view); }

void Director::setDesignResolution(Size design) {
    ENGINE_CHECK(design == kDesignSize, "the game is laid out for a 1136 x 640 design size");
    if (view_) view_->setDesignResolution(design);
}

void Director::runWithScene(Scene* scene) {
    // Once a scene is running or waiting, the call becomes an ordinary replacement at the end of
    // the frame. Only the very first scene is attached at once.
    if (running_ || hasPending_) {
        replaceScene(scene);
        return;
    }
    if (!scene) {
        log("run with a null scene");
        return;
    }
    running_ = scene;
    scene->attachTree();
    if (sceneObserver_) sceneObserver_(nullptr, scene, Transition::none());
}

void Director::replaceScene(Scene* scene, Transition transition) {
    if (!scene) {
        log("replace with a null scene");
        return;
    }
    // An earlier request of this frame is dropped without entering; the pool frees it.
    if (pending_) handToPool(pending_);
    pending_ = scene;
    pendingTransition_ = transition;
    hasPending_ = true;
}

// Gives 0 with no outgoing scene and 1 for a zero duration, which also avoids dividing by zero.
// Otherwise it is elapsed over total, so 250 ms of 500 ms gives 0.5, capped at 1.
float Director::transitionProgress() const {
    if (!outgoing_) return 0;
    Nanos total = durationToNanos(transition_.seconds);
    if (total <= 0) return 1;
    return std::min(1.0f, static_cast<float>(static_cast<double>(transitionElapsed_) / static_cast<double>(total)));
}

// Swaps our reference for one owned by the pool: retain adds it, autorelease hands it over, reset
// drops ours. The scene therefore cannot die before the next drain. The pointer must not be null,
// so callers check first.
void Director::handToPool(RefPtr<Scene>& scene) {
    scene->retain();
    scene->autorelease();
    scene.reset();
}

void Director::exitScene(RefPtr<Scene>& scene) {
    if (!scene) return;
    Scene* leaving = scene.get();
    // Done before the hooks so that the raw pointer stays valid through them, even if this was the
    // last reference.
    handToPool(scene);
    leaving->detachTree();
    leaving->cleanupTree();
}

void Director::finishTransition() {
    exitScene(outgoing_);
    transitionElapsed_ = 0;
    transition_ = Transition::none();
}

void Director::applyPendingScene() {
    if (!hasPending_) return;
    // The request is cleared before any scene hook runs, so a replaceScene made from a hook is
    // kept for the next frame instead of being lost.
    hasPending_ = false;
    RefPtr<Scene> incoming = std::move(pending_);
    Transition transition = pendingTransition_;
    // Only one outgoing scene can be held, so a transition still in progress is cut short first.
    if (outgoing_) finishTransition();

    RefPtr<Scene> leaving = std::move(running_);
    // Stays valid for the observer below: the scene is held by outgoing_ or by the pool, which
    // drains later.
    Scene* from = leaving.get();
    running_ = incoming;
    // With a timed transition the old scene stays attached beside the new one until
    // finishTransition. Otherwise it leaves completely before the new one is attached.
    if (leaving && transition.kind != Transition::Kind::None && transition.seconds > 0) {
        outgoing_ = std::move(leaving);
        transition_ = transition;
        transitionElapsed_ = 0;
    } else {
        exitScene(leaving);
    }
    incoming->attachTree();
    if (sceneObserver_) sceneObserver_(from, incoming.get(), transition);
}

// Pausing stops game time, actions, updates, timers and transitions, while posted work, input,
// scene changes and drawing go on. Time moves by a fixed step per call, whatever the real time
// between calls.
void Director::stepFrame(const std::function<void()>& dispatchInput) {
    ++frame_;
    scheduler_.setFrame(frame_);
    drainPosted();
    if (dispatchInput) dispatchInput();
    if (!paused_) {
        now_ += kFrameNanos;
        actions_.step(now_);
        scheduler_.runUpdates(now_, static_cast<float>(nanosToSeconds(kFrameNanos)));
        scheduler_.fireTimers(now_, frame_);
        if (outgoing_) {
            transitionElapsed_ += kFrameNanos;
            if (transitionElapsed_ >= durationToNanos(transition_.seconds)) finishTransition();
        }
    }
    // Comes after the transition clock has moved, so a transition started now is first drawn at
    // progress 0.
    applyPendingScene();
    if (drawing_) draw();
    // Last, so objects autoreleased during the frame survive until drawing is over.
    pool_.drain();
}

void Director::draw() {
    if (!renderer_) return;
    // The whole list is collected before the renderer starts: the outgoing scene, then the running
    // one, then the transition overlay.
    DrawList list;
    if (outgoing_) DrawPass::collect(*outgoing_, list);
    if (running_) DrawPass::collect(*running_, list);
    if (outgoing_) {
        DrawCommand overlay;
        overlay.kind = DrawCommand::Kind::Transition;
        // Fade is sent as 0 and every other kind as 1.
        overlay.transitionKind = transition_.kind == Transition::Kind::Fade ? 0 : 1;
        overlay.progress = transitionProgress();
        list.add(std::move(overlay));
    }
    renderer_->beginFrame();
    for (const DrawCommand& command : list.commands()) renderer_->draw(command);
    renderer_->endFrame();
}

// Returns the director to time and frame zero but keeps the installed services, the view and the
// application. A pending scene is dropped without ever being attached.
void Director::reset() {
    if (pending_) handToPool(pending_);
    hasPending_ = false;
    exitScene(outgoing_);
    exitScene(running_);
    transition_ = Transition::none();
    transitionElapsed_ = 0;
    // Frees the scenes while actions, scheduler and input are still intact, in case destructors
    // use them.
    pool_.drain();
    actions_.clear();
    scheduler_.clear();
    input_.clear();
    {
        std::lock_guard lock(postedMutex_);
        posted_.clear();
    }
    paused_ = false;
    drawing_ = true;
    now_ = 0;
    frame_ = 0;
    scheduler_.setFrame(0);
    sceneObserver_ = nullptr;
    // Catches whatever was autoreleased while the state above was being cleared.
    pool_.drain();
}

}  // namespace engine
