#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/IGraphicsLoader.h"

namespace tarvel2d {

class TarvelContentManager;

// Keeps every resource the wrapped loader announces, so each group's files are read once.
// Texture data whose texture was unloaded gets it reloaded on its next hit.
class SpriteLoaderCache : public IGraphicsLoader {
public:
    // Without a content manager the game's is used for reloading textures.
    explicit SpriteLoaderCache(std::shared_ptr<IGraphicsLoader> baseLoader,
                               TarvelContentManager* contentManager = nullptr);
    ~SpriteLoaderCache() override;
    SpriteLoaderCache(const SpriteLoaderCache&) = delete;
    SpriteLoaderCache& operator=(const SpriteLoaderCache&) = delete;

    std::shared_ptr<IConfig> LoadResource(ResourceKind kind, const std::string& name) override;

    void AddResourceLoaded(ResourceLoadedHandler handler) override;
    void RemoveResourceLoaded(const ResourceLoadedHandler& handler) override;

    float PrefferedScaleFactor() const override { return prefferedScaleFactor_; }
    void SetPrefferedScaleFactor(float scale) override;
    // These act on the innermost loader.
    bool FallbackToDefaultScaleFactor() const override { return baseLoader_->FallbackToDefaultScaleFactor(); }
    void SetFallbackToDefaultScaleFactor(bool value) override {
        baseLoader_->SetFallbackToDefaultScaleFactor(value);
    }
    void SetGraphicsRootDirectory(const std::string& root) override {
        baseLoader_->SetGraphicsRootDirectory(root);
    }

    IGraphicsLoader& BaseLoader() const { return *baseLoader_; }

    // When data's texture was disposed, loads it again by its texture name.
    void RefreshTexture(const std::shared_ptr<IConfig>& data) const;

private:
    void BaseLoaderOnResourceLoaded(const std::string& name, const std::shared_ptr<IConfig>& resource);
    TarvelContentManager& ContentManager() const;
    // The manager a hit is noted with: the given one, or the running game's; none without either.
    TarvelContentManager* TouchableManager() const;

    std::unordered_map<std::string, std::shared_ptr<IConfig>> otherResources_;
    std::unordered_map<std::string, std::shared_ptr<IConfig>> textureData_;
    std::shared_ptr<IGraphicsLoader> baseLoader_;
    std::vector<ResourceLoadedHandler> resourceLoaded_;
    float prefferedScaleFactor_ = 1.0f;
    ResourceLoadedHandler subscription_;
    TarvelContentManager* contentManager_;
};

} // namespace tarvel2d
