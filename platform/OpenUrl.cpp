/*
 * Checks a web address, starts xdg-open on it and waits for the exit status, logging a line and
 * returning false at whichever step fails.
 */
#include "platform/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

extern char** environ;

namespace platform {

bool isOpenableUrl(const std::string& url) {
    const bool web = url.starts_with("http://") || url.starts_with("https://");
    // The explicit length of 5 keeps the leading NUL in the set; without it the string would end
    // there and be empty.
    const bool printable = url.find_first_of(std::string("\0\n\r\t ", 5)) == std::string::npos;
    return web && printable && url.size() > 8;
}

bool openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::log("openUrl: not a web address, not opened: %s", url.c_str());
        return false;
    }
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::log("openUrl: xdg-open unavailable (%s); address: %s", std::strerror(error), url.c_str());
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again; other errors give up.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            engine::log("openUrl: lost track of xdg-open (%s)", std::strerror(errno));
            return false;
        }
    }
    const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!opened) engine::log("openUrl: xdg-open could not open %s", url.c_str());
    return opened;
}

}  // namespace platform
