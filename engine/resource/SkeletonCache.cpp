/*
 * Serves a skeleton from the map, or loads and stores it. The map copies the shared pointer before
 * the caller's is moved out, so both keep the same data alive.
 */
#include "engine/resource/SkeletonCache.h"

namespace engine {

LoadResult<std::shared_ptr<const SkeletonData>> SkeletonCache::load(const std::string& name) {
    using Result = LoadResult<std::shared_ptr<const SkeletonData>>;
    auto found = loaded_.find(name);
    if (found != loaded_.end()) return Result::success(found->second);
    LoadResult<SkeletonData> read = loadSkeleton(files_, name);
    if (!read) return Result::failure(read.error());
    auto data = std::make_shared<const SkeletonData>(std::move(read.value()));
    loaded_.emplace(name, data);
    return Result::success(std::move(data));
}

}  // namespace engine
