/*
 * Runs a game with no window by drawing it through a CanvasRenderer onto a GlCanvas backed by an
 * offscreen OSMesa context. Start hands the game the controller; Frame updates and then draws, and
 * Pixels, PixelsOn and WritePng read the picture back as straight RGBA. Frame, Draw, DrawOn and
 * PixelsOn all throw until Start has been called. DrawOn sends the same tree to another canvas and
 * then aims the renderer back at the platform's own canvas.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "engine/Tarvel2DGame.h"
#include "engine/content/FileLoader.h"
#include "engine/util/Exceptions.h"
#include "game/headless/HarnessServices.h"

#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace lumbrix {

// An active window of a fixed client size, as the level harness has.
class HeadlessPlatform::Host : public HarnessHost {
public:
    using HarnessHost::HarnessHost;
};

// Reports no back press, a default mouse and no keys or touches; the list calls clear the caller's
// vector so that stale entries from a reused list never look pressed.
class HeadlessPlatform::Input : public tarvel2d::IInputSource {
public:
    bool IsBackPressed() const override { return false; }
    tarvel2d::MouseSnapshot GetMouse() const override { return {}; }
    void SetMousePosition(int32_t, int32_t) override {}
    void GetPressedKeys(std::vector<tarvel2d::Key>& list) const override { list.clear(); }
    void GetTouches(std::vector<tarvel2d::TouchPoint>& list) const override { list.clear(); }
};

// The engine's file loader, with relative paths below the chosen folder.
class HeadlessPlatform::Files : public tarvel2d::IFileLoader {
public:
    // A trailing slash is added only to a non-empty base, so an empty base leaves every path
    // untouched.
    explicit Files(std::string base) : base_(std::move(base)) {
        if (!base_.empty() && base_.back() != '/')
            base_ += '/';
    }
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        // With the base "data", "a.png" opens "data/a.png"; absolute paths, empty paths and an
        // empty base go to the loader as given.
        if (base_.empty() || path.empty() || path.front() == '/')
            return loader_.OpenFile(path);
        return loader_.OpenFile(base_ + path);
    }

private:
    std::string base_;
    tarvel2d::FileLoader loader_;
};

// Members are built in declaration order, which these initialisers rely on: the context exists
// before GL functions are looked up through OsMesaContext::Lookup, and gl_ exists before the
// canvas that takes it.
HeadlessPlatform::HeadlessPlatform(int width, int height, std::string baseFolder)
    : width_(width), height_(height), context_(width, height),
      gl_(canvas::GlFunctions::Load(canvas::OsMesaContext::Lookup)), canvas_(gl_, width, height),
      host_(std::make_unique<Host>(width, height)), input_(std::make_unique<Input>()),
      files_(std::make_unique<Files>(std::move(baseFolder))) {
    // Built in the body because the controller takes references to the host, input, files, audio
    // and renderer, which all exist by now.
    controller_ = std::make_unique<tarvel2d::ApplicationController>(
        *host_, *input_, *files_, audio_, renderer_, tarvel2d::ContentFormats::Default());
}

// The controller's content manager disposes its textures while the context still exists.
HeadlessPlatform::~HeadlessPlatform() {
    controller_.reset();
}

// The platform keeps only a pointer, so the game must outlive any later Frame, Draw or read-back.
void HeadlessPlatform::Start(tarvel2d::Tarvel2DGame& game) {
    game_ = &game;
    game.Initialize(controller_.get());
}

void HeadlessPlatform::Frame(float seconds) {
    if (game_ == nullptr)
        throw tarvel2d::InvalidOperationException("No game was started on the headless platform.");
    game_->Update(seconds);
    Draw();
}

void HeadlessPlatform::Draw() {
    if (game_ == nullptr)
        throw tarvel2d::InvalidOperationException("No game was started on the headless platform.");
    // The canvas's GL calls go to whichever context is current, so the platform's own context is
    // made current first.
    context_.MakeCurrent();
    DrawTree(canvas_);
    canvas_.Flush();
}

void HeadlessPlatform::DrawTree(canvas::Canvas& target) {
    target.ResetMatrix();
    tarvel2d::Color background = game_->BackgroundColor();
    // Packs the colour as ARGB: A 255, R 16, G 32, B 48 gives 0xFF102030.
    target.Clear((static_cast<uint32_t>(background.A()) << 24) |
                 (static_cast<uint32_t>(background.R()) << 16) |
                 (static_cast<uint32_t>(background.G()) << 8) | background.B());
    // The target is set on every draw because DrawOn points the renderer at other canvases.
    renderer_.SetTarget(&target, width_, height_);
    // Probes and tests draw whole frames, images first drawn in this one included.
    renderer_.SetFinishesImages(true);
    renderer_.FinishImages();
    game_->Draw();
}

std::vector<uint8_t> HeadlessPlatform::PixelsOn(canvas::Canvas& other) {
    DrawOn(other, false);
    return Straight(other.ReadPixels());
}

void HeadlessPlatform::DrawOn(canvas::Canvas& other, bool finish) {
    if (game_ == nullptr)
        throw tarvel2d::InvalidOperationException("No game was started on the headless platform.");
    if (other.Width() != width_ || other.Height() != height_)
        throw tarvel2d::ArgumentException("The canvas differs in size from the platform's.", "other");
    context_.MakeCurrent();
    DrawTree(other);
    // Leaves the renderer aimed at the platform's own canvas, as Draw does, so it keeps no pointer
    // to other after this returns.
    renderer_.SetTarget(&canvas_, width_, height_);
    if (finish) {
        other.Flush();
        other.Finish();
    }
}

std::vector<uint8_t> HeadlessPlatform::Pixels() {
    // The canvas is finished first so that the read sees the completed drawing.
    canvas_.Finish();
    return Straight(canvas_.ReadPixels());
}

std::vector<uint8_t> HeadlessPlatform::Straight(std::vector<uint8_t> pixels) {
    // Divides each colour by alpha: (64, 32, 0, 128) becomes (127, 63, 0, 128). Pixels with alpha
    // 0 or 255 are left as they are, min clamps a colour above its alpha to 255, and a trailing
    // partial pixel is skipped.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        uint8_t a = pixels[i + 3];
        if (a != 0 && a != 255)
            for (int k = 0; k < 3; ++k)
                pixels[i + k] = static_cast<uint8_t>(std::min(255, pixels[i + k] * 255 / a));
    }
    return pixels;
}

void HeadlessPlatform::WritePng(const std::string& path) {
    std::vector<uint8_t> pixels = Pixels();
    // Rows are written width × 4 bytes apart, top row first as Pixels returns them; stbi_write_png
    // returns 0 on failure.
    if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels.data(), width_ * 4))
        throw tarvel2d::IOException("Could not write " + path + ".");
}

} // namespace lumbrix
