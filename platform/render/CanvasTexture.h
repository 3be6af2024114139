#pragma once

#include "platform/canvas/Image.h"
#include "platform/canvas/Shader.h"

#include "engine/scene/ITexture.h"
#include "engine/scene/SamplerMode.h"

#include <array>
#include <memory>
#include <string>

namespace lumbrix {

// A decoded image for the engine, with its four image shaders made on first use: clamped or
// repeating, each for the straight-alpha path and for the premultiplied one.
class CanvasTexture : public tarvel2d::ITexture {
public:
    explicit CanvasTexture(std::shared_ptr<const canvas::Image> image);

    const std::string& Name() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int Width() const override { return image_ ? image_->Width() : 0; }
    int Height() const override { return image_ ? image_->Height() : 0; }
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override;

    // The cached shader of the slot (2 for LinearWrap, else 0, plus 1 with premultiply).
    const std::shared_ptr<const canvas::Shader>& Shader(tarvel2d::SamplerMode mode, bool premultiply);
    std::shared_ptr<const canvas::Shader> CreateShader(tarvel2d::SamplerMode mode, bool premultiply) const;

    const std::shared_ptr<const canvas::Image>& Image() const { return image_; }

private:
    std::shared_ptr<const canvas::Image> image_;
    std::string name_;
    std::array<std::shared_ptr<const canvas::Shader>, 4> shaders_;
    bool disposed_ = false;
};

} // namespace lumbrix
