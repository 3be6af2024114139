#pragma once

#include "engine/IGameHost.h"
#include "engine/content/FileLoader.h"
#include "engine/input/IInputSource.h"
#include "engine/scene/NullRenderer.h"
#include "engine/sound/IAudioBackend.h"
#include "progress/IPreferenceStore.h"

#include <map>
#include <string>
#include <vector>

namespace lumbrix {

// The services a level harness gives its game: nothing is drawn or played, and what would be is
// written down.

// An active window of a fixed client size.
class HarnessHost : public tarvel2d::IGameHost {
public:
    HarnessHost(int width, int height) : size_{width, height} {}
    tarvel2d::Point ClientSize() const override { return size_; }
    bool IsActive() const override { return true; }
    void SetIsMouseVisible(bool) override {}
    void SetTargetElapsedTime(int64_t) override {}
    bool IsFullScreen() const override { return false; }
    void SetIsFullScreen(bool) override {}
    void ApplyGraphicsChanges() override {}
    void AddClientSizeChanged(const tarvel2d::Action&) override {}
    void RemoveClientSizeChanged(const tarvel2d::Action&) override {}
    void AddActiveChanged(const tarvel2d::Callback<bool>&) override {}

private:
    tarvel2d::Point size_;
};

// Fingers, keys and the back control as the harness sets them between updates.
class HarnessInput : public tarvel2d::IInputSource {
public:
    bool IsBackPressed() const override { return Back; }
    tarvel2d::MouseSnapshot GetMouse() const override { return {}; }
    void SetMousePosition(int32_t, int32_t) override {}
    void GetPressedKeys(std::vector<tarvel2d::Key>& list) const override { list = Keys; }
    void GetTouches(std::vector<tarvel2d::TouchPoint>& list) const override { list = Touches; }

    bool Back = false;
    std::vector<tarvel2d::Key> Keys;
    std::vector<tarvel2d::TouchPoint> Touches;
};

// Files below a base folder (the program's when empty).
class HarnessFiles : public tarvel2d::IFileLoader {
public:
    explicit HarnessFiles(std::string base);
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override;

private:
    std::string base_;
    tarvel2d::FileLoader loader_;
};

// Draws nothing. Textures know the size a PNG's header gives; faces measure text simply.
class HarnessRenderer : public tarvel2d::NullRenderer {
public:
    std::shared_ptr<tarvel2d::ITexture> CreateTexture(std::istream& stream) override;
    std::shared_ptr<tarvel2d::IFontFace> CreateFontFace(std::istream& stream, int faceIndex) override;
};

// Plays nothing; each sound played is kept as its name (the file name without folder and
// extension) and volume.
class HarnessAudio : public tarvel2d::IAudioBackend {
public:
    struct Played {
        std::string Name;
        float Volume = 0.0f;
    };

    void SetSoundsMuted(bool) override {}
    std::shared_ptr<tarvel2d::ISoundEffect> LoadEffect(const std::string& path) override;
    std::shared_ptr<tarvel2d::ISong> Load(const std::string& path, bool predecode) override;
    void PlaySound(tarvel2d::ISoundEffect& effect, float volume) override;
    void StopAllSounds() override {}
    void PlaySong(tarvel2d::ISong&) override {}
    void FadeOutSong(float) override {}
    void PauseSong() override {}
    void ResumeSong() override {}

    // The sounds played since the last call.
    std::vector<Played> Take();

private:
    std::vector<Played> played_;
};

// Preference files in memory: a harness never reads or writes the player's saves.
class MemoryPreferenceStore : public IPreferenceStore {
public:
    std::string TypeName() const override { return "MemoryPreferenceStore"; }
    const std::string& Directory() const override { return directory_; }
    std::optional<std::string> Read(const std::string& fileName) override;
    void Write(const std::string& fileName, const std::string& text) override { files_[fileName] = text; }
    void KeepDamaged(const std::string&) override {}

private:
    std::string directory_ = "memory";
    std::map<std::string, std::string> files_;
};

} // namespace lumbrix
