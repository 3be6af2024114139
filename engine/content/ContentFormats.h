#pragma once

#include <string>

namespace tarvel2d {

// The file extensions (with their leading dot) of images, sound effects and songs.
struct ContentFormats {
    std::string Image = ".png";
    std::string Sound = ".wav";
    std::string Song = ".flac";
    // An image's own faster form, read in place of the image when present (empty: none).
    std::string PackedImage = ".lz4i";

    static const ContentFormats& Default() {
        static const ContentFormats formats;
        return formats;
    }

    bool operator==(const ContentFormats&) const = default;

    std::string ToString() const {
        return "ContentFormats { Image = " + Image + ", Sound = " + Sound + ", Song = " + Song + ", PackedImage = " + PackedImage + " }";
    }
};

} // namespace tarvel2d
