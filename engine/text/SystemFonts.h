#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {

// The desktop's own font folders: a font the content names but does not carry (a large collection
// that the system's packages install) is looked for there.
class SystemFonts {
public:
    // In order: $XDG_DATA_HOME/fonts (~/.local/share/fonts), ~/.fonts, then "fonts" in each folder
    // of $XDG_DATA_DIRS (/usr/local/share and /usr/share). Relative entries are ignored.
    static std::vector<std::string> Folders();

    // The file of that name in the first folder holding it (at any depth below it; of several
    // there, the first by path). None for a name that is not a plain file name.
    static std::optional<std::string> Find(const std::string& fileName,
                                           const std::vector<std::string>& folders);
    // Every file of that name in the folders: folder by folder, each folder's by path, no path twice.
    static std::vector<std::string> FindAll(const std::string& fileName,
                                            const std::vector<std::string>& folders);
};

} // namespace tarvel2d
