/*
 * Writes each back-end call into Calls as one line of text and hands out Clip objects that carry
 * the path they were loaded from. LoadEffect and Load record their call before Make checks
 * Missing, so a load that throws still shows in the log. The play calls get the path back by a
 * reference dynamic_cast to Clip, so they accept only effects and songs this back end made; any
 * other object raises std::bad_cast.
 */
#include "tests/support/RecordingAudioBackend.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

namespace lumbrix::test {

// Swapping with an empty vector hands back the calls without copying and leaves Calls empty for
// the next Take.
std::vector<std::string> RecordingAudioBackend::Take() {
    std::vector<std::string> calls;
    calls.swap(Calls);
    return calls;
}

// Missing is checked on every load, so the same path fails each time it is asked for, not just the
// first.
std::shared_ptr<RecordingAudioBackend::Clip> RecordingAudioBackend::Make(const std::string& path) {
    if (Missing.contains(path)) {
        throw tarvel2d::FileNotFoundException("Audio file not found: " + path, path);
    }
    return std::make_shared<Clip>(path);
}

void RecordingAudioBackend::SetSoundsMuted(bool muted) {
    Calls.push_back(std::string("SoundsMuted ") + tarvel2d::Invariant::FormatBool(muted));
}

std::shared_ptr<tarvel2d::ISoundEffect> RecordingAudioBackend::LoadEffect(const std::string& path) {
    Calls.push_back("LoadEffect " + path);
    return Make(path);
}

std::shared_ptr<tarvel2d::ISong> RecordingAudioBackend::Load(const std::string& path, bool predecode) {
    Calls.push_back("Load " + path + " " + tarvel2d::Invariant::FormatBool(predecode));
    return Make(path);
}

// The volume is written with the invariant float format, so a test can compare the line with a
// fixed string such as "PlaySound Music/a.wav 0.5".
void RecordingAudioBackend::PlaySound(tarvel2d::ISoundEffect& effect, float volume) {
    Calls.push_back("PlaySound " + dynamic_cast<Clip&>(effect).Path + " " +
                    tarvel2d::Invariant::FormatFloat(volume));
}

void RecordingAudioBackend::StopAllSounds() {
    Calls.push_back("StopAllSounds");
}

void RecordingAudioBackend::PlaySong(tarvel2d::ISong& song) {
    Calls.push_back("PlaySong " + dynamic_cast<Clip&>(song).Path);
}

void RecordingAudioBackend::FadeOutSong(float seconds) {
    Calls.push_back("FadeOutSong " + tarvel2d::Invariant::FormatFloat(seconds));
}

void RecordingAudioBackend::PauseSong() {
    Calls.push_back("PauseSong");
}

void RecordingAudioBackend::ResumeSong() {
    Calls.push_back("ResumeSong");
}

} // namespace lumbrix::test
