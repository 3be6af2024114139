#include "ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lumbrix::contentgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

unsigned Darker(unsigned rgb) {
    return (rgb >> 1) & 0x7F7F7F;
}

unsigned Lighter(unsigned rgb) {
    unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    r = (r + 255) / 2;
    g = (g + 255) / 2;
    b = (b + 255) / 2;
    return (r << 16) | (g << 8) | b;
}

// Distance from the pixel centre to the shape's edge, negative inside.
double EdgeDistance(const std::string& shape, double x, double y, int width, int height) {
    double cx = width / 2.0, cy = height / 2.0;
    if (shape == "circle" || shape == "ring") {
        double rx = width / 2.0, ry = height / 2.0;
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
    }
    if (shape == "rect")
        return std::max(std::abs(x - cx) - width / 2.0, std::abs(y - cy) - height / 2.0);
    throw std::runtime_error("unknown shape " + shape);
}

} // namespace

void Image::Set(int x, int y, unsigned rgb, std::uint8_t alpha) {
    std::uint8_t* p = &Pixels[(std::size_t(y) * Width + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = alpha;
}

void Image::Blit(const Image& source, int left, int top) {
    for (int y = 0; y < source.Height; ++y)
        std::copy_n(&source.Pixels[std::size_t(y) * source.Width * 4], source.Width * 4,
                    &Pixels[(std::size_t(top + y) * Width + left) * 4]);
}

Image PaintFrame(const ClipRow& row, int frame, int width, int height) {
    Image image(width, height);
    double outline = std::min(width, height) >= 6 ? std::max(1.0, std::min(width, height) / 16.0) : 0.0;
    double ringWidth = std::min(width, height) / 4.0;
    double markerAngle = 2.0 * Pi * frame / std::max(1, row.Frames);
    double markerRadius = std::min(width, height) * 0.3;
    double markerX = width / 2.0 + std::cos(markerAngle) * markerRadius;
    double markerY = height / 2.0 + std::sin(markerAngle) * markerRadius;
    double markerSize = std::max(1.0, std::min(width, height) / 10.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double d = EdgeDistance(row.Shape, px, py, width, height);
            if (d > 0.0)
                continue;
            if (row.Shape == "ring" && d < -ringWidth)
                continue;
            unsigned colour = row.Fill;
            if (d > -outline || (row.Shape == "ring" && d < -ringWidth + outline))
                colour = Darker(row.Fill);
            else if (row.IsClip && std::hypot(px - markerX, py - markerY) <= markerSize)
                colour = Lighter(row.Fill);
            image.Set(x, y, colour, 255);
        }
    }
    return image;
}

} // namespace lumbrix::contentgen
