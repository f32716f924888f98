/*
 * Reads, edits and compares property-list values held in a variant. Reads never fail: a wrong type
 * gives the caller's fallback or a shared empty object. Lists and maps sit behind shared pointers,
 * so copying a value is cheap and the editing accessors copy the container only when it is shared.
 */
#include "engine/base/Value.h"

namespace engine {

namespace {
// Shared results for failed lookups. They outlive the call, so the accessors can return references
// to them.
const ValueVector emptyVector;
const ValueMap emptyMap;
const Value nullValue;
}  // namespace

bool Value::asBool(bool fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_);
        case Type::Int: return std::get<int>(data_) != 0;
        case Type::Double: return std::get<double>(data_) != 0.0;
        default: return fallback;
    }
}

int Value::asInt(int fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
        case Type::Int: return std::get<int>(data_);
        case Type::Double: {
            double d = std::get<double>(data_);
            // Written as a negated range test so that NaN also takes the fallback, as a cast of
            // either would be undefined. Values in range are truncated toward zero: -3.9 gives -3.
            if (!(d >= -2147483648.0 && d <= 2147483647.0)) return fallback;
            return static_cast<int>(d);
        }
        default: return fallback;
    }
}

double Value::asDouble(double fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::Int: return std::get<int>(data_);
        case Type::Double: return std::get<double>(data_);
        default: return fallback;
    }
}

std::string Value::asString(const std::string& fallback) const {
    return isString() ? std::get<std::string>(data_) : fallback;
}

const ValueVector& Value::asVector() const {
    return isVector() ? *std::get<std::shared_ptr<ValueVector>>(data_) : emptyVector;
}

const ValueMap& Value::asMap() const {
    return isMap() ? *std::get<std::shared_ptr<ValueMap>>(data_) : emptyMap;
}

ValueVector& Value::vector() {
    if (!isVector()) data_ = std::make_shared<ValueVector>();
    auto& shared = std::get<std::shared_ptr<ValueVector>>(data_);
    // Copy on write: another Value still points at this container, so it is cloned before the
    // caller edits it. Fetch the reference again after copying the Value, because an older one
    // would write into storage that is now shared.
    if (shared.use_count() > 1) shared = std::make_shared<ValueVector>(*shared);
    return *shared;
}

ValueMap& Value::map() {
    if (!isMap()) data_ = std::make_shared<ValueMap>();
    auto& shared = std::get<std::shared_ptr<ValueMap>>(data_);
    if (shared.use_count() > 1) shared = std::make_shared<ValueMap>(*shared);
    return *shared;
}

const Value& Value::operator[](const std::string& key) const {
    const ValueMap& m = asMap();
    auto it = m.find(key);
    // The shared null value reads as an empty map, so a chain such as v["a"]["b"] still ends in
    // null when "a" is missing.
    return it == m.end() ? nullValue : it->second;
}

bool Value::has(const std::string& key) const { return asMap().count(key) != 0; }

bool Value::operator==(const Value& other) const {
    // No number conversion here: int 1 and double 1.0 differ, although asInt reads both as 1.
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::Bool: return std::get<bool>(data_) == std::get<bool>(other.data_);
        case Type::Int: return std::get<int>(data_) == std::get<int>(other.data_);
        case Type::Double: return std::get<double>(data_) == std::get<double>(other.data_);
        case Type::String: return std::get<std::string>(data_) == std::get<std::string>(other.data_);
        // Compares the elements, not the shared pointers, so separately built lists can be equal.
        case Type::Vector: return asVector() == other.asVector();
        case Type::Map: return asMap() == other.asMap();
    }
    return false;
}

}  // namespace engine
