/*
 * Turns the names the game asks for into paths on disk and reads whole files. Lookups funnel
 * through one resolver that runs under the mutex, which also guards the search paths and the list
 * of names not found. Asking for a path or reading a file records a miss, while a plain existence
 * check leaves no trace.
 */
#include "engine/resource/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace {

bool isFile(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

FileUtils::FileUtils(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(std::string path) {
    std::lock_guard lock(mutex_);
    searchPaths_.push_back(std::move(path));
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

// The caller must already hold mutex_. The mutex is not recursive, so calling a locking method
// from here would deadlock.
std::string FileUtils::resolveLocked(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isFile(name) ? name : std::string();
    for (const std::string& dir : searchPaths_) {
        // A relative search path lies under the asset root.
        std::string base = !dir.empty() && dir.front() == '/' ? dir : join(assetRoot_, dir);
        std::string candidate = join(base, name);
        if (isFile(candidate)) return candidate;
    }
    // The pack keeps its sounds in a folder of their own; the game asks for bare names.
    for (const char* folder : {"", "sounds"}) {
        // With the empty folder the inner join gives "root/", and the outer one sees the slash and
        // adds no second.
        std::string candidate = join(join(assetRoot_, folder), name);
        if (isFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPath(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::string path = resolveLocked(name);
    if (path.empty() && !name.empty() && std::find(missing_.begin(), missing_.end(), name) == missing_.end())
        missing_.push_back(name);
    return path;
}

bool FileUtils::exists(const std::string& nameOrPath) const {
    std::lock_guard lock(mutex_);
    return !resolveLocked(nameOrPath).empty();
}

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
    // The lock is released again when fullPath returns, so slow reading does not block other
    // threads.
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad(); only a real read error does.
    if (in.bad()) return std::nullopt;
    return contents;
}

std::vector<std::string> FileUtils::missingNames() const {
    std::lock_guard lock(mutex_);
    return missing_;
}

}  // namespace engine
