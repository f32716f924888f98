#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Time.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

namespace platform {

class OverlayHost;

// A placeholder the desktop platform draws over the game: a labelled screen for an ad, a
// video, a purchase or the leaderboard, or the banner strip. It stays over whichever scene runs
// (when its scene leaves, it moves onto the next one) until it closes. Its time counts in game
// frames. Modal overlays swallow every touch.
class Overlay : public engine::Layer {
  public:
    // Above every popup of the game.
    static constexpr int kZ = 1 << 20;

    bool init(std::weak_ptr<OverlayHost> host, bool modal);
    // Takes the overlay away for good; its scene keeps running underneath.
    void close();
    bool isOpen() const { return open_; }
    // Time shown so far, in game frames.
    engine::Nanos shownFor() const { return shownFor_; }

    // Nodes a player taps (tests reach them by name).
    engine::Node* button(const std::string& name) const;

  protected:
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;

    void addBackdrop();
    void addCaption(const std::string& text, engine::Point at, float size);
    engine::Sprite* addButton(const std::string& name, const std::string& caption, engine::Point at);
    // A tap released on the overlay; `world` is where.
    virtual void tapped(engine::Point) {}
    virtual void ticked() {}

  private:
    std::weak_ptr<OverlayHost> host_;
    bool modal_ = true;
    bool open_ = true;
    engine::Nanos shownFor_ = 0;
    std::vector<engine::Sprite*> buttons_;
};

// Keeps the open overlays alive and moves them from scene to scene. Main thread only.
class OverlayHost : public std::enable_shared_from_this<OverlayHost> {
  public:
    ~OverlayHost();

    void showBanner();
    void hideBanner();
    // Closes by a tap or after 3 s; then `closed` runs.
    void showInterstitial(std::function<void()> closed);
    // Runs 3 s with a Skip button; `finished(true)` when watched to the end, false when skipped.
    void showRewardedVideo(std::function<void(bool completed)> finished);
    // Buy or Cancel.
    void askPurchase(const std::string& productId, std::function<void(bool confirmed)> answered);
    // Closes by a tap.
    void showLeaderboard(const std::string& leaderboardId, int bestScore);

    // The open overlays, the banner included, oldest first.
    std::vector<Overlay*> openOverlays() const;

  private:
    friend class Overlay;
    void show(Overlay* overlay);
    void forget(Overlay* overlay);
    // Its scene left while it was open: move it onto the next running scene.
    void follow(Overlay* overlay);
    void attach(Overlay* overlay);

    std::vector<engine::RefPtr<Overlay>> open_;
    Overlay* banner_ = nullptr;
};

}  // namespace platform
