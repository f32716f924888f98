/*
 * Loads skeleton files from JSON into plain data: bounds, bones, slots and animations. The helpers
 * return an error message, or nothing on success, and fill an out parameter, so the first problem
 * travels straight up and ends the load. Sections are read in dependency order, because slots
 * refer to bones and animations to both, and names are turned into list indices on the way. The
 * file loader then settles the skeleton's name and notes whether an atlas lies beside it.
 */
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SkeletonData.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Limit for coordinates, sizes, angles and key times alike. It also keeps the later casts to float
// in range.
constexpr double kMaxCoordinate = 1e9;

// "RRGGBBAA" in hex, as the skeleton files write slot colours.
std::optional<Color4F> parseColor(const std::string& text) {
    // The loop reads exactly eight characters, so other lengths are turned away first.
    if (text.size() != 8) return std::nullopt;
    float channels[4];
    for (int i = 0; i < 4; ++i) {
        unsigned value = 0;
        const char* first = text.data() + i * 2;
        auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // A pair such as "8G" parses only its first digit, which the end check catches. A good
        // pair like "80" is 128, stored as about 0.5.
        if (error != std::errc() || end != first + 2) return std::nullopt;
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return Color4F{channels[0], channels[1], channels[2], channels[3]};
}

// Returns a pointer into the JSON tree, valid while that tree lives unchanged, or null when there
// is no such member.
const Json* member(const Json& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// An optional number of an object: its default when absent, an error when it is something else
// or out of range.
std::optional<std::string> readNumber(const Json& object, const char* name, const std::string& owner, float& out) {
    const Json* value = member(object, name);
    // Nothing returned means success here. `out` is left untouched, so the default the caller's
    // struct already holds stays in force.
    if (!value) return std::nullopt;
    // The negated comparison refuses NaN too, which a plain "greater than" test would let through.
    if (!value->is_number() || !(std::fabs(value->get<double>()) <= kMaxCoordinate))
        return format("%s has a \"%s\" that is not a number in range", owner.c_str(), name);
    out = static_cast<float>(value->get<double>());
    return std::nullopt;
}

std::optional<std::string> readAttachment(const Json& json, const std::string& owner, SkeletonAttachmentData& out) {
    if (!json.is_object()) return format("%s has an \"attachment\" that is not an object", owner.c_str());
    const Json* picture = member(json, "picture");
    if (!picture || !picture->is_string()) return format("%s has an attachment with no \"picture\"", owner.c_str());
    out.picture = picture->get<std::string>();
    // Pairs each JSON name with the field it fills. The first pair is spelled out because it fixes
    // the type the bare braces after it convert to. All five are optional; only the picture is
    // required.
    for (auto [name, field] : {std::pair{"x", &out.center.x}, {"y", &out.center.y}, {"width", &out.size.width},
                               {"height", &out.size.height}, {"rotation", &out.rotation}}) {
        if (auto error = readNumber(json, name, owner, *field)) return error;
    }
    // Zero passes, and it is also what a missing width or height may leave behind, depending on
    // the struct's default.
    if (out.size.width < 0 || out.size.height < 0) return format("%s has an attachment of negative size", owner.c_str());
    return std::nullopt;
}

// Searches from the front, so with duplicate names the first one wins. The result is -1 when the
// name is not in the list, and callers must test for that.
int indexOf(const auto& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

// "bones": { "<bone>": { "rotate": [[t, degrees], ...], "translate": [[t, x, y], ...],
// "scale": [[t, x, y], ...] } }, keys in time order within the animation.
std::optional<std::string> readTimelines(const Json& bones, const SkeletonData& skeleton, SkeletonAnimationData& out) {
    // The skeleton's bones must already be complete, since each timeline stores a bone's index in
    // that list. `out` must have its name, which the messages quote.
    if (!bones.is_object()) return format("animation \"%s\" has \"bones\" that are not an object", out.name.c_str());
    // The JSON library keeps object members sorted by name, so timelines come out in name order,
    // not file order.
    for (const auto& [boneName, timelines] : bones.items()) {
        const int bone = indexOf(skeleton.bones, boneName);
        if (bone < 0) return format("animation \"%s\" moves an unknown bone \"%s\"", out.name.c_str(), boneName.c_str());
        if (!timelines.is_object())
            return format("animation \"%s\" bone \"%s\" is not an object", out.name.c_str(), boneName.c_str());
        for (const auto& [kindName, keys] : timelines.items()) {
            SkeletonTimeline timeline;
            timeline.bone = bone;
            // How many numbers follow the time in each key: two for translate and scale, one for
            // rotate.
            std::size_t values = 2;
            if (kindName == "rotate") {
                timeline.kind = SkeletonTimeline::Kind::Rotate;
                values = 1;
            } else if (kindName == "translate") {
                timeline.kind = SkeletonTimeline::Kind::Translate;
            } else if (kindName == "scale") {
                timeline.kind = SkeletonTimeline::Kind::Scale;
            } else {
                // An unknown kind fails the file rather than being skipped, so a misspelt one does
                // not go unnoticed.
                return format("animation \"%s\" bone \"%s\" has an unknown timeline \"%s\"", out.name.c_str(),
                              boneName.c_str(), kindName.c_str());
            }
            const std::string owner = format("animation \"%s\" bone \"%s\" %s", out.name.c_str(), boneName.c_str(),
                                             kindName.c_str());
            // Every stored timeline therefore has at least one key, and its first and last key can
            // be read without a check.
            if (!keys.is_array() || keys.empty()) return owner + " has no keys";
            for (const Json& key : keys) {
                // The size must match exactly, because the line that builds the key indexes it
                // without checks. Once the flag is false the loop does not run, so a key that is
                // not an array is never indexed.
                bool numbers = key.is_array() && key.size() == values + 1;
                for (std::size_t i = 0; numbers && i < key.size(); ++i)
                    numbers = key[i].is_number() && std::fabs(key[i].get<double>()) <= kMaxCoordinate;
                if (!numbers) return owner + format(" has a key that is not %zu numbers", values + 1);
                // A rotate key [0.5, 90] becomes {0.5, 90, 0}; a translate key [0.5, 10, 20] uses
                // all three numbers.
                SkeletonKey parsed{key[0].get<double>(), key[1].get<float>(), values > 1 ? key[2].get<float>() : 0};
                // Times may repeat but not go back: 0, 0.5, 0.5 passes, while 0.5, 0.2 fails. The
                // empty test guards back() on the first key.
                if (parsed.time < 0 || (!timeline.keys.empty() && parsed.time < timeline.keys.back().time))
                    return owner + " has keys out of time order";
                timeline.keys.push_back(parsed);
            }
            out.timelines.push_back(std::move(timeline));
        }
    }
    return std::nullopt;
}

// "slots": { "<slot>": { "picture": "<name>" } }: what the slot shows while the animation plays.
std::optional<std::string> readSwaps(const Json& slots, const SkeletonData& skeleton, SkeletonAnimationData& out) {
    if (!slots.is_object()) return format("animation \"%s\" has \"slots\" that are not an object", out.name.c_str());
    for (const auto& [slotName, swap] : slots.items()) {
        const int slot = indexOf(skeleton.slots, slotName);
        if (slot < 0) return format("animation \"%s\" changes an unknown slot \"%s\"", out.name.c_str(), slotName.c_str());
        // Anything that is not an object counts as having no picture, so one message covers both
        // cases.
        const Json* picture = swap.is_object() ? member(swap, "picture") : nullptr;
        if (!picture || !picture->is_string())
            return format("animation \"%s\" slot \"%s\" has no \"picture\"", out.name.c_str(), slotName.c_str());
        // Stores the slot's index, so the order of the slots must not change after loading.
        out.swaps.push_back({slot, picture->get<std::string>()});
    }
    return std::nullopt;
}

// Bones come before slots and slots before animations, because each section looks up names in the
// lists filled so far. On an error `out` is left partly filled and should be dropped.
std::optional<std::string> readSkeleton(const Json& root, SkeletonData& out) {
    if (!root.is_object()) return "the file is not a JSON object";
    const Json* skeleton = member(root, "skeleton");
    if (!skeleton || !skeleton->is_object()) return "no \"skeleton\" object";
    float bounds[4];
    const char* boundNames[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const Json* value = member(*skeleton, boundNames[i]);
        // Unlike the numbers read through readNumber, all four bounds are required.
        if (!value || !value->is_number()) return format("\"skeleton\" has no number \"%s\"", boundNames[i]);
        double number = value->get<double>();
        if (!(std::fabs(number) <= kMaxCoordinate))
            return format("\"skeleton\" \"%s\" is out of range", boundNames[i]);
        bounds[i] = static_cast<float>(number);
    }
    if (bounds[2] < 0 || bounds[3] < 0) return "\"skeleton\" has a negative width or height";
    out.bounds = Rect(bounds[0], bounds[1], bounds[2], bounds[3]);
    if (const Json* name = member(*skeleton, "name")) {
        if (!name->is_string()) return "\"skeleton\" \"name\" is not a string";
        out.name = name->get<std::string>();
    }

    // The section is optional: a file without bones still loads, and its slots then have no bone
    // to refer to.
    if (const Json* bones = member(root, "bones")) {
        if (!bones->is_array()) return "\"bones\" is not a list";
        for (const Json& bone : *bones) {
            const Json* name = bone.is_object() ? member(bone, "name") : nullptr;
            if (!name || !name->is_string()) return "a bone has no \"name\"";
            SkeletonBoneData data;
            data.name = name->get<std::string>();
            if (const Json* parent = member(bone, "parent")) {
                if (!parent->is_string()) return format("bone \"%s\" has a \"parent\" that is not a name", data.name.c_str());
                data.parent = parent->get<std::string>();
                // Parents come first, so a pose is worked out in one pass down the list.
                data.parentIndex = indexOf(out.bones, data.parent);
                // The bone itself is not in the list yet, so naming itself as parent fails as
                // well. A valid parent thus has a smaller index than its child, which rules out
                // cycles.
                if (data.parentIndex < 0)
                    return format("bone \"%s\" has a parent \"%s\" not listed before it", data.name.c_str(),
                                  data.parent.c_str());
            }
            const std::string owner = format("bone \"%s\"", data.name.c_str());
            for (auto [field, value] : {std::pair{"x", &data.position.x}, {"y", &data.position.y}, {"rotation", &data.rotation}}) {
                if (auto error = readNumber(bone, field, owner, *value)) return error;
            }
            // Added only when fully read, and before the next bone, which may name this one as its
            // parent.
            out.bones.push_back(std::move(data));
        }
    }

    if (const Json* slots = member(root, "slots")) {
        if (!slots->is_array()) return "\"slots\" is not a list";
        for (const Json& slot : *slots) {
            const Json* name = slot.is_object() ? member(slot, "name") : nullptr;
            if (!name || !name->is_string()) return "a slot has no \"name\"";
            SkeletonSlotData data;
            data.name = name->get<std::string>();
            if (const Json* bone = member(slot, "bone")) {
                if (!bone->is_string()) return format("slot \"%s\" has a \"bone\" that is not a name", data.name.c_str());
                data.bone = bone->get<std::string>();
                data.boneIndex = indexOf(out.bones, data.bone);
                // In a file that lists no bones, a slot may still name one: the name is kept and
                // the index stays -1. Code that uses boneIndex has to expect that.
                if (data.boneIndex < 0 && !out.bones.empty())
                    return format("slot \"%s\" is on an unknown bone \"%s\"", data.name.c_str(), data.bone.c_str());
            }
            if (const Json* attachment = member(slot, "attachment")) {
                if (auto error = readAttachment(*attachment, format("slot \"%s\"", data.name.c_str()), data.attachment))
                    return error;
            }
            if (const Json* color = member(slot, "color")) {
                // A colour that is not a string takes the same path as one that cannot be parsed.
                // With no colour at all the slot keeps its default.
                std::optional<Color4F> parsed = color->is_string() ? parseColor(color->get<std::string>()) : std::nullopt;
                if (!parsed) return format("slot \"%s\" has a colour that is not RRGGBBAA", data.name.c_str());
                data.color = *parsed;
            }
            out.slots.push_back(std::move(data));
        }
    }

    if (const Json* animations = member(root, "animations")) {
        if (!animations->is_object()) return "\"animations\" is not an object";
        for (const auto& [name, animation] : animations->items()) {
            const Json* duration = animation.is_object() ? member(animation, "duration") : nullptr;
            if (!duration || !duration->is_number()) return format("animation \"%s\" has no \"duration\"", name.c_str());
            double seconds = duration->get<double>();
            // Zero is allowed. The negated test catches NaN along with negative numbers, and the
            // second one catches infinity.
            if (!(seconds >= 0) || !std::isfinite(seconds))
                return format("animation \"%s\" has a negative duration", name.c_str());
            // The name goes in first, because the two readers below use it in their messages.
            SkeletonAnimationData data{name, seconds, {}, {}};
            if (const Json* bones = member(animation, "bones")) {
                // `out` is passed as the skeleton to look names up in; its bones and slots are
                // complete by now.
                if (auto error = readTimelines(*bones, out, data)) return error;
            }
            if (const Json* slots = member(animation, "slots")) {
                if (auto error = readSwaps(*slots, out, data)) return error;
            }
            out.animations.push_back(std::move(data));
        }
    }
    return std::nullopt;
}

}  // namespace

const SkeletonSlotData* SkeletonData::findSlot(std::string_view slotName) const {
    // The first match wins. The pointer leads into the vector, so it is lost when slots are added
    // or removed.
    for (const SkeletonSlotData& slot : slots)
        if (slot.name == slotName) return &slot;
    return nullptr;
}

const SkeletonAnimationData* SkeletonData::findAnimation(std::string_view animationName) const {
    for (const SkeletonAnimationData& animation : animations)
        if (animation.name == animationName) return &animation;
    // Null tells the caller that there is no animation of that name.
    return nullptr;
}

LoadResult<SkeletonData> parseSkeleton(std::string_view json) {
    // The last argument turns exceptions off: bad JSON gives a discarded value instead, tested on
    // the next line.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) return LoadResult<SkeletonData>::failure("not valid JSON");
    SkeletonData data;
    // A failure drops the partly filled data, so callers see either a complete skeleton or a
    // message.
    if (std::optional<std::string> error = readSkeleton(root, data)) return LoadResult<SkeletonData>::failure(*error);
    return LoadResult<SkeletonData>::success(std::move(data));
}

LoadResult<SkeletonData> loadSkeleton(const FileUtils& files, const std::string& name) {
    const std::string suffix = ".json";
    // The length test comes first, since the subtraction would wrap around for a name shorter than
    // the suffix.
    bool hasSuffix = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    // Both "hero" and "hero.json" give the base "hero", from which the JSON and atlas names are
    // then built.
    std::string base = hasSuffix ? name.substr(0, name.size() - suffix.size()) : name;
    // A failed read is added to the missing names. The later atlas check uses exists, so a
    // skeleton without an atlas is not reported there.
    std::optional<std::string> text = files.readFile(base + suffix);
    if (!text) return LoadResult<SkeletonData>::failure(format("cannot find \"%s\"", (base + suffix).c_str()));
    LoadResult<SkeletonData> result = parseSkeleton(*text);
    if (!result)
        return LoadResult<SkeletonData>::failure(format("\"%s\": %s", (base + suffix).c_str(), result.error().c_str()));
    // A name written in the file takes precedence. The fallback is the requested name without its
    // suffix, including any folder in it.
    if (result.value().name.empty()) result.value().name = base;
    // Our runtime draws a skeleton from its slots' own pictures, so the atlas is optional.
    result.value().hasAtlas = files.exists(base + ".atlas");
    return result;
}

}  // namespace engine
