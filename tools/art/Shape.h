#pragma once

#include <functional>
#include <vector>

namespace art {

struct P {
    double x = 0;
    double y = 0;
};

inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, double k) { return {a.x * k, a.y * k}; }
double dot(P a, P b);
double length(P a);
// The point at angle (radians, 0 = right, growing clockwise on screen) and radius r from c.
P polar(P c, double r, double angle);

// Axis-aligned bounds in pixels; a shape draws nothing outside them.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

// A filled region given by its signed distance in pixels: negative inside, positive
// outside. Drawing turns the distance into pixel coverage, which anti-aliases every edge
// without supersampling. Combinations keep the distance exact outside the shape and close
// enough near corners for a one-pixel edge ramp.
class Shape final {
public:
    using Distance = std::function<double(P)>;
    Shape(Distance distance, Box box) : m_distance(std::move(distance)), m_box(box) {}

    [[nodiscard]] double distance(P p) const { return m_distance(p); }
    [[nodiscard]] const Box& box() const { return m_box; }

    [[nodiscard]] Shape moved(P by) const;
    // Positive grows the shape and rounds its corners; negative shrinks it.
    [[nodiscard]] Shape grown(double by) const;
    // The band of width `width` centred on the outline.
    [[nodiscard]] Shape outline(double width) const;
    // Rotation about c by angle radians (clockwise on screen).
    [[nodiscard]] Shape rotated(P c, double angle) const;

private:
    Distance m_distance;
    Box m_box;
};

Shape unite(const Shape& a, const Shape& b);
Shape unite(const std::vector<Shape>& shapes);
Shape subtract(const Shape& a, const Shape& cut);
Shape intersect(const Shape& a, const Shape& b);

Shape circle(P c, double r);
Shape ellipse(P c, double rx, double ry);
Shape roundRect(double x, double y, double w, double h, double radius);
Shape polygon(std::vector<P> points);
// A stroke of width w through the points, with round ends and joins.
Shape polyline(std::vector<P> points, double w);
Shape segment(P a, P b, double w);
// A stroke of width w along the circle (c, r) from angle a0 to a1 (a0 < a1), round ends.
Shape arc(P c, double r, double a0, double a1, double w);
// A star of `points` tips; the first tip points up.
Shape star(P c, double outer, double inner, int points, double rounding = 0);
// Points along a cubic Bezier, without its last point, to build outlines of curves.
void appendCubic(std::vector<P>& out, P p0, P p1, P p2, P p3, int steps);

} // namespace art
