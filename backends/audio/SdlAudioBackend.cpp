/*
 * Opens SDL audio through a MixLayer and loads and plays sounds on it. Effects are read as WAV,
 * converted to 16-bit at the mixer's rate and wrapped in an in-memory WAV image, then loaded as
 * decoded chunks. Songs are opened as file streams, FLAC ones checked first, and loaded as
 * streamed music. Every loaded Clip is recorded in loaded_ so Dispose can free its handles.
 * Effects play on voices_, a channel pool that only grows. musicStarted_, songPausedByGame_ and
 * suspended_ decide which pause and resume calls reach the mixer. Loads and plays throw once
 * disposed; the other calls return quietly.
 */
#include "backends/audio/SdlAudioBackend.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "backends/audio/WavFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <typeinfo>

namespace lumbrix {

using tarvel2d::FileNotFoundException;
using tarvel2d::InvalidDataException;
using tarvel2d::InvalidOperationException;

namespace {

constexpr int MaxVolume = MIX_MAX_VOLUME;

// Compares the last five characters without case, so "Song.FLAC" matches; a path shorter than five
// never does.
bool EndsWithFlac(const std::string& path) {
    constexpr std::size_t n = 5;
    return path.size() >= n && tarvel2d::Invariant::EqualsIgnoreCase(path.substr(path.size() - n), ".flac");
}

// Mix_Volume reads the volume back for a negative value instead of setting it, so clamp first.
int GainToVolume(float gain) {
    // The negated test also sends NaN to 0. Example: gain 0.5 with MIX_MAX_VOLUME 128 gives
    // lround(64.0) = 64.
    if (!(gain > 0.0f)) {
        return 0;
    }
    if (gain >= 1.0f) {
        return MaxVolume;
    }
    return static_cast<int>(std::lround(gain * MaxVolume));
}

// The error_code overload reports a filesystem error as "not a regular file" instead of throwing,
// so an unreadable path or a directory also counts as missing.
void ThrowIfMissing(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw FileNotFoundException("Audio file not found: " + path, path);
    }
}

// A FLAC stream opens with "fLaC", after an ID3v2 tag at most. The decoder reads past anything else
// and plays silence, so a damaged song would load without a word.
bool StartsAsFlac(SDL_RWops* stream) {
    // Ten bytes hold a whole ID3v2 header; a stream shorter than four bytes is not FLAC.
    unsigned char head[10] = {};
    if (SDL_RWread(stream, head, 1, 4) != 4)
        return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        if (SDL_RWread(stream, head + 4, 1, 6) != 6)
            return false;
        // The tag's size is four 7-bit bytes after the header's first six.
        const Sint64 size = (Sint64(head[6] & 0x7f) << 21) | (Sint64(head[7] & 0x7f) << 14) |
                            (Sint64(head[8] & 0x7f) << 7) | Sint64(head[9] & 0x7f);
        // The tag size leaves out the ten-byte header. Example: size bytes 00 00 02 01 give (2 <<
        // 7) | 1 = 257, so "fLaC" is looked for at offset 267. The stream is left past the magic,
        // so the caller must rewind.
        if (SDL_RWseek(stream, 10 + size, RW_SEEK_SET) < 0 || SDL_RWread(stream, head, 1, 4) != 4)
            return false;
    }
    return head[0] == 'f' && head[1] == 'L' && head[2] == 'a' && head[3] == 'C';
}

// Lets a unique_ptr return SDL_LoadWAV's buffer through SDL_FreeWAV on every exit, thrown ones
// included.
struct WavDeleter {
    void operator()(Uint8* samples) const { SDL_FreeWAV(samples); }
};

// Signed 16-bit little-endian at the mixer's rate, same channel count; false with SDL's error set.
// SDL's audio streams drop the resampler's tail on flush, so the one-shot converter is used.
bool Resample(const SDL_AudioSpec& spec, const Uint8* data, Uint32 length, std::vector<std::uint8_t>& out) {
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16LSB, spec.channels,
                          MixLayer::Frequency) < 0) {
        return false;
    }
    // SDL_ConvertAudio works in place and may grow the data, so the buffer gets length × len_mult
    // bytes; the max keeps a zero multiplier from giving an empty buffer.
    out.assign(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)), 0);
    std::copy(data, data + length, out.begin());
    cvt.buf = out.data();
    cvt.len = static_cast<int>(length);
    // needed is 0 when the source already matches the target; the copied samples are then the
    // result unchanged.
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        return false;
    }
    // len_cvt is the byte count after conversion, so the spare room from len_mult is cut off.
    out.resize(static_cast<std::size_t>(cvt.needed != 0 ? cvt.len_cvt : cvt.len));
    return true;
}

} // namespace

// Only TryOpen constructs, so the layer has always passed Open.
SdlAudioBackend::SdlAudioBackend(std::unique_ptr<MixLayer> layer) : layer_(std::move(layer)) {}

SdlAudioBackend::~SdlAudioBackend() {
    DisposeOnDestruction();
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::TryOpen(std::string& reason) {
    return TryOpen(std::make_unique<MixLayer>(), reason);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::TryOpen(std::unique_ptr<MixLayer> layer,
                                                          std::string& reason) {
    // SDL and SDL_mixer are linked in, so there is no library that could be missing at run time.
    bool audioStarted = false;
    if (!Open(*layer, audioStarted, reason)) {
        return nullptr;
    }
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(layer)));
}

// The steps run in order: audio, mixer, device. Each failure undoes the steps already taken, in
// reverse, and leaves SDL's error text in reason. Success leaves reason empty.
bool SdlAudioBackend::Open(MixLayer& layer, bool& audioStarted, std::string& reason) {
    reason.clear();
    if (!layer.StartAudio()) {
        reason = "could not start SDL audio: " + layer.LastError();
        return false;
    }
    audioStarted = true;
    if (!layer.StartMixer()) {
        reason = "could not start SDL_mixer: " + layer.LastError();
        layer.StopAudio();
        return false;
    }
    if (!layer.OpenDevice()) {
        reason = "could not open the default playback device: " + layer.LastError();
        layer.StopMixer();
        layer.StopAudio();
        return false;
    }
    // The mixer starts with a few channels of its own; the voice pool starts empty and grows.
    layer.AllocateChannels(0);
    return true;
}

void SdlAudioBackend::ThrowIfDisposed() const {
    if (IsDisposed()) {
        throw tarvel2d::ObjectDisposedException("SdlAudioBackend");
    }
}

std::shared_ptr<tarvel2d::ISoundEffect> SdlAudioBackend::LoadEffect(const std::string& path) {
    ThrowIfDisposed();
    ThrowIfMissing(path);

    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // SDL_LoadWAV reads only WAV files, so LoadEffect accepts nothing else.
    if (SDL_LoadWAV(path.c_str(), &spec, &raw, &length) == nullptr) {
        throw InvalidDataException("Could not load audio '" + path + "': " + layer_->LastError());
    }
    std::unique_ptr<Uint8, WavDeleter> samples(raw);

    // The file is read and decoded once: the samples SDL read become the chunk, converted to the
    // mixer's rate and 16 bits where they differ.
    std::vector<std::uint8_t> converted;
    if (!Resample(spec, samples.get(), length, converted)) {
        throw InvalidDataException("Could not resample audio '" + path + "': " + layer_->LastError());
    }
    // Describes the converted samples (same channel count, 16-bit, the mixer's rate) for the
    // header LoadConverted writes.
    SDL_AudioSpec target = spec;
    target.format = AUDIO_S16LSB;
    target.freq = MixLayer::Frequency;
    return LoadConverted(path, target, converted);
}

// predecode true gives a clip holding a chunk, false one holding streamed music.
std::shared_ptr<tarvel2d::ISong> SdlAudioBackend::Load(const std::string& path, bool predecode) {
    return LoadFile(path, predecode);
}

std::shared_ptr<SdlAudioBackend::Clip> SdlAudioBackend::LoadFile(const std::string& path, bool predecode) {
    ThrowIfDisposed();
    ThrowIfMissing(path);
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    if (stream == nullptr) {
        throw InvalidDataException("Could not open audio '" + path + "': " + layer_->LastError());
    }
    // The magic is checked only for streamed FLAC paths. Failing to rewind afterwards also rejects
    // the file. The stream is closed here because Load has not taken it over yet.
    if (!predecode && EndsWithFlac(path)) {
        const bool flac = StartsAsFlac(stream);
        if (!flac || SDL_RWseek(stream, 0, RW_SEEK_SET) != 0) {
            SDL_RWclose(stream);
            throw InvalidDataException("Could not load audio '" + path + "': not a FLAC stream.");
        }
    }
    return Load(stream, path, predecode);
}

// Wraps the samples in a WAV image and loads it as a chunk.
std::shared_ptr<SdlAudioBackend::Clip>
SdlAudioBackend::LoadConverted(const std::string& path, const SDL_AudioSpec& spec,
                               const std::vector<std::uint8_t>& samples) {
    // The chunk is decoded during the load, so the image only has to live until it returns.
    const std::vector<std::uint8_t> image = WavFile::Wrap16Bit(spec.channels, spec.freq, samples);
    SDL_RWops* stream = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
    if (stream == nullptr) {
        throw InvalidDataException("Could not open audio '" + path + "': " + layer_->LastError());
    }
    // predecode is true because only a chunk is decoded during the load, which the image outlives.
    return Load(stream, path, true);
}

// Exactly one of chunk_ and music_ is set. MUS_NONE leaves the format to the mixer. A clip that
// fails to load is never recorded. A recorded clip has its handles freed by Dispose even while
// callers still hold it.
std::shared_ptr<SdlAudioBackend::Clip> SdlAudioBackend::Load(SDL_RWops* stream, const std::string& path,
                                                             bool predecode) {
    auto clip = std::make_shared<Clip>();
    if (predecode) {
        clip->chunk_ = layer_->LoadChunk(stream);
    } else {
        clip->music_ = layer_->LoadMusic(stream, EndsWithFlac(path) ? MUS_FLAC : MUS_NONE);
    }
    if (clip->chunk_ == nullptr && clip->music_ == nullptr) {
        throw InvalidDataException("Could not load audio '" + path + "': " + layer_->LastError());
    }
    loaded_.push_back(clip);
    return clip;
}

void SdlAudioBackend::PlaySound(tarvel2d::ISoundEffect& effect, float volume) {
    ThrowIfDisposed();
    // A reference dynamic_cast throws std::bad_cast for an effect that is not a Clip.
    auto& clip = dynamic_cast<Clip&>(effect);
    if (clip.chunk_ == nullptr) {
        throw InvalidOperationException("The clip was loaded as a song and cannot play as an effect.");
    }
    Voice& voice = IdleVoice();
    voice.Volume = volume;
    // Gain is set before the play, so the sound starts at its own volume and not the channel's
    // last.
    SetVoiceGain(voice);
    layer_->PlayChannel(voice.Channel, clip.chunk_);
    // While suspended, the new sound pauses at once and starts with the others on resume.
    if (suspended_) {
        layer_->PauseChannel(voice.Channel);
    }
}

// Voice i plays on channel i. Example: with three voices all playing, wanted is 4, and the new
// voice gets channel 3. If allocation falls short, voices_ is left unchanged.
SdlAudioBackend::Voice& SdlAudioBackend::IdleVoice() {
    // SDL_mixer counts a paused channel as playing, so one test covers both.
    for (Voice& voice : voices_) {
        if (!layer_->Playing(voice.Channel)) {
            return voice;
        }
    }
    const int wanted = static_cast<int>(voices_.size()) + 1;
    if (layer_->AllocateChannels(wanted) < wanted) {
        throw InvalidOperationException("Could not create an audio track: " + layer_->LastError());
    }
    // The volume stays 0 until PlaySound sets it.
    voices_.push_back(Voice{wanted - 1, 0.0f});
    return voices_.back();
}

void SdlAudioBackend::SetVoiceGain(const Voice& voice) {
    // Muting sends 0 but keeps voice.Volume, so unmuting restores each voice's gain.
    layer_->SetVolume(voice.Channel, soundsMuted_ ? 0 : GainToVolume(voice.Volume));
}

void SdlAudioBackend::SetSoundsMuted(bool muted) {
    // The flag is stored even after disposal, so SoundsMuted reports the last request.
    soundsMuted_ = muted;
    if (IsDisposed()) {
        return;
    }
    for (const Voice& voice : voices_) {
        SetVoiceGain(voice);
    }
}

void SdlAudioBackend::StopAllSounds() {
    if (IsDisposed()) {
        return;
    }
    // Halted voices stay in the pool and are reused by IdleVoice.
    for (const Voice& voice : voices_) {
        layer_->HaltChannel(voice.Channel);
    }
}

void SdlAudioBackend::PlaySong(tarvel2d::ISong& song) {
    ThrowIfDisposed();
    auto& clip = dynamic_cast<Clip&>(song);
    if (clip.music_ == nullptr) {
        throw InvalidOperationException("The clip was loaded as an effect and cannot play as a song.");
    }
    // musicStarted_ lets FadeOutSong, PauseSong and ResumeSong reach the mixer. A new song also
    // clears any pause the game asked for.
    musicStarted_ = true;
    songPausedByGame_ = false;
    // The current music is halted before the new song starts looping.
    layer_->HaltMusic();
    layer_->PlayMusic(clip.music_);
    if (suspended_) {
        layer_->PauseMusic();
    }
}

void SdlAudioBackend::FadeOutSong(float seconds) {
    if (IsDisposed() || !musicStarted_) {
        return;
    }
    // Example: 1.5 s gives 1500 ms. 0.0004 s truncates to 0, and NaN fails the test, so both stop
    // at once. Anything at or past INT_MAX is capped.
    const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    // Zero or less stops at once.
    const int milliseconds = !(ms > 0.0) ? 0 : ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
    layer_->FadeOutMusic(milliseconds);
}

void SdlAudioBackend::PauseSong() {
    if (IsDisposed() || !musicStarted_) {
        return;
    }
    // Records the game's pause, so leaving suspension keeps this song paused.
    songPausedByGame_ = true;
    layer_->PauseMusic();
}

void SdlAudioBackend::ResumeSong() {
    if (IsDisposed() || !musicStarted_) {
        return;
    }
    songPausedByGame_ = false;
    // While suspended, only the intent is recorded; SetSuspended(false) resumes the song later.
    if (!suspended_) {
        layer_->ResumeMusic();
    }
}

void SdlAudioBackend::SetSuspended(bool suspended) {
    // A repeated value does nothing, so a second suspend cannot undo a game pause on resume.
    if (suspended == suspended_ || IsDisposed()) {
        return;
    }
    if (suspended) {
        // Channel -1 pauses every channel, including any playing through the mixer outside
        // voices_.
        layer_->PauseChannel(-1);
        layer_->PauseMusic();
    } else {
        layer_->ResumeChannel(-1);
        if (!songPausedByGame_) {
            layer_->ResumeMusic();
        }
    }
    suspended_ = suspended;
}

// Channels and music halt before the handles are freed, so nothing keeps playing freed data. The
// handles are nulled, so clips still held elsewhere report none. Shutdown then runs Open's steps
// in reverse.
void SdlAudioBackend::Dispose(bool disposing) {
    layer_->HaltChannel(-1);
    voices_.clear();
    layer_->HaltMusic();
    for (const auto& clip : loaded_) {
        if (clip->chunk_ != nullptr) {
            layer_->FreeChunk(clip->chunk_);
            clip->chunk_ = nullptr;
        }
        if (clip->music_ != nullptr) {
            layer_->FreeMusic(clip->music_);
            clip->music_ = nullptr;
        }
    }
    loaded_.clear();
    layer_->CloseDevice();
    layer_->StopMixer();
    layer_->StopAudio();
}

} // namespace lumbrix
