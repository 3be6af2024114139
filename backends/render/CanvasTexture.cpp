/*
 * Holds an engine texture's image and builds up to four image shaders from it on demand, one for
 * each pairing of sampler mode and premultiply flag. A texture is made either from a ready image
 * or from a size alone. The sized one gets its image later through SetImage, which must match that
 * size, and may carry a callback that Request runs once to start the decode. Dispose drops the
 * image, the cached shaders and any pending callback; after that Shader throws and SetImage keeps
 * nothing.
 */
#include "backends/render/CanvasTexture.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

CanvasTexture::CanvasTexture(std::shared_ptr<const canvas::Image> image) : image_(std::move(image)) {
    if (!image_) {
        throw tarvel2d::ArgumentNullException("image");
    }
    // The size comes from the image, so both kinds of texture answer Width and Height the same
    // way.
    width_ = image_->Width();
    height_ = image_->Height();
}

CanvasTexture::CanvasTexture(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "A texture needs a positive size.");
    }
}

void CanvasTexture::SetImage(std::shared_ptr<const canvas::Image> image) {
    if (!image) {
        throw tarvel2d::ArgumentNullException("image");
    }
    if (image->Width() != width_ || image->Height() != height_) {
        throw tarvel2d::InvalidDataException("The decoded image's size differs from its file's header.");
    }
    // After Dispose the image is dropped without a word, but the null and size checks above still
    // throw.
    if (!disposed_) {
        image_ = std::move(image);
    }
}

bool CanvasTexture::Request() {
    if (!request_ || disposed_) {
        return false;
    }
    // Clearing the callback before it runs means it runs at most once, and MemoryBytes counts the
    // texture from then on. The moved-from function is nulled explicitly because its state after
    // the move is not specified.
    std::function<void()> request = std::move(request_);
    request_ = nullptr;
    request();
    return true;
}

void CanvasTexture::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    request_ = nullptr;
    for (auto& shader : shaders_) {
        shader.reset();
    }
    image_.reset();
}

const std::shared_ptr<const canvas::Shader>& CanvasTexture::Shader(tarvel2d::SamplerMode mode,
                                                                   bool premultiply) {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException(name_);
    }
    if (!image_) {
        throw tarvel2d::InvalidOperationException("The texture " + name_ + " has no image yet.");
    }
    // For example, LinearWrap with premultiply gives slot 2 + 1 = 3, and any other mode without it
    // gives slot 0.
    const size_t slot = (mode == tarvel2d::SamplerMode::LinearWrap ? 2 : 0) + (premultiply ? 1 : 0);
    if (!shaders_[slot]) {
        shaders_[slot] = CreateShader(mode, premultiply);
    }
    return shaders_[slot];
}

std::shared_ptr<const canvas::Shader> CanvasTexture::CreateShader(tarvel2d::SamplerMode mode,
                                                                  bool premultiply) const {
    const canvas::TileMode tile =
        mode == tarvel2d::SamplerMode::LinearWrap ? canvas::TileMode::Repeat : canvas::TileMode::Clamp;
    // Scaling by the reciprocal of the size, such as 1/64 for a 64-wide image, makes texture
    // coordinates from 0 to 1 span the whole image.
    const auto scale = canvas::Affine::Scale(1.0f / static_cast<float>(image_->Width()),
                                             1.0f / static_cast<float>(image_->Height()));
    // Texels are stored premultiplied, so the straight-alpha path needs no stage of its own: its
    // vertex colours arrive premultiplied instead, and texel × colour is then the premultiplied
    // form of the straight product. The flag only keeps the two slots apart.
    (void)premultiply;
    return canvas::Shader::MakeImage(image_, tile, tile, scale);
}

} // namespace lumbrix
