#include "backends/audio/MixLayer.h"

#include <SDL2/SDL.h>

namespace lumbrix {

bool MixLayer::StartAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // SDL picks its sample converters (and reads the processor's features) on first use, without a
    // lock, marking them picked before it stores them: a thread that comes in between (a sound
    // loading while the canvas's threads convert pixels) is told "No conversion from source format
    // to float available" for every sound. Picked here, while no other thread uses SDL, they are
    // settled for the program's life.
    SDL_AudioCVT first{};
    SDL_BuildAudioCVT(&first, AUDIO_S16LSB, 1, 22050, AUDIO_F32LSB, Channels, Frequency);
    return true;
}

void MixLayer::StopAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixLayer::StartMixer() {
    return (Mix_Init(MIX_INIT_FLAC) & MIX_INIT_FLAC) != 0;
}

void MixLayer::StopMixer() {
    Mix_Quit();
}

bool MixLayer::OpenDevice() {
    // No changes allowed: SDL converts to whatever the device wants, and every chunk is held in this format.
    return Mix_OpenAudioDevice(Frequency, AUDIO_F32LSB, Channels, 1024, nullptr, 0) == 0;
}

void MixLayer::CloseDevice() {
    Mix_CloseAudio();
}

std::string MixLayer::LastError() {
    return SDL_GetError();
}

int MixLayer::AllocateChannels(int count) {
    return Mix_AllocateChannels(count);
}

bool MixLayer::Playing(int channel) {
    return Mix_Playing(channel) != 0;
}

void MixLayer::PlayChannel(int channel, Mix_Chunk* chunk) {
    Mix_PlayChannel(channel, chunk, 0);
}

void MixLayer::SetVolume(int channel, int volume) {
    Mix_Volume(channel, volume);
}

void MixLayer::HaltChannel(int channel) {
    Mix_HaltChannel(channel);
}

void MixLayer::PauseChannel(int channel) {
    Mix_Pause(channel);
}

void MixLayer::ResumeChannel(int channel) {
    Mix_Resume(channel);
}

Mix_Chunk* MixLayer::LoadChunk(SDL_RWops* stream) {
    return Mix_LoadWAV_RW(stream, 1);
}

Mix_Music* MixLayer::LoadMusic(SDL_RWops* stream, Mix_MusicType type) {
    return Mix_LoadMUSType_RW(stream, type, 1);
}

void MixLayer::FreeChunk(Mix_Chunk* chunk) {
    Mix_FreeChunk(chunk);
}

void MixLayer::FreeMusic(Mix_Music* music) {
    Mix_FreeMusic(music);
}

void MixLayer::PlayMusic(Mix_Music* music) {
    Mix_PlayMusic(music, -1);
}

void MixLayer::HaltMusic() {
    Mix_HaltMusic();
}

void MixLayer::FadeOutMusic(int milliseconds) {
    Mix_FadeOutMusic(milliseconds);
}

void MixLayer::PauseMusic() {
    Mix_PauseMusic();
}

void MixLayer::ResumeMusic() {
    Mix_ResumeMusic();
}

} // namespace lumbrix
