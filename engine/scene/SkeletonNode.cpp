/*
 * Plays skeleton animations on numbered tracks and works out where each slot's picture lies. The
 * init overloads end in the one taking shared data, which the tracks, slots and poses then refer
 * to. Setting or queueing an animation only changes a track; internalStep advances its time and
 * hands over to queued entries. pose reads the tracks without changing them: it samples timelines
 * into bone offsets, chains the bones from parent to child, then places the pictures.
 */
#include "engine/scene/SkeletonNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"
#include "engine/resource/SkeletonCache.h"

namespace engine {

namespace {

// Keys ease in and out of each other, as a limb slows at the end of its swing.
float ease(float u) { return u * u * (3 - 2 * u); }

// The timeline's values at `time`: held before the first key and after the last.
Point sample(const SkeletonTimeline& timeline, double time) {
    const std::vector<SkeletonKey>& keys = timeline.keys;
    // The timeline must have at least one key.
    if (time <= keys.front().time) return {keys.front().x, keys.front().y};
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Passing over keys at exactly their time makes two keys at the same time a clean jump to
        // the later one, and keeps the division below from meeting a zero gap.
        if (time >= keys[i].time) continue;
        const SkeletonKey& from = keys[i - 1];
        const SkeletonKey& to = keys[i];
        // A quarter of the way in time gives 0.15625 of the way in value; halfway gives exactly
        // half.
        const float u = ease(static_cast<float>((time - from.time) / (to.time - from.time)));
        return {from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u};
    }
    return {keys.back().x, keys.back().y};
}

// Placed at `at`, then turned, then scaled.
AffineTransform place(Point at, float degrees, float scaleX = 1, float scaleY = 1) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * scaleX, s * scaleX, -s * scaleY, c * scaleY, at.x, at.y};
}

}  // namespace

SkeletonNode* SkeletonNode::create(const std::string& name, float scale) {
    return engine::create<SkeletonNode>(name, scale);
}

SkeletonNode* SkeletonNode::create(const SkeletonData& data, float scale) {
    return engine::create<SkeletonNode>(data, scale);
}

bool SkeletonNode::init(const std::string& name, float scale) {
    auto loaded = Director::get().skeletons().load(name);
    if (!loaded) {
        // Never null: an empty skeleton keeps the actor's tree intact and shows the gap in the log.
        log("skeleton %s: %s", name.c_str(), loaded.error().c_str());
        SkeletonData empty;
        empty.name = name;
        return init(empty, scale);
    }
    return init(loaded.value(), scale);
}

bool SkeletonNode::init(const SkeletonData& data, float scale) {
    // Copies the data, so the caller's own may go away afterwards.
    return init(std::make_shared<const SkeletonData>(data), scale);
}

bool SkeletonNode::init(std::shared_ptr<const SkeletonData> data, float scale) {
    setAnchor({0.5f, 0.5f});
    // Must come first: the size and the setup pose below are read from it.
    data_ = std::move(data);
    scale_ = scale;
    setSize({data_->bounds.size.width * scale, data_->bounds.size.height * scale});
    resetToSetupPose();
    return true;
}

const SkeletonAnimationData* SkeletonNode::animation(const std::string& name) {
    const SkeletonAnimationData* found = data_->findAnimation(name);
    if (!found) log("skeleton %s has no animation \"%s\"", data_->name.c_str(), name.c_str());
    return found;
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* found = animation(name);
    if (!found) return;
    // The track is made only once the name is known to exist, so a wrong name leaves no empty
    // track behind.
    Track& t = tracks_[track];
    t.playing = true;
    t.current = {found, loop, 0};
    t.time = 0;
    t.queue.clear();
}

void SkeletonNode::queueAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonAnimationData* found = animation(name);
    if (!found) return;
    Track& t = tracks_[track];
    // Negative and NaN delays both become 0.
    Entry entry{found, loop, delay > 0 ? delay : 0};
    // On an idle track the entry starts at once and its delay plays no part. A finished
    // non-looping entry still counts as playing, so what follows it goes through the queue.
    if (!t.playing) {
        t.playing = true;
        t.current = entry;
        t.time = 0;
        return;
    }
    t.queue.push_back(entry);
}

void SkeletonNode::clearTracks() { tracks_.clear(); }

void SkeletonNode::clearTrack(int track) { tracks_.erase(track); }

void SkeletonNode::resetToSetupPose() {
    slots_.clear();
    // One entry per slot in the data's order; pose pairs the two lists by index.
    for (const SkeletonSlotData& slot : data_->slots) slots_.push_back({slot.name, slot.color});
}

// The pointer holds only until the next resetToSetupPose, which rebuilds the list.
SkeletonSlot* SkeletonNode::findSlot(const std::string& name) {
    for (SkeletonSlot& slot : slots_) {
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

std::string SkeletonNode::currentAnimation(int track) const {
    auto found = tracks_.find(track);
    return found != tracks_.end() && found->second.playing ? found->second.current.animation->name : std::string();
}

bool SkeletonNode::isLooping(int track) const {
    auto found = tracks_.find(track);
    return found != tracks_.end() && found->second.playing && found->second.current.loop;
}

float SkeletonNode::trackTime(int track) const {
    auto found = tracks_.find(track);
    return found != tracks_.end() ? static_cast<float>(found->second.time) : 0;
}

std::size_t SkeletonNode::queuedCount(int track) const {
    auto found = tracks_.find(track);
    return found != tracks_.end() ? found->second.queue.size() : 0;
}

void SkeletonNode::onAttach() { startInternalStep(); }

void SkeletonNode::internalStep(float dt) {
    for (auto& [index, t] : tracks_) {
        if (!t.playing) continue;
        t.time += dt;
        // Hand over to queued entries whose start has come, carrying the time left over. A
        // looping entry hands over at the end of the loop in progress (its time stays within
        // one loop, see below).
        while (!t.queue.empty()) {
            // The delay counts from the end of the current entry: with duration 1 and delay 0.5, a
            // time of 1.6 starts the next one at 0.1. A long step can pass through several
            // entries.
            double end = t.current.animation->duration + t.queue.front().delay;
            if (t.time < end) break;
            t.time -= end;
            t.current = t.queue.front();
            t.queue.pop_front();
        }
        const double duration = t.current.animation->duration;
        // Wrapping waits for an empty queue: with duration 1 and delay 0.5 a wrapped time would
        // never reach 1.5. A zero duration is kept out because fmod would give NaN.
        if (t.current.loop && duration > 0 && t.queue.empty()) {
            t.time = std::fmod(t.time, duration);
        } else if (!t.current.loop && t.time > duration && t.queue.empty()) {
            // Held at the end, so the last pose stays and a delay queued later counts from here.
            t.time = duration;
        }
    }
}

std::vector<SkeletonPart> SkeletonNode::pose() const {
    // Starts from neutral on each call; nothing of the previous pose carries over.
    moved_.assign(data_->bones.size(), BonePose{});
    pictures_.clear();
    for (const SkeletonSlotData& slot : data_->slots) pictures_.push_back(&slot.attachment.picture);
    for (const auto& [index, track] : tracks_) {
        if (!track.playing) continue;
        const SkeletonAnimationData* playing = track.current.animation;
        // Time can run past the end while a queued entry's delay passes; the last pose is held
        // meanwhile.
        const double time = std::min(track.time, playing->duration);
        for (const SkeletonTimeline& timeline : playing->timelines) {
            const Point value = sample(timeline, time);
            // Values replace, not add: a higher track wins for the same bone and kind, while a
            // lower track's rotation survives if the higher one only moves the bone.
            BonePose& bone = moved_[static_cast<std::size_t>(timeline.bone)];
            switch (timeline.kind) {
                case SkeletonTimeline::Kind::Rotate:
                    bone.rotation = value.x;
                    break;
                case SkeletonTimeline::Kind::Translate:
                    bone.offset = value;
                    break;
                case SkeletonTimeline::Kind::Scale:
                    bone.scaleX = value.x;
                    bone.scaleY = value.y;
                    break;
            }
        }
        // A swap holds for the whole animation, whatever the time. The pointer leads into the
        // shared data, so the returned parts must not outlive it.
        for (const SkeletonSlotSwap& swap : playing->swaps) pictures_[static_cast<std::size_t>(swap.slot)] = &swap.picture;
    }

    // From skeleton units (origin at the feet) to the content box.
    const AffineTransform origin{scale_, 0, 0, scale_, -data_->bounds.origin.x * scale_, -data_->bounds.origin.y * scale_};
    // Reserved so a parent's transform stays put while its children are added.
    world_.clear();
    world_.reserve(data_->bones.size());
    for (std::size_t i = 0; i < data_->bones.size(); ++i) {
        const SkeletonBoneData& bone = data_->bones[i];
        const BonePose& pose = moved_[i];
        // Bones must be listed with parents before children, since the parent's transform has to
        // be in world_ already.
        const AffineTransform& parent = bone.parentIndex < 0 ? origin : world_[static_cast<std::size_t>(bone.parentIndex)];
        world_.push_back(parent.concat(place(bone.position + pose.offset, bone.rotation + pose.rotation, pose.scaleX, pose.scaleY)));
    }

    std::vector<SkeletonPart> parts;
    parts.reserve(data_->slots.size());
    for (std::size_t i = 0; i < data_->slots.size() && i < slots_.size(); ++i) {
        const SkeletonSlotData& slot = data_->slots[i];
        // Written as a negated test so that a NaN alpha is left out too.
        if (pictures_[i]->empty() || !(slots_[i].color.a > 0)) continue;
        const AffineTransform& bone = slot.boneIndex < 0 ? origin : world_[static_cast<std::size_t>(slot.boneIndex)];
        const AffineTransform at = bone.concat(place(slot.attachment.center, slot.attachment.rotation));
        // Half sizes, because the attachment is placed by its center.
        const float w = slot.attachment.size.width / 2, h = slot.attachment.size.height / 2;
        parts.push_back({pictures_[i], {at.apply({-w, -h}), at.apply({w, -h}), at.apply({w, h}), at.apply({-w, h})}, slots_[i].color});
    }
    return parts;
}

void SkeletonNode::draw(DrawList& list, const AffineTransform& world) const {
    DrawCommand& command = list.emit(DrawCommand::Kind::Skeleton, *this);
    command.picture = data_->name;
    // With "walk" on track 0 and nothing on track 1, the text is "walk|".
    command.text = currentAnimation(0) + "|" + currentAnimation(1);
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

}  // namespace engine
