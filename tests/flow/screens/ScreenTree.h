#pragma once

#include "tests/flow/screens/ScreenPicture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

// One node of the program's tree dump (--input-script F:tree:NAME.json), rectangles in the shot's
// pixels.
struct ScreenNode {
    int Id = 0;
    int Parent = -1;
    std::string Type;
    std::string Kind;
    std::string Name;
    std::string Sprite;
    // A movie clip's clip.
    std::string Clip;
    std::string Text;
    bool Visible = false;
    double Alpha = 0.0;
    std::uint8_t Color[3] = {255, 255, 255};
    std::optional<PixelRect> Rect;
    std::optional<PixelRect> Touch;

    // Visible, not see-through and drawing something of some size.
    bool Shown() const {
        return Visible && Alpha > 0.05 && Rect && Rect->Width >= 1.0 && Rect->Height >= 1.0;
    }
    // The type's name ends so (namespaces aside).
    bool Is(const std::string& type) const;
};

class ScreenTree {
public:
    // Empty, with the reason in Error(), when the file cannot be read.
    static ScreenTree Load(const std::filesystem::path& file);

    const std::string& Error() const { return error_; }
    const PixelRect& Game() const { return game_; }
    // In draw order, parents first; a node's Id is its index.
    const std::vector<ScreenNode>& Nodes() const { return nodes_; }
    bool Below(const ScreenNode& node, const ScreenNode& ancestor) const;
    // A readable path of types and names from the root.
    std::string Path(const ScreenNode& node) const;

private:
    std::string error_;
    PixelRect game_;
    std::vector<ScreenNode> nodes_;
};

} // namespace lumbrix::test::screens
