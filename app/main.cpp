// The desktop game, in its window (or, with --headless, on the headless backend: the frame loop,
// the game and its save file are real, nothing is drawn on screen and nothing sounds).

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/state/GameApplication.h"
#include "Classes/state/GameGlobals.h"
#include "app/Demos.h"
#include "engine/backend/desktop/Desktop.h"
#include "engine/backend/headless/Headless.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/SqliteStore.h"
#include "platform/DesktopPlatform.h"

namespace {

// Set by the signal handler and read between frames by run(), so an interrupt lets the current
// frame finish and main then goes through its normal teardown. A handler may touch very little,
// hence a bare atomic flag.
std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

// Filled by parse(). An empty optional means "not given", which parse() also uses to refuse the
// same option twice.
struct Options {
    // Frames to run; none for "until stopped".
    std::optional<long long> frames;
    // A demo scene to show instead of the game.
    std::optional<std::string> demo;
    // The level a demo plays.
    std::optional<long long> level;
    // The mini-game the service demo opens.
    std::optional<std::string> game;
    // The language a demo shows.
    std::optional<long long> language;
    // Excludes screenshot: parse() refuses whichever of the two comes second.
    bool headless = false;
    // Where to save a picture of the window after the run (off-screen runs).
    std::optional<std::string> screenshot;
};

// Goes to stdout when asked for with --help, and to stderr after a command line that parse()
// rejected.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: plovenhart [--frames N | --seconds S] [--demo NAME [--level N] [--game GAME] [--language N]] [--headless | --screenshot PATH]\n"
                 "  --frames N   run N frames of 1/60 s, then exit\n"
                 "  --seconds S  run S seconds of game time, then exit\n"
                 "  --headless   run without a window: nothing is drawn and nothing sounds\n"
                 "  --screenshot PATH  run S seconds (3 when not given) as fast as it can, save the window\n"
                 "               as a PNG at PATH and exit\n"
                 "  --level N    the level 1..60 a demo plays\n"
                 "  --game GAME  the service mini-game the service demo opens\n"
                 "  --language N the language 0..7 a demo shows (0 English)\n"
                 "  --demo NAME  show a demo scene instead of the game, one of:\n");
    ListDemos(out);
    std::fprintf(out, "Without --frames or --seconds it runs until interrupted. Progress is kept in %s\n",
                 engine::defaultStorePath().c_str());
}

// The whole text must be one number: "12" gives 12, while "12x", "", "-1" and a value too big for
// long long all give nullopt.
std::optional<long long> parseCount(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Turns seconds into whole 1/60 s frames, rounding up, so 0.01 s still runs one frame and 0 runs
// none.
std::optional<long long> parseSeconds(std::string_view text) {
    double seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Written as !(seconds >= 0) so that NaN is rejected too. The upper bound turns away infinity
    // and keeps the count at or below 1e18 nanoseconds, which fits a signed 64-bit integer.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) || seconds > 1e9) {
        return std::nullopt;
    }
    engine::Nanos wanted = engine::secondsToNanos(seconds);
    return (wanted + engine::kFrameNanos - 1) / engine::kFrameNanos;
}

// Returns false when the command line is not understood.
bool parse(int argc, char** argv, Options& options) {
    // An option that takes a value matches only if another argument follows and it has not been
    // set yet. Otherwise it falls through to the "cannot use" message at the bottom, so a trailing
    // --level or a second --demo ends there.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        }
        // Both spellings fill the same field, so giving --frames and --seconds together is
        // refused.
        if ((arg == "--frames" || arg == "--seconds") && i + 1 < argc && !options.frames) {
            std::string_view value = argv[++i];
            options.frames = arg == "--frames" ? parseCount(value) : parseSeconds(value);
            if (!options.frames) {
                // i already stands on the value here, so argv[i - 1] is the option's name.
                std::fprintf(stderr, "plovenhart: %s needs a number of 0 or more, not \"%s\"\n", argv[i - 1],
                             argv[i]);
                return false;
            }
            continue;
        }
        if (arg == "--headless" && !options.screenshot) {
            options.headless = true;
            continue;
        }
        if (arg == "--screenshot" && i + 1 < argc && !options.screenshot && !options.headless) {
            options.screenshot = argv[++i];
            continue;
        }
        if (arg == "--level" && i + 1 < argc && !options.level) {
            options.level = parseCount(argv[++i]);
            if (!options.level || *options.level < 1 || *options.level > 60) {
                std::fprintf(stderr, "plovenhart: --level needs a level from 1 to 60, not \"%s\"\n", argv[i]);
                return false;
            }
            continue;
        }
        if (arg == "--language" && i + 1 < argc && !options.language) {
            options.language = parseCount(argv[++i]);
            // parseCount has already refused negative numbers, so only the upper end needs a test.
            if (!options.language || *options.language > 7) {
                std::fprintf(stderr, "plovenhart: --language needs a language from 0 to 7, not \"%s\"\n", argv[i]);
                return false;
            }
            continue;
        }
        if (arg == "--demo" && i + 1 < argc && !options.demo) {
            // Taken as it stands; StartDemo checks the name once the game has launched.
            options.demo = argv[++i];
            continue;
        }
        if (arg == "--game" && i + 1 < argc && !options.game) {
            options.game = argv[++i];
            continue;
        }
        std::fprintf(stderr, "plovenhart: cannot use the argument \"%s\"\n", argv[i]);
        return false;
    }
    return true;
}

// Call only when options.demo is set, as it is dereferenced unchecked. The cast to int loses
// nothing, because parse() keeps the language within 0..7.
bool startDemo(const Options& options) {
    return StartDemo(*options.demo, options.game.value_or(""), static_cast<int>(options.language.value_or(-1)));
}

// Steps the loop at 60 frames a wall-clock second, like the window will.
long long run(const Options& options) {
    using Clock = std::chrono::steady_clock;
    engine::Director& director = engine::Director::get();
    // Deadlines advance by a fixed step from this start, not from the time each frame ends, so
    // late wake-ups do not add up. After a slow frame the next deadlines may already be past;
    // sleep_until then returns at once and the loop catches up.
    Clock::time_point next = Clock::now();
    long long frames = 0;
    while (!stopRequested && (!options.frames || frames < *options.frames)) {
        director.stepFrame();
        ++frames;
        next += std::chrono::nanoseconds(engine::kFrameNanos);
        std::this_thread::sleep_until(next);
    }
    return frames;
}

}  // namespace

// Exit status is 2 for a bad command line, 1 when a headless launch or demo fails, and otherwise 0
// or what runDesktop returns.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (options.level) WhichLevel = static_cast<int>(*options.level);
    engine::Director& director = engine::Director::get();
    if (options.headless) {
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
        engine::headless::install(PLOVENHART_ASSETS);
    } else {
        // The window turns an interrupt into closing the window.
        director.setAssetRoot(PLOVENHART_ASSETS);
    }
    // The store, the random source and the platform channel are all in place before launch() runs.
    director.setStore(std::make_unique<engine::SqliteStore>(engine::defaultStorePath()));
    std::random_device entropy;
    director.setRandom(std::make_unique<engine::SeededRandom>(entropy()));
    auto platform = std::make_shared<platform::DesktopPlatform>();
    bridge::setPlatformChannel(platform);

    GameStartHook();
    int status = 0;
    if (!options.headless) {
        engine::DesktopRun run;
        run.screenshotPath = options.screenshot.value_or("");
        // Without a count, a screenshot run gets 180 frames, the 3 seconds at 60 frames a second
        // that the usage text names.
        run.frames = static_cast<std::uint64_t>(options.frames.value_or(options.screenshot ? 180 : 0));
        // The order matters: the demo replaces the running scene, so it starts only after launch()
        // has succeeded.
        status = engine::runDesktop(run, [&] { return director.launch() && (!options.demo || startDemo(options)); });
    } else if (director.launch() && (!options.demo || startDemo(options))) {
        long long frames = run(options);
        // The scene's first child names what is showing; with no scene, or an empty one, the line
        // says "nothing".
        engine::Scene* scene = director.runningScene();
        std::printf("plovenhart: ran %lld frames (%.2f s of game time); showing %s\n", frames,
                    engine::nanosToSeconds(director.time()),
                    scene && scene->childCount() ? scene->children().front()->className().c_str() : "nothing");
    } else {
        // Also reached when the launch worked but the demo did not start, in which case StartDemo
        // has already written the known names to stderr.
        std::fprintf(stderr, "plovenhart: the game did not launch\n");
        status = 1;
    }

    // Scenes go first, while the platform and the store they talk to still exist; the store
    // commits what is pending when it closes.
    director.reset();
    director.setApplication(nullptr);
    bridge::setPlatformChannel(nullptr);
    // Drops main's own reference, which would otherwise keep the platform alive until main
    // returns, after the store has gone.
    platform.reset();
    director.setStore(nullptr);
    return status;
}
