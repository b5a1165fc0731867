/*
 * Builds 2D shapes as distance functions: each Shape pairs a closure, negative inside the shape
 * and positive outside, with a box enclosing the filled area. The primitives write the closure
 * from geometry, and the operators capture copies of their operands and wrap them, so a drawing
 * becomes a tree of calls run again for each queried point. Boxes are worked out once, when a
 * shape is built, and not from the closure, so a change to one needs a matching change to the
 * other.
 */
#include "art/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace art {

double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double length(P a) { return std::sqrt(dot(a, a)); }
P polar(P c, double r, double angle) { return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)}; }

namespace {

Box boundsOf(const std::vector<P>& points) {
    // Starts inside out so the first point sets all four sides. An empty list returns this
    // inverted box.
    Box b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
          std::numeric_limits<double>::lowest()};
    for (const P& p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

double segmentDistance(P p, P a, P b) {
    const P e = b - a;
    const P w = p - a;
    const double len2 = dot(e, e);
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), p = (13,4) gives t =
    // 1.3, clamped to 1, so the distance is 5. Coincident ends use t = 0, avoiding a division by
    // zero.
    const double t = len2 > 0 ? std::clamp(dot(w, e) / len2, 0.0, 1.0) : 0.0;
    return length(w - e * t);
}

} // namespace

Shape Shape::moved(P by) const {
    auto d = m_distance;
    return Shape([d, by](P p) { return d(p - by); },
                 {m_box.x0 + by.x, m_box.y0 + by.y, m_box.x1 + by.x, m_box.y1 + by.y});
}

Shape Shape::grown(double by) const {
    auto d = m_distance;
    // A negative value shrinks the shape, but the box keeps its size.
    return Shape([d, by](P p) { return d(p) - by; }, m_box.grown(std::max(by, 0.0)));
}

Shape Shape::outline(double width) const {
    auto d = m_distance;
    const double half = width / 2;
    // The band straddles the old edge: with width 4, a point 1 inside gives -1 and one 3 inside
    // gives 1.
    return Shape([d, half](P p) { return std::abs(d(p)) - half; }, m_box.grown(half));
}

Shape Shape::rotated(P c, double angle) const {
    auto d = m_distance;
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    // The rotated box is bounded by the circle through the box's farthest corner.
    double reach = 0;
    for (P corner : {P{m_box.x0, m_box.y0}, P{m_box.x1, m_box.y0}, P{m_box.x0, m_box.y1}, P{m_box.x1, m_box.y1}})
        reach = std::max(reach, length(corner - c));
    return Shape(
        [d, c, cs, sn](P p) {
            const P q = p - c;
            // Turns the query point back by the angle instead of turning the shape: at 90 degrees
            // about the origin, (0,1) samples the original at (1,0).
            return d(P{c.x + q.x * cs + q.y * sn, c.y - q.x * sn + q.y * cs});
        },
        {c.x - reach, c.y - reach, c.x + reach, c.y + reach});
}

Shape unite(const Shape& a, const Shape& b) {
    const Box& p = a.box();
    const Box& q = b.box();
    return Shape([a, b](P x) { return std::min(a.distance(x), b.distance(x)); },
                 {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)});
}

Shape unite(const std::vector<Shape>& shapes) {
    // The list must hold at least one shape.
    Shape all = shapes.front();
    for (std::size_t i = 1; i < shapes.size(); ++i)
        all = unite(all, shapes[i]);
    return all;
}

Shape subtract(const Shape& a, const Shape& cut) {
    return Shape([a, cut](P x) { return std::max(a.distance(x), -cut.distance(x)); }, a.box());
}

Shape intersect(const Shape& a, const Shape& b) {
    const Box& p = a.box();
    const Box& q = b.box();
    // Operands whose boxes don't overlap leave a box with x0 > x1 or y0 > y1.
    return Shape([a, b](P x) { return std::max(a.distance(x), b.distance(x)); },
                 {std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1), std::min(p.y1, q.y1)});
}

Shape circle(P c, double r) {
    return Shape([c, r](P p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r});
}

Shape ellipse(P c, double rx, double ry) {
    // First-order distance: the implicit function over its gradient's length.
    return Shape(
        [c, rx, ry](P p) {
            const P q = p - c;
            const double k0 = length(P{q.x / rx, q.y / ry});
            const double k1 = length(P{q.x / (rx * rx), q.y / (ry * ry)});
            // At the centre both lengths are zero, and the quotient would be 0/0.
            if (k1 == 0)
                return -std::min(rx, ry);
            return k0 * (k0 - 1.0) / k1;
        },
        {c.x - rx, c.y - ry, c.x + rx, c.y + ry});
}

Shape roundRect(double x, double y, double w, double h, double radius) {
    const P c{x + w / 2, y + h / 2};
    // Caps the radius so the half extents can't go negative: 20 x 10 with radius 8 uses 5.
    const double r = std::min(radius, std::min(w, h) / 2);
    const P half{w / 2 - r, h / 2 - r};
    return Shape(
        [c, half, r](P p) {
            const P q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
            const double outside = length(P{std::max(q.x, 0.0), std::max(q.y, 0.0)});
            return outside + std::min(std::max(q.x, q.y), 0.0) - r;
        },
        {x, y, x + w, y + h});
}

Shape polygon(std::vector<P> v) {
    // Must be taken before the points are moved into the closure.
    const Box box = boundsOf(v);
    return Shape(
        [v = std::move(v)](P p) {
            double best = std::numeric_limits<double>::max();
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is included.
            for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                best = std::min(best, segmentDistance(p, v[j], v[i]));
                // Even-odd crossing test. Comparing with > on both ends counts a shared vertex
                // once and skips horizontal edges, which would divide by zero.
                if ((v[i].y > p.y) != (v[j].y > p.y) &&
                    p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                    inside = !inside;
            }
            return inside ? -best : best;
        },
        box);
}

Shape polyline(std::vector<P> v, double w) {
    const Box box = boundsOf(v).grown(w / 2);
    const double half = w / 2;
    return Shape(
        [v = std::move(v), half](P p) {
            double best = std::numeric_limits<double>::max();
            // Segments aren't closed into a loop, and their ends come out round. A single point
            // yields no segment, so nothing is filled.
            for (std::size_t i = 0; i + 1 < v.size(); ++i)
                best = std::min(best, segmentDistance(p, v[i], v[i + 1]));
            return best - half;
        },
        box);
}

Shape segment(P a, P b, double w) { return polyline({a, b}, w); }

Shape arc(P c, double r, double a0, double a1, double w) {
    const double half = w / 2;
    const P e0 = polar(c, r, a0);
    const P e1 = polar(c, r, a1);
    return Shape(
        [c, r, a0, a1, half, e0, e1](P p) {
            const P q = p - c;
            double a = std::atan2(q.y, q.x);
            // Lifts the atan2 result into the sweep's range: for 170 to 190 degrees, a point at
            // -175 becomes 185 and counts as within. a1 must not be below a0.
            while (a < a0)
                a += 2 * std::numbers::pi;
            if (a <= a1)
                return std::abs(length(q) - r) - half;
            // Beyond the sweep, the nearer end point gives a round cap.
            return std::min(length(p - e0), length(p - e1)) - half;
        },
        {c.x - r - half, c.y - r - half, c.x + r + half, c.y + r + half});
}

Shape star(P c, double outer, double inner, int points, double rounding) {
    std::vector<P> v;
    v.reserve(2 * static_cast<std::size_t>(std::max(points, 0)));
    const double step = std::numbers::pi / points;
    // Radii are reduced by the rounding that grown() adds back, so rounded tips still reach outer.
    // Five points give ten vertices, 36 degrees apart.
    for (int i = 0; i < 2 * points; ++i)
        v.push_back(polar(c, (i % 2 == 0 ? outer : inner) - rounding, -std::numbers::pi / 2 + i * step));
    return polygon(std::move(v)).grown(rounding);
}

void appendCubic(std::vector<P>& out, P p0, P p1, P p2, P p3, int steps) {
    // Leaves out p3, so chained curves don't repeat their joint; an open path needs its final
    // point added by the caller.
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
}

} // namespace art
