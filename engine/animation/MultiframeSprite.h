#pragma once

#include <memory>
#include <vector>

#include "engine/content/FrameData.h"
#include "engine/content/IMovieClipData.h"
#include "engine/scene/Sprite.h"

namespace tarvel2d {

// A sprite over a list of atlas frames; a single sprite's data gives a list of one.
// The quad takes the size of the frame GetTileRectangle picks.
class MultiframeSprite : public Sprite {
public:
    explicit MultiframeSprite(std::shared_ptr<const ISpriteData> data);

    void ResetData(std::shared_ptr<const IMovieClipData> data);
    using Sprite::ResetData;
    void InitializeConfig(const ITextureNodeData& data);

    int TotalFrames() const { return static_cast<int>(frames_.size()); }
    const std::vector<FrameData>& Frames() const { return frames_; }
    const std::shared_ptr<const ITextureNodeData>& SourceData() const { return sourceData_; }

    Vector2 TextureSize() const override { return AnchorNode::TextureSize(); }
    void RefreshTransformations(const VisualState& parentState) override;

protected:
    // For movie clips: the texture is set, the frames come later through ResetData.
    explicit MultiframeSprite(std::shared_ptr<ITexture> texture);
    // The quad's corners and its texture rectangle are redone at the next transform pass and draw.
    void MarkFrameStale();
    std::string ReloadName() const override { return sourceData_ ? sourceData_->Name() : std::string(); }
    float FrameScale() const override { return sourceData_ ? sourceData_->Scale() : Sprite::FrameScale(); }

private:
    std::vector<FrameData> frames_;
    std::shared_ptr<const ITextureNodeData> sourceData_;
    bool quadStale_ = true;
};

} // namespace tarvel2d
