/*
 * Paints the game's pictures from code and lists them, with the sounds, in two catalogues. An
 * entry holds a name, a role, a pixel size and a draw function; render makes a fresh Canvas of
 * that size, hands it to the function and converts the result to 8-bit pixels. The draw functions
 * build shapes from small shared pieces and fill them from back to front, so the order of the
 * fills decides what covers what. They share constants but no changing state, so pictures can be
 * rendered in any order. Sounds work alike: an entry holds a function that makes samples, and
 * renderSound wraps its result as a WAV file.
 */
#include "art/Pictures.h"

#include "art/Chime.h"
#include "art/Cues.h"
#include "art/Files.h"
#include "core/ModeColors.h"
#include "core/Random.h"

#include <cmath>
#include <numbers>

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

// Every picture is designed on a 100-unit square grid (or 100 units wide) and scaled to its
// pixel size, so sizes can change without touching the drawings.
struct Grid {
    // Pixels per grid unit: 2.56 on a 256-pixel canvas, 1.28 on a 128-pixel one.
    double k;
    // The width alone sets the scale, so only a square canvas is 100 units high. A 120 by 80 flag
    // would be 66.7 units high, which is why the flags, the wide button and the backgrounds
    // measure from the canvas's own width and height instead.
    explicit Grid(const Canvas& c) : k(c.width() / 100.0) {}
    // Turns a length in units into pixels. Shapes are built in pixels, so a length must pass
    // through here exactly once. In the glyph helpers, points arrive already scaled while sizes
    // such as an arm or a stem arrive in units and are scaled inside.
    [[nodiscard]] double operator()(double units) const { return units * k; }
    [[nodiscard]] P p(double x, double y) const { return {x * k, y * k}; }
};

// The palette: flat colours of one family, the modes' own from the shared table.
const Color kWhite = hex("FFFFFF");
const Color kInk = hex("263238"); // dark text and sign tiles
// kSignLook further down copies this colour during start-up. Constants in one file are initialised
// from top to bottom, so this one must stay above it.
const Color kSlate = hex("455A64");
// Canvas::soft takes no opacity, so the strength of a shadow has to be carried in the alpha of its
// colour.
const Color kShadow = hex("000000").withAlpha(0.22);
const Color kGlyphShadow = hex("000000").withAlpha(0.16);
const Color kGreen = hex("43A047");
const Color kRed = hex("E53935");
const Color kAmber = hex("FFB300");
const Color kGold = hex("FFC107");
const Color kGoldLight = hex("FFE082");
const Color kGoldDark = hex("F29D00");
const Color kGoldEdge = hex("E08A00");

// Looks the colour up and parses it on each call. The mode is passed on unchecked; the callers
// here use 1 to 4.
Color modeColor(int mode) { return hex(core::modeColorHex(mode)); }

// --- building blocks --------------------------------------------------------------------

// A raised tile: a soft shadow, a darker lip under the face, and the face with a gentle
// top-to-bottom gradient. Its face spans the given rect; the lip adds `lip` below.
struct TileLook {
    Color top;
    Color bottom;
    // One flat colour. The face hides most of it, so only a strip along the bottom is seen.
    Color lip;
};

// Paints one outline three times, moved down by less each time: shadow, lip, face. The order
// matters, as each layer leaves only a strip of the one below it visible. lip and shadowSoftness
// are pixels, so callers scale them first.
void tile(Canvas& c, const Shape& face, const TileLook& look, double lip, double shadowSoftness) {
    const Box& b = face.box();
    // The shadow moves past the lip by about a third of its softness, or the lip would hide most
    // of it. On a 256-pixel tile that is 14.1 + 3.6 = 17.7 pixels down.
    c.soft(face.moved({0, lip + shadowSoftness * 0.35}), kShadow, shadowSoftness);
    c.fill(face.moved({0, lip}), look.lip);
    // The gradient runs between the top and bottom of the face's own box, so the full colour range
    // fits a face of any size or form.
    c.fill(face, linear({0, b.y0}, {0, b.y1}, look.top, look.bottom));
}

// The face of the standard square tile in grid units, with room for lip and shadow.
Shape squareFace(const Grid& g) { return roundRect(g(5), g(4), g(90), g(84), g(20)); }
// The face ends at 4 + 84 = 88 units, the lip at 93.5, and the shadow's outline, 1.4 lower, at
// 94.9. That leaves 5.1 units for the shadow to fade in, so a larger lip, softness or face would
// be cut off at the canvas edge.
constexpr double kTileLip = 5.5;
constexpr double kTileSoft = 4.0;

void squareTile(Canvas& c, const TileLook& look) {
    const Grid g(c);
    tile(c, squareFace(g), look, g(kTileLip), g(kTileSoft));
}

// White symbol with a faint shadow below it, so it stays crisp on light and bright faces.
void glyph(Canvas& c, const Shape& s, double shadowOffset, Color color = kWhite) {
    // The shadow goes in first, so the symbol covers all of it but a strip shadowOffset pixels
    // high along its lower edges.
    c.fill(s.moved({0, shadowOffset}), kGlyphShadow);
    c.fill(s, color);
}

// Centre of the standard tile's face.
P faceCentre(const Grid& g) { return g.p(50, 46); }

// o is in pixels; arm, counted from the centre to the end of a stroke, and w are in units. The
// strokes are joined before filling because glyph paints a translucent shadow, which would come
// out darker where two separate strokes cross.
Shape plusGlyph(const Grid& g, P o, double arm, double w) {
    return unite(segment({o.x - g(arm), o.y}, {o.x + g(arm), o.y}, g(w)),
                 segment({o.x, o.y - g(arm)}, {o.x, o.y + g(arm)}, g(w)));
}

Shape crossGlyph(const Grid& g, P o, double arm, double w) {
    // arm is measured along the diagonal, so its share in x and in y is arm / sqrt 2. An arm of 24
    // units goes 16.97 across and 16.97 down.
    const double d = g(arm) / std::numbers::sqrt2;
    return unite(segment({o.x - d, o.y - d}, {o.x + d, o.y + d}, g(w)),
                 segment({o.x - d, o.y + d}, {o.x + d, o.y - d}, g(w)));
}

// An arrow pointing up from `tail` to `tip`, with a rounded triangular head.
Shape arrowUp(const Grid& g, P tip, double length, double stem, double headW, double headH) {
    // The radius of the head's corners. The triangle is drawn smaller by about r and then grown by
    // r, which rounds its corners and brings it back to about headW by headH. The point is held
    // back further, by 1.6 r, because it is the sharpest corner.
    const double r = g(2);
    const Shape head = polygon({{tip.x, tip.y + r * 1.6},
                                {tip.x + g(headW) / 2 - r, tip.y + g(headH) - r},
                                {tip.x - g(headW) / 2 + r, tip.y + g(headH) - r}})
                           .grown(r);
    // The shaft starts at 80% of the head's height, so the two overlap and no seam shows. length
    // counts from the tip and includes the head: in imageUp the tip is at 20, the shaft starts at
    // 42.4 and ends at 76.
    const Shape shaft = segment({tip.x, tip.y + g(headH) * 0.8}, {tip.x, tip.y + g(length)}, g(stem));
    return unite(head, shaft);
}

// Turning about the tip keeps the tip where the caller put it and swings the tail from below it to
// its left. A positive angle turns clockwise on screen.
Shape arrowRight(const Grid& g, P tip, double length, double stem, double headW, double headH) {
    return arrowUp(g, {tip.x, tip.y}, length, stem, headW, headH).rotated(tip, kPi / 2);
}

// A flame: a round belly, a tip leaning left and a small tongue on the right, so it never
// reads as a drop.
Shape flame(const Grid& g, P base, double size) {
    // Coordinates are multiples of size around base, the middle of the belly at its widest;
    // negative y is up. With size 21 the tip, at -1.95, stands 41 units above base.
    const auto at = [&](double x, double y) { return P{base.x + g(x * size), base.y + g(y * size)}; };
    // Each curve starts where the one before it ended, and the last returns to the first point, so
    // the outline closes. Moving one of these joints means changing it in both curves.
    std::vector<P> outline;
    appendCubic(outline, at(-0.95, 0.0), at(-1.05, -0.80), at(-0.60, -1.25), at(-0.20, -1.95), 16);
    appendCubic(outline, at(-0.20, -1.95), at(0.05, -1.50), at(0.30, -1.30), at(0.32, -0.98), 12);
    // This climbs from the notch at (0.32, -0.98) to the small tongue at (0.58, -1.52). The notch
    // has to stay lower than both tips, or the tongue melts into the body.
    appendCubic(outline, at(0.32, -0.98), at(0.48, -1.10), at(0.58, -1.30), at(0.58, -1.52), 10);
    appendCubic(outline, at(0.58, -1.52), at(0.95, -1.10), at(1.05, -0.45), at(0.95, 0.0), 14);
    // The round bottom. The control points lie 0.62 below base, but a cubic curve with both there
    // gets only three quarters of the way, so the belly ends 0.465 of size below base.
    appendCubic(outline, at(0.95, 0.0), at(0.85, 0.62), at(-0.85, 0.62), at(-0.95, 0.0), 16);
    return polygon(std::move(outline));
}

// A plain drop for the flame's hot core.
Shape drop(const Grid& g, P base, double size) {
    // The same frame as in flame, with base at the widest point, so a drop can be placed inside a
    // flame by comparing their bases and sizes.
    const auto at = [&](double x, double y) { return P{base.x + g(x * size), base.y + g(y * size)}; };
    std::vector<P> outline;
    // The first two curves mirror each other about x = 0, so a change to one needs the opposite
    // sign in the other to keep the drop even.
    appendCubic(outline, at(-0.95, 0.0), at(-0.95, -0.70), at(-0.25, -1.10), at(0.0, -1.75), 16);
    appendCubic(outline, at(0.0, -1.75), at(0.25, -1.10), at(0.95, -0.70), at(0.95, 0.0), 16);
    appendCubic(outline, at(0.95, 0.0), at(0.85, 0.62), at(-0.85, 0.62), at(-0.95, 0.0), 16);
    return polygon(std::move(outline));
}

// --- number buttons ----------------------------------------------------------------------

void numberFilled(Canvas& c) { squareTile(c, {kWhite, hex("EEF2F6"), hex("AEBCC6")}); }

void numberEmpty(Canvas& c) {
    // A sunken socket: translucent so the mode colour shows through, a shade along the top
    // edge, and a light rim; no lip and no shadow, as nothing stands up.
    const Grid g(c);
    // From 6 to 92 units, taller than squareFace, which stops at 88: no room has to be kept for a
    // lip and a shadow.
    const Shape face = roundRect(g(5), g(6), g(90), g(86), g(20));
    c.fill(face, hex("E3F2FD").withAlpha(0.32));
    // The face minus a copy of itself moved 4 units down leaves a thin crescent under the top
    // edge, which reads as the shadow cast into a hollow.
    c.fill(subtract(face, face.moved({0, g(4)})), hex("0D2A4A").withAlpha(0.22));
    // The face is shrunk by half the line's width before it is outlined, so a line centred on the
    // smaller edge stays within the face. numberWrong does the same with 2.5 and 5.
    c.fill(face.grown(-g(1)).outline(g(2)), kWhite.withAlpha(0.55));
}

void numberWrong(Canvas& c) {
    const Grid g(c);
    squareTile(c, {hex("FFEBEE"), hex("FFCDD2"), hex("C62828")});
    // Drawn on the same face that squareTile has just filled, so the border follows it exactly and
    // the tile keeps the size and place of numberFilled.
    c.fill(squareFace(g).grown(-g(2.5)).outline(g(5)), kRed);
}

// --- signs and edit buttons --------------------------------------------------------------

const TileLook kSignLook{hex("546E7A"), kSlate, hex("263238")};

// A standard tile with a white symbol centred on its face.
void symbolTile(Canvas& c, const TileLook& look, const std::function<Shape(const Grid&, P)>& symbol) {
    // symbol only builds a shape around the point it is given, in pixels; painting stays here, so
    // each symbol made this way gets the same shadow and sits on the same centre.
    const Grid g(c);
    squareTile(c, look);
    glyph(c, symbol(g, faceCentre(g)), g(1.5));
}

// The same arm and width that signAddition uses, so plus and minus match in length and weight.
Shape minusGlyph(const Grid& g, P o) { return segment({o.x - g(22), o.y}, {o.x + g(22), o.y}, g(12)); }

Shape divideGlyph(const Grid& g, P o) {
    return unite({segment({o.x - g(22), o.y}, {o.x + g(22), o.y}, g(11)), circle({o.x, o.y - g(19)}, g(7)),
                  circle({o.x, o.y + g(19)}, g(7))});
}

void signAddition(Canvas& c) {
    // plusGlyph takes an arm and a width as well, so the lambda fixes them to fit the two
    // arguments symbolTile passes. minusGlyph and divideGlyph already have that form.
    symbolTile(c, kSignLook, [](const Grid& g, P o) { return plusGlyph(g, o, 22, 12); });
}
void signSubtraction(Canvas& c) { symbolTile(c, kSignLook, minusGlyph); }
void signMultiplication(Canvas& c) {
    symbolTile(c, kSignLook, [](const Grid& g, P o) { return crossGlyph(g, o, 24, 12); });
}
void signDivision(Canvas& c) { symbolTile(c, kSignLook, divideGlyph); }

// A return arrow: the line goes right, turns down and comes back, the head points left.
Shape undoGlyph(const Grid& g, P o) {
    // The radius of the turn, and so half the distance between the two straight lines.
    const double r = g(16);
    // Moved right of o to balance the outline: the head reaches 28 units to the left, and the bend
    // 6 + 16 + half the stroke, 27 units, to the right.
    const P centre{o.x + g(6), o.y + g(2)};
    const double w = g(10);
    // With y growing downwards, the arc runs from the top through the right to the bottom. It ends
    // exactly where the two straight lines begin.
    const Shape bend = arc(centre, r, -kPi / 2, kPi / 2, w);
    // The line stops at 12 units left of o, while the head begins at 10, so the two overlap.
    // Shortening it by more than 2 units would open a gap.
    const Shape top = segment({centre.x, centre.y - r}, {o.x - g(12), centre.y - r}, w);
    const Shape bottom = segment({centre.x, centre.y + r}, {o.x - g(14), centre.y + r}, w);
    // Corner radius of the head, handled as in arrowUp: inset the triangle, then grow it back.
    const double hr = g(2);
    const P tip{o.x - g(28), centre.y - r};
    const Shape head =
        polygon(
            {{tip.x + hr * 1.6, tip.y}, {o.x - g(10) - hr, tip.y - g(14) + hr}, {o.x - g(10) - hr, tip.y + g(14) - hr}})
            .grown(hr);
    return unite({bend, top, bottom, head});
}

void buttonBack(Canvas& c) { symbolTile(c, {hex("FFCA28"), hex("FFA000"), hex("E65100")}, undoGlyph); }

// A bin: lid with its handle, a tapering body with three slots.
Shape binGlyph(const Grid& g, P o) {
    // The lid ends 14 units above o, and the body, once grown by 1.5, starts 12.5 above it. That
    // 1.5-unit gap is what makes the lid read as a separate part.
    const Shape lid = roundRect(o.x - g(21), o.y - g(22), g(42), g(8), g(3));
    // Its lower 3 units lie inside the lid, so 6 units stand out above it.
    const Shape handle = roundRect(o.x - g(8), o.y - g(28), g(16), g(9), g(3));
    const Shape body = polygon({{o.x - g(17), o.y - g(11)},
                                {o.x + g(17), o.y - g(11)},
                                {o.x + g(13.5), o.y + g(25)},
                                {o.x - g(13.5), o.y + g(25)}})
                           .grown(g(1.5));
    // The outer slots lean inwards from 7.5 to 6.2 units, following the taper of the body, so the
    // walls beside them keep a more even thickness.
    Shape slots = unite({segment({o.x - g(7.5), o.y - g(4)}, {o.x - g(6.2), o.y + g(17)}, g(4)),
                         segment({o.x, o.y - g(4)}, {o.x, o.y + g(17)}, g(4)),
                         segment({o.x + g(7.5), o.y - g(4)}, {o.x + g(6.2), o.y + g(17)}, g(4))});
    // The slots are holes, not painted lines, so the tile's own colour shows through them whatever
    // the look is.
    return unite({lid, handle, subtract(body, slots)});
}

void buttonDeleteAll(Canvas& c) {
    symbolTile(c, {hex("EF5350"), hex("E53935"), hex("B71C1C")}, [](const Grid& g, P o) {
        return binGlyph(g, {o.x, o.y + g(2)});
    });
}

// --- help, exact mark, markers -----------------------------------------------------------

Shape bulbGlyph(const Grid& g, P o) {
    // The neck starts 2 units below o, inside the circle, which reaches down to 9, so glass and
    // neck join without a seam.
    const Shape glass = unite(circle({o.x, o.y - g(8)}, g(17)), polygon({{o.x - g(12), o.y + g(2)},
                                                                         {o.x + g(12), o.y + g(2)},
                                                                         {o.x + g(8), o.y + g(14)},
                                                                         {o.x - g(8), o.y + g(14)}}));
    // Two loose bars under the neck, with gaps of 2 and 1.5 units. The gaps are narrow, so they
    // close up first when the picture is made small.
    const Shape base = unite(roundRect(o.x - g(9), o.y + g(16), g(18), g(5), g(2.5)),
                             roundRect(o.x - g(6.5), o.y + g(22.5), g(13), g(5), g(2.5)));
    return unite(glass, base);
}

void helpButton(Canvas& c) {
    const Grid g(c);
    // From 4 to 88 units in height, as squareFace is, so the same lip and shadow fit below it.
    const Shape face = circle(g.p(50, 46), g(42));
    tile(c, face, {hex("FFD54F"), kGold, hex("FF8F00")}, g(kTileLip), g(kTileSoft));
    const P o = g.p(50, 48);
    glyph(c, bulbGlyph(g, o), g(1.5));
    // A glint on the glass, in the face colour.
    c.fill(arc({o.x, o.y - g(8)}, g(10), kPi * 1.05, kPi * 1.45, g(3.5)), hex("FFC107"));
}

void imageExact(Canvas& c) {
    const Grid g(c);
    const P o = g.p(50, 48);
    c.soft(circle({o.x, o.y + g(3)}, g(45)), kShadow, g(5));
    c.fill(circle(o, g(46)), kWhite);
    // A white rim of 6 units is left around the green disc. The gradient runs from 8 to 88, the
    // disc's own top and bottom (48 - 40 and 48 + 40), and has to move with it.
    c.fill(circle(o, g(40)), linear(g.p(0, 8), g.p(0, 88), hex("66BB6A"), hex("388E3C")));
    const Shape tick = polyline({g.p(29, 49), g.p(44, 63), g.p(71, 35)}, g(11));
    glyph(c, tick, g(1.5));
}

void imageUp(Canvas& c) {
    const Grid g(c);
    const P o = g.p(50, 50);
    c.fill(circle(o, g(48)), kWhite);
    // As in imageExact, the gradient's ends are the disc's: 50 - 42 = 8 and 50 + 42 = 92.
    c.fill(circle(o, g(42)), linear(g.p(0, 8), g.p(0, 92), hex("66BB6A"), hex("2E7D32")));
    c.fill(arrowUp(g, g.p(50, 20), 56, 13, 40, 28), kWhite);
}

void imageLoad(Canvas& c) {
    const Grid g(c);
    const P o = g.p(50, 50);
    c.fill(circle(o, g(48)), hex("CFD8DC"));
    c.fill(circle(o, g(44)), hex("F5F7F8"));
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i) {
        // The leading dot at the top, the tail fading anticlockwise behind it.
        const double a = -kPi / 2 - i * 2 * kPi / kDots;
        // Dividing by kDots - 1 lets the fade use its whole range: the first dot has alpha 1.0 and
        // the last, with i = 7, has 0.2 and can still be seen.
        const double alpha = 1.0 - 0.8 * i / (kDots - 1);
        // The radius shrinks along with the alpha, from 7.5 units to 7.5 - 0.35 * 7 = 5.05.
        c.fill(circle(polar(o, g(28), a), g(7.5 - 0.35 * i)), hex("546E7A").withAlpha(alpha));
    }
}

// --- modes and level -----------------------------------------------------------------------

TileLook modeLook(Color base) { return {shade(base, 0.18), shade(base, -0.04), shade(base, -0.35)}; }

// The mode decides both the colour and the emblem. Modes 1 to 3 show that many stars; any other
// number gets the flame, so a new mode needs its own case to look different from mode 4.
void modePicture(Canvas& c, int mode) {
    const Grid g(c);
    const Color base = modeColor(mode);
    squareTile(c, modeLook(base));
    // A pale ring behind the symbols gives every mode the same emblem frame.
    c.fill(circle(faceCentre(g), g(34)), kWhite.withAlpha(0.16));
    // How far the symbols' shadow falls, in pixels; the number of units is the same for each mode.
    const double lift = g(1.8);
    switch (mode) {
    case 1: glyph(c, star(faceCentre(g), g(25), g(11), 5, g(2.5)), lift); break;
    case 2:
        glyph(c, star(g.p(32, 47), g(18), g(8), 5, g(2)), lift);
        glyph(c, star(g.p(68, 47), g(18), g(8), 5, g(2)), lift);
        break;
    case 3:
        glyph(c, star(g.p(26, 53), g(14.5), g(6.5), 5, g(1.5)), lift);
        glyph(c, star(g.p(74, 53), g(14.5), g(6.5), 5, g(1.5)), lift);
        // The middle star is larger, stands 15 units higher and is painted last, so it lies on top
        // where its points come near the side stars.
        glyph(c, star(g.p(50, 38), g(17), g(7.5), 5, g(2)), lift);
        break;
    default: {
        // The belly's centre, not the middle of the flame. With size 21 the flame runs from about
        // 21 to 72 units, so its middle is near 46, the centre of the face.
        const P base0 = g.p(50, 62);
        glyph(c, flame(g, base0, 21), lift);
        // Filled in nearly the mode's own colour, so it looks like an opening in the white flame.
        // It ends at about 70.7 units, just inside the flame's lower edge at 71.8; a larger core
        // would break through.
        c.fill(drop(g, {base0.x - g(1), base0.y + g(4)}, 10), shade(base, 0.05));
        break;
    }
    }
}

// White so the screen's tint gives it the mode colour: a scalloped seal, a pale inner
// disc for the level number, a rim between them.
void levelBadge(Canvas& c) {
    const Grid g(c);
    const P o = g.p(50, 48);
    c.soft(circle({o.x, o.y + g(3)}, g(44)), kShadow, g(6));
    // Fourteen points with radii of only 46 and 42 units, rounded by 4, give shallow scallops
    // instead of spikes.
    c.fill(star(o, g(46), g(42), 14, g(4)), hex("D4D4D4"));
    c.fill(circle(o, g(37)), kWhite);
    c.fill(circle(o, g(33)).outline(g(1.6)), hex("DDDDDD"));
}

// White pill for tinting: any wide button of any colour.
void buttonWide(Canvas& c) {
    // Measures come from the height because this canvas is 720 by 200: on the grid it would be
    // under 28 units high, and a standard tile would not fit. The lip and corners keep their
    // proportions if only the width changes.
    const double h = c.height();
    const double w = c.width();
    // At 200 pixels high the face spans 10 to 162. The lip adds 14 and the shadow moves 5.6
    // further, to about 182, which leaves some 18 pixels to fade in.
    const Shape face = roundRect(w * 0.015, h * 0.05, w * 0.97, h * 0.76, h * 0.3);
    tile(c, face, {kWhite, hex("F2F2F2"), hex("B8B8B8")}, h * 0.07, h * 0.08);
}

void buttonRound(Canvas& c) {
    const Grid g(c);
    tile(c, circle(g.p(50, 46), g(42)), {kWhite, hex("F2F2F2"), hex("B8B8B8")}, g(kTileLip), g(kTileSoft));
}

// --- coins -----------------------------------------------------------------------------------

void coinFace(Canvas& c, const Grid& g, P o, double r) {
    // The details below are sized for a coin of radius 46 units, and k scales them to the radius
    // asked for, given in pixels. The single coin has k = 44 / 46, about 0.96, and the one on the
    // pile 23 / 46 = 0.5.
    const double k = r / g(46);
    // The same disc slightly lower: what shows below the coin is its thickness.
    c.fill(circle({o.x, o.y + g(3 * k)}, r), kGoldEdge);
    c.fill(circle(o, r), kGoldDark);
    // The dark disc under it stays visible as a rim of 6 k units.
    c.fill(circle(o, r - g(6 * k)), linear({0, o.y - r}, {0, o.y + r}, kGoldLight, kGold));
    c.fill(circle(o, r - g(12 * k)).outline(g(2.2 * k)), hex("FFB300"));
    const Shape s = star(o, g(19 * k), g(8.2 * k), 5, g(1.6 * k));
    // A darker copy just below the star makes it look raised from the metal.
    c.fill(s.moved({0, g(1.6 * k)}), kGoldEdge.withAlpha(0.8));
    c.fill(s, hex("FFF8E1"));
    // A highlight at the upper left: with y downwards, pi points left and 1.5 pi up. Its radius
    // lies halfway between the rim's inner edge and the ring.
    c.fill(arc(o, r - g(9 * k), kPi * 1.12, kPi * 1.42, g(3 * k)), kWhite.withAlpha(0.75));
}

void coin(Canvas& c) {
    const Grid g(c);
    c.soft(circle(g.p(50, 52), g(44)), kShadow, g(5));
    coinFace(c, g, g.p(50, 47), g(44));
}

// A coin lying flat: its rim and its top, seen from the front and a little above.
void flatCoin(Canvas& c, const Grid& g, P top, double rx, double ry, double thick) {
    // A second ellipse one thickness lower and a rectangle bridging the two form the side. The top
    // ellipse is painted over it afterwards, so only the front wall remains.
    const Shape side = unite(ellipse({top.x, top.y + thick}, rx, ry), roundRect(top.x - rx, top.y, 2 * rx, thick, 0));
    c.fill(side, kGoldEdge);
    // Only x differs between the two ends, so the shading runs from left to right.
    c.fill(ellipse(top, rx, ry), linear({top.x - rx, 0}, {top.x + rx, 0}, kGoldLight, kGold));
    c.fill(ellipse(top, rx * 0.72, ry * 0.68).outline(g(1.4)), hex("FFB300"));
}

void paquetCoin(Canvas& c) {
    const Grid g(c);
    c.soft(ellipse(g.p(50, 88), g(44), g(8)), kShadow, g(6));
    const double rx = g(21);
    const double ry = g(7);
    // Both the thickness of a coin and the step between coins, so each rests on the one below
    // without a gap.
    const double t = g(6.5);
    // Built from the bottom up, so each coin covers the back of the one beneath. In the left pile
    // the first top is at 80 - 6.5 = 73.5 units and the fifth at 47.5. The right pile stands 4
    // units lower and is painted later, which puts it in front.
    for (int i = 0; i < 5; ++i)
        flatCoin(c, g, {g(30), g(80) - i * t - t}, rx, ry, t);
    for (int i = 0; i < 3; ++i)
        flatCoin(c, g, {g(72), g(84) - i * t - t}, rx, ry, t);
    // A standing coin in front ties the pile to the flying coins.
    c.soft(circle(g.p(52, 70), g(22)), kShadow, g(4));
    coinFace(c, g, g.p(52, 64), g(23));
}

// --- app icon and backgrounds ------------------------------------------------------------

void icLauncher(Canvas& c) {
    const Grid g(c);
    const Shape back = roundRect(g(2), g(2), g(96), g(96), g(22));
    // Runs between the colours of the first and the last mode, so a change in the shared table
    // changes the icon too.
    c.fill(back, linear(g.p(10, 0), g.p(90, 100), modeColor(1), modeColor(4)));
    // Soft light from the top-left.
    c.fill(back, radial(g.p(20, 12), g(90), kWhite.withAlpha(0.20), kWhite.withAlpha(0.0)));
    const P o = g.p(50, 50);
    // Six number tiles around the target, each joined to it.
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees, starting straight up. The link ends at 27 units, already inside a
        // tile centred at 32, and starts on the edge of the target.
        const double a = -kPi / 2 + i * kPi / 3;
        c.fill(segment(polar(o, g(17), a), polar(o, g(27), a), g(3.2)), kWhite.withAlpha(0.6));
    }
    // A second loop, so the links are down before any tile is painted and their outer ends stay
    // hidden. The angles must match those of the first loop.
    for (int i = 0; i < 6; ++i) {
        const double a = -kPi / 2 + i * kPi / 3;
        const P at = polar(o, g(32), a);
        // Built around the point on the circle, not turned with the angle, so the tiles stay
        // upright.
        const Shape t = roundRect(at.x - g(8), at.y - g(8), g(16), g(16), g(4.5));
        c.soft(t.moved({0, g(1.5)}), kShadow, g(2.5));
        c.fill(t, kWhite);
    }
    c.soft(circle({o.x, o.y + g(2)}, g(17)), kShadow, g(3));
    c.fill(circle(o, g(17)), kWhite);
    // Rings made by stacking ever smaller discs in turn, white and coloured, so they have to be
    // painted from large to small.
    c.fill(circle(o, g(13)), modeColor(3));
    c.fill(circle(o, g(8.5)), kWhite);
    c.fill(circle(o, g(4.5)), modeColor(3));
}

// The four signs scattered without overlap, the same scatter on every build.
void signPattern(Canvas& c, Color color) {
    // A fixed seed makes the scatter repeatable. The order and number of draws matter as well: one
    // more or one fewer Range call in the loop changes the signs that follow.
    core::RandomStream random(6);
    std::vector<std::pair<P, double>> placed;
    const double w = c.width();
    const double h = c.height();
    // Ends at 70 signs or after 4000 tries. The second limit is needed because free places run out
    // as the canvas fills, and the loop might otherwise never end.
    for (int tries = 0; tries < 4000 && placed.size() < 70; ++tries) {
        // Braces guarantee that x is drawn before y. With parentheses the order would be left to
        // the compiler, and the scatter could differ between builds.
        const P at{random.Range(0, static_cast<int>(w)) + 0.5, random.Range(0, static_cast<int>(h)) + 0.5};
        // Half the length of a stroke, from 3% to about 6% of the width: roughly 16 to 32 pixels
        // on a 540-pixel canvas.
        const double size = w * (0.03 + random.Range(0, 30) / 1000.0);
        // Stays true only if the new centre is far enough from each placed sign: more than 1.6
        // times the two half lengths together. Two signs of 20 pixels need over 64 between them,
        // which also leaves room for any turn.
        bool clear = true;
        for (const auto& [q, s] : placed)
            clear = clear && length(at - q) > (s + size) * 1.6;
        if (!clear)
            continue;
        // Added before the switch below, so the count there starts at 1: the first sign is a
        // minus, then a cross, a division sign and a plus, and round again.
        placed.emplace_back(at, size);
        // A tilt of about 30 degrees at most to either side, so a plus is not mistaken for a
        // cross.
        const double turn = (random.Range(0, 61) - 30) * kPi / 180;
        const double stroke = size * 0.38;
        // The bar the four signs start from. The minus is this alone; the others join more to it,
        // and the cross is a plus given an eighth of a turn.
        Shape s = segment({at.x - size, at.y}, {at.x + size, at.y}, stroke);
        switch (placed.size() % 4) {
        case 0: s = unite(s, segment({at.x, at.y - size}, {at.x, at.y + size}, stroke)); break;
        case 1: break;
        case 2: s = unite(s, segment({at.x, at.y - size}, {at.x, at.y + size}, stroke)).rotated(at, kPi / 4); break;
        default:
            s = unite({s, circle({at.x, at.y - size * 0.75}, stroke * 0.6),
                       circle({at.x, at.y + size * 0.75}, stroke * 0.6)});
            break;
        }
        // Filled once as a joined shape: the colour is translucent, and strokes painted one by one
        // would show brighter where they cross.
        c.fill(s.rotated(at, turn), color);
    }
}

void backgroundMenu(Canvas& c) {
    const double w = c.width();
    const double h = c.height();
    // A rectangle without rounding that covers the whole canvas, so the two fills have no edge of
    // their own.
    const Shape all = roundRect(0, 0, w, h, 0);
    c.fill(all, linear({0, 0}, {w * 0.3, h}, hex("1E88E5"), hex("5E35B1")));
    // A glow centred 28% of the way down. It fades to the same white with alpha 0, not to another
    // colour, so it leaves no tinted ring where it ends.
    c.fill(all, radial({w * 0.5, h * 0.28}, h * 0.6, kWhite.withAlpha(0.14), kWhite.withAlpha(0.0)));
    signPattern(c, kWhite.withAlpha(0.07));
}

// Nothing is filled first, so the mode's colour can show between the signs. The canvas has the
// menu's size and the seed is the same, so the scatter is too.
void backgroundPattern(Canvas& c) { signPattern(c, kWhite.withAlpha(0.10)); }

// The guided first puzzle's pointer: a gold arrow pointing down at what to tap, with a
// dark rim and a soft shadow so it reads over the white tiles and the mode colours alike.
void guidePointer(Canvas& c) {
    const Grid g(c);
    // Drawn pointing up from 8 to 84 units, then given half a turn about the centre, which brings
    // the tip to 92 and the tail to 16.
    const Shape arrow = arrowUp(g, g.p(50, 8), 76, 20, 62, 40).rotated(g.p(50, 50), kPi);
    c.soft(arrow.moved({0, g(3)}), kShadow, g(4));
    // A grown copy painted under the arrow leaves a rim of even width, 3.5 units, all round.
    c.fill(arrow.grown(g(3.5)), kInk);
    c.fill(arrow, linear(g.p(0, 10), g.p(0, 92), kGoldLight, kGoldDark));
}

// The same pointer turned to point left, at a number written in a line.
void guidePointerLeft(Canvas& c) {
    const Grid g(c);
    // A quarter turn the other way brings the tip to x = 8. The shape is turned rather than the
    // finished picture, so shadow and gradient still run downwards and the light agrees with
    // guidePointer.
    const Shape arrow = arrowUp(g, g.p(50, 8), 76, 20, 62, 40).rotated(g.p(50, 50), -kPi / 2);
    c.soft(arrow.moved({0, g(3)}), kShadow, g(4));
    c.fill(arrow.grown(g(3.5)), kInk);
    c.fill(arrow, linear(g.p(0, 20), g.p(0, 80), kGoldLight, kGoldDark));
}

// --- glyph icons: plain white, tinted by the screen ----------------------------------------

void iconNext(Canvas& c) {
    const Grid g(c);
    // From the tip at x = 84 the arrow runs 66 units back to 18, so it sits close to the middle.
    c.fill(arrowRight(g, g.p(84, 50), 66, 14, 46, 30), kWhite);
}

void iconBack(Canvas& c) {
    const Grid g(c);
    // The same arrow given half a turn about the centre, so the two match; a change to one arrow's
    // numbers belongs in the other as well.
    c.fill(arrowRight(g, g.p(84, 50), 66, 14, 46, 30).rotated(g.p(50, 50), kPi), kWhite);
}

void iconHome(Canvas& c) {
    const Grid g(c);
    const Shape roof = polyline({g.p(12, 48), g.p(50, 14), g.p(88, 48)}, g(11));
    const Shape body = polygon({g.p(24, 44), g.p(50, 21), g.p(76, 44), g.p(76, 84), g.p(24, 84)}).grown(g(1));
    // The door reaches down to 88 units, past the wall's end at 85, so the cut is open at the
    // bottom and leaves no sill.
    const Shape door = roundRect(g(42), g(58), g(16), g(30), g(4));
    c.fill(unite(roof, subtract(body, door)), kWhite);
}

void iconShare(Canvas& c) {
    const Grid g(c);
    const P a = g.p(72, 24), b = g.p(28, 50), d = g.p(72, 76);
    c.fill(unite({segment(a, b, g(7)), segment(b, d, g(7)), circle(a, g(13)), circle(b, g(13)), circle(d, g(13))}),
           kWhite);
}

void iconLeaderboard(Canvas& c) {
    const Grid g(c);
    // The bars have different tops but all end at 88: 38 + 50, 54 + 34 and 64 + 24. Changing a
    // height means changing the top by the same amount.
    c.fill(unite({roundRect(g(37), g(38), g(26), g(50), g(4)), roundRect(g(9), g(54), g(26), g(34), g(4)),
                  roundRect(g(65), g(64), g(26), g(24), g(4)), star(g.p(50, 20), g(13), g(5.6), 5, g(1.2))}),
           kWhite);
}

// A question mark in a ring: the menu's row of the how-to-play card.
void iconHowToPlay(Canvas& c) {
    const Grid g(c);
    const Shape ring = circle(g.p(50, 50), g(43)).outline(g(8));
    // Three quarters of a circle, from the left over the top to the bottom. It ends at y = 38 + 13
    // = 51, where the stem begins, so the two join.
    const Shape hook = arc(g.p(50, 38), g(13), -kPi, kPi * 0.5, g(10));
    const Shape stem = segment(g.p(50, 51), g.p(50, 59), g(10));
    const Shape dot = circle(g.p(50, 74), g(6.5));
    c.fill(unite({ring, hook, stem, dot}), kWhite);
}

// A calendar leaf: two rings on top, a band, and the day's square picked out.
void iconCalendar(Canvas& c) {
    const Grid g(c);
    const Shape leaf = roundRect(g(10), g(18), g(80), g(72), g(12));
    const Shape page = roundRect(g(18), g(40), g(64), g(42), g(5));
    // The first cell is made by itself because unite needs a shape to start from; the loop skips
    // that position and adds the other five.
    Shape cells = roundRect(g(24), g(46), g(14), g(12), g(2));
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            if (col != 0 || row != 0)
                cells = unite(cells, roundRect(g(24 + 19 * col), g(46 + 18 * row), g(14), g(12), g(2)));
    // The rings start 10 units above the leaf and run 12 into it, so they are joined to it.
    const Shape rings = unite(roundRect(g(28), g(8), g(10), g(22), g(5)), roundRect(g(62), g(8), g(10), g(22), g(5)));
    // The cells are taken out of the page before the page is cut from the leaf, so the opening is
    // cut around them and they stay white. The order of the two subtractions matters.
    c.fill(unite(subtract(leaf, subtract(page, cells)), rings), kWhite);
}

// Bars of a chart over a base line.
void iconStats(Canvas& c) {
    const Grid g(c);
    // The bars all end at 84 and the base line starts at 86, so a gap of 2 units separates them.
    c.fill(unite({roundRect(g(14), g(54), g(16), g(30), g(4)), roundRect(g(36), g(30), g(16), g(54), g(4)),
                  roundRect(g(58), g(42), g(16), g(42), g(4)), roundRect(g(8), g(86), g(84), g(7), g(3)),
                  roundRect(g(80), g(16), g(12), g(68), g(4))}),
           kWhite);
}

void iconAchievements(Canvas& c) {
    const Grid g(c);
    // The rectangle cuts the circle off at y = 12, which gives the cup its flat brim; below that
    // the circle is kept down to 52.
    const Shape bowl = intersect(circle(g.p(50, 22), g(30)), roundRect(g(10), g(12), g(80), g(60), 0));
    const Shape handles =
        unite(arc(g.p(22, 32), g(11), kPi / 2, 3 * kPi / 2, g(7)), arc(g.p(78, 32), g(11), -kPi / 2, kPi / 2, g(7)));
    // Reaches 4 units into the bowl above and 2 into the base below, so the cup is one piece.
    const Shape stem = roundRect(g(44), g(48), g(12), g(18), 0);
    const Shape base = unite(roundRect(g(32), g(64), g(36), g(10), g(3)), roundRect(g(26), g(76), g(48), g(11), g(3)));
    const Shape cup = unite({bowl, handles, stem, base});
    // The star is a hole, so whatever lies behind the icon shows through it.
    c.fill(subtract(cup, star(g.p(50, 30), g(11), g(4.8), 5, g(1))), kWhite);
}

void iconVideo(Canvas& c) {
    const Grid g(c);
    const Shape screen = roundRect(g(8), g(20), g(84), g(60), g(12));
    const double r = g(2);
    // Inset by about r and grown back, as the arrow heads are, to round the corners.
    const Shape play =
        polygon({{g(42) + r, g(36) + r * 1.2}, {g(64) - r * 1.6, g(50)}, {g(42) + r, g(64) - r * 1.2}}).grown(r);
    c.fill(subtract(screen, play), kWhite);
}

void iconSignIn(Canvas& c) {
    const Grid g(c);
    const Shape pad =
        unite({roundRect(g(8), g(28), g(84), g(38), g(19)), circle(g.p(25, 62), g(16)), circle(g.p(75, 62), g(16))});
    // Holes in the pad: a plus on the left and two buttons on the right. Cut out, they stay
    // visible when the whole icon is tinted in one colour.
    const Shape cuts = unite({plusGlyph(g, g.p(28, 47), 9, 6), circle(g.p(68, 42), g(5)), circle(g.p(78, 52), g(5))});
    c.fill(subtract(pad, cuts), kWhite);
}

void iconMenu(Canvas& c) {
    const Grid g(c);
    c.fill(unite({segment(g.p(18, 26), g.p(82, 26), g(12)), segment(g.p(18, 50), g.p(82, 50), g(12)),
                  segment(g.p(18, 74), g.p(82, 74), g(12))}),
           kWhite);
}

void iconRate(Canvas& c) {
    const Grid g(c);
    // The centre is at 53 because a five-pointed star reaches its full radius upwards, but only
    // about 81% of it downwards. It spans roughly 9 to 89 and so looks centred.
    c.fill(star(g.p(50, 53), g(44), g(19), 5, g(4)), kWhite);
}

void iconSendMail(Canvas& c) {
    const Grid g(c);
    const Shape letter = roundRect(g(8), g(20), g(84), g(60), g(9));
    // Cut from the letter as a groove, so its ends stay inside the letter's edge and the border
    // there is not broken.
    const Shape flap = polyline({g.p(12, 24), g.p(50, 54), g.p(88, 24)}, g(7));
    c.fill(subtract(letter, flap), kWhite);
}

void iconMyAPPs(Canvas& c) {
    const Grid g(c);
    c.fill(unite({roundRect(g(10), g(10), g(36), g(36), g(10)), roundRect(g(54), g(10), g(36), g(36), g(10)),
                  roundRect(g(10), g(54), g(36), g(36), g(10)), roundRect(g(54), g(54), g(36), g(36), g(10))}),
           kWhite);
}

void iconAbout(Canvas& c) {
    const Grid g(c);
    const Shape disc = circle(g.p(50, 50), g(44));
    const Shape mark = unite(circle(g.p(50, 29), g(7.5)), segment(g.p(50, 46), g.p(50, 72), g(13)));
    c.fill(subtract(disc, mark), kWhite);
}

void iconLanguage(Canvas& c) {
    const Grid g(c);
    const P o = g.p(50, 50);
    const Shape ball = circle(o, g(40));
    const Shape lines = unite({ellipse(o, g(17), g(40)).outline(g(6)), segment(g.p(5, 50), g.p(95, 50), g(6)),
                               segment(g.p(5, 29), g.p(95, 29), g(5)), segment(g.p(5, 71), g.p(95, 71), g(5)),
                               segment(g.p(50, 5), g.p(50, 95), g(6))});
    // The lines run from 5 to 95, beyond the ball's 10 to 90, and are trimmed to the ball here.
    // Its outline then covers the trimmed ends.
    c.fill(unite(ball.outline(g(7)), intersect(lines, ball)), kWhite);
}

void iconClock(Canvas& c) {
    const Grid g(c);
    // Set 6 units below the middle to make room for the crown above the ring.
    const P o = g.p(50, 56);
    const Shape face = circle(o, g(36)).outline(g(9));
    const Shape crown = unite(roundRect(g(40), g(4), g(20), g(9), g(3)), segment(g.p(50, 10), g.p(50, 20), g(7)));
    const Shape button = segment(g.p(80, 20), g.p(86, 26), g(8));
    // One line through the centre makes both hands, so they meet there without a gap.
    const Shape hands = polyline({g.p(50, 34), o, g.p(64, 62)}, g(8));
    c.fill(unite({face, crown, button, hands}), kWhite);
}

void iconTarget(Canvas& c) {
    const Grid g(c);
    const P o = g.p(50, 50);
    c.fill(unite({circle(o, g(38)).outline(g(9)), circle(o, g(22)).outline(g(9)), circle(o, g(8))}), kWhite);
}

// A loudspeaker facing right, its cone's mouth at x = 54 of the grid.
Shape speaker(const Grid& g) {
    // Corner radius of the cone. Its left corners are not inset in x, so growing takes them to
    // 23.5; that lies inside the box, which ends at 30, and does not show.
    const double r = g(2.5);
    const Shape box = roundRect(g(10), g(37), g(20), g(26), g(4));
    const Shape cone =
        polygon({{g(26), g(37) + r}, {g(52) - r, g(17) + r}, {g(52) - r, g(83) - r}, {g(26), g(63) - r}}).grown(r);
    return unite(box, cone);
}

void iconSpeechOn(Canvas& c) {
    const Grid g(c);
    const P mouth = g.p(54, 50);
    // Both arcs share one centre, so the waves spread evenly. The outer one opens wider, about 53
    // degrees to each side against 45.
    const Shape waves =
        unite(arc(mouth, g(15), -kPi / 4, kPi / 4, g(8)), arc(mouth, g(31), -kPi / 3.4, kPi / 3.4, g(8)));
    c.fill(unite(speaker(g), waves), kWhite);
}

void iconSpeechOff(Canvas& c) {
    const Grid g(c);
    // Uses the same speaker as iconSpeechOn, so only the right half changes when speech is
    // switched.
    c.fill(unite(speaker(g), crossGlyph(g, g.p(76, 50), 17, 9)), kWhite);
}

void iconClose(Canvas& c) {
    const Grid g(c);
    c.fill(crossGlyph(g, g.p(50, 50), 40, 14), kWhite);
}

// --- flags -------------------------------------------------------------------------------------

struct Band {
    double from; // 0..1 along the flag's width (vertical bands) or height
    double to;
    Color color;
};

// Used both to clip the bands and to draw the frame, so the two edges agree. Its margin is one
// pixel, not a grid unit, and the corner radius is a tenth of the height: 8 pixels of 80.
Shape flagShape(const Canvas& c) { return roundRect(1, 1, c.width() - 2, c.height() - 2, c.height() * 0.1); }

// Has to come after the colours, which would cover it. The faint dark line gives a white band an
// edge on a light background.
void flagFrame(Canvas& c) { c.fill(flagShape(c).grown(-0.5).outline(1.5), hex("000000").withAlpha(0.18)); }

void bands(Canvas& c, const std::vector<Band>& list, bool vertical) {
    const Shape clip = flagShape(c);
    const double w = c.width();
    const double h = c.height();
    for (const Band& b : list) {
        const Shape band = vertical ? roundRect(w * b.from, 0, w * (b.to - b.from), h, 0)
                                    : roundRect(0, h * b.from, w, h * (b.to - b.from), 0);
        // The bands are plain rectangles; the flag's rounded corners come from this intersection.
        c.fill(intersect(clip, band), b.color);
    }
}

std::function<void(Canvas&)> tricolour(std::string_view a, std::string_view b, std::string_view d, bool vertical) {
    // Copies the views, not the text behind them. The colours are parsed at each draw, long after
    // this function has returned, so callers must pass string literals or text that lives as long
    // as the painter.
    return [=](Canvas& c) {
        bands(c, {{0, 1 / 3.0, hex(a)}, {1 / 3.0, 2 / 3.0, hex(b)}, {2 / 3.0, 1, hex(d)}}, vertical);
        flagFrame(c);
    };
}

void flagES(Canvas& c) {
    bands(c, {{0, 0.25, hex("C60B1E")}, {0.25, 0.75, hex("FFC400")}, {0.75, 1, hex("C60B1E")}}, false);
    flagFrame(c);
}

void flagEN(Canvas& c) {
    const Shape clip = flagShape(c);
    const double w = c.width();
    const double h = c.height();
    const Color blue = hex("012169");
    const Color red = hex("C8102E");
    // Built in layers from here: blue, white diagonals, narrower red ones, the white cross, the
    // red cross. Each leaves a border of the one before it, so the order cannot change.
    c.fill(clip, blue);
    const Shape diagonals = unite(segment({0, 0}, {w, h}, h * 0.2), segment({0, h}, {w, 0}, h * 0.2));
    c.fill(intersect(clip, diagonals), kWhite);
    // Red diagonals on the centre lines: at this size the heraldic offset only reads as blur.
    c.fill(intersect(clip, unite(segment({0, 0}, {w, h}, h * 0.07), segment({0, h}, {w, 0}, h * 0.07))), red);
    // Both arms are measured from the height, so they come out equally thick: about 26.7 pixels at
    // a height of 80. The red cross is 16, which leaves 5.3 pixels of white on each side.
    c.fill(intersect(clip, unite(roundRect(0, h * 0.333, w, h * 0.334, 0), roundRect(w / 2 - h / 6, 0, h / 3, h, 0))),
           kWhite);
    c.fill(intersect(clip, unite(roundRect(0, h * 0.4, w, h * 0.2, 0), roundRect(w / 2 - h * 0.1, 0, h * 0.2, h, 0))),
           red);
    flagFrame(c);
}

void flagPT(Canvas& c) {
    bands(c, {{0, 0.4, hex("006600")}, {0.4, 1, hex("FF0000")}}, true);
    const double h = c.height();
    // 0.4 is also where the two bands meet, so the emblem sits on the border; both numbers have to
    // change together.
    const P o{c.width() * 0.4, h * 0.5};
    c.fill(circle(o, h * 0.25).outline(h * 0.07), hex("FFE000"));
    // The circle has the rectangle's half width, 0.11 of the height, and its centre on the lower
    // edge, so the sides run smoothly into a round bottom.
    const Shape shield = unite(roundRect(o.x - h * 0.11, o.y - h * 0.13, h * 0.22, h * 0.16, 0),
                               circle({o.x, o.y + h * 0.03}, h * 0.11));
    c.fill(shield, kWhite);
    // Shrinking the shield leaves a white border of 0.035 of the height, 2.8 pixels at 80.
    c.fill(shield.grown(-h * 0.035), hex("003399"));
    flagFrame(c);
}

void flagCA(Canvas& c) {
    std::vector<Band> list;
    list.reserve(9);
    // Starts and ends with yellow: five yellow bands and four red ones. A band's end is worked out
    // in the same way as the next one's start, so they meet exactly.
    for (int i = 0; i < 9; ++i)
        list.push_back({i / 9.0, (i + 1) / 9.0, hex(i % 2 == 0 ? "FCDD09" : "DA121A")});
    bands(c, list, false);
    flagFrame(c);
}

// --- catalogue ---------------------------------------------------------------------------------

std::function<void(Canvas&)> mode(int m) {
    // Captures the number by value, as the parameter is gone when the painter runs.
    return [m](Canvas& c) { modePicture(c, m); };
}

// An entry here is all pictures() needs to offer a new picture. The sizes are in pixels; drawings
// made on the grid expect a square canvas, so give those equal sides.
std::vector<Picture> buildCatalogue() {
    return {
        {"spriteBotoNegre", "number button holding a number (black or blue number on it)", 256, 256, numberFilled},
        {"spriteBotoFonsBlau", "number button of an empty slot", 256, 256, numberEmpty},
        {"spriteBotoVermell", "number button during the wrong-number flash (red number on it)", 256, 256, numberWrong},
        {"signAddition", "sign button +", 200, 200, signAddition},
        {"signSubtraction", "sign button -", 200, 200, signSubtraction},
        {"signMultiplication", "sign button x", 200, 200, signMultiplication},
        {"signDivision", "sign button /", 200, 200, signDivision},
        {"buttonBack", "back button: undo the last step", 200, 200, buttonBack},
        {"buttonDeleteAll", "clear-all button: back to the dealt numbers", 200, 200, buttonDeleteAll},
        {"helpButton", "help button that opens the hint dialog", 200, 200, helpButton},
        {"imageExact", "exact mark beside the line that reached the target", 160, 160, imageExact},
        {"imageEasy", "mode picture of easy (mode 1): one star", 256, 256, mode(1)},
        {"imageMedium", "mode picture of medium (mode 2): two stars", 256, 256, mode(2)},
        {"ImageHard", "mode picture of hard (mode 3): three stars", 256, 256, mode(3)},
        {"ImageInsane", "mode picture of insane (mode 4): a flame", 256, 256, mode(4)},
        {"levelBadge", "white seal behind the level number, tinted with the mode colour", 400, 400, levelBadge},
        {"buttonWide", "white wide button, tinted by its colour set (start, next, purchases, menu modes)", 720, 200,
         buttonWide},
        {"buttonRound", "white round button, tinted by its colour set, for an icon on top", 200, 200, buttonRound},
        {"coin", "the coin: flying coin and coin counter", 128, 128, coin},
        {"paquetCoin", "the coin pack the reward coins leave from", 256, 256, paquetCoin},
        {"imageUp", "marker that a rank or score went up", 96, 96, imageUp},
        {"imageLoad", "wait marker while a leaderboard entry loads", 96, 96, imageLoad},
        {"ic_launcher", "app icon (about box, window icon)", 512, 512, icLauncher},
        {"backgroundMenu", "menu background, stretched to the screen", 540, 960, backgroundMenu},
        {"backgroundPattern", "faint sign pattern over a mode-coloured background", 540, 960, backgroundPattern},
        {"guidePointer", "the guided first puzzle's pointer at what to tap", 200, 200, guidePointer},
        {"guidePointerLeft", "the guided first puzzle's pointer at the number a line made", 200, 200, guidePointerLeft},
        {"iconHowToPlay", "menu: the how-to-play card", 128, 128, iconHowToPlay},
        {"iconNext", "next level", 128, 128, iconNext},
        {"iconBack", "on-screen back button", 128, 128, iconBack},
        {"iconHome", "back to the menu", 128, 128, iconHome},
        {"iconShare", "share", 128, 128, iconShare},
        {"iconLeaderboard", "leaderboards", 128, 128, iconLeaderboard},
        {"iconAchievements", "achievements", 128, 128, iconAchievements},
        {"iconCalendar", "the daily puzzle", 128, 128, iconCalendar},
        {"iconStats", "statistics", 128, 128, iconStats},
        {"iconVideo", "rewarded video button", 128, 128, iconVideo},
        {"iconSignIn", "game-services sign-in", 128, 128, iconSignIn},
        {"iconMenu", "opens the drop-down menu", 128, 128, iconMenu},
        {"iconRate", "menu: rate the app", 128, 128, iconRate},
        {"iconSendMail", "menu: support e-mail", 128, 128, iconSendMail},
        {"iconMyAPPs", "menu: the maker's apps", 128, 128, iconMyAPPs},
        {"iconAbout", "menu: about box", 128, 128, iconAbout},
        {"iconLanguage", "menu: language dialog", 128, 128, iconLanguage},
        {"iconClose", "closes a dialog", 128, 128, iconClose},
        {"iconSpeechOn", "menu: speech switch while speech is on", 128, 128, iconSpeechOn},
        {"iconSpeechOff", "menu: speech switch while speech is off", 128, 128, iconSpeechOff},
        {"iconClock", "beside the countdown and the time on the results screen", 128, 128, iconClock},
        {"iconTarget", "beside the target number", 128, 128, iconTarget},
        {"flagES", "language flag, Spanish", 120, 80, flagES},
        {"flagEN", "language flag, English", 120, 80, flagEN},
        {"flagFR", "language flag, French", 120, 80, tricolour("0055A4", "FFFFFF", "EF4135", true)},
        {"flagPT", "language flag, Portuguese", 120, 80, flagPT},
        {"flagIT", "language flag, Italian", 120, 80, tricolour("009246", "FFFFFF", "CE2B37", true)},
        {"flagDE", "language flag, German", 120, 80, tricolour("000000", "DD0000", "FFCE00", false)},
        {"flagCA", "language flag, Catalan", 120, 80, flagCA},
        {"flagHU", "language flag, Hungarian", 120, 80, tricolour("CD2A3E", "FFFFFF", "436F4D", false)},
        {"flagRU", "language flag, Russian", 120, 80, tricolour("FFFFFF", "0039A6", "D52B1E", false)},
        {"flagNL", "language flag, Dutch", 120, 80, tricolour("AE1C28", "FFFFFF", "21468B", false)},
    };
}

} // namespace

const std::vector<Picture>& pictures() {
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference and its entries.
    static const std::vector<Picture> all = buildCatalogue();
    return all;
}

// Draws the icon afresh at the size asked for instead of resizing a finished one, so thin lines
// are computed for that size. The entry is a temporary one and the catalogue stays as it is.
Rgba8 renderAppIcon(int side) { return render({"ic_launcher", "app icon", side, side, icLauncher}); }

Rgba8 render(const Picture& picture) {
    Canvas canvas(picture.width, picture.height);
    picture.draw(canvas);
    // Layers are blended in floating point, and the step to 8 bits is taken once, at the end, so
    // rounding does not build up from fill to fill.
    return canvas.toRgba8();
}

const std::vector<SoundFile>& sounds() {
    static const std::vector<SoundFile> all = [] {
        std::vector<SoundFile> list = {{"correct", "chime of an exact result (correctSound)", chimeSamples}};
        // The painter of a cue captures it by reference. That holds because cue refers to an
        // element of the static list in cues(), which lives until the program ends; looping over
        // copies instead would leave the reference dangling.
        for (const Cue& cue : cues())
            list.push_back({std::string(cue.name), std::string(cue.role), [&cue] { return cueSamples(cue); }});
        return list;
    }();
    return all;
}

// The samples are computed anew at each call. The rate is fixed because the chime and the cues are
// both generated at kChimeRate; a sound made at another rate would play at the wrong pitch.
std::vector<std::uint8_t> renderSound(const SoundFile& sound) { return wavFile(sound.samples(), kChimeRate); }

} // namespace art
