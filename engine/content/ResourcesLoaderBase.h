#pragma once

#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/IGraphicsDeserializer.h"
#include "engine/content/IGraphicsLoader.h"

namespace pugi {
class xml_document;
}

namespace tarvel2d {

class TarvelContentManager;

// Loads resources from files below content root + graphics root, with the scale fallback:
// a scaled load that fails (other than on malformed atlas data or JSON syntax) is retried once
// at the default scale when FallbackToDefaultScaleFactor is set.
class ResourcesLoaderBase : public IGraphicsLoader {
public:
    // Without a content manager the game's is used.
    explicit ResourcesLoaderBase(TarvelContentManager* contentManager = nullptr);

    // A frame its atlas lacks (at the preferred scale and, with the fallback, at the default one)
    // is logged once, naming the atlas and the frame, and gives a stand-in that draws nothing.
    std::shared_ptr<IConfig> LoadResource(ResourceKind kind, const std::string& name) override;

    void AddResourceLoaded(ResourceLoadedHandler handler) override;
    void RemoveResourceLoaded(const ResourceLoadedHandler& handler) override;

    float PrefferedScaleFactor() const override { return prefferedScaleFactor_; }
    void SetPrefferedScaleFactor(float scale) override;
    bool FallbackToDefaultScaleFactor() const override { return fallbackToDefaultScaleFactor_; }
    void SetFallbackToDefaultScaleFactor(bool value) override { fallbackToDefaultScaleFactor_ = value; }
    const std::optional<std::string>& GraphicsRootDirectory() const { return graphicsRootDirectory_; }
    void SetGraphicsRootDirectory(const std::string& root) override { graphicsRootDirectory_ = root; }
    // Absent at scale 1.
    const std::optional<std::string>& ResourceSuffix() const { return resourceSuffix_; }

    void SetContentManager(TarvelContentManager* contentManager) { contentManager_ = contentManager; }
    TarvelContentManager& ContentManager() const;

    // content root + graphics root + path.
    std::string GetFullPath(const std::string& path) const;
    std::unique_ptr<std::istream> OpenFile(const std::string& path) const;
    // Null when the file does not exist; other failures (XML syntax included) are thrown.
    std::unique_ptr<pugi::xml_document> GetXml(const std::string& path) const;

protected:
    virtual std::shared_ptr<IConfig> LoadData(ResourceKind kind, const std::string& name,
                                              const std::optional<std::string>& suffix);
    virtual std::string GetFileName(ResourceKind kind, const std::string& name,
                                    const std::optional<std::string>& suffix) = 0;
    virtual std::shared_ptr<IConfig> ProcessXml(ResourceKind kind, const std::string& name,
                                                const pugi::xml_document& document) = 0;

    void RaiseResourceLoaded(const std::string& name, const std::shared_ptr<IConfig>& resource);
    // Sprite or clip data of one pixel on a texture that draws nothing, announced under name.
    std::shared_ptr<IConfig> StandIn(ResourceKind kind, const std::string& name);
    IGraphicsDeserializer& DeserializerFor(ResourceKind kind) const;

private:
    std::map<ResourceKind, std::shared_ptr<IGraphicsDeserializer>> deserializers_;
    std::optional<std::string> resourceSuffix_;
    std::optional<std::string> graphicsRootDirectory_;
    std::vector<ResourceLoadedHandler> resourceLoaded_;
    float prefferedScaleFactor_ = 1.0f;
    bool fallbackToDefaultScaleFactor_ = false;
    TarvelContentManager* contentManager_;

protected:
    const std::shared_ptr<IGraphicsDeserializer>& AnimationDeserializerInstance() const;
};

} // namespace tarvel2d
