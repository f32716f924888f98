#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/director/Application.h"
#include "engine/director/Platform.h"
#include "engine/input/Input.h"
#include "engine/schedule/Scheduler.h"
#include "engine/store/Store.h"

namespace engine {

class Audio;
class FileUtils;
class Renderer;
class Scene;
class SkeletonCache;
class TextureCache;

// How one scene replaces another.
struct Transition {
    enum class Kind { None, Fade, Circle };
    Kind kind = Kind::None;
    float seconds = 0;

    static Transition none() { return {}; }
    // To black over the first half, from black over the second.
    static Transition fade(float seconds) { return {Kind::Fade, seconds}; }
    // A growing disc reveals the new scene.
    static Transition circle(float seconds) { return {Kind::Circle, seconds}; }
    bool operator==(const Transition&) const = default;
};

// Display settings the game makes at launch. Only the frame interval has an effect (it paces
// the desktop loop); the rest is recorded.
struct DisplaySettings {
    bool showFrameRate = false;
    double frameInterval = 1.0 / 60.0;
    bool projection2D = false;
    bool depthTest = true;
    ContextAttributes context;
};

// The window the game draws into. Game code works in design points; the design size is
// stretched to the frame on both axes (exact fit, aspect ratio not kept).
class View {
public:
    View(std::string name, Size frame) : name_(std::move(name)), frame_(frame) {}
    const std::string& name() const { return name_; }
    Size frameSize() const { return frame_; }
    void setFrameSize(Size frame) { frame_ = frame; }
    Size designSize() const { return design_; }
    void setDesignResolution(Size design) { design_ = design; }
    // Pixel (origin top-left) to design point (origin bottom-left), and back.
    Point toDesign(Point pixel) const;
    Point toPixel(Point design) const;

private:
    std::string name_;
    Size frame_;
    Size design_{1136, 640};
};

// The one global of the engine layer. It runs the frame loop and owns every service: scenes,
// the scheduler, the action manager, input, the renderer, the platform, audio, files and
// textures, the key-value store, the injected random source and wall clock, the main-thread
// queue and the frame's release pool.
//
// Each frame: drain the main-thread queue; (input is dispatched as it arrives); unless paused,
// advance game time by exactly one frame, step actions, run updates, fire due calls and advance
// the transition; apply a pending scene replacement; draw; drain the release pool.
class Director {
public:
    static constexpr Size kDesignSize{1136, 640};

    static Director& get();
    ~Director();

    // Services.
    Store& store();
    void setStore(std::unique_ptr<Store> store);
    RandomSource& random();
    void setRandom(std::unique_ptr<RandomSource> random);
    WallClock& clock();
    void setClock(std::unique_ptr<WallClock> clock);
    ActionManager& actions() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    InputDispatcher& input() { return input_; }
    Renderer* renderer() const { return renderer_.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Platform* platform() const { return platform_.get(); }
    void setPlatform(std::unique_ptr<Platform> platform);
    Audio& audio();
    void setAudio(std::unique_ptr<Audio> audio);
    FileUtils& files();
    TextureCache& textures();
    SkeletonCache& skeletons();
    // Points file lookups at an asset folder and loads its picture manifest ("images.tsv") when
    // there is one. Drops every cached texture and skeleton.
    void setAssetRoot(const std::string& root);

    // Measures text for labels: the size of one without a box, and how far one that must fit
    // its box shrinks. The default is the fixed headless measure; the desktop backend installs
    // the metrics of the fonts it draws with (bold text is wider).
    using TextMeasure =
        std::function<Size(const std::string& text, const std::string& font, float size, bool system, bool bold)>;
    void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
    Size measureText(const std::string& text, const std::string& font, float size, bool system, bool bold) const;

    // Posts work from any thread; it runs on the main thread at the start of the next frame,
    // in FIFO order, even while the loop is paused. Posted closures must hold copied values only.
    void post(std::function<void()> work);
    // Runs the work posted so far (work posted meanwhile waits for the next drain).
    void drainPosted();

    // Application object and lifecycle.
    void setApplication(std::unique_ptr<Application> app);
    Application* application() const { return app_.get(); }
    // Records the context attributes and calls the launch hook; returns its result.
    bool launch();
    void enterBackground();
    void enterForeground();
    void openUrl(const std::string& url);
    void messageBox(const std::string& text, const std::string& title);

    // View and settings.
    View* view() const { return view_.get(); }
    View& createView(const std::string& name);
    void setView(std::unique_ptr<View> view);
    Size windowSize() const { return kDesignSize; }
    void setDesignResolution(Size design);
    const DisplaySettings& settings() const { return settings_; }
    void setShowFrameRate(bool show) { settings_.showFrameRate = show; }
    void setFrameInterval(double seconds) { settings_.frameInterval = seconds; }
    void setProjection2D() { settings_.projection2D = true; }
    void setDepthTest(bool on) { settings_.depthTest = on; }
    void setContextAttributes(const ContextAttributes& attributes) { settings_.context = attributes; }

    // Scenes. The replacement happens at the end of the frame; when several are asked for in
    // one frame the last wins. During a transition the incoming scene is the running scene.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene, Transition transition = {});
    Scene* runningScene() const { return running_.get(); }
    Scene* outgoingScene() const { return outgoing_.get(); }
    bool isInTransition() const { return outgoing_ != nullptr; }
    const Transition& transition() const { return transition_; }
    float transitionProgress() const;
    // Called after each replacement: the scene that left (or null), the new one, the transition.
    using SceneObserver = std::function<void(Scene* from, Scene* to, const Transition& transition)>;
    void setSceneObserver(SceneObserver observer) { sceneObserver_ = std::move(observer); }

    // The frame loop.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // One frame. A backend with pending input dispatches it through `dispatchInput`, which runs
    // after the main-thread queue is drained, so work posted by a handler waits for the next frame.
    void stepFrame(const std::function<void()>& dispatchInput = {});
    Nanos time() const { return now_; }
    std::uint64_t frame() const { return frame_; }
    // With drawing off, frames step the game but skip the whole draw pass (collecting and
    // rendering), so a level can be simulated far faster than it plays. `drawNow` draws the
    // current state once, whatever the switch says.
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }
    void drawNow() { draw(); }
    ReleasePool& releasePool() { return pool_; }

    // Back to a fresh state: no scenes, no actions, calls, listeners or posted work, time 0,
    // frame 0, not paused, drawing. Services stay installed. Used between tests.
    void reset();

private:
    Director();
    void applyPendingScene();
    void finishTransition();
    void draw();
    void exitScene(RefPtr<Scene>& scene);
    static void handToPool(RefPtr<Scene>& scene);

    std::unique_ptr<Store> store_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<WallClock> clock_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Platform> platform_;
    std::vector<std::unique_ptr<FileUtils>> retiredFiles_;
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SkeletonCache> skeletons_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<View> view_;
    DisplaySettings settings_;
    TextMeasure measure_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;

    ActionManager actions_;
    Scheduler scheduler_;
    InputDispatcher input_;

    RefPtr<Scene> running_;
    RefPtr<Scene> outgoing_;
    RefPtr<Scene> pending_;
    Transition transition_;
    Transition pendingTransition_;
    bool hasPending_ = false;
    Nanos transitionElapsed_ = 0;
    SceneObserver sceneObserver_;

    bool paused_ = false;
    bool drawing_ = true;
    Nanos now_ = 0;
    std::uint64_t frame_ = 0;

    // Declared last so it drains first when the director goes away, while every service the
    // released nodes talk to still exists.
    ReleasePool pool_;
};

}  // namespace engine
