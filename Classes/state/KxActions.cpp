/*
 * Actions that do their work at the moment they start, so sound, tag and skeleton changes can
 * stand as steps in a sequence. The sound action has a real duration and ends its sound in stop;
 * the other three have zero duration and let the sequence go straight on. Their copies are built
 * again from the stored parameters, and reversing gives a plain forward copy.
 */
#include "Classes/state/KxActions.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

KxSoundAction* KxSoundAction::create(const std::string& file, float duration, int loop) {
    return engine::create<KxSoundAction>(file, duration, loop);
}

bool KxSoundAction::init(const std::string& file, float duration, int loop) {
    file_ = file;
    loop_ = loop;
    return IntervalAction::init(duration);
}

void KxSoundAction::start(Node* target) {
    IntervalAction::start(target);
    // The id is kept so that stop can end this particular sound and leave other effects playing.
    id_ = Director::get().audio().playEffect(file_, loop_ != 0, 1.0f, 0.0f, 1.0f);
}

void KxSoundAction::stop() {
    Director::get().audio().stopEffect(id_);
    IntervalAction::stop();
}

// The id is not carried over: a copy starts at 0 and gets its own when it runs.
KxSoundAction* KxSoundAction::copy() const { return create(file_, duration(), loop_); }

KxSoundAction* KxSoundAction::reverse() const { return copy(); }

KxTagChange* KxTagChange::create(const unsigned& tag) { return engine::create<KxTagChange>(tag); }

bool KxTagChange::init(unsigned tag) {
    tag_ = tag;
    return IntervalAction::init(0);
}

void KxTagChange::start(Node* target) {
    IntervalAction::start(target);
    target->setTag(static_cast<int>(tag_));
}

KxTagChange* KxTagChange::copy() const { return create(tag_); }

KxSetAnimation* KxSetAnimation::create(SkeletonNode* skeleton, const char* name, bool loop) {
    return engine::create<KxSetAnimation>(skeleton, name, loop);
}

bool KxSetAnimation::init(SkeletonNode* skeleton, const char* name, bool loop) {
    ENGINE_CHECK(skeleton && name, "KxSetAnimation needs a skeleton and an animation name");
    // Refuses null on its own as well, since start uses the skeleton and the name without testing
    // them.
    if (!skeleton || !name) return false;
    skeleton_ = skeleton;
    name_ = name;
    loop_ = loop;
    return IntervalAction::init(0);
}

void KxSetAnimation::start(Node* target) {
    IntervalAction::start(target);
    // Bones that the new animation does not move would otherwise keep the pose the previous one
    // left. The change goes to the stored skeleton, whichever node runs the action.
    skeleton_->resetToSetupPose();
    skeleton_->setAnimation(0, name_, loop_);
}

KxSetAnimation* KxSetAnimation::copy() const { return create(skeleton_.get(), name_.c_str(), loop_); }

KxAddAnimation* KxAddAnimation::create(SkeletonNode* skeleton, const char* name, bool loop) {
    return engine::create<KxAddAnimation>(skeleton, name, loop);
}

bool KxAddAnimation::init(SkeletonNode* skeleton, const char* name, bool loop) {
    ENGINE_CHECK(skeleton && name, "KxAddAnimation needs a skeleton and an animation name");
    if (!skeleton || !name) return false;
    skeleton_ = skeleton;
    name_ = name;
    loop_ = loop;
    return IntervalAction::init(0);
}

void KxAddAnimation::start(Node* target) {
    IntervalAction::start(target);
    // The animation waits behind what track 0 is playing, so the pose is not reset here as it is
    // in KxSetAnimation.
    skeleton_->queueAnimation(0, name_, loop_, 0);
}

KxAddAnimation* KxAddAnimation::copy() const { return create(skeleton_.get(), name_.c_str(), loop_); }
