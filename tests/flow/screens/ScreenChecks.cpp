/*
 * Runs layout and pixel checks over captured game screens and returns each problem found as a
 * readable line, so an empty vector means the check passed. Each check reads a ScreenTree's nodes,
 * a screenshot, or both, and some compare a shot taken before a change with one taken after. Node
 * ids are used as indexes into Nodes(), and a node later in that list is treated as drawn over an
 * earlier one; the shade, cover and plate searches all rely on this. The unnamed helpers walk
 * clipped pixels, pick panels and the shading layer, collect rectangles drawn above a node and
 * take median colours, and the public checks build on them.
 */
#include "tests/flow/screens/ScreenChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

namespace {

// A label's words, cut short for a message.
std::string ChecksQuote(const std::string& text) {
    // Only the first 40 characters are kept, and newlines become spaces so a fault stays on one
    // line. The ellipsis is added only when something was cut: a 50-character text shows its first
    // 40 and then "...".
    std::string shown = text.substr(0, 40);
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

// Fixed notation with the given number of decimals: 4.47 gives "4.5" with one digit and "4" with
// none.
std::string ChecksNumber(double value, int digits = 1) {
    std::ostringstream text;
    text.precision(digits);
    text << std::fixed << value;
    return text.str();
}

// Labels that are empty or hold only spaces, tabs or line breaks are skipped by every label check.
bool ChecksHasText(const ScreenNode& node) {
    return node.Text.find_first_not_of(" \t\r\n") != std::string::npos;
}

// The pixels of the shot in the rectangle, clipped.
template <typename Visit>
void ChecksEachPixel(const ScreenPicture& shot, const PixelRect& rect, Visit visit) {
    // Floor on the left and top and ceil on the right and bottom, so any pixel the rectangle
    // partly covers is visited, then clipped to the shot. For X = -2.5 and width 5, columns 0 to 2
    // are visited. A rectangle wholly off the shot visits nothing. Rows are visited top to bottom,
    // and each row left to right.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.X)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.Y)));
    const int x1 = std::min(shot.Width(), static_cast<int>(std::ceil(rect.Right())));
    const int y1 = std::min(shot.Height(), static_cast<int>(std::ceil(rect.Bottom())));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            visit(x, y);
}

// A picture that texts are laid on: a panel, a button, a plate (not an icon, a particle or scenery).
bool ChecksPanel(const ScreenNode& node) {
    // Sprite names are matched by case-sensitive substring, so any sprite whose name contains one
    // of these words counts as a panel.
    if (node.Kind != "sprite" || !node.Shown())
        return false;
    for (const char* part : {"Panel", "Background", "Button", "LevelComplete", "Plate"}) {
        if (node.Sprite.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// An edge strip: the name is used only in messages.
struct ChecksEdge {
    const char* Name;
    PixelRect Strip;
};

// Strips of the given depth along the four edges of the game area.
std::vector<ChecksEdge> ChecksEdges(const PixelRect& game, double depth) {
    // The strips lie inside the game area and share its corners: the top-left depth-by-depth
    // square belongs to both the top and the left strip.
    return {{"top", {game.X, game.Y, game.Width, depth}},
            {"bottom", {game.X, game.Bottom() - depth, game.Width, depth}},
            {"left", {game.X, game.Y, depth, game.Height}},
            {"right", {game.Right() - depth, game.Y, depth, game.Height}}};
}

// The shade of a shaded screen: the last picture drawn over the whole game area, else the last
// colour layer drawn; none when there is neither.
const ScreenNode* ChecksShade(const ScreenTree& tree) {
    // The first loop keeps overwriting, so it ends on the last layer or sprite in draw order that
    // covers the game area to within a pixel.
    const std::vector<ScreenNode>& nodes = tree.Nodes();
    const ScreenNode* shade = nullptr;
    for (const ScreenNode& node : nodes) {
        if ((node.Kind == "layer" || node.Kind == "sprite") && node.Shown() && node.Rect->Holds(tree.Game(), 1.0))
            shade = &node;
    }
    // Runs only when the first loop found nothing. The test-then-decrement idiom visits size-1
    // down to 0 without unsigned wrap-around, so the first match is the last layer drawn.
    for (std::size_t id = nodes.size(); shade == nullptr && id-- > 0;) {
        if (nodes[id].Kind == "layer" && nodes[id].Shown())
            shade = &nodes[id];
    }
    return shade;
}

// The rectangles of what is drawn after the node, so over it.
std::vector<PixelRect> ChecksDrawnAbove(const ScreenTree& tree, const ScreenNode& node) {
    // Relies on node.Id being the node's index in Nodes(). Plain "node" entries are skipped, and
    // their rectangles never count as cover.
    std::vector<PixelRect> above;
    const std::vector<ScreenNode>& nodes = tree.Nodes();
    for (std::size_t id = static_cast<std::size_t>(node.Id) + 1; id < nodes.size(); ++id) {
        if (nodes[id].Shown() && nodes[id].Kind != "node")
            above.push_back(*nodes[id].Rect);
    }
    return above;
}

bool ChecksCovered(const std::vector<PixelRect>& above, int x, int y) {
    // Each pixel is treated as a 1x1 rectangle, and it is covered only when some rectangle
    // overlaps it by more than zero. A rectangle that only touches the pixel's border does not
    // cover it.
    const PixelRect pixel{static_cast<double>(x), static_cast<double>(y), 1.0, 1.0};
    return std::any_of(above.begin(), above.end(), [&](const PixelRect& rect) { return rect.Overlap(pixel) > 0.0; });
}

// The sum of the first three channels, from 0 to 765. It is used as a cheap brightness for ratios
// in ShadeEven.
int ChecksBrightness(const ScreenPicture& shot, int x, int y) {
    const std::uint8_t* p = shot.At(x, y);
    return p[0] + p[1] + p[2];
}

using Colour = std::array<int, 3>;

Colour ColourAt(const ScreenPicture& shot, int x, int y) {
    const std::uint8_t* p = shot.At(x, y);
    return Colour{p[0], p[1], p[2]};
}

double LuminanceOf(const Colour& c) {
    return ScreenPicture::Luminance(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                    static_cast<std::uint8_t>(c[2]));
}

// The colour of middle brightness; reorders the colours.
Colour MedianByLuminance(std::vector<Colour>& colours) {
    // nth_element only partly orders the vector. For an even count it takes the upper middle
    // (index 2 of 4). The vector must not be empty, and every caller checks its size first.
    std::nth_element(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(colours.size() / 2),
                     colours.end(), [](const Colour& a, const Colour& b) { return LuminanceOf(a) < LuminanceOf(b); });
    return colours[colours.size() / 2];
}

} // namespace

double ScreenChecks::ScaleDifference(const ScreenPicture& large, const ScreenPicture& small) {
    // The larger picture is scaled down to the smaller one's size before the mean difference is
    // taken, so the result is on MeanDifference's scale.
    return large.Scaled(small.Width(), small.Height()).MeanDifference(small);
}

// Only shown nodes take part. Tiles are numbered from 1 in draw order, and any shown node whose
// sprite contains "Logo" counts as a logo.
std::vector<std::string> ScreenChecks::TilesApart(const ScreenTree& tree) {
    std::vector<const ScreenNode*> tiles;
    std::vector<const ScreenNode*> logos;
    for (const ScreenNode& node : tree.Nodes()) {
        if (!node.Shown())
            continue;
        if (node.Is("LevelItem"))
            tiles.push_back(&node);
        else if (node.Sprite.find("Logo") != std::string::npos)
            logos.push_back(&node);
    }
    std::vector<std::string> faults;
    // Neighbours may touch along an edge: a pixel of slack.
    auto overlapping = [](const PixelRect& a, const PixelRect& b) {
        // The overlap must exceed the sum of each box's longer side. Two 100x80 tiles sharing one
        // column of pixels overlap by 80, which is under 200, so they pass. Three shared columns
        // give 240 and fail.
        return a.Overlap(b) > std::max(a.Width, a.Height) + std::max(b.Width, b.Height);
    };
    // Each pair is reported once, on the lower-numbered tile, with its neighbours listed by their
    // 1-based numbers.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        std::string neighbours;
        for (std::size_t j = i + 1; j < tiles.size(); ++j) {
            if (overlapping(*tiles[i]->Rect, *tiles[j]->Rect))
                neighbours += (neighbours.empty() ? "" : ", ") + std::to_string(j + 1);
        }
        if (!neighbours.empty())
            faults.push_back("tile " + std::to_string(i + 1) + " " + tiles[i]->Rect->Text() +
                             " overlaps tiles " + neighbours);
        for (const ScreenNode* logo : logos) {
            if (overlapping(*tiles[i]->Rect, *logo->Rect))
                faults.push_back("tile " + std::to_string(i + 1) + " " + tiles[i]->Rect->Text() +
                                 " runs under the logo " + logo->Rect->Text());
        }
    }
    return faults;
}

std::vector<std::string> ScreenChecks::LabelsApart(const ScreenTree& tree) {
    std::vector<const ScreenNode*> labels;
    for (const ScreenNode& node : tree.Nodes()) {
        // Tests Visible and Alpha directly and checks that the label has a Rect, since this check
        // dereferences it.
        if (node.Kind == "label" && node.Visible && node.Alpha > 0.05 && node.Rect && ChecksHasText(node))
            labels.push_back(&node);
    }
    // A label's box is a line height and more per line; the glyphs fill its middle half.
    auto glyphs = [](const PixelRect& r) {
        // A box 40 high at Y 100 gives a glyph band from Y 110, 20 high. Boxes that only overlap
        // in their padding do not count.
        return PixelRect{r.X, r.Y + r.Height / 4.0, r.Width, r.Height / 2.0};
    };
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            // A text drawn twice (a shadow under it) is one text.
            if (labels[i]->Text == labels[j]->Text)
                continue;
            // Any positive overlap of the two bands is a fault, and each pair is reported once.
            if (glyphs(*labels[i]->Rect).Overlap(glyphs(*labels[j]->Rect)) > 0.0)
                faults.push_back("label " + ChecksQuote(labels[i]->Text) + " " + labels[i]->Rect->Text() +
                                 " overlaps label " + ChecksQuote(labels[j]->Text) + " " +
                                 labels[j]->Rect->Text());
        }
    }
    return faults;
}

std::vector<std::string> ScreenChecks::LabelsInPanels(const ScreenTree& tree) {
    std::vector<std::string> faults;
    const std::vector<ScreenNode>& nodes = tree.Nodes();
    for (const ScreenNode& label : nodes) {
        // Only shown labels with visible text are checked.
        if (label.Kind != "label" || !label.Shown() || !ChecksHasText(label))
            continue;
        // The panel: the nearest panel among the label's parents, else the top panel drawn before it
        // under the label's middle; the game area when there is none.
        const double middleX = label.Rect->X + label.Rect->Width / 2.0;
        const double middleY = label.Rect->Y + label.Rect->Height / 2.0;
        const ScreenNode* panel = nullptr;
        // Climbs the parent chain until a negative Parent, stopping at the first ancestor that is
        // a panel.
        for (int at = label.Parent; at >= 0 && panel == nullptr;
             at = nodes[static_cast<std::size_t>(at)].Parent) {
            const ScreenNode& parent = nodes[static_cast<std::size_t>(at)];
            if (ChecksPanel(parent))
                panel = &parent;
        }
        // Runs only when no ancestor was a panel. It walks back through the nodes drawn before the
        // label, so the first hit is the top one.
        for (int id = label.Id - 1; id >= 0 && panel == nullptr; --id) {
            const ScreenNode& under = nodes[static_cast<std::size_t>(id)];
            // Panels the label is placed under are skipped, as the parent walk already judged
            // those.
            if (!ChecksPanel(under) || tree.Below(label, under))
                continue;
            const PixelRect& r = *under.Rect;
            // The middle point may lie on the panel's border, which counts as inside.
            if (middleX >= r.X && middleX <= r.Right() && middleY >= r.Y && middleY <= r.Bottom())
                panel = &under;
        }
        // Without a panel, the label must fit the game area instead.
        const PixelRect area = panel != nullptr ? *panel->Rect : tree.Game();
        // Texts wholly off the game area (credits scrolling in) are not seen yet.
        if (panel == nullptr && label.Rect->Overlap(tree.Game()) <= 0.0)
            continue;
        // Two pixels for the rounding of the text's box.
        if (!area.Holds(*label.Rect, 2.0))
            faults.push_back(
                "label " + ChecksQuote(label.Text) + " " + label.Rect->Text() + " spills out of " +
                (panel != nullptr ? tree.Path(*panel) : std::string("the game area")) + " " + area.Text());
    }
    return faults;
}

std::vector<std::string> ScreenChecks::ButtonsTouchWhereDrawn(const ScreenTree& tree) {
    // Buttons of one kind that miss alike make one line.
    std::map<std::string, std::pair<int, std::string>> faults;
    for (const ScreenNode& button : tree.Nodes()) {
        // Only shown sprites that have a touch rectangle are treated as buttons.
        if (button.Kind != "sprite" || !button.Shown() || !button.Touch)
            continue;
        const PixelRect& touch = *button.Touch;
        // A tenth of the button's size (at least two pixels) for art that is rounder than its box.
        const double slackX = std::max(2.0, touch.Width * 0.1);
        const double slackY = std::max(2.0, touch.Height * 0.1);
        auto agrees = [&](const PixelRect& drawn) {
            return std::abs(drawn.X - touch.X) <= slackX &&
                   std::abs(drawn.Right() - touch.Right()) <= slackX &&
                   std::abs(drawn.Y - touch.Y) <= slackY &&
                   std::abs(drawn.Bottom() - touch.Bottom()) <= slackY;
        };
        // The drawn box starts as the button's own rectangle and grows to the union of every shown
        // sprite and label placed under it.
        PixelRect drawn = *button.Rect;
        std::string beyond;
        for (const ScreenNode& part : tree.Nodes()) {
            if ((part.Kind != "sprite" && part.Kind != "label") || !part.Shown() || !tree.Below(part, button))
                continue;
            drawn = drawn.Union(*part.Rect);
            // The touch rectangle widened by the slack on each side. A part that sticks out of it
            // is named in the example.
            const PixelRect inside{touch.X - slackX, touch.Y - slackY, touch.Width + 2 * slackX,
                                   touch.Height + 2 * slackY};
            if (!inside.Holds(*part.Rect, 0.0))
                beyond += (beyond.empty() ? "" : ", ") +
                          tree.Path(part).substr(tree.Path(button).size() + 3) + " " + part.Rect->Text();
        }
        // All four edges must agree within the slack: a drawn box shifted 3 pixels sideways on a
        // 20-wide button (slack 2) fails.
        if (agrees(drawn))
            continue;
        std::ostringstream key;
        // The key holds the path and the rounded sizes, so buttons at the same path that miss by
        // the same rounded amounts merge into one line.
        key << tree.Path(button) << " is drawn " << std::lround(drawn.Width) << "x"
            << std::lround(drawn.Height) << " but takes touches " << std::lround(touch.Width) << "x"
            << std::lround(touch.Height);
        auto& [count, example] = faults[key.str()];
        // Only the first button with a given key supplies the positions shown in the message.
        if (count++ == 0)
            example = "drawn at " + drawn.Text() + ", touched at " + touch.Text() +
                      (beyond.empty() ? "" : "; beyond its touch area: " + beyond);
    }
    std::vector<std::string> lines;
    // Lines come out in the map's key order. A key seen more than once gets an "N times: " prefix,
    // and its example is marked "first".
    for (const auto& [key, found] : faults)
        lines.push_back((found.first > 1 ? std::to_string(found.first) + " times: " : std::string()) + key +
                        " (" + (found.first > 1 ? "first " : "") + found.second + ")");
    return lines;
}

std::optional<LabelContrast> ScreenChecks::ContrastOf(const Screen& screen, const ScreenNode& label) {
    const ScreenPicture& shot = screen.Shot;
    auto colourAt = [&](int x, int y) { return ColourAt(shot, x, y); };
    // A label without a rectangle cannot be measured.
    if (!label.Rect)
        return std::nullopt;
    // What is around the text: a ring of four pixels just outside its box, its median brightness.
    const PixelRect& box = *label.Rect;
    // For box X 10 and width 20, outer spans 5 to 35 and inner spans 9 to 31. The ring takes
    // columns 5 to 8 and 31 to 34, leaving one pixel beside the box unread, where the glyph edges
    // may blend.
    const PixelRect outer{box.X - 5.0, box.Y - 5.0, box.Width + 10.0, box.Height + 10.0};
    const PixelRect inner{box.X - 1.0, box.Y - 1.0, box.Width + 2.0, box.Height + 2.0};
    std::vector<Colour> around;
    ChecksEachPixel(shot, outer, [&](int x, int y) {
        if (x < inner.X || x >= inner.Right() || y < inner.Y || y >= inner.Bottom())
            around.push_back(colourAt(x, y));
    });
    std::vector<Colour> inside;
    ChecksEachPixel(shot, box, [&](int x, int y) { inside.push_back(colourAt(x, y)); });
    // Needs some ring pixels on the shot and at least 16 pixels in the box (about 4x4). Otherwise
    // there is no result.
    if (around.empty() || inside.size() < 16)
        return std::nullopt;
    // The background is the ring colour of middle luminance, so a few odd pixels in the ring do
    // not move it.
    const Colour back = MedianByLuminance(around);
    // The text as drawn: the cores of the glyphs, the few pixels of the box that differ most from
    // what is around (edges blend into it; the label's own colour is tinted when drawn).
    auto distance = [&](const Colour& c) {
        // The summed absolute channel difference from the background.
        return std::abs(c[0] - back[0]) + std::abs(c[1] - back[1]) + std::abs(c[2] - back[2]);
    };
    // Sorted with the farthest from the background first.
    std::sort(inside.begin(), inside.end(),
              [&](const Colour& a, const Colour& b) { return distance(a) > distance(b); });
    // Keeps the farthest fortieth, but at least 4: 2000 pixels keep 50, and 100 pixels keep 4.
    inside.resize(std::max<std::size_t>(4, inside.size() / 40));
    const Colour text = MedianByLuminance(inside);
    LabelContrast measured;
    // The ratio is computed from the luminances of the two median colours.
    measured.Ratio = ScreenPicture::Contrast(LuminanceOf(text), LuminanceOf(back));
    measured.Text = text;
    measured.Back = back;
    return measured;
}

std::optional<LabelContrast> ScreenChecks::ContrastAlong(const Screen& screen, const ScreenNode& label,
                                                        const std::vector<PixelRect>& others) {
    const ScreenPicture& shot = screen.Shot;
    auto colourAt = [&](int x, int y) { return ColourAt(shot, x, y); };
    // Boxes under 4 pixels high are not judged.
    if (!label.Rect || label.Rect->Height < 4.0)
        return std::nullopt;
    const PixelRect& box = *label.Rect;
    // The colour the label is set to, which glyph pixels are matched against. Pixels far from it
    // (the background, other art) are ignored.
    const Colour drawn{label.Color[0], label.Color[1], label.Color[2]};
    // A glyph's pixel: within this of the label's colour, summed over the channels (its edges blend
    // into what is behind it).
    constexpr int GlyphDistance = 48;
    // A piece with fewer of them shows no text (a space, the gap between two letters).
    constexpr std::size_t GlyphPixels = 6;
    // A strip with fewer pixels (the rest in other boxes or off the shot) is not judged.
    constexpr std::size_t StripPixels = 8;
    // Pieces are half the box's height wide, at least 2: a 30-high box is judged in 15-pixel
    // pieces, and the last piece is cut at the box's right edge.
    const double step = std::max(2.0, box.Height / 2.0);
    std::optional<LabelContrast> worst;
    for (double x0 = box.X; x0 < box.Right(); x0 += step) {
        const double x1 = std::min(box.Right(), x0 + step);
        std::vector<Colour> glyphs;
        ChecksEachPixel(shot, {x0, box.Y, x1 - x0, box.Height}, [&](int x, int y) {
            const Colour c = colourAt(x, y);
            if (std::abs(c[0] - drawn[0]) + std::abs(c[1] - drawn[1]) + std::abs(c[2] - drawn[2]) <= GlyphDistance)
                glyphs.push_back(c);
        });
        if (glyphs.size() < GlyphPixels)
            continue;
        // The piece's text colour is the median of its glyph pixels by luminance.
        const Colour text = MedianByLuminance(glyphs);
        // Strips 4 pixels deep start one pixel beyond the box, so the blended edge is not read.
        // The side strips are added only for the first and last piece.
        std::vector<std::pair<std::string, PixelRect>> strips = {{"above", {x0, box.Y - 5.0, x1 - x0, 4.0}},
                                                                 {"below", {x0, box.Bottom() + 1.0, x1 - x0, 4.0}}};
        // An exact comparison works here because the first iteration sets x0 to box.X itself.
        if (x0 == box.X)
            strips.push_back({"left of", {box.X - 5.0, box.Y, 4.0, box.Height}});
        if (x1 >= box.Right())
            strips.push_back({"right of", {box.Right() + 1.0, box.Y, 4.0, box.Height}});
        for (const auto& [side, strip] : strips) {
            std::vector<Colour> around;
            ChecksEachPixel(shot, strip, [&](int x, int y) {
                const PixelRect pixel{static_cast<double>(x), static_cast<double>(y), 1.0, 1.0};
                // Pixels inside any of the other rectangles are left out, so art drawn over the
                // background there does not count.
                if (std::none_of(others.begin(), others.end(),
                                 [&](const PixelRect& other) { return other.Overlap(pixel) > 0.0; }))
                    around.push_back(colourAt(x, y));
            });
            if (around.size() < StripPixels)
                continue;
            const Colour back = MedianByLuminance(around);
            const double ratio = ScreenPicture::Contrast(LuminanceOf(text), LuminanceOf(back));
            // Keeps the lowest ratio over every piece and side, with its place, for example "above
            // x 100..115". No result comes back when no piece showed glyphs with a strip of at
            // least 8 free pixels.
            if (!worst || ratio < worst->Ratio) {
                worst = LabelContrast{ratio, text, back,
                                      side + " x " + std::to_string(std::lround(x0)) + ".." +
                                          std::to_string(std::lround(x1))};
            }
        }
    }
    return worst;
}

std::string LabelContrast::Describe() const {
    // Formats as, for example, "3.2 : 1 (text 255,255,255 on 120,120,120, above x 100..115)". The
    // place is left out when Where is empty.
    return ChecksNumber(Ratio) + " : 1 (text " + std::to_string(Text[0]) + "," + std::to_string(Text[1]) + "," +
           std::to_string(Text[2]) + " on " + std::to_string(Back[0]) + "," + std::to_string(Back[1]) + "," +
           std::to_string(Back[2]) + (Where.empty() ? "" : ", " + Where) + ")";
}

std::vector<std::string> ScreenChecks::LabelsReadable(const Screen& screen) {
    std::vector<std::string> faults;
    const std::vector<ScreenNode>& nodes = screen.Tree.Nodes();
    for (const ScreenNode& label : nodes) {
        if (label.Kind != "label" || !label.Shown() || !ChecksHasText(label))
            continue;
        // A planet's title in the menu is large text in its chapter's own colour: 3 : 1 (some of
        // those colours reach 4.5 : 1 on nothing but white or black).
        bool title = false;
        // A label counts as a title when any of its ancestors Is "NamesChanger".
        for (int at = label.Parent; at >= 0 && !title; at = nodes[static_cast<std::size_t>(at)].Parent)
            title = nodes[static_cast<std::size_t>(at)].Is("NamesChanger");
        const std::optional<LabelContrast> contrast = ContrastOf(screen, label);
        // Labels that cannot be measured are passed over, and those measured are judged against 3
        // : 1 or 4.5 : 1.
        if (contrast && contrast->Ratio < (title ? 3.0 : 4.5))
            faults.push_back("label " + ChecksQuote(label.Text) + " " + label.Rect->Text() + " has a contrast of " +
                             contrast->Describe());
    }
    return faults;
}

std::vector<std::string> ScreenChecks::BackgroundReachesEdges(const Screen& screen) {
    std::vector<std::string> faults;
    // The strips are 3 pixels deep, inside the game area.
    for (const ChecksEdge& edge : ChecksEdges(screen.Tree.Game(), 3.0)) {
        std::size_t black = 0;
        std::size_t all = 0;
        ChecksEachPixel(screen.Shot, edge.Strip, [&](int x, int y) {
            const std::uint8_t* p = screen.Shot.At(x, y);
            // A pixel is black when its brightest channel is under 12.
            black += std::max({p[0], p[1], p[2]}) < 12 ? 1 : 0;
            ++all;
        });
        // Dark scenery may touch an edge here and there; a band without the level runs along it.
        if (all == 0 || black * 4 > all)
            faults.push_back("the " + std::string(edge.Name) + " edge is black over " +
                             ChecksNumber(all == 0 ? 100.0 : 100.0 * black / all, 0) + " % of its length");
    }
    return faults;
}

std::vector<std::string> ScreenChecks::EdgesDimmed(const Screen& before, const Screen& after) {
    std::vector<std::string> faults;
    // The shade is looked up in the later tree only. Both shots are read at the same coordinates,
    // so the earlier shot must be at least as large as the later one.
    const ScreenNode* shade = ChecksShade(after.Tree);
    if (shade == nullptr)
        return {"no shading layer is drawn"};
    // What is drawn above the shade is not dimmed by it.
    const std::vector<PixelRect> above = ChecksDrawnAbove(after.Tree, *shade);
    for (const ChecksEdge& edge : ChecksEdges(after.Tree.Game(), 4.0)) {
        std::size_t judged = 0;
        std::size_t bright = 0;
        // Pixels under anything drawn after the shade are neither judged nor counted.
        ChecksEachPixel(after.Shot, edge.Strip, [&](int x, int y) {
            if (ChecksCovered(above, x, y))
                return;
            ++judged;
            const double was = before.Shot.Luminance(x, y);
            const double is = after.Shot.Luminance(x, y);
            // Darker by a sixth at least, or black already.
            if (is > was * 0.85 && was > 0.005)
                ++bright;
        });
        // An edge wholly covered by things above the shade is skipped.
        if (judged == 0)
            continue;
        // More than one pixel in twenty must stay bright for a fault: of 400 judged pixels, 21
        // fail and 20 pass.
        if (bright * 20 > judged)
            faults.push_back("the " + std::string(edge.Name) + " edge keeps its brightness in " +
                             std::to_string(bright) + " of its " + std::to_string(judged) +
                             " pixels that nothing above the shade covers (the last picture over " +
                             "the game area: " + after.Tree.Path(*shade) + " " + shade->Rect->Text() + ")");
    }
    return faults;
}

std::vector<std::string> ScreenChecks::ShadeEven(const Screen& before, const Screen& after) {
    const ScreenNode* shade = ChecksShade(after.Tree);
    if (shade == nullptr)
        return {"no shading layer is drawn"};
    const std::vector<PixelRect> above = ChecksDrawnAbove(after.Tree, *shade);
    const PixelRect& game = after.Tree.Game();
    // Patches a sixth of the area across, strips of six pixels along the edges.
    const double w = game.Width / 6.0;
    const double h = game.Height / 6.0;
    const double depth = 6.0;
    // The centre must stay first, because the code below takes the front entry as the centre.
    const std::vector<std::pair<std::string, PixelRect>> patches = {
        {"centre", {game.X + (game.Width - w) / 2.0, game.Y + (game.Height - h) / 2.0, w, h}},
        {"right edge", {game.Right() - depth, game.Y + (game.Height - h) / 2.0, depth, h}},
        {"bottom edge", {game.X + (game.Width - w) / 2.0, game.Bottom() - depth, w, depth}},
        {"lower right corner", {game.Right() - w / 2.0, game.Bottom() - h / 2.0, w / 2.0, h / 2.0}},
        {"top edge", {game.X + (game.Width - w) / 2.0, game.Y, w, depth}},
        {"left edge", {game.X, game.Y + (game.Height - h) / 2.0, depth, h}}};
    // How much of its brightness each patch lost: the median over its pixels, so that a thing
    // moving between the two shots does not count.
    std::vector<std::pair<std::string, double>> darkened;
    for (const auto& [name, patch] : patches) {
        std::vector<double> ratios;
        ChecksEachPixel(after.Shot, patch, [&](int x, int y) {
            const int was = ChecksBrightness(before.Shot, x, y);
            // Pixels summing under 30 are skipped, so near-black ones cannot give wild ratios.
            // Covered pixels are skipped too.
            if (was >= 30 && !ChecksCovered(above, x, y))
                ratios.push_back(static_cast<double>(ChecksBrightness(after.Shot, x, y)) / was);
        });
        // A patch with fewer than 16 usable pixels is dropped. A dropped centre means the front
        // entry is no longer "centre".
        if (ratios.size() < 16)
            continue;
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                         ratios.end());
        // A median ratio of 0.6 means the patch lost 40 %.
        darkened.emplace_back(name, 1.0 - ratios[ratios.size() / 2]);
    }
    if (darkened.empty() || darkened.front().first != "centre")
        return {"the centre cannot be judged: nothing under the shade is bright enough there"};
    const double centre = darkened.front().second;
    std::vector<std::string> faults;
    if (centre < 0.05)
        faults.push_back("the shade darkens the centre by " + ChecksNumber(100.0 * centre, 0) + " % only");
    for (const auto& [name, amount] : darkened) {
        // The tolerance is a tenth of the centre's loss, at least 2 points. With the centre
        // darkened by 40 %, an edge darkened by 35 % differs by 5 points, which is over 4, and
        // fails. The centre is compared with itself and never fails.
        if (std::abs(amount - centre) > std::max(0.02, 0.1 * centre))
            faults.push_back("the shade darkens the " + name + " by " + ChecksNumber(100.0 * amount, 0) +
                             " % but the centre by " + ChecksNumber(100.0 * centre, 0) + " % (" +
                             after.Tree.Path(*shade) + " " + shade->Rect->Text() + ")");
    }
    return faults;
}

std::vector<std::string> ScreenChecks::PicturesOnPanel(const ScreenTree& tree, const std::string& picture,
                                                       const std::string& panel) {
    std::vector<std::string> faults;
    const ScreenNode* under = nullptr;
    // In draw order, under is the last panel sprite seen so far. A picture drawn before any panel
    // fails.
    for (const ScreenNode& node : tree.Nodes()) {
        if (!node.Shown() || node.Kind != "sprite")
            continue;
        // Sprite names must match exactly, and a picture must lie within 2 pixels of the most
        // recent panel.
        if (node.Sprite == panel)
            under = &node;
        else if (node.Sprite == picture && (under == nullptr || !under->Rect->Holds(*node.Rect, 2.0)))
            faults.push_back(picture + " " + node.Rect->Text() + " is not inside " +
                             (under != nullptr ? panel + " " + under->Rect->Text() : "any " + panel));
    }
    return faults;
}

std::vector<std::string> ScreenChecks::SignMarksApart(const ScreenTree& tree) {
    std::vector<std::string> faults;
    const std::vector<ScreenNode>& nodes = tree.Nodes();
    for (const ScreenNode& sign : nodes) {
        // Only shown nodes that are "Tablo" are treated as signs.
        if (!sign.Is("Tablo") || !sign.Shown())
            continue;
        std::vector<const ScreenNode*> marks;
        for (const ScreenNode& node : nodes) {
            // Only the sign's direct children are compared, not deeper descendants.
            if (node.Parent == sign.Id && node.Shown() && (node.Kind == "sprite" || node.Kind == "label"))
                marks.push_back(&node);
        }
        // Boxes that meet along an edge, or within a pixel of it, are apart.
        for (std::size_t i = 0; i < marks.size(); ++i) {
            for (std::size_t j = i + 1; j < marks.size(); ++j) {
                const PixelRect& a = *marks[i]->Rect;
                const PixelRect& b = *marks[j]->Rect;
                // The width and height of the shared area, which go negative when the boxes are
                // apart. Both must exceed a pixel: boxes spanning X 0 to 20 and 19 to 40 share 1
                // pixel across and pass.
                const double across = std::min(a.Right(), b.Right()) - std::max(a.X, b.X);
                const double down = std::min(a.Bottom(), b.Bottom()) - std::max(a.Y, b.Y);
                if (across > 1.0 && down > 1.0)
                    faults.push_back("on the sign " + sign.Rect->Text() + ", " +
                                     (marks[i]->Kind == "label" ? ChecksQuote(marks[i]->Text) : marks[i]->Sprite) +
                                     " " + a.Text() + " covers " +
                                     (marks[j]->Kind == "label" ? ChecksQuote(marks[j]->Text) : marks[j]->Sprite) +
                                     " " + b.Text() + " by " + ChecksNumber(across) + " pixels");
            }
        }
    }
    return faults;
}

std::vector<std::string> ScreenChecks::RulesClearOfLabels(const Screen& screen, const std::string& rule) {
    const ScreenTree& tree = screen.Tree;
    const ScreenPicture& shot = screen.Shot;
    const std::vector<ScreenNode>& nodes = tree.Nodes();
    std::vector<std::string> faults;
    for (const ScreenNode& line : nodes) {
        // A rule is any shown sprite whose sprite name or Clip contains the given text.
        if (line.Kind != "sprite" || !line.Shown() ||
            (line.Sprite.find(rule) == std::string::npos && line.Clip.find(rule) == std::string::npos))
            continue;
        const PixelRect& r = *line.Rect;
        const std::string named = "the rule " + r.Text();
        // Any label whose box overlaps the rule's rectangle is reported, without looking at
        // pixels.
        for (const ScreenNode& label : nodes) {
            if (label.Kind == "label" && label.Shown() && ChecksHasText(label) &&
                label.Rect->Overlap(r) > 0.0)
                faults.push_back(named + " crosses label " + ChecksQuote(label.Text) + " " +
                                 label.Rect->Text());
        }
        const ScreenNode* panel = nullptr;
        // Searches back from the rule for the nearest earlier panel that holds it within 2 pixels.
        // The decrement idiom stops at index 0 without wrapping.
        for (std::size_t id = static_cast<std::size_t>(line.Id); panel == nullptr && id-- > 0;) {
            if (ChecksPanel(nodes[id]) && nodes[id].Rect->Holds(r, 2.0))
                panel = &nodes[id];
        }
        if (panel == nullptr) {
            faults.push_back(named + " lies on no panel");
            continue;
        }
        // The panel's colour, row by row, just left of the rule where nothing is drawn over it; a
        // pixel of the rule's columns that differs from it by more than this is drawn on the panel.
        constexpr int Differs = 40;
        const std::vector<PixelRect> over = ChecksDrawnAbove(tree, *panel);
        // The rule's columns, one pixel in from each side: X 100.3 with width 50 gives columns 102
        // to 148, since right is exclusive.
        const int left = std::max(0, static_cast<int>(std::ceil(r.X)) + 1);
        const int right = std::min(shot.Width(), static_cast<int>(std::floor(r.Right())) - 1);
        // The sample strip ends 2 pixels left of the rule and is 1.5 times the rule's height wide,
        // at least 6: a 4-high rule samples 7 columns.
        const int besideRight = static_cast<int>(std::floor(r.X)) - 2;
        const int besideLeft = besideRight - std::max(6, static_cast<int>(std::lround(r.Height * 1.5)));
        const int top = static_cast<int>(std::floor(r.Y));
        const int bottom = static_cast<int>(std::ceil(r.Bottom()));
        // For each row, the share of the rule's columns drawn on the panel; none when the panel
        // beside it cannot be seen.
        auto share = [&](int y) -> std::optional<double> {
            // A row off the shot, a rule too narrow to have columns, or a sample strip running
            // past the left edge gives no measure.
            if (y < 0 || y >= shot.Height() || right <= left || besideLeft < 0)
                return std::nullopt;
            std::array<std::vector<int>, 3> beside;
            for (int x = besideLeft; x <= besideRight; ++x) {
                if (ChecksCovered(over, x, y))
                    continue;
                for (int c = 0; c < 3; ++c)
                    beside[c].push_back(shot.At(x, y)[c]);
            }
            // Fewer than 3 uncovered sample pixels give no measure.
            if (beside[0].size() < 3)
                return std::nullopt;
            std::array<int, 3> back{};
            for (int c = 0; c < 3; ++c) {
                std::nth_element(beside[c].begin(), beside[c].begin() + beside[c].size() / 2,
                                 beside[c].end());
                // The median is taken per channel, so the panel colour need not match any single
                // sampled pixel.
                back[c] = beside[c][beside[c].size() / 2];
            }
            int drawn = 0;
            for (int x = left; x < right; ++x) {
                const std::uint8_t* p = shot.At(x, y);
                // A column is drawn on when any of its channels differs from the panel colour by
                // more than 40.
                if (std::max({std::abs(p[0] - back[0]), std::abs(p[1] - back[1]), std::abs(p[2] - back[2])}) >
                    Differs)
                    ++drawn;
            }
            return static_cast<double>(drawn) / (right - left);
        };
        // The stroke: the rows drawn all along, within the rectangle.
        int strokeTop = -1;
        int strokeBottom = -1;
        bool measured = true;
        // The scan runs from one row above the rectangle to the row at its rounded-up bottom.
        for (int y = top - 1; y <= bottom; ++y) {
            const std::optional<double> s = share(y);
            // A single row that cannot be measured marks the whole rule as unmeasured.
            measured = measured && s.has_value();
            // Rows where at least 90 % of the columns are drawn belong to the stroke. The stroke
            // spans from the first such row to the last, even if rows between them fall short.
            if (s && *s >= 0.9) {
                strokeTop = strokeTop < 0 ? y : strokeTop;
                strokeBottom = y;
            }
        }
        if (!measured) {
            faults.push_back(named +
                             ": the panel beside it cannot be seen, so its stroke cannot be measured");
            continue;
        }
        if (strokeTop < 0) {
            faults.push_back(named + " shows no stroke on the panel");
            continue;
        }
        // The nearest bare row of panel above and below the stroke: within the rectangle, else a
        // glyph (or more of the rule) runs on from the stroke beyond it.
        auto bare = [&](int from, int step, int limit) {
            // Returns the first row whose share is exactly zero, stepping toward the limit and
            // including it. Rows without a measure are passed over, and -1 is returned when no
            // bare row is found.
            for (int y = from; step < 0 ? y >= limit : y <= limit; y += step) {
                const std::optional<double> s = share(y);
                if (s && *s == 0.0)
                    return y;
            }
            return -1;
        };
        // Bare rows are searched for up to twice the rule's height beyond the stroke.
        const int reach = static_cast<int>(std::lround(r.Height * 2.0));
        const int above = bare(strokeTop - 1, -1, strokeTop - reach);
        const int below = bare(strokeBottom + 1, 1, strokeBottom + reach);
        const std::string stroke =
            " (its stroke on rows " + std::to_string(strokeTop) + "-" + std::to_string(strokeBottom) + ")";
        // A bare row above the rectangle's top margin, or none at all (-1, for any rule below row
        // 0), means something drawn above runs into the stroke.
        if (above < top - 1)
            faults.push_back(named + stroke +
                             " touches what is drawn above it: the first bare row of panel is " +
                             (above < 0 ? std::string("beyond row ") + std::to_string(strokeTop - reach)
                                        : "row " + std::to_string(above)));
        // The same check below: either no bare row, or the first one lies past the row after the
        // bottom.
        if (below < 0 || below > bottom + 1)
            faults.push_back(named + stroke +
                             " touches what is drawn below it: the first bare row of panel is " +
                             (below < 0 ? std::string("beyond row ") + std::to_string(strokeBottom + reach)
                                        : "row " + std::to_string(below)));
    }
    return faults;
}

std::vector<std::string> ScreenChecks::LabelsOnPlates(const Screen& screen, const std::string& art) {
    const ScreenTree& tree = screen.Tree;
    const ScreenPicture& shot = screen.Shot;
    const std::vector<ScreenNode>& nodes = tree.Nodes();
    std::vector<std::string> faults;
    for (const ScreenNode& on : nodes) {
        // The art sprite is matched by exact name, and every shown label placed under it is
        // checked.
        if (on.Kind != "sprite" || !on.Shown() || on.Sprite != art)
            continue;
        for (const ScreenNode& label : nodes) {
            if (label.Kind != "label" || !label.Shown() || !ChecksHasText(label) || !tree.Below(label, on))
                continue;
            const PixelRect& box = *label.Rect;
            const std::string named = "label " + ChecksQuote(label.Text) + " " + box.Text() + " on " + art;
            const ScreenNode* plate = nullptr;
            std::string others;
            // Walks back from the label toward the art node, among shown sprites placed under it.
            // The first that holds the label's box within a pixel is its plate; the others are
            // listed if none does.
            for (int id = label.Id - 1; id > on.Id && plate == nullptr; --id) {
                const ScreenNode& under = nodes[static_cast<std::size_t>(id)];
                if (under.Kind != "sprite" || !under.Shown() || !tree.Below(under, on))
                    continue;
                if (under.Rect->Holds(box, 1.0))
                    plate = &under;
                else
                    others += " " + under.Sprite + " " + under.Rect->Text();
            }
            if (plate == nullptr) {
                faults.push_back(named + " lies on no plate that covers its box" +
                                 (others.empty() ? std::string() : ":" + others));
                continue;
            }
            // The pixels just inside the box's edges, a pixel in (the plate's own edge blends): the
            // words' margin, which a glyph touches here and there (an accent, a round letter's
            // overshoot) but never along half an edge, as the art beside a plate that misses it does.
            const int x0 = static_cast<int>(std::ceil(box.X)) + 1;
            const int y0 = static_cast<int>(std::ceil(box.Y)) + 1;
            const int x1 = std::min(shot.Width(), static_cast<int>(std::floor(box.Right()))) - 2;
            const int y1 = std::min(shot.Height(), static_cast<int>(std::floor(box.Bottom()))) - 2;
            // A box off the shot's top or left, or one too small to leave an inside, is reported
            // as unmeasurable.
            if (x0 < 0 || y0 < 0 || x1 <= x0 + 2 || y1 <= y0 + 2) {
                faults.push_back(named + " cannot be measured on the shot");
                continue;
            }
            // The plate's colour: the median of the edges' pixels.
            std::array<int, 3> plateColour{};
            // The median is taken per channel over the four rows and columns of the ring. Corner
            // pixels are counted twice.
            for (int c = 0; c < 3; ++c) {
                std::vector<int> channel;
                for (int x = x0; x <= x1; ++x) {
                    channel.push_back(shot.At(x, y0)[c]);
                    channel.push_back(shot.At(x, y1)[c]);
                }
                for (int y = y0; y <= y1; ++y) {
                    channel.push_back(shot.At(x0, y)[c]);
                    channel.push_back(shot.At(x1, y)[c]);
                }
                std::nth_element(channel.begin(), channel.begin() + channel.size() / 2, channel.end());
                plateColour[c] = channel[channel.size() / 2];
            }
            // A pixel differs from the plate when any of its channels is more than 12 away.
            auto other = [&](int x, int y) {
                const std::uint8_t* p = shot.At(x, y);
                return std::max({std::abs(p[0] - plateColour[0]), std::abs(p[1] - plateColour[1]),
                                 std::abs(p[2] - plateColour[2])}) > 12;
            };
            // Counts for one side of the ring: how many pixels differ from the plate, out of how
            // many were read.
            struct Side {
                const char* Name;
                int Other = 0;
                int All = 0;
            };
            Side sides[4] = {{"top"}, {"bottom"}, {"left"}, {"right"}};
            for (int x = x0; x <= x1; ++x) {
                sides[0].Other += other(x, y0) ? 1 : 0;
                sides[1].Other += other(x, y1) ? 1 : 0;
                sides[0].All += 1;
                sides[1].All += 1;
            }
            for (int y = y0; y <= y1; ++y) {
                sides[2].Other += other(x0, y) ? 1 : 0;
                sides[3].Other += other(x1, y) ? 1 : 0;
                sides[2].All += 1;
                sides[3].All += 1;
            }
            for (const Side& side : sides) {
                // More than half of a side must differ for a fault: 49 of 97 fails (98 > 97),
                // while 48 passes.
                if (side.Other * 2 > side.All)
                    faults.push_back(named + ": " + std::to_string(side.Other) + " of the " +
                                     std::to_string(side.All) + " pixels along the " + side.Name +
                                     " edge of its box are not the plate's colour " +
                                     std::to_string(plateColour[0]) + "," + std::to_string(plateColour[1]) +
                                     "," + std::to_string(plateColour[2]) + " (" + tree.Path(*plate) + " " +
                                     plate->Rect->Text() + "): what lies under the words shows through");
            }
        }
    }
    return faults;
}

} // namespace lumbrix::test::screens
