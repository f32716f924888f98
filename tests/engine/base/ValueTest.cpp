/*
 * Checks the variant value type: reading it as a given type with a fallback, looking things up
 * through nested containers, and copying. Reads and lookups on the wrong type must give a
 * fallback, a null or an empty container, so chains need no checks in between. Copies must share
 * nothing that a change could reach.
 */
#include <gtest/gtest.h>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

TEST(ValueTest, TypedReadsConvertNumbersAndFallBackOtherwise) {
    // Each row is read in four ways with fallbacks false, -7, -7.5 and "fb", so those results mean
    // the value did not convert. 2.75 is cut to 2 as an int, while 1e12 exceeds the int range and
    // falls back. The string "12" is not parsed as a number, and numbers are not turned into
    // strings.
    struct Case {
        const char* what;
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    } cases[] = {
        {"null", Value(), false, -7, -7.5, "fb"},
        {"true", Value(true), true, 1, 1.0, "fb"},
        {"int", Value(42), true, 42, 42.0, "fb"},
        {"zero", Value(0), false, 0, 0.0, "fb"},
        {"double", Value(2.75), true, 2, 2.75, "fb"},
        {"huge double", Value(1e12), true, -7, 1e12, "fb"},
        {"string", Value("12"), false, -7, -7.5, "12"},
        {"vector", Value(ValueVector{Value(1)}), false, -7, -7.5, "fb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asBool(false), c.asBool) << c.what;
        EXPECT_EQ(c.value.asInt(-7), c.asInt) << c.what;
        EXPECT_EQ(c.value.asDouble(-7.5), c.asDouble) << c.what;
        EXPECT_EQ(c.value.asString("fb"), c.asString) << c.what;
    }
}

TEST(ValueTest, LookupsChainSafelyThroughMissingAndWrongTypes) {
    Value table(ValueMap{{"Close", Value(ValueVector{Value("Close"), Value("[L1] Close")})}});
    EXPECT_EQ(table["Close"].asVector().at(1).asString(), "[L1] Close");
    EXPECT_TRUE(table["Open"].isNull());
    // A string key on a vector gives null, the same as an absent key in a map.
    EXPECT_TRUE(table["Close"]["nested"].isNull());
    // The lookup on a number gives null, and null read as a vector is empty, so the chain ends
    // without a failure.
    EXPECT_TRUE(Value(3)["x"].asVector().empty());
    EXPECT_TRUE(table.has("Close"));
    EXPECT_FALSE(table.has("close"));
}

TEST(ValueTest, CopiesAreIndependent) {
    Value a(ValueMap{{"k", Value(1)}});
    Value b = a;
    // map() gives write access to b's own entries; a must still read 1 afterwards.
    b.map()["k"] = Value(2);
    EXPECT_EQ(a["k"].asInt(), 1);
    EXPECT_EQ(b["k"].asInt(), 2);
    EXPECT_FALSE(a == b);
    // With the old content back the two are equal again, so equality compares contents and not
    // identity.
    b.map()["k"] = Value(1);
    EXPECT_TRUE(a == b);
}

}  // namespace
