#pragma once

#include <unordered_map>

#include "engine/content/ResourcesLoader.h"
#include "engine/content/ViewConfigReader.h"

namespace tarvel2d {

// Reads one texture atlas, one "views.xml" and one "animations.xml" per group, and announces
// every resource of a file it reads, not only the one asked for.
class OneFileResourcesLoader : public ResourcesLoader {
public:
    using ResourcesLoader::ResourcesLoader;

    // The name up to and including its first '/', or "".
    static std::string GetTextureName(const std::string& name);
    // The group's view settings, read once per process (an absent file gives none).
    const ViewSettingsMap& GetViews(const std::string& group);

protected:
    std::shared_ptr<IConfig> LoadData(ResourceKind kind, const std::string& name,
                                      const std::optional<std::string>& suffix) override;
    std::string GetFileName(ResourceKind kind, const std::string& name,
                            const std::optional<std::string>& suffix) override;
    std::shared_ptr<IConfig> ProcessXml(ResourceKind kind, const std::string& name,
                                        const pugi::xml_document& document) override;

private:
    std::unordered_map<std::string, ViewSettingsMap> views_;
};

} // namespace tarvel2d
