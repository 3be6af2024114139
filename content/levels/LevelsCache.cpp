/*
 * Resolves a level name to a cached Level. The name is cut to its last segment, and that key is
 * looked up in the map. Only on a miss is the path built from the content root, the levels folder
 * and the current aspect-ratio bucket, opened through the content manager's file loader and parsed
 * by LevelXmlReader. Errors from opening or parsing go to LevelFileError::RethrowIn with the path.
 */
#include "content/levels/LevelsCache.h"

#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/util/Exceptions.h"
#include "engine/util/PathUtil.h"
#include "config/LumbrixConfig.h"

namespace lumbrix {

namespace {

// Replaces what follows the last '.' of the path's last segment by "xml", or appends ".xml".
std::string WithXmlExtension(std::string path) {
    // Only a dot after the last '/' counts as an extension: "level12.plist" becomes "level12.xml",
    // while "a.b/level" keeps its folder's dot and becomes "a.b/level.xml".
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + ".xml";
}

} // namespace

LevelsCache::LevelsCache() : LevelsCache(tarvel2d::TarvelContentManager::GivenOrGame(nullptr)) {}

LevelsCache::LevelsCache(tarvel2d::TarvelContentManager& contentManager) : contentManager_(contentManager) {}

std::string LevelsCache::CorrectName(std::string_view name) {
    // Both separators count, so "Levels\level3" and "x/level3" share the key "level3".
    const std::size_t separator = name.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

std::string LevelsCache::PathOf(std::string_view name) const {
    const std::string key = CorrectName(name);
    const std::string& bucket = LumbrixConfig::GetAspectRatio().Name;
    return WithXmlExtension(tarvel2d::PathUtil::Combine(contentManager_.RootDirectory(), LevelsFolder,
                                                        tarvel2d::PathUtil::Combine(bucket, key)));
}

std::shared_ptr<Level> LevelsCache::Load(const std::string& name) {
    std::string key = CorrectName(name);
    // A hit returns the stored object without touching the file system, even when the aspect-ratio
    // bucket has changed since it was read.
    if (auto found = levels_.find(key); found != levels_.end())
        return found->second;
    const std::string path = PathOf(key);
    std::shared_ptr<Level> level;
    try {
        std::unique_ptr<std::istream> stream;
        try {
            stream = contentManager_.FileLoader().OpenFile(path);
        } catch (const tarvel2d::FileNotFoundException&) {
            // Only a missing file is rethrown here, with a message naming the full path; other
            // loader exceptions reach the outer handler unchanged.
            throw tarvel2d::FileNotFoundException("Level file not found: " + path, path);
        }
        level = LevelXmlReader::Read(*stream);
    } catch (...) {
        // Called inside the handler, where the exception being handled is still current for
        // RethrowIn.
        LevelFileError::RethrowIn(path);
    }
    // Reached only after a successful read; the key is moved because it is not used again.
    levels_[std::move(key)] = level;
    return level;
}

} // namespace lumbrix
