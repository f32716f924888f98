/*
 * Builds the headless backend: a renderer and platform that store what they are asked to do, and
 * the call that wires them into the director. Draw commands gather in a buffer during a frame and
 * become the last frame when it ends.
 */
#include "engine/backend/headless/Headless.h"

#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"

namespace engine::headless {

void RecordingRenderer::beginFrame() { current_.clear(); }

void RecordingRenderer::draw(const DrawCommand& command) { current_.push_back(command); }

void RecordingRenderer::endFrame() {
    ++frames_;
    if (keepAll_) all_.push_back(current_);
    // Swapping rather than copying lets the two buffers keep their storage for reuse.
    last_.swap(current_);
    current_.clear();
}

void RecordingPlatform::openUrl(const std::string& url) { urls_.push_back({url, Director::get().time()}); }

void RecordingPlatform::messageBox(const std::string& text, const std::string& title) {
    boxes_.push_back({text, title, Director::get().time()});
}

Installed install(const std::string& assetRoot) {
    Director& director = Director::get();
    auto renderer = std::make_unique<RecordingRenderer>();
    auto platform = std::make_unique<RecordingPlatform>();
    auto store = std::make_unique<SqliteStore>(SqliteStore::kInMemory);
    // The raw pointers are taken before the moves below empty the unique pointers.
    Installed installed{renderer.get(), platform.get(), store.get()};
    director.setRenderer(std::move(renderer));
    director.setPlatform(std::move(platform));
    director.setStore(std::move(store));
    // The old audio goes first, so setAssetRoot can replace the old file lookups instead of
    // retiring them for its sake.
    director.setAudio(nullptr);
    director.setAssetRoot(assetRoot);
    auto audio = std::make_unique<RecordingAudio>(director.files(), [] { return Director::get().time(); });
    installed.audio = audio.get();
    director.setAudio(std::move(audio));
    return installed;
}

}  // namespace engine::headless
