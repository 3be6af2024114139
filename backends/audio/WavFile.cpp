/*
 * Puts a 44-byte little-endian RIFF/WAVE header for 16-bit PCM in front of raw sample bytes. Each
 * field is appended in order by small byte helpers.
 */
#include "backends/audio/WavFile.h"

#include "engine/util/Exceptions.h"

#include <limits>

namespace lumbrix {

namespace {

// Appends the characters without the terminator, for four-byte tags.
void PutText(std::vector<std::uint8_t>& out, const char* text) {
    for (; *text != '\0'; ++text) {
        out.push_back(static_cast<std::uint8_t>(*text));
    }
}

// Low byte first; bits above 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

} // namespace

std::vector<std::uint8_t> WavFile::Wrap16Bit(int channels, int sampleRate,
                                             std::span<const std::uint8_t> pcm) {
    // The RIFF sizes are 32-bit; a longer image would silently wrap into a corrupt header.
    if (pcm.size() > std::numeric_limits<std::uint32_t>::max() - 36) {
        throw tarvel2d::ArgumentOutOfRangeException("pcm");
    }
    const auto length = static_cast<std::uint32_t>(pcm.size());
    const auto ch = static_cast<std::uint32_t>(channels);
    const auto rate = static_cast<std::uint32_t>(sampleRate);

    std::vector<std::uint8_t> out;
    out.reserve(HeaderSize + pcm.size());
    PutText(out, "RIFF");
    // Counts everything after the first eight bytes: the 36 header bytes that follow and the
    // samples. Example: 1000 sample bytes give 1036.
    PutU32(out, length + 36);
    PutText(out, "WAVEfmt ");
    PutU32(out, 16);
    // Format 1 is uncompressed PCM.
    PutU16(out, 1);
    PutU16(out, ch);
    PutU32(out, rate);
    // Bytes per second. Example: stereo at 44100 Hz gives 44100 × 2 × 2 = 176400.
    PutU32(out, rate * ch * 2);
    // Bytes per frame: 4 for stereo.
    PutU16(out, ch * 2);
    PutU16(out, 16);
    PutText(out, "data");
    PutU32(out, length);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

} // namespace lumbrix
