#pragma once

#include "engine/scene/IFontFace.h"
#include "engine/util/DisposableBase.h"

#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace tarvel2d {

class IFileLoader;

// The game's one font face, chosen by key from "fonts.json" in the fonts folder.
class FontRegistry : public DisposableBase {
public:
    using DisposableBase::Dispose;
    using FaceFactory = std::function<std::shared_ptr<IFontFace>(std::istream&)>;

    FontRegistry(std::string fontFile, std::shared_ptr<IFontFace> face, float scale);
    ~FontRegistry() override;

    // Reads the entry for key (letter case ignored, "default" as the fallback) and makes its face.
    static std::unique_ptr<FontRegistry> Load(IFileLoader* files, const std::string& folder,
                                              const std::string& key, FaceFactory createFace);

    const std::string& FontFile() const { return fontFile_; }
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
};

} // namespace tarvel2d
