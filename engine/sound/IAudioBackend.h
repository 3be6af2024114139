#pragma once

#include "engine/sound/ISong.h"
#include "engine/sound/ISoundEffect.h"
#include "engine/util/DisposableBase.h"

#include <memory>
#include <string>

namespace tarvel2d {

// What the engine needs from an audio device. All members are called on the main thread;
// the platform owns the back end and disposes it at shutdown.
class IAudioBackend : public DisposableBase {
public:
    // True silences every effect, playing or to come, without stopping it; music is not affected.
    virtual void SetSoundsMuted(bool muted) = 0;
    // The effect is ready to play when this returns; a missing or unreadable file throws.
    virtual std::shared_ptr<ISoundEffect> LoadEffect(const std::string& path) = 0;
    // predecode false lets the song be decoded while it plays.
    virtual std::shared_ptr<ISong> Load(const std::string& path, bool predecode) = 0;
    // Once, at the gain (1 is full volume), overlapping whatever already plays.
    virtual void PlaySound(ISoundEffect& effect, float volume) = 0;
    // Stops every effect at once; music goes on.
    virtual void StopAllSounds() = 0;
    // From the beginning, looping forever, cutting whatever song was on.
    virtual void PlaySong(ISong& song) = 0;
    // Nothing when no song was ever played.
    virtual void FadeOutSong(float seconds) = 0;
    virtual void PauseSong() = 0;
    virtual void ResumeSong() = 0;
};

} // namespace tarvel2d
