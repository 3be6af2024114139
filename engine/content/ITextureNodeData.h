#pragma once

#include "engine/content/IConfig.h"
#include "engine/graphics/ITexture.h"

#include <memory>
#include <string>

namespace tarvel2d {

// Read access to a resource drawn from an atlas texture.
class ITextureNodeData : public IConfig {
public:
    // group + "/" + item
    virtual const std::string& Name() const = 0;
    // The content path the texture was loaded under; used to reload it after an unload.
    virtual const std::string& TextureName() const = 0;
    virtual std::shared_ptr<ITexture> Texture() const = 0;
    // The scale at which frames are drawn.
    virtual float Scale() const = 0;
};

} // namespace tarvel2d
