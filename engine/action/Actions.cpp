/*
 * Implements the concrete kinds of action and the act builders that create them. Leaf kinds read
 * the target's state in start and write a blend of it in update. Composites hold their children,
 * derive their length from them and drive them through begin, advance and end, handing down each
 * child's offset from the top-level start. A child's callback may stop the whole composite, so the
 * stepping code tests isActive before it goes on. Copies are built from the original arguments and
 * carry no running state.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// std::lerp returns b exactly at t = 1 and extrapolates outside 0 to 1, which overshooting eases
// rely on.
float lerp(float a, float b, float t) { return std::lerp(a, b, t); }

Point lerp(Point a, Point b, float t) { return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)}; }

// Rotation difference in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of the difference and stays within 360 either way, so one correction is
    // enough: 350 to 10 gives -340, then 20. A half turn comes out positive: 180 to 0 gives -180,
    // then 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Compares against the limit divided by a, so the overflow test cannot itself overflow. Expects a
// to be zero or more.
Nanos saturatingMul(Nanos a, std::uint32_t b) {
    if (a != 0 && static_cast<Nanos>(b) > std::numeric_limits<Nanos>::max() / a) {
        return std::numeric_limits<Nanos>::max();
    }
    return a * static_cast<Nanos>(b);
}

// Takes a reference to each child. Null children are dropped here, so the composites can use the
// rest without testing them.
std::vector<RefPtr<IntervalAction>> keep(const std::vector<IntervalAction*>& children) {
    std::vector<RefPtr<IntervalAction>> kept;
    for (IntervalAction* child : children) {
        if (child) {
            kept.emplace_back(child);
        } else {
            log("a null action in a composite; left out");
        }
    }
    return kept;
}

// The copies are autoreleased, so the raw pointers stay good until the new composite takes its
// references.
std::vector<IntervalAction*> copies(const std::vector<RefPtr<IntervalAction>>& children) {
    std::vector<IntervalAction*> out;
    for (const auto& child : children) out.push_back(child->copy());
    return out;
}

}  // namespace

// ---- move ----------------------------------------------------------------------------------

bool MoveToAction::init(float seconds, Point to) {
    to_ = to;
    return IntervalAction::init(seconds);
}

void MoveToAction::start(Node* target) {
    IntervalAction::start(target);
    // Read at start, not at init, so a move inside a sequence sets out from where the previous
    // child left the node.
    from_ = target->position();
}

void MoveToAction::update(float t) { target_->setPosition(lerp(from_, to_, t)); }

MoveToAction* MoveToAction::copy() const { return create<MoveToAction>(duration(), to_); }

bool MoveByAction::init(float seconds, Point offset) {
    offset_ = offset;
    return IntervalAction::init(seconds);
}

void MoveByAction::start(Node* target) {
    IntervalAction::start(target);
    base_ = written_ = target->position();
}

// Several relative moves can share a node. If this one wrote (10, 0) and another then put the node
// at (10, 5), the base rises by 5 and the next write keeps that change.
void MoveByAction::update(float t) {
    // Changes made by anyone else since our last write are kept: they move our base.
    base_ += target_->position() - written_;
    written_ = base_ + (t == 1 ? offset_ : offset_ * t);
    target_->setPosition(written_);
}

MoveByAction* MoveByAction::copy() const { return create<MoveByAction>(duration(), offset_); }

MoveByAction* MoveByAction::reverse() const { return create<MoveByAction>(duration(), -offset_); }

// ---- jump ----------------------------------------------------------------------------------

bool JumpAction::init(float seconds, Point given, float height, int jumps, bool toPoint) {
    given_ = given;
    height_ = height;
    // Zero or negative counts become one jump.
    jumps_ = std::max(1, jumps);
    toPoint_ = toPoint;
    return IntervalAction::init(seconds);
}

void JumpAction::start(Node* target) {
    IntervalAction::start(target);
    // A destination is turned into an offset once the starting point is known, so update has a
    // single path. given_ stays untouched for copy and reverse.
    offset_ = toPoint_ ? given_ - target->position() : given_;
    base_ = written_ = target->position();
}

void JumpAction::update(float t) {
    // phase is the place within the current hop. With 2 jumps and height 40, t = 0.25 gives phase
    // 0.5 and a lift of 40, the peak; t = 0.5 gives phase 0 and no lift, the landing between the
    // hops.
    float phase = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // An ease can make t negative, and fmod then returns a negative remainder; this brings it back
    // into the hop.
    if (phase < 0) phase += 1;
    float lift = height_ * 4 * phase * (1 - phase);
    base_ += target_->position() - written_;
    written_ = base_ + (t == 1 ? offset_ : Point{offset_.x * t, offset_.y * t + lift});
    target_->setPosition(written_);
}

JumpAction* JumpAction::copy() const { return create<JumpAction>(duration(), given_, height_, jumps_, toPoint_); }

JumpAction* JumpAction::reverse() const {
    // The base version logs and returns copy(), which is a JumpAction here, so the cast holds.
    // Without the starting point a jump to a destination cannot be undone.
    if (toPoint_) return static_cast<JumpAction*>(IntervalAction::reverse());
    return create<JumpAction>(duration(), -given_, height_, jumps_, false);
}

// ---- scale, rotate, fade -------------------------------------------------------------------

bool ScaleToAction::init(float seconds, float sx, float sy) {
    toX_ = sx;
    toY_ = sy;
    return IntervalAction::init(seconds);
}

void ScaleToAction::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}

void ScaleToAction::update(float t) { target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t)); }

ScaleToAction* ScaleToAction::copy() const { return create<ScaleToAction>(duration(), toX_, toY_); }

bool RotateAction::init(float seconds, float degrees, bool relative) {
    degrees_ = degrees;
    relative_ = relative;
    return IntervalAction::init(seconds);
}

void RotateAction::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->rotation();
    // A relative turn keeps its full angle, so 720 makes two rounds, while an absolute one takes
    // the shorter way.
    change_ = relative_ ? degrees_ : shortestTurn(from_, degrees_);
    base_ = written_ = from_;
}

void RotateAction::update(float t) {
    if (relative_) {
        base_ += target_->rotation() - written_;
        written_ = base_ + (t == 1 ? change_ : change_ * t);
        target_->setRotation(written_);
    } else if (from_ + change_ == degrees_) {
        // Taken when the short turn leads straight to the requested number, so the end is exact.
        // Otherwise the end is the same angle in another round: 350 to 10 ends by writing 370.
        target_->setRotation(lerp(from_, degrees_, t));
    } else {
        target_->setRotation(from_ + change_ * t);
    }
}

RotateAction* RotateAction::copy() const { return create<RotateAction>(duration(), degrees_, relative_); }

RotateAction* RotateAction::reverse() const {
    if (!relative_) return static_cast<RotateAction*>(IntervalAction::reverse());
    return create<RotateAction>(duration(), -degrees_, true);
}

bool FadeToAction::init(float seconds, std::uint8_t opacity) {
    to_ = opacity;
    return IntervalAction::init(seconds);
}

void FadeToAction::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->opacity();
}

void FadeToAction::update(float t) {
    float v = std::round(lerp(from_, static_cast<float>(to_), t));
    // Overshooting eases go outside the range, and a bare cast could not represent that: fading 0
    // to 255 at t = 1.1 asks for about 280 and is held at 255.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)));
}

FadeToAction* FadeToAction::copy() const { return create<FadeToAction>(duration(), to_); }

// ---- progress ------------------------------------------------------------------------------

bool ProgressAction::init(float seconds, float to) {
    to_ = to;
    hasFrom_ = false;
    return IntervalAction::init(seconds);
}

bool ProgressAction::init(float seconds, float from, float to) {
    from_ = from;
    to_ = to;
    hasFrom_ = true;
    return IntervalAction::init(seconds);
}

void ProgressAction::start(Node* target) {
    IntervalAction::start(target);
    // On another kind of node the action changes nothing but still takes its full duration, so a
    // sequence around it keeps its timing.
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) {
        log("progress action on a node that is not a progress timer (%s)", target->className().c_str());
        return;
    }
    if (hasFrom_) {
        startValue_ = from_;
        // Shown as soon as the action starts, without waiting for the first update.
        timer->setPercentage(from_);
    } else {
        startValue_ = timer->percentage();
    }
}

void ProgressAction::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(lerp(startValue_, to_, t));
}

ProgressAction* ProgressAction::copy() const {
    return hasFrom_ ? create<ProgressAction>(duration(), from_, to_) : create<ProgressAction>(duration(), to_);
}

ProgressAction* ProgressAction::reverse() const {
    if (!hasFrom_) return static_cast<ProgressAction*>(IntervalAction::reverse());
    return create<ProgressAction>(duration(), to_, from_);
}

WaitAction* WaitAction::copy() const { return create<WaitAction>(duration()); }

// ---- frame animation -----------------------------------------------------------------------

bool AnimateAction::init(FrameAnimation* animation) {
    if (!animation) {
        log("frame animation action without an animation");
        return false;
    }
    animation_ = animation;
    return IntervalAction::init(animation->duration());
}

void AnimateAction::start(Node* target) {
    IntervalAction::start(target);
    // Matches no index, so the first update sets a picture, also when the action is run again.
    shown_ = -1;
    if (!dynamic_cast<Sprite*>(target)) log("frame animation on a node that is not a sprite (%s)", target->className().c_str());
}

void AnimateAction::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& pictures = animation_->pictures();
    if (!sprite || pictures.empty()) return;
    int n = static_cast<int>(pictures.size());
    // With 4 pictures, t = 0.5 gives index 2, and t = 1 gives 4, which is clamped to 3. A negative
    // t from an ease gives 0.
    int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n))), 0, n - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setPicture(pictures[static_cast<std::size_t>(index)]);
}

AnimateAction* AnimateAction::copy() const { return create<AnimateAction>(animation_.get()); }

// ---- sequence ------------------------------------------------------------------------------

bool SequenceAction::init(std::vector<IntervalAction*> children) {
    children_ = keep(children);
    Nanos total = 0;
    float seconds = 0;
    for (const auto& child : children_) {
        // Each child's start is the summed length of those before it: lengths of 1 s, 0 and 2 s
        // give offsets 0, 1 s and 1 s, and a total of 3 s. The sum stops at the largest value
        // instead of overflowing.
        offsets_.push_back(total);
        Nanos d = child->durationNanos();
        total = d > std::numeric_limits<Nanos>::max() - total ? std::numeric_limits<Nanos>::max() : total + d;
        seconds += child->duration();
    }
    IntervalAction::init(seconds);
    // Must follow init, which sets the length from the rounded float sum; the exact total keeps
    // the sequence in line with its offsets.
    setDurationNanos(total);
    return true;
}

void SequenceAction::start(Node* target) {
    IntervalAction::start(target);
    // The first child is begun by the first step, not here, so it reads the target's state at that
    // time.
    index_ = 0;
    childStarted_ = false;
}

void SequenceAction::stop() {
    if (childStarted_ && index_ < children_.size()) children_[index_]->end();
    childStarted_ = false;
    IntervalAction::stop();
}

// One call can pass through several children. With lengths 1 s, 0 and 2 s and 1.5 s elapsed, the
// first is brought to its end, the second acts, and the third begins and is advanced to 0.5 s.
void SequenceAction::step(Nanos elapsed, bool eased) {
    while (index_ < children_.size()) {
        IntervalAction* child = children_[index_].get();
        Nanos s = offsets_[index_];
        Nanos d = child->durationNanos();
        bool last = index_ + 1 == children_.size();
        if (!childStarted_) {
            // An ease may run time backwards, so a later child waits until its start is reached.
            // The first child begins even at a negative time.
            if (elapsed < s && index_ > 0) return;
            child->begin(target_, origin() + s);
            childStarted_ = true;
            if (!isActive()) return;
        }
        Nanos local = elapsed - s;
        // Under an ease the last child follows time past its own end and stays open. The others
        // are closed once their length is reached.
        if (local < d || (eased && last && local > d)) {
            child->advance(local, eased);
            return;
        }
        // Advanced to exactly d, not to the later local time, so the child lands on its end value
        // before the next one starts from there.
        child->advance(d, eased);
        if (!isActive()) return;
        child->end();
        if (!isActive()) return;
        ++index_;
        childStarted_ = false;
    }
    // An empty sequence gets here on its first step.
    markDone();
}

SequenceAction* SequenceAction::copy() const { return create<SequenceAction>(copies(children_)); }

// Undoes the children one by one from the last to the first, each with its own reverse.
SequenceAction* SequenceAction::reverse() const {
    std::vector<IntervalAction*> reversed;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) reversed.push_back((*it)->reverse());
    return create<SequenceAction>(reversed);
}

// ---- together ------------------------------------------------------------------------------

bool TogetherAction::init(std::vector<IntervalAction*> children) {
    children_ = keep(children);
    Nanos longest = 0;
    float seconds = 0;
    for (const auto& child : children_) {
        longest = std::max(longest, child->durationNanos());
        seconds = std::max(seconds, child->duration());
    }
    IntervalAction::init(seconds);
    setDurationNanos(longest);
    return true;
}

void TogetherAction::start(Node* target) {
    IntervalAction::start(target);
    for (const auto& child : children_) {
        // The children begin inside start, all at the same origin, unlike those of a sequence,
        // which wait for a step.
        child->begin(target, origin());
        if (!isActive()) return;
    }
}

void TogetherAction::stop() {
    // Children that have already ended ignore the second call.
    for (const auto& child : children_) child->end();
    IntervalAction::stop();
}

void TogetherAction::step(Nanos elapsed, bool eased) {
    Nanos total = durationNanos();
    for (const auto& child : children_) {
        if (!child->isActive()) continue;
        Nanos d = child->durationNanos();
        // Shorter children hold their end; the longest follows an ease past it.
        bool follows = eased && d == total;
        Nanos local = follows ? elapsed : std::min(elapsed, d);
        // With children of 1 s and 3 s at 2 s elapsed, the short one receives 1 s and the long one
        // 2 s.
        child->advance(local, eased);
        if (!isActive()) return;
        // A shorter child ended here stays ended, even if an ease later brings time back below its
        // length.
        if (!follows && elapsed >= d && d < total) {
            child->end();
            if (!isActive()) return;
        }
    }
    // Under an ease the time may pass the total and come back, so the end is not decided here.
    // Whoever drives this action ends it, and stop then ends the children.
    if (!eased && elapsed >= total) {
        for (const auto& child : children_) {
            child->end();
            if (!isActive()) return;
        }
        markDone();
    }
}

TogetherAction* TogetherAction::copy() const { return create<TogetherAction>(copies(children_)); }

TogetherAction* TogetherAction::reverse() const {
    std::vector<IntervalAction*> reversed;
    for (const auto& child : children_) reversed.push_back(child->reverse());
    return create<TogetherAction>(reversed);
}

// ---- repeat --------------------------------------------------------------------------------

bool RepeatAction::init(IntervalAction* inner, std::uint32_t count) {
    if (!inner) {
        log("repeat of a null action");
        return false;
    }
    inner_ = inner;
    count_ = count;
    IntervalAction::init(inner->duration() * static_cast<float>(count));
    // Set after init, which would overwrite it. The product is computed in whole nanoseconds, free
    // of the float's rounding, and saturates.
    setDurationNanos(saturatingMul(inner->durationNanos(), count));
    return true;
}

void RepeatAction::start(Node* target) {
    IntervalAction::start(target);
    iterations_ = 0;
    // With a count of zero the inner action is not begun, and the first step marks the repeat
    // done.
    if (count_ == 0) return;
    inner_->begin(target, origin());
}

void RepeatAction::stop() {
    inner_->end();
    IntervalAction::stop();
}

void RepeatAction::step(Nanos elapsed, bool eased) {
    if (iterations_ >= count_) {
        markDone();
        return;
    }
    Nanos d = inner_->durationNanos();
    if (d == 0) {
        // A zero-length body runs one iteration per step.
        inner_->advance(0, eased);
        if (!isActive()) return;
        inner_->end();
        if (!isActive()) return;
        if (++iterations_ == count_) {
            markDone();
            return;
        }
        inner_->begin(target_, origin());
        return;
    }
    // Catches up on every iteration that is due. With an inner length of 0.4 s and 1.0 s elapsed,
    // two iterations are completed and the third is begun and advanced to 0.2 s.
    while (true) {
        Nanos iterationStart = static_cast<Nanos>(iterations_) * d;
        Nanos local = elapsed - iterationStart;
        bool last = iterations_ + 1 == count_;
        if (local < d || (eased && last && local > d)) {
            inner_->advance(local, eased);
            return;
        }
        // Each iteration is finished at its exact end before the next begins, so relative changes
        // add up without loss when a frame is long.
        inner_->advance(d, eased);
        if (!isActive()) return;
        inner_->end();
        if (!isActive()) return;
        if (++iterations_ == count_) {
            markDone();
            return;
        }
        // The start is computed from the iteration number instead of the frame time, so late
        // frames cause no drift.
        inner_->begin(target_, origin() + static_cast<Nanos>(iterations_) * d);
        if (!isActive()) return;
    }
}

RepeatAction* RepeatAction::copy() const { return create<RepeatAction>(inner_->copy(), count_); }

RepeatAction* RepeatAction::reverse() const { return create<RepeatAction>(inner_->reverse(), count_); }

// Has no duration to set, since it calls only the plain Action start and stop and does not mark
// itself done; it runs until something stops it.
bool ForeverAction::init(IntervalAction* inner) {
    if (!inner) {
        log("forever of a null action");
        return false;
    }
    inner_ = inner;
    return true;
}

void ForeverAction::start(Node* target) {
    Action::start(target);
    iterations_ = 0;
    inner_->begin(target, origin());
}

void ForeverAction::stop() {
    inner_->end();
    Action::stop();
}

void ForeverAction::step(Nanos elapsed, bool eased) {
    Nanos d = inner_->durationNanos();
    // Without a length the loop below would not come to an end, so one iteration is run per step.
    if (d == 0) {
        inner_->advance(0, eased);
        if (!isActive()) return;
        inner_->end();
        if (!isActive()) return;
        ++iterations_;
        inner_->begin(target_, origin());
        return;
    }
    while (true) {
        Nanos iterationStart = static_cast<Nanos>(iterations_) * d;
        Nanos local = elapsed - iterationStart;
        // There is no last iteration here, so an overshooting ease simply runs on into further
        // ones.
        if (local < d) {
            inner_->advance(local, eased);
            return;
        }
        inner_->advance(d, eased);
        if (!isActive()) return;
        inner_->end();
        if (!isActive()) return;
        ++iterations_;
        inner_->begin(target_, origin() + static_cast<Nanos>(iterations_) * d);
        if (!isActive()) return;
    }
}

ForeverAction* ForeverAction::copy() const { return create<ForeverAction>(inner_->copy()); }

// ---- on another node -----------------------------------------------------------------------

bool OnNodeAction::init(Node* other, IntervalAction* inner) {
    if (!other || !inner) {
        log("targeted action without a node or an action");
        return false;
    }
    other_ = other;
    inner_ = inner;
    IntervalAction::init(inner->duration());
    setDurationNanos(inner->durationNanos());
    return true;
}

void OnNodeAction::start(Node* target) {
    IntervalAction::start(target);
    // The inner action works on other_, but pausing and stopping go by the node that runs the
    // outer action.
    inner_->begin(other_.get(), origin());
}

void OnNodeAction::stop() {
    inner_->end();
    IntervalAction::stop();
}

void OnNodeAction::step(Nanos elapsed, bool eased) {
    // Without an ease the time is held at the inner length; with one it passes through unclamped,
    // so the inner action can overshoot.
    inner_->advance(eased ? elapsed : std::min(elapsed, durationNanos()), eased);
    if (!isActive()) return;
    if (!eased && elapsed >= durationNanos()) markDone();
}

OnNodeAction* OnNodeAction::copy() const { return create<OnNodeAction>(other_.get(), inner_->copy()); }

OnNodeAction* OnNodeAction::reverse() const { return create<OnNodeAction>(other_.get(), inner_->reverse()); }

// ---- ease ----------------------------------------------------------------------------------

float easeValue(Ease ease, float t, float period) {
    constexpr float s = 1.70158f;
    switch (ease) {
        case Ease::BackIn:
            // Pulls back first: t = 0.5 gives about -0.088.
            return t * t * ((s + 1) * t - s);
        case Ease::BackOut: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::BackInOut: {
            // Two mirrored halves that meet at 0.5 when t is 0.5; the larger constant strengthens
            // the pull in each.
            constexpr float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::BounceOut: {
            // Four parabolas that meet at 1. The first rises from 0, and the later ones dip to
            // 0.75, 0.9375 and 0.984375, each rebound smaller than the one before.
            if (t < 1 / 2.75f) return 7.5625f * t * t;
            if (t < 2 / 2.75f) {
                t -= 1.5f / 2.75f;
                return 7.5625f * t * t + 0.75f;
            }
            if (t < 2.5f / 2.75f) {
                t -= 2.25f / 2.75f;
                return 7.5625f * t * t + 0.9375f;
            }
            t -= 2.625f / 2.75f;
            return 7.5625f * t * t + 0.984375f;
        }
        case Ease::ElasticOut: {
            // The ends are returned directly because the decaying sine need not give exactly 0 and
            // 1.
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            constexpr float twoPi = 6.28318530717958647692f;
            return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * twoPi / period) + 1;
        }
    }
    return t;
}

bool EaseAction::init(IntervalAction* inner, Ease ease, float period) {
    if (!inner) {
        log("ease of a null action");
        return false;
    }
    inner_ = inner;
    ease_ = ease;
    period_ = period;
    IntervalAction::init(inner->duration());
    setDurationNanos(inner->durationNanos());
    return true;
}

void EaseAction::start(Node* target) {
    IntervalAction::start(target);
    inner_->begin(target, origin());
}

void EaseAction::stop() {
    inner_->end();
    IntervalAction::stop();
}

// Keeps linear time for itself and hands the inner action a bent one. A BackOut of 2 s at 1 s has
// t = 0.5, which maps to about 1.088, so the inner action is advanced to about 2.18 s, past its
// end, and comes back later.
void EaseAction::step(Nanos elapsed, bool) {
    Nanos d = durationNanos();
    double t = d > 0 ? std::clamp(static_cast<double>(elapsed) / static_cast<double>(d), 0.0, 1.0) : 1.0;
    // At the end the inner action gets exactly d, not a rounded curve value. A zero length counts
    // as being at the end.
    Nanos eased = d;
    if (t < 1) eased = static_cast<Nanos>(std::llround(easeValue(ease_, static_cast<float>(t), period_) * static_cast<double>(d)));
    inner_->advance(eased, true);
    if (!isActive()) return;
    // Decided by linear time, since the eased time can cross d long before the ease is over.
    if (t >= 1) markDone();
}

EaseAction* EaseAction::copy() const { return create<EaseAction>(inner_->copy(), ease_, period_); }

EaseAction* EaseAction::reverse() const {
    // A back curve seen in reverse is its counterpart, so the two are swapped; the other curves
    // are kept as they are.
    Ease reversed = ease_ == Ease::BackIn ? Ease::BackOut : ease_ == Ease::BackOut ? Ease::BackIn : ease_;
    return create<EaseAction>(inner_->reverse(), reversed, period_);
}

// ---- instants ------------------------------------------------------------------------------

bool CallAction::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return InstantAction::init();
}

void CallAction::act() {
    // An empty function is allowed and does nothing.
    if (fn_) fn_();
}

// The copy gets its own copy of the function, including what it captured by value.
CallAction* CallAction::copy() const { return create<CallAction>(fn_); }

bool VisibilityAction::init(bool visible) {
    visible_ = visible;
    return InstantAction::init();
}

void VisibilityAction::act() { target_->setVisible(visible_); }

VisibilityAction* VisibilityAction::copy() const { return create<VisibilityAction>(visible_); }

VisibilityAction* VisibilityAction::reverse() const { return create<VisibilityAction>(!visible_); }

bool PlaceAction::init(Point at) {
    at_ = at;
    return InstantAction::init();
}

void PlaceAction::act() { target_->setPosition(at_); }

PlaceAction* PlaceAction::copy() const { return create<PlaceAction>(at_); }

// When the target is the node being stepped, the action manager holds a reference to it, so
// detaching does not destroy it under the running action.
void RemoveSelfAction::act() { target_->detach(); }

RemoveSelfAction* RemoveSelfAction::copy() const { return create<RemoveSelfAction>(); }

// ---- builders ------------------------------------------------------------------------------

namespace act {

MoveToAction* moveTo(float seconds, Point to) { return create<MoveToAction>(seconds, to); }
MoveByAction* moveBy(float seconds, Point offset) { return create<MoveByAction>(seconds, offset); }
JumpAction* jumpBy(float seconds, Point offset, float height, int jumps) {
    return create<JumpAction>(seconds, offset, height, jumps, false);
}
// The destination becomes an offset when the jump starts, so the node may still move before then.
JumpAction* jumpTo(float seconds, Point destination, float height, int jumps) {
    return create<JumpAction>(seconds, destination, height, jumps, true);
}
ScaleToAction* scaleTo(float seconds, float s) { return create<ScaleToAction>(seconds, s, s); }
ScaleToAction* scaleTo(float seconds, float sx, float sy) { return create<ScaleToAction>(seconds, sx, sy); }
RotateAction* rotateTo(float seconds, float degrees) { return create<RotateAction>(seconds, degrees, false); }
RotateAction* rotateBy(float seconds, float degrees) { return create<RotateAction>(seconds, degrees, true); }
// Starts from the node's opacity at that time, not from 0; on a fully opaque node nothing changes,
// but the time still passes.
FadeToAction* fadeIn(float seconds) { return create<FadeToAction>(seconds, std::uint8_t{255}); }
FadeToAction* fadeOut(float seconds) { return create<FadeToAction>(seconds, std::uint8_t{0}); }
FadeToAction* fadeTo(float seconds, std::uint8_t opacity) { return create<FadeToAction>(seconds, opacity); }
ProgressAction* progressTo(float seconds, float percent) { return create<ProgressAction>(seconds, percent); }
ProgressAction* progressFromTo(float seconds, float from, float to) {
    return create<ProgressAction>(seconds, from, to);
}
WaitAction* wait(float seconds) { return create<WaitAction>(seconds); }
AnimateAction* animate(FrameAnimation* animation) { return create<AnimateAction>(animation); }

SequenceAction* sequence(std::vector<IntervalAction*> children) { return create<SequenceAction>(std::move(children)); }
TogetherAction* together(std::vector<IntervalAction*> children) { return create<TogetherAction>(std::move(children)); }
RepeatAction* repeat(IntervalAction* inner, std::uint32_t count) { return create<RepeatAction>(inner, count); }
ForeverAction* forever(IntervalAction* inner) { return create<ForeverAction>(inner); }
OnNodeAction* onNode(Node* other, IntervalAction* inner) { return create<OnNodeAction>(other, inner); }

// The 0.3 fills the period argument, which the back and bounce curves do not read.
EaseAction* backIn(IntervalAction* inner) { return create<EaseAction>(inner, Ease::BackIn, 0.3f); }
EaseAction* backOut(IntervalAction* inner) { return create<EaseAction>(inner, Ease::BackOut, 0.3f); }
EaseAction* backInOut(IntervalAction* inner) { return create<EaseAction>(inner, Ease::BackInOut, 0.3f); }
EaseAction* bounceOut(IntervalAction* inner) { return create<EaseAction>(inner, Ease::BounceOut, 0.3f); }
EaseAction* elasticOut(IntervalAction* inner, float period) {
    return create<EaseAction>(inner, Ease::ElasticOut, period);
}

CallAction* call(std::function<void()> fn) { return create<CallAction>(std::move(fn)); }
VisibilityAction* show() { return create<VisibilityAction>(true); }
VisibilityAction* hide() { return create<VisibilityAction>(false); }
PlaceAction* place(Point at) { return create<PlaceAction>(at); }
RemoveSelfAction* removeSelf() { return create<RemoveSelfAction>(); }

}  // namespace act

}  // namespace engine
