#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// The desktop platform's own thread. As on a phone, the platform reports back to the game
// from here, never from the game's main thread.
class PlatformThread {
  public:
    PlatformThread();
    // Runs what was already queued, then stops.
    ~PlatformThread();
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    void run(std::function<void()> work);
    // Blocks until everything queued so far has run.
    void waitIdle();
    std::thread::id id() const { return thread_.get_id(); }

  private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
