// The content's LZ4 pictures (Graphics/<group>/<atlas>.lz4i), read as the renderer's workers read
// them: the header's size, then every block.
#include "backends/canvas/Lz4Image.h"
#include "tools/fuzz/FuzzSupport.h"

#include "engine/util/Exceptions.h"

using lumbrix::canvas::Lz4Image;
namespace fuzz = lumbrix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    int width = 0, height = 0;
    const bool sized = Lz4Image::ReadSize(bytes, width, height);
    // The reader takes sides up to 16384; the target keeps to pictures the fuzzer's memory holds.
    if (sized && static_cast<int64_t>(width) * height > 4096 * 4096)
        return 0;
    fuzz::Refused<tarvel2d::InvalidDataException>([&] {
        int w = 0, h = 0;
        const lumbrix::canvas::PixelBuffer pixels = Lz4Image::Decode(bytes, w, h);
        fuzz::Check(sized, "decoded without a valid header");
        fuzz::Check(w == width && h == height, "the decoded size differs from the header's");
        fuzz::Check(pixels.Size() == static_cast<size_t>(w) * h * 4, "the pixels do not fill the picture");
    });
    return 0;
}
