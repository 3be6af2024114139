// Writes the placeholder sounds listed in a text file: effects as WAV files into the music folder,
// songs as WAV files into a staging folder, from which the build encodes them to FLAC.
#include "backends/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Songs are always written at this rate; effects take their rate from their list line.
constexpr int SongRate = 44100;

void PutSample(std::vector<std::uint8_t>& pcm, double value) {
    // Clamps to −1..1 and scales by 32767, then stores the sample as 16-bit little-endian: 0.5
    // gives lround(16383.5) = 16384, pushed as 0x00 then 0x40.
    const auto s = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    const auto u = static_cast<std::uint16_t>(s);
    pcm.push_back(static_cast<std::uint8_t>(u & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>(u >> 8));
}

// A tone gliding from one pitch to another, with a short attack and an exponential decay.
std::vector<std::uint8_t> Effect(double startHz, double endHz, double seconds, int rate) {
    // Truncates: 0.3 s at 22050 gives 6615 frames.
    const int frames = static_cast<int>(seconds * rate);
    std::vector<std::uint8_t> pcm;
    pcm.reserve(static_cast<std::size_t>(frames) * 2);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = startHz + (endHz - startHz) * (t / seconds);
        // The phase is accumulated step by step, so the waveform stays continuous while hz glides.
        phase += 2.0 * std::numbers::pi * hz / rate;
        const double attack = std::min(1.0, t / 0.005);
        const double decay = std::exp(-4.0 * t / seconds);
        // Attack and release each ramp over 5 ms, so the sound begins and ends at silence; the
        // decay alone ends near exp(−4) ≈ 0.018.
        const double release = std::min(1.0, (seconds - t) / 0.005);
        PutSample(pcm, 0.35 * std::sin(phase) * attack * decay * release);
    }
    return pcm;
}

// Four notes of a major arpeggio over the root, a quarter second each, repeated; the length is a
// whole number of bars so the song loops without a seam. Left and right differ a little.
std::vector<std::uint8_t> Song(double rootHz, double seconds) {
    constexpr double Steps[] = {1.0, 1.25, 1.5, 2.0};
    constexpr double Note = 0.25;
    const double bar = Note * 4;
    // Rounds to whole bars of 1 s, at least one: 2.6 s gives 3 bars (132300 frames), and 0.3 s
    // gives 1 bar.
    const int frames = static_cast<int>(std::max(1.0, std::round(seconds / bar)) * bar * SongRate);
    std::vector<std::uint8_t> pcm;
    pcm.reserve(static_cast<std::size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SongRate;
        const int note = static_cast<int>(t / Note);
        const double inNote = t - note * Note;
        // Steps cycles the note ratios 1, 1.25, 1.5 and 2 over the root.
        const double hz = rootHz * Steps[note % 4];
        const double envelope = std::min(1.0, inNote / 0.01) * std::exp(-3.0 * inNote / Note) *
                                std::min(1.0, (Note - inNote) / 0.01);
        const double tone = std::sin(2.0 * std::numbers::pi * hz * t);
        // An unenveloped bass an octave below the root plays throughout.
        const double bass = 0.5 * std::sin(2.0 * std::numbers::pi * rootHz / 2.0 * t);
        // Writes two interleaved samples per frame, left then right, each with its own tone and
        // bass mix.
        PutSample(pcm, 0.25 * (tone * envelope * 0.8 + bass * 0.4));
        PutSample(pcm, 0.25 * (tone * envelope * 0.6 + bass * 0.5));
    }
    return pcm;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: soundgen <list> <music folder> <song staging folder>\n";
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << "soundgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string musicDir = argv[2];
    const std::string stagingDir = argv[3];
    std::string line;
    int lineNumber = 0;
    while (std::getline(list, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        // Uses the classic locale, so numbers parse with a '.' decimal point whatever the global
        // locale is.
        fields.imbue(std::locale::classic());
        std::string kind, name;
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (!(fields >> kind) || kind.starts_with('#')) {
            continue;
        }
        bool ok = false;
        if (kind == "effect") {
            double startHz = 0, endHz = 0, seconds = 0;
            int rate = 0;
            // Every field must parse, and seconds and rate must be positive; otherwise ok stays
            // false. Trailing extra words are ignored.
            if (fields >> name >> startHz >> endHz >> seconds >> rate && seconds > 0 && rate > 0) {
                const auto pcm = Effect(startHz, endHz, seconds, rate);
                ok = Write(musicDir + "/" + name + ".wav", lumbrix::WavFile::Wrap16Bit(1, rate, pcm));
            }
        } else if (kind == "song") {
            double rootHz = 0, seconds = 0;
            if (fields >> name >> rootHz >> seconds && seconds > 0) {
                const auto pcm = Song(rootHz, seconds);
                ok = Write(stagingDir + "/" + name + ".wav", lumbrix::WavFile::Wrap16Bit(2, SongRate, pcm));
            }
        }
        // An unknown kind also lands here; the tool stops at the first bad line, and files already
        // written stay.
        if (!ok) {
            std::cerr << argv[1] << ":" << lineNumber << ": cannot make '" << line << "'\n";
            return 1;
        }
    }
    return 0;
}
