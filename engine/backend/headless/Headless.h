#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/director/Platform.h"
#include "engine/render/Render.h"

namespace engine {
class RecordingAudio;
class SqliteStore;
}

namespace engine::headless {

// Keeps the commands of the last drawn frame (and, when asked, of every frame). It draws
// nothing: it is a record for tests.
class RecordingRenderer final : public Renderer {
public:
    void beginFrame() override;
    void draw(const DrawCommand& command) override;
    void endFrame() override;

    const std::vector<DrawCommand>& lastFrame() const { return last_; }
    void setKeepAllFrames(bool keep) { keepAll_ = keep; }
    const std::vector<std::vector<DrawCommand>>& allFrames() const { return all_; }
    std::size_t framesDrawn() const { return frames_; }

private:
    std::vector<DrawCommand> current_;
    std::vector<DrawCommand> last_;
    std::vector<std::vector<DrawCommand>> all_;
    bool keepAll_ = false;
    std::size_t frames_ = 0;
};

// The headless platform records what the game asked of it; it opens and shows nothing.
class RecordingPlatform final : public Platform {
public:
    struct MessageBox {
        std::string text;
        std::string title;
        Nanos time = 0;
    };
    struct OpenedUrl {
        std::string url;
        Nanos time = 0;
    };

    void openUrl(const std::string& url) override;
    void messageBox(const std::string& text, const std::string& title) override;
    Size frameSize() const override { return frame_; }
    void viewCreated(const std::string& name) override { viewName_ = name; }

    void setFrameSize(Size frame) { frame_ = frame; }
    const std::vector<OpenedUrl>& openedUrls() const { return urls_; }
    const std::vector<MessageBox>& messageBoxes() const { return boxes_; }
    const std::string& viewName() const { return viewName_; }

private:
    Size frame_{1136, 640};
    std::vector<OpenedUrl> urls_;
    std::vector<MessageBox> boxes_;
    std::string viewName_;
};

// Installs the headless backend on the director: the recording renderer and platform, an
// in-memory store, the recording audio and the given asset folder. Returns them (they belong to the director).
struct Installed {
    RecordingRenderer* renderer = nullptr;
    RecordingPlatform* platform = nullptr;
    SqliteStore* store = nullptr;
    RecordingAudio* audio = nullptr;
};
Installed install(const std::string& assetRoot);

}  // namespace engine::headless
