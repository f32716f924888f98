#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Platform.h"

namespace engine {

// The desktop's window-system services: web addresses open in the system browser, message
// boxes are SDL's simple boxes, and the frame is the window's drawing area.
class SdlPlatform final : public Platform {
public:
    // `viewCreated` is told the view's name (the window title).
    SdlPlatform(SDL_Window* window, std::function<void(const std::string&)> viewCreated);

    void openUrl(const std::string& url) override;
    void messageBox(const std::string& text, const std::string& title) override;
    Size frameSize() const override;
    void viewCreated(const std::string& name) override;

    // Off-screen runs (screenshots, tests) have nobody to close a box: boxes are logged instead.
    void setInteractive(bool interactive) { interactive_ = interactive; }

    // Only web addresses are handed to the browser; anything else could make the opener run a
    // local file or another program.
    static bool isWebAddress(const std::string& url);

private:
    SDL_Window* window_;
    std::function<void(const std::string&)> viewCreated_;
    bool interactive_ = true;
};

// Starts `program` with the given arguments, each passed as one argument and never through a
// shell, without waiting for it. Returns false when it could not be started.
bool launchDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace engine
