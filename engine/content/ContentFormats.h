#pragma once

#include <string>

namespace tarvel2d {

// The file extensions (with their leading dot) of images, sound effects and songs.
struct ContentFormats {
    std::string Image = ".png";
    std::string Sound = ".wav";
    std::string Song = ".flac";

    static const ContentFormats& Default() {
        static const ContentFormats formats;
        return formats;
    }

    bool operator==(const ContentFormats&) const = default;

    std::string ToString() const {
        return "ContentFormats { Image = " + Image + ", Sound = " + Sound + ", Song = " + Song + " }";
    }
};

} // namespace tarvel2d
