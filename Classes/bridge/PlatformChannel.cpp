/*
 * Holds the one installed platform channel and forwards static calls through it; with none
 * installed, a call ends in false.
 */
#include "Classes/bridge/PlatformChannel.h"

namespace bridge {

namespace {
std::shared_ptr<PlatformChannel>& installed() {
    static std::shared_ptr<PlatformChannel> channel;
    return channel;
}
}  // namespace

void setPlatformChannel(std::shared_ptr<PlatformChannel> channel) {
    installed() = std::move(channel);
}

std::shared_ptr<PlatformChannel> platformChannel() {
    return installed();
}

bool callPlatform(std::string_view className, const char* method, const char* signature,
                  std::vector<PlatformArg> args) {
    // This local reference keeps the channel alive for the whole call, even if another is
    // installed meanwhile.
    const auto channel = installed();
    if (channel == nullptr) return false;
    return channel->callStatic(std::string(className), method, signature, args);
}

}  // namespace bridge
