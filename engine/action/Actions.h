#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class FrameAnimation;

// ---- Interpolating kinds -------------------------------------------------------------------
// "To" kinds capture the start value and override; "by" kinds add the change since their
// previous step to the node's current value, so they compose with other writers.

class MoveToAction : public IntervalAction {
public:
    bool init(float seconds, Point to);
    void start(Node* target) override;
    void update(float t) override;
    MoveToAction* copy() const override;

private:
    Point from_, to_;
};

class MoveByAction : public IntervalAction {
public:
    bool init(float seconds, Point offset);
    void start(Node* target) override;
    void update(float t) override;
    MoveByAction* copy() const override;
    MoveByAction* reverse() const override;

private:
    Point offset_, base_, written_;
};

// Jumps along an offset; jump-to turns its destination into an offset when it starts.
class JumpAction : public IntervalAction {
public:
    bool init(float seconds, Point offsetOrDestination, float height, int jumps, bool toPoint);
    void start(Node* target) override;
    void update(float t) override;
    JumpAction* copy() const override;
    JumpAction* reverse() const override;

private:
    Point given_, offset_, base_, written_;
    float height_ = 0;
    int jumps_ = 1;
    bool toPoint_ = false;
};

class ScaleToAction : public IntervalAction {
public:
    bool init(float seconds, float sx, float sy);
    void start(Node* target) override;
    void update(float t) override;
    ScaleToAction* copy() const override;

private:
    float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

// Rotate-to takes the shorter way round; rotate-by is relative.
class RotateAction : public IntervalAction {
public:
    bool init(float seconds, float degrees, bool relative);
    void start(Node* target) override;
    void update(float t) override;
    RotateAction* copy() const override;
    RotateAction* reverse() const override;

private:
    float degrees_ = 0, from_ = 0, change_ = 0, base_ = 0, written_ = 0;
    bool relative_ = false;
};

class FadeToAction : public IntervalAction {
public:
    bool init(float seconds, std::uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;
    FadeToAction* copy() const override;

private:
    float from_ = 255;
    std::uint8_t to_ = 255;
};

// Progress timers only. From-to writes its start value when it starts, so it reads back at once.
class ProgressAction : public IntervalAction {
public:
    bool init(float seconds, float to);
    bool init(float seconds, float from, float to);
    void start(Node* target) override;
    void update(float t) override;
    ProgressAction* copy() const override;
    ProgressAction* reverse() const override;

private:
    float from_ = 0, to_ = 0;
    bool hasFrom_ = false;
    float startValue_ = 0;
};

class WaitAction : public IntervalAction {
public:
    WaitAction* copy() const override;
    WaitAction* reverse() const override { return copy(); }
};

// Shows each picture of a frame animation in turn; the last one stays.
class AnimateAction : public IntervalAction {
public:
    bool init(FrameAnimation* animation);
    void start(Node* target) override;
    void update(float t) override;
    AnimateAction* copy() const override;
    FrameAnimation* animation() const { return animation_.get(); }

private:
    RefPtr<FrameAnimation> animation_;
    int shown_ = -1;
};

// ---- Composites ----------------------------------------------------------------------------

// Runs its children one after the other. A step that passes several children starts, ends and
// stops each of them in order.
class SequenceAction : public IntervalAction {
public:
    bool init(std::vector<IntervalAction*> children);
    void start(Node* target) override;
    void stop() override;
    SequenceAction* copy() const override;
    SequenceAction* reverse() const override;

protected:
    void step(Nanos elapsed, bool eased) override;

private:
    std::vector<RefPtr<IntervalAction>> children_;
    std::vector<Nanos> offsets_;
    std::size_t index_ = 0;
    bool childStarted_ = false;
};

// Runs its children side by side; it lasts as long as the longest.
class TogetherAction : public IntervalAction {
public:
    bool init(std::vector<IntervalAction*> children);
    void start(Node* target) override;
    void stop() override;
    TogetherAction* copy() const override;
    TogetherAction* reverse() const override;

protected:
    void step(Nanos elapsed, bool eased) override;

private:
    std::vector<RefPtr<IntervalAction>> children_;
};

// Restarts its child `count` times. Iterations are counted in 32 bits; the total length is
// never used for timing, so even 4294967295 iterations run exactly.
class RepeatAction : public IntervalAction {
public:
    bool init(IntervalAction* inner, std::uint32_t count);
    void start(Node* target) override;
    void stop() override;
    RepeatAction* copy() const override;
    RepeatAction* reverse() const override;
    std::uint32_t iterations() const { return iterations_; }
    std::uint32_t count() const { return count_; }

protected:
    void step(Nanos elapsed, bool eased) override;

private:
    RefPtr<IntervalAction> inner_;
    std::uint32_t count_ = 1;
    std::uint32_t iterations_ = 0;
};

// Restarts its child for as long as it runs. A child of zero length runs once per step.
class ForeverAction : public Action {
public:
    bool init(IntervalAction* inner);
    void start(Node* target) override;
    void stop() override;
    ForeverAction* copy() const override;
    std::uint64_t iterations() const { return iterations_; }

protected:
    void step(Nanos elapsed, bool eased) override;

private:
    RefPtr<IntervalAction> inner_;
    std::uint64_t iterations_ = 0;
};

// Runs its child on another node. The other node is retained; the action counts on the node
// that runs it.
class OnNodeAction : public IntervalAction {
public:
    bool init(Node* other, IntervalAction* inner);
    void start(Node* target) override;
    void stop() override;
    OnNodeAction* copy() const override;
    OnNodeAction* reverse() const override;

protected:
    void step(Nanos elapsed, bool eased) override;

private:
    RefPtr<Node> other_;
    RefPtr<IntervalAction> inner_;
};

enum class Ease { BackIn, BackOut, BackInOut, BounceOut, ElasticOut };

// The curve itself: t in [0, 1]; results may leave [0, 1] (overshoot). Ends are exact.
float easeValue(Ease ease, float t, float period = 0.3f);

// Maps time for its child. Interpolating children extrapolate; an instant inside fires the
// first time the eased time reaches it and never again.
class EaseAction : public IntervalAction {
public:
    bool init(IntervalAction* inner, Ease ease, float period = 0.3f);
    void start(Node* target) override;
    void stop() override;
    EaseAction* copy() const override;
    EaseAction* reverse() const override;

protected:
    void step(Nanos elapsed, bool eased) override;

private:
    RefPtr<IntervalAction> inner_;
    Ease ease_ = Ease::BackOut;
    float period_ = 0.3f;
};

// ---- Instants ------------------------------------------------------------------------------

class CallAction : public InstantAction {
public:
    bool init(std::function<void()> fn);
    void act() override;
    CallAction* copy() const override;

private:
    std::function<void()> fn_;
};

class VisibilityAction : public InstantAction {
public:
    bool init(bool visible);
    void act() override;
    VisibilityAction* copy() const override;
    VisibilityAction* reverse() const override;

private:
    bool visible_ = true;
};

class PlaceAction : public InstantAction {
public:
    bool init(Point at);
    void act() override;
    PlaceAction* copy() const override;

private:
    Point at_;
};

class RemoveSelfAction : public InstantAction {
public:
    void act() override;
    RemoveSelfAction* copy() const override;
};

// ---- Short builders ------------------------------------------------------------------------
// A null child (a failed create) is logged and left out, so a sequence still runs.
namespace act {

MoveToAction* moveTo(float seconds, Point to);
MoveByAction* moveBy(float seconds, Point offset);
JumpAction* jumpBy(float seconds, Point offset, float height, int jumps);
JumpAction* jumpTo(float seconds, Point destination, float height, int jumps);
ScaleToAction* scaleTo(float seconds, float s);
ScaleToAction* scaleTo(float seconds, float sx, float sy);
RotateAction* rotateTo(float seconds, float degrees);
RotateAction* rotateBy(float seconds, float degrees);
FadeToAction* fadeIn(float seconds);
FadeToAction* fadeOut(float seconds);
FadeToAction* fadeTo(float seconds, std::uint8_t opacity);
ProgressAction* progressTo(float seconds, float percent);
ProgressAction* progressFromTo(float seconds, float from, float to);
WaitAction* wait(float seconds);
AnimateAction* animate(FrameAnimation* animation);

SequenceAction* sequence(std::vector<IntervalAction*> children);
TogetherAction* together(std::vector<IntervalAction*> children);
template <class... A>
SequenceAction* sequence(A*... children) {
    return sequence(std::vector<IntervalAction*>{children...});
}
template <class... A>
TogetherAction* together(A*... children) {
    return together(std::vector<IntervalAction*>{children...});
}
RepeatAction* repeat(IntervalAction* inner, std::uint32_t count);
ForeverAction* forever(IntervalAction* inner);
OnNodeAction* onNode(Node* other, IntervalAction* inner);

EaseAction* backIn(IntervalAction* inner);
EaseAction* backOut(IntervalAction* inner);
EaseAction* backInOut(IntervalAction* inner);
EaseAction* bounceOut(IntervalAction* inner);
EaseAction* elasticOut(IntervalAction* inner, float period = 0.3f);

CallAction* call(std::function<void()> fn);
VisibilityAction* show();
VisibilityAction* hide();
PlaceAction* place(Point at);
RemoveSelfAction* removeSelf();

}  // namespace act

}  // namespace engine
