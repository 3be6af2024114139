/*
 * Turns RGBA pixel buffers into PNG bytes and files and back, for tests that compare rendered
 * pixels with pictures on disk. EncodePng collects stb's PNG output in a string, WritePng
 * unpremultiplies a copy before encoding and writing it, and ReadPng reads a whole file and
 * decodes it through the canvas Image type.
 */
#include "RenderFixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "backends/canvas/Image.h"

#include "engine/util/Exceptions.h"

#include <fstream>
#include <iterator>

namespace render_test {

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    // The callback may run several times, and each chunk is appended to out. The row stride is
    // width * 4 bytes, so rgba must hold width * height * 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Viewers expect straight alpha.
    std::vector<uint8_t> straight(rgba);
    for (size_t i = 0; i < straight.size(); i += 4) {
        const int a = straight[i + 3];
        // Each colour channel is divided by alpha with rounding and capped at 255; a clear pixel
        // (alpha 0) is left as it is. Example: channel 64 with alpha 128 gives (16320 + 64) / 128
        // = 128.
        for (size_t c = 0; c < 3 && a > 0; ++c) {
            straight[i + c] = static_cast<uint8_t>(std::min(255, (straight[i + c] * 255 + a / 2) / a));
        }
    }
    std::ofstream file(path, std::ios::binary);
    file << EncodePng(width, height, straight);
}

std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    const auto image = lumbrix::canvas::Image::Decode(bytes);
    // A file that Decode cannot turn into an image ends in this exception, naming the path.
    if (!image) {
        throw tarvel2d::FileNotFoundException("No image at " + path, path);
    }
    width = image->Width();
    height = image->Height();
    const auto pixels = image->Pixels(); // premultiplied, like read-back
    return {pixels.begin(), pixels.end()};
}

} // namespace render_test
