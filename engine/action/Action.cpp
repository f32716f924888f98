/*
 * Takes an action through begin, step and end, and turns elapsed nanoseconds into the fraction
 * that update receives. Flags are reset before start, so an ended action can be begun again, while
 * advance and end do nothing on an inactive one. Reaching the full length just marks an action
 * done; whoever drives it must call end.
 */
#include "engine/action/Action.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/schedule/Duration.h"

namespace engine {

void Action::start(Node* target) { target_ = target; }

void Action::stop() {}

void Action::begin(Node* target, Nanos origin) {
    active_ = true;
    done_ = false;
    origin_ = origin;
    start(target);
}

void Action::advance(Nanos elapsed, bool eased) {
    if (active_) step(elapsed, eased);
}

void Action::end() {
    if (!active_) return;
    // Cleared before stop, so a nested call to end returns at once.
    active_ = false;
    stop();
}

bool IntervalAction::init(float seconds) {
    // The negated test also catches NaN, which then runs as zero.
    if (!(seconds >= 0)) {
        log("action with a negative duration %f; runs as zero", static_cast<double>(seconds));
        seconds = 0;
    }
    seconds_ = seconds;
    nanos_ = durationToNanos(seconds);
    return true;
}

void IntervalAction::update(float) {}

IntervalAction* IntervalAction::reverse() const {
    log("reverse of an action that has none; running a copy");
    return copy();
}

void IntervalAction::step(Nanos elapsed, bool eased) {
    if (nanos_ == 0) {
        if (elapsed < 0) return;
        update(1);
        markDone();
        return;
    }
    double t = static_cast<double>(elapsed) / static_cast<double>(nanos_);
    if (!eased) t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // Exactly 1 at the end, so subclasses can test for it and land on their end value.
    update(elapsed == nanos_ ? 1.0f : static_cast<float>(t));
    if (elapsed >= nanos_) markDone();
}

void InstantAction::start(Node* target) {
    fired_ = false;
    IntervalAction::start(target);
}

void InstantAction::update(float) {
    if (fired_) return;
    // Set before act, so a further update cannot fire it twice.
    fired_ = true;
    // Whatever this instant starts begins at its exact moment.
    Director::get().actions().setMomentOffset(origin());
    act();
}

}  // namespace engine
