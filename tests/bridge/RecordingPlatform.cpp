/*
 * Stands in for the platform layer and keeps what the game asked of it for tests to compare.
 * callStatic either records a call or, for a refused method, reports failure; one mutex guards
 * both the record and the refusals, so calls may come from several threads. Callbacks go the other
 * way, each run on a short-lived thread.
 */
#include "tests/bridge/RecordingPlatform.h"

#include <algorithm>
#include <thread>

namespace bridge_test {

// GoogleTest finds this by argument-dependent lookup for its failure messages. Strings are quoted,
// so the text "37" and the number 37 look different.
void PrintTo(const PlatformCall& call, std::ostream* out) {
    *out << call.className << "." << call.method << call.signature << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i > 0) *out << ", ";
        std::visit(
            [out](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    *out << '"' << value << '"';
                } else if constexpr (std::is_same_v<T, bool>) {
                    *out << (value ? "true" : "false");
                } else {
                    *out << value;
                }
            },
            call.args[i]);
    }
    *out << ")";
}

bool RecordingPlatform::callStatic(const std::string& className, const std::string& method,
                                   const std::string& signature,
                                   const std::vector<bridge::PlatformArg>& args) {
    std::lock_guard lock(mutex_);
    if (refused_.contains(method)) return false;
    calls_.push_back({className, method, signature, args});
    return true;
}

std::vector<PlatformCall> RecordingPlatform::calls() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller may walk it while further calls arrive.
    return calls_;
}

std::size_t RecordingPlatform::callCount(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const PlatformCall& call) { return call.method == method; }));
}

void RecordingPlatform::clear() {
    std::lock_guard lock(mutex_);
    // Refusals stay in force; only the record is emptied.
    calls_.clear();
}

void RecordingPlatform::refuse(std::string method) {
    std::lock_guard lock(mutex_);
    refused_.insert(std::move(method));
}

void RecordingPlatform::fireFromPlatformThread(const std::function<void()>& callback) {
    // Because of the join, a callback that waited for the calling thread would deadlock.
    std::thread(callback).join();
}

}  // namespace bridge_test
