#pragma once

#include "art/Shape.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace art {

// Straight (not premultiplied) colour, each channel 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    [[nodiscard]] Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// "RRGGBB" or "RRGGBBAA", as the game's colour texts are written.
Color hex(std::string_view text);
// Towards white (amount > 0) or black (amount < 0), keeping alpha.
Color shade(Color c, double amount);
Color mix(Color a, Color b, double t);

// The colour at each point of a fill.
using Paint = std::function<Color(P)>;
Paint solid(Color c);
// From ca at a to cb at b, constant across.
Paint linear(P a, P b, Color ca, Color cb);
// From c0 at the centre to c1 at radius r and beyond.
Paint radial(P centre, double r, Color c0, Color c1);

// Decoded picture: 8-bit RGBA, straight alpha, rows top to bottom; pixels of zero alpha are
// all zero, so equal pictures are equal byte for byte.
struct Rgba8 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A picture being painted: premultiplied floating-point RGBA, composited source-over.
class Canvas final {
public:
    Canvas(int width, int height);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }

    void fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
    void fill(const Shape& shape, Color color) { fill(shape, solid(color)); }
    // A blurred fill whose edge fades over `softness` pixels: shadows and glows.
    void soft(const Shape& shape, Color color, double softness);

    [[nodiscard]] Rgba8 toRgba8() const;

private:
    void cover(const Box& box, const std::function<double(P)>& coverage, const Paint& paint, double opacity);

    int m_width;
    int m_height;
    std::vector<double> m_rgba;
};

} // namespace art
