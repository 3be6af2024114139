/*
 * Keeps one process-wide State that maps sound and song names to handles loaded through the
 * installed back end. The state also records names that failed to load and tracks the current
 * song. Loads go through one cached loader shared by effects and songs. Music control combines
 * musicEnabled, hasControl and isPlaying to decide whether the back end is paused or resumed. A
 * song change goes through the game's Scheduler with the stored playCurrentSong action, so
 * Silence, StopScheduledMusic and Reset can cancel it.
 */
#include "engine/sound/SoundManager.h"

#include "engine/sound/ISoundServices.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Callback.h"
#include "engine/util/EngineLog.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "engine/util/MathExtensions.h"
#include "engine/util/PathUtil.h"
#include "engine/util/Scheduler.h"

#include <map>
#include <set>

namespace tarvel2d {

namespace {

struct State {
    // The silent back end is owned here and installed by default, so Backend() always has
    // something to return.
    std::unique_ptr<NullAudioBackend> silent = std::make_unique<NullAudioBackend>();
    IAudioBackend* backend = silent.get();
    ContentFormats formats = ContentFormats::Default();
    std::string folder;
    std::map<std::string, std::shared_ptr<ISong>> songs;
    std::map<std::string, std::shared_ptr<ISoundEffect>> effects;
    // Names whose file the installed back end could not read: they stay silent, warned about once.
    std::set<std::string> unreadableSongs;
    std::set<std::string> unreadableEffects;
    std::shared_ptr<ISong> currentSong;
    // Set by DoPlayCurrentSong and cleared only by SetBackend and Reset. It records that a song
    // was started, not that music is audible.
    bool isPlaying = false;
    bool soundEnabled = true;
    bool musicEnabled = true;
    bool hasControl = false;
    // The delay in seconds between fading out one song and starting the next.
    float songChangeDelay = 1.0f;
    // The one delayed start, kept so that it can be cancelled.
    Action playCurrentSong{[] { SoundManager::DoPlayCurrentSong(); }};
};

State& S() {
    // The state is created on first use and lives until exit.
    static State state;
    return state;
}

Logger AudioLog() {
    return Log::For("Lumbrix.Audio");
}

Scheduler& GameScheduler() {
    ISoundServices* game = ISoundServices::Current();
    if (game == nullptr) {
        // This throws only on a song change; the first song starts without a scheduler.
        throw InvalidOperationException("There is no game whose scheduler could start the song.");
    }
    return game->Scheduler();
}

// The handle of the name, loaded on first use; null when its file cannot be read, which is
// warned about once and never tried again with this back end.
template <typename Handle, typename LoadFn>
std::shared_ptr<Handle> Load(std::map<std::string, std::shared_ptr<Handle>>& cache,
                             std::set<std::string>& unreadable, const std::string& name,
                             const std::string& extension, LoadFn load) {
    // A cached handle wins, then a known failure. Only a name seen for the first time touches the
    // file system.
    if (auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    if (unreadable.contains(name)) {
        return nullptr;
    }
    const std::string path = SoundManager::FilePath(name, extension);
    try {
        std::shared_ptr<Handle> handle = load(path);
        cache.emplace(name, handle);
        EngineLog::AudioLoaded(AudioLog(), path);
        return handle;
    } catch (const std::exception& error) {
        unreadable.insert(name);
        EngineLog::AudioFailed(AudioLog(), path, error);
        return nullptr;
    }
}

std::shared_ptr<ISong> LoadSong(const std::string& name) {
    State& s = S();
    return Load(s.songs, s.unreadableSongs, name, s.formats.Song,
                [&s](const std::string& path) { return s.backend->Load(path, false); });
}

std::shared_ptr<ISoundEffect> LoadEffect(const std::string& name) {
    State& s = S();
    return Load(s.effects, s.unreadableEffects, name, s.formats.Sound,
                [&s](const std::string& path) { return s.backend->LoadEffect(path); });
}

} // namespace

void SoundManager::SetBackend(IAudioBackend& backend) {
    State& s = S();
    s.backend = &backend;
    // Cached handles belong to the previous back end, so they are dropped together with the
    // failure lists; a file that failed before is tried again.
    s.effects.clear();
    s.songs.clear();
    s.unreadableEffects.clear();
    s.unreadableSongs.clear();
    s.currentSong = nullptr;
    s.isPlaying = false;
    // The new back end inherits the current sound on/off setting.
    backend.SetSoundsMuted(!s.soundEnabled);
}

IAudioBackend& SoundManager::Backend() {
    return *S().backend;
}

const ContentFormats& SoundManager::Formats() {
    return S().formats;
}

void SoundManager::SetFormats(const ContentFormats& formats) {
    S().formats = formats;
}

const std::string& SoundManager::Folder() {
    return S().folder;
}

void SoundManager::SetFolder(const std::string& folder) {
    S().folder = folder;
}

std::shared_ptr<ISong> SoundManager::CurrentSong() {
    return S().currentSong;
}

void SoundManager::SetCurrentSong(std::shared_ptr<ISong> song) {
    S().currentSong = std::move(song);
}

bool SoundManager::IsPlaying() {
    return S().isPlaying;
}

bool SoundManager::SoundEnabled() {
    return S().soundEnabled;
}

void SoundManager::SetSoundEnabled(bool enabled) {
    S().soundEnabled = enabled;
    S().backend->SetSoundsMuted(!enabled);
}

bool SoundManager::MusicEnabled() {
    return S().musicEnabled;
}

void SoundManager::SetMusicEnabled(bool enabled) {
    State& s = S();
    s.musicEnabled = enabled;
    if (!s.hasControl) {
        if (enabled) {
            // Without control, enabling music restarts the current song from the beginning, and
            // disabling does nothing beyond the flag.
            DoPlayCurrentSong();
        }
        return;
    }
    // With control, having no current song also pauses. Resuming happens only if a song was ever
    // started.
    if (!enabled || s.currentSong == nullptr) {
        Pause();
    } else if (s.isPlaying) {
        s.backend->ResumeSong();
    }
}

bool SoundManager::HasControl() {
    return S().hasControl;
}

void SoundManager::SetHasControl(bool control) {
    State& s = S();
    if (control == s.hasControl) {
        return;
    }
    s.hasControl = control;
    // Losing control pauses only when music is on; regaining control resumes only when music is on
    // and a song was started.
    if (s.musicEnabled && !control) {
        Pause();
    } else if (control && s.musicEnabled && s.isPlaying) {
        s.backend->ResumeSong();
    }
}

float SoundManager::SongChangeDelay() {
    return S().songChangeDelay;
}

void SoundManager::PreloadSongs(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        PreloadSong(name);
    }
}

void SoundManager::PreloadSounds(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        PreloadSound(name);
    }
}

void SoundManager::PreloadSong(const std::string& name) {
    LoadSong(name);
}

void SoundManager::PreloadSound(const std::string& name) {
    LoadEffect(name);
}

void SoundManager::PlaySound(const std::string& name, float volume, float /*pitch*/, float /*pan*/) {
    // A name that cannot be loaded gives a null handle and plays nothing.
    if (std::shared_ptr<ISoundEffect> effect = LoadEffect(name)) {
        S().backend->PlaySound(*effect, volume);
    }
}

void SoundManager::PlayRandomSound(const std::vector<std::string>& names, float volume) {
    // The pitch and pan arguments are filled with zeros, which have no effect.
    PlaySound(MathExtensions::RandomItem(names), volume, 0.0f, 0.0f);
}

void SoundManager::PlayMusic(const std::string& name) {
    std::shared_ptr<ISong> song = LoadSong(name);
    // A missing song also fades out whatever was playing.
    if (song == nullptr) {
        Silence();
        return;
    }
    PlayMusic(std::move(song));
}

void SoundManager::Silence() {
    State& s = S();
    // Any pending start is cancelled first, so a scheduled change cannot bring back the song being
    // silenced.
    StopScheduledMusic();
    if (s.currentSong != nullptr) {
        s.backend->FadeOutSong(1.0f);
        s.currentSong = nullptr;
    }
}

void SoundManager::PlayMusic(std::shared_ptr<ISong> song) {
    State& s = S();
    if (s.currentSong == nullptr) {
        s.currentSong = std::move(song);
        DoPlayCurrentSong();
        return;
    }
    // Handles are compared as pointers. Because the cache returns one handle per name, playing the
    // same name again leaves the song alone.
    if (song == s.currentSong) {
        return;
    }
    s.backend->FadeOutSong(1.0f);
    s.currentSong = std::move(song);
    // Cancelling before scheduling keeps a single start pending, namely the latest one.
    StopScheduledMusic();
    GameScheduler().Schedule(s.playCurrentSong, s.songChangeDelay);
}

void SoundManager::StopScheduledMusic() {
    if (ISoundServices* game = ISoundServices::Current()) {
        game->Scheduler().Cancel(S().playCurrentSong);
    }
}

void SoundManager::DoPlayCurrentSong() {
    State& s = S();
    if (s.currentSong == nullptr) {
        return;
    }
    s.backend->PlaySong(*s.currentSong);
    s.isPlaying = true;
    // When music is off, the song is started and paused at once. The back end then holds it, so
    // enabling music later can resume it.
    if (!s.musicEnabled) {
        Pause();
    }
}

void SoundManager::Pause() {
    // The back end is not asked to pause before any song was started.
    if (S().isPlaying) {
        S().backend->PauseSong();
    }
}

std::string SoundManager::FilePath(const std::string& name, const std::string& extension) {
    std::string path = S().folder.empty() ? name : PathUtil::Combine(S().folder, name);
    const std::size_t segment = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // Only a dot after the last '/' counts as an extension. For example, "sfx/hit.wav" with ".ogg"
    // gives "sfx/hit.ogg", while "v1.2/hit" keeps its dot and becomes "v1.2/hit.ogg".
    if (dot != std::string::npos && (segment == std::string::npos || dot > segment)) {
        path.erase(dot);
    }
    return path + extension;
}

void SoundManager::Reset() {
    // The pending start is cancelled before the state is cleared, while the game's scheduler is
    // still reachable.
    if (ISoundServices* game = ISoundServices::Current()) {
        game->Scheduler().Cancel(S().playCurrentSong);
    }
    State& s = S();
    // A fresh silent back end replaces the old one, so mute and pause flags set on it are cleared.
    s.silent = std::make_unique<NullAudioBackend>();
    s.backend = s.silent.get();
    s.formats = ContentFormats::Default();
    s.folder.clear();
    s.songs.clear();
    s.effects.clear();
    s.unreadableSongs.clear();
    s.unreadableEffects.clear();
    s.currentSong = nullptr;
    s.isPlaying = false;
    s.soundEnabled = true;
    s.musicEnabled = true;
    s.hasControl = false;
}

} // namespace tarvel2d
