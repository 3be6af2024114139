#pragma once

#include "engine/graphics/ITexture.h"

#include <string>

namespace tarvel2d {

// A texture with a size and no pixels: what a renderer that draws nothing makes, and what stands in
// for an image that could not be read, so that what lies on it keeps its place and draws nothing.
class SizedTexture : public ITexture {
public:
    SizedTexture(int width, int height) : width_(width), height_(height) {}

    const std::string& Name() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override { disposed_ = true; }

private:
    std::string name_;
    int width_;
    int height_;
    bool disposed_ = false;
};

} // namespace tarvel2d
