/*
 * Fires native callbacks from several threads at once and checks that none is lost, doubled or
 * reordered within its thread. The workers only make the callbacks; the test thread steps frames,
 * which apply the queued work, and polls the globals and the store in between. After the workers
 * are joined the log serves as evidence, since the path and extras callbacks leave one distinct
 * line per call, while the flags can only show that something arrived.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/bridge/PlatformConfig.h"
#include "Classes/bridge/demoClass.h"
#include "engine/base/Format.h"
#include "tests/bridge/BridgeFixture.h"

namespace bridge_test {
namespace {

constexpr int kThreads = 4;
// A multiple of 5, so each thread makes exactly 500 calls of each of the five kinds and the
// expected line count below divides evenly.
constexpr int kCallbacksPerThread = 2500;

class CallbackStressTest : public BridgeTest {};

// Four platform threads fire callbacks while the main loop runs frames and polls what they
// change, as the screens do. Built under ThreadSanitizer by scripts/tsan: any callback that
// touched game state off the main thread shows up as a race.
TEST_F(CallbackStressTest, CallbacksFromFourThreadsAreEachAppliedOnceOnTheMainThread) {
    std::atomic<int> finished = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &finished] {
            for (int i = 0; i < kCallbacksPerThread; ++i) {
                switch (i % 5) {
                    case 0:
                        AndroidJNI::getMorePath(engine::format("t%d-%d", t, i));
                        break;
                    case 1:
                        // i stays below 100000, so no two threads log the same number: thread 2 at
                        // i = 6 gives 200006.
                        AndroidJNI::getMoreAppExtras({t * 100000 + i});
                        break;
                    case 2:
                        AndroidJNI::InAppPurchased(bridge::config::kProductIds[i % 12]);
                        break;
                    case 3:
                        (i % 2 == 0) ? AndroidJNI::SignInSuccessfully() : AndroidJNI::SignOutSuccessfully();
                        break;
                    default:
                        AndroidJNI::isMoreAppShowFromService(i % 2 == 0);
                        break;
                }
            }
            ++finished;
        });
    }

    int packsCredited = 0;
    int signInFlips = 0;
    bool lastSignIn = isSignIn;
    std::string lastPath;
    const auto pollLikeTheScreens = [&] {
        for (const auto id : bridge::config::kProductIds) {
            const std::string key(id);
            // A flag holds one bit, so two purchases of the same id applied in one frame count
            // once; the total can therefore only be checked to be above zero.
            if (demoClass::checkInApp(key.c_str())) {
                store().setBool(key, false);
                ++packsCredited;
            }
        }
        if (isSignIn != lastSignIn) ++signInFlips;
        lastSignIn = isSignIn;
        lastPath = MoreAppPath;
    };
    while (finished.load() < kThreads) {
        engine::Director::get().stepFrame();
        pollLikeTheScreens();
    }
    for (auto& thread : threads) thread.join();
    // Callbacks made after the loop's last frame are still queued here; without this step their
    // lines would be missing from the count.
    engine::Director::get().stepFrame();
    pollLikeTheScreens();

    std::map<std::string, int> timesApplied;
    std::vector<int> lastIndex(kThreads, -1);
    bool inOrder = true;
    for (const auto& line : logLines()) {
        int t = 0;
        int i = 0;
        if (std::sscanf(line.c_str(), "MoreAppBTNImgPath : t%d-%d", &t, &i) == 2) {
            inOrder = inOrder && i > lastIndex.at(t);
            lastIndex.at(t) = i;
        } else if (std::sscanf(line.c_str(), "getMoreAppExtras : %d", &i) != 1) {
            ADD_FAILURE() << "unexpected log line: " << line;
            continue;
        }
        ++timesApplied[line];
    }
    // Two of the five kinds log, so 2 * 2500 / 5 = 1000 lines per thread and 4000 distinct lines
    // in all.
    constexpr int kLoggedPerThread = 2 * kCallbacksPerThread / 5;
    EXPECT_EQ(timesApplied.size(), static_cast<std::size_t>(kThreads * kLoggedPerThread));
    for (const auto& [line, times] : timesApplied) EXPECT_EQ(times, 1) << line;
    EXPECT_TRUE(inOrder) << "one thread's callbacks must apply in the order they were made";
    EXPECT_GT(packsCredited, 0);
    EXPECT_GT(signInFlips, 0);
    EXPECT_EQ(lastPath.rfind('t', 0), 0u);
}

}  // namespace
}  // namespace bridge_test
