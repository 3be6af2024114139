#pragma once

#include "engine/content/ContentFormats.h"
#include "engine/sound/IAudioBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {

// Plays effects and music by name for the whole process. Names are file names without extension in
// Folder(); each file is loaded once through the installed back end. A file that cannot be read is
// one warning and silence wherever its name is played, never an error for the caller. Changing music
// fades the old song out and starts the new one SongChangeDelay() later on the game's scheduler.
// Main thread only.
class SoundManager {
public:
    // Installs a back end (the caller keeps it alive while it is installed) and forgets every handle
    // loaded through the previous one, and the current song.
    static void SetBackend(IAudioBackend& backend);
    static IAudioBackend& Backend();

    static const ContentFormats& Formats();
    static void SetFormats(const ContentFormats& formats);
    static const std::string& Folder();
    static void SetFolder(const std::string& folder);

    static std::shared_ptr<ISong> CurrentSong();
    static void SetCurrentSong(std::shared_ptr<ISong> song);
    // A song has been started on the back end since it was installed.
    static bool IsPlaying();

    static bool SoundEnabled();
    static void SetSoundEnabled(bool enabled);
    static bool MusicEnabled();
    static void SetMusicEnabled(bool enabled);
    // The game controls the music; losing control pauses it, regaining it resumes it.
    static bool HasControl();
    static void SetHasControl(bool control);
    static float SongChangeDelay();

    static void PreloadSongs(const std::vector<std::string>& names);
    static void PreloadSounds(const std::vector<std::string>& names);
    // A file that cannot be read is warned about and not tried again until another back end.
    static void PreloadSong(const std::string& name);
    static void PreloadSound(const std::string& name);

    // Loads on first use. Pitch and pan are accepted and have no effect.
    static void PlaySound(const std::string& name, float volume, float pitch = 0.0f, float pan = 0.0f);
    // One name chosen uniformly by the shared generator; no names is an index error.
    static void PlayRandomSound(const std::vector<std::string>& names, float volume);

    // The first song starts at once; the current one goes on untouched; another one fades the old
    // song out and starts after the delay, replacing any start still pending. A song that cannot
    // be read is Silence().
    static void PlayMusic(const std::string& name);
    static void PlayMusic(std::shared_ptr<ISong> song);
    // Fades the current song out and forgets it, cancelling any start still pending.
    static void Silence();
    static void StopScheduledMusic();
    static void DoPlayCurrentSong();
    static void Pause();

    // The folder joined with the name, its extension replaced by (or extended with) the given one.
    static std::string FilePath(const std::string& name, const std::string& extension);

    // Back to the state of a fresh process, with the silent back end (for tests).
    static void Reset();
};

} // namespace tarvel2d
