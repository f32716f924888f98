/*
 * Pins down the edge rules of rectangles and the composition order of affine transforms. The
 * rectangle tests run tables of shapes and points through containment and intersection, with
 * stress on touching edges, empty sizes and NaN. The transform tests check inversion,
 * concatenation and bounds on small numbers. The two meet where a transform that cannot be
 * inverted yields a NaN point, which no rectangle may contain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Geometry.h"

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// All four edges belong to the rectangle, yet one with zero width or height holds nothing, not
// even a point on its own edge such as (0, 5) in the zero-width case. NaN in the point or the
// rectangle gives false.
TEST(RectTest, ContainsPointIsClosedAndEmptyRectsHoldNothing) {
    struct Case {
        const char* what;
        Rect rect;
        Vec2 point;
        bool inside;
    } cases[] = {
        {"centre", {0, 0, 10, 20}, {5, 10}, true},
        {"lower-left corner", {0, 0, 10, 20}, {0, 0}, true},
        {"upper-right corner", {0, 0, 10, 20}, {10, 20}, true},
        {"just right of the edge", {0, 0, 10, 20}, {10.01f, 5}, false},
        {"just below", {0, 0, 10, 20}, {5, -0.01f}, false},
        {"zero width", {0, 0, 0, 20}, {0, 5}, false},
        {"zero height", {0, 0, 10, 0}, {5, 0}, false},
        {"NaN point", {0, 0, 10, 20}, {kNaN, 5}, false},
        {"NaN rect", {kNaN, 0, 10, 20}, {5, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.containsPoint(c.point), c.inside) << c.what;
    }
}

TEST(RectTest, IntersectsRectTouchingEdgesCount) {
    Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.intersectsRect({10, 0, 1, 1}));   // shares the right edge
    EXPECT_TRUE(a.intersectsRect({-1, 10, 1, 1}));  // touches a corner
    EXPECT_FALSE(a.intersectsRect({10.5f, 0, 1, 1}));
    // The probe lies well inside a, so its zero width alone is what makes this false.
    EXPECT_FALSE(a.intersectsRect({5, 5, 0, 3}));  // empty probe
    EXPECT_TRUE(a.intersectsRect({2, 2, 1, 1}));   // inside
}

// The walk-through hole test: a 2 x 2 probe square at the touch against the hole's circle.
TEST(RectTest, ProbeSquareAgainstCircle) {
    const Vec2 centre{500, 300};
    const float r = 108;
    // The touch offset is the probe's lower-left corner and the square extends 2 to the right and
    // up, so the results are not symmetric. At r + 1 to the right the nearest edge is 109 away and
    // misses the radius of 108. At r + 1.5 to the left the square spans 109.5 to 107.5 away and
    // hits; at r + 2.5 its near edge is 108.5 away and misses.
    auto probe = [&](float dx, float dy) { return Rect{centre.x + dx, centre.y + dy, 2, 2}; };
    struct Case {
        const char* what;
        float dx, dy;
        bool hit;
    } cases[] = {
        {"r - 1 to the right", r - 1, 0, true},
        {"r + 1 to the right", r + 1, 0, false},
        {"r + 1 above", 0, r + 1, false},
        {"r + 1.5 to the left", -(r + 1.5f), 0, true},
        {"r + 1.5 below", 0, -(r + 1.5f), true},
        {"r + 2.5 to the left", -(r + 2.5f), 0, false},
        {"on the centre", 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe(c.dx, c.dy).intersectsCircle(centre, r), c.hit) << c.what;
    }
}

TEST(RectTest, NormalizedFlipsNegativeSizes) {
    // The origin moves by the negative size: 10 - 4 = 6 and 10 - 6 = 4, with size 4 by 6. It
    // covers the same area, so (8, 8) is inside.
    Rect r = Rect{10, 10, -4, -6}.normalized();
    EXPECT_EQ(r, (Rect{6, 4, 4, 6}));
    EXPECT_TRUE(r.containsPoint({8, 8}));
}

TEST(AffineTransformTest, InverseRoundTripsAndSingularGivesNaN) {
    // scale (2, -3), rotate 30 degrees, translate (7, 11)
    float rad = 30.0f * 3.14159265f / 180.0f;
    AffineTransform rot{std::cos(rad), -std::sin(rad), std::sin(rad), std::cos(rad), 0, 0};
    // The right operand applies first, so a point is scaled, then rotated, then moved.
    AffineTransform t = AffineTransform{1, 0, 0, 1, 7, 11}.concat(rot).concat(AffineTransform{2, 0, 0, -3, 0, 0});
    Vec2 p{3, -4};
    Vec2 back = t.inverse().apply(t.apply(p));
    // A tolerance is needed because the sine and cosine are rounded floats and the round trip
    // multiplies them twice.
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);

    AffineTransform squashed{0, 0, 0, 1, 5, 5};  // scale x 0
    EXPECT_FALSE(squashed.isInvertible());
    // Flattening x to nothing cannot be undone, so the inverse turns any point into NaN instead of
    // a plausible wrong position. Even the large rectangle below then reports no hit.
    Vec2 nowhere = squashed.inverse().apply({1, 1});
    EXPECT_TRUE(nowhere.isNaN());
    EXPECT_FALSE((Rect{-1000, -1000, 2000, 2000}).containsPoint(nowhere));
}

TEST(AffineTransformTest, ConcatAppliesTheRightOperandFirst) {
    AffineTransform translate{1, 0, 0, 1, 10, 0};
    AffineTransform scale{2, 0, 0, 2, 0, 0};
    // Scaling first takes (1, 1) to (2, 2), then moving gives (12, 2). In the other order (1, 1)
    // moves to (11, 1) and scales to (22, 2).
    EXPECT_EQ(translate.concat(scale).apply({1, 1}), (Vec2{12, 2}));
    EXPECT_EQ(scale.concat(translate).apply({1, 1}), (Vec2{22, 2}));
}

TEST(AffineTransformTest, ApplyToRectGivesAxisAlignedBounds) {
    AffineTransform mirror{-1, 0, 0, 1, 100, 0};
    // The mirror maps x to 100 - x, so 0 to 10 becomes 100 to 90. The bounds start at the smaller
    // value, 90, and keep a positive width.
    EXPECT_EQ(mirror.applyToRect({0, 0, 10, 5}), (Rect{90, 0, 10, 5}));
}

}  // namespace
