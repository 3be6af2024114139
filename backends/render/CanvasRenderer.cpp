/*
 * Draws the engine's triangles, alpha masks and text on a canvas, and makes textures and font
 * faces from streams. Images decode on a worker pool; each job waits while the bytes decoded but
 * not yet uploaded are at their limit, then posts its result to a queue that SetTarget,
 * FinishImages and Drawable drain on the drawing thread, where the texture gets its image and the
 * image joins the pending uploads. SetTarget comes before each frame's draws: it resets per-frame
 * counters and uploads within a time budget. Draws whose image or mask is not ready are skipped
 * and counted as missed.
 */
#include "backends/render/CanvasRenderer.h"

#include "engine/content/MappedFile.h"
#include "engine/util/EngineLog.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <span>

namespace lumbrix {

using tarvel2d::BlendMode;
using tarvel2d::ColorMode;

namespace {

// Starts at 1 and is atomic, so each renderer in the process gets its own id, which DrawText
// compares with a font face's owner.
std::atomic<uint64_t> nextRendererId{1};

// The primitive effect compiled for the Vulkan canvas (shaders/Primitive.frag).
const uint32_t primitiveSpirv[] = {
#include "backends/render/shaders/Primitive.frag.inc"
};

std::vector<uint8_t> ReadAll(std::istream& stream) {
    // One read when the stream knows its length (a file does), else byte by byte.
    const std::istream::pos_type start = stream.tellg();
    if (start != std::istream::pos_type(-1) && stream.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = stream.tellg();
        stream.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start) {
            std::vector<uint8_t> bytes(static_cast<size_t>(end - start));
            stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // A short read falls through to the byte-by-byte path rather than returning a
            // truncated file.
            if (static_cast<size_t>(stream.gcount()) == bytes.size()) {
                return bytes;
            }
        }
    }
    // Reached when seeking or the single read failed: clear resets the fail bits that attempt may
    // have set, so the fallback read can proceed from where the stream began.
    stream.clear();
    if (start != std::istream::pos_type(-1)) {
        stream.seekg(start);
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Packs the channels as 0xAARRGGBB: Argb(255, 16, 32, 48) is 0xFF102030. Each input is expected
// within 0..255, since a larger one would spill into the next channel.
uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// Nearest integer, halves to even.
int RoundChannel(double value) {
    // Clamping comes first, so a scaled channel of 300.4 becomes 255 and a negative one 0;
    // nearbyint rounds 127.5 to 128 and 126.5 to 126 under the default rounding mode.
    return static_cast<int>(std::nearbyint(std::clamp(value, 0.0, 255.0)));
}

// An ARGB colour with its red, green and blue scaled by its own alpha.
uint32_t PremultiplyArgb(uint32_t argb) {
    // For 0x80FF4000, a is 128/255 ≈ 0.502, so red 255 becomes 128, green 64 becomes 32 and blue
    // stays 0, giving 0x80802000; alpha itself is kept.
    const double a = ((argb >> 24) & 0xFF) / 255.0;
    return Argb(static_cast<int>(argb >> 24), RoundChannel(((argb >> 16) & 0xFF) * a),
                RoundChannel(((argb >> 8) & 0xFF) * a), RoundChannel((argb & 0xFF) * a));
}

bool IsFinitePoint(const canvas::Point& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// Undoes one canvas save even when drawing fails.
struct RestoreOnExit {
    canvas::Canvas& Canvas;
    // Pairs with a Save made just before it; the destructor also runs during stack unwinding, so a
    // throwing DrawText still leaves the canvas's save stack balanced.
    ~RestoreOnExit() { Canvas.Restore(); }
};

} // namespace

// Builds the one runtime effect that colours untextured draws; PrimitiveShader makes a shader from
// it for each opacity.
std::shared_ptr<const canvas::RuntimeEffect> CanvasRenderer::MakePrimitiveEffect() {
    // The same on the CPU: alpha from the coverage in p.x, times the opacity.
    auto made = canvas::RuntimeEffect::Make(
        PrimitiveShaderSource,
        [](canvas::Point p, canvas::Point step, std::span<const float> u, std::span<float> out) {
            // out holds n pixels of four floats each; p is the first pixel's input and step its
            // change from one pixel to the next.
            const size_t n = out.size() / 4;
            for (size_t i = 0; i < n; ++i) {
                // p.X carries the vertex alpha over 255 (DrawTriangles puts it in the texture
                // coordinate), so for alpha 128 and opacity 0.5, a ≈ 0.251 and each colour channel
                // k ≈ 0.125.
                const float a = (p.X + step.X * static_cast<float>(i)) * u[0];
                const float k = u[0] * a;
                out[i * 4] = k;
                out[i * 4 + 1] = k;
                out[i * 4 + 2] = k;
                out[i * 4 + 3] = a;
            }
        },
        primitiveSpirv,
        // Affine in p.x: the raster steps it along a row in whole numbers.
        [](std::span<const float> u) {
            // The same outputs as the function above, given as linear coefficients: k for the
            // three colour channels and u[0] for alpha, with the other two terms zero.
            const float k = u[0] * u[0];
            return canvas::RuntimeEffect::Channels{{{k, 0, 0}, {k, 0, 0}, {k, 0, 0}, {u[0], 0, 0}}};
        });
    // A rejected shader leaves the renderer unable to draw primitives, so construction fails with
    // the canvas's own message.
    if (!made.Effect) {
        throw tarvel2d::InvalidOperationException("The canvas rejected the primitive shader: " + made.Error);
    }
    return std::move(made.Effect);
}

// The effect is made in the initializer list, so a canvas that rejects the shader makes the
// constructor throw.
CanvasRenderer::CanvasRenderer() : id_(nextRendererId++), primitiveEffect_(MakePrimitiveEffect()) {
    meshPaint_.Color = 0xFFFFFFFFu;
}

CanvasRenderer::~CanvasRenderer() {
    StopWorkers();
}

// stopping_ is set under the backlog mutex so that a worker waiting for the backlog to drop sees
// it when the notify wakes it and skips its decode; the pool is then destroyed.
void CanvasRenderer::StopWorkers() {
    {
        std::lock_guard lock(backlogMutex_);
        stopping_ = true;
    }
    backlogChanged_.notify_all();
    workers_.reset();
}

void CanvasRenderer::ThrowIfDisposed() const {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException("CanvasRenderer");
    }
}

void CanvasRenderer::RequireTarget() const {
    ThrowIfDisposed();
    if (canvas_ == nullptr) {
        throw tarvel2d::InvalidOperationException("SetTarget must be called before drawing.");
    }
}

// Called once per frame before any draw. It clears the frame's upload time, upload count and
// missed draws, hands decoded results to their textures, then uploads pending images until the
// preload budget is spent. A null canvas only clears that state.
void CanvasRenderer::SetTarget(canvas::Canvas* canvas, int width, int height) {
    canvas_ = canvas;
    width_ = width;
    height_ = height;
    missedDraws_ = 0;
    uploadMs_ = 0.0;
    uploadsThisFrame_ = 0;
    TakeDecoded();
    if (canvas_ == nullptr) {
        return;
    }
    // At least one image goes up each frame even when that upload alone exceeds the budget, so a
    // large image is never stuck; were the budget 4 ms and each upload 3 ms, two would go up.
    while (!pending_.empty() && (uploadsThisFrame_ == 0 || uploadMs_ < PreloadBudgetMs)) {
        UploadFront();
    }
}

void CanvasRenderer::Upload(const canvas::Image& image) {
    const auto start = std::chrono::steady_clock::now();
    canvas_->Preload(image);
    // Only the canvas's Preload is timed; this running total is what SetTarget and Drawable
    // compare with the budget.
    uploadMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++uploadsThisFrame_;
}

void CanvasRenderer::UploadFront() {
    // Moved out before the pop, since pop_front destroys the element.
    const Pending front = std::move(pending_.front());
    pending_.pop_front();
    // Pending holds the image weakly: an image no texture holds any more is not uploaded.
    if (std::shared_ptr<const canvas::Image> image = front.Image.lock()) {
        Upload(*image);
    }
    // The pixels are the canvas's now (uploaded, or drawn where they are), or the image was
    // dropped: either way they no longer wait, and the workers may decode more.
    AddBacklog(-static_cast<std::ptrdiff_t>(front.Bytes));
}

// Runs the callbacks that worker jobs posted, on the caller's thread; each one decrements
// decoding_ and may push to pending_.
void CanvasRenderer::TakeDecoded() {
    decoded_.Execute();
}

// Blocks until every started decode has come back and been uploaded, for a run that must draw
// complete frames.
void CanvasRenderer::FinishImages() {
    RequireTarget();
    // Each image is uploaded as it arrives, so few decoded images wait beside their textures.
    for (;;) {
        TakeDecoded();
        while (!pending_.empty()) {
            UploadFront();
        }
        // decoding_ counts decodes started but not yet delivered; it changes only in StartDecode
        // and in the posted callbacks, so zero here means none is outstanding.
        if (decoding_ == 0) {
            return;
        }
        std::unique_lock lock(backlogMutex_);
        // Woken by a worker's AddBacklog notify or after 2 ms, whichever comes first; the loop
        // then takes what has arrived and uploads it.
        backlogChanged_.wait_for(lock, std::chrono::milliseconds(2), [this] { return decoded_.Count() > 0; });
    }
}

// Adjusts the count of decoded bytes awaiting upload and wakes both waiting workers and
// FinishImages: the count rises when a worker finishes a decode and falls when the image is
// uploaded or thrown away.
void CanvasRenderer::AddBacklog(std::ptrdiff_t bytes) {
    {
        std::lock_guard lock(backlogMutex_);
        backlogBytes_ += bytes;
    }
    backlogChanged_.notify_all();
}

// Whether a texture's image may be drawn this frame, uploading it if the budget allows. False
// means the draw is skipped: there is no image yet, or the frame's upload budget is already spent.
bool CanvasRenderer::Drawable(CanvasTexture& texture) {
    if (texture.Request() && finishes_) {
        FinishImages(); // a whole frame even with an image first asked for now
    }
    const std::shared_ptr<const canvas::Image>& image = texture.Image();
    if (image == nullptr) {
        return false;
    }
    if (canvas_->IsUploaded(*image)) {
        return true;
    }
    // A run that draws whole frames uploads whatever the frame's budget.
    if (!finishes_ && uploadsThisFrame_ > 0 && uploadMs_ >= PreloadBudgetMs) {
        return false;
    }
    Upload(*image);
    return true;
}

std::shared_ptr<tarvel2d::ITexture> CanvasRenderer::CreateTexture(std::istream& stream) {
    return MakeTexture(stream, {});
}

// An on-demand texture defers its decode until its first draw asks for it through Drawable.
std::shared_ptr<tarvel2d::ITexture> CanvasRenderer::CreateTextureOnDemand(std::istream& stream) {
    tarvel2d::TextureRequest request;
    request.OnDemand = true;
    return MakeTexture(stream, request);
}

std::shared_ptr<tarvel2d::ITexture> CanvasRenderer::CreateRequestedTexture(std::istream& stream,
                                                                           const tarvel2d::TextureRequest& request) {
    return MakeTexture(stream, request);
}

// The size is kept at least 1×1 and the texture is marked failed, so draws with it are skipped
// without counting as missed.
std::shared_ptr<tarvel2d::ITexture> CanvasRenderer::CreateMissingTexture(int width, int height) {
    ThrowIfDisposed();
    auto texture = std::make_shared<CanvasTexture>(std::max(width, 1), std::max(height, 1));
    texture->SetFailed();
    return texture;
}

std::shared_ptr<CanvasTexture> CanvasRenderer::MakeTexture(std::istream& stream,
                                                           const tarvel2d::TextureRequest& request) {
    ThrowIfDisposed();
    // The whole file is read now and shared by pointer, so the decode job and the image's reload
    // both own it after the stream is gone.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadAll(stream));
    int width = 0, height = 0;
    // Only the header's size is read here; the texture needs a width and height before any pixels
    // exist.
    if (!canvas::Image::ReadSize(*bytes, width, height)) {
        throw tarvel2d::InvalidDataException("The stream is not a supported image.");
    }
    // Before a worker may make its pixels.
    CheckBound(request, width, height);
    auto texture = std::make_shared<CanvasTexture>(width, height);
    std::weak_ptr<CanvasTexture> weak = texture;
    // Carries what to try if the decode fails: the opener of a replacement file and the names used
    // in messages; Replaced starts empty.
    Fallback fallback{request.Fallback, request.File, request.FallbackFile, {}};
    // Only the renderer starts the decode (here, or at the texture's first draw), so the request
    // never outlives it.
    auto start = [this, bytes, weak, fallback = std::move(fallback)] { StartDecode(bytes, weak, fallback); };
    // An on-demand texture keeps the start function and runs it at its first draw; otherwise the
    // decode is queued now.
    if (request.OnDemand) {
        texture->SetRequest(std::move(start));
    } else {
        start();
    }
    return texture;
}

// Tries the request's replacement file after the image failed. It needs an opener and a living
// texture, and the replacement must be a readable image of exactly the texture's size, which was
// fixed from the damaged file. On success a new decode starts whose Fallback has no opener, so
// there is no second replacement, and whose Replaced holds the problem so far for the log; on
// failure the reason is appended to problem.
bool CanvasRenderer::DecodeFallback(const std::weak_ptr<CanvasTexture>& weak, const Fallback& fallback,
                                    std::string& problem) {
    const std::shared_ptr<CanvasTexture> target = weak.lock();
    if (!fallback.Open || target == nullptr) {
        return false;
    }
    std::string failure;
    try {
        std::unique_ptr<std::istream> stream = fallback.Open();
        auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadAll(*stream));
        int width = 0, height = 0;
        if (!canvas::Image::ReadSize(*bytes, width, height)) {
            failure = "The stream is not a supported image.";
        } else if (width != target->Width() || height != target->Height()) {
            failure = "Its size differs from the damaged file's.";
        } else {
            StartDecode(bytes, weak, {{}, fallback.Other, {}, problem});
            return true;
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // For example, "a.png: bad header" becomes "a.png: bad header b.png: Its size differs from the
    // damaged file's."
    problem += " " + fallback.Other + ": " + failure;
    return false;
}

void CanvasRenderer::StartDecode(const std::shared_ptr<const std::vector<uint8_t>>& bytes,
                                 const std::weak_ptr<CanvasTexture>& weak, Fallback fallback) {
    // The pool is created on the first decode, so a renderer that never loads an image starts no
    // threads.
    if (!workers_) {
        workers_ = std::make_unique<tarvel2d::WorkerPool>(tarvel2d::WorkerPool::ThreadsFor(DecodeThreads));
    }
    // Counted before the job is submitted; the posted callback decrements it whatever the outcome.
    ++decoding_;
    // The job owns the file's bytes and reaches the texture only through the queue, on the main
    // thread. The image keeps the bytes to decode them again for a new context.
    workers_->Submit([this, bytes, weak, fallback = std::move(fallback)] {
        std::shared_ptr<const canvas::Image> image;
        std::string error;
        // Decoding waits while enough decoded pixels wait for their upload.
        bool stop = false;
        {
            std::unique_lock lock(backlogMutex_);
            // With the backlog at MaxBacklogBytes, a worker waits here until uploads bring it
            // down, so decoded pixels cannot pile up faster than they are uploaded; stopping_
            // releases it too.
            backlogChanged_.wait(lock, [this] { return backlogBytes_ < MaxBacklogBytes || stopping_; });
            stop = stopping_;
        }
        // A texture dropped before its turn is not decoded.
        if (!weak.expired() && !stop) try {
            int w = 0, h = 0;
            canvas::PixelBuffer pixels = canvas::Image::DecodePixels(*bytes, w, h);
            auto made = std::make_shared<canvas::Image>(w, h, std::move(pixels));
            // The reload decodes the kept bytes again; the width and height it reports are
            // discarded.
            made->SetReload([bytes] {
                int rw = 0, rh = 0;
                return canvas::Image::DecodePixels(*bytes, rw, rh);
            });
            image = std::move(made);
            // Counted as soon as the pixels exist; UploadFront or the callback below subtracts the
            // same PixelBytes.
            AddBacklog(static_cast<std::ptrdiff_t>(image->PixelBytes()));
        } catch (const std::bad_alloc&) {
            error = "Out of memory while decoding the image.";
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        // Everything in here runs on the thread that drains decoded_, so the texture and pending_
        // are touched only there; image is null when the decode was skipped or failed.
        decoded_.Post([this, weak, fallback, image = std::move(image), error = std::move(error)] {
            --decoding_;
            std::shared_ptr<CanvasTexture> target = weak.lock();
            // The texture was dropped or disposed during the decode: its pixels will never be
            // uploaded, so their bytes leave the backlog.
            if (target == nullptr || target->IsDisposed()) {
                if (image != nullptr) {
                    AddBacklog(-static_cast<std::ptrdiff_t>(image->PixelBytes()));
                }
                return;
            }
            // Messages name the file when the request gave one, as "level.png: " followed by the
            // error.
            std::string problem = fallback.File.empty() ? error : fallback.File + ": " + error;
            if (image != nullptr) {
                try {
                    // SetImage may refuse the image; the refusal is then handled like a failed
                    // decode, and the fallback is tried.
                    target->SetImage(image);
                    pending_.push_back({image, image->PixelBytes()});
                    if (!fallback.Replaced.empty()) {
                        tarvel2d::EngineLog::ImageReplaced(tarvel2d::Log::For("Lumbrix.Content"), fallback.Replaced,
                                                           fallback.File);
                    }
                    return;
                } catch (const std::exception& refused) {
                    problem = fallback.File.empty() ? refused.what() : fallback.File + ": " + refused.what();
                }
                // The refused image will never be uploaded, so its bytes leave the backlog here.
                AddBacklog(-static_cast<std::ptrdiff_t>(image->PixelBytes()));
            }
            if (DecodeFallback(weak, fallback, problem)) {
                return;
            }
            // After a failed replacement, the message leads with the earlier problem, so both
            // failures are logged.
            if (!fallback.Replaced.empty()) {
                problem = fallback.Replaced + " " + problem;
            }
            // A failed texture stays failed: later draws with it are skipped without counting as
            // missed.
            target->SetFailed();
            tarvel2d::EngineLog::TextureFailed(tarvel2d::Log::For("Lumbrix.Content"), target->Name(),
                                               tarvel2d::InvalidDataException(problem));
        });
    });
}

// The face made here records this renderer's id, which DrawText checks.
std::shared_ptr<tarvel2d::IFontFace> CanvasRenderer::CreateFontFace(std::istream& stream, int faceIndex) {
    ThrowIfDisposed();
    // A mapped file is used where it lies; anything else is read once and kept as read.
    std::shared_ptr<canvas::Typeface> typeface;
    // A mapped file's bytes go in with the file as their owner, so the typeface keeps the mapping
    // alive; any other stream is copied once and that copy is owned the same way.
    if (const auto* mapped = dynamic_cast<const tarvel2d::MappedFile::Stream*>(&stream)) {
        typeface = canvas::Typeface::MakeFromShared(mapped->File()->Bytes(), mapped->File(), faceIndex);
    } else {
        auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadAll(stream));
        typeface = canvas::Typeface::MakeFromShared(*bytes, bytes, faceIndex);
    }
    // Face 0 gets the plain message; any other index names the face that was missing, as "... with
    // a face 2."
    if (!typeface) {
        throw tarvel2d::InvalidDataException(faceIndex == 0
                                                 ? std::string("The stream is not a supported font.")
                                                 : "The stream is not a supported font with a face " +
                                                       std::to_string(faceIndex) + ".");
    }
    return std::make_shared<CanvasFontFace>(std::move(typeface), id_);
}

// Maps clip space to pixels with y pointing down. For an 800×600 target and the identity matrix, x
// becomes 400·x + 400 and y becomes 300 − 300·y, so clip (−1, 1) lands on pixel (0, 0) and (1, −1)
// on (800, 600).
canvas::Affine CanvasRenderer::ToPixels(const tarvel2d::Matrix4x4& m) const {
    const float hw = static_cast<float>(width_) / 2.0f;
    const float hh = static_cast<float>(height_) / 2.0f;
    return {m.M11 * hw, m.M21 * hw, (m.M41 + 1.0f) * hw, -m.M12 * hh, -m.M22 * hh, (1.0f - m.M42) * hh};
}

// Buffers are kept per vertex count for up to CacheLimit counts; any further count gets fresh
// buffers each time. A cached buffer is overwritten by the next draw of the same count.
std::shared_ptr<CanvasRenderer::VertexBuffers> CanvasRenderer::VertexBuffersFor(int count) {
    if (auto found = vertexCache_.find(count); found != vertexCache_.end()) {
        return found->second;
    }
    auto buffers = std::make_shared<VertexBuffers>();
    buffers->Positions.resize(count);
    buffers->TextureCoordinates.resize(count);
    buffers->Colors.resize(count);
    if (vertexCache_.size() < CacheLimit) {
        vertexCache_.emplace(count, buffers);
    }
    return buffers;
}

// The same per-count cache, for the indices of the triangles that survive filtering.
std::shared_ptr<std::vector<uint16_t>> CanvasRenderer::IndexBufferFor(int count) {
    if (auto found = indexCache_.find(count); found != indexCache_.end()) {
        return found->second;
    }
    auto buffer = std::make_shared<std::vector<uint16_t>>(count);
    if (indexCache_.size() < CacheLimit) {
        indexCache_.emplace(count, buffer);
    }
    return buffer;
}

// Checks the triangle starting at start: all three indices must name an existing vertex, and all
// three pixel positions must be finite.
bool CanvasRenderer::IsFinite(const std::vector<canvas::Point>& positions, int vertexCount,
                              std::span<const uint16_t> indices, int start) {
    for (int k = 0; k < 3; ++k) {
        const uint16_t index = indices[start + k];
        // An index past the vertex count names no vertex; its triangle is dropped like a stray one.
        if (index >= vertexCount || !IsFinitePoint(positions[index])) {
            return false;
        }
    }
    return true;
}

// Vertex colour for a textured draw. Primitive mode scales all four channels by the opacity: (A
// 200, R 255) at 0.5 gives (100, 128), with 127.5 rounding to even. Sprite mode keeps the alpha
// and premultiplies the colour only when asked.
uint32_t CanvasRenderer::TexturedVertexColor(tarvel2d::Color color, ColorMode mode, bool premultiply,
                                             float opacity) {
    if (mode == ColorMode::Primitive) {
        return Argb(RoundChannel(color.A() * static_cast<double>(opacity)),
                    RoundChannel(color.R() * static_cast<double>(opacity)),
                    RoundChannel(color.G() * static_cast<double>(opacity)),
                    RoundChannel(color.B() * static_cast<double>(opacity)));
    }
    const double k = premultiply ? color.A() / 255.0 : 1.0;
    return Argb(color.A(), RoundChannel(color.R() * k), RoundChannel(color.G() * k),
                RoundChannel(color.B() * k));
}

// One shader is kept, for the last opacity used; a draw at another opacity replaces it.
std::shared_ptr<const canvas::Shader> CanvasRenderer::PrimitiveShader(float opacity) {
    if (primitiveShader_ && primitiveOpacity_ == opacity) {
        return primitiveShader_;
    }
    // The old shader is released before the new one is made.
    primitiveShader_.reset();
    primitiveShader_ = primitiveEffect_->MakeShader({opacity});
    primitiveOpacity_ = opacity;
    return primitiveShader_;
}

void CanvasRenderer::DrawTriangles(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                                   std::span<const uint16_t> indices, int indexCount,
                                   const tarvel2d::Matrix4x4& transform, const tarvel2d::DrawState& state) {
    // Validation comes first: a foreign texture, a sprite draw without one, a primitive draw with
    // AlphaBlend and a disposed texture each throw.
    RequireTarget();
    CanvasTexture* texture = nullptr;
    if (state.Texture != nullptr) {
        texture = dynamic_cast<CanvasTexture*>(state.Texture);
        if (texture == nullptr) {
            throw tarvel2d::ArgumentException("The texture was not created by this renderer.", "state");
        }
    }
    if (texture == nullptr && state.ColorMode == ColorMode::Sprite) {
        throw tarvel2d::ArgumentException("Sprite draws need a texture.", "state");
    }
    if (state.ColorMode == ColorMode::Primitive && state.BlendMode == BlendMode::AlphaBlend) {
        throw tarvel2d::NotSupportedException(
            "Primitive draws with AlphaBlend have no premultiplied equivalent.");
    }
    if (texture != nullptr && texture->IsDisposed()) {
        throw tarvel2d::ObjectDisposedException(texture->Name());
    }
    // Fewer than three indices make no triangle.
    if (indexCount < 3) {
        return;
    }
    // An image still decoding (or whose file was bad) draws nothing for now.
    if (suppressed_ > 0 || (texture != nullptr && !Drawable(*texture))) {
        // An image that failed never comes: leaving it out leaves the frame whole.
        if (waitingMasks_ > 0 || (suppressed_ == 0 && !texture->Failed())) {
            // missedDraws_ counts draws left out of an incomplete frame: those inside a mask still
            // waiting for its image, or whose own texture is still coming. A failed texture or a
            // failed mask leaves the frame as whole as it will ever be, so neither is counted.
            ++missedDraws_;
        }
        return;
    }
    // Both counts must fit the spans given; a vertexCount of 0 passes but draws nothing, since
    // every index then fails IsFinite.
    if (vertexCount < 0 || static_cast<size_t>(vertexCount) > vertices.size()) {
        throw tarvel2d::ArgumentOutOfRangeException("vertexCount",
                                                    "The vertex count exceeds the vertices given.");
    }
    if (static_cast<size_t>(indexCount) > indices.size()) {
        throw tarvel2d::ArgumentOutOfRangeException("indexCount",
                                                    "The index count exceeds the indices given.");
    }

    // Clamped to [0, 1]; a NaN opacity fails the comparison and becomes 0.
    const float opacity = state.Opacity > 0.0f ? std::min(state.Opacity, 1.0f) : 0.0f;
    // AlphaBlend is the only straight-alpha mode; every other mode works on premultiplied colours.
    const bool premultiply = state.BlendMode != BlendMode::AlphaBlend;
    const canvas::Affine toPixels = ToPixels(transform);
    const std::shared_ptr<VertexBuffers> buffers = VertexBuffersFor(vertexCount);

    for (int i = 0; i < vertexCount; ++i) {
        const tarvel2d::Vertex& v = vertices[i];
        buffers->Positions[i] = toPixels.Map({v.Position.X, v.Position.Y});
        if (texture != nullptr) {
            buffers->TextureCoordinates[i] = {v.TextureCoordinate.X, v.TextureCoordinate.Y};
            uint32_t color =
                maskPass_ ? 0xFFFFFFFFu : TexturedVertexColor(v.Color, state.ColorMode, premultiply, opacity);
            // Texels are premultiplied, so texel × colour is only a premultiplied pixel when the colour is
            // too: a textured primitive carries its own alpha like an untextured one, and a sprite's
            // alpha (its opacity) must darken its colour under source-over or a fading sprite would glow.
            const bool straightSprite = !premultiply && state.ColorMode == ColorMode::Sprite;
            // In the mask pass the colour stays the opaque white set above, so only the mask
            // texture's alpha decides what DstIn keeps.
            if (!maskPass_ && (straightSprite || (premultiply && state.ColorMode == ColorMode::Primitive))) {
                color = PremultiplyArgb(color);
            }
            buffers->Colors[i] = color;
        } else {
            // Untextured: the vertex alpha goes into the texture coordinate's x for the primitive
            // shader, which makes it the pixel's alpha times the opacity; the vertex colour itself
            // is opaque.
            buffers->TextureCoordinates[i] = {v.Color.A() / 255.0f, 0.0f};
            buffers->Colors[i] = Argb(255, v.Color.R(), v.Color.G(), v.Color.B());
        }
    }

    // Two passes over the triangles: one counts the survivors to size the index buffer, the other
    // copies them. With six indices where the second triangle has a NaN vertex, surviving is 3 and
    // kept holds the first three.
    const int triples = indexCount / 3;
    int surviving = 0;
    for (int t = 0; t < triples; ++t) {
        surviving += IsFinite(buffers->Positions, vertexCount, indices, t * 3) ? 3 : 0;
    }
    if (surviving == 0) {
        return;
    }
    const std::shared_ptr<std::vector<uint16_t>> kept = IndexBufferFor(surviving);
    for (int t = 0, at = 0; t < triples; ++t) {
        if (IsFinite(buffers->Positions, vertexCount, indices, t * 3)) {
            for (int k = 0; k < 3; ++k) {
                (*kept)[at++] = indices[t * 3 + k];
            }
        }
    }
    // Vertices used only by dropped triangles move to the origin, so the canvas is never given a
    // non-finite position; no surviving triangle uses them.
    for (int i = 0; i < vertexCount; ++i) {
        if (!IsFinitePoint(buffers->Positions[i])) {
            buffers->Positions[i] = {0.0f, 0.0f};
        }
    }

    // DstIn in the mask pass keeps the layer below only where the mask is opaque; Additive maps to
    // Plus and every other mode to source-over.
    meshPaint_.Blend = maskPass_ ? canvas::BlendMode::DstIn
                                 : (state.BlendMode == BlendMode::Additive ? canvas::BlendMode::Plus
                                                                           : canvas::BlendMode::SrcOver);
    // Source-over of a fully opaque source is the source itself: the rasteriser then skips
    // reading and blending what is below (most of a frame's pixels are opaque backdrops).
    if (meshPaint_.Blend == canvas::BlendMode::SrcOver &&
        DrawsOpaque(vertices, vertexCount, *buffers, texture, state.SamplerMode, opacity)) {
        meshPaint_.Blend = canvas::BlendMode::Src;
    }
    // Trimming assumes the indices are the draw's own quads, two triangles per four vertices, so
    // it runs only when no triangle was dropped; it also needs an image and a blend in which
    // transparent texels change nothing.
    if (texture != nullptr && texture->Image() != nullptr && !maskPass_ &&
        (meshPaint_.Blend == canvas::BlendMode::SrcOver || meshPaint_.Blend == canvas::BlendMode::Plus) &&
        surviving == indexCount) {
        TrimTransparentMargins(*buffers, std::span(*kept).first(surviving), vertexCount, *texture->Image());
    }
    // meshPaint_ holds the shader only for this draw: every way out, including both throws, resets
    // it, so the paint keeps no texture alive between draws.
    meshPaint_.Shader =
        texture != nullptr ? texture->Shader(state.SamplerMode, premultiply) : PrimitiveShader(opacity);

    const auto count = static_cast<size_t>(vertexCount);
    auto mesh = canvas::Vertices::MakeCopy(std::span(buffers->Positions).first(count),
                                           std::span(buffers->TextureCoordinates).first(count),
                                           std::span(buffers->Colors).first(count), *kept);
    if (!mesh) {
        meshPaint_.Shader.reset();
        throw tarvel2d::InvalidOperationException("The canvas could not create the vertex set.");
    }
    try {
        canvas_->DrawOwnedVertices(std::move(mesh), meshPaint_);
    } catch (...) {
        meshPaint_.Shader.reset();
        throw;
    }
    meshPaint_.Shader.reset();
}

// Whether every pixel the draw touches ends up fully opaque, which lets SrcOver become Src.
// Untextured, that takes an opacity of exactly 1 and every vertex alpha at 255; textured, every
// vertex colour's alpha at 255 and an opaque sampled region of the image.
bool CanvasRenderer::DrawsOpaque(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                                 const VertexBuffers& buffers, const CanvasTexture* texture,
                                 tarvel2d::SamplerMode sampler, float opacity) {
    if (vertexCount <= 0) {
        return false;
    }
    if (texture == nullptr) {
        // The primitive shader's alpha is the vertex alpha times the opacity.
        if (opacity != 1.0f) {
            return false;
        }
        for (int i = 0; i < vertexCount; ++i) {
            if (vertices[i].Color.A() != 255) {
                return false;
            }
        }
        return true;
    }
    // Bounds of the texture coordinates over all vertices; an infinite coordinate makes the sum
    // below non-finite and the answer false.
    float minU = INFINITY, minV = INFINITY, maxU = -INFINITY, maxV = -INFINITY;
    for (int i = 0; i < vertexCount; ++i) {
        if ((buffers.Colors[i] >> 24) != 0xFFu) {
            return false;
        }
        const canvas::Point& uv = buffers.TextureCoordinates[i];
        minU = std::min(minU, uv.X);
        maxU = std::max(maxU, uv.X);
        minV = std::min(minV, uv.Y);
        maxV = std::max(maxV, uv.Y);
    }
    const canvas::Image* image = texture->Image().get();
    if (image == nullptr || !std::isfinite(minU + maxU + minV + maxV)) {
        return false;
    }
    // For u from 0 to 0.5 on a 64-texel-wide image, the columns checked run from −1 to 33.
    const float w = static_cast<float>(image->Width());
    const float h = static_cast<float>(image->Height());
    // With wrapping, coordinates outside [0, 1] can sample any texel, so the whole image must be
    // opaque.
    const bool wraps = sampler == tarvel2d::SamplerMode::LinearWrap;
    if (wraps && (minU < 0.0f || minV < 0.0f || maxU > 1.0f || maxV > 1.0f)) {
        return image->IsOpaque(0, 0, image->Width(), image->Height());
    }
    // One texel more on each side: bilinear sampling reads the neighbours of the edge texels.
    return image->IsOpaque(static_cast<int>(std::floor(minU * w)) - 1, static_cast<int>(std::floor(minV * h)) - 1,
                           static_cast<int>(std::ceil(maxU * w)) + 1, static_cast<int>(std::ceil(maxV * h)) + 1);
}

// Shrinks textured quads to the image's visible texels, so the rasteriser does not blend
// transparent margins. It returns how many quads changed, stops at the first quad whose indices
// leave its own four vertices, and leaves as they are any quads it cannot reason about.
int CanvasRenderer::TrimTransparentMargins(VertexBuffers& buffers, std::span<const uint16_t> indices,
                                           int vertexCount, const canvas::Image& image) {
    // Every four vertices need six indices: 8 vertices need 12.
    if (vertexCount % 4 != 0 || indices.size() != static_cast<size_t>(vertexCount / 4 * 6)) {
        return 0;
    }
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    int trimmed = 0;
    for (int quad = 0; quad < vertexCount / 4; ++quad) {
        const int first = quad * 4;
        // Two triangles over this quad's own four vertices, each of them used.
        unsigned used = 0;
        for (int k = 0; k < 6; ++k) {
            const int index = indices[quad * 6 + k] - first;
            if (index < 0 || index > 3) {
                return trimmed;
            }
            // used gathers which of the quad's four vertices the six indices touch; all four bits
            // (0xF) mean the two triangles span the quad.
            used |= 1u << index;
        }
        if (used != 0xFu) {
            continue;
        }
        canvas::Point* positions = &buffers.Positions[first];
        canvas::Point* uvs = &buffers.TextureCoordinates[first];
        const uint32_t* colors = &buffers.Colors[first];
        const float u0 = std::min({uvs[0].X, uvs[1].X, uvs[2].X, uvs[3].X});
        const float u1 = std::max({uvs[0].X, uvs[1].X, uvs[2].X, uvs[3].X});
        const float v0 = std::min({uvs[0].Y, uvs[1].Y, uvs[2].Y, uvs[3].Y});
        const float v1 = std::max({uvs[0].Y, uvs[1].Y, uvs[2].Y, uvs[3].Y});
        // The coordinates must lie inside the image and span a rectangle of non-zero size.
        if (!(u0 >= 0.0f && v0 >= 0.0f && u1 <= 1.0f && v1 <= 1.0f && u0 < u1 && v0 < v1)) {
            continue;
        }
        // Each vertex at its own corner of the image rectangle, all in one colour.
        int corner[4] = {-1, -1, -1, -1}; // vertex at (u0, v0), (u1, v0), (u0, v1), (u1, v1)
        bool plain = true;
        for (int k = 0; k < 4 && plain; ++k) {
            const bool right = uvs[k].X == u1, bottom = uvs[k].Y == v1;
            // Each vertex must sit on a corner of the coordinate rectangle; at adds 2 for bottom
            // and 1 for right, so (u0, v0) is slot 0 and (u1, v1) slot 3. A second vertex on the
            // same corner, or a colour other than vertex 0's, rules the quad out.
            plain = (right || uvs[k].X == u0) && (bottom || uvs[k].Y == v0) && colors[k] == colors[0];
            const int at = (bottom ? 2 : 0) + (right ? 1 : 0);
            plain = plain && corner[at] < 0;
            corner[at] = k;
        }
        if (!plain) {
            continue;
        }
        const canvas::Point a = positions[corner[0]], b = positions[corner[1]], c = positions[corner[2]],
                            d = positions[corner[3]];
        // a + d = b + c within 0.01 pixel: the corners form a parallelogram, so positions are an
        // affine function of the texture coordinates and can be recomputed for new ones.
        if (std::abs(a.X + d.X - b.X - c.X) > 0.01f || std::abs(a.Y + d.Y - b.Y - c.Y) > 0.01f) {
            continue; // not a parallelogram: the image is not spread evenly over it
        }
        // The texel rectangle the coordinates cover, rounded outwards.
        int left = static_cast<int>(std::floor(u0 * w)), top = static_cast<int>(std::floor(v0 * h));
        int right = static_cast<int>(std::ceil(u1 * w)), bottom = static_cast<int>(std::ceil(v1 * h));
        float nu0 = u0, nu1 = u1, nv0 = v0, nv1 = v1;
        // ShrinkToVisible narrows the rectangle to the visible texels. For a 100-texel-wide image
        // drawn over u from 0 to 1 with visible columns 20 to 80, nu0 becomes 0.19 and nu1 0.81; a
        // quad whose bounds do not change is skipped.
        if (image.ShrinkToVisible(left, top, right, bottom)) {
            // Bilinear sampling reads a texel beyond what shows.
            nu0 = std::max(u0, static_cast<float>(left - 1) / w);
            nu1 = std::min(u1, static_cast<float>(right + 1) / w);
            nv0 = std::max(v0, static_cast<float>(top - 1) / h);
            nv1 = std::min(v1, static_cast<float>(bottom + 1) / h);
            if (nu0 == u0 && nu1 == u1 && nv0 == v0 && nv1 == v1) {
                continue;
            }
        } else {
            // When ShrinkToVisible reports false, the rectangle collapses to its first corner, so
            // the quad becomes a point and draws nothing.
            nu1 = nu0;
            nv1 = nv0;
        }
        // Affine map from texture coordinates to positions through corners a, b (the u1 side) and
        // c (the v1 side): at(u0, v0) is a and at(u1, v0) is b.
        const auto at = [&](float u, float v) {
            const float s = (u - u0) / (u1 - u0), t = (v - v0) / (v1 - v0);
            return canvas::Point{a.X + s * (b.X - a.X) + t * (c.X - a.X), a.Y + s * (b.Y - a.Y) + t * (c.Y - a.Y)};
        };
        const float us[2] = {nu0, nu1}, vs[2] = {nv0, nv1};
        // Slot k takes u from bit 0 and v from bit 1, matching the corner numbering above.
        for (int k = 0; k < 4; ++k) {
            const float u = us[k & 1], v = vs[k >> 1];
            positions[corner[k]] = at(u, v);
            uvs[corner[k]] = {u, v};
        }
        ++trimmed;
    }
    return trimmed;
}

// Opens a mask: later draws go into a layer clipped to the quad, until EndAlphaMask cuts the layer
// with the texture's alpha. A mask whose texture cannot be drawn yet instead suppresses every draw
// until its end.
void CanvasRenderer::BeginAlphaMask(std::span<const tarvel2d::Vertex> quad, tarvel2d::ITexture* texture,
                                    const tarvel2d::Matrix4x4& transform) {
    RequireTarget();
    if (quad.data() == nullptr) {
        throw tarvel2d::ArgumentNullException("quad");
    }
    if (texture == nullptr) {
        throw tarvel2d::ArgumentNullException("texture");
    }
    if (texture->IsDisposed()) {
        throw tarvel2d::ObjectDisposedException(texture->Name());
    }
    if (quad.size() != 4) {
        throw tarvel2d::ArgumentException("An alpha mask requires four quad vertices.", "quad");
    }
    auto* maskTexture = dynamic_cast<CanvasTexture*>(texture);
    if (suppressed_ > 0 || (maskTexture != nullptr && !Drawable(*maskTexture))) {
        // Without its mask nothing inside may show.
        const bool waiting = suppressed_ == 0 && !maskTexture->Failed();
        // A suppressed entry is still pushed so that EndAlphaMask pairs with it; masks nested
        // inside it are suppressed too, since suppressed_ is then above 0.
        masks_.push_back({{}, texture, transform, true, waiting});
        ++suppressed_;
        if (waiting) {
            ++waitingMasks_;
        }
        // The mask call itself counts as a missed draw while this mask or an enclosing one waits
        // for its image.
        if (waitingMasks_ > 0) {
            ++missedDraws_;
        }
        return;
    }
    const canvas::Affine toPixels = ToPixels(transform);
    canvas::Point path[4];
    // Vertices 0, 1, 3, 2 walk the quad's edge in order, matching the triangles (0, 1, 2) and (1,
    // 3, 2) that EndAlphaMask draws.
    const int order[4] = {0, 1, 3, 2};
    float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const auto& p = quad[order[i]].Position;
        path[i] = toPixels.Map({p.X, p.Y});
        l = std::min(l, path[i].X);
        t = std::min(t, path[i].Y);
        r = std::max(r, path[i].X);
        b = std::max(b, path[i].Y);
    }
    masks_.push_back({std::vector<tarvel2d::Vertex>(quad.begin(), quad.end()), texture, transform});
    // Two saves, one for the clip and one for the layer bounded by the quad's pixel box;
    // EndAlphaMask restores both.
    canvas_->Save();
    canvas_->ClipConvexPath(path);
    const canvas::Rect bounds{l, t, r, b};
    canvas_->SaveLayer(&bounds);
}

// Closes the innermost mask. A suppressed mask only undoes its counts; otherwise the mask texture
// is drawn over the layer in the mask pass, and then the layer and the clip are restored.
void CanvasRenderer::EndAlphaMask() {
    RequireTarget();
    if (masks_.empty()) {
        throw tarvel2d::InvalidOperationException("EndAlphaMask was called without an open alpha mask.");
    }
    const AlphaMask mask = std::move(masks_.back());
    masks_.pop_back();
    if (mask.Suppressed) {
        --suppressed_;
        if (mask.Waiting) {
            --waitingMasks_;
        }
        return;
    }
    static constexpr uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    const tarvel2d::DrawState state{mask.Texture, BlendMode::AlphaBlend, tarvel2d::SamplerMode::LinearClamp,
                                    ColorMode::Sprite, 1.0f};
    maskPass_ = true;
    // Runs during unwinding too, so a throwing mask draw still clears maskPass_ and balances the
    // two saves from BeginAlphaMask.
    struct Finally {
        CanvasRenderer& Self;
        ~Finally() {
            Self.maskPass_ = false;
            Self.canvas_->Restore();
            Self.canvas_->Restore();
        }
    } finally{*this};
    DrawTriangles(mask.Quad, 4, indices, 6, mask.Transform, state);
}

// The transform is applied to the canvas rather than to each glyph, and the text is drawn at the
// origin with the font of exactly the size asked for.
void CanvasRenderer::DrawText(tarvel2d::IFontFace& face, const std::string& text, float size,
                              const tarvel2d::Matrix4x4& transform, tarvel2d::Color color) {
    RequireTarget();
    auto* canvasFace = dynamic_cast<CanvasFontFace*>(&face);
    // A face from another renderer is refused by comparing ids, not just by its type.
    if (canvasFace == nullptr || canvasFace->Owner() != id_) {
        throw tarvel2d::ArgumentException("The font face was not created by this renderer.", "face");
    }
    if (canvasFace->IsDisposed()) {
        throw tarvel2d::ObjectDisposedException("CanvasFontFace");
    }
    if (text.empty()) {
        return;
    }
    // Inside a suppressed mask, text is skipped and counted as missed.
    if (suppressed_ > 0) {
        ++missedDraws_;
        return;
    }
    canvas_->Save();
    RestoreOnExit restore{*canvas_};
    canvas_->Concat(ToPixels(transform));
    textPaint_.Color = Argb(color.A(), color.R(), color.G(), color.B());
    canvas_->DrawText(text, 0.0f, 0.0f, canvasFace->FontFor(size), textPaint_);
}

// Repeated calls do nothing. The workers are stopped before the result queue is disposed; then
// pending uploads, both paints, the shader and the effect are released.
void CanvasRenderer::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    StopWorkers();
    decoded_.Dispose();
    pending_.clear();
    meshPaint_ = {};
    textPaint_ = {};
    primitiveShader_.reset();
    primitiveEffect_.reset();
}

} // namespace lumbrix
