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

    // The font that stands in for the default entry of a list that cannot be read (the game's
    // loader passes it): the one the content carries, which Debian's fonts-dejavu-core installs too.
    static constexpr const char* StandInFile = "DejaVuSans.ttf";

    // A file passed over, as one sentence naming it.
    struct Rejection {
        std::string Path;
        std::string Problem;
    };

    // Reads the entry for key (letter case ignored, "default" as the fallback) and makes its face:
    // from the fonts folder's copy of its file, else from the next copy of that name in the
    // system's font folders, each unusable copy noted in Rejected(). With a fallbackFile, a list
    // that cannot be read, or a default entry whose file has no usable copy, is noted there too
    // and that file stands in for the default entry. FontUnavailableException, naming every file
    // tried, when no copy can be used.
    static std::unique_ptr<FontRegistry> Load(IFileLoader* files, const std::string& folder,
                                              const std::string& key, FaceFactory createFace);
    // The system's font folders, and a stand-in for an unreadable list.
    static std::unique_ptr<FontRegistry> Load(IFileLoader* files, const std::string& folder,
                                              const std::string& key, FaceFactory createFace,
                                              const std::vector<std::string>& systemFolders,
                                              const std::string& fallbackFile = {});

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
    // The files passed over before this one, in the order tried.
    const std::vector<Rejection>& Rejected() const { return rejected_; }
    // The list could not be read, so the fallback file stands in for its default entry.
    bool ListUnreadable() const { return listUnreadable_; }
    // The fallback file stands in for the default entry: the list could not be read, or no copy of
    // the default entry's file could be used.
    bool StandIn() const { return standIn_; }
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
    std::vector<Rejection> rejected_;
    bool listUnreadable_ = false;
    bool standIn_ = false;
};

} // namespace tarvel2d
