#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/desktop/FontTable.h"
#include "engine/base/Geometry.h"

namespace engine {

class SdlPlatform;
class SdlAudio;
class SdlRenderer;

// The desktop backend: one SDL window (the design size, resizable, stretched on both axes),
// its renderer, sound and the window system's services, installed on the director. The mouse
// is touch 0, Escape and Backspace are the back key, and losing focus or being minimised sends
// the game to the background.
class DesktopBackend {
public:
    // Opens the window hidden; it shows once the game creates its view, titled by the view's
    // name. Null, with the reason in `whyNot`, when there is no display to open it on.
    static std::unique_ptr<DesktopBackend> open(std::string& whyNot);
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Puts the renderer, the sound and the platform on the director; fonts, pictures and
    // sounds come from the director's asset folder.
    void install();
    // Takes them off again (they draw with this window, so they go before it).
    void uninstall();

    // Hands the window's pending events to the game. Returns false once the window was closed.
    bool pumpEvents();

    SDL_Window* window() const { return window_; }
    SdlRenderer* renderer() const { return renderer_; }
    SdlPlatform* platform() const { return platform_; }
    SdlAudio* audio() const { return audio_; }

private:
    DesktopBackend() = default;
    Point toDesign(int x, int y) const;
    void background();
    void foreground();
    void handleWindowEvent(const SDL_WindowEvent& event);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<FontTable> fonts_;
    SdlRenderer* renderer_ = nullptr;     // owned by the director while installed
    SdlAudio* audio_ = nullptr;            // likewise
    SdlPlatform* platform_ = nullptr;  // likewise
    bool touching_ = false;
    bool inBackground_ = false;
    bool closed_ = false;
};

// How the desktop game runs: until the window closes, or for a number of frames (of game time)
// after which, when a path is given, the last frame is saved there as a PNG.
struct DesktopRun {
    std::string screenshotPath;
    std::uint64_t frames = 0;
};

// Exit code when there is no display to open the window on.
inline constexpr int kNoDisplayExit = 2;

// Opens the window, calls `start` to launch the game (it returns whether the launch worked),
// runs the frame loop at the frame interval, one fixed step per loop (a slow machine runs
// slower, it never skips), and closes cleanly: the scenes leave, the store is flushed and closed.
// Returns the process exit code.
int runDesktop(const DesktopRun& run, const std::function<bool()>& start);

}  // namespace engine
