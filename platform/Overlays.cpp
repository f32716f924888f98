/*
 * Draws the platform's placeholder screens and keeps them on whichever scene runs. OverlayHost
 * owns the open overlays: show records one, and attach puts it on the running scene. When that
 * scene goes, onDetach asks the host to follow, which posts another attach to the director.
 * Closing marks the overlay closed, detaches it and has the host drop it; a subclass with a
 * callback runs it after that, so the callback finds the overlay already gone from the host's
 * list.
 */
#include "platform/Overlays.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace platform {

namespace {

constexpr engine::Nanos kAdNanos = 3 * engine::kNanosPerSecond;
constexpr const char* kBackdrop = "Complete_PopupBg_Dark.png";
constexpr const char* kButton = "EP_Button.png";
constexpr const char* kFont = "Montserrat-Bold.otf";
constexpr float kBannerHeight = 90;

engine::Point centre() {
    const engine::Size window = engine::Director::get().windowSize();
    return {window.width / 2, window.height / 2};
}

class BannerOverlay final : public Overlay {
  public:
    bool init(std::weak_ptr<OverlayHost> host) {
        // Not modal, so onAttach adds no touch listener and taps still reach the game under the
        // strip.
        if (!Overlay::init(std::move(host), false)) return false;
        const engine::Size window = engine::Director::get().windowSize();
        auto* strip = engine::Sprite::create(kBackdrop);
        // Each axis is scaled on its own, stretching the picture to the window's width and a
        // height of 90; a picture 180 high would get a vertical scale of 0.5.
        strip->setScale(window.width / strip->size().width, kBannerHeight / strip->size().height);
        strip->setPosition(window.width / 2, kBannerHeight / 2);
        add(strip);
        addCaption("Banner ad", {window.width / 2, kBannerHeight / 2}, 28);
        return true;
    }
};

// Whole seconds left of a timed overlay, for its countdown.
int secondsLeft(engine::Nanos shown) {
    const engine::Nanos left = std::max<engine::Nanos>(0, kAdNanos - shown);
    // Rounds up, so the countdown starts at 3, still shows 1 with 0.2 s left, and reaches 0 only
    // when the time is up.
    return static_cast<int>((left + engine::kNanosPerSecond - 1) / engine::kNanosPerSecond);
}

class InterstitialOverlay final : public Overlay {
  public:
    bool init(std::weak_ptr<OverlayHost> host, std::function<void()> closed) {
        if (!Overlay::init(std::move(host), true)) return false;
        closed_ = std::move(closed);
        addBackdrop();
        addCaption("Full-screen ad", {centre().x, centre().y + 60}, 48);
        addCaption("Click to close", {centre().x, centre().y - 40}, 28);
        return true;
    }

  protected:
    void tapped(engine::Point) override { finish(); }
    void ticked() override {
        if (shownFor() >= kAdNanos) finish();
    }

  private:
    void finish() {
        close();
        // Emptying the member before the call means the callback runs at most once. The video and
        // purchase overlays follow the same pattern.
        if (auto closed = std::exchange(closed_, nullptr)) closed();
    }
    std::function<void()> closed_;
};

class VideoOverlay final : public Overlay {
  public:
    bool init(std::weak_ptr<OverlayHost> host, std::function<void(bool)> finished) {
        if (!Overlay::init(std::move(host), true)) return false;
        finished_ = std::move(finished);
        addBackdrop();
        addCaption("Rewarded video", {centre().x, centre().y + 120}, 48);
        countdown_ = engine::Label::createWithFont(engine::format("%d", secondsLeft(0)), kFont, 64);
        countdown_->setPosition(centre());
        add(countdown_);
        addButton("Skip", "Skip", {centre().x, centre().y - 160});
        return true;
    }

  protected:
    void tapped(engine::Point world) override {
        // A tap anywhere else does nothing, though the modal listener has already swallowed it.
        if (button("Skip")->isHit(world)) finish(false);
    }
    void ticked() override {
        countdown_->setText(engine::format("%d", secondsLeft(shownFor())));
        if (shownFor() >= kAdNanos) finish(true);
    }

  private:
    void finish(bool completed) {
        close();
        if (auto finished = std::exchange(finished_, nullptr)) finished(completed);
    }
    std::function<void(bool)> finished_;
    engine::Label* countdown_ = nullptr;
};

// Waits for an answer without a time limit, since it doesn't override ticked; taps outside the two
// buttons are ignored.
class PurchaseOverlay final : public Overlay {
  public:
    bool init(std::weak_ptr<OverlayHost> host, const std::string& productId,
              std::function<void(bool)> answered) {
        if (!Overlay::init(std::move(host), true)) return false;
        answered_ = std::move(answered);
        addBackdrop();
        addCaption("Buy this pack?", {centre().x, centre().y + 120}, 44);
        addCaption(productId, {centre().x, centre().y + 40}, 28);
        // The first argument is the name that tapped looks the button up by. Change both together,
        // because button returns null for a name it doesn't know.
        addButton("Buy", "Buy", {centre().x - 150, centre().y - 120});
        addButton("Cancel", "Cancel", {centre().x + 150, centre().y - 120});
        return true;
    }

  protected:
    void tapped(engine::Point world) override {
        if (button("Buy")->isHit(world)) {
            answer(true);
        } else if (button("Cancel")->isHit(world)) {
            answer(false);
        }
    }

  private:
    void answer(bool confirmed) {
        close();
        if (auto answered = std::exchange(answered_, nullptr)) answered(confirmed);
    }
    std::function<void(bool)> answered_;
};

// Shows the score it was given when opened; a better score submitted meanwhile doesn't change the
// text.
class LeaderboardOverlay final : public Overlay {
  public:
    bool init(std::weak_ptr<OverlayHost> host, const std::string& leaderboardId, int bestScore) {
        if (!Overlay::init(std::move(host), true)) return false;
        addBackdrop();
        addCaption("Leaderboard " + leaderboardId, {centre().x, centre().y + 80}, 44);
        addCaption(engine::format("Best: %d", bestScore), centre(), 36);
        addCaption("Click to close", {centre().x, centre().y - 100}, 28);
        return true;
    }

  protected:
    void tapped(engine::Point) override { close(); }
};

}  // namespace

bool Overlay::init(std::weak_ptr<OverlayHost> host, bool modal) {
    if (!Layer::init()) return false;
    // Held weakly because the host owns its overlays; a strong pointer back would keep both alive.
    host_ = std::move(host);
    modal_ = modal;
    return true;
}

void Overlay::close() {
    if (!open_) return;
    // Cleared before detach, so the onDetach it triggers doesn't ask the host to carry the overlay
    // to the next scene. It also makes a second close return early.
    open_ = false;
    // Detaching and forgetting give up the scene's and the host's hold on this overlay, so an
    // extra reference keeps it alive until this function ends.
    engine::RefPtr<Overlay> keep(this);
    detach();
    if (auto host = host_.lock()) host->forget(this);
}

engine::Node* Overlay::button(const std::string& name) const {
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&name](const engine::Sprite* b) { return b->name() == name; });
    return found != buttons_.end() ? *found : nullptr;
}

void Overlay::onAttach() {
    // Runs on each scene the overlay lands on, so updates and the touch listener are set up anew
    // each time.
    startUpdate();
    if (!modal_) return;
    auto* listener = engine::TouchListener::create();
    listener->setSwallowing(true);
    // Accepting each touch here, together with swallowing, is what makes the overlay modal; it
    // also lets `ended` follow and pass the release point to tapped.
    listener->began = [](const engine::Touch&) { return true; };
    listener->ended = [this](const engine::Touch& touch) { tapped(touch.location()); };
    engine::Director::get().input().add(listener, this);
}

void Overlay::onDetach() {
    // Still open means that the scene left, not the overlay. shownFor_ is kept, so a countdown
    // resumes on the next scene where it stopped.
    if (!open_) return;
    if (auto host = host_.lock()) host->follow(this);
}

void Overlay::update(float) {
    // Adds a fixed frame length and ignores the real delta, so the 3 s limit is a number of
    // updates and stands still while no updates come.
    shownFor_ += engine::kFrameNanos;
    ticked();
}

void Overlay::addBackdrop() {
    auto* backdrop = engine::Sprite::create(kBackdrop);
    backdrop->setPosition(centre());
    add(backdrop);
}

void Overlay::addCaption(const std::string& text, engine::Point at, float size) {
    auto* label = engine::Label::createWithFont(text, kFont, size);
    label->setPosition(at);
    add(label, 1);
}

engine::Sprite* Overlay::addButton(const std::string& name, const std::string& caption, engine::Point at) {
    auto* sprite = engine::Sprite::create(kButton);
    sprite->setPosition(at);
    sprite->setName(name);
    add(sprite, 1);
    addCaption(caption, at, 30);
    buttons_.push_back(sprite);
    return sprite;
}

OverlayHost::~OverlayHost() {
    // Leave the running scene as it was before the platform went away.
    for (auto& overlay : std::vector<engine::RefPtr<Overlay>>(open_)) overlay->close();
}

void OverlayHost::showBanner() {
    // One banner at a time: asking again while it is open changes nothing. banner_ is a plain
    // pointer, with the owning reference in open_.
    if (banner_ != nullptr) return;
    banner_ = engine::create<BannerOverlay>(weak_from_this());
    show(banner_);
}

void OverlayHost::hideBanner() {
    // banner_ isn't reset here, because close does that through forget.
    if (banner_ != nullptr) banner_->close();
}

void OverlayHost::showInterstitial(std::function<void()> closed) {
    show(engine::create<InterstitialOverlay>(weak_from_this(), std::move(closed)));
}

void OverlayHost::showRewardedVideo(std::function<void(bool)> finished) {
    show(engine::create<VideoOverlay>(weak_from_this(), std::move(finished)));
}

void OverlayHost::askPurchase(const std::string& productId, std::function<void(bool)> answered) {
    show(engine::create<PurchaseOverlay>(weak_from_this(), productId, std::move(answered)));
}

void OverlayHost::showLeaderboard(const std::string& leaderboardId, int bestScore) {
    show(engine::create<LeaderboardOverlay>(weak_from_this(), leaderboardId, bestScore));
}

std::vector<Overlay*> OverlayHost::openOverlays() const {
    std::vector<Overlay*> overlays;
    for (const auto& overlay : open_) overlays.push_back(overlay.get());
    return overlays;
}

void OverlayHost::show(Overlay* overlay) {
    // Must come before attach, which ignores an overlay it doesn't find in open_.
    open_.emplace_back(overlay);
    attach(overlay);
}

void OverlayHost::forget(Overlay* overlay) {
    // Cleared along with the owning reference, so banner_ doesn't dangle and showBanner can make a
    // new strip.
    if (overlay == banner_) banner_ = nullptr;
    std::erase_if(open_, [overlay](const engine::RefPtr<Overlay>& o) { return o.get() == overlay; });
}

void OverlayHost::follow(Overlay* overlay) {
    // Posted rather than done at once, because onDetach calls this while the overlay is still
    // leaving its old scene. The overlay may have closed before the job runs, which attach checks
    // for.
    engine::Director::get().post([host = weak_from_this(), overlay] {
        if (auto alive = host.lock()) alive->attach(overlay);
    });
}

void OverlayHost::attach(Overlay* overlay) {
    const bool open = std::any_of(open_.begin(), open_.end(),
                                  [overlay](const engine::RefPtr<Overlay>& o) { return o.get() == overlay; });
    // The order matters: `overlay` may point to something already destroyed, so it is used only
    // after its address was found in open_.
    if (!open || overlay->isAttached()) return;
    engine::Scene* scene = engine::Director::get().runningScene();
    // With no scene running, the attempt is posted again, and this repeats until a scene runs or
    // the overlay closes.
    if (scene == nullptr) {
        follow(overlay);
        return;
    }
    // It can still be a child of a scene that is no longer running, so it leaves that parent
    // before joining the new one.
    if (overlay->parent() != nullptr) overlay->detach();
    scene->add(overlay, Overlay::kZ);
}

}  // namespace platform
