#include "engine/scene/SkeletonNode.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"

namespace engine {

SkeletonNode* SkeletonNode::create(const std::string& name, float scale) {
    return engine::create<SkeletonNode>(name, scale);
}

SkeletonNode* SkeletonNode::create(const SkeletonData& data, float scale) {
    return engine::create<SkeletonNode>(data, scale);
}

bool SkeletonNode::init(const std::string& name, float scale) {
    auto loaded = loadSkeleton(Director::get().files(), name);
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
    setAnchor({0.5f, 0.5f});
    data_ = data;
    scale_ = scale;
    setSize({data_.bounds.size.width * scale, data_.bounds.size.height * scale});
    resetToSetupPose();
    return true;
}

const SkeletonAnimationData* SkeletonNode::animation(const std::string& name) {
    const SkeletonAnimationData* found = data_.findAnimation(name);
    if (!found) log("skeleton %s has no animation \"%s\"", data_.name.c_str(), name.c_str());
    return found;
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* found = animation(name);
    if (!found) return;
    Track& t = tracks_[track];
    t.playing = true;
    t.current = {name, found->duration, loop, 0};
    t.time = 0;
    t.queue.clear();
}

void SkeletonNode::queueAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonAnimationData* found = animation(name);
    if (!found) return;
    Track& t = tracks_[track];
    Entry entry{name, found->duration, loop, delay > 0 ? delay : 0};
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
    for (const SkeletonSlotData& slot : data_.slots) slots_.push_back({slot.name, slot.color});
}

SkeletonSlot* SkeletonNode::findSlot(const std::string& name) {
    for (SkeletonSlot& slot : slots_) {
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

std::string SkeletonNode::currentAnimation(int track) const {
    auto found = tracks_.find(track);
    return found != tracks_.end() && found->second.playing ? found->second.current.name : std::string();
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
            double end = t.current.duration + t.queue.front().delay;
            if (t.time < end) break;
            t.time -= end;
            t.current = t.queue.front();
            t.queue.pop_front();
        }
        if (t.current.loop && t.current.duration > 0 && t.queue.empty()) {
            t.time = std::fmod(t.time, t.current.duration);
        } else if (!t.current.loop && t.time > t.current.duration && t.queue.empty()) {
            t.time = t.current.duration;
        }
    }
}

void SkeletonNode::draw(DrawList& list, const AffineTransform& world) const {
    DrawCommand& command = list.emit(DrawCommand::Kind::Skeleton, *this);
    command.picture = data_.name;
    command.text = currentAnimation(0) + "|" + currentAnimation(1);
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

}  // namespace engine
