/*
 * Reads a JSON dump of a screen's node tree into a ScreenTree and answers ancestry and path
 * questions about its nodes. Load takes the "game" rectangle and each entry of "nodes". It
 * requires id, parent, type, kind and visible on every node and defaults the rest. Below and Path
 * walk the Parent links by indexing nodes_ with the parent id, so they rely on each Id being its
 * index and on roots having a negative parent.
 */
#include "tests/flow/screens/ScreenTree.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace lumbrix::test::screens {

namespace {

// Returns nullopt when the key is missing, is not an array or does not hold exactly four entries;
// a non-numeric entry throws instead.
std::optional<PixelRect> TreeRect(const nlohmann::json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || !found->is_array() || found->size() != 4)
        return std::nullopt;
    return PixelRect{(*found)[0].get<double>(), (*found)[1].get<double>(), (*found)[2].get<double>(),
                     (*found)[3].get<double>()};
}

} // namespace

// Matches the whole name, or a tail that follows a ':'. For example, "lumbrix::Sprite"
// Is("Sprite"): the tail of 6 characters matches and the character at 15 - 6 - 1 = 8 is ':';
// "MySprite" does not match.
bool ScreenNode::Is(const std::string& type) const {
    return Type == type ||
           (Type.size() > type.size() && Type.compare(Type.size() - type.size(), type.size(), type) == 0 &&
            Type[Type.size() - type.size() - 1] == ':');
}

ScreenTree ScreenTree::Load(const std::filesystem::path& file) {
    ScreenTree tree;
    std::ifstream in(file);
    if (!in) {
        tree.error_ = file.string() + " was not written";
        return tree;
    }
    try {
        const nlohmann::json dump = nlohmann::json::parse(in);
        tree.game_ = *TreeRect(dump, "game");
        for (const nlohmann::json& item : dump.at("nodes")) {
            ScreenNode node;
            node.Id = item.at("id").get<int>();
            node.Parent = item.at("parent").get<int>();
            node.Type = item.at("type").get<std::string>();
            node.Kind = item.at("kind").get<std::string>();
            node.Name = item.value("name", std::string());
            node.Sprite = item.value("sprite", std::string());
            node.Clip = item.value("clip", std::string());
            node.Text = item.value("text", std::string());
            node.Visible = item.at("visible").get<bool>();
            node.Alpha = item.value("alpha", 0.0);
            if (item.contains("color")) {
                for (int c = 0; c < 3; ++c)
                    node.Color[c] = item["color"][c].get<std::uint8_t>();
            }
            node.Rect = TreeRect(item, "rect");
            node.Touch = TreeRect(item, "touch");
            tree.nodes_.push_back(std::move(node));
        }
    } catch (const std::exception& error) {
        // Any exception, such as a missing required field or a wrong JSON type, empties the nodes
        // so that no half-read tree is used.
        tree.error_ = file.string() + ": " + error.what();
        tree.nodes_.clear();
    }
    return tree;
}

bool ScreenTree::Below(const ScreenNode& node, const ScreenNode& ancestor) const {
    // Starts at the parent, so a node is never below itself; it stops at the first negative
    // parent.
    for (int at = node.Parent; at >= 0; at = nodes_[static_cast<std::size_t>(at)].Parent) {
        if (at == ancestor.Id)
            return true;
    }
    return false;
}

// Sprite wins over Name as the bracketed part. For example, a root "ui::Stage" named "top" with a
// child "Sprite" of sprite "menu/X" gives "Stage[top] > Sprite[menu/X]".
std::string ScreenTree::Path(const ScreenNode& node) const {
    std::string path;
    for (const ScreenNode* at = &node; at != nullptr;
         at = at->Parent >= 0 ? &nodes_[static_cast<std::size_t>(at->Parent)] : nullptr) {
        std::string part = at->Type;
        if (const auto colon = part.rfind("::"); colon != std::string::npos)
            part = part.substr(colon + 2);
        if (!at->Sprite.empty())
            part += "[" + at->Sprite + "]";
        else if (!at->Name.empty())
            part += "[" + at->Name + "]";
        path = path.empty() ? part : part + " > " + path;
    }
    return path;
}

} // namespace lumbrix::test::screens
