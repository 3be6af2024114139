#pragma once

#include "engine/sound/IAudioBackend.h"

#include <memory>

namespace tarvel2d {

// The silent back end: used until the platform installs another and whenever no device opens.
// It never fails.
class NullAudioBackend : public IAudioBackend {
public:
    // Every load returns the same object, usable as an effect and as a song.
    class Clip : public ISoundEffect, public ISong {};

    NullAudioBackend();

    bool SoundsMuted() const { return soundsMuted_; }
    bool SongPaused() const { return songPaused_; }

    void SetSoundsMuted(bool muted) override { soundsMuted_ = muted; }
    std::shared_ptr<ISoundEffect> LoadEffect(const std::string& path) override;
    std::shared_ptr<ISong> Load(const std::string& path, bool predecode) override;
    void PlaySound(ISoundEffect& effect, float volume) override {}
    void StopAllSounds() override {}
    void PlaySong(ISong& song) override {}
    void FadeOutSong(float seconds) override {}
    void PauseSong() override { songPaused_ = true; }
    void ResumeSong() override { songPaused_ = false; }

private:
    std::shared_ptr<Clip> clip_;
    bool soundsMuted_ = false;
    bool songPaused_ = false;
};

} // namespace tarvel2d
