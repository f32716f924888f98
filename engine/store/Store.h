#pragma once

#include <memory>
#include <string>

namespace engine {

// The game's key-value settings store: typed values by key, committed to disk by `flush`.
// Absent keys read as the default the caller passes (the game passes false / 0 / 0.0 / "").
// Main thread only: a write from another thread is refused with a failed-check log line.
class Store {
public:
    virtual ~Store() = default;

    virtual bool getBool(const std::string& key, bool fallback = false) = 0;
    virtual int getInt(const std::string& key, int fallback = 0) = 0;
    virtual float getFloat(const std::string& key, float fallback = 0.0f) = 0;
    virtual double getDouble(const std::string& key, double fallback = 0.0) = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback = {}) = 0;

    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setDouble(const std::string& key, double value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    virtual bool has(const std::string& key) = 0;
    virtual void remove(const std::string& key) = 0;

    // Commits every write since the last flush.
    virtual void flush() = 0;
};

}  // namespace engine
