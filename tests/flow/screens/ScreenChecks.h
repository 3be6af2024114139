#pragma once

#include "tests/flow/screens/ScreenSession.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

// A label's text against the pixels around it, as measured on a shot.
struct LabelContrast {
    double Ratio = 0.0;
    std::array<int, 3> Text{};
    std::array<int, 3> Back{};
    // Where the back was taken ("above x 120..148"); empty for the whole ring.
    std::string Where;
    // "2.1 : 1 (text 36,100,142 on 20,40,70)", and where.
    std::string Describe() const;
};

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
    // Every label's text against the pixels around it: a contrast of 4.5 : 1 at least, 3 : 1 for the
    // menu's planet titles (large text).
    static std::vector<std::string> LabelsReadable(const Screen& screen);
    // The label's text (the cores of its glyphs) against the median of a ring of pixels just outside
    // its box; none when its box is too small to tell.
    static std::optional<LabelContrast> ContrastOf(const Screen& screen, const ScreenNode& label);
    // The label's text against the scenery along it, as a player reads it piece by piece: its box
    // cut into pieces half as wide as it is high; in each piece that shows the label's colour, the
    // text (the pixels nearest that colour) against the median of a strip of four pixels just above
    // the box and, apart, of one just below it (and beside it at the ends), leaving out what lies in
    // the boxes of others (the other lines of its title). The worst of them; none when no piece
    // shows the label's colour.
    static std::optional<LabelContrast> ContrastAlong(const Screen& screen, const ScreenNode& label,
                                                      const std::vector<PixelRect>& others);
    // The level's picture reaches every edge of the game area (no black band).
    static std::vector<std::string> BackgroundReachesEdges(const Screen& screen);
    // Every edge of the game area is darker in after than in before, where no node drawn above
    // the shade (a layer of the tree of after) covers it.
    static std::vector<std::string> EdgesDimmed(const Screen& before, const Screen& after);
    // The shade of after darkens the centre, the edges and the lower right corner alike: each by
    // the centre's share within a tenth, where nothing drawn above the shade covers them.
    static std::vector<std::string> ShadeEven(const Screen& before, const Screen& after);
    // Every shown picture of the art named lies inside the last shown picture of the panel's art
    // drawn before it (a badge on its panel), up to two pixels.
    static std::vector<std::string> PicturesOnPanel(const ScreenTree& tree, const std::string& picture,
                                                    const std::string& panel);
    // On each sign of a locked planet, the lock, the count and the star do not cover each other.
    static std::vector<std::string> SignMarksApart(const ScreenTree& tree);
    // Every shown picture of the rule art named crosses no text: its drawn rectangle overlaps no
    // label's box, and on the shot its stroke (its rows of pixels that differ from the panel beside
    // it all along) has a row of bare panel above and below it within that rectangle, so no glyph
    // touches it.
    static std::vector<std::string> RulesClearOfLabels(const Screen& screen, const std::string& rule);
    // Every shown label on a shown picture of the art named lies on a plate drawn before it that
    // covers its whole box, and on the shot each edge of the box shows the plate's colour (up to the
    // glyphs that touch it): nothing of the art under the words shows through.
    static std::vector<std::string> LabelsOnPlates(const Screen& screen, const std::string& art);
};

} // namespace lumbrix::test::screens
