/*
 * Opens web addresses, shows or logs message boxes and reports the window's size. openUrl passes
 * an address to launchDetached once isWebAddress has accepted it; launchDetached forks twice and
 * waits for the short-lived first child alone.
 */
#include "engine/backend/desktop/SdlPlatform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

SdlPlatform::SdlPlatform(SDL_Window* window, std::function<void(const std::string&)> viewCreated)
    : window_(window), viewCreated_(std::move(viewCreated)) {}

bool SdlPlatform::isWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    // Control characters, the space and DEL are refused. Read as unsigned, UTF-8 bytes from 0x80
    // up stay above 0x20 and pass.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

void SdlPlatform::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        log("platform: not opening \"%s\": not a web address", url.c_str());
        return;
    }
    if (!launchDetached("xdg-open", {url})) log("platform: cannot start the browser for %s", url.c_str());
}

void SdlPlatform::messageBox(const std::string& text, const std::string& title) {
    // A box that SDL fails to show falls through to the log as well.
    if (!interactive_ || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) != 0)
        log("message box \"%s\": %s", title.c_str(), text.c_str());
}

Size SdlPlatform::frameSize() const {
    int width = 0, height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
    // With no window, or one without a size, the frame is 1136 by 640.
    if (width <= 0 || height <= 0) return {1136, 640};
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SdlPlatform::viewCreated(const std::string& name) {
    if (viewCreated_) viewCreated_(name);
}

bool launchDetached(const std::string& program, const std::vector<std::string>& arguments) {
    // Everything the child needs is built before forking: after fork only exec and _exit run.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change or grow from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The grandchild runs the program; the child exits at once so nothing is left to reap.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            // _exit skips the exit handlers and stream buffers copied from the parent, which would
            // otherwise run or be written twice.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
