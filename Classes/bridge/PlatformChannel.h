#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

// One argument of a static platform call, in the order of the method's type signature.
using PlatformArg = std::variant<std::string, int, bool>;

// The one way the game reaches the platform layer: a static method named by class, method
// name and type signature. Called on the main thread only.
class PlatformChannel {
  public:
    virtual ~PlatformChannel() = default;

    // Resolves and invokes the method. Returns false, having run nothing, when no such
    // method exists.
    virtual bool callStatic(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<PlatformArg>& args) = 0;
};

// The platform in use; null until the app (or a test) installs one, and calls then resolve
// nothing.
void setPlatformChannel(std::shared_ptr<PlatformChannel> channel);
std::shared_ptr<PlatformChannel> platformChannel();

// Resolves and invokes through the installed channel; false when nothing ran.
bool callPlatform(std::string_view className, const char* method, const char* signature,
                  std::vector<PlatformArg> args = {});

}  // namespace bridge
