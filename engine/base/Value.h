#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A property-list value: null, bool, int, double, string, list or map.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}  // NOLINT: implicit by design, like a literal
    Value(int v) : data_(v) {}   // NOLINT
    Value(double v) : data_(v) {}  // NOLINT
    Value(const char* v) : data_(std::string(v)) {}  // NOLINT
    Value(std::string v) : data_(std::move(v)) {}    // NOLINT
    Value(ValueVector v) : data_(std::make_shared<ValueVector>(std::move(v))) {}  // NOLINT
    Value(ValueMap v) : data_(std::make_shared<ValueMap>(std::move(v))) {}        // NOLINT

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isVector() const { return type() == Type::Vector; }
    bool isMap() const { return type() == Type::Map; }

    // Typed reads: numbers convert between int and double, bool reads as 0/1; any other
    // mismatch yields the default.
    bool asBool(bool fallback = false) const;
    int asInt(int fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    std::string asString(const std::string& fallback = {}) const;

    // Empty containers are returned for other types, so lookups can chain safely.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    ValueVector& vector();  // turns a non-vector into an empty vector first
    ValueMap& map();        // turns a non-map into an empty map first

    // Map lookup: null Value when this is not a map or the key is missing.
    const Value& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, int, double, std::string, std::shared_ptr<ValueVector>,
                 std::shared_ptr<ValueMap>>
        data_;
};

}  // namespace engine
