#pragma once

#include "backends/canvas/Image.h"
#include "backends/canvas/Shader.h"

#include "engine/graphics/ITexture.h"
#include "engine/graphics/SamplerMode.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

// An image for the engine, with its four image shaders made on first use: clamped or repeating,
// each for the straight-alpha path and for the premultiplied one. A texture made from a file knows
// its size from the file's header at once and gets its decoded image later (the renderer decodes on
// worker threads); until then, or when the decode failed, it draws nothing.
class CanvasTexture : public tarvel2d::ITexture {
public:
    explicit CanvasTexture(std::shared_ptr<const canvas::Image> image);
    // Waiting for its image.
    CanvasTexture(int width, int height);

    const std::string& Name() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override;
    // Nothing while a texture made on demand was never asked for, nor for one that failed.
    std::size_t MemoryBytes() const override {
        return request_ || failed_ ? 0 : static_cast<std::size_t>(width_) * height_ * 4;
    }

    // The cached shader of the slot (2 for LinearWrap, else 0, plus 1 with premultiply); the image
    // must be there.
    const std::shared_ptr<const canvas::Shader>& Shader(tarvel2d::SamplerMode mode, bool premultiply);
    std::shared_ptr<const canvas::Shader> CreateShader(tarvel2d::SamplerMode mode, bool premultiply) const;

    // Null while it waits and after a failed decode.
    const std::shared_ptr<const canvas::Image>& Image() const { return image_; }
    bool Waiting() const { return image_ == nullptr && !failed_ && !disposed_; }
    // A texture made on demand: what starts its decode, run once by Request.
    void SetRequest(std::function<void()> request) { request_ = std::move(request); }
    // Starts the decode of a texture made on demand; false when there was nothing to start.
    bool Request();
    bool Failed() const { return failed_; }
    // The decoded image arrives; one of another size is refused.
    void SetImage(std::shared_ptr<const canvas::Image> image);
    void SetFailed() { failed_ = true; }

private:
    std::shared_ptr<const canvas::Image> image_;
    std::string name_;
    std::array<std::shared_ptr<const canvas::Shader>, 4> shaders_;
    std::function<void()> request_;
    int width_ = 0;
    int height_ = 0;
    bool disposed_ = false;
    bool failed_ = false;
};

} // namespace lumbrix
