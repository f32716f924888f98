/*
 * Implements rectangle hit tests and affine transform arithmetic. The tests read a rectangle's
 * edges as stored, so one with negative sizes counts as empty until it is normalized. Transforms
 * compose, invert and map rectangles through their corners.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <limits>

namespace engine {

Rect Rect::normalized() const {
    Rect r = *this;
    if (r.size.width < 0) {
        // The origin moves to the other edge: x 10 with width -4 becomes x 6 with width 4.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

bool Rect::containsPoint(Vec2 p) const {
    if (isEmpty() || p.isNaN()) return false;
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    return !(other.minX() > maxX() || other.maxX() < minX() || other.minY() > maxY() || other.maxY() < minY());
}

bool Rect::intersectsCircle(Vec2 centre, float radius) const {
    if (isEmpty() || centre.isNaN()) return false;
    // Clamping the centre gives the nearest point of the rectangle. For a 10 x 10 rectangle at the
    // origin and centre (13, 14), that is (10, 10); 9 + 16 = 25, so radius 5 just touches.
    float nx = std::clamp(centre.x, minX(), maxX());
    float ny = std::clamp(centre.y, minY(), maxY());
    float dx = centre.x - nx;
    float dy = centre.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool AffineTransform::isInvertible() const {
    float det = a * d - b * c;
    return det != 0 && std::isfinite(det);
}

AffineTransform AffineTransform::inverse() const {
    if (!isInvertible()) {
        float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    float det = a * d - b * c;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part, so that applying the inverse to
    // (tx, ty) gives the origin.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation or skew can make any of them the extreme one.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
