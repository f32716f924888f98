#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// What a loader gives back: the loaded data, or a message saying what is wrong with the file.
template <class T>
class LoadResult {
public:
    static LoadResult success(T value) {
        LoadResult result;
        result.value_ = std::move(value);
        return result;
    }
    static LoadResult failure(std::string error) {
        LoadResult result;
        result.error_ = std::move(error);
        return result;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T* operator->() const { return &*value_; }

    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    LoadResult() = default;

    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
