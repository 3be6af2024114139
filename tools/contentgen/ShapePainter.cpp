/*
 * Paints the frames of atlas items. PaintFrame looks up the row's Shape in a table of drawing
 * functions, builds a Canvas whose scale is output pixels per row unit, and hands the painter a
 * Look holding the canvas, the row, its size in units, the phase t = frame / frames, the frame
 * index and the fill colour. Painters build shapes as signed-distance lambdas, combine them with
 * Both, Either, Cut and Ring, and lay them onto the canvas back to front with Fill, Shade and
 * Glow. The canvas keeps premultiplied doubles until ToImage rounds them to 8-bit RGBA. Text looks
 * read a single process-wide font that LoadPainterFont must fill first, and Random gives
 * repeatable draws seeded from the row, so a row paints the same pixels on every run.
 */
#include "ShapePainter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace lumbrix::contentgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Colours and the canvas: shapes are signed distance functions in the row's own units (negative
// inside); their edges are smoothed over one pixel of the frame being drawn.

struct Colour {
    // Channels run from 0 to 1 as doubles and become bytes only in Canvas::ToImage.
    double R = 0, G = 0, B = 0;
};

// Splits a packed 0xRRGGBB value into channels, ignoring any bits above the low 24. For example,
// 0xFF8000 gives R = 1, G = 128/255 ≈ 0.502 and B = 0.
Colour Rgb(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Colour Mix(Colour a, Colour b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

const Colour White{1, 1, 1};
const Colour Black{0, 0, 0};

// Moves each channel the given share of the way to black. Dark(c, 0.45) keeps 55 %, so a channel
// of 0.8 becomes 0.44.
Colour Dark(Colour c, double amount = 0.45) {
    return Mix(c, Black, amount);
}

// Moves each channel the given share of the way to white. A channel of 0.8 with 0.45 becomes 0.8 +
// 0.2 × 0.45 = 0.89.
Colour Light(Colour c, double amount = 0.45) {
    return Mix(c, White, amount);
}

// Keeps coverage values and shading factors inside the range that Mix and the byte conversion
// expect.
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

struct Box {
    double X0, Y0, X1, Y1;
};

// A width × height grid of four doubles per pixel, premultiplied RGBA. Shapes are given in row
// units, and each pixel is sampled at its centre, (px + 0.5) / scale, in those units. Every
// drawing call composites straight onto the grid, so the order of calls is the paint order: later
// shapes cover earlier ones.
class Canvas {
public:
    // All channels start at zero, so the canvas begins fully transparent and an undrawn pixel
    // stays clear in the image.
    Canvas(int width, int height, double scale)
        : width_(width), height_(height), scale_(scale), pixels_(std::size_t(width) * height * 4, 0.0) {}

    // Pixels per row unit. Text uses it to move between units and device pixels, since glyph
    // bitmaps come in pixels.
    double Scale() const { return scale_; }

    // Fills where sdf < 0; blur widens the edge (in units) for soft shapes.
    template <typename Sdf> void Fill(Sdf sdf, Colour colour, double alpha = 1.0, double blur = 0.0) {
        // Shade with a constant colour. Every painter outline, body and highlight comes through
        // here.
        Shade(
            sdf, [colour](double, double) { return colour; }, alpha, blur);
    }

    // Visits every pixel whatever the shape's size, so each call costs width × height distance
    // evaluations. The shade function is called only where some coverage remains, with the sample
    // point in units.
    template <typename Sdf, typename ShadeFn>
    void Shade(Sdf sdf, ShadeFn shade, double alpha = 1.0, double blur = 0.0) {
        // The soft edge spans one device pixel in units, widened by blur. At scale 2, edge = 0.5
        // units without blur.
        double edge = 1.0 / scale_ + blur;
        for (int py = 0; py < height_; ++py) {
            for (int px = 0; px < width_; ++px) {
                double x = (px + 0.5) / scale_, y = (py + 0.5) / scale_;
                double d = sdf(x, y);
                // Pixels half an edge or more outside the shape get no coverage and are skipped
                // before the shade function runs.
                if (d >= edge * 0.5)
                    continue;
                // Coverage is 0.5 exactly on the outline and reaches 1 at half an edge inside.
                // With edge 0.5, a sample at d = −0.1 gets 0.5 + 0.2 = 0.7.
                double cover = Clamp01(0.5 - d / edge);
                Over(px, py, shade(x, y), alpha * cover);
            }
        }
    }

    // A soft round glow: full at the centre, fading to nothing at the radius.
    void Glow(double cx, double cy, double radius, Colour colour, double alpha) {
        for (int py = 0; py < height_; ++py) {
            for (int px = 0; px < width_; ++px) {
                double x = (px + 0.5) / scale_, y = (py + 0.5) / scale_;
                // k falls linearly from 1 at the centre to 0 at the radius. Squaring it below
                // gives a softer falloff: halfway out, the glow is drawn at alpha × 0.25.
                double k = 1.0 - std::hypot(x - cx, y - cy) / radius;
                if (k > 0)
                    Over(px, py, colour, alpha * k * k);
            }
        }
    }

    // Coverage in device pixels (text).
    void Cover(int px, int py, Colour colour, double alpha) {
        // Glyph pixels and the rim's offsets in Text can land outside the canvas, so they are
        // bounds-checked here. Shade and Glow only loop over valid pixels and call Over directly.
        if (px >= 0 && py >= 0 && px < width_ && py < height_)
            Over(px, py, colour, alpha);
    }

    // Undoes the premultiplication by dividing colour by alpha before rounding to bytes. A stored
    // pixel (0.25, 0, 0, 0.5) becomes R = 0.5 → 128 and A = 128. Pixels with no alpha are skipped
    // and keep whatever the Image constructor put there.
    Image ToImage() const {
        Image image(width_, height_);
        for (std::size_t i = 0; i < std::size_t(width_) * height_; ++i) {
            const double* p = &pixels_[i * 4];
            double a = p[3];
            std::uint8_t* out = &image.Pixels[i * 4];
            if (a <= 0.0)
                continue;
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<std::uint8_t>(std::lround(Clamp01(p[k] / a) * 255.0));
            out[3] = static_cast<std::uint8_t>(std::lround(Clamp01(a) * 255.0));
        }
        return image;
    }

private:
    // Source-over compositing in premultiplied form: new = colour × a + old × (1 − a), and alpha
    // builds up the same way. Two layers at 0.5 give alpha 0.75.
    void Over(int px, int py, Colour c, double a) {
        if (a <= 0.0)
            return;
        // Capping a at 1 keeps 1 − a from going negative, which would otherwise subtract the
        // colour already laid down.
        a = std::min(a, 1.0);
        double* p = &pixels_[(std::size_t(py) * width_ + px) * 4];
        p[0] = c.R * a + p[0] * (1 - a);
        p[1] = c.G * a + p[1] * (1 - a);
        p[2] = c.B * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }

    int width_;
    int height_;
    double scale_;
    // Row-major, four doubles per pixel; pixel (x, y) starts at index (y × width + x) × 4.
    std::vector<double> pixels_; // premultiplied
};

// ---------------------------------------------------------------------------------------------
// Shapes.

auto Circle(double cx, double cy, double r) {
    // The exact Euclidean distance to the circle's outline: negative inside, zero on it.
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

// Not an exact distance. The normalised radius minus 1 is scaled by the smaller radius, so the
// sign is right but the value shrinks along the longer axis. With rx = 2 and ry = 1, a point 3
// units right of the centre gives (1.5 − 1) × 1 = 0.5, while its true distance is 1. Edges
// therefore look slightly softer at the long ends.
auto Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
    };
}

// hw and hh are half sizes that include the corner radius, and radius 0 gives a sharp box.
// Example: with hw = hh = 10 and radius 2, a point 15 right of the centre has qx = 7 and qy = −8,
// so the result is hypot(7, 0) + 0 − 2 = 5, its true distance from the right side.
auto RoundBox(double cx, double cy, double hw, double hh, double radius) {
    return [=](double x, double y) {
        double qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

// Distance to the segment a–b minus r. h is the clamped projection onto the segment, so beyond
// either end the distance is measured to that endpoint. A zero-length segment skips the division
// and becomes a circle at a.
auto Capsule(double ax, double ay, double bx, double by, double r) {
    return [=](double x, double y) {
        double px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
        double len = ex * ex + ey * ey;
        double h = len > 0 ? Clamp01((px * ex + py * ey) / len) : 0.0;
        return std::hypot(px - ex * h, py - ey * h) - r;
    };
}

struct Point {
    double X, Y;
};

// Requires at least one vertex, because v[0] and v.size() − 1 are read unchecked. The magnitude is
// the smallest distance to any edge, found by projecting the point onto each edge as Capsule does
// and comparing squared lengths. The sign starts positive and flips at each edge that a horizontal
// ray from the point crosses, so an odd count (inside) comes out negative. Vertices may wind
// either way.
double PolygonDistance(const std::vector<Point>& v, double x, double y) {
    double d = (x - v[0].X) * (x - v[0].X) + (y - v[0].Y) * (y - v[0].Y);
    double sign = 1.0;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        double ex = v[j].X - v[i].X, ey = v[j].Y - v[i].Y;
        double wx = x - v[i].X, wy = y - v[i].Y;
        double len = ex * ex + ey * ey;
        double h = len > 0 ? Clamp01((wx * ex + wy * ey) / len) : 0.0;
        double bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // c1 and c2 test whether the edge spans the point's y, and c3 tests which side of the edge
        // the point lies on. Either all three true or all three false counts as one crossing,
        // which covers edges running in both vertical directions.
        bool c1 = y >= v[i].Y, c2 = y<v[j].Y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            sign = -sign;
    }
    return sign * std::sqrt(d);
}

auto Polygon(std::vector<Point> points) {
    // The vertex list moves into the lambda. Because Both, Either and Cut capture by value, every
    // combination holding a polygon carries its own copy of the list.
    return [points = std::move(points)](double x, double y) { return PolygonDistance(points, x, y); };
}

template <typename A> auto Ring(A shape, double width) {
    // A band of the given width centred on the shape's outline. A circle of radius 10 with width 2
    // fills from radius 9 to 11.
    return [=](double x, double y) { return std::abs(shape(x, y)) - width / 2; };
}

template <typename A, typename B> auto Cut(A shape, B away) {
    // Keeps the first shape with the second removed: the max with the negated second distance is
    // inside only where the point is inside shape and outside away.
    return [=](double x, double y) { return std::max(shape(x, y), -away(x, y)); };
}

template <typename A, typename B> auto Both(A a, B b) {
    // Intersection. The painters mostly use it as a mask, for example an iris clipped to its
    // eyeball. Like Either and Cut, only the sign stays exact, not the distance.
    return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

template <typename A, typename B> auto Either(A a, B b) {
    // Union of the two shapes.
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

// A regular star or spiky wheel: points alternate between the outer and inner radius.
std::vector<Point> Star(double cx, double cy, double outer, double inner, int points, double turn) {
    std::vector<Point> v;
    // The list has 2 × points vertices, π / points apart, starting at the top (−π/2) plus turn,
    // with even indices on the outer radius. Five points give ten vertices 36° apart, the first at
    // the top on the outer radius. Turning by 2π / points gives the same star again, which is why
    // spinning looks turn by whole multiples of that over a clip to loop cleanly.
    for (int i = 0; i < points * 2; ++i) {
        double a = turn + Pi * i / points - Pi / 2;
        double r = i % 2 == 0 ? outer : inner;
        v.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return v;
}

// Deterministic numbers for irregular shapes.
class Random {
public:
    // Spreads the seed with a multiply-add, so nearby seeds start on different sequences. A given
    // seed always replays the same sequence.
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    double Next() {
        // Unsigned arithmetic wraps instead of overflowing, so this multiply-add is well defined
        // for any state.
        state_ = state_ * 1664525u + 1013904223u;
        // With a 32-bit unsigned, the shift keeps 24 bits, and dividing by 16777216 (2^24) gives a
        // value in [0, 1).
        return (state_ >> 8) / 16777216.0;
    }

private:
    unsigned state_;
};

// A setting's "A,B" as two numbers.
std::pair<double, double> NumberPair(const std::string& text) {
    const std::size_t comma = text.find(',');
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

// A "seed" setting wins; std::stoul throws if it is not a number. Otherwise the row name is hashed
// from 7 with base 31: "ab" gives 7 × 31 + 97 = 314, then 314 × 31 + 98 = 9832. The group plays no
// part, so rows with the same name draw the same random values.
unsigned Seed(const ClipRow& row) {
    std::string text = row.Setting("seed");
    if (!text.empty())
        return static_cast<unsigned>(std::stoul(text));
    unsigned seed = 7;
    for (char ch : row.Name)
        seed = seed * 31 + static_cast<unsigned char>(ch);
    return seed;
}

// ---------------------------------------------------------------------------------------------
// Text, drawn with the painter's font (digits, chapter names, logos, hint words).

struct Font {
    // The raw font file. stbtt_fontinfo keeps pointers into these bytes, so they must stay in
    // place after stbtt_InitFont.
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
    bool Loaded = false;
};

// A function-local static: one font per process, filled by LoadPainterFont and read by every Text
// call.
Font& PainterFont() {
    static Font font;
    return font;
}

// Draws the text centred on (cx, cy) with its cap height about size units, with a dark rim.
void Text(Canvas& canvas, const std::string& text, double cx, double cy, double size, Colour colour,
          double maxWidth = 1e9) {
    Font& font = PainterFont();
    // Text is the only reader of the font. Looks that never draw text work without it; a text look
    // without it throws here.
    if (!font.Loaded)
        throw std::runtime_error("text looks need the painter's font (--font)");
    // stbtt_ScaleForPixelHeight maps the font's span from ascent to descent onto pixelHeight. A
    // size of 10 units at scale 2 asks for 10 × 2 × 1.35 = 27 device pixels.
    double pixelHeight = size * canvas.Scale() * 1.35;
    float scale = stbtt_ScaleForPixelHeight(&font.Info, static_cast<float>(pixelHeight));
    // Measures the whole line in font units, each character's advance plus the kerning with its
    // right neighbour. The drawing loop repeats the same sums, so the line ends where the centring
    // assumed.
    int advanceTotal = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.Info, text[i], &advance, &bearing);
        advanceTotal += advance;
        if (i + 1 < text.size())
            advanceTotal += stbtt_GetCodepointKernAdvance(&font.Info, text[i], text[i + 1]);
    }
    double width = advanceTotal * scale;
    // Too wide a line is shrunk evenly, height too, by narrowing the glyph scale. A 300-pixel line
    // with a 200-pixel limit gets scale × 2/3 and a width of exactly 200.
    if (width > maxWidth * canvas.Scale()) {
        scale *= static_cast<float>(maxWidth * canvas.Scale() / width);
        width = maxWidth * canvas.Scale();
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.Info, &ascent, &descent, &gap);
    // Ascent is positive and descent negative in font units, so this drops the baseline below cy
    // by half their sum and centres the ascent-to-descent span on cy. With ascent 800, descent
    // −200 and scale 0.01, the baseline sits 3 pixels below cy, and the span runs from cy − 5 to
    // cy + 5.
    double baseline = cy * canvas.Scale() + (ascent + descent) * scale * 0.5;
    // Rim radius in device pixels, at least 1: a 28-pixel line gets 2.
    double rim = std::max(1.0, pixelHeight / 14.0);
    Colour dark = Dark(colour, 0.8);
    // Pass 0 lays the dark rim of every glyph before pass 1 draws any glyph face. If both were
    // done per letter, the next letter's rim would cover the edge of the letter before it.
    for (int pass = 0; pass < 2; ++pass) {
        double penX = cx * canvas.Scale() - width / 2;
        for (std::size_t i = 0; i < text.size(); ++i) {
            int w = 0, h = 0, xo = 0, yo = 0;
            unsigned char* bitmap =
                stbtt_GetCodepointBitmap(&font.Info, scale, scale, text[i], &w, &h, &xo, &yo);
            // The pen position is rounded, so each glyph bitmap lands on whole pixels; the offsets
            // from stbtt place it relative to the pen and baseline.
            int left = static_cast<int>(std::lround(penX)) + xo,
                top = static_cast<int>(std::lround(baseline)) + yo;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double a = bitmap[y * w + x] / 255.0;
                    if (a <= 0)
                        continue;
                    if (pass == 0) {
                        // Each covered glyph pixel is stamped onto every offset inside a disc of
                        // radius rim at 35 % of its coverage. Overlapping stamps add up through
                        // Over, so the rim grows nearly opaque where many stamps meet.
                        int r = static_cast<int>(std::ceil(rim));
                        for (int oy = -r; oy <= r; ++oy)
                            for (int ox = -r; ox <= r; ++ox)
                                if (ox * ox + oy * oy <= rim * rim + 0.5)
                                    canvas.Cover(left + x + ox, top + y + oy, dark, a * 0.35);
                    } else {
                        canvas.Cover(left + x, top + y, colour, a);
                    }
                }
            // The bitmap comes from stbtt_GetCodepointBitmap and must be released with its
            // matching free call for every glyph.
            stbtt_FreeBitmap(bitmap, nullptr);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font.Info, text[i], &advance, &bearing);
            penX += advance * scale;
            if (i + 1 < text.size())
                penX += stbtt_GetCodepointKernAdvance(&font.Info, text[i], text[i + 1]) * scale;
        }
    }
}

// TextLook passes its text through here, so an underscore in the text setting or row name prints
// as a space.
std::string Spaced(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// ---------------------------------------------------------------------------------------------
// The looks. Each draws in the row's units (W × H); t runs from 0 at the first frame towards 1, never
// reaching it, so the first and last frames of a clip always differ.

struct Look {
    // The canvas being painted; coordinates handed to it are in row units.
    Canvas& C;
    const ClipRow& Row;
    double W, H;
    // frame / frames from PaintFrame. With 8 frames, frame 3 has T = 0.375.
    double T;
    // The raw frame index, for looks that key poses to exact frames (Spring) or seed a frame's own
    // random draws.
    int Frame;
    // The row's Fill value converted by Rgb; most looks derive their lighter and darker tones from
    // it.
    Colour Fill;

    // The shorter side, which round shapes use so that they fit in either orientation.
    double Min() const { return std::min(W, H); }
};

void Hero(Look& k) {
    // r is 0.4 of the shorter side. squash swings ±6 % once per clip cycle, and rx × ry stays r²,
    // so the body keeps its area while it bounces.
    double cx = k.W / 2, r = k.Min() * 0.4;
    double squash = 1.0 + 0.06 * std::sin(2 * Pi * k.T);
    double ry = r / squash, rx = r * squash;
    // The bottom of the body is cy + ry = 0.54 × H + r whatever the squash, so it flattens onto a
    // fixed floor instead of shrinking toward its centre.
    double cy = k.H * 0.54 + (r - ry);
    Colour body = k.Fill, dark = Dark(body, 0.55);
    // The blurred shadow is drawn first so the feet and body cover it.
    k.C.Fill(Ellipse(cx, k.H * 0.93, rx * 0.8, r * 0.1), Black, 0.25, r * 0.1);
    // Feet, body and a soft highlight.
    for (int side = -1; side <= 1; side += 2)
        k.C.Fill(Ellipse(cx + side * rx * 0.45, cy + ry * 0.92, rx * 0.26, ry * 0.14), dark);
    // A slightly larger dark ellipse under the body gives its outline. Most looks below use this
    // pattern: a grown dark copy first, then the body over it.
    k.C.Fill(Ellipse(cx, cy, rx + r * 0.06, ry + r * 0.06), dark);
    k.C.Shade(Ellipse(cx, cy, rx, ry), [&](double x, double y) {
        // The shading factor runs along the x + y diagonal, from lighter at the top left to darker
        // at the bottom right.
        double shade = Clamp01(((x - cx) + (y - cy)) / (2.2 * r) + 0.5);
        return Mix(Light(body, 0.25), Dark(body, 0.3), shade);
    });
    k.C.Glow(cx - rx * 0.4, cy - ry * 0.45, r * 0.4, White, 0.55);
    // "eye=no": the body alone, for a hero whose eye is a node of its own.
    if (k.Row.Setting("eye") == "no")
        return;
    // The one big eye, looking round as the frames go.
    double ex = cx + rx * 0.08, ey = cy - ry * 0.12, er = r * 0.42;
    k.C.Fill(Circle(ex, ey, er + r * 0.05), dark);
    k.C.Fill(Circle(ex, ey, er), White);
    double look = 2 * Pi * k.T;
    // The iris travels an ellipse of radii 0.3 and 0.2 times the eye radius once per cycle, about
    // a centre shifted 0.15 eye radius to the right, so the last frame leads back to the first.
    double px = ex + std::cos(look) * er * 0.3 + er * 0.15, py = ey + std::sin(look) * er * 0.2;
    k.C.Fill(Circle(px, py, er * 0.55), Rgb(0x2A4A7A));
    k.C.Fill(Circle(px, py, er * 0.28), Rgb(0x101018));
    k.C.Fill(Circle(px - er * 0.18, py - er * 0.2, er * 0.12), White);
    // A small smile under the eye.
    k.C.Fill(Both(Ring(Circle(cx, cy + ry * 0.2, r * 0.35), r * 0.06),
                  [&](double, double y) { return cy + ry * 0.42 - y; }),
             dark);
}

// Eyes: white ball, coloured iris, pupil and glint, lids that open, close, blink, smile or sleep.
void Eye(Look& k) {
    // The default mood is "open". Any mood named in none of the branches leaves the lids open.
    std::string mood = k.Row.Setting("mood", "open");
    bool monster = k.Row.Setting("monster") == "1";
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.42;
    // n is at least 1, so the division below is safe even for rows that state no frames.
    double n = std::max(1, k.Row.Frames);
    // last is the T of the final frame, so t / last reaches exactly 1 there. With 8 frames, last =
    // 0.875, and frame 7 gives 0.875 / 0.875 = 1.
    double t = k.T, last = (n - 1) / n;
    double closed = 0, lower = 0, tilt = 0, squeeze = 1;
    double lookX = 0.15 * std::sin(2 * Pi * t), lookY = 0;
    // Still rows skip every mood branch except "sleep". "dead" is still handled further down,
    // since it is tested on mood alone.
    if (!k.Row.IsClip && mood != "sleep")
        closed = 0; // a still eye is open
    else if (mood == "open")
        closed = 1.0 - t;
    else if (mood == "close" || mood == "closeslow")
        closed = last > 0 ? t / last : 1.0;
    else if (mood == "closepause")
        closed = std::min(1.0, 1.6 * t + 0.1);
    else if (mood == "blink" || mood == "blinkonetime" || mood == "wink")
        closed = std::sin(Pi * t), lookX = 0.3 * t - 0.15;
    else if (mood == "sleep")
        closed = 0.82 + 0.12 * std::sin(2 * Pi * t);
    else if (mood == "smile")
        lower = 0.15 + 0.55 * (last > 0 ? t / last : 1.0);
    else if (mood == "angry")
        closed = 0.3 + 0.1 * t, tilt = 0.25 + 0.35 * t;
    else if (mood == "hit")
        squeeze = 1.0 - 0.35 * std::sin(Pi * (t + 0.15)), closed = 0.45 * (1 - t);
    if (mood == "wink")
        lower = 0.3 * std::sin(Pi * t);
    Colour rim = Dark(k.Fill, 0.7);
    // Lids take the fill darkened a quarter unless the fill's red channel is 0.9 or more; then,
    // and for "dead", a fixed colour is used.
    Colour lid = mood == "dead" ? Rgb(0x8A8A8A) : (k.Fill.R < 0.9 ? Dark(k.Fill, 0.25) : Rgb(0x6DBE45));
    // The squeeze narrows the eye and widens it by the same amount: squeeze 0.65 gives rx = 1.35 r
    // and ry = 0.65 r.
    double rx = r * (2 - squeeze), ry = r * squeeze;
    k.C.Fill(Ellipse(cx, cy, rx + r * 0.09, ry + r * 0.09), rim);
    k.C.Shade(Ellipse(cx, cy, rx, ry),
              [&](double, double y) { return Mix(White, Rgb(0xD8DCE6), Clamp01((y - cy) / r * 0.5 + 0.5)); });
    // The eyeball used as a mask, so the iris, pupil and lid lines never spill outside it.
    auto inside = Ellipse(cx, cy, rx, ry);
    if (mood == "dead") {
        // A dead eye is two crossed capsules; it returns before the iris and lids.
        for (int side = -1; side <= 1; side += 2)
            k.C.Fill(
                Capsule(cx - r * 0.45, cy - side * r * 0.45, cx + r * 0.45, cy + side * r * 0.45, r * 0.1),
                Rgb(0x202020));
        return;
    }
    double ix = cx + lookX * r, iy = cy + lookY * r;
    Colour iris = monster ? Rgb(0xC0282E) : Rgb(0x2F6FB0);
    k.C.Fill(Both(Circle(ix, iy, r * 0.5), inside), iris);
    if (monster)
        k.C.Fill(Both(Ellipse(ix, iy, r * 0.1, r * 0.38), inside), Rgb(0x101010));
    else
        k.C.Fill(Both(Circle(ix, iy, r * 0.24), inside), Rgb(0x101018));
    k.C.Fill(Both(Circle(ix - r * 0.16, iy - r * 0.18, r * 0.1), inside), White);
    // The upper lid comes down to its edge line, tilted for anger; the lower lid rises in an arc.
    if (closed > 0.92) {
        // Shut: all lid, with the closed lash line across.
        k.C.Fill(Ellipse(cx, cy, rx + r * 0.09, ry + r * 0.09), lid);
        auto lash = Both(Ring(Circle(cx, cy - r * 0.9, r * 1.3), r * 0.1),
                         [=](double, double y) { return cy - r * 0.1 - y; });
        k.C.Fill(Both(Ellipse(cx, cy, rx * 0.92, ry * 0.92), lash), rim);
        for (int i = -1; i <= 1; ++i)
            k.C.Fill(Capsule(cx + i * r * 0.4, cy + r * 0.34 - std::abs(i) * r * 0.08, cx + i * r * 0.55,
                             cy + r * 0.6, r * 0.05),
                     rim);
    } else if (closed > 0.001) {
        // The lid edge moves from the top of the ball (closed 0) to its bottom (closed 1); closed
        // = 0.5 puts it on cy. The lid is drawn where y lies above that line.
        double edge = cy - ry + 2 * ry * closed;
        k.C.Fill(Both(Ellipse(cx, cy, rx + r * 0.09, ry + r * 0.09),
                      [=](double x, double y) {
                          // For "angry" the edge line rises to the right by tilt per unit of x;
                          // every other mood multiplies the tilt by 0 and keeps the edge level.
                          return y - (edge + tilt * (x - cx) * (mood == "angry" ? -1 : 0));
                      }),
                 lid);
        k.C.Fill(Both(inside,
                      [=](double x, double y) {
                          // The lash line is a band of half-width 0.06 r along the same edge,
                          // clipped to the ball.
                          return std::abs(y - (edge + tilt * (x - cx) * (mood == "angry" ? -1 : 0))) -
                                 r * 0.06;
                      }),
                 rim);
    }
    if (lower > 0.001) {
        // top climbs from the ball's bottom as lower grows: lower = 0.5 puts it on cy. The circle
        // of radius 1.6 r whose top touches that point gives the lower lid its curved edge.
        double top = cy + ry - 2 * ry * lower;
        auto arc = Circle(cx, top + r * 1.6, r * 1.6);
        k.C.Fill(Both(Ellipse(cx, cy, rx + r * 0.09, ry + r * 0.09), arc), lid);
        k.C.Fill(Both(inside, Ring(arc, r * 0.12)), rim);
    }
    if (mood == "sleep") {
        // The Z climbs from 0.4 r to 1.2 r above the centre and drifts right over the clip.
        double zy = cy - r * (0.4 + 0.8 * t), zx = cx + r * (0.55 + 0.3 * t);
        double s = r * 0.28;
        // The ten vertices trace the letter's outline as a single closed polygon.
        k.C.Fill(Polygon({{zx - s, zy - s},
                          {zx + s, zy - s},
                          {zx + s, zy - s * 0.6},
                          {zx - s * 0.4, zy + s * 0.6},
                          {zx + s, zy + s * 0.6},
                          {zx + s, zy + s},
                          {zx - s, zy + s},
                          {zx - s, zy + s * 0.6},
                          {zx + s * 0.4, zy - s * 0.6},
                          {zx - s, zy - s * 0.6}}),
                 Rgb(0x2A3A8A));
    }
}

void Pupil(Look& k) {
    // r is 0.45 of the shorter side. The mood setting is read twice below, once for the squash and
    // once for the slit.
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.45;
    double squash = 1.0;
    if (k.Row.Setting("mood") == "hit")
        squash = 1.0 - 0.45 * std::sin(Pi * (k.T + 0.1));
    // Only clips drift; cos returns to its start, so the sway loops.
    cx += k.Row.IsClip ? r * 0.1 * std::cos(2 * Pi * k.T) : 0;
    k.C.Fill(Ellipse(cx, cy, r / squash, r * squash), Dark(k.Fill, 0.5));
    k.C.Shade(Ellipse(cx, cy, r * 0.88 / squash, r * 0.88 * squash), [&](double x, double y) {
        // The disc lightens toward its centre: the factor is 0 at the middle and 1 at radius r.
        return Mix(Light(k.Fill, 0.35), k.Fill, Clamp01(std::hypot(x - cx, y - cy) / r));
    });
    // The "monster" mood draws a tall slit instead of a round pupil.
    if (k.Row.Setting("mood") == "monster")
        k.C.Fill(Ellipse(cx, cy, r * 0.18, r * 0.7 * squash), Rgb(0x0A0A0A));
    else
        k.C.Fill(Ellipse(cx, cy, r * 0.45 / squash, r * 0.45 * squash), Rgb(0x0A0A10));
    k.C.Fill(Circle(cx - r * 0.32, cy - r * 0.32, r * 0.18), White, 0.9);
}

// A flower head whose ring of teeth closes over the clip: open on the first frame, shut on the last.
void Jaws(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.48;
    // Stills show the open mouth; clips close over t.
    double shut = k.Row.IsClip ? k.T : 0.0;
    // Eight petals at 45° steps, offset by 22.5° so that none sits straight above the centre.
    for (int i = 0; i < 8; ++i) {
        double a = i * Pi / 4 + Pi / 8;
        double px = cx + std::cos(a) * r * 0.62, py = cy + std::sin(a) * r * 0.62;
        k.C.Fill(Circle(px, py, r * 0.36), Dark(k.Fill, 0.45));
        k.C.Fill(Circle(px, py, r * 0.3), Light(k.Fill, 0.2));
    }
    double mouth = r * 0.58;
    k.C.Fill(Circle(cx, cy, mouth), Dark(k.Fill, 0.6));
    k.C.Fill(Circle(cx, cy, mouth * 0.86), Rgb(0x3A0A12));
    int teeth = 10;
    // The teeth reach in from 0.3 of the mouth radius at t = 0 to nearly all of it near t = 1.
    // There the tips pass about 0.1 mouth radius beyond the centre, so they overlap.
    double reach = mouth * (0.3 + 0.7 * shut);
    for (int i = 0; i < teeth; ++i) {
        // Each tooth's base spans 0.8 of its share of the circle, leaving small gaps between
        // teeth.
        double a = 2 * Pi * i / teeth, half = Pi / teeth * 0.8;
        Point left{cx + std::cos(a - half) * mouth * 0.9, cy + std::sin(a - half) * mouth * 0.9};
        Point right{cx + std::cos(a + half) * mouth * 0.9, cy + std::sin(a + half) * mouth * 0.9};
        Point tip{cx + std::cos(a) * (mouth * 0.9 - reach), cy + std::sin(a) * (mouth * 0.9 - reach)};
        k.C.Fill(Polygon({left, tip, right}), Rgb(0xF4F0E4));
    }
}

// A brick with a bevel and a crack, to read as something that breaks.
void Block(Look& k) {
    double cx = k.W / 2, cy = k.H / 2;
    // The outer rounded box fills the frame to its edges and the shaded face sits inside, leaving
    // a darker bevel.
    k.C.Fill(RoundBox(cx, cy, k.W * 0.5, k.H * 0.5, k.Min() * 0.06), Dark(k.Fill, 0.5));
    k.C.Shade(RoundBox(cx, cy, k.W * 0.45, k.H * 0.45, k.Min() * 0.05), [&](double x, double y) {
        return Mix(Light(k.Fill, 0.3), Dark(k.Fill, 0.15), Clamp01((x - cx + y - cy) / k.Min() + 0.5));
    });
    // The crack's radius has a 0.5-unit floor, so the crack stays visible on small blocks.
    double w = k.Min() * 0.025 + 0.5;
    // All three crack segments meet at one point just below the centre.
    k.C.Fill(Capsule(cx - k.W * 0.3, cy - k.H * 0.25, cx - k.W * 0.05, cy + k.H * 0.02, w), Dark(k.Fill, 0.55));
    k.C.Fill(Capsule(cx - k.W * 0.05, cy + k.H * 0.02, cx + k.W * 0.12, cy - k.H * 0.1, w), Dark(k.Fill, 0.55));
    k.C.Fill(Capsule(cx - k.W * 0.05, cy + k.H * 0.02, cx + k.W * 0.02, cy + k.H * 0.3, w), Dark(k.Fill, 0.55));
}

void Spikes(Look& k) {
    // The form setting picks among the flower mouth, a spiked wheel, and, by default, a row of
    // upright spikes.
    if (k.Row.Setting("form") == "jaws") {
        Jaws(k);
        return;
    }
    Colour metal = k.Fill, dark = Dark(metal, 0.55);
    if (k.Row.Setting("form") == "ring") {
        double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.47;
        int count = 12;
        // Over the clip the wheel turns one full tooth spacing (2π / count), at which the star
        // looks the same, so the last frame leads back to the first.
        double turn = 2 * Pi / count * k.T;
        auto wheel = Polygon(Star(cx, cy, r, r * 0.55, count, turn));
        k.C.Fill(wheel, dark);
        // The face is drawn on the same star, inset only at its tips, over the dark copy, which
        // leaves the outline at the points.
        k.C.Shade(Polygon(Star(cx, cy, r * 0.93, r * 0.55, count, turn)), [&](double x, double y) {
            return Mix(Light(metal, 0.4), Dark(metal, 0.2), Clamp01((x - cx + y - cy) / (2 * r) + 0.5));
        });
        k.C.Fill(Circle(cx, cy, r * 0.5), Rgb(0x7A1F1F));
        k.C.Fill(Circle(cx, cy, r * 0.42), Rgb(0xB23A3A));
        k.C.Glow(cx - r * 0.15, cy - r * 0.15, r * 0.3, White, 0.4);
        return;
    }
    int count = 6;
    // Six spikes share the width; their base line is at 0.78 of the height and the bar below fills
    // down to the bottom edge.
    double base = k.H * 0.78, step = k.W / count;
    for (int i = 0; i < count; ++i) {
        // Each spike's phase is offset by i / count, so the rise and fall run along the row as a
        // wave. A spike's height swings between 70 % and 100 %.
        double rise = 0.85 + 0.15 * std::sin(2 * Pi * (k.T + i / double(count)));
        // Still rows draw every spike at full height, tip at 0.05 × H.
        double x0 = i * step, tip = base - (base - k.H * 0.05) * (k.Row.IsClip ? rise : 1.0);
        k.C.Fill(Polygon({{x0 + 1, base}, {x0 + step / 2, tip}, {x0 + step - 1, base}}), dark);
        // The light left face and the fill-coloured right face start 0.08 × H below the tip, so
        // the dark triangle under them shows as an outline.
        k.C.Fill(
            Polygon({{x0 + step * 0.18, base}, {x0 + step / 2, tip + k.H * 0.08}, {x0 + step * 0.5, base}}),
            Light(metal, 0.4));
        k.C.Fill(
            Polygon({{x0 + step * 0.5, base}, {x0 + step / 2, tip + k.H * 0.08}, {x0 + step * 0.82, base}}),
            metal);
    }
    // A base bar spanning the width from the spike base to the bottom edge, with a fixed 2-unit
    // corner radius.
    k.C.Fill(RoundBox(k.W / 2, (base + k.H) / 2, k.W / 2, (k.H - base) / 2, 2), Dark(metal, 0.3));
}

std::vector<Point> Lumpy(double cx, double cy, double rx, double ry, int points, Random& random,
                         double rough) {
    std::vector<Point> v;
    for (int i = 0; i < points; ++i) {
        double a = 2 * Pi * i / points;
        double k = 1.0 - rough * random.Next();
        v.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
    }
    return v;
}

// A rock whose outline reaches every edge of its frame: levels scale it over a body's bounds.
// "outline=u,v;u,v;...": the rock is that polygon (frame fractions from the top left), the shape of
// the body it is drawn on.
void Stone(Look& k) {
    // Adding frame × 977 gives every frame of a clip its own random sequence, still repeatable
    // from the row's seed.
    Random random(Seed(k.Row) + static_cast<unsigned>(k.Frame) * 977u);
    double cx = k.W / 2, cy = k.H / 2, rx = k.W * 0.5, ry = k.H * 0.5;
    std::vector<Point> outline;
    const std::string given = k.Row.Setting("outline");
    // Splits the outline at semicolons and reads each piece as "u,v". A trailing semicolon ends
    // the loop cleanly, but an empty piece between two semicolons makes std::stod throw.
    for (std::size_t at = 0; at < given.size();) {
        const std::size_t end = std::min(given.find(';', at), given.size());
        const std::string pair = given.substr(at, end - at);
        const auto [x, y] = NumberPair(pair);
        outline.push_back({x * k.W, y * k.H});
        at = end + 1;
    }
    if (outline.empty())
        outline = Lumpy(cx, cy, rx, ry, 11, random, 0.22);
    // Finds the outline's bounding box and stretches it to fill the frame exactly. An outline
    // spanning x 10..60 in a 100-unit frame is mapped onto 0..100.
    double left = k.W, right = 0, top = k.H, bottom = 0;
    for (const Point& p : outline) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    for (Point& p : outline)
        p = {(p.X - left) / (right - left) * k.W, (p.Y - top) / (bottom - top) * k.H};
    Colour rock = k.Fill;
    k.C.Fill(Polygon(outline), Dark(rock, 0.55));
    std::vector<Point> inner;
    // The face is the outline pulled 7 % toward the centre horizontally and 10 % vertically,
    // leaving a darker rim.
    for (const Point& p : outline)
        inner.push_back({cx + (p.X - cx) * 0.93, cy + (p.Y - cy) * 0.9});
    k.C.Shade(Polygon(inner), [&](double x, double y) {
        return Mix(Light(rock, 0.3), Dark(rock, 0.25),
                   Clamp01((y - cy) / ry * 0.6 + (x - cx) / rx * 0.3 + 0.5));
    });
    // Facets and cracks.
    for (int i = 0; i < 4; ++i) {
        // Each declarator's initialiser is sequenced before the next, so these draws happen in
        // written order on every compiler.
        double a = random.Next() * 2 * Pi, l = 0.3 + 0.4 * random.Next();
        double x0 = cx + (random.Next() - 0.5) * rx * 0.6, y0 = cy + (random.Next() - 0.5) * ry * 0.6;
        // Four random cracks, each clipped to the face so none crosses the rim.
        k.C.Fill(Both(Polygon(inner), Capsule(x0, y0, x0 + std::cos(a) * rx * l, y0 + std::sin(a) * ry * l,
                                              k.Min() * 0.015 + 0.4)),
                 Dark(rock, 0.5), 0.8);
    }
    // Seven pits scattered over a slightly larger area than the cracks, also clipped to the face.
    for (int i = 0; i < 7; ++i) {
        double x = cx + (random.Next() - 0.5) * rx * 1.3, y = cy + (random.Next() - 0.5) * ry * 1.2;
        k.C.Fill(Both(Polygon(inner), Circle(x, y, k.Min() * (0.02 + 0.03 * random.Next()))), Dark(rock, 0.3),
                 0.7);
    }
    k.C.Glow(cx - rx * 0.35, cy - ry * 0.45, k.Min() * 0.3, White, 0.3);
}

// A spring is a mouth on a coil: frames 0-7 puff (the mouth closes from wide open to rest), 7 is the rest
// frame, 7-11 squeeze a creature in (the mouth purses and the coil presses down).
void Spring(Look& k) {
    // Still rows show frame 7, the rest pose.
    int f = k.Row.IsClip ? k.Frame : 7;
    // "origin=base": the spring stands in the top half, its base plate on the image's centre (the view's
    // origin), so that a shadow placed there shows under it.
    const double H = k.Row.Setting("origin") == "base" ? k.H / 2 : k.H;
    // From frame 0 to 7 the mouth closes from 1 to 0.45; from 7 to 11 it narrows to 0.10. Frame 3
    // gives 1 − 0.55 × 3/7 ≈ 0.764, and frame 9 gives 0.45 − 0.35 × 2/4 = 0.275.
    double open = f <= 7 ? 1.0 - 0.55 * f / 7.0 : 0.45 - 0.35 * (f - 7) / 4.0;
    // The coil stands 1.12 times its rest height on frame 0, at rest on frame 7, and at 0.7 on
    // frame 11. coilTop follows it, so the mouth rides up and down on the coil.
    double press = f <= 7 ? 1.0 + 0.12 * (7 - f) / 7.0 : 1.0 - 0.3 * (f - 7) / 4.0;
    double cx = k.W / 2, baseY = H * 0.92;
    double coilTop = baseY - H * 0.5 * press;
    Colour lips = k.Fill, metal = Rgb(0x8A94A0);
    // Base plate and coil.
    k.C.Fill(RoundBox(cx, baseY, k.W * 0.3, H * 0.06, 3), Dark(metal, 0.3));
    int turns = 5;
    for (int i = 0; i < turns; ++i) {
        // The turns are spaced evenly between the base and the coil top, each at the middle of its
        // step.
        double y = baseY - (baseY - coilTop) * (i + 0.5) / turns;
        k.C.Fill(Ring(Ellipse(cx, y, k.W * 0.22, H * 0.06), H * 0.035), Dark(metal, 0.15));
        // The highlight keeps only the upper half of each turn: the lambda is negative where yy
        // lies above the turn's centre line.
        k.C.Fill(Both(Ring(Ellipse(cx, y, k.W * 0.22, H * 0.06), H * 0.02),
                      [=](double, double yy) { return yy - y; }),
                 Light(metal, 0.4));
    }
    // The mouth: lips round a dark opening, wider when puffing.
    double my = coilTop - H * 0.12, mw = k.W * 0.42, mh = H * 0.2;
    k.C.Fill(Ellipse(cx, my, mw, mh), Dark(lips, 0.5));
    k.C.Shade(Ellipse(cx, my, mw * 0.95, mh * 0.9),
              [&](double, double y) { return Mix(Light(lips, 0.3), lips, Clamp01((y - my) / mh + 0.5)); });
    // The dark opening grows with open, from 0.35 to 0.85 of the mouth width.
    k.C.Fill(Ellipse(cx, my - mh * 0.05, mw * (0.35 + 0.5 * open), mh * (0.12 + 0.55 * open)), Rgb(0x3A0A14));
    // This inner ellipse's radii are proportional to open, so it shrinks as the mouth closes.
    k.C.Fill(Ellipse(cx, my + mh * 0.2 * open, mw * 0.25 * open, mh * 0.2 * open), Rgb(0xD05070));
    // Puffing frames show a glow above the mouth that shrinks and sinks toward frame 7: on frame 0
    // its radius is 0.25 × W + 1.
    if (f < 7)
        k.C.Glow(cx, my - mh * (1.2 + 0.4 * (7 - f) / 7.0), k.W * 0.25 * (7 - f) / 7.0 + 1, White, 0.6);
}

void Grass(Look& k) {
    // A still row takes one of frames 0..7 from its seed, so still tufts with different names pick
    // varied shapes.
    int f = k.Row.IsClip ? k.Frame : static_cast<int>(Seed(k.Row) % 8);
    // Frames from 8 on draw the short two-blade tuft, but only in clips of at least 13 frames.
    bool small = k.Row.Frames >= 13 && f >= 8;
    Random random(Seed(k.Row) + static_cast<unsigned>(f) * 131u);
    double height = small ? k.H * 0.55 : k.H * 0.95;
    int blades = small ? 2 : 3;
    Colour green = k.Fill;
    for (int b = 0; b < blades; ++b) {
        // Blades are spread 0.22 of the width apart round the middle: three blades stand at 0.28,
        // 0.5 and 0.72 of the width.
        double baseX = k.W * (0.5 + (b - (blades - 1) / 2.0) * 0.22);
        // A random lean of up to ±0.4 W plus a sway with t of ±0.15 W. The lean is applied as s²,
        // so the base stays put and the tip bends most.
        double lean = (random.Next() - 0.5) * k.W * 0.8 + (k.T - 0.5) * k.W * 0.3;
        double h = height * (0.7 + 0.3 * random.Next());
        double width = k.W * (small ? 0.14 : 0.18);
        std::vector<Point> left, right;
        for (int i = 0; i <= 10; ++i) {
            double s = i / 10.0;
            double x = baseX + lean * s * s, y = k.H - h * s;
            // Each blade tapers from its full width at the base to 0.4 units at the tip.
            double w = width * (1 - s) / 2 + 0.2;
            left.push_back({x - w, y});
            right.push_back({x + w, y});
        }
        // The polygon runs up the left edge and back down the right edge, closing the blade
        // outline.
        std::vector<Point> blade(left.begin(), left.end());
        blade.insert(blade.end(), right.rbegin(), right.rend());
        Colour c = b % 2 == 0 ? green : Light(green, 0.2);
        k.C.Shade(Polygon(blade),
                  [&](double, double y) { return Mix(Light(c, 0.3), Dark(c, 0.35), (y - (k.H - h)) / h); });
    }
}

void Puff(Look& k) {
    // A clip grows from 0.6 to nearly full size while its alpha drops to 45 %.
    double grow = k.Row.IsClip ? 0.6 + 0.4 * k.T : 1.0;
    double fade = k.Row.IsClip ? 1.0 - 0.55 * k.T : 1.0;
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.48 * grow;
    k.C.Glow(cx, cy, r, k.Fill, 0.9 * fade);
    k.C.Glow(cx - r * 0.3, cy - r * 0.2, r * 0.65, Light(k.Fill, 0.5), 0.7 * fade);
    k.C.Glow(cx + r * 0.3, cy + r * 0.15, r * 0.55, k.Fill, 0.6 * fade);
}

void GlowLook(Look& k) {
    // cos starts at 1, so the first frame is the largest (pulse 1) and the smallest is 0.5 at
    // mid-clip; the loop returns smoothly.
    double pulse = k.Row.IsClip ? 0.75 + 0.25 * std::cos(2 * Pi * k.T) : 1.0;
    double cx = k.W / 2, cy = k.H / 2;
    k.C.Glow(cx, cy, k.Min() * 0.5 * pulse, k.Fill, 0.85);
    k.C.Glow(cx, cy, k.Min() * 0.22 * pulse, Light(k.Fill, 0.7), 0.9);
}

// A soft dark disc drawn behind something made of additive light (the exit's sparks), so that it
// reads on a light sky as well as on a dark one.
void Halo(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.4;
    // The disc's edge is blurred over a tenth of the shorter side.
    k.C.Fill(Circle(cx, cy, r), k.Fill, 0.7, k.Min() * 0.1);
    k.C.Fill(Ring(Circle(cx, cy, r * 0.95), k.Min() * 0.05), Light(k.Fill, 0.35), 0.6);
}

void Shadow(Look& k) {
    double grow = k.Row.IsClip ? 0.8 + 0.2 * k.T : 1.0;
    // The blur of 0.15 of the shorter side keeps the shadow's edge soft at any size.
    k.C.Fill(Ellipse(k.W / 2, k.H / 2, k.W * 0.42 * grow, k.H * 0.32 * grow), k.Fill, 0.45, k.Min() * 0.15);
}

void Landscape(Look& k) {
    // kind selects among back (the default), front, blur, sky and sun. The ground colour is read
    // as hexadecimal.
    std::string kind = k.Row.Setting("kind", "back");
    // All of this look's random draws come from one sequence. "sky" takes 120 draws for its stars
    // first, so the sun, clouds and hills land elsewhere than with another kind.
    Random random(Seed(k.Row));
    Colour sky = k.Fill, ground = Rgb(std::stoul(k.Row.Setting("ground", "4C9A3A"), nullptr, 16));
    // Clips scroll the hills by up to a tenth of the width.
    double shift = k.Row.IsClip ? k.T * k.W * 0.1 : 0;
    bool front = kind == "front";
    // "blur" softens the cloud and hill edges by 4 % of the shorter side.
    double blur = kind == "blur" ? k.Min() * 0.04 : 0.0;
    // "clear=X,Y": the sky's top left corner up to those fractions of the picture is left clear of
    // the sun's glow and of clouds (something is laid over it there: the menu's title).
    double clearX = 0.0, clearY = 0.0;
    if (const std::string clear = k.Row.Setting("clear"); !clear.empty()) {
        const auto [x, y] = NumberPair(clear);
        clearX = x * k.W;
        clearY = y * k.H;
    }
    // An x drawn over the width, moved right of the clear corner when what lies at it would reach
    // that corner, keeping the spread of the draws.
    auto clearOf = [&](double x, double y, double reach) {
        const double from = clearX + reach;
        // Shifts x only when it lies left of clearX + reach and high enough to reach the corner,
        // mapping the rest of the width onto what lies right of that limit. With W = 100, clearX =
        // 30 and reach = 10, x = 20 becomes 40 + 0.2 × 60 = 52. Without a clear setting, clearX is
        // 0 and x is returned unchanged.
        return clearX > 0.0 && x < from && y - reach < clearY ? from + x / k.W * (k.W - from) : x;
    };
    // A foreground skips the sky, sun and clouds, so it can be laid over another picture.
    if (!front) {
        // How much the sky pales toward its foot: a day's haze by default, a night keeps it dark.
        const double horizon = std::stod(k.Row.Setting("horizon", "0.55"));
        // "top=RRGGBB": the sky's colour at its top; the fill darkened by a quarter by default.
        const Colour top = k.Row.Setting("top").empty() ? Dark(sky, 0.25)
                                                         : Rgb(std::stoul(k.Row.Setting("top"), nullptr, 16));
        // The distance is always −1, so the gradient covers every pixel, from the top colour at y
        // = 0 to the paled fill at the bottom.
        k.C.Shade([](double, double) { return -1.0; },
                  [&](double, double y) { return Mix(top, Light(sky, horizon), y / k.H); });
        if (kind == "sky")
            for (int i = 0; i < 40; ++i) {
                // One draw a line: the order of a call's arguments is the compiler's to choose.
                const double x = random.Next() * k.W;
                const double y = random.Next() * k.H * 0.7;
                const double radius = 0.6 + random.Next();
                k.C.Fill(Circle(x, y, radius), White, 0.8);
            }
        // "sun" gets a larger sun lower down. Its x is drawn between 20 % and 80 % of the width,
        // then moved out of the clear corner, reaching as far as its glow.
        double sunR = kind == "sun" ? k.H * 0.22 : k.H * 0.09;
        double sunX = k.W * (0.2 + 0.6 * random.Next()), sunY = k.H * (kind == "sun" ? 0.35 : 0.2);
        sunX = clearOf(sunX, sunY, sunR * 3);
        k.C.Glow(sunX, sunY, sunR * 3, Rgb(0xFFF2C0), 0.5);
        k.C.Fill(Circle(sunX, sunY, sunR), Rgb(0xFFF6D8));
        // Three clouds of three circles each, the middle circle higher and larger.
        for (int i = 0; i < 3; ++i) {
            double x = random.Next() * k.W, y = k.H * (0.1 + 0.2 * random.Next());
            x = clearOf(x, y, k.W * 0.03 + k.H * 0.05);
            for (int j = 0; j < 3; ++j)
                k.C.Fill(Circle(x + (j - 1) * k.W * 0.03, y - (j == 1) * k.H * 0.03,
                                k.H * (0.04 + 0.01 * (j == 1))),
                         White, 0.75, blur);
        }
    }
    // Rolling hills, the far ones paler; a foreground keeps only the nearest and leaves the sky open.
    // "fall=U,D": right of U (a fraction of the width) the hills sink, within a tenth of the width,
    // to at most D of the height, and no tuft grows there (what is laid over that end stays clear).
    double fallFrom = 2.0, fallTo = 0.0;
    if (const std::string fall = k.Row.Setting("fall"); !fall.empty()) {
        const auto [from, depth] = NumberPair(fall);
        fallFrom = from;
        fallTo = k.H * (1.0 - depth);
    }
    // Right of fallFrom, s ramps from 0 to 1 over a tenth of the width, eased by smoothstep s²(3 −
    // 2s). With fallFrom 0.8, x at 0.85 W gives s = 0.5, and the hill top moves halfway to fallTo.
    // The max keeps a hill that already lies lower. The default fallFrom of 2 keeps s at 0 across
    // the width.
    auto sunk = [=](double x, double top) {
        const double s = Clamp01((x / k.W - fallFrom) * 10.0);
        return s > 0.0 ? std::max(top, top + (fallTo - top) * s * s * (3.0 - 2.0 * s)) : top;
    };
    // A foreground draws only the nearest layer.
    int first = front ? 2 : 0;
    for (int layer = first; layer < 3; ++layer) {
        // Background layers stand at 0.5, 0.64 and 0.78 of the height, each taller and with more
        // ground colour mixed in; the foreground layer stands at 0.6.
        double baseY = k.H * (front ? 0.6 : 0.5 + 0.14 * layer);
        // Each layer has between 1.5 + layer and 2.5 + layer waves across the width, with a random
        // phase.
        double amp = k.H * (0.08 + 0.04 * layer), freq = 2 * Pi / k.W * (1.5 + layer + random.Next());
        double phase = random.Next() * 2 * Pi;
        Colour c = Mix(Light(sky, 0.2), ground, 0.45 + 0.27 * layer);
        k.C.Shade(
            [=](double x, double y) {
                double top = baseY + amp * std::sin(freq * (x + shift) + phase) +
                             amp * 0.4 * std::sin(freq * 2.7 * (x + shift) + phase * 1.7);
                // The hill's top minus y: negative below the line, so the sign is right, though it
                // is not a true distance, and steep slopes get sharper edges.
                return sunk(x, top) - y;
            },
            [&](double, double y) { return Mix(c, Dark(c, 0.3), Clamp01((y - baseY) / k.H * 2)); }, 1.0,
            blur);
        // Tufts grow only on the nearest layer.
        if (layer == 2)
            for (int i = 0; i < 6; ++i) {
                double x = (random.Next() * k.W);
                // The same curve as the hill, without the sinking, gives each tuft's foot.
                double top = baseY + amp * std::sin(freq * (x + shift) + phase) +
                             amp * 0.4 * std::sin(freq * 2.7 * (x + shift) + phase * 1.7);
                double h = k.H * (0.08 + 0.06 * random.Next());
                // h is drawn before this skip, so skipping a tuft leaves the draws of the tufts
                // after it unchanged.
                if (x / k.W > fallFrom - 0.05)
                    continue;
                k.C.Fill(Capsule(x, top + 2, x, top - h * 0.6, k.W * 0.006 + 0.5), Dark(ground, 0.5), 1.0,
                         blur);
                k.C.Fill(Circle(x, top - h * 0.75, h * 0.4), Light(ground, 0.15), 1.0, blur);
            }
    }
}

// The small pictures of the actions hints teach, drawn in the card's upper part; y grows downwards.
struct PictogramPen {
    Look& K;
    // The colours shared by the pictograms.
    Colour Skin = Rgb(0xF2C39A), Rope = Rgb(0x7CC242), Mark = Rgb(0xE0503A), Ink = Rgb(0x3A2A1A);

    // A fraction of the card's width.
    double X(double f) const { return K.W * f; }
    // The drawings are laid out in the upper part and stretched over the whole card.
    double Y(double f) const { return K.H * (0.1 + f * 1.25); }
    // A finger pointing down at (x, y), its hand above.
    void Finger(double x, double y) {
        double r = K.H * 0.045;
        // The finger leans slightly right going up, and its dark copy under it gives an outline.
        K.C.Fill(Capsule(x, y, x + r * 0.6, y - r * 4.2, r), Dark(Skin, 0.3));
        K.C.Fill(Capsule(x, y, x + r * 0.6, y - r * 4.2, r * 0.8), Skin);
        K.C.Fill(Ellipse(x + r * 1.4, y - r * 5.0, r * 2.0, r * 1.4), Skin);
        K.C.Fill(Ellipse(x, y - r * 0.3, r * 0.45, r * 0.35), White, 0.7);
    }
    // A rope sagging from a to b with its knobbed end.
    void RopeLine(double ax, double ay, double bx, double by, bool end = true) {
        double w = K.H * 0.028;
        // Eight capsules follow a straight line from a to b that sags by up to 0.05 × H in the
        // middle.
        for (int i = 0; i < 8; ++i) {
            double t0 = i / 8.0, t1 = (i + 1) / 8.0;
            auto at = [&](double t, double& x, double& y) {
                x = ax + (bx - ax) * t;
                y = ay + (by - ay) * t + std::sin(Pi * t) * K.H * 0.05;
            };
            double x0, y0, x1, y1;
            at(t0, x0, y0);
            at(t1, x1, y1);
            K.C.Fill(Capsule(x0, y0, x1, y1, w), Rope);
        }
        // The start is a dark knob with a light centre; the end knob is left off when end is
        // false.
        K.C.Fill(Circle(ax, ay, w * 2.0), Dark(Rope, 0.3));
        K.C.Fill(Circle(ax, ay, w * 1.1), White);
        if (end)
            K.C.Fill(Circle(bx, by, w * 1.7), Dark(Rope, 0.2));
    }
    void Hero(double x, double y) {
        double r = K.H * 0.08;
        K.C.Fill(Circle(x, y, r), Rgb(0x6DBE45));
        K.C.Fill(Circle(x + r * 0.2, y - r * 0.2, r * 0.4), White);
        K.C.Fill(Circle(x + r * 0.3, y - r * 0.2, r * 0.18), Black);
    }
    void Arrow(double ax, double ay, double bx, double by) {
        // The shaft stops s short of b, and the head's base lies 1.6 s back with half-width s and
        // its tip 0.3 s past b.
        double s = K.H * 0.05, len = std::hypot(bx - ax, by - ay);
        double ux = (bx - ax) / len, uy = (by - ay) / len;
        K.C.Fill(Capsule(ax, ay, bx - ux * s, by - uy * s, s * 0.35), Mark);
        K.C.Fill(Polygon({{bx - ux * s * 1.6 - uy * s, by - uy * s * 1.6 + ux * s},
                          {bx + ux * s * 0.3, by + uy * s * 0.3},
                          {bx - ux * s * 1.6 + uy * s, by - uy * s * 1.6 - ux * s}}),
                 Mark);
    }
    // A teleport as a level shows it: five sparks circling close round its centre, each a bright
    // white-cored glow over a dark puff, so it reads as a small glowing cluster, never a ring.
    void Portal(double x, double y) {
        // The sparks add their light to the sky behind them: drawn over a patch of it, white-blue.
        Colour spark = Rgb(0x9EEAF0), shade = Rgb(0x2A2A2A), sky = Rgb(0x7FA6D6);
        double orbit = K.H * 0.045, r = K.H * 0.075;
        // The patch of sky behind the sparks is drawn first, then every dark puff, then every
        // spark, so no puff covers a spark.
        K.C.Glow(x, y, K.H * 0.2, sky, 0.9);
        auto at = [&](int i, double& px, double& py) {
            // Five points 72° apart, starting near the top and turned 0.3 radians.
            double a = -Pi / 2 + i * 2 * Pi / 5 + 0.3;
            px = x + std::cos(a) * orbit;
            py = y + std::sin(a) * orbit;
        };
        double px, py;
        for (int i = 0; i < 5; ++i) {
            at(i, px, py);
            K.C.Glow(px, py, r * 1.15, shade, 0.35);
        }
        for (int i = 0; i < 5; ++i) {
            at(i, px, py);
            K.C.Glow(px, py, r, spark, 0.85);
            K.C.Glow(px, py, r * 0.5, White, 0.95);
        }
    }
    // Short rays around a point: a tap.
    void Taps(double x, double y) {
        double r = K.H * 0.07, w = K.H * 0.012;
        // Three rays on the upper left of the point.
        for (double a : {-2.4, -1.6, -0.8})
            K.C.Fill(Capsule(x + std::cos(a) * r, y + std::sin(a) * r, x + std::cos(a) * r * 1.6,
                             y + std::sin(a) * r * 1.6, w),
                     Mark);
    }
    // The ring with four notches that marks a rope start that can be carried.
    void CarryRing(double x, double y) {
        double r = K.H * 0.075, w = K.H * 0.022;
        Colour dark = Dark(Rope, 0.45);
        for (int i = 0; i < 4; ++i) {
            // The notches point right, down, left and up, each a triangle from the ring outward.
            double a = i * Pi / 2, ux = std::cos(a), uy = std::sin(a), half = K.H * 0.022;
            K.C.Fill(Polygon({{x + ux * r - uy * half, y + uy * r + ux * half},
                              {x + ux * (r + K.H * 0.05), y + uy * (r + K.H * 0.05)},
                              {x + ux * r + uy * half, y + uy * r - ux * half}}),
                     dark);
        }
        K.C.Fill(Ring(Circle(x, y, r), w * 1.6), dark);
        K.C.Fill(Ring(Circle(x, y, r), w), Light(Rope, 0.2));
    }
    // A faded outline of where something was.
    void Ghost(double x, double y, double r) { K.C.Fill(Ring(Circle(x, y, r), K.H * 0.012), Ink, 0.35); }
    void Cross(double x, double y) {
        double s = K.H * 0.07, w = K.H * 0.025;
        K.C.Fill(Capsule(x - s, y - s, x + s, y + s, w), Mark);
        K.C.Fill(Capsule(x - s, y + s, x + s, y - s, w), Mark);
    }
    // The furry balloon friend as a level shows it: a ball of green fur round its dark body and eye,
    // long purple legs below, and its dark tail curving from the top to the grey leaf at (tx, ty).
    void Balloon(double x, double y, double tx, double ty) {
        double r = K.H * 0.1;
        Colour fur = Rgb(0x8ED46A), body = Rgb(0x24242C), leg = Rgb(0x8A5A9A);
        // Four legs hang from under the body, splaying outward toward the feet.
        for (int i = 0; i < 4; ++i) {
            double lx = x + r * (-0.75 + i * 0.5);
            K.C.Fill(Capsule(lx, y + r * 0.5, lx + r * (i - 1.5) * 0.15, y + r * 2.1, K.H * 0.017), leg);
            K.C.Fill(Circle(lx + r * (i - 1.5) * 0.15, y + r * 2.1, K.H * 0.024), Dark(leg, 0.25));
        }
        double sx = x + r * 0.2, sy = y - r * 0.6;
        // The tail's eight segments arch up by up to 0.12 × H and thin from about 0.032 × H to
        // 0.014 × H toward the leaf.
        for (int i = 0; i < 8; ++i) {
            double t0 = i / 8.0, t1 = (i + 1) / 8.0;
            auto at = [&](double t, double& px, double& py) {
                px = sx + (tx - sx) * t;
                py = sy + (ty - sy) * t - std::sin(Pi * t) * K.H * 0.12;
            };
            double x0, y0, x1, y1;
            at(t0, x0, y0);
            at(t1, x1, y1);
            K.C.Fill(Capsule(x0, y0, x1, y1, K.H * (0.032 - 0.018 * t1)), body);
        }
        K.C.Fill(Ellipse(tx, ty, K.H * 0.045, K.H * 0.03), Dark(Rgb(0x6A6A76), 0.3));
        K.C.Fill(Ellipse(tx, ty, K.H * 0.035, K.H * 0.02), Rgb(0x6A6A76));
        // The fur is two 18-point stars turned slightly against each other, giving a ragged edge.
        K.C.Fill(Polygon(Star(x, y, r * 1.6, r * 0.95, 18, 0.1)), Dark(fur, 0.3));
        K.C.Fill(Polygon(Star(x, y, r * 1.4, r * 0.9, 18, 0.28)), fur);
        K.C.Fill(Circle(x, y, r * 0.8), body);
        K.C.Fill(Circle(x + r * 0.05, y, r * 0.5), White);
        K.C.Fill(Circle(x + r * 0.12, y, r * 0.26), body);
    }
    // A row of metal spikes standing on y, from x0 to x1.
    void Spikes(double x0, double x1, double y) {
        Colour metal = Rgb(0xC8CDD6);
        int count = 5;
        // Five teeth share the span; each is as tall as 0.16 × H.
        double step = (x1 - x0) / count, tall = K.H * 0.16;
        K.C.Fill(RoundBox((x0 + x1) / 2, y + K.H * 0.02, (x1 - x0) / 2, K.H * 0.025, K.H * 0.01), Rgb(0x6A6E78));
        for (int i = 0; i < count; ++i) {
            double a = x0 + i * step, m = a + step / 2;
            K.C.Fill(Polygon({{a, y}, {m, y - tall}, {a + step, y}}), Dark(metal, 0.45));
            K.C.Fill(Polygon({{a + step * 0.2, y}, {m, y - tall * 0.82}, {m, y}}), Light(metal, 0.4));
            K.C.Fill(Polygon({{m, y}, {m, y - tall * 0.82}, {a + step * 0.8, y}}), metal);
        }
    }
    // opacity applies to every part, for the faded copy that marks where the fly was.
    void Fly(double x, double y, double opacity = 1.0) {
        double r = K.H * 0.085;
        for (double side : {-1.0, 1.0})
            K.C.Fill(Ellipse(x + side * r * 0.9, y - r * 0.9, r * 0.75, r * 0.45), Rgb(0xB8D8F0), opacity);
        K.C.Fill(Circle(x, y, r), Rgb(0x34495E), opacity);
        K.C.Fill(Circle(x + r * 0.15, y - r * 0.1, r * 0.55), White, opacity);
        K.C.Fill(Circle(x + r * 0.2, y - r * 0.1, r * 0.38), Rgb(0xD03030), opacity);
        K.C.Fill(Circle(x + r * 0.25, y - r * 0.1, r * 0.16), Black, opacity);
    }
};

void HintPictogram(Look& k, const std::string& name) {
    // Each name draws its own scene in card fractions through the pen. A name not listed draws
    // nothing, leaving the card plain.
    PictogramPen pen{k};
    if (name == "rope-drag") {
        pen.RopeLine(pen.X(0.22), pen.Y(0.16), pen.X(0.42), pen.Y(0.46));
        pen.Hero(pen.X(0.78), pen.Y(0.46));
        pen.Arrow(pen.X(0.5), pen.Y(0.46), pen.X(0.66), pen.Y(0.46));
        pen.Finger(pen.X(0.42), pen.Y(0.46));
    } else if (name == "rope-release") {
        pen.RopeLine(pen.X(0.5), pen.Y(0.18), pen.X(0.56), pen.Y(0.48), false);
        pen.Hero(pen.X(0.58), pen.Y(0.5));
        pen.Finger(pen.X(0.5), pen.Y(0.18));
        pen.Arrow(pen.X(0.7), pen.Y(0.3), pen.X(0.82), pen.Y(0.48));
    } else if (name == "two-fingers") {
        pen.RopeLine(pen.X(0.2), pen.Y(0.2), pen.X(0.46), pen.Y(0.5));
        pen.RopeLine(pen.X(0.8), pen.Y(0.2), pen.X(0.54), pen.Y(0.5));
        pen.Hero(pen.X(0.5), pen.Y(0.52));
        pen.Finger(pen.X(0.36), pen.Y(0.4));
        pen.Finger(pen.X(0.64), pen.Y(0.4));
    } else if (name == "band-pull") {
        double w = k.H * 0.03;
        k.C.Fill(Capsule(pen.X(0.2), pen.Y(0.3), pen.X(0.5), pen.Y(0.48), w), pen.Ink);
        k.C.Fill(Capsule(pen.X(0.5), pen.Y(0.48), pen.X(0.8), pen.Y(0.3), w), pen.Ink);
        k.C.Fill(Circle(pen.X(0.2), pen.Y(0.3), w * 2), Dark(pen.Ink, 0.2));
        k.C.Fill(Circle(pen.X(0.8), pen.Y(0.3), w * 2), Dark(pen.Ink, 0.2));
        pen.Hero(pen.X(0.5), pen.Y(0.36));
        pen.Finger(pen.X(0.5), pen.Y(0.5));
        pen.Arrow(pen.X(0.68), pen.Y(0.38), pen.X(0.68), pen.Y(0.56));
    } else if (name == "portal" || name == "portal-back") {
        pen.Portal(pen.X(0.25), pen.Y(0.42));
        pen.Portal(pen.X(0.75), pen.Y(0.42));
        if (name == "portal") {
            pen.Hero(pen.X(0.25), pen.Y(0.2));
            pen.Arrow(pen.X(0.38), pen.Y(0.3), pen.X(0.62), pen.Y(0.3));
        } else {
            pen.Hero(pen.X(0.75), pen.Y(0.2));
            pen.Arrow(pen.X(0.62), pen.Y(0.3), pen.X(0.38), pen.Y(0.3));
        }
    } else if (name == "rail-hand") {
        k.C.Fill(Capsule(pen.X(0.12), pen.Y(0.46), pen.X(0.88), pen.Y(0.46), k.H * 0.015), pen.Ink);
        k.C.Fill(RoundBox(pen.X(0.4), pen.Y(0.4), k.W * 0.12, k.H * 0.06, k.H * 0.02), Rgb(0xB07A45));
        pen.Finger(pen.X(0.4), pen.Y(0.38));
        pen.Arrow(pen.X(0.56), pen.Y(0.3), pen.X(0.8), pen.Y(0.3));
    } else if (name == "spring-turn") {
        double cx = pen.X(0.5), cy = pen.Y(0.36), r = k.H * 0.16;
        k.C.Fill(Ring(Circle(cx, cy, r), k.H * 0.03), Rgb(0x8E5CD9));
        k.C.Fill(Capsule(cx, cy + r * 0.5, cx + r * 0.5, cy - r * 0.5, k.H * 0.03), pen.Ink);
        k.C.Fill(RoundBox(cx + r * 0.55, cy - r * 0.55, k.H * 0.04, k.H * 0.025, k.H * 0.01), pen.Mark);
        pen.Finger(cx + r, cy);
        pen.Arrow(cx + r * 1.2, cy - r * 0.9, cx + r * 0.2, cy - r * 1.4);
    } else if (name == "rope-carry") {
        // The ringed start carried from its point to the red one, where the rope will hang.
        double sx = pen.X(0.26), px = pen.X(0.72), y = pen.Y(0.2);
        k.C.Fill(Circle(px, y, k.H * 0.05), Dark(pen.Mark, 0.4));
        k.C.Fill(Circle(px, y, k.H * 0.04), pen.Mark);
        k.C.Fill(Capsule(px, y + k.H * 0.06, px + k.W * 0.01, pen.Y(0.48), k.H * 0.022), pen.Rope, 0.3);
        pen.RopeLine(sx, y, sx + k.W * 0.02, pen.Y(0.5));
        pen.CarryRing(sx, y);
        pen.Finger(sx, y);
        pen.Arrow(sx + k.W * 0.12, y + k.H * 0.04, px - k.W * 0.09, y + k.H * 0.04);
    } else if (name == "hero-ground") {
        k.C.Fill(Capsule(pen.X(0.1), pen.Y(0.56), pen.X(0.9), pen.Y(0.56), k.H * 0.02), pen.Ink);
        pen.Hero(pen.X(0.5), pen.Y(0.46));
        pen.Arrow(pen.X(0.38), pen.Y(0.26), pen.X(0.14), pen.Y(0.26));
        pen.Arrow(pen.X(0.62), pen.Y(0.26), pen.X(0.86), pen.Y(0.26));
    } else if (name == "lights") {
        double cx = pen.X(0.74), cy = pen.Y(0.34), r = k.H * 0.07;
        k.C.Fill(Circle(cx, cy, r * 2.2), Rgb(0xFFE680), 0.35);
        for (int i = 0; i < 8; ++i) {
            double a = i * Pi / 4;
            k.C.Fill(Capsule(cx + std::cos(a) * r * 1.4, cy + std::sin(a) * r * 1.4, cx + std::cos(a) * r * 2.2,
                             cy + std::sin(a) * r * 2.2, k.H * 0.012),
                     Rgb(0xF2B705));
        }
        k.C.Fill(Circle(cx, cy, r), Rgb(0xFFD23F));
        pen.Hero(pen.X(0.24), pen.Y(0.4));
        pen.Arrow(pen.X(0.36), pen.Y(0.38), pen.X(0.56), pen.Y(0.36));
    } else if (name == "sucker-stick" || name == "sucker-back") {
        // The base on the left, a wall on the right and the neck between. The bridge sits higher,
        // over what comes next: the ground pulled up close behind the hero rolls it over its stop.
        bool stick = name == "sucker-stick";
        double lift = stick ? 0.07 : 0.0;
        double bx = pen.X(0.2), by = pen.Y(0.44 - lift), wx = pen.X(0.82);
        k.C.Fill(RoundBox(wx + k.W * 0.03, pen.Y(0.34 - lift), k.W * 0.03, k.H * (stick ? 0.16 : 0.2), k.H * 0.01),
                 Rgb(0x8C8278));
        k.C.Fill(Circle(bx, by, k.H * 0.07), Rgb(0x9B59B6));
        if (stick) {
            k.C.Fill(Capsule(bx, by, pen.X(0.4), pen.Y(0.26), k.H * 0.02), Rgb(0xC39BD3));
            k.C.Fill(Circle(pen.X(0.4), pen.Y(0.26), k.H * 0.04), pen.Mark);
            pen.Arrow(pen.X(0.48), pen.Y(0.26), pen.X(0.76), pen.Y(0.26));
            pen.Finger(pen.X(0.4), pen.Y(0.26));
            // The ground: a hump pulled up just left of the hero, and the wooden stop.
            double base = pen.Y(0.6), hx = pen.X(0.42), sx = pen.X(0.66);
            // A bell-shaped hump, peaking 0.13 × H above the base at hx.
            auto surface = [&](double x) {
                return base - std::exp(-std::pow((x - hx) / (k.W * 0.06), 2)) * k.H * 0.13;
            };
            auto ground = [&, surface](double x, double y) {
                // The ground is cut by the surface and three straight sides: right of X(0.3), left
                // of X(0.86) and above Y(0.64).
                return std::max({surface(x) - y, pen.X(0.3) - x, x - pen.X(0.86), y - pen.Y(0.64)});
            };
            // The grown copy first, then the ground over it, so the bright colour shows only as a
            // band along the ground's edges.
            k.C.Fill([&](double x, double y) { return ground(x, y) - k.H * 0.015; }, Rgb(0x8EE05A));
            k.C.Fill(ground, Rgb(0x2A2A30));
            k.C.Fill(RoundBox(sx, base - k.H * 0.05, k.W * 0.012, k.H * 0.05, k.H * 0.005), Rgb(0xA0764A));
            pen.Hero(hx + k.W * 0.1, surface(hx + k.W * 0.1) - k.H * 0.08);
            pen.Arrow(hx + k.W * 0.18, pen.Y(0.44), sx + k.W * 0.14, pen.Y(0.44));
            pen.Arrow(hx - k.W * 0.08, base - k.H * 0.01, hx - k.W * 0.08, base - k.H * 0.2);
        } else {
            k.C.Fill(Capsule(bx, by, wx, pen.Y(0.3), k.H * 0.035), Rgb(0xC39BD3));
            k.C.Fill(Circle(wx, pen.Y(0.3), k.H * 0.04), pen.Mark);
            pen.Finger(wx, pen.Y(0.3));
            pen.Arrow(pen.X(0.68), pen.Y(0.5), pen.X(0.34), pen.Y(0.56));
        }
    } else if (name == "spring-bounce") {
        // The springy bar as it starts, flat and faded, and its end dragged up so the bar slants:
        // the falling hero is thrown off along the slant, over the pit, not straight back up.
        double bx = pen.X(0.74), by = pen.Y(0.56), fx = pen.X(0.22), ex = pen.X(0.26), ey = pen.Y(0.4);
        Colour bar = Rgb(0xC39BD3), base = Rgb(0x9B59B6);
        k.C.Fill(Capsule(bx, by, fx, by, k.H * 0.03), bar, 0.3);
        k.C.Fill(Capsule(bx, by, ex, ey, k.H * 0.035), bar);
        for (int i = 1; i < 5; ++i) {
            double t = i / 5.0, x = bx + (ex - bx) * t, y = by + (ey - by) * t;
            k.C.Fill(Capsule(x, y + k.H * 0.04, x + k.W * 0.03, y + k.H * 0.08, k.H * 0.01), pen.Ink);
        }
        k.C.Fill(Circle(bx, by, k.H * 0.06), base);
        k.C.Fill(Circle(ex, ey, k.H * 0.04), pen.Mark);
        pen.Arrow(fx, by - k.H * 0.02, ex - k.W * 0.02, ey + k.H * 0.07);
        pen.Finger(ex, ey);
        pen.Hero(pen.X(0.42), pen.Y(0.06));
        pen.Arrow(pen.X(0.44), pen.Y(0.14), pen.X(0.47), pen.Y(0.38));
        pen.Arrow(pen.X(0.55), pen.Y(0.36), pen.X(0.86), pen.Y(0.06));
    } else if (name == "balloon") {
        // The tail's end carried onto the hero: the furry friend then floats up with it.
        double hx = pen.X(0.16), hy = pen.Y(0.52), lx = pen.X(0.36), ly = pen.Y(0.2);
        pen.Balloon(pen.X(0.64), pen.Y(0.34), lx, ly);
        pen.Hero(hx, hy);
        pen.Arrow(lx - k.W * 0.04, ly + k.H * 0.1, hx + k.W * 0.04, hy - k.H * 0.12);
        pen.Finger(lx, ly);
        pen.Arrow(pen.X(0.88), pen.Y(0.56), pen.X(0.88), pen.Y(0.06));
    } else if (name == "spring-tap") {
        // The hero sits in the spring's dish; a tap on the spring fires it straight up.
        double cx = pen.X(0.46), dish = pen.Y(0.3), r = k.H * 0.2;
        Colour metal = Rgb(0xB8BEC8), cup = Rgb(0x8A4A4A);
        for (int i = 0; i < 4; ++i)
            k.C.Fill(Ring(Ellipse(cx, dish + k.H * (0.1 + i * 0.07), r * 0.6, k.H * 0.035), k.H * 0.018),
                     i % 2 ? metal : Dark(metal, 0.25));
        pen.Hero(cx - r * 0.1, dish - k.H * 0.07);
        k.C.Fill(Ellipse(cx, dish + k.H * 0.02, r, k.H * 0.06), Dark(cup, 0.35));
        k.C.Fill(Ellipse(cx, dish + k.H * 0.01, r * 0.9, k.H * 0.04), cup);
        pen.Arrow(pen.X(0.24), pen.Y(0.5), pen.X(0.24), pen.Y(0.04));
        pen.Finger(cx + r * 1.05, dish + k.H * 0.03);
        pen.Taps(cx + r * 1.05, dish + k.H * 0.03);
    } else if (name == "sticky-ride") {
        // The block glued under a platform goes wherever the platform is moved.
        Colour plank = Rgb(0xCE6A58), block = Rgb(0xA08060);
        // Draws the platform with its block under it at one height; drawn faded at the start and
        // solid at the end of the move.
        auto pair = [&](double y, double opacity) {
            k.C.Fill(RoundBox(pen.X(0.42), y, k.W * 0.2, k.H * 0.05, k.H * 0.02), Dark(plank, 0.3), opacity);
            k.C.Fill(RoundBox(pen.X(0.42), y, k.W * 0.19, k.H * 0.035, k.H * 0.015), plank, opacity);
            double by = y + k.H * 0.11;
            k.C.Fill(RoundBox(pen.X(0.42), by, k.H * 0.07, k.H * 0.07, k.H * 0.02), Dark(block, 0.35), opacity);
            k.C.Fill(RoundBox(pen.X(0.42), by, k.H * 0.055, k.H * 0.055, k.H * 0.015), block, opacity);
            for (double dx : {-0.04, 0.0, 0.04})
                k.C.Fill(Ellipse(pen.X(0.42 + dx), y + k.H * 0.045, k.H * 0.012, k.H * 0.02), Rgb(0xF2E27A),
                         opacity);
        };
        pair(pen.Y(0.44), 0.3);
        pair(pen.Y(0.2), 1.0);
        pen.Finger(pen.X(0.52), pen.Y(0.2));
        pen.Arrow(pen.X(0.76), pen.Y(0.56), pen.X(0.76), pen.Y(0.14));
    } else if (name == "balloon-drop") {
        // A tap on the furry balloon lets the hero go: its tail comes loose and the hero drops.
        double cx = pen.X(0.36), cy = pen.Y(0.17), r = k.H * 0.11;
        k.C.Fill(Capsule(cx, cy + r * 0.5, cx - k.W * 0.01, pen.Y(0.34), k.H * 0.02), Rgb(0x2A2A34));
        k.C.Fill(Polygon(Star(cx, cy, r * 1.5, r * 0.9, 14, 0.1)), Rgb(0x7CC242));
        k.C.Fill(Circle(cx, cy, r * 0.95), Rgb(0x5DA832));
        for (int i = 0; i < 3; ++i) {
            double ly = cy + r * (-0.7 + i * 0.7);
            k.C.Fill(Capsule(cx - r * 1.0, ly, cx - r * 1.5, ly - r * 0.15, k.H * 0.015), Rgb(0x8A5A9A));
            k.C.Fill(Circle(cx - r * 1.5, ly - r * 0.15, k.H * 0.025), Dark(Rgb(0x8A5A9A), 0.2));
        }
        k.C.Fill(Circle(cx - r * 0.2, cy - r * 0.1, r * 0.5), White);
        k.C.Fill(Circle(cx - r * 0.3, cy - r * 0.1, r * 0.25), Black);
        pen.Hero(cx - k.W * 0.01, pen.Y(0.56));
        pen.Arrow(pen.X(0.5), pen.Y(0.36), pen.X(0.5), pen.Y(0.6));
        pen.Finger(cx + r * 0.6, cy + r * 0.8);
        pen.Taps(cx + r * 0.6, cy + r * 0.8);
    } else if (name == "flower-mouth") {
        // The spiky mouth amid the petals eats the hero: keep it away.
        double cx = pen.X(0.24), cy = pen.Y(0.34), r = k.H * 0.15;
        Colour head = Rgb(0xE86FA8);
        for (int i = 0; i < 8; ++i) {
            double a = i * Pi / 4;
            k.C.Fill(Circle(cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.75, r * 0.42), Dark(head, 0.3));
        }
        for (int i = 0; i < 8; ++i) {
            double a = i * Pi / 4;
            k.C.Fill(Circle(cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.75, r * 0.34), head);
        }
        k.C.Fill(Polygon(Star(cx, cy, r * 0.7, r * 0.4, 10, 0.0)), Rgb(0x5A1020));
        pen.Ghost(pen.X(0.5), cy, k.H * 0.08);
        pen.Cross(pen.X(0.5), cy);
        pen.Hero(pen.X(0.84), cy);
        pen.Arrow(pen.X(0.6), cy, pen.X(0.74), cy);
    } else if (name == "block-break") {
        // The hero hits the block hard and it bursts into pieces.
        double cx = pen.X(0.64), cy = pen.Y(0.4), s = k.H * 0.12;
        Colour block = Rgb(0xB07A48);
        k.C.Fill(RoundBox(cx, cy, s, s, s * 0.15), Dark(block, 0.35));
        k.C.Fill(RoundBox(cx, cy, s * 0.85, s * 0.85, s * 0.12), block);
        k.C.Fill(Capsule(cx - s * 0.2, cy - s * 0.85, cx + s * 0.1, cy - s * 0.1, k.H * 0.012), pen.Ink);
        k.C.Fill(Capsule(cx + s * 0.1, cy - s * 0.1, cx - s * 0.3, cy + s * 0.4, k.H * 0.012), pen.Ink);
        k.C.Fill(Capsule(cx + s * 0.1, cy - s * 0.1, cx + s * 0.85, cy + s * 0.2, k.H * 0.012), pen.Ink);
        // Four fragments at fixed offsets round the block, in units of its half size.
        for (auto [dx, dy] : {std::pair{1.6, -1.2}, std::pair{1.9, 0.3}, std::pair{1.4, 1.3}, std::pair{0.2, -1.7}}) {
            double px = cx + dx * s, py = cy + dy * s, q = s * 0.22;
            k.C.Fill(Polygon({{px - q, py - q * 0.6}, {px + q, py - q}, {px + q * 0.4, py + q}}), block);
        }
        double hx = pen.X(0.22), hy = pen.Y(0.14);
        pen.Hero(hx, hy);
        // Two speed lines behind the hero, half transparent.
        for (double o : {-1.0, 1.0})
            k.C.Fill(Capsule(hx - k.H * (0.13 - o * 0.03), hy - k.H * (0.06 + o * 0.04), hx - k.H * (0.2 - o * 0.03),
                             hy - k.H * (0.09 + o * 0.04), k.H * 0.012),
                     pen.Ink, 0.5);
        pen.Arrow(pen.X(0.32), pen.Y(0.2), cx - s * 1.3, cy - s * 0.6);
    } else if (name == "fly-touch") {
        // A touch on the fly, or the hero coming close, sends it off.
        double fx = pen.X(0.3), fy = pen.Y(0.46);
        pen.Fly(fx, fy, 0.45);
        pen.Fly(pen.X(0.8), pen.Y(0.16));
        pen.Arrow(fx + k.H * 0.26, fy - k.H * 0.1, pen.X(0.72), pen.Y(0.22));
        pen.Finger(fx + k.H * 0.1, fy + k.H * 0.02);
        pen.Taps(fx + k.H * 0.1, fy + k.H * 0.02);
    } else if (name == "ground-pull") {
        // The dark ground with its glowing rim: a hump pulled up behind the hero rolls it on; a dent
        // pressed in beside it.
        double base = pen.Y(0.5), bx = pen.X(0.32), dx = pen.X(0.76);
        // The hump raises the ground and the dent lowers it, so the surface is the base minus one
        // plus the other.
        auto surface = [&](double x) {
            double hump = std::exp(-std::pow((x - bx) / (k.W * 0.1), 2)) * k.H * 0.26;
            double dent = std::exp(-std::pow((x - dx) / (k.W * 0.07), 2)) * k.H * 0.09;
            return base - hump + dent;
        };
        auto ground = [&, surface](double x, double y) {
            return std::max({surface(x) - y, pen.X(0.08) - x, x - pen.X(0.92), y - pen.Y(0.64)});
        };
        // Same layering as in "sucker-stick": the grown copy gives the bright edge.
        k.C.Fill([&](double x, double y) { return ground(x, y) - k.H * 0.02; }, Rgb(0x8EE05A));
        k.C.Fill(ground, Rgb(0x2A2A30));
        k.C.Fill(Capsule(pen.X(0.12), base, pen.X(0.52), base, k.H * 0.008), pen.Ink, 0.35);
        pen.Hero(bx + k.W * 0.13, surface(bx + k.W * 0.13) - k.H * 0.1);
        pen.Arrow(bx + k.W * 0.2, pen.Y(0.2), bx + k.W * 0.3, pen.Y(0.2));
        pen.Finger(bx, surface(bx));
        pen.Arrow(bx - k.W * 0.12, base - k.H * 0.02, bx - k.W * 0.12, base - k.H * 0.3);
        pen.Arrow(dx, pen.Y(0.06), dx, surface(dx) - k.H * 0.03);
    } else if (name == "spring-rail") {
        // A spring on a block slid along the rail under the falling hero.
        double rail = pen.Y(0.52), from = pen.X(0.3), to = pen.X(0.7);
        Colour plank = Rgb(0xCE6A58), metal = Rgb(0xB8BEC8), cup = Rgb(0x8A4A4A);
        k.C.Fill(Capsule(pen.X(0.08), rail, pen.X(0.92), rail, k.H * 0.03), Rgb(0x9A8A6A), 0.6);
        k.C.Fill(Capsule(pen.X(0.08), rail, pen.X(0.92), rail, k.H * 0.012), pen.Ink, 0.6);
        // The faded spring at the destination is drawn before the solid one at the start.
        auto springOn = [&](double x, double opacity) {
            k.C.Fill(RoundBox(x, rail, k.W * 0.1, k.H * 0.05, k.H * 0.02), Dark(plank, 0.35), opacity);
            k.C.Fill(RoundBox(x, rail, k.W * 0.09, k.H * 0.035, k.H * 0.015), plank, opacity);
            for (int i = 0; i < 3; ++i)
                k.C.Fill(Ring(Ellipse(x, rail - k.H * (0.08 + i * 0.05), k.H * 0.07, k.H * 0.025), k.H * 0.016),
                         i % 2 ? metal : Dark(metal, 0.25), opacity);
            k.C.Fill(Ellipse(x, rail - k.H * 0.22, k.H * 0.13, k.H * 0.045), Dark(cup, 0.35), opacity);
            k.C.Fill(Ellipse(x, rail - k.H * 0.225, k.H * 0.11, k.H * 0.03), cup, opacity);
        };
        springOn(to, 0.3);
        springOn(from, 1.0);
        pen.Finger(from + k.W * 0.05, rail);
        pen.Arrow(from + k.W * 0.13, rail + k.H * 0.1, to - k.W * 0.04, rail + k.H * 0.1);
        pen.Hero(to, pen.Y(0.06));
        pen.Arrow(to + k.W * 0.09, pen.Y(0.02), to + k.W * 0.09, pen.Y(0.26));
    } else if (name == "knob-drag") {
        // The round knob dragged out of the hero's way, anywhere inside its ring.
        double cx = pen.X(0.42), cy = pen.Y(0.34), ring = k.H * 0.27, r = k.H * 0.09;
        Colour knob = Rgb(0xE0685A);
        k.C.Fill(Circle(cx, cy, ring), Rgb(0x8A8A8A), 0.25);
        k.C.Fill(Ring(Circle(cx, cy, ring), k.H * 0.025), Rgb(0x6A6A6A));
        // The ghost marks the knob's old place at the bottom of its ring; the knob is drawn near
        // the top.
        double ox = cx, oy = cy + ring - r * 1.15, nx = cx + ring * 0.15, ny = cy - ring + r * 1.2;
        pen.Ghost(ox, oy, r);
        k.C.Fill(Circle(nx, ny, r), Dark(knob, 0.4));
        k.C.Fill(Circle(nx, ny, r * 0.85), knob);
        k.C.Fill(Either(RoundBox(nx, ny, r * 0.45, r * 0.1, 1), RoundBox(nx, ny, r * 0.1, r * 0.45, 1)),
                 Light(knob, 0.5));
        pen.Arrow(ox + k.W * 0.06, oy - k.H * 0.02, nx + k.W * 0.07, ny + k.H * 0.08);
        pen.Finger(nx, ny);
        pen.Hero(cx + ring + k.W * 0.05, pen.Y(0.56));
        pen.Arrow(cx + ring + k.W * 0.13, pen.Y(0.56), pen.X(0.92), pen.Y(0.56));
    } else if (name == "spikes") {
        // Spikes kill at a touch: the hero goes over them, never onto them.
        double y = pen.Y(0.6), x0 = pen.X(0.3), x1 = pen.X(0.7);
        pen.Spikes(x0, x1, y);
        pen.Ghost(pen.X(0.5), y - k.H * 0.26, k.H * 0.08);
        pen.Cross(pen.X(0.5), y - k.H * 0.26);
        pen.RopeLine(pen.X(0.14), pen.Y(0.0), pen.X(0.33), pen.Y(0.12), false);
        pen.Hero(pen.X(0.35), pen.Y(0.14));
        pen.Arrow(pen.X(0.47), pen.Y(0.1), pen.X(0.86), pen.Y(0.1));
    }
}

void Hint(Look& k) {
    double cx = k.W / 2, cy = k.H / 2;
    // A drop shadow offset 3 and 4 units right and down and blurred by 3, then the card's dark
    // rim, then its face.
    k.C.Fill(RoundBox(cx + 3, cy + 4, k.W * 0.46, k.H * 0.44, k.Min() * 0.12), Black, 0.3, 3);
    k.C.Fill(RoundBox(cx, cy, k.W * 0.46, k.H * 0.44, k.Min() * 0.12), Dark(k.Fill, 0.5));
    k.C.Fill(RoundBox(cx, cy, k.W * 0.44, k.H * 0.41, k.Min() * 0.1), k.Fill);
    if (std::string pictogram = k.Row.Setting("pictogram"); !pictogram.empty()) {
        // The hint's own localized lines say the rest.
        HintPictogram(k, pictogram);
        return;
    }
    // A bold arrow pointing at what the hint is about.
    double ax = k.W * 0.18, ay = k.H * 0.38, bx = k.W * 0.62, by = k.H * 0.38;
    double s = k.H * 0.12;
    Colour arrow = Rgb(0xE0503A);
    // Without a pictogram the card shows a generic arrow toward a round figure.
    k.C.Fill(Capsule(ax, ay, bx - s, by, s * 0.45), arrow);
    k.C.Fill(Polygon({{bx - s * 1.2, by - s * 1.1}, {bx + s * 0.6, by}, {bx - s * 1.2, by + s * 1.1}}),
             arrow);
    k.C.Fill(Circle(k.W * 0.8, k.H * 0.38, s * 0.9), Rgb(0x6DBE45));
    k.C.Fill(Circle(k.W * 0.8 + s * 0.15, k.H * 0.38 - s * 0.1, s * 0.35), White);
    // No word under it: a picture speaks no language; the hint's own lines say the rest.
}

void Glyph(Canvas& c, const std::string& glyph, double cx, double cy, double s, Colour colour) {
    // Draws the shape grown by 0.06 s in translucent black as an outline, then the shape itself in
    // its colour. Each glyph is built from s, so it scales with it.
    auto both = [&](auto shape) {
        c.Fill([&](double x, double y) { return shape(x, y) - s * 0.06; }, Black, 0.45);
        c.Fill(shape, colour);
    };
    if (glyph == "pause") {
        both(Either(RoundBox(cx - s * 0.3, cy, s * 0.14, s * 0.55, s * 0.05),
                    RoundBox(cx + s * 0.3, cy, s * 0.14, s * 0.55, s * 0.05)));
    } else if (glyph == "play") {
        both(Polygon({{cx - s * 0.4, cy - s * 0.6}, {cx + s * 0.6, cy}, {cx - s * 0.4, cy + s * 0.6}}));
    } else if (glyph == "restart") {
        // A thick ring with a wedge cut out at the upper right, where the arrowhead is added.
        auto arc = Cut(Ring(Circle(cx, cy, s * 0.5), s * 0.2),
                       Polygon({{cx, cy}, {cx + s, cy - s * 0.9}, {cx + s, cy - s * 0.1}}));
        both(Either(arc, Polygon({{cx + s * 0.25, cy - s * 0.72},
                                  {cx + s * 0.85, cy - s * 0.55},
                                  {cx + s * 0.5, cy - s * 0.05}})));
    } else if (glyph == "menu") {
        both(Either(Either(RoundBox(cx, cy - s * 0.4, s * 0.6, s * 0.1, s * 0.05),
                           RoundBox(cx, cy, s * 0.6, s * 0.1, s * 0.05)),
                    RoundBox(cx, cy + s * 0.4, s * 0.6, s * 0.1, s * 0.05)));
    } else if (glyph == "sound") {
        auto speaker = Polygon({{cx - s * 0.6, cy - s * 0.2},
                                {cx - s * 0.3, cy - s * 0.2},
                                {cx + s * 0.05, cy - s * 0.55},
                                {cx + s * 0.05, cy + s * 0.55},
                                {cx - s * 0.3, cy + s * 0.2},
                                {cx - s * 0.6, cy + s * 0.2}});
        // The waves keep only what is right of the speaker and inside a cone where |y − cy| is
        // under 0.9 × (x − cx).
        auto waves = Both(Either(Ring(Circle(cx + s * 0.05, cy, s * 0.35), s * 0.1),
                                 Ring(Circle(cx + s * 0.05, cy, s * 0.62), s * 0.1)),
                          [=](double x, double y) {
                              return std::max(cx + s * 0.2 - x, std::abs(y - cy) - (x - cx) * 0.9);
                          });
        both(Either(speaker, waves));
    } else if (glyph == "music") {
        auto heads = Either(Ellipse(cx - s * 0.35, cy + s * 0.45, s * 0.2, s * 0.15),
                            Ellipse(cx + s * 0.4, cy + s * 0.3, s * 0.2, s * 0.15));
        auto stems = Either(RoundBox(cx - s * 0.18, cy - s * 0.1, s * 0.05, s * 0.55, 0),
                            RoundBox(cx + s * 0.57, cy - s * 0.25, s * 0.05, s * 0.55, 0));
        auto beam = Polygon({{cx - s * 0.23, cy - s * 0.65},
                             {cx + s * 0.62, cy - s * 0.8},
                             {cx + s * 0.62, cy - s * 0.6},
                             {cx - s * 0.23, cy - s * 0.45}});
        both(Either(Either(heads, stems), beam));
    } else if (glyph == "lock") {
        // The shackle is the upper part of a ring, above y = cy − 0.1 s.
        auto shackle = Both(Ring(Circle(cx, cy - s * 0.2, s * 0.32), s * 0.14),
                            [=](double, double y) { return y - (cy - s * 0.1); });
        auto legs = Either(RoundBox(cx - s * 0.32, cy - s * 0.05, s * 0.07, s * 0.15, 0),
                           RoundBox(cx + s * 0.32, cy - s * 0.05, s * 0.07, s * 0.15, 0));
        // The body has a keyhole cut out of it.
        auto body = Cut(RoundBox(cx, cy + s * 0.3, s * 0.5, s * 0.35, s * 0.08),
                        Capsule(cx, cy + s * 0.2, cx, cy + s * 0.42, s * 0.08));
        both(Either(Either(shackle, legs), body));
    } else if (glyph == "skip") {
        both(Either(
            Either(
                Polygon({{cx - s * 0.65, cy - s * 0.5}, {cx - s * 0.1, cy}, {cx - s * 0.65, cy + s * 0.5}}),
                Polygon({{cx - s * 0.1, cy - s * 0.5}, {cx + s * 0.45, cy}, {cx - s * 0.1, cy + s * 0.5}})),
            RoundBox(cx + s * 0.55, cy, s * 0.08, s * 0.5, 0)));
    } else if (glyph == "back") {
        both(Either(
            Polygon({{cx - s * 0.65, cy}, {cx - s * 0.05, cy - s * 0.55}, {cx - s * 0.05, cy + s * 0.55}}),
            RoundBox(cx + s * 0.2, cy, s * 0.4, s * 0.15, s * 0.05)));
    } else if (glyph == "disabled") {
        // Drawn without the black outline that the other glyphs get.
        c.Fill(Ring(Circle(cx, cy, s * 0.62), s * 0.16), colour);
        c.Fill(Capsule(cx - s * 0.44, cy + s * 0.44, cx + s * 0.44, cy - s * 0.44, s * 0.08), colour);
    } else if (glyph == "headphones") {
        // Only the upper half of the ring forms the band.
        auto band = Both(Ring(Circle(cx, cy, s * 0.6), s * 0.12), [=](double, double y) { return y - cy; });
        auto cups = Either(RoundBox(cx - s * 0.6, cy + s * 0.2, s * 0.14, s * 0.3, s * 0.08),
                           RoundBox(cx + s * 0.6, cy + s * 0.2, s * 0.14, s * 0.3, s * 0.08));
        both(Either(band, cups));
    }
}

void Icon(Look& k) {
    // The glyph defaults to "play" and is as large as 0.6 of the shorter side.
    Glyph(k.C, k.Row.Setting("glyph", "play"), k.W / 2, k.H / 2, k.Min() * 0.6, k.Fill);
}

void Button(Look& k) {
    // A pressed button reverses its gradient and drops its shine.
    bool pressed = k.Row.Setting("pressed") == "1";
    double cx = k.W / 2, cy = k.H / 2, hw = k.W * 0.47, hh = k.H * 0.44, radius = k.Min() * 0.22;
    // The shadow is offset 3 % of the height downward and blurred by 2 units.
    k.C.Fill(RoundBox(cx, cy + k.H * 0.03, hw, hh, radius), Black, 0.3, 2);
    k.C.Fill(RoundBox(cx, cy, hw, hh, radius), Dark(k.Fill, 0.5));
    // The face is inset a fixed 2 units, leaving that much dark rim at any size.
    k.C.Shade(RoundBox(cx, cy, hw - 2, hh - 2, radius - 1), [&](double, double y) {
        double v = Clamp01((y - (cy - hh)) / (2 * hh));
        return pressed ? Mix(Dark(k.Fill, 0.2), Light(k.Fill, 0.1), v)
                       : Mix(Light(k.Fill, 0.3), Dark(k.Fill, 0.1), v);
    });
    if (!pressed)
        k.C.Fill(RoundBox(cx, cy - hh * 0.55, hw * 0.85, hh * 0.2, hh * 0.2), White, 0.25);
    std::string glyph = k.Row.Setting("glyph");
    // An empty glyph or "none" leaves the button plain.
    if (!glyph.empty() && glyph != "none")
        Glyph(k.C, glyph, cx, cy, k.H * 0.5, White);
}

// A rounded plate to lay under a text: white, to be tinted, with a darker rim.
void Plate(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, radius = k.H * 0.32;
    // The outer rim is inset half a unit so its soft edge stays inside the frame; the face inset
    // of 2.5 units leaves a 2-unit rim.
    k.C.Fill(RoundBox(cx, cy, k.W / 2 - 0.5, k.H / 2 - 0.5, radius), Dark(k.Fill, 0.35));
    k.C.Fill(RoundBox(cx, cy, k.W / 2 - 2.5, k.H / 2 - 2.5, radius - 2), k.Fill);
}

// The record badge: a banner with notched tails, a rim and a shine, its middle left plain for the
// word the game lays on it in the player's language.
void Badge(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, hw = k.W / 2 - 1, hh = k.H / 2 - 1;
    Colour tail = Dark(k.Fill, 0.35);
    // The two tails mirror each other, each a five-sided flag notched inward at its outer end.
    for (int side : {-1, 1}) {
        double outer = cx + side * hw, inner = cx + side * hw * 0.7;
        k.C.Fill(Polygon({{inner, cy - hh * 0.62},
                          {outer, cy - hh * 0.62},
                          {outer - side * k.W * 0.06, cy},
                          {outer, cy + hh * 0.62},
                          {inner, cy + hh * 0.62}}),
                 tail);
    }
    // The shadow is offset 2 units and blurred by 2.
    k.C.Fill(RoundBox(cx + 2, cy + 2, hw * 0.84, hh * 0.94, hh * 0.3), Black, 0.25, 2);
    k.C.Fill(RoundBox(cx, cy, hw * 0.84, hh * 0.94, hh * 0.3), Dark(k.Fill, 0.45));
    k.C.Fill(RoundBox(cx, cy, hw * 0.84 - 2.5, hh * 0.94 - 2.5, hh * 0.25), k.Fill);
    // The shine along the top edge, clear of the word's place in the middle.
    k.C.Fill(RoundBox(cx, cy - hh * 0.72, hw * 0.72, hh * 0.07, hh * 0.07), White, 0.3);
}

// A picture speaks no language: the only words painted are the game's and the engine's names; every
// other text a player reads is a label from the string tables.
bool PaintableText(const std::string& text) {
    // Only the two fixed words and non-empty all-digit strings pass; an empty text fails.
    return text == "LUMBRIX" || text == "TARVEL_2D" ||
           (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }));
}

void TextLook(Look& k) {
    // The text setting wins over the row name.
    const std::string text = k.Row.Setting("text", k.Row.Name);
    if (!PaintableText(text))
        throw std::runtime_error(k.Row.Group + "/" + k.Row.Name + ": the word \"" + text +
                                 "\" would be painted into a picture; lay a label of the string tables on it");
    // The line is 0.55 of the height and shrinks to 0.92 of the width if longer.
    Text(k.C, Spaced(text), k.W / 2, k.H / 2, k.H * 0.55, k.Fill, k.W * 0.92);
}

// A band that repeats seamlessly along its length: shaded across, patterned along.
// band=F: its thickness as a share of the height (0.84); at=F: its middle, as a share of the height
// from the top (0.5), for a rule that must lie at one height of its frame.
void Strip(Look& k) {
    bool twist = k.Row.Setting("twist") == "1";
    // With grow, the band reaches (frame + 1) / frames of the width, so the last frame is full:
    // four frames give 0.25, 0.5, 0.75 and 1.
    double grow = k.Row.Setting("grow") == "1" ? (k.Frame + 1.0) / std::max(1, k.Row.Frames) : 1.0;
    // Growing bands stay still; other clips slide their pattern.
    double shift = k.Row.IsClip && !(k.Row.Setting("grow") == "1") ? k.T : 0.0;
    // A whole number of stripe periods, each near 1.3 heights long, fits the width so the band's
    // ends match when tiled: W = 200 and H = 40 give 3.85, rounded to 4.
    int periods = std::max(1, static_cast<int>(std::lround(k.W / (k.H * 1.3))));
    const std::string band = k.Row.Setting("band");
    double cy = k.H * std::stod(k.Row.Setting("at", "0.5"));
    double half = band.empty() ? k.H * 0.42 : k.H * std::stod(band) / 2;
    // Inside within half of the band's middle line, and left of the growing end.
    k.C.Shade([=](double x, double y) { return std::max(std::abs(y - cy) - half, x - k.W * grow); },
              [&](double x, double y) {
                  double across = (y - cy) / half;
                  // along advances by shift whole periods over the clip, so the pattern moves one
                  // full period and loops.
                  double along = (x / k.W + shift / periods) * periods;
                  // "twist" slants the stripes by mixing the position across the band into their
                  // phase.
                  double stripe = twist ? 0.5 + 0.5 * std::sin(2 * Pi * (along + across * 0.5))
                                        : 0.5 + 0.5 * std::cos(2 * Pi * along);
                  // The band is lightest along its middle and darkest at both edges.
                  Colour base = Mix(Light(k.Fill, 0.35), Dark(k.Fill, 0.45), std::abs(across));
                  return Mix(base, Dark(k.Fill, 0.3), stripe * 0.45);
              });
}

void Egg(Look& k) {
    double cx = k.W / 2, cy = k.H * 0.55, rx = k.W * 0.42, ry = k.H * 0.42;
    auto egg = [=](double x, double y) {
        // widen grows with y, so the egg is 1.18 times wider at its bottom and 0.82 at its top.
        double widen = 1.0 + 0.18 * (y - cy) / ry;
        double dx = (x - cx) / (rx * widen), dy = (y - cy) / ry;
        // Like Ellipse, only the sign is exact, and the value is scaled by rx.
        return (std::sqrt(dx * dx + dy * dy) - 1.0) * rx;
    };
    // The outline is the egg grown by 1.5 units.
    k.C.Fill([=](double x, double y) { return egg(x, y) - 1.5; }, Dark(k.Fill, 0.5));
    k.C.Shade(egg, [&](double x, double y) {
        return Mix(Light(k.Fill, 0.4), Dark(k.Fill, 0.2), Clamp01((x - cx + y - cy) / (2 * rx) + 0.5));
    });
    Random random(Seed(k.Row));
    for (int i = 0; i < 6; ++i) {
        const double x = cx + (random.Next() - 0.5) * rx * 1.4;
        const double y = cy + (random.Next() - 0.5) * ry * 1.4;
        const double radius = k.Min() * (0.04 + 0.04 * random.Next());
        // The spots are clipped to the egg.
        k.C.Fill(Both(egg, Circle(x, y, radius)), Dark(k.Fill, 0.35), 0.8);
    }
}

// A cactus whose arms reach the frame's sides and whose trunk runs from its flower at the top edge to
// the bottom edge: levels scale it over the body that pricks.
void Cactus(Look& k) {
    double cx = k.W / 2;
    Colour green = k.Fill;
    const double trunk = k.W * 0.2, arm = k.W * 0.09, flower = k.W * 0.16;
    // The arms' outer edges sit half a unit inside the frame's sides.
    const double armL = arm + 0.5, armR = k.W - 0.5 - arm;
    // The trunk's lower end is centred one radius above the bottom, so its round end touches the
    // bottom edge.
    auto body =
        Either(Capsule(cx, k.H - trunk, cx, k.H * 0.22, trunk),
               Either(Either(Capsule(cx, k.H * 0.6, armL, k.H * 0.6, arm), Capsule(armL, k.H * 0.6, armL, k.H * 0.38, arm)),
                      Either(Capsule(cx, k.H * 0.5, armR, k.H * 0.5, arm), Capsule(armR, k.H * 0.5, armR, k.H * 0.3, arm))));
    k.C.Fill([=](double x, double y) { return body(x, y) - 1.5; }, Dark(green, 0.55));
    k.C.Shade(body, [&](double x, double) {
        return Mix(Light(green, 0.3), Dark(green, 0.2), Clamp01((x - cx) / k.W + 0.5));
    });
    for (int i = 0; i < 6; ++i) {
        double y = k.H * (0.3 + 0.1 * i);
        k.C.Fill(Capsule(cx - k.W * 0.2, y, cx - k.W * 0.3, y - 3, 0.5), Rgb(0xF0F0D0));
        k.C.Fill(Capsule(cx + k.W * 0.2, y + 4, cx + k.W * 0.3, y + 1, 0.5), Rgb(0xF0F0D0));
    }
    // The star's first point is at the top, and centring it one outer radius down puts that point
    // on the top edge.
    k.C.Fill(Polygon(Star(cx, flower, flower, k.W * 0.07, 5, 0)), Rgb(0xE86FA8));
}

void Flower(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.46;
    // Over the clip the petals turn by one petal spacing (π/3), so the loop repeats cleanly.
    double turn = k.Row.IsClip ? k.T * Pi / 3 : 0;
    for (int i = 0; i < 6; ++i) {
        double a = turn + i * Pi / 3;
        double px = cx + std::cos(a) * r * 0.55, py = cy + std::sin(a) * r * 0.55;
        k.C.Fill(Circle(px, py, r * 0.45), Dark(k.Fill, 0.4));
        k.C.Fill(Circle(px, py, r * 0.4), Light(k.Fill, 0.15));
    }
    k.C.Fill(Circle(cx, cy, r * 0.42), Rgb(0x7A3A1A));
    k.C.Fill(Circle(cx, cy, r * 0.34), Rgb(0xF0C040));
    // Five dots at steps of 1.3 radians round the centre.
    for (int i = 0; i < 5; ++i)
        k.C.Fill(Circle(cx + std::cos(i * 1.3) * r * 0.18, cy + std::sin(i * 1.3) * r * 0.18, r * 0.05),
                 Rgb(0x9A6A1A));
}

void Leaf(Look& k) {
    bool wing = k.Row.Setting("wing") == "1";
    double cx = k.W / 2, cy = k.H / 2;
    // Clip tilt runs from −0.24 radians at the first frame toward +0.36.
    double tilt = k.Row.IsClip ? (k.T - 0.4) * 0.6 : 0;
    double ca = std::cos(tilt), sa = std::sin(tilt);
    // Rotates each sample point about the centre, which turns the shape by the tilt.
    auto rotate = [=](auto shape) {
        return [=](double x, double y) {
            double dx = x - cx, dy = y - cy;
            return shape(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca);
        };
    };
    // The leaf is the lens where two circles of radius 0.6 W overlap. off puts their crossing
    // points about 0.447 W from the centre, near the frame's sides. bulge is then capped so that
    // the lens is at least 0.45 H tall on each side of its middle line. With W = 50 and H = 20, r
    // = 30, off = 20 and the cap is 21, so bulge is 20; the lens is 10 tall on each side and about
    // 22.4 wide.
    double r = k.W * 0.6, off = std::sqrt(std::max(0.0, r * r - k.W * k.W * 0.2));
    double bulge = std::min(off, r - k.H * 0.45);
    auto leaf = rotate(Both(Circle(cx, cy - bulge, r), Circle(cx, cy + bulge, r)));
    // "wing" draws a translucent lens with a rim only: no shading and no veins.
    if (wing) {
        k.C.Fill(leaf, k.Fill, 0.7);
        k.C.Fill(rotate(Ring(Both(Circle(cx, cy - bulge, r), Circle(cx, cy + bulge, r)), 1.2)),
                 Dark(k.Fill, 0.5), 0.8);
        return;
    }
    // The outline is the lens grown by 1.2 units.
    k.C.Fill([=](double x, double y) { return leaf(x, y) - 1.2; }, Dark(k.Fill, 0.5));
    k.C.Shade(leaf, [&](double, double y) {
        return Mix(Light(k.Fill, 0.3), Dark(k.Fill, 0.15), Clamp01((y - cy) / k.H + 0.5));
    });
    // The midrib and three pairs of veins, all clipped to the leaf and turned with it.
    k.C.Fill(Both(leaf, rotate(Capsule(k.W * 0.08, cy, k.W * 0.9, cy, k.Min() * 0.025 + 0.4))),
             Dark(k.Fill, 0.4));
    for (int i = 1; i < 4; ++i) {
        double x = k.W * (0.15 + 0.2 * i);
        k.C.Fill(Both(leaf, rotate(Capsule(x, cy, x + k.W * 0.12, cy - k.H * 0.25, 0.5))), Dark(k.Fill, 0.3));
        k.C.Fill(Both(leaf, rotate(Capsule(x, cy, x + k.W * 0.12, cy + k.H * 0.25, 0.5))), Dark(k.Fill, 0.3));
    }
}

void Petal(Look& k) {
    double cx = k.W / 2, cy = k.H / 2;
    k.C.Fill(Ellipse(cx, cy, k.W * 0.47, k.H * 0.4), Dark(k.Fill, 0.45));
    k.C.Shade(Ellipse(cx, cy, k.W * 0.44, k.H * 0.35), [&](double x, double) {
        return Mix(Light(k.Fill, 0.35), k.Fill, Clamp01((x - cx) / k.W + 0.5));
    });
}

void Rose(Look& k) {
    // "bloom=1" opens from 0.35 to nearly full size with a stem and leaf; other clips breathe
    // between 0.85 and 1.
    double bloom =
        k.Row.Setting("bloom") == "1" ? 0.35 + 0.65 * k.T : (k.Row.IsClip ? 0.85 + 0.15 * k.T : 1.0);
    double cx = k.W / 2, cy = k.H * 0.45, r = k.Min() * 0.42 * bloom;
    if (k.Row.Setting("bloom") == "1") {
        k.C.Fill(Capsule(cx, k.H * 0.98, cx, cy, k.W * 0.03), Rgb(0x3C8A2A));
        k.C.Fill(Ellipse(cx + k.W * 0.12, k.H * 0.75, k.W * 0.12, k.H * 0.04), Rgb(0x4CA03A));
    }
    // Three rings of 6, 5 and 4 petals, each ring smaller, turned 0.5 radians against the last and
    // lighter.
    for (int ring = 0; ring < 3; ++ring) {
        double rr = r * (1.0 - 0.3 * ring);
        int petals = 6 - ring;
        for (int i = 0; i < petals; ++i) {
            double a = i * 2 * Pi / petals + ring * 0.5;
            double px = cx + std::cos(a) * rr * 0.45, py = cy + std::sin(a) * rr * 0.4;
            Colour c = Mix(k.Fill, Light(k.Fill, 0.3), ring * 0.3);
            k.C.Fill(Circle(px, py, rr * 0.5 + 1), Dark(k.Fill, 0.5));
            k.C.Fill(Circle(px, py, rr * 0.5), c);
        }
    }
    k.C.Fill(Ring(Circle(cx, cy, r * 0.15), r * 0.05), Dark(k.Fill, 0.5));
}

void Stem(Look& k) {
    // bend starts negative and turns positive at t = 0.2, so the stem curls one way and then the
    // other over the clip.
    double bend = (k.T - 0.2) * 1.4;
    double x = k.W / 2, y = k.H * 0.98, a = -Pi / 2;
    // The stem is walked up in 20 steps covering 0.9 of the height; its angle changes more at each
    // step, so the top curls most.
    double step = k.H * 0.9 / 20;
    for (int i = 0; i < 20; ++i) {
        double nx = x + std::cos(a) * step, ny = y + std::sin(a) * step;
        // The thickness tapers from 1.1 to 0.34 of 0.07 × W.
        k.C.Fill(Capsule(x, y, nx, ny, k.W * 0.07 * (1.1 - i / 25.0)), k.Fill);
        // Leaves sprout at steps 8 and 13 on opposite sides.
        if (i == 8 || i == 13) {
            double side = i == 8 ? 1 : -1;
            k.C.Fill(Ellipse(nx + side * k.W * 0.18, ny, k.W * 0.18, k.W * 0.07), Light(k.Fill, 0.15));
        }
        x = nx, y = ny;
        a += bend * 0.08 * (i / 20.0);
    }
    // The bud sits where the walk ends.
    k.C.Fill(Circle(x, y, k.W * 0.12), Rgb(0xD83A5A));
}

void Drop(Look& k) {
    double fall = k.Row.IsClip ? k.T : 0;
    // Over the clip the drop moves down by 0.2 of the height and shrinks by a fifth.
    double cx = k.W / 2, cy = k.H * (0.45 + 0.2 * fall), r = k.W * 0.32 * (1 - 0.2 * fall);
    // A circle joined with a triangle gives the pointed top.
    auto drop = Either(Circle(cx, cy + r * 0.2, r),
                       Polygon({{cx - r * 0.9, cy}, {cx, cy - r * 2.2}, {cx + r * 0.9, cy}}));
    k.C.Fill([=](double x, double y) { return drop(x, y) - 1.2; }, Dark(k.Fill, 0.45));
    k.C.Fill(drop, k.Fill);
    k.C.Fill(Ellipse(cx - r * 0.35, cy, r * 0.18, r * 0.35), White, 0.8);
}

void Puddle(Look& k) {
    // Still rows show the ripple at 0.3.
    double cx = k.W / 2, cy = k.H / 2, ripple = k.Row.IsClip ? k.T : 0.3;
    k.C.Fill(Ellipse(cx, cy, k.W * 0.48, k.H * 0.45), Dark(k.Fill, 0.4));
    k.C.Fill(Ellipse(cx, cy, k.W * 0.45, k.H * 0.38), k.Fill);
    // The ripple ring widens from 0.4 to nearly 1.4 of its base radii over the clip.
    k.C.Fill(Ring(Ellipse(cx, cy, k.W * 0.3 * (0.4 + ripple), k.H * 0.25 * (0.4 + ripple)), 1.2), White, 0.7);
}

// "handle=ring": the start of a rope that can be carried, a ring round the knob (and round the eye
// over it) with four notches pointing out, in the rope's colours.
void KnobRing(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.35, w = k.Min() * 0.1;
    Colour rope = k.Fill, dark = Dark(rope, 0.55);
    for (int i = 0; i < 4; ++i) {
        double a = i * Pi / 2, ux = std::cos(a), uy = std::sin(a), half = k.Min() * 0.07;
        double inner = r, outer = k.Min() * 0.49;
        // Each notch is a triangle from the ring's radius to 0.49 of the shorter side.
        auto notch = Polygon({{cx + ux * inner - uy * half * 1.3, cy + uy * inner + ux * half * 1.3},
                              {cx + ux * outer, cy + uy * outer},
                              {cx + ux * inner + uy * half * 1.3, cy + uy * inner - ux * half * 1.3}});
        // The notch's outline is the notch grown by 1 unit.
        k.C.Fill([&](double x, double y) { return notch(x, y) - 1.0; }, dark);
        k.C.Fill(notch, Light(rope, 0.35));
    }
    // The ring's outline is the same ring 2 units wider.
    k.C.Fill(Ring(Circle(cx, cy, r), w + 2.0), dark);
    k.C.Shade(Ring(Circle(cx, cy, r), w), [&](double x, double y) {
        return Mix(Light(rope, 0.4), Dark(rope, 0.2), Clamp01((x - cx + y - cy) / (2 * r) + 0.5));
    });
}

void Knob(Look& k) {
    bool carried = k.Row.Setting("handle") == "ring";
    // The ring is painted first and the knob over it.
    if (carried)
        KnobRing(k);
    // A carried knob is 0.175 of the shorter side across, which fits inside the ring's inner edge
    // at 0.30.
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * (carried ? 0.175 : 0.42);
    // The wobble stretches one axis and shrinks the other by the same factor, keeping the area.
    double wobble = k.Row.IsClip ? 1.0 + 0.08 * std::sin(2 * Pi * k.T) : 1.0;
    k.C.Fill(Ellipse(cx, cy, r * wobble + 1.5, r / wobble + 1.5), Dark(k.Fill, 0.55));
    k.C.Shade(Ellipse(cx, cy, r * wobble, r / wobble), [&](double x, double y) {
        return Mix(Light(k.Fill, 0.35), Dark(k.Fill, 0.2), Clamp01((x - cx + y - cy) / (2 * r) + 0.5));
    });
    k.C.Fill(Ring(Circle(cx, cy, r * 0.55), r * 0.1), Dark(k.Fill, 0.3), 0.8);
    k.C.Glow(cx - r * 0.35, cy - r * 0.35, r * 0.45, White, 0.6);
}

// A plank of wood: the picture of a block's body, so it fills its frame to the edges (a body drawn
// smaller than it is leaves what rests on it floating). "round=1": a knob filling its frame.
// "plate=<rows>": the plank fills the top rows only, and "handle=<dy>,<r>" hangs a round grip of
// radius r under it, dy pixels below the plank's middle (a rail platform's body has one).
void Platform(Look& k) {
    double cx = k.W / 2, cy = k.H / 2;
    if (k.Row.Setting("round") == "1") {
        double r = k.Min() * 0.5;
        k.C.Fill(Circle(cx, cy, r), Dark(k.Fill, 0.5));
        k.C.Shade(Circle(cx, cy, r * 0.9), [&](double x, double y) {
            return Mix(Light(k.Fill, 0.3), Dark(k.Fill, 0.15), Clamp01((x - cx + y - cy) / (2 * r) + 0.5));
        });
        k.C.Fill(Ring(Circle(cx, cy, r * 0.6), r * 0.08), Dark(k.Fill, 0.35));
        k.C.Fill(Either(RoundBox(cx, cy, r * 0.3, r * 0.07, 1), RoundBox(cx, cy, r * 0.07, r * 0.3, 1)),
                 Light(k.Fill, 0.5));
        return;
    }
    // Without plate, the plank is the whole height; the default passes through std::to_string and
    // std::stod.
    const double plate = std::stod(k.Row.Setting("plate", std::to_string(k.H)));
    cy = plate / 2;
    const std::string handle = k.Row.Setting("handle");
    // The grip is painted before the plank, so the plank covers its upper part.
    if (!handle.empty()) {
        const std::pair<double, double> at = NumberPair(handle);
        const double dy = at.first, r = at.second;
        k.C.Fill(Circle(cx, cy + dy, r), Dark(k.Fill, 0.5));
        k.C.Shade(Circle(cx, cy + dy, r - 2), [&](double x, double y) {
            return Mix(Light(k.Fill, 0.2), Dark(k.Fill, 0.25), Clamp01((x - cx + y - cy - dy) / (2 * r) + 0.5));
        });
    }
    double hw = k.W / 2, hh = plate / 2;
    // Corners are capped at 3 units and shrink for thin planks.
    k.C.Fill(RoundBox(cx, cy, hw, hh, std::min(3.0, hh * 0.3)), Dark(k.Fill, 0.5));
    k.C.Shade(RoundBox(cx, cy, hw - 2, hh - 2, std::min(2.5, hh * 0.25)), [&](double x, double y) {
        // The grain is a sine across y whose phase wavers slowly along x.
        double grain = 0.5 + 0.5 * std::sin(y * 1.3 + std::sin(x * 0.08) * 2.0);
        return Mix(Light(k.Fill, 0.2), Dark(k.Fill, 0.15), grain * 0.6 + Clamp01((y - cy) / plate + 0.5) * 0.4);
    });
    // Two dark pegs near the ends.
    for (int side = -1; side <= 1; side += 2)
        k.C.Fill(Circle(cx + side * hw * 0.85, cy, hh * 0.3), Dark(k.Fill, 0.4));
}

void Fly(Look& k) {
    double cx = k.W / 2, cy = k.H * 0.58;
    // Stills take 0.5, a wing half raised.
    double flap = k.Row.IsClip ? std::sin(2 * Pi * k.T) : 0.5;
    if (k.Row.Setting("body") == "1") {
        // The body alone, a ball on short legs: its wings and eye are nodes of their own.
        double r = k.H * 0.36;
        cy = k.H * 0.44;
        for (int i = -1; i <= 1; ++i)
            k.C.Fill(Capsule(cx + i * r * 0.4, cy + r * 0.6, cx + i * r * 0.6, k.H * 0.95, 0.8),
                     Dark(k.Fill, 0.4));
        k.C.Fill(Circle(cx, cy, r + 1.2), Dark(k.Fill, 0.45));
        k.C.Shade(Circle(cx, cy, r), [&](double x, double y) {
            return Mix(Light(k.Fill, 0.35), Dark(k.Fill, 0.15), Clamp01((x - cx + y - cy) / (2 * r) + 0.5));
        });
        return;
    }
    // The wings rise and thicken as flap grows.
    for (int side = -1; side <= 1; side += 2)
        k.C.Fill(Ellipse(cx + side * k.W * 0.2, cy - k.H * (0.22 + 0.12 * flap), k.W * 0.2,
                         k.H * 0.15 * (0.6 + 0.4 * flap)),
                 Rgb(0xD8F0FF), 0.75);
    k.C.Fill(Ellipse(cx, cy, k.W * 0.24, k.H * 0.22), k.Fill);
    k.C.Fill(Circle(cx + k.W * 0.22, cy - k.H * 0.05, k.H * 0.14), Dark(k.Fill, 0.3));
    k.C.Fill(Circle(cx + k.W * 0.26, cy - k.H * 0.08, k.H * 0.06), Rgb(0xE04040));
    // Three thin legs under the body.
    for (int i = -1; i <= 1; ++i)
        k.C.Fill(Capsule(cx + i * k.W * 0.08, cy + k.H * 0.15, cx + i * k.W * 0.12, cy + k.H * 0.33, 0.6),
                 Dark(k.Fill, 0.4));
}

void Creature(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.44;
    // Clips swell by up to 6 % once per cycle.
    double pulse = k.Row.IsClip ? 1.0 + 0.06 * std::sin(2 * Pi * k.T) : 1.0;
    k.C.Fill(Circle(cx, cy, r * pulse + 1.5), Dark(k.Fill, 0.55));
    k.C.Shade(Circle(cx, cy, r * pulse), [&](double x, double y) {
        return Mix(Light(k.Fill, 0.3), Dark(k.Fill, 0.2), Clamp01((x - cx + y - cy) / (2 * r) + 0.5));
    });
    // Random comes from the row's seed alone, so every frame has the same spots.
    Random random(Seed(k.Row));
    for (int i = 0; i < 5; ++i) {
        const double x = cx + (random.Next() - 0.5) * r;
        const double y = cy + (random.Next() - 0.5) * r;
        k.C.Fill(Circle(x, y, r * 0.1), Dark(k.Fill, 0.3), 0.7);
    }
    k.C.Fill(Ellipse(cx, cy + r * 0.45, r * 0.3, r * 0.12), Rgb(0x3A0A1A));
}

void Legs(Look& k) {
    // Five legs spread across the width, with phases 0.2 apart so the sway runs along them.
    for (int i = 0; i < 5; ++i) {
        double x = k.W * (0.15 + 0.175 * i),
               sway = (k.Row.IsClip ? std::sin(2 * Pi * (k.T + i * 0.2)) : 0.0) * k.W * 0.04;
        k.C.Fill(Capsule(x, k.H * 0.1, x + sway + (i - 2) * k.W * 0.03, k.H * 0.88, k.W * 0.035), k.Fill);
        k.C.Fill(Circle(x + sway + (i - 2) * k.W * 0.03, k.H * 0.88, k.W * 0.05), Dark(k.Fill, 0.3));
    }
}

void Gear(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.47;
    // Clips turn by t × π/8 over the cycle.
    double turn = k.Row.IsClip ? k.T * Pi / 8 : 0;
    std::vector<Point> teeth;
    for (int i = 0; i < 32; ++i) {
        double a = turn + i * Pi / 16;
        // (i / 2) % 2 puts vertices in pairs, two outer then two inner, so the 32 vertices form 8
        // flat-topped teeth.
        double rr = (i / 2) % 2 == 0 ? r : r * 0.82;
        teeth.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    k.C.Fill(Polygon(teeth), Dark(k.Fill, 0.45));
    k.C.Fill(Circle(cx, cy, r * 0.74), k.Fill);
    k.C.Fill(Circle(cx, cy, r * 0.3), Dark(k.Fill, 0.5));
    k.C.Fill(Circle(cx, cy, r * 0.18), Light(k.Fill, 0.4));
}

void Arrow(Look& k) {
    double grow = k.Row.IsClip ? 0.6 + 0.4 * k.T : 1.0;
    // A clip's arrow grows from 0.6 to nearly full length; the head is the last 40 % of it.
    double cy = k.H / 2, end = k.W * 0.95 * grow;
    k.C.Fill(Either(RoundBox(end * 0.35, cy, end * 0.33, k.H * 0.16, 2),
                    Polygon({{end * 0.6, cy - k.H * 0.45}, {end, cy}, {end * 0.6, cy + k.H * 0.45}})),
             k.Fill);
}

void Stick(Look& k) {
    double cx = k.W / 2;
    k.C.Fill(RoundBox(cx, k.H / 2, k.W * 0.4, k.H * 0.48, k.W * 0.3), Dark(k.Fill, 0.45));
    k.C.Fill(RoundBox(cx, k.H / 2, k.W * 0.32, k.H * 0.46, k.W * 0.25), k.Fill);
    // "angry=1" adds one eye and a slanted brow near the top.
    if (k.Row.Setting("angry") == "1") {
        double ey = k.H * 0.2;
        k.C.Fill(Circle(cx, ey, k.W * 0.18), White);
        k.C.Fill(Circle(cx, ey + 1, k.W * 0.08), Black);
        k.C.Fill(Capsule(cx - k.W * 0.3, ey - k.W * 0.35, cx + k.W * 0.3, ey - k.W * 0.15, 1.2), Black);
    }
}

void Cross(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.38;
    auto x = Either(Capsule(cx - r, cy - r, cx + r, cy + r, r * 0.2),
                    Capsule(cx - r, cy + r, cx + r, cy - r, r * 0.2));
    // The outline is the X grown by 1.5 units.
    k.C.Fill([=](double px, double py) { return x(px, py) - 1.5; }, Dark(k.Fill, 0.5));
    k.C.Fill(x, k.Fill);
}

void Planet(Look& k) {
    Random random(Seed(k.Row));
    // A ring leaves less room, so the ball drops to 0.32 of the shorter side.
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * (k.Row.Setting("ring") == "1" ? 0.32 : 0.42);
    // Clips slide the surface marks sideways by up to 0.3 r.
    double turn = k.Row.IsClip ? k.T * r * 0.3 : 0;
    k.C.Glow(cx, cy, r * 1.25, Light(k.Fill, 0.5), 0.5);
    auto ball = Circle(cx, cy, r);
    k.C.Shade(ball, [&](double x, double y) {
        return Mix(Light(k.Fill, 0.35), Dark(k.Fill, 0.5), Clamp01((x - cx + y - cy) / (2.2 * r) + 0.5));
    });
    // "ocean=1" draws five wave bands; any other row draws six craters.
    if (k.Row.Setting("ocean") == "1") {
        for (int i = 0; i < 5; ++i) {
            double y = cy - r * 0.6 + i * r * 0.3;
            k.C.Fill(Both(ball, Ring(Ellipse(cx + turn, y + r * 0.6, r * 0.9, r * 0.6), 1.2)),
                     Light(k.Fill, 0.5), 0.7);
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            double x = cx + (random.Next() - 0.5) * r * 1.5 + turn, y = cy + (random.Next() - 0.5) * r * 1.5;
            double rr = r * (0.08 + 0.14 * random.Next());
            k.C.Fill(Both(ball, Circle(x, y, rr)), Dark(k.Fill, 0.3), 0.8);
            k.C.Fill(Both(ball, Circle(x - rr * 0.2, y - rr * 0.2, rr * 0.6)), Dark(k.Fill, 0.15), 0.8);
        }
    }
    if (k.Row.Setting("ring") == "1")
        k.C.Fill(Cut(Ring(Ellipse(cx, cy, r * 1.5, r * 0.4), r * 0.12),
                     [=](double x, double y) { return y < cy ? std::hypot(x - cx, y - cy) - r : 1.0; }),
                 Light(k.Fill, 0.3));
    if (k.Row.Setting("lock") == "1")
        Glyph(k.C, "lock", cx, cy, r * 0.8, Rgb(0xF0F0F0));
}

void Energy(Look& k) {
    double cx = k.W / 2, cy = k.H / 2, r = k.Min() * 0.47;
    // The star turns one point spacing (2π/5) over the clip, so the loop repeats cleanly.
    double turn = k.Row.IsClip ? k.T * 2 * Pi / 5 : 0;
    k.C.Glow(cx, cy, r, k.Fill, 0.6);
    auto star = Polygon(Star(cx, cy, r * 0.85, r * 0.4, 5, turn));
    // The outline is the star grown by 0.05 r.
    k.C.Fill([&](double x, double y) { return star(x, y) - r * 0.05; }, Dark(k.Fill, 0.5));
    k.C.Shade(star, [&](double x, double y) {
        return Mix(Light(k.Fill, 0.6), k.Fill, Clamp01(std::hypot(x - cx, y - cy) / r));
    });
}

void Basic(Look& k) {
    // Three looks share this painter: "rect" fills the whole frame, "circle" draws an outlined
    // disc, and any other Shape reaching here draws a ring.
    const std::string& shape = k.Row.Shape;
    double cx = k.W / 2, cy = k.H / 2;
    Colour dark = Dark(k.Fill, 0.5);
    if (shape == "rect") {
        k.C.Fill([](double, double) { return -1.0; }, k.Fill);
        return;
    }
    double r = k.Min() * 0.48;
    if (shape == "circle") {
        k.C.Fill(Ellipse(cx, cy, k.W * 0.48, k.H * 0.48), dark);
        k.C.Fill(Ellipse(cx, cy, k.W * 0.48 - 1.5, k.H * 0.48 - 1.5), k.Fill);
    } else {
        k.C.Fill(Ring(Circle(cx, cy, r * 0.8), r * 0.3), dark);
        k.C.Fill(Ring(Circle(cx, cy, r * 0.8), r * 0.22), k.Fill);
    }
    // Clips add a light dot circling once per cycle.
    if (k.Row.IsClip) {
        double a = 2 * Pi * k.T;
        k.C.Fill(Circle(cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6, r * 0.15),
                 Light(k.Fill, 0.6));
    }
}

using Painter = void (*)(Look&);

// Built once on first use. Keys are the Shape values a row may name; a Shape missing here makes
// PaintFrame throw.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters{
        {"hero", Hero},         {"eye", Eye},       {"pupil", Pupil},         {"spikes", Spikes},
        {"stone", Stone},       {"spring", Spring}, {"grass", Grass},         {"puff", Puff},
        {"glow", GlowLook},     {"shadow", Shadow}, {"halo", Halo}, {"landscape", Landscape}, {"hint", Hint},
        {"icon", Icon},         {"button", Button}, {"text", TextLook},       {"strip", Strip},
        {"badge", Badge},
        {"egg", Egg},           {"cactus", Cactus}, {"flower", Flower},       {"leaf", Leaf},
        {"petal", Petal},       {"rose", Rose},     {"stem", Stem},           {"drop", Drop},
        {"puddle", Puddle},     {"knob", Knob},     {"platform", Platform},   {"fly", Fly},
        {"creature", Creature}, {"legs", Legs},     {"gear", Gear},           {"arrow", Arrow},
        {"stick", Stick},       {"cross", Cross},   {"planet", Planet},       {"energy", Energy},
        {"rect", Basic},        {"circle", Basic},  {"ring", Basic},          {"block", Block},
        {"plate", Plate},
    };
    return painters;
}

} // namespace

// Writes the low 24 bits of rgb as three bytes plus alpha; each cast keeps the low 8 bits of its
// shifted value.
void Image::Set(int x, int y, unsigned rgb, std::uint8_t alpha) {
    std::uint8_t* p = &Pixels[(std::size_t(y) * Width + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = alpha;
}

// Copies whole rows over the destination without blending, so the source must fit inside this
// image at (left, top).
void Image::Blit(const Image& source, int left, int top) {
    for (int y = 0; y < source.Height; ++y)
        std::copy_n(&source.Pixels[std::size_t(y) * source.Width * 4], source.Width * 4,
                    &Pixels[(std::size_t(top + y) * Width + left) * 4]);
}

void LoadPainterFont(const std::string& path) {
    Font& font = PainterFont();
    // Reads the whole file as bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the font " + path);
    font.Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Uses the first font in the file, and throws if stb_truetype cannot parse it.
    if (!stbtt_InitFont(&font.Info, font.Data.data(), stbtt_GetFontOffsetForIndex(font.Data.data(), 0)))
        throw std::runtime_error("cannot read the font " + path);
    // Set only after both steps succeed, so a failed load leaves text looks throwing.
    font.Loaded = true;
}

Image PaintFrame(const ClipRow& row, int frame, int width, int height) {
    auto painter = Painters().find(row.Shape);
    if (painter == Painters().end())
        throw std::runtime_error(row.Group + "/" + row.Name + ": unknown look " + row.Shape);
    // Pixels per row unit, taken from the width only: a row 64 units wide painted at 128 pixels
    // gets scale 2. The height is passed on unchanged, so it should keep the row's proportions.
    double scale = static_cast<double>(width) / row.Width;
    Canvas canvas(width, height, scale);
    // A one-pixel sprite is a solid dot whatever its look.
    if (row.Width * row.Height <= 1) {
        canvas.Fill([](double, double) { return -1.0; }, Rgb(row.Fill));
        return canvas.ToImage();
    }
    // T is frame / frames, with frames of zero or less treated as 1.
    Look look{
        canvas, row,          double(row.Width), double(row.Height), double(frame) / std::max(1, row.Frames),
        frame,  Rgb(row.Fill)};
    painter->second(look);
    return canvas.ToImage();
}

} // namespace lumbrix::contentgen
