#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClipList.h"

namespace lumbrix::contentgen {

// Packs every frame of a group's clips into one image and writes the image and its JSON atlas
// (frame keys "Name" for sprites and "Name/NNNN" for clip frames) into the group's folder.
class AtlasWriter {
public:
    AtlasWriter(std::string folder, std::string group, const GroupOptions& options);

    // Writes <group><suffix>.json and .png at the given scale (1, or 0.5 for the "_x2" pair).
    void Write(const std::vector<const ClipRow*>& clips, float scale) const;

private:
    std::string folder_;
    std::string group_;
    GroupOptions options_;
};

// Writes the picture (straight RGBA) in the canvas's LZ4 form, premultiplied.
void WritePackedImage(const std::string& path, int width, int height, const std::vector<std::uint8_t>& straight);

} // namespace lumbrix::contentgen
