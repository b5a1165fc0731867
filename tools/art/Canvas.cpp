/*
 * Paints antialiased shapes into a buffer of premultiplied floating-point RGBA and converts it to
 * 8-bit straight alpha at the end. fill and soft turn a shape's signed distance into a coverage
 * from 0 to 1, and both hand it to cover, which asks the paint for a colour at each covered pixel
 * and blends it over what is there. Colours stay straight until cover multiplies them by alpha,
 * and toRgba8 divides that out again. Later calls lie on top of earlier ones.
 */
#include "art/Canvas.h"

#include "core/TextLines.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace art {

namespace {

// The colour tables hold only well-formed hex.
double hexByte(std::string_view t, std::size_t at) {
    const int high = core::hexDigit(t[at]);
    const int low = core::hexDigit(t[at + 1]);
    assert(high >= 0 && low >= 0);
    // "80" gives 8 * 16 + 0 = 128, so 128 / 255, about 0.502.
    return (high * 16 + low) / 255.0;
}

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

} // namespace

Color hex(std::string_view text) {
    assert(text.size() == 6 || text.size() == 8);
    return {hexByte(text, 0), hexByte(text, 2), hexByte(text, 4), text.size() == 8 ? hexByte(text, 6) : 1.0};
}

Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(Color c, double amount) {
    const Color towards = amount > 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    return mix(c, towards, std::abs(amount));
}

Paint solid(Color c) {
    return [c](P) { return c; };
}

Paint linear(P a, P b, Color ca, Color cb) {
    const P e = b - a;
    const double len2 = dot(e, e);
    // The projection of p on the line from a to b is 0 at a and 1 at b, and is clamped beyond
    // them. a and b must differ, as len2 divides.
    return [a, e, len2, ca, cb](P p) { return mix(ca, cb, std::clamp(dot(p - a, e) / len2, 0.0, 1.0)); };
}

Paint radial(P centre, double r, Color c0, Color c1) {
    return [centre, r, c0, c1](P p) { return mix(c0, c1, std::clamp(length(p - centre) / r, 0.0, 1.0)); };
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_rgba(static_cast<std::size_t>(width) * height * 4, 0.0) {}

void Canvas::cover(const Box& box, const std::function<double(P)>& coverage, const Paint& paint, double opacity) {
    // The extra pixel on each side makes room for the soft edge outside the outline; the clamping
    // keeps the indices inside the buffer. x1 and y1 are exclusive.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)) - 1);
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(box.x1)) + 1);
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(box.y1)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const P p{x + 0.5, y + 0.5};
            const double c = coverage(p);
            if (c <= 0)
                continue;
            const Color src = paint(p);
            const double a = std::clamp(src.a * c * opacity, 0.0, 1.0);
            double* d = &m_rgba[(static_cast<std::size_t>(y) * m_width + x) * 4];
            d[0] = src.r * a + d[0] * (1 - a);
            d[1] = src.g * a + d[1] * (1 - a);
            d[2] = src.b * a + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

// Distance is negative inside: -0.5 or less is fully covered, 0 is half and 0.5 or more is
// nothing.
void Canvas::fill(const Shape& shape, const Paint& paint, double opacity) {
    // Half a pixel each side of the outline: the area of a pixel square the edge cuts.
    cover(
        shape.box(), [&shape](P p) { return std::clamp(0.5 - shape.distance(p), 0.0, 1.0); }, paint, opacity);
}

void Canvas::soft(const Shape& shape, Color color, double softness) {
    const double half = softness / 2;
    cover(
        shape.box().grown(half),
        [&shape, half](P p) {
            // Runs from 1 at half inside the outline to 0 at half outside; softness must be above
            // 0.
            const double t = std::clamp(0.5 - shape.distance(p) / (2 * half), 0.0, 1.0);
            return t * t * (3 - 2 * t);
        },
        solid(color), 1.0);
}

Rgba8 Canvas::toRgba8() const {
    Rgba8 out{m_width, m_height, std::vector<std::uint8_t>(static_cast<std::size_t>(m_width) * m_height * 4, 0)};
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        const std::uint8_t a = toByte(m_rgba[i + 3]);
        // Skipping keeps such pixels all zero and avoids dividing by a zero alpha.
        if (a == 0)
            continue;
        const double alpha = m_rgba[i + 3];
        out.pixels[i] = toByte(m_rgba[i] / alpha);
        out.pixels[i + 1] = toByte(m_rgba[i + 1] / alpha);
        out.pixels[i + 2] = toByte(m_rgba[i + 2] / alpha);
        out.pixels[i + 3] = a;
    }
    return out;
}

} // namespace art
