#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lumbrix {

// The in-memory WAV image of 16-bit PCM samples, so converted effects load like files.
class WavFile {
public:
    static constexpr int HeaderSize = 44;

    // A 44-byte little-endian RIFF header followed by the samples, unchanged.
    static std::vector<std::uint8_t> Wrap16Bit(int channels, int sampleRate,
                                               std::span<const std::uint8_t> pcm);
};

} // namespace lumbrix
