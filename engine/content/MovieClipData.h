#pragma once

#include "engine/content/IMovieClipData.h"

namespace tarvel2d {

// A movie clip as the atlas reader produces it.
class MovieClipData : public IMovieClipData {
public:
    // Null means the clip carries no instance settings.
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

    const std::vector<FrameData>& Frames() const override { return frames_; }
    void SetFrames(std::vector<FrameData> frames) { frames_ = std::move(frames); }
    Vector2 Anchor() const override { return anchor_; }
    void SetAnchor(Vector2 anchor) { anchor_ = anchor; }
    Vector2 Size() const override { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

private:
    std::shared_ptr<const ConfigSettings> config_;
    std::string name_;
    std::string textureName_;
    std::shared_ptr<ITexture> texture_;
    // Defaults to 1, so a clip whose scale is never set draws its frames unscaled.
    float scale_ = 1.0f;
    // Frames() returns a reference to this vector, so calling SetFrames while a caller still holds
    // that reference invalidates it.
    std::vector<FrameData> frames_;
    Vector2 anchor_;
    Vector2 size_;
};

} // namespace tarvel2d
