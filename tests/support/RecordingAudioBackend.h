#pragma once

#include "engine/sound/IAudioBackend.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumbrix::test {

// An audio back end that plays nothing and writes down every call, naming clips by the path they
// were loaded from: "LoadEffect Music/a.wav", "Load Music/b.flac False", "PlaySound Music/a.wav 0.5",
// "PlaySong Music/b.flac", "FadeOutSong 1", "PauseSong", "ResumeSong", "StopAllSounds",
// "SoundsMuted True". Paths in Missing fail to load with a file-not-found error.
class RecordingAudioBackend : public tarvel2d::IAudioBackend {
public:
    class Clip : public tarvel2d::ISoundEffect, public tarvel2d::ISong {
    public:
        explicit Clip(std::string path) : Path(std::move(path)) {}
        const std::string Path;
    };

    std::vector<std::string> Calls;
    std::set<std::string> Missing;

    // The calls made since the last Take, which forgets them.
    std::vector<std::string> Take();

    void SetSoundsMuted(bool muted) override;
    std::shared_ptr<tarvel2d::ISoundEffect> LoadEffect(const std::string& path) override;
    std::shared_ptr<tarvel2d::ISong> Load(const std::string& path, bool predecode) override;
    void PlaySound(tarvel2d::ISoundEffect& effect, float volume) override;
    void StopAllSounds() override;
    void PlaySong(tarvel2d::ISong& song) override;
    void FadeOutSong(float seconds) override;
    void PauseSong() override;
    void ResumeSong() override;

private:
    std::shared_ptr<Clip> Make(const std::string& path);
};

} // namespace lumbrix::test
