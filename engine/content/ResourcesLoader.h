#pragma once

#include "engine/content/ResourcesLoaderBase.h"

namespace tarvel2d {

// One XML file per resource: "<name>.xml", read by the deserializer of the resource's kind.
class ResourcesLoader : public ResourcesLoaderBase {
public:
    using ResourcesLoaderBase::ResourcesLoaderBase;

protected:
    std::string GetFileName(ResourceKind kind, const std::string& name,
                            const std::optional<std::string>& suffix) override;
    std::shared_ptr<IConfig> ProcessXml(ResourceKind kind, const std::string& name,
                                        const pugi::xml_document& document) override;
};

} // namespace tarvel2d
