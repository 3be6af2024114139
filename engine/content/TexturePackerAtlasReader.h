#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AtlasFrame.h"
#include "engine/content/ITextureNodeData.h"
#include "engine/content/MovieClipData.h"
#include "engine/content/SpriteData.h"
#include "engine/content/ViewConfigReader.h"
#include "engine/graphics/ImageBound.h"

namespace tarvel2d {

// Loads a texture by name, which the bound says the size of; onDemand for a page of the atlas,
// which need not be decoded before it is drawn.
using TextureLoader = std::function<std::shared_ptr<ITexture>(const std::string& textureName,
                                                              const ImageBound& bound, bool onDemand)>;

// Reads one group's texture atlas (a packer's JSON in its hash or array layout) into sprite data
// (key "Name") and movie-clip data (keys "Name/NNNN"). A frame may lie on a page of the atlas, an
// image of its own named by the frame's "image"; a clip's frames share one. The atlas's own image
// has the size meta.size declares, and a page the size its entry of meta.pages ({"image", "size"})
// declares; an image the atlas declares no plain size for is bounded by its frames' extent (ImageBound).
// Every content fault is an InvalidDataException naming the atlas and the frame; the images are the
// loader's, so a bad one costs only what lies on it.
class TexturePackerAtlasReader {
public:
    // The resources in the order their names first occur. atlasPath only names the atlas in errors.
    // wanted is the item (without the group) the atlas is read for, if any. The stream is read,
    // not closed.
    static std::vector<std::shared_ptr<ITextureNodeData>>
    Read(std::istream& stream, const std::string& group, float scale, const std::string& graphicsRoot,
         const TextureLoader& textureLoader, const ViewSettingsMap& views, const std::string& atlasPath,
         const std::string& wanted = {});

    static std::shared_ptr<SpriteData> CreateSprite(const std::string& name, const AtlasFrame& frame,
                                                    const std::string& atlasPath);
    static std::shared_ptr<MovieClipData> CreateClip(const std::string& name, std::vector<AtlasFrame> frames,
                                                     const std::string& atlasPath);

    // atlasPath + ": frame \"key\" " + problem + "."
    [[noreturn]] static void Error(const std::string& atlasPath, const std::string& key,
                                   const std::string& problem);

    // While on (off by default), each atlas text is parsed once for the process and its tree kept:
    // a tool that builds one game after another (the level replays) reads the atlases again but
    // parses them once. Keyed by the text, so a changed file is parsed anew.
    static void SetKeepParsed(bool keep);
};

} // namespace tarvel2d
