#pragma once

#include <string>

namespace platform {

// Opens a web address in the desktop's browser through xdg-open, started directly (no shell)
// with the address as its only argument, and waits for xdg-open to hand it over. Only http and
// https addresses are opened; anything else, or a desktop without xdg-open, is logged instead.
// Returns whether xdg-open ran and reported success. Blocks: call it off the main thread.
bool openUrl(const std::string& url);

// Whether `url` is an address openUrl will hand to the browser.
bool isOpenableUrl(const std::string& url);

}  // namespace platform
