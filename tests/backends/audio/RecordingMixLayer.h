/*
 * Passes every call on to the real MixLayer after noting it, so sound still plays through
 * SDL_mixer while tests read back what the back end asked for. Channel and music commands go to
 * calls as their name and integer argument, and chunk and music loads go to loads with what their
 * stream holds. Each stream is inspected before the real load runs and is then put back where it
 * was, so the real load sees it unchanged.
 */
#pragma once

#include "backends/audio/MixLayer.h"

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test {

// The real layer, with a log of the calls that matter to the tests.
class RecordingMixLayer : public MixLayer {
public:
    // What a chunk or music load read: whether it came from a file or from memory, and the
    // format its WAV header declares (zero when it has none).
    struct LoadRecord {
        bool FromMemory = false;
        int Channels = 0;
        int Rate = 0;
        int Bits = 0;
        // Set only by LoadMusic, to the type the back end passed; a chunk load leaves it empty.
        std::optional<Mix_MusicType> MusicType;
    };

    // One entry per channel or music command, such as "PauseChannel -1", in the order the calls
    // were made.
    std::vector<std::string> calls;
    std::vector<LoadRecord> loads;

    int AllocateChannels(int count) override {
        calls.push_back("AllocateChannels " + std::to_string(count));
        return MixLayer::AllocateChannels(count);
    }
    void PlayChannel(int channel, Mix_Chunk* chunk) override {
        calls.push_back("PlayChannel " + std::to_string(channel));
        MixLayer::PlayChannel(channel, chunk);
    }
    void HaltChannel(int channel) override {
        calls.push_back("HaltChannel " + std::to_string(channel));
        MixLayer::HaltChannel(channel);
    }
    void PauseChannel(int channel) override {
        calls.push_back("PauseChannel " + std::to_string(channel));
        MixLayer::PauseChannel(channel);
    }
    void ResumeChannel(int channel) override {
        calls.push_back("ResumeChannel " + std::to_string(channel));
        MixLayer::ResumeChannel(channel);
    }
    Mix_Chunk* LoadChunk(SDL_RWops* stream) override {
        loads.push_back(Inspect(stream));
        return MixLayer::LoadChunk(stream);
    }
    Mix_Music* LoadMusic(SDL_RWops* stream, Mix_MusicType type) override {
        LoadRecord record = Inspect(stream);
        record.MusicType = type;
        loads.push_back(record);
        return MixLayer::LoadMusic(stream, type);
    }
    void HaltMusic() override {
        calls.push_back("HaltMusic");
        MixLayer::HaltMusic();
    }
    void FadeOutMusic(int milliseconds) override {
        calls.push_back("FadeOutMusic " + std::to_string(milliseconds));
        MixLayer::FadeOutMusic(milliseconds);
    }
    void PauseMusic() override {
        calls.push_back("PauseMusic");
        MixLayer::PauseMusic();
    }
    void ResumeMusic() override {
        calls.push_back("ResumeMusic");
        MixLayer::ResumeMusic();
    }

    // Counts only entries equal to the whole string, so "FadeOutMusic 50" does not count as
    // "FadeOutMusic 500".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }

private:
    static LoadRecord Inspect(SDL_RWops* stream) {
        LoadRecord record;
        // Memory streams, read-only or writable, count as from memory; a file stream does not.
        record.FromMemory = stream->type == SDL_RWOPS_MEMORY || stream->type == SDL_RWOPS_MEMORY_RO;
        const Sint64 start = SDL_RWtell(stream);
        Uint8 header[44] = {};
        // The fields stay zero unless all 44 bytes could be read and the stream has the 'R' of
        // RIFF at offset 0 and the 'W' of WAVE at offset 8, as the canonical WAV header lays them
        // out.
        if (SDL_RWread(stream, header, 1, sizeof header) == sizeof header && header[0] == 'R' &&
            header[8] == 'W') {
            // These are little-endian fields of the canonical header: channels at 22, the sample
            // rate at 24 over four bytes, and bits per sample at 34. For example, 44100 Hz reads
            // back from the bytes 0x44, 0xAC, 0, 0.
            record.Channels = header[22] | header[23] << 8;
            record.Rate = header[24] | header[25] << 8 | header[26] << 16 | header[27] << 24;
            record.Bits = header[34] | header[35] << 8;
        }
        // Rewinds to where the caller left the stream, so the real load that follows reads from
        // the same place.
        SDL_RWseek(stream, start, RW_SEEK_SET);
        return record;
    }
};

} // namespace lumbrix::test
