/*
 * Holds one frame's resource data behind the ISpriteData getters: its name, the texture's name and
 * object, drawing scale, anchor, rectangle on the texture and an optional config.
 * TexturePackerAtlasReader fills it through the setters. SpriteLoaderCache::RefreshTexture also
 * calls SetTexture on a cached instance to put back a texture that was reloaded after being
 * disposed.
 */
#pragma once

#include "engine/content/ISpriteData.h"

namespace tarvel2d {

// A sprite frame as the atlas reader produces it; never changed once handed out.
class SpriteData : public ISpriteData {
public:
    std::shared_ptr<const ConfigSettings> Config() const override { return config_; }
    void SetConfig(std::shared_ptr<const ConfigSettings> config) { config_ = std::move(config); }

    const std::string& Name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& TextureName() const override { return textureName_; }
    void SetTextureName(std::string name) { textureName_ = std::move(name); }
    std::shared_ptr<ITexture> Texture() const override { return texture_; }
    void SetTexture(std::shared_ptr<ITexture> texture) { texture_ = std::move(texture); }
    float Scale() const override { return scale_; }
    void SetScale(float scale) { scale_ = scale; }

    Vector2 Anchor() const override { return anchor_; }
    void SetAnchor(Vector2 anchor) { anchor_ = anchor; }
    Rectangle Rect() const override { return rect_; }
    void SetRect(Rectangle rect) { rect_ = rect; }

private:
    std::shared_ptr<const ConfigSettings> config_;
    std::string name_;
    std::string textureName_;
    std::shared_ptr<ITexture> texture_;
    // Starts at 1. TexturePackerAtlasReader::Read then replaces it with the group's scale divided
    // by the atlas's meta.scale.
    float scale_ = 1.0f;
    Vector2 anchor_;
    Rectangle rect_;
};

} // namespace tarvel2d
