#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/levels/LevelValue.h"

namespace tarvel2d {
class TarvelContentManager;
}

namespace lumbrix {

// The levels one running level has read, by name. A level is read once, from the folder of the
// current aspect-ratio bucket below the content root, and every later load of the same name returns
// the same object (its tables included). Entries are never dropped; a failed load stores nothing.
class LevelsCache {
public:
    static constexpr std::string_view LevelsFolder = "Levels/";

    // Reads through the running game's content manager.
    LevelsCache();
    // Reads through the given content manager, which outlives the cache.
    explicit LevelsCache(tarvel2d::TarvelContentManager& contentManager);

    // The level of a name ("level12iPhone", or with folders in front). Errors keep their kind and
    // message and carry the file's path (LevelFileError).
    std::shared_ptr<Level> Load(const std::string& name);

    // The last segment of a name split at '/' and '\': the key a level is cached and found under.
    static std::string CorrectName(std::string_view name);

    // The file a name is read from: the content root, "Levels/", the bucket's folder and the key
    // with the extension "xml".
    std::string PathOf(std::string_view name) const;

    std::size_t Count() const { return levels_.size(); }

private:
    tarvel2d::TarvelContentManager& contentManager_;
    std::unordered_map<std::string, std::shared_ptr<Level>> levels_;
};

} // namespace lumbrix
