/*
 * Implements a vertical scroll view and a picture button, which share one test for whether a touch
 * is theirs. Each builds its touch listener in init and registers it in onAttach. The scroll view
 * moves an inner container, either directly by drags and jumps or over time through internalStep.
 * When a button's touch turns into a drag, the button reports a cancel and passes the movement on
 * to the nearest enclosing scroll view through dragBegan, dragMoved and dragEnded.
 */
#include "engine/scene/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/render/Render.h"
#include "engine/resource/TextureCache.h"

namespace engine {

namespace {
constexpr float kDragSlop = 10;
}

bool widgetTakes(const Node& widget, Point world) {
    for (const Node* n = &widget; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    if (!widget.toWorldTransform().isInvertible()) return false;
    if (!widget.isHit(world)) return false;
    // The search starts at the parent, so a scroll view is not its own enclosing view, and it
    // stops at the nearest one: views further out are not tested.
    for (const Node* n = widget.parent(); n; n = n->parent()) {
        if (const auto* view = dynamic_cast<const ScrollView*>(n)) return view->isHit(world);
    }
    return true;
}

// ---- scroll view ---------------------------------------------------------------------------

ScrollView* ScrollView::create(Size viewSize) { return engine::create<ScrollView>(viewSize); }

bool ScrollView::init(Size viewSize) {
    // The base version is called on purpose: ScrollView::setSize uses inner_, which is still null
    // here.
    Node::setSize(viewSize);
    inner_ = Node::create();
    inner_->setSize(viewSize);
    add(inner_);
    listener_ = TouchListener::create();
    listener_->setSwallowing(true);
    listener_->began = [this](const Touch& touch) {
        if (!touchEnabled_ || !widgetTakes(*this, touch.location())) return false;
        dragBegan(touch.location());
        return true;
    };
    listener_->moved = [this](const Touch& touch) { dragMoved(touch.location()); };
    listener_->ended = [this](const Touch&) { dragEnded(); };
    return true;
}

void ScrollView::onAttach() {
    listen(listener_.get());
    startInternalStep();
}

Size ScrollView::innerSize() const { return inner_->size(); }

// The container is never smaller than the view: asking for height 150 in a view 200 high gives
// 200. This keeps lowestY() at or below 0, which the std::clamp calls need for a valid range.
void ScrollView::setInnerSize(Size size) {
    inner_->setSize({std::max(size.width, this->size().width), std::max(size.height, this->size().height)});
    clampInner(false);
}

void ScrollView::setSize(Size size) {
    Node::setSize(size);
    // Passing the current inner size through again enlarges the container if the view has outgrown
    // it, and clamps its position to the new range.
    setInnerSize(inner_->size());
}

// A view 200 high with a container 500 high gives -300, so the container's y runs from -300 (top)
// to 0 (bottom).
float ScrollView::lowestY() const { return size().height - inner_->size().height; }

void ScrollView::clampInner(bool allowOvershoot) {
    if (allowOvershoot) return;
    inner_->setY(std::clamp(inner_->y(), lowestY(), 0.0f));
}

void ScrollView::jumpToBottom() {
    autoScroll_ = false;
    inner_->setY(0);
}

void ScrollView::jumpToTop() {
    autoScroll_ = false;
    inner_->setY(lowestY());
}

void ScrollView::scrollToTop(float seconds) {
    // Besides jumping at once, this keeps a zero duration out of the division in internalStep.
    if (seconds <= 0) {
        jumpToTop();
        return;
    }
    autoScroll_ = true;
    scrollFrom_ = inner_->y();
    scrollTo_ = lowestY();
    scrollTime_ = 0;
    scrollDuration_ = seconds;
}

void ScrollView::dragBegan(Point world) {
    // A new drag takes over from a timed scroll or spring-back still under way.
    autoScroll_ = false;
    dragging_ = true;
    lastY_ = world.y;
}

void ScrollView::dragMoved(Point world) {
    if (!dragging_) return;
    // Touches arrive in world units but y is in local ones: at a scale of 2, a move of 10 shifts
    // the container by 5. A scale of 0 gives no movement instead of a division by zero.
    float scale = std::abs(toWorldTransform().d);
    float dy = scale > 0 ? (world.y - lastY_) / scale : 0;
    lastY_ = world.y;
    inner_->setY(inner_->y() + dy);
    clampInner(bounce_);
}

void ScrollView::dragEnded() {
    dragging_ = false;
    // Only a bouncing view can be out of range here, as dragMoved clamps otherwise. It springs
    // back to the nearer limit.
    if (bounce_ && (inner_->y() > 0 || inner_->y() < lowestY())) {
        scrollFrom_ = inner_->y();
        scrollTo_ = std::clamp(inner_->y(), lowestY(), 0.0f);
        scrollTime_ = 0;
        scrollDuration_ = 0.3f;
        autoScroll_ = true;
    }
}

void ScrollView::internalStep(float dt) {
    if (!autoScroll_) return;
    scrollTime_ += dt;
    float t = std::min(1.0f, scrollTime_ / scrollDuration_);
    // Eases out: halfway through the time (t = 0.5) the scroll has covered 0.75 of the distance.
    // At t = 1 the target is set exactly, so no rounding error remains.
    float eased = 1 - (1 - t) * (1 - t);
    inner_->setY(t >= 1 ? scrollTo_ : std::lerp(scrollFrom_, scrollTo_, eased));
    if (t >= 1) autoScroll_ = false;
}

void ScrollView::beginChildren(DrawList& list, const AffineTransform& world) const {
    DrawCommand& command = list.emit(DrawCommand::Kind::ClipPush, *this);
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

void ScrollView::endChildren(DrawList& list, const AffineTransform& world) const {
    // The scroll bar is always shown: a thin picture-less quad at the chosen corner.
    DrawCommand& bar = list.emit(DrawCommand::Kind::Picture, *this);
    bar.tint = barColor_;
    float innerH = inner_->size().height;
    float viewH = size().height;
    // The bar's share of the view matches the view's share of the content: 200 of 500 gives a bar
    // 80 high.
    float barH = innerH > 0 ? viewH * viewH / innerH : viewH;
    float range = innerH - viewH;
    float shown = range > 0 ? (-inner_->y()) / range : 0;
    setCorners(bar, world, Rect(barPosition_.x, barPosition_.y + (viewH - barH) * (1 - shown), 4, barH));
    // Closes the clip opened in beginChildren. Coming after the bar, it leaves the bar clipped to
    // the view as well.
    list.emit(DrawCommand::Kind::ClipPop, *this);
}

// ---- button --------------------------------------------------------------------------------

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return engine::create<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    setAnchor({0.5f, 0.5f});
    loadPictures(normal, pressed, disabled);
    listener_ = TouchListener::create();
    listener_->setSwallowing(true);
    listener_->began = [this](const Touch& touch) {
        if (!enabled_ || !widgetTakes(*this, touch.location())) return false;
        pressed_ = true;
        dragging_ = false;
        fire(TouchEvent::Began);
        return true;
    };
    listener_->moved = [this](const Touch& touch) {
        ScrollView* view = nearest<ScrollView>();
        // Once a touch is a drag it stays one until it finishes, even if the finger returns to the
        // button.
        if (dragging_) {
            if (view) view->dragMoved(touch.location());
            return;
        }
        if (touch.location().distance(touch.startLocation()) > kDragSlop) {
            dragging_ = true;
            pressed_ = false;
            fire(TouchEvent::Cancelled);
            if (view) {
                // Starting from the touch's first point makes the view catch up on the slop: a
                // touch from y 100 to 112 scrolls by the full 12, at scale 1.
                view->dragBegan(touch.startLocation());
                view->dragMoved(touch.location());
            }
            return;
        }
        // Within the slop the finger can still slide off the button and back, which releases and
        // presses it again.
        pressed_ = widgetTakes(*this, touch.location());
        fire(TouchEvent::Moved);
    };
    auto finish = [this](const Touch& touch, bool cancelled) {
        bool wasDragging = dragging_;
        dragging_ = false;
        pressed_ = false;
        // A drag has already reported Cancelled, so the callback gets no second closing event.
        if (wasDragging) {
            if (ScrollView* view = nearest<ScrollView>()) view->dragEnded();
            return;
        }
        fire(!cancelled && widgetTakes(*this, touch.location()) ? TouchEvent::Ended : TouchEvent::Cancelled);
    };
    listener_->ended = [finish](const Touch& touch) { finish(touch, false); };
    listener_->cancelled = [finish](const Touch& touch) { finish(touch, true); };
    return true;
}

void Button::onAttach() { listen(listener_.get()); }

void Button::loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    TextureCache& textures = Director::get().textures();
    normal_ = normal.empty() ? nullptr : textures.load(normal);
    pressedPicture_ = pressed.empty() ? nullptr : textures.load(pressed);
    disabled_ = disabled.empty() ? nullptr : textures.load(disabled);
    // Only the normal picture sets the size; the pressed and disabled ones are drawn into the same
    // rectangle.
    setSize(normal_ ? normal_->size() : Size());
}

const std::string& Button::pictureName() const {
    static const std::string none;
    // The normal picture is the fallback when the one for the current state was not given.
    const Texture* shown = normal_.get();
    if (!enabled_ && disabled_) shown = disabled_.get();
    if (enabled_ && pressed_ && pressedPicture_) shown = pressedPicture_.get();
    return shown ? shown->name() : none;
}

void Button::fire(TouchEvent event) {
    if (callback_) {
        // The callback may drop the last other reference to this button or set a new callback, so
        // the button is held and a copy is called.
        RefPtr<Button> keep(this);
        Callback callback = callback_;
        callback(this, event);
    }
}

void Button::draw(DrawList& list, const AffineTransform& world) const {
    const std::string& picture = pictureName();
    if (picture.empty()) return;
    DrawCommand& command = list.emit(DrawCommand::Kind::Picture, *this);
    command.picture = picture;
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

}  // namespace engine
