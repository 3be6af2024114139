/*
 * Makes display nodes from clip names, and loads textures with a fallback from the scaled file to
 * the plain one. A bare name goes to the clip catalog. A path is matched against the clip table's
 * rows and then its assets, and otherwise becomes a plain sprite. GetTexture tries the scaled file
 * first and keeps failed ones in a process-wide set, so each is tried at most once.
 */
#include "content/ClipFactory.h"

#include "content/catalog/ClipCatalog.h"
#include "content/catalog/ClipEntry.h"
#include "content/catalog/ClipTable.h"
#include "engine/GameConfig.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/IGraphicsLoader.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

#include <exception>
#include <optional>
#include <unordered_set>

namespace lumbrix {

namespace {

// Scaled texture files that failed to load; never emptied.
std::unordered_set<std::string>& FailedScaled() {
    // Function-local static, shared by every GetTexture call for the life of the process.
    static std::unordered_set<std::string> failed;
    return failed;
}

std::optional<ClipEntry> EntryOfPath(const std::string& path) {
    // Rows are searched before assets, so a path listed in both gets the row's kind and factory.
    for (const ClipTable::Group& group : ClipTable::Groups()) {
        for (const ClipTable::Row& row : group.Rows) {
            if (path != row.Path)
                continue;
            NodeFactory factory;
            // Only Generated rows with a non-negative class index take a node factory from
            // Classes. Every other row carries an empty factory.
            if (row.Kind == ClipKind::Generated && row.Class >= 0)
                factory = ClipTable::Classes()[static_cast<std::size_t>(row.Class)].Make;
            return ClipEntry(row.Path, row.Kind, std::move(factory));
        }
    }
    for (const ClipTable::Asset& asset : ClipTable::Assets()) {
        if (path == asset.Path)
            return ClipEntry(asset.Path, asset.Kind);
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<tarvel2d::Node> ClipFactory::Create(const std::string& name) {
    // Any name without a '/' counts as bare, even one that names a file.
    if (name.find('/') == std::string::npos)
        return ClipCatalog::Create(name);
    if (std::optional<ClipEntry> entry = EntryOfPath(name))
        return entry->Create();
    return ClipEntry::NewSprite(name);
}

std::shared_ptr<tarvel2d::ITexture> ClipFactory::GetTexture(const std::string& name) {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // Both the game and its config are needed, since the scale comes from the config's loader.
    if (game == nullptr || game->Config() == nullptr)
        throw tarvel2d::InvalidOperationException(
            "Textures are loaded through the game, which is not running.");
    return GetTexture(name, game->ContentManager(), game->Config()->Loader->PrefferedScaleFactor());
}

std::shared_ptr<tarvel2d::ITexture> ClipFactory::GetTexture(const std::string& name,
                                                            tarvel2d::TarvelContentManager& content,
                                                            float preferredScale) {
    const std::string path = "Graphics/textures/" + name;
    // At exactly scale 1, the plain path is loaded with no scaled attempt.
    if (preferredScale == 1.0f)
        return content.Load(path);
    // The scale is formatted by Invariant::FormatFloat, so the file name does not depend on the
    // locale's decimal separator.
    const std::string scaled = path + ".x" + tarvel2d::Invariant::FormatFloat(preferredScale) + ".png";
    if (!FailedScaled().contains(scaled)) {
        try {
            // Any std::exception from the scaled load marks the file as failed, and the plain path
            // is loaded below. A failure of the plain load itself propagates to the caller.
            return content.Load(scaled);
        } catch (const std::exception&) {
            FailedScaled().insert(scaled);
        }
    }
    return content.Load(path);
}

} // namespace lumbrix
