#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"
#include "engine/resource/LoadResult.h"

namespace engine {

class FileUtils;

// XML property lists: dict, array, string, integer, real, true, false. Other elements are
// logged and skipped. Text inside <string> and <key> is kept exactly, whitespace included.
LoadResult<Value> parsePropertyList(std::string_view xml);
LoadResult<Value> loadPropertyList(const FileUtils& files, const std::string& name);

}  // namespace engine
