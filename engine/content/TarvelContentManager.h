#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/ContentFormats.h"
#include "engine/content/IFileLoader.h"
#include "engine/graphics/ImageBound.h"

namespace tarvel2d {

class IRenderer;
class ITexture;

// Loads textures by name (a path below RootDirectory without extension) and keeps them until Unload.
// The file loader and the renderer are the platform's and outlive the manager.
class TarvelContentManager {
public:
    // The given manager, or the running game's when none is given.
    static TarvelContentManager& GivenOrGame(TarvelContentManager* given);

    TarvelContentManager(IFileLoader& fileLoader, IRenderer& renderer, ContentFormats formats);
    ~TarvelContentManager();
    TarvelContentManager(const TarvelContentManager&) = delete;
    TarvelContentManager& operator=(const TarvelContentManager&) = delete;

    const std::string& RootDirectory() const { return rootDirectory_; }
    void SetRootDirectory(std::string value) { rootDirectory_ = std::move(value); }

    IFileLoader& FileLoader() const { return fileLoader_; }
    const ContentFormats& Formats() const { return formats_; }

    std::shared_ptr<ITexture> Load(const std::string& name);
    // The same for an image a screen may never draw (an atlas's page): the renderer may decode it
    // at its first draw. A later Prefetch leaves it so.
    std::shared_ptr<ITexture> LoadOnDemand(const std::string& name);

    // An image of an atlas, which gives its size: a file of another size is refused before its
    // pixels are made. An image that cannot be read is logged (by Load) and gives a texture of the
    // atlas's size that draws nothing, kept under its name, so only what lies on it is lost.
    std::shared_ptr<ITexture> LoadAtlasImage(const std::string& name, const ImageBound& bound, bool onDemand);
    // What stands in for a frame its atlas lacks: a texture of one pixel that draws nothing, kept
    // under name like an image, so asking for it again (a prefetch, a reload) reads no file.
    std::shared_ptr<ITexture> LoadStandIn(const std::string& name);
    // The same again, with the size the atlas gave, for one let go since (Trim, Unload).
    std::shared_ptr<ITexture> ReloadAtlasImage(const std::string& name);

    // Disposes every cached texture; their names stay known to GetDisposedTextureName.
    void Unload();

    // A screen's textures. From BeginScope on, every texture loaded or touched (asked for again
    // through a cache) is noted under the scope, so a later visit can fetch them ahead.
    void BeginScope(const std::string& scope);
    const std::string& Scope() const { return scope_; }
    // Notes the texture as asked for now.
    void Touch(const std::string& name);
    // Loads the textures noted under the scope on an earlier visit (a renderer decodes them while
    // the current screen goes on); returns how many were not loaded yet. A texture that fails is
    // logged and passed over.
    int Prefetch(const std::string& scope);
    // Releases textures that may go (releasable names them) and were not asked for since the
    // current scope began, least recently used first, until those left of that kind take at most
    // keepBytes. Returns the bytes released. A sprite still holding one loads it again when next drawn.
    std::size_t Trim(std::size_t keepBytes, const std::function<bool(const std::string&)>& releasable);
    // Releases the texture now, whatever its scope: for a picture a screen hides for a while. A
    // sprite still holding it loads it again when next drawn. Returns the bytes released.
    std::size_t Release(const std::string& name);
    void Dispose() { Unload(); }

    // Throws KeyNotFoundException for a texture this manager never loaded.
    const std::string& GetDisposedTextureName(const ITexture* texture) const;

    // The file a texture name is read from: the extension of its last part replaced by the image one.
    std::string GetTexturePath(const std::string& name) const;

private:
    std::shared_ptr<ITexture> ReadTexture(const std::string& name, bool onDemand);
    std::shared_ptr<ITexture> Load(const std::string& name, bool onDemand);
    std::shared_ptr<ITexture> LoadAtlasImage(const std::string& name, bool onDemand);
    // Disposes the cached texture and forgets it; its name stays known to GetDisposedTextureName.
    void Drop(const std::string& name);

    IFileLoader& fileLoader_;
    IRenderer& renderer_;
    ContentFormats formats_;
    std::unordered_map<std::string, std::shared_ptr<ITexture>> textures_;
    std::vector<std::string> loadOrder_;
    std::unordered_map<const ITexture*, std::string> names_;
    std::string rootDirectory_;
    std::string scope_;
    uint64_t clock_ = 0;      // counts loads and touches
    uint64_t scopeStart_ = 0; // the clock when the scope began
    std::unordered_map<std::string, uint64_t> lastUse_;
    std::unordered_map<std::string, std::vector<std::string>> scopes_;
    std::unordered_set<std::string> onDemand_;
    std::unordered_set<std::string> standIns_;
    // What the atlases say of their images' sizes, by texture name.
    std::unordered_map<std::string, ImageBound> bounds_;
};

} // namespace tarvel2d
