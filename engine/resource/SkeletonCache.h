#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/resource/LoadResult.h"
#include "engine/resource/SkeletonData.h"

namespace engine {

class FileUtils;

// Skeleton files read once per asset folder: every actor of a body type shares its views'
// data, so a customer walking in reads and parses no file.
class SkeletonCache {
public:
    explicit SkeletonCache(const FileUtils& files) : files_(files) {}

    // A failed load is not kept, so it is reported again at the next attempt.
    LoadResult<std::shared_ptr<const SkeletonData>> load(const std::string& name);

private:
    const FileUtils& files_;
    std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> loaded_;
};

}  // namespace engine
