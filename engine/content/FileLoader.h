#pragma once

#include "engine/content/IFileLoader.h"

namespace tarvel2d {

// Reads files below the folder of the running program ('\' in a path is taken as '/').
class FileLoader : public IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override;
    // As OpenFile, for a large file that is read whole (a font): mapped when it can be, as a
    // MappedFile::Stream, so the reader needs no copy of its own.
    std::unique_ptr<std::istream> OpenWhole(const std::string& path);

    // The folder the program was started from, with a trailing '/'.
    static const std::string& BaseDirectory();

    // The file a path names: backslashes turned into slashes, joined to BaseDirectory unless rooted.
    static std::string ResolvePath(const std::string& path);
};

} // namespace tarvel2d
