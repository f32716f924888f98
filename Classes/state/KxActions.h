#pragma once

#include <string>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/SkeletonNode.h"

// Plays a sound effect for as long as it runs: the sound starts when the action starts and is
// stopped when it stops, at its natural end too. Used inside sequences that animate a button or
// a reward, so the sound keeps pace with the animation.
class KxSoundAction : public engine::IntervalAction {
public:
    // Always gives an action (a negative duration runs as zero), so callers can put it straight
    // into a sequence; a file that is missing plays nothing.
    static KxSoundAction* create(const std::string& file, float duration, int loop);
    bool init(const std::string& file, float duration, int loop);

    void start(engine::Node* target) override;
    void stop() override;
    KxSoundAction* copy() const override;
    KxSoundAction* reverse() const override;

    const std::string& getFileName() const { return file_; }
    // The id of the sound playing (0 before it starts).
    unsigned getID() const { return id_; }
    // The loop flag.
    int getIDD() const { return loop_; }

private:
    std::string file_;
    unsigned id_ = 0;
    int loop_ = 0;
};

// Sets the node's tag at a point in a sequence (the title screen uses the tag as its input lock).
class KxTagChange : public engine::IntervalAction {
public:
    static KxTagChange* create(const unsigned& tag);
    bool init(unsigned tag);

    void start(engine::Node* target) override;
    KxTagChange* copy() const override;
    KxTagChange* reverse() const override { return copy(); }

private:
    unsigned tag_ = 0;
};

// Puts a skeleton back in its setup pose and sets an animation on track 0.
class KxSetAnimation : public engine::IntervalAction {
public:
    static KxSetAnimation* create(engine::SkeletonNode* skeleton, const char* name, bool loop);
    bool init(engine::SkeletonNode* skeleton, const char* name, bool loop);

    void start(engine::Node* target) override;
    KxSetAnimation* copy() const override;
    KxSetAnimation* reverse() const override { return copy(); }

private:
    engine::RefPtr<engine::SkeletonNode> skeleton_;
    std::string name_;
    bool loop_ = false;
};

// Queues an animation on track 0 of a skeleton, with no delay.
class KxAddAnimation : public engine::IntervalAction {
public:
    static KxAddAnimation* create(engine::SkeletonNode* skeleton, const char* name, bool loop);
    bool init(engine::SkeletonNode* skeleton, const char* name, bool loop);

    void start(engine::Node* target) override;
    KxAddAnimation* copy() const override;
    KxAddAnimation* reverse() const override { return copy(); }

private:
    engine::RefPtr<engine::SkeletonNode> skeleton_;
    std::string name_;
    bool loop_ = false;
};
