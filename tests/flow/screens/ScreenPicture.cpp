/*
 * Holds the pixel arithmetic the screen tests measure with. PixelRect works in fractional pixels
 * and gives overlap area, containment with slack, and bounding box. ScreenPicture keeps three
 * bytes per pixel, row after row. It loads through stb_image, forced to RGB, and saves through the
 * program's own PNG writer. Luminance and Contrast follow the WCAG relative-luminance formula.
 * Scaled averages by covered area, which lets a shot be compared with a smaller one or tiled into
 * a sheet.
 */
#include "tests/flow/screens/ScreenPicture.h"

#include "platform/host/InputScript.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace lumbrix::test::screens {

// A negative or zero width or height means the rectangles are apart or only touch, giving 0. For
// example, (0,0 10x10) and (5,5 10x10) share 5 by 5, which is 25.
double PixelRect::Overlap(const PixelRect& other) const {
    const double w = std::min(Right(), other.Right()) - std::max(X, other.X);
    const double h = std::min(Bottom(), other.Bottom()) - std::max(Y, other.Y);
    return w > 0.0 && h > 0.0 ? w * h : 0.0;
}

// Slack widens this rectangle on every side: with slack 2, a rectangle starting at X - 2 still
// counts as inside.
bool PixelRect::Holds(const PixelRect& other, double slack) const {
    return other.X >= X - slack && other.Y >= Y - slack && other.Right() <= Right() + slack &&
           other.Bottom() <= Bottom() + slack;
}

// The result is the bounding box, so it also covers any gap between the two.
PixelRect PixelRect::Union(const PixelRect& other) const {
    const double x = std::min(X, other.X);
    const double y = std::min(Y, other.Y);
    return {x, y, std::max(Right(), other.Right()) - x, std::max(Bottom(), other.Bottom()) - y};
}

// Precision 0 in fixed notation rounds each value to a whole pixel: 12.6 prints as 13.
std::string PixelRect::Text() const {
    std::ostringstream text;
    text.precision(0);
    text << std::fixed << "(" << X << "," << Y << " " << Width << "x" << Height << ")";
    return text.str();
}

// The pixels start at zero, so a new picture is black.
ScreenPicture::ScreenPicture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3, 0) {}

ScreenPicture ScreenPicture::Load(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 3 channels makes stb_image convert grey or RGBA files to RGB, so the buffer holds
    // exactly width * height * 3 bytes, the length copied below.
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    if (data == nullptr)
        return {};
    ScreenPicture picture(width, height);
    std::copy(data, data + picture.pixels_.size(), picture.pixels_.begin());
    stbi_image_free(data);
    return picture;
}

bool ScreenPicture::Save(const std::filesystem::path& file) const {
    // The program's writer: a sheet is only looked at, and the fast deflate matters under the sanitizers.
    return InputScript::WritePng(file.string(), width_, height_, 3, pixels_.data());
}

// The sRGB transfer curve first undoes the gamma, then the linear channels are weighted by the
// Rec. 709 coefficients. Mid grey 128 gives v = 0.502, linear about 0.216, and that is also its
// luminance.
double ScreenPicture::Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto linear = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ScreenPicture::Luminance(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return Luminance(p[0], p[1], p[2]);
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21.
double ScreenPicture::Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Each new pixel covers a box of sx by sy source pixels starting at (x * sx, y * sy). Each source
// pixel it touches is weighted by the area it shares with that box. Halving 1024 to 512 gives sx =
// 2, so new x = 3 covers 6..8, and pixels 6 and 7 weigh 1 each. Enlarging works too, with boxes
// smaller than a pixel.
ScreenPicture ScreenPicture::Scaled(int width, int height) const {
    ScreenPicture scaled(width, height);
    const double sx = static_cast<double>(width_) / width;
    const double sy = static_cast<double>(height_) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy;
        const double y1 = y0 + sy;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx;
            const double x1 = x0 + sx;
            double sum[3] = {0.0, 0.0, 0.0};
            double weight = 0.0;
            // The loops stop at the source's size, so a box that rounding pushes past the last row
            // or column reads nothing outside.
            for (int py = static_cast<int>(y0); py < std::min(height_, static_cast<int>(std::ceil(y1)));
                 ++py) {
                const double wy = std::min(y1, py + 1.0) - std::max(y0, static_cast<double>(py));
                for (int px = static_cast<int>(x0); px < std::min(width_, static_cast<int>(std::ceil(x1)));
                     ++px) {
                    const double w = wy * (std::min(x1, px + 1.0) - std::max(x0, static_cast<double>(px)));
                    const std::uint8_t* p = At(px, py);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * p[c];
                    weight += w;
                }
            }
            std::uint8_t* out = scaled.At(x, y);
            // Dividing by the weight actually gathered, not sx * sy, keeps boxes clipped at the
            // edge at their true colour. A box with no weight comes out black.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::lround(weight > 0.0 ? sum[c] / weight : 0.0));
        }
    }
    return scaled;
}

// Two empty pictures have the same size, so the check for no pixels is what keeps the division
// below from being by zero.
double ScreenPicture::MeanDifference(const ScreenPicture& other) const {
    if (width_ != other.width_ || height_ != other.height_ || pixels_.empty())
        return 255.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        sum += std::abs(static_cast<int>(pixels_[i]) - static_cast<int>(other.pixels_[i]));
    return sum / static_cast<double>(pixels_.size());
}

// Each pixel that falls outside this picture is skipped on its own, so a paste can overhang any
// edge.
void ScreenPicture::Paste(const ScreenPicture& picture, int x, int y) {
    for (int py = 0; py < picture.height_; ++py) {
        for (int px = 0; px < picture.width_; ++px) {
            if (x + px < 0 || y + py < 0 || x + px >= width_ || y + py >= height_)
                continue;
            std::copy_n(picture.At(px, py), 3, At(x + px, y + py));
        }
    }
}

// Floor and ceil make the outline enclose a fractional rectangle. x1 and y1 are the last pixels
// inside: X 10.5 and Width 4 give x0 = 10 and x1 = ceil(14.5) - 1 = 14.
void ScreenPicture::Outline(const PixelRect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int x0 = static_cast<int>(std::floor(rect.X));
    const int y0 = static_cast<int>(std::floor(rect.Y));
    const int x1 = static_cast<int>(std::ceil(rect.Right())) - 1;
    const int y1 = static_cast<int>(std::ceil(rect.Bottom())) - 1;
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        std::uint8_t* p = At(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    for (int x = x0; x <= x1; ++x) {
        put(x, y0);
        put(x, y1);
    }
    for (int y = y0; y <= y1; ++y) {
        put(x0, y);
        put(x1, y);
    }
}

} // namespace lumbrix::test::screens
