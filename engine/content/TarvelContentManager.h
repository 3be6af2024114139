#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentFormats.h"
#include "engine/content/IFileLoader.h"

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

    // Disposes every cached texture; their names stay known to GetDisposedTextureName.
    void Unload();
    void Dispose() { Unload(); }

    // Throws KeyNotFoundException for a texture this manager never loaded.
    const std::string& GetDisposedTextureName(const ITexture* texture) const;

    // The file a texture name is read from: the extension of its last part replaced by the image one.
    std::string GetTexturePath(const std::string& name) const;

private:
    std::shared_ptr<ITexture> ReadTexture(const std::string& name);

    IFileLoader& fileLoader_;
    IRenderer& renderer_;
    ContentFormats formats_;
    std::unordered_map<std::string, std::shared_ptr<ITexture>> textures_;
    std::vector<std::string> loadOrder_;
    std::unordered_map<const ITexture*, std::string> names_;
    std::string rootDirectory_;
};

} // namespace tarvel2d
