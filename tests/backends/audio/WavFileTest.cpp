/*
 * Checks that WavFile::Wrap16Bit returns a 44-byte RIFF/WAVE header followed by the given 16-bit
 * PCM bytes. The first test reads each header field back at its offset with little-endian helpers
 * and checks that the samples follow unchanged. The second compares the whole header of an empty
 * mono image byte for byte.
 */
#include "backends/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using lumbrix::WavFile;

// Builds the value from the highest byte down, shifting the running result left by 8 each step:
// bytes 0x10, 0x20 at offset give 0x2010. bytes.at throws past the end, which the test reports as
// a failure.
std::uint32_t ReadLe(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes.at(offset + static_cast<std::size_t>(i));
    }
    return value;
}

std::string ReadText(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) {
    // Copies size bytes from offset as text, for comparing the chunk tags.
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

TEST(WavFileTest, HeaderFieldsAreLittleEndianAtTheirOffsets) {
    const std::vector<std::uint8_t> pcm = {1, 2, 3, 4, 5, 6, 0xFE, 0xFF};
    const auto image = WavFile::Wrap16Bit(2, 22050, pcm);

    // Every offset read below relies on this size check passing first.
    ASSERT_EQ(image.size(), 44u + pcm.size());
    EXPECT_EQ(ReadText(image, 0, 4), "RIFF");
    EXPECT_EQ(ReadText(image, 8, 8), "WAVEfmt ");
    EXPECT_EQ(ReadText(image, 36, 4), "data");

    struct Field {
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    // The RIFF size counts everything after its own 8 bytes, which is 44 - 8 = 36 header bytes
    // plus 8 data bytes. The byte rate is 22050 × 2 channels × 2 bytes = 88200, and the block
    // align is 2 × 2 = 4.
    const Field fields[] = {
        {4, 4, 8 + 36},         // RIFF size: samples + 36
        {16, 4, 16},            // fmt chunk size
        {20, 2, 1},             // PCM
        {22, 2, 2},             // channels
        {24, 4, 22050},         // sample rate
        {28, 4, 22050 * 2 * 2}, // byte rate
        {32, 2, 4},             // block align
        {34, 2, 16},            // bits per sample
        {40, 4, 8},             // data size
    };
    for (const Field& field : fields) {
        EXPECT_EQ(ReadLe(image, field.offset, field.size), field.value) << "offset " << field.offset;
    }
    // The samples include 0xFE 0xFF to show that data bytes pass through after the header
    // untouched.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 44, image.end()), pcm);
}

TEST(WavFileTest, ExactBytesOfAMonoHeaderWithoutSamples) {
    // Empty sample data still yields a complete header with nothing after it, so the expected
    // bytes are exactly 44 long.
    const auto image = WavFile::Wrap16Bit(1, 44100, {});
    const std::vector<std::uint8_t> expected = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W', 'A', 'V',
                                                'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                                1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,   2,
                                                0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
    EXPECT_EQ(image, expected);
}

} // namespace
