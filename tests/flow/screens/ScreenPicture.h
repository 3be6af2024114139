#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

// A rectangle of pixels, top left and size.
struct PixelRect {
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;

    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
    // The area two rectangles share.
    double Overlap(const PixelRect& other) const;
    // Whether other lies inside this one, up to slack pixels beyond each edge.
    bool Holds(const PixelRect& other, double slack) const;
    PixelRect Union(const PixelRect& other) const;
    std::string Text() const;
};

// An RGB picture, top row first.
class ScreenPicture {
public:
    ScreenPicture() = default;
    ScreenPicture(int width, int height);
    // Empty when the file cannot be read.
    static ScreenPicture Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    const std::uint8_t* At(int x, int y) const {
        return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    }
    std::uint8_t* At(int x, int y) { return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3]; }
    // The relative luminance (0 black .. 1 white) of a pixel.
    double Luminance(int x, int y) const;

    // Scaled to the size by averaging the area each new pixel covers.
    ScreenPicture Scaled(int width, int height) const;
    // The mean absolute difference of the channels, 0..255; 255 when the sizes differ.
    double MeanDifference(const ScreenPicture& other) const;
    // Copies the picture in at the point, clipped.
    void Paste(const ScreenPicture& picture, int x, int y);
    // A one-pixel outline, clipped.
    void Outline(const PixelRect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // The relative luminance of an sRGB colour.
    static double Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // (lighter + 0.05) / (darker + 0.05).
    static double Contrast(double a, double b);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace lumbrix::test::screens
