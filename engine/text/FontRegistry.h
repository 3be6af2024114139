#pragma once

#include "engine/graphics/IFontFace.h"
#include "engine/util/DisposableBase.h"

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {

class IFileLoader;

// The game's one font face, chosen by key from "fonts.json" in the fonts folder.
class FontRegistry : public DisposableBase {
public:
    using DisposableBase::Dispose;
    // The font file's stream and the face to take from it (0 unless the file is a collection).
    using FaceFactory = std::function<std::shared_ptr<IFontFace>(std::istream&, int)>;

    FontRegistry(std::string fontFile, std::shared_ptr<IFontFace> face, float scale);
    ~FontRegistry() override;

    // Reads the entry for key (letter case ignored, "default" as the fallback) and makes its face.
    // A font file the fonts folder lacks is looked for by name in the system's font folders.
    static std::unique_ptr<FontRegistry> Load(IFileLoader* files, const std::string& folder,
                                              const std::string& key, FaceFactory createFace);
    static std::unique_ptr<FontRegistry> Load(IFileLoader* files, const std::string& folder,
                                              const std::string& key, FaceFactory createFace,
                                              const std::vector<std::string>& systemFolders);

    const std::string& FontFile() const { return fontFile_; }
    // Where the font was read from, and which face of it.
    const std::string& FontPath() const { return fontPath_; }
    int FaceIndex() const { return faceIndex_; }
    // The list entry chosen, as written in the list.
    const std::string& Entry() const { return entry_; }
    IFontFace& Face() const { return *face_; }
    // For holders that may outlive the registry (labels made before fonts are reloaded).
    const std::shared_ptr<IFontFace>& SharedFace() const { return face_; }
    float Scale() const { return scale_; }
    // The font size at which the font's full height (ascent to descent) equals height.
    float GetEmSize(float height) const;

protected:
    void Dispose(bool disposing) override;

private:
    std::string fontFile_;
    std::shared_ptr<IFontFace> face_;
    float scale_;
    std::string fontPath_;
    int faceIndex_ = 0;
    std::string entry_;
};

} // namespace tarvel2d
