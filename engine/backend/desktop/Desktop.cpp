/*
 * Runs the game in an SDL window: it opens window and renderer, lends them to the Director, turns
 * SDL events into touches, back presses and background changes, and steps frames until the window
 * closes or the frame limit is reached. The Director owns the renderer, platform and audio
 * objects; the backend keeps plain pointers to them, only to reach them and to recognise its own.
 * The order matters: open(), install(), the game's start and frames, then scenes, store and
 * uninstall(), and last the destructor, which closes SDL.
 */
#include "engine/backend/desktop/Desktop.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/backend/desktop/SdlPlatform.h"
#include "engine/backend/desktop/SdlAudio.h"
#include "engine/backend/desktop/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"

namespace engine {

namespace {

// The window opens at this size, whatever size it is given later.
constexpr int kDesignW = 1136;
constexpr int kDesignH = 640;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Whether GL draws on the processor itself, as it does on a display without a graphics card
// (a virtual one): SDL's software renderer, copying on several threads, is then the faster.
bool glDrawsOnTheProcessor(SDL_Renderer* renderer) {
    // Only a renderer whose name begins with "opengl" is asked further, which also takes in SDL's
    // OpenGL ES ones. A failed query counts as no, so the renderer in hand is kept.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // Fetched through SDL, so the program need not link to GL. It asks about the current context,
    // so it belongs right after the renderer's creation.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    // Searched for as substrings, because GL's answer usually holds more than the rasteriser's
    // name.
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "SWR"}) {
        if (std::strstr(name, rasteriser)) return true;
    }
    return false;
}

// A variable that is set but empty counts as not set.
bool hasDisplayVariable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::open(std::string& whyNot) {
    if (!hasDisplayVariable()) {
        whyNot = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    // SDL reads such hints as it creates renderers, textures and window surfaces, so they are set
    // before any of these exist.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // SDL's software renderer shows its frame through the window system's own image copy;
    // handing it to a GL texture first costs a GL frame on top of it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys the backend, whose destructor undoes whatever has been
    // set up. The error text is copied into whyNot before that.
    std::unique_ptr<DesktopBackend> backend(new DesktopBackend());
    // When no display answers, SDL falls back to drawing into memory: nobody would see the
    // window. That fallback is only taken when asked for by name (SDL_VIDEODRIVER).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; with the variable unset, or naming
    // another driver, it is refused.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        whyNot = "no display answers";
        return nullptr;
    }
    // Created hidden; the callback that install() gives the platform sets the title and shows it.
    backend->window_ = SDL_CreateWindow("Plovenhart", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDesignW, kDesignH,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!backend->window_) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    backend->sdl_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // A driver asked for by name (SDL_RENDER_DRIVER) is kept whatever it draws with.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // The GL renderer had to be created before it could be asked what it draws with. It is
    // destroyed first because a window takes one renderer at a time, and the null pointer leads
    // into the software fallback, as a failed creation does.
    if (backend->sdl_ && !(named && *named) && glDrawsOnTheProcessor(backend->sdl_)) {
        SDL_DestroyRenderer(backend->sdl_);
        backend->sdl_ = nullptr;
    }
    if (!backend->sdl_) backend->sdl_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->sdl_) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    if (TTF_Init() != 0) {
        whyNot = TTF_GetError();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);
    return backend;
}

DesktopBackend::~DesktopBackend() {
    // Comes first, while the SDL renderer and window that the installed objects were given still
    // exist. After an earlier uninstall() the pointers are null and it removes nothing.
    uninstall();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    // Asked because open() may have given up before TTF_Init.
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

void DesktopBackend::install() {
    Director& director = Director::get();
    const std::string& root = director.files().assetRoot();
    // The font table comes before the renderer, which is given a reference to it.
    fonts_ = std::make_unique<FontTable>(root + "/fonts", kDefaultFont);
    fonts_->load(root + "/fonts.tsv");

    auto lookup = [](const std::string& name) {
        Texture* texture = Director::get().textures().load(name);
        return PictureInfo{texture->path(), texture->size()};
    };
    auto outgoing = []() -> const Node* { return Director::get().outgoingScene(); };
    auto renderer = std::make_unique<SdlRenderer>(sdl_, *fonts_, lookup, outgoing);
    // The plain pointer is taken before the move hands ownership to the Director; the platform and
    // audio below follow the same pattern.
    renderer_ = renderer.get();
    director.setRenderer(std::move(renderer));
    // The measuring function keeps this pointer, so it must not outlive the renderer; uninstall()
    // removes the two together.
    SdlRenderer* measuring = renderer_;
    director.setTextMeasure([measuring](const std::string& text, const std::string& font, float size, bool, bool bold) {
        return measuring->measureText(text, font, size, bold);
    });

    SDL_Window* window = window_;
    auto platform = std::make_unique<SdlPlatform>(window, [window](const std::string& name) {
        SDL_SetWindowTitle(window, name.c_str());
        SDL_ShowWindow(window);
    });
    platform_ = platform.get();
    director.setPlatform(std::move(platform));

    auto audio = std::make_unique<SdlAudio>();
    audio_ = audio.get();
    director.setAudio(std::move(audio));
}

void DesktopBackend::uninstall() {
    Director& director = Director::get();
    // Each object is removed only if the Director still holds this backend's one, so a replacement
    // set by someone else stays. The measuring function goes before the renderer it points to.
    if (renderer_ && director.renderer() == renderer_) {
        director.setTextMeasure(nullptr);
        director.setRenderer(nullptr);
    }
    if (platform_ && director.platform() == platform_) director.setPlatform(nullptr);
    // The mixer closes with the audio object, before the window system goes.
    if (audio_ && &director.audio() == audio_) director.setAudio(nullptr);
    renderer_ = nullptr;
    platform_ = nullptr;
    audio_ = nullptr;
}

Point DesktopBackend::toDesign(int x, int y) const {
    Point pixel{static_cast<float>(x), static_cast<float>(y)};
    // The view knows how the design area lies in the window. Before there is one, a temporary view
    // of the window's current size does the same conversion.
    if (View* view = Director::get().view()) return view->toDesign(pixel);
    int width = kDesignW, height = kDesignH;
    SDL_GetWindowSize(window_, &width, &height);
    View fallback("", {static_cast<float>(width), static_cast<float>(height)});
    return fallback.toDesign(pixel);
}

void DesktopBackend::background() {
    // Minimising can bring both a lost focus and a minimised event; the flag lets the game hear of
    // it once. foreground() uses it the same way.
    if (inBackground_) return;
    inBackground_ = true;
    InputDispatcher& input = Director::get().input();
    if (touching_) {
        // The button may be let go elsewhere; the finger is lifted for the game now.
        touching_ = false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // Sent before enterBackground, so the game has no finger down when it is told. As
        // touching_ is now false, a later button release is ignored and the touch does not end
        // twice.
        input.touchCancelled(0, toDesign(x, y), {static_cast<float>(x), static_cast<float>(y)});
    }
    Director::get().enterBackground();
}

void DesktopBackend::foreground() {
    if (!inBackground_) return;
    inBackground_ = false;
    Director::get().enterForeground();
}

void DesktopBackend::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            background();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            foreground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (View* view = Director::get().view())
                view->setFrameSize({static_cast<float>(event.data1), static_cast<float>(event.data2)});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Only noted here; pumpEvents empties the queue before it reports the close.
            closed_ = true;
            break;
        default:
            break;
    }
}

bool DesktopBackend::pumpEvents() {
    InputDispatcher& input = Director::get().input();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The left button acts as one finger with id 0, and touching_ keeps a second press
                // from beginning it again.
                if (event.button.button == SDL_BUTTON_LEFT && !touching_) {
                    touching_ = true;
                    Point view{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                    input.touchBegan(0, toDesign(event.button.x, event.button.y), view);
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without the button held is mere hovering and has no touch to move.
                if (touching_) {
                    Point view{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
                    input.touchMoved(0, toDesign(event.motion.x, event.motion.y), view);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && touching_) {
                    touching_ = false;
                    Point view{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                    input.touchEnded(0, toDesign(event.button.x, event.button.y), view);
                }
                break;
            case SDL_KEYDOWN:
                // Automatic repeats are dropped, so holding the key counts as one press. Press and
                // release are sent together, and the key's real release is not looked at.
                if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                                          event.key.keysym.sym == SDLK_AC_BACK)) {
                    input.keyPressed(key::kBack);
                    input.keyReleased(key::kBack);
                }
                break;
            default:
                break;
        }
    }
    return !closed_;
}

// Returns 0 on success, kNoDisplayExit when no window could be opened, and 1 when the game did not
// start or the screenshot was not saved.
int runDesktop(const DesktopRun& run, const std::function<bool()>& start) {
    std::string whyNot;
    std::unique_ptr<DesktopBackend> backend = DesktopBackend::open(whyNot);
    if (!backend) {
        std::fprintf(stderr,
                     "plovenhart needs a display to open its window (%s); `xvfb-run ./scripts/play` runs it "
                     "off-screen\n",
                     whyNot.c_str());
        return kNoDisplayExit;
    }
    Director& director = Director::get();
    backend->install();
    bool offScreen = !run.screenshotPath.empty();
    backend->platform()->setInteractive(!offScreen);

    int code = 0;
    // Called after install(), so the game can already use the renderer, platform and audio. A
    // failure skips the loop and the screenshot but still goes through the closing steps.
    if (!start()) {
        log("the game did not start");
        code = 1;
    }
    const std::uint64_t frames = run.frames;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 deadline = SDL_GetPerformanceCounter();
    for (std::uint64_t frame = 1; code == 0; ++frame) {
        // Frames count from 1, so a limit of 3 makes frame 3 the last; a limit of 0 means none.
        // The capture is requested before that frame is stepped, so that it is the one caught.
        bool last = frames > 0 && frame == frames;
        if (last && offScreen) backend->renderer()->captureNextFrame();
        bool open = true;
        // Events are pumped inside the step, at the point the Director chooses. The answer comes
        // out through `open`, so the frame in which the window closes is still completed.
        director.stepFrame([&] { open = backend->pumpEvents(); });
        if (last || !open) break;
        if (offScreen) continue;  // off-screen runs take game time only; nobody watches them
        // Pacing: one fixed step per loop at the frame interval. Behind schedule, the next
        // frame starts at once and the schedule restarts from now.
        double interval = director.settings().frameInterval > 0 ? director.settings().frameInterval : 1.0 / 60.0;
        // The deadline advances from the previous deadline, not from now, so small errors in the
        // delay do not add up. At a million ticks a second, a sixtieth is 16666 ticks.
        deadline += static_cast<Uint64>(interval * static_cast<double>(frequency));
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            // Ticks become whole milliseconds, rounded down: 5500 ticks at a million a second wait
            // 5 ms. The branch also keeps the unsigned difference from going below zero.
            SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / frequency));
        } else {
            deadline = now;
        }
    }
    if (offScreen && code == 0) {
        std::optional<Image> image = backend->renderer()->takeCapture();
        if (!image || !image->savePng(run.screenshotPath)) {
            log("screenshot: nothing saved to \"%s\"", run.screenshotPath.c_str());
            code = 1;
        }
    }

    // Leaving: the scenes exit first (they may still write), then the store is committed and closed.
    director.reset();
    director.store().flush();
    director.setStore(nullptr);
    // Done while the backend still holds its window; its destructor runs on return.
    backend->uninstall();
    return code;
}

}  // namespace engine
