#pragma once

#include "tests/flow/screens/ScreenSession.h"

#include <string>
#include <vector>

namespace lumbrix::test::screens {

// What can be measured on a screen. Each check returns one line per fault, naming what is wrong;
// the caller adds the screen and the size.
class ScreenChecks {
public:
    // The shot scaled down to the small one's size against it: the mean channel difference, 0..255.
    static double ScaleDifference(const ScreenPicture& large, const ScreenPicture& small);

    // No two grid tiles overlap each other or the logo.
    static std::vector<std::string> TilesApart(const ScreenTree& tree);
    // No two labels' lines of text cross, wherever they lie (credits still to scroll in too).
    static std::vector<std::string> LabelsApart(const ScreenTree& tree);
    // Every label lies inside the picture it is drawn on.
    static std::vector<std::string> LabelsInPanels(const ScreenTree& tree);
    // Every button takes its touches where it is drawn.
    static std::vector<std::string> ButtonsTouchWhereDrawn(const ScreenTree& tree);
    // Every label's text against the pixels around it: a contrast of 4.5 : 1 at least.
    static std::vector<std::string> LabelsReadable(const Screen& screen);
    // The level's picture reaches every edge of the game area (no black band).
    static std::vector<std::string> BackgroundReachesEdges(const Screen& screen);
    // Every edge of the game area is darker in after than in before, where no node drawn above
    // the shade (a layer of the tree of after) covers it.
    static std::vector<std::string> EdgesDimmed(const Screen& before, const Screen& after);
};

} // namespace lumbrix::test::screens
