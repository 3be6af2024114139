#pragma once

#include "engine/sound/IAudioBackend.h"
#include "backends/audio/MixLayer.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// The desktop audio back end over SDL_mixer: one mixer on the default playback device, effects
// decoded at load time and played on a pool of channels that only grows, one looping song
// streamed at a time.
class SdlAudioBackend final : public tarvel2d::IAudioBackend {
public:
    // A mixer channel and the gain asked for by the last effect played on it.
    struct Voice {
        int Channel = 0;
        float Volume = 0.0f;
    };

    // A loaded sound: an effect holds a decoded chunk, a song a streamed music. Its handles are
    // released when the back end that made it is disposed.
    class Clip : public tarvel2d::ISoundEffect, public tarvel2d::ISong {
    public:
        Mix_Chunk* Chunk() const { return chunk_; }
        Mix_Music* Music() const { return music_; }

    private:
        friend class SdlAudioBackend;
        Mix_Chunk* chunk_ = nullptr;
        Mix_Music* music_ = nullptr;
    };

    // The back end, or nullptr with the reason it could not open.
    static std::unique_ptr<SdlAudioBackend> TryOpen(std::string& reason);
    static std::unique_ptr<SdlAudioBackend> TryOpen(std::unique_ptr<MixLayer> layer, std::string& reason);

    ~SdlAudioBackend() override;
    using tarvel2d::DisposableBase::Dispose;

    bool SoundsMuted() const { return soundsMuted_; }
    void SetSoundsMuted(bool muted) override;

    // Pauses everything while the window is inactive; a song the game paused stays paused on resume.
    bool Suspended() const { return suspended_; }
    void SetSuspended(bool suspended);

    std::shared_ptr<tarvel2d::ISoundEffect> LoadEffect(const std::string& path) override;
    std::shared_ptr<tarvel2d::ISong> Load(const std::string& path, bool predecode) override;
    void PlaySound(tarvel2d::ISoundEffect& effect, float volume) override;
    void StopAllSounds() override;
    void PlaySong(tarvel2d::ISong& song) override;
    void FadeOutSong(float seconds) override;
    void PauseSong() override;
    void ResumeSong() override;

protected:
    void Dispose(bool disposing) override;

private:
    explicit SdlAudioBackend(std::unique_ptr<MixLayer> layer);

    static bool Open(MixLayer& layer, bool& audioStarted, std::string& reason);
    void ThrowIfDisposed() const;
    std::shared_ptr<Clip> LoadFile(const std::string& path, bool predecode);
    std::shared_ptr<Clip> LoadConverted(const std::string& path, const SDL_AudioSpec& spec,
                                        const std::vector<std::uint8_t>& samples);
    std::shared_ptr<Clip> Load(SDL_RWops* stream, const std::string& path, bool predecode);
    Voice& IdleVoice();
    void SetVoiceGain(const Voice& voice);

    std::unique_ptr<MixLayer> layer_;
    std::vector<std::shared_ptr<Clip>> loaded_;
    std::vector<Voice> voices_;
    bool musicStarted_ = false;
    bool songPausedByGame_ = false;
    bool soundsMuted_ = false;
    bool suspended_ = false;
};

} // namespace lumbrix
