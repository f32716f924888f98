#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Search paths and file access. Names may hold spaces and brackets; case matters.
// `exists` and `fullPath` may be called from any thread; search paths change on the main thread.
class FileUtils {
public:
    explicit FileUtils(std::string assetRoot);

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path);
    std::vector<std::string> searchPaths() const;
    const std::string& assetRoot() const { return assetRoot_; }

    // An absolute name passes through; otherwise each search path in order, then the asset
    // root and its sounds folder. Empty when the file is found nowhere.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& nameOrPath) const;
    std::optional<std::string> readFile(const std::string& name) const;

    // Names `fullPath` or `readFile` could not find, each once, in the order first asked for.
    std::vector<std::string> missingNames() const;

private:
    std::string resolveLocked(const std::string& name) const;

    std::string assetRoot_;
    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    mutable std::vector<std::string> missing_;
};

}  // namespace engine
