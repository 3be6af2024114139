#pragma once

#include <SDL2/SDL_mixer.h>

#include <string>

namespace lumbrix {

// The SDL and SDL_mixer calls the audio back end makes, one thin member each. The back end goes
// through this layer only, so a test can watch (or refuse) the calls while the real mixer runs.
class MixLayer {
public:
    static constexpr int Frequency = 44100;
    static constexpr int Channels = 2;

    virtual ~MixLayer() = default;

    virtual bool StartAudio();       // SDL_InitSubSystem(SDL_INIT_AUDIO)
    virtual void StopAudio();        // SDL_QuitSubSystem(SDL_INIT_AUDIO)
    virtual bool StartMixer();       // Mix_Init with FLAC
    virtual void StopMixer();        // Mix_Quit
    virtual bool OpenDevice();       // the default playback device, 32-bit float stereo at 44,100 Hz
    virtual void CloseDevice();      // Mix_CloseAudio
    virtual std::string LastError(); // SDL's error text

    // Returns the number of channels now allocated.
    virtual int AllocateChannels(int count);
    virtual bool Playing(int channel);
    virtual void PlayChannel(int channel, Mix_Chunk* chunk);
    virtual void SetVolume(int channel, int volume);
    virtual void HaltChannel(int channel);
    // -1 for every channel.
    virtual void PauseChannel(int channel);
    virtual void ResumeChannel(int channel);

    // Both take the stream over, also when they fail.
    virtual Mix_Chunk* LoadChunk(SDL_RWops* stream);
    virtual Mix_Music* LoadMusic(SDL_RWops* stream, Mix_MusicType type);
    virtual void FreeChunk(Mix_Chunk* chunk);
    virtual void FreeMusic(Mix_Music* music);

    // Loops forever.
    virtual void PlayMusic(Mix_Music* music);
    virtual void HaltMusic();
    virtual void FadeOutMusic(int milliseconds);
    virtual void PauseMusic();
    virtual void ResumeMusic();
};

} // namespace lumbrix
