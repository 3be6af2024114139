#pragma once

#include "tests/flow/screens/ScreenPicture.h"
#include "tests/flow/screens/ScreenTree.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/XvfbDisplay.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

// One screen of the game as shot by the program, with its node tree from the same frame.
struct Screen {
    ScreenPicture Shot;
    ScreenTree Tree;
};

// A run of the program that ends on some screens: the saves it starts from, its arguments and its
// input script (each screen is a shot and a tree dump of one frame).
struct ScreenRun {
    std::string Name;
    bool IntroWatched = true;
    // Steps of the progress probe; none when empty.
    std::string Progress;
    std::string Arguments;
    std::string Script;
    int Frames = 0;
    // A sample level put in place of a game level (file, number); none when the first is 0.
    int Sample = 0;
    int SampleNumber = 0;
    // Words the run must write to its console (a device lost on the way); none when empty.
    std::string Expect;
    // The user's locale, which picks the texts, the font and the layouts by language: English
    // unless the run says otherwise, whatever the machine's.
    std::string Locale = "C.UTF-8";
    // Draws every frame, not only the shots (--draw-shots-only): for comparing the two.
    bool DrawEveryFrame = false;
};

// The runs at one window size on a private X server of its own; the screens by name.
class ScreenSession {
public:
    // kept: the folder below build/screens that keeps the shots for a person to look at; the size
    // when empty.
    ScreenSession(int width, int height, std::string kept = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::string Size() const { return std::to_string(width_) + "x" + std::to_string(height_); }
    bool Running() const { return display_->Running(); }
    const std::string& Problem() const { return display_->Problem(); }

    // Copies the program for each run, with its saves and script. Copies are made before any run
    // starts: a program started while another thread writes a copy would hold that file open, and
    // the copy could not be started ("text file busy").
    void Prepare(const std::vector<ScreenRun>& runs);
    // Runs them one after the other; what went wrong is in Failures().
    void Play();
    // Each session's runs, the sessions side by side (a thread each).
    static void PlaySideBySide(const std::vector<std::unique_ptr<ScreenSession>>& sessions);
    const std::map<std::string, Screen>& Screens() const { return screens_; }
    const std::vector<std::string>& Failures() const { return failures_; }
    // The screens in order, scaled to cells of a sheet four wide (a blank cell for one not shot),
    // saved as the file; whether it was written.
    bool SaveSheet(const std::vector<std::string>& order, const std::filesystem::path& file) const;
    // Each run's log files, by the run's name.
    const std::map<std::string, std::string>& Logs() const { return logs_; }

    // The script lines that shoot the screen name at frame.
    static std::string Take(int frame, const std::string& name);

private:
    void PlayOne(const ScreenRun& run, const ProgramCopy& program);

    int width_;
    int height_;
    std::string kept_;
    std::unique_ptr<XvfbDisplay> display_;
    std::vector<ScreenRun> runs_;
    std::vector<std::unique_ptr<ProgramCopy>> programs_;
    std::map<std::string, Screen> screens_;
    std::vector<std::string> failures_;
    std::map<std::string, std::string> logs_;
};

} // namespace lumbrix::test::screens
