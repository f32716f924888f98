#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A widget takes a touch only if it and all its ancestors are visible, its transform can be
// inverted, and the point lies inside the enclosing scroll view's rectangle.
bool widgetTakes(const Node& widget, Point world);

// A vertical scroll view. Children live in its inner container, which it clips to its own
// rectangle. "Bottom" puts the container's bottom edge on the view's bottom edge, "top" its
// top edge on the view's top edge.
class ScrollView : public Node {
public:
    static ScrollView* create(Size viewSize);
    bool init(Size viewSize);

    Node* inner() const { return inner_; }
    Size innerSize() const;
    void setInnerSize(Size size);
    void setSize(Size size) override;
    bool bounces() const { return bounce_; }
    void setBounce(bool bounce) { bounce_ = bounce; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    Color3B scrollBarColor() const { return barColor_; }
    void setScrollBarColor(Color3B color) { barColor_ = color; }
    Point scrollBarPosition() const { return barPosition_; }
    void setScrollBarPosition(Point corner) { barPosition_ = corner; }

    void jumpToBottom();
    void jumpToTop();
    // Scrolls to the top over `seconds`, slowing down towards the end.
    void scrollToTop(float seconds);
    bool isScrolling() const { return autoScroll_; }

    // Drags handed over by the widgets inside (a button whose touch turned into a drag).
    void dragBegan(Point world);
    void dragMoved(Point world);
    void dragEnded();

    void beginChildren(DrawList& list, const AffineTransform& world) const override;
    void endChildren(DrawList& list, const AffineTransform& world) const override;

protected:
    void onAttach() override;
    void internalStep(float dt) override;

private:
    float lowestY() const;  // inner y with the top edge at the view's top
    void clampInner(bool allowOvershoot);

    Node* inner_ = nullptr;
    RefPtr<TouchListener> listener_;
    bool bounce_ = false;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    float lastY_ = 0;
    Color3B barColor_ = Color3B::WHITE;
    Point barPosition_;
    bool autoScroll_ = false;
    float scrollFrom_ = 0, scrollTo_ = 0, scrollTime_ = 0, scrollDuration_ = 0;
};

// A button with pictures for normal, pressed and disabled, reloadable. Touch events go to a
// callback; a drag beyond 10 design points turns the touch into "cancelled" and, inside a scroll
// view, scrolls it. It swallows the touches it takes.
class Button : public Node {
public:
    enum class TouchEvent { Began, Moved, Ended, Cancelled };
    using Callback = std::function<void(Button*, TouchEvent)>;

    static Button* create(const std::string& normal, const std::string& pressed = {},
                          const std::string& disabled = {});
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void loadPictures(const std::string& normal, const std::string& pressed = {}, const std::string& disabled = {});
    const std::string& pictureName() const;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isPressed() const { return pressed_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    int actionTag() const { return actionTag_; }
    void setActionTag(int tag) { actionTag_ = tag; }

    void draw(DrawList& list, const AffineTransform& world) const override;

protected:
    void onAttach() override;

private:
    void fire(TouchEvent event);

    RefPtr<Texture> normal_, pressedPicture_, disabled_;
    RefPtr<TouchListener> listener_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool dragging_ = false;
    int actionTag_ = -1;
};

}  // namespace engine
