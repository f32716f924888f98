#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/SkeletonData.h"
#include "engine/scene/Node.h"

namespace engine {

// One slot of a skeleton; its colour's alpha is game state (the "Glow" slot).
struct SkeletonSlot {
    std::string name;
    Color4F color;
};

// A slot's picture as the current pose places it: its corners (bottom-left, bottom-right,
// top-right, top-left) in the node's content space, and the slot's colour.
struct SkeletonPart {
    const std::string* picture = nullptr;
    std::array<Point, 4> corners{};
    Color4F color;
};

// Our skeleton runtime: tracks of named animations with durations from the file, a queue per
// track, slots with setup colours and pictures hung on bones. The content box is the file's
// declared bounds: size (w, h), with the skeleton's origin at local (-x, -y), so anchor
// (0.5, 0) puts the position at the feet. Tracks advance with game time while the node runs
// and is not paused; no animation event reaches the game. The pose is worked out only when a
// backend asks for it (`pose`), so a headless run never does.
class SkeletonNode : public Node {
public:
    // Loads "<name>.json" (the atlas is only checked for); `scale` scales the bounds.
    static SkeletonNode* create(const std::string& name, float scale = 1);
    bool init(const std::string& name, float scale);
    static SkeletonNode* create(const SkeletonData& data, float scale = 1);
    bool init(const SkeletonData& data, float scale);
    bool init(std::shared_ptr<const SkeletonData> data, float scale);

    // An unknown animation name is logged and changes nothing.
    void setAnimation(int track, const std::string& animation, bool loop);
    // Starts when a non-looping current entry ends, or at the end of the current loop.
    void queueAnimation(int track, const std::string& animation, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track);
    // Restores the setup pose: bones and slot colours.
    void resetToSetupPose();
    // Null when the skeleton has no such slot.
    SkeletonSlot* findSlot(const std::string& name);

    // Empty when the track plays nothing.
    std::string currentAnimation(int track) const;
    bool isLooping(int track) const;
    float trackTime(int track) const;
    std::size_t queuedCount(int track) const;
    const SkeletonData& data() const { return *data_; }
    const std::string& skeletonName() const { return data_->name; }
    // The slots' pictures in drawing order, placed by the animations now playing (track 0,
    // then track 1 over it), each key eased into the next. Slots with no picture, or fully
    // transparent, are left out.
    std::vector<SkeletonPart> pose() const;

    void draw(DrawList& list, const AffineTransform& world) const override;

protected:
    void onAttach() override;
    void internalStep(float dt) override;

private:
    // The animation is looked up once, when the entry is set or queued: the node holds its
    // file's data, which never changes, so the pointer stays good.
    struct Entry {
        const SkeletonAnimationData* animation = nullptr;
        bool loop = false;
        double delay = 0;
    };
    struct Track {
        bool playing = false;
        Entry current;
        double time = 0;
        std::deque<Entry> queue;
    };
    const SkeletonAnimationData* animation(const std::string& name);

    // Shared by every node of the same file.
    std::shared_ptr<const SkeletonData> data_;
    float scale_ = 1;
    std::vector<SkeletonSlot> slots_;
    std::map<int, Track> tracks_;
    // Working space of `pose`, kept from frame to frame.
    struct BonePose {
        Point offset;
        float rotation = 0;
        float scaleX = 1, scaleY = 1;
    };
    mutable std::vector<BonePose> moved_;
    mutable std::vector<const std::string*> pictures_;
    mutable std::vector<AffineTransform> world_;
};

}  // namespace engine
