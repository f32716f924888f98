#pragma once

#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"

namespace bridge_test {

struct PlatformCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<bridge::PlatformArg> args;

    bool operator==(const PlatformCall&) const = default;
};

void PrintTo(const PlatformCall& call, std::ostream* out);

// A platform layer that records every call it is asked to make. Methods named by `refuse`
// cannot be resolved, as on a platform build that lacks them.
class RecordingPlatform final : public bridge::PlatformChannel {
  public:
    bool callStatic(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<bridge::PlatformArg>& args) override;

    std::vector<PlatformCall> calls() const;
    // How many calls were made to `method`.
    std::size_t callCount(const std::string& method) const;
    void clear();
    void refuse(std::string method);

    // Runs a native callback on a thread of its own, as the phone's platform does, and
    // returns once it has returned.
    static void fireFromPlatformThread(const std::function<void()>& callback);

  private:
    mutable std::mutex mutex_;
    std::vector<PlatformCall> calls_;
    std::set<std::string> refused_;
};

}  // namespace bridge_test
