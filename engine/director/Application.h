#pragma once

#include <string>

namespace engine {

// What the game asks of the drawing context. Recorded; the desktop backend honours what SDL allows.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24;
    int stencil = 8;
    bool multisampling = false;
    bool operator==(const ContextAttributes&) const = default;
};

// The game's application object: one per process, handed to the director (a new one replaces
// an earlier one). The backend calls the hooks at launch and when the app goes to the
// background or comes back.
class Application {
public:
    virtual ~Application() = default;

    virtual ContextAttributes contextAttributes() const { return {}; }
    // Returns whether the launch succeeded.
    virtual bool didLaunch() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}

    // Opens a web address in the platform's browser (recorded by the headless backend).
    void openUrl(const std::string& url);
};

}  // namespace engine
