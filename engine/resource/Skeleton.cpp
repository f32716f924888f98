#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SkeletonData.h"

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr double kMaxCoordinate = 1e9;

// "RRGGBBAA" in hex, as the skeleton files write slot colours.
std::optional<Color4F> parseColor(const std::string& text) {
    if (text.size() != 8) return std::nullopt;
    float channels[4];
    for (int i = 0; i < 4; ++i) {
        unsigned value = 0;
        const char* first = text.data() + i * 2;
        auto [end, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc() || end != first + 2) return std::nullopt;
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return Color4F{channels[0], channels[1], channels[2], channels[3]};
}

const Json* member(const Json& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> readSkeleton(const Json& root, SkeletonData& out) {
    if (!root.is_object()) return "the file is not a JSON object";
    const Json* skeleton = member(root, "skeleton");
    if (!skeleton || !skeleton->is_object()) return "no \"skeleton\" object";
    float bounds[4];
    const char* boundNames[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const Json* value = member(*skeleton, boundNames[i]);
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

    if (const Json* bones = member(root, "bones")) {
        if (!bones->is_array()) return "\"bones\" is not a list";
        for (const Json& bone : *bones) {
            const Json* name = bone.is_object() ? member(bone, "name") : nullptr;
            if (!name || !name->is_string()) return "a bone has no \"name\"";
            SkeletonBoneData data{name->get<std::string>(), {}};
            if (const Json* parent = member(bone, "parent")) {
                if (!parent->is_string()) return format("bone \"%s\" has a \"parent\" that is not a name", data.name.c_str());
                data.parent = parent->get<std::string>();
            }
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
                bool known = out.bones.empty();
                for (const SkeletonBoneData& b : out.bones) known = known || b.name == data.bone;
                if (!known) return format("slot \"%s\" is on an unknown bone \"%s\"", data.name.c_str(), data.bone.c_str());
            }
            if (const Json* color = member(slot, "color")) {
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
            if (!(seconds >= 0) || !std::isfinite(seconds))
                return format("animation \"%s\" has a negative duration", name.c_str());
            out.animations.push_back({name, seconds});
        }
    }
    return std::nullopt;
}

}  // namespace

const SkeletonSlotData* SkeletonData::findSlot(std::string_view slotName) const {
    for (const SkeletonSlotData& slot : slots)
        if (slot.name == slotName) return &slot;
    return nullptr;
}

const SkeletonAnimationData* SkeletonData::findAnimation(std::string_view animationName) const {
    for (const SkeletonAnimationData& animation : animations)
        if (animation.name == animationName) return &animation;
    return nullptr;
}

LoadResult<SkeletonData> parseSkeleton(std::string_view json) {
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) return LoadResult<SkeletonData>::failure("not valid JSON");
    SkeletonData data;
    if (std::optional<std::string> error = readSkeleton(root, data)) return LoadResult<SkeletonData>::failure(*error);
    return LoadResult<SkeletonData>::success(std::move(data));
}

LoadResult<SkeletonData> loadSkeleton(const FileUtils& files, const std::string& name) {
    const std::string suffix = ".json";
    bool hasSuffix = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    std::string base = hasSuffix ? name.substr(0, name.size() - suffix.size()) : name;
    std::optional<std::string> text = files.readFile(base + suffix);
    if (!text) return LoadResult<SkeletonData>::failure(format("cannot find \"%s\"", (base + suffix).c_str()));
    LoadResult<SkeletonData> result = parseSkeleton(*text);
    if (!result)
        return LoadResult<SkeletonData>::failure(format("\"%s\": %s", (base + suffix).c_str(), result.error().c_str()));
    if (result.value().name.empty()) result.value().name = base;
    // Our runtime draws a skeleton as its box, so the atlas is optional.
    result.value().hasAtlas = files.exists(base + ".atlas");
    return result;
}

}  // namespace engine
