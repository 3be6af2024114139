#include "backends/canvas/raster/RasterCanvas.h"

#include "backends/canvas/Shader.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>

namespace lumbrix::canvas {

namespace {

constexpr uint16_t QuadIndices[6] = {0, 1, 2, 0, 2, 3};

// The strips of rows a flush deals out per thread, cut where the work (not the rows) divides
// evenly: more even out what the estimate misses; fewer set up each draw fewer times.
constexpr int StripsPerBand = 8;

uint32_t Premultiplied(uint32_t argb) {
    const uint32_t a = argb >> 24;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(argb >> 16 & 0xFFu) << 16 | mul(argb >> 8 & 0xFFu) << 8 | mul(argb & 0xFFu);
}

// Scaled layers kept between frames: two the size of the canvas at most.
int64_t ScaledLimit(int width, int height) {
    return 2 * static_cast<int64_t>(width) * height;
}

} // namespace

RasterCanvas::RasterCanvas(int width, int height)
    : width_(width), height_(height), target_(width, height), backdrop_(width, height),
      scaled_(ScaledLimit(width, height)) {
    target_.SetScaledLayers(&scaled_);
    backdrop_.SetScaledLayers(&scaled_);
    ResetState(width, height);
}

RasterCanvas::~RasterCanvas() {
    // The threads may still be drawing into these pixels (and through drawn, into a window's).
    try {
        Settle();
    } catch (...) {
    }
}

void RasterCanvas::SetBands(int bands) {
    Flush();
    bands_ = std::max(1, bands);
    workers_ = bands_ > 1 ? std::make_unique<tarvel2d::WorkerPool>(bands_ - 1) : nullptr;
}

void RasterCanvas::SetRegion(const TileRegion* region) {
    // What was kept under the old region is drawn under it.
    if (!ops_.empty())
        Flush();
    if (region != nullptr && (region->Width() != width_ || region->Height() != height_))
        throw tarvel2d::ArgumentException("The region differs from the raster in size.", "region");
    nextRegion_ = region != nullptr ? std::make_unique<TileRegion>(*region) : nullptr;
    regionSet_ = true;
    // A started frame keeps the region it was kept under until it is drawn.
    if (running_ == nullptr)
        ApplyRegion();
}

void RasterCanvas::ApplyRegion() {
    if (!regionSet_)
        return;
    regionSet_ = false;
    region_ = std::move(nextRegion_);
    target_.SetRegion(region_.get());
    for (const auto& layer : layers_) {
        layer->SetRegion(region_.get());
    }
}

void RasterCanvas::Ready() {
    Settle();
    ApplyRegion();
}

void RasterCanvas::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The canvas needs a positive size.");
    }
    if (states_.size() != 1) {
        throw tarvel2d::InvalidOperationException("The canvas cannot be resized inside a save.");
    }
    if (drawingBackdrop_) {
        throw tarvel2d::InvalidOperationException("The canvas cannot be resized while it draws its backdrop.");
    }
    Flush();
    width_ = width;
    height_ = height;
    target_ = MeshRaster(width, height);
    backdrop_ = MeshRaster(width, height);
    scaled_.Clear();
    scaled_.SetLimit(ScaledLimit(width, height));
    target_.SetScaledLayers(&scaled_);
    backdrop_.SetScaledLayers(&scaled_);
    layers_.clear();
    region_.reset();
    nextRegion_.reset();
    regionSet_ = false;
    backdropKept_ = false;
    ResetState(width, height);
}

MeshRaster& RasterCanvas::Target(int layer) {
    if (layer == 0) {
        return drawingBackdrop_ ? backdrop_ : target_;
    }
    return *layers_[static_cast<size_t>(layer) - 1];
}

void RasterCanvas::Clear(uint32_t argb) {
    const State& state = states_.back();
    if (state.Clip.IsEmpty()) {
        return;
    }
    ++stats_.Clears;
    if (state.Paths == 0) {
        Op op;
        op.Type = Op::Kind::Clear;
        op.Target = &Target(state.Layer);
        op.Argb = argb;
        op.Area = state.Clip;
        Keep(std::move(op), state);
        return;
    }
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const uint32_t c = Premultiplied(argb);
    const std::vector<Point> corners{{0, 0}, {w, 0}, {w, h}, {0, h}};
    Op op;
    op.Type = Op::Kind::Draw;
    op.Target = &Target(state.Layer);
    op.Mesh = Vertices::MakeCopy(corners, {}, std::vector<uint32_t>(4, c), QuadIndices);
    op.Drawn.Blend = BlendMode::Src;
    op.Area = state.Clip;
    Keep(std::move(op), state);
}

void RasterCanvas::OpenLayer(const State& opened) {
    Ready();
    if (layers_.size() < static_cast<size_t>(opened.Layer)) {
        layers_.push_back(std::make_unique<MeshRaster>(width_, height_));
        layers_.back()->SetScaledLayers(&scaled_);
    }
    layers_[opened.Layer - 1]->SetRegion(region_.get());
    // Only the layer's bounds are drawn and put back, so only they need clearing.
    Op op;
    op.Type = Op::Kind::Clear;
    op.Target = layers_[opened.Layer - 1].get();
    op.Area = opened.LayerBounds;
    ops_.push_back(std::move(op));
}

void RasterCanvas::Restored(const State& popped, const State& parent) {
    if (popped.OpensLayer) {
        const IRect area = IRect::Intersect(parent.Clip, popped.LayerBounds);
        if (!area.IsEmpty()) {
            ++stats_.Draws; // as the GL canvas counts putting a layer back
            Op op;
            op.Type = Op::Kind::Composite;
            op.Target = &Target(parent.Layer);
            op.Source = layers_[popped.Layer - 1].get();
            op.Area = area;
            op.Mode = BlendMode::SrcOver;
            Keep(std::move(op), parent);
        }
    }
    paths_.resize(static_cast<size_t>(parent.Paths));
}

void RasterCanvas::ClipConvexPath(std::span<const Point> polygon) {
    std::vector<Point> device = ClipToPolygon(polygon);
    State& state = states_.back();
    paths_.resize(static_cast<size_t>(state.Paths));
    paths_.push_back(std::move(device));
    ++state.Paths;
}

void RasterCanvas::DrawVertices(const Vertices& vertices, const Paint& paint) {
    const State& state = states_.back();
    if (state.Clip.IsEmpty() || vertices.Indices().empty()) {
        return;
    }
    DrawMesh(std::make_shared<const Vertices>(vertices), paint);
}

void RasterCanvas::DrawMesh(std::shared_ptr<const Vertices> mesh, const Paint& paint) {
    if (mesh == nullptr)
        throw tarvel2d::ArgumentNullException("vertices");
    const State& state = states_.back();
    if (state.Clip.IsEmpty() || mesh->Indices().empty()) {
        return;
    }
    // A shader the raster cannot draw is refused here, where the caller can tell which draw it was.
    MeshRaster::CheckPaint(paint);
    ++stats_.Draws;
    stats_.Replacing += paint.Blend == BlendMode::Src ? 1 : 0;
    Op op;
    op.Type = Op::Kind::Draw;
    op.Target = &Target(state.Layer);
    op.Mesh = std::move(mesh);
    op.Drawn = paint;
    op.Matrix = state.Matrix;
    op.Area = state.Clip;
    Keep(std::move(op), state);
}

void RasterCanvas::Keep(Op op, const State& state) {
    Ready();
    const auto paths = PathsOf(state);
    op.Paths.assign(paths.begin(), paths.end());
    ops_.push_back(std::move(op));
}

void RasterCanvas::Run(const Op& op, const IRect& rows, const std::vector<uint32_t>* triangles) const {
    const IRect area = IRect::Intersect(op.Area, rows);
    if (area.IsEmpty() || (triangles != nullptr && triangles->empty()))
        return;
    switch (op.Type) {
    case Op::Kind::Clear:
        op.Target->Clear(op.Argb, area);
        break;
    case Op::Kind::Draw:
        op.Target->DrawVertices(*op.Mesh, op.Drawn, op.Matrix, area, op.Paths, triangles);
        break;
    case Op::Kind::Composite:
        op.Target->Composite(*op.Source, area, op.Mode, op.Paths);
        break;
    }
}

void RasterCanvas::Bin(int strips) {
    const size_t h = static_cast<size_t>(height_);
    // The work of every row, roughly in pixels: what each op covers of it, and a share for setting
    // up each triangle and each of its rows. Kept as differences from the row above.
    constexpr double TriangleWork = 96.0, RowWork = 12.0;
    rowWork_.assign(h + 1, 0.0);
    const auto add = [this, h](double top, double bottom, double work) {
        const auto row = [h](double v) { return static_cast<size_t>(std::clamp(v, 0.0, static_cast<double>(h))); };
        const size_t y0 = row(std::floor(top)), y1 = row(std::ceil(bottom));
        if (y0 < y1) {
            rowWork_[y0] += work;
            rowWork_[y1] -= work;
        }
    };
    add(0.0, static_cast<double>(h), RowWork); // every row is cleared or converted, if nothing else
    // Each draw's triangles' rows, top and bottom with half a row's margin, mapped once.
    bounds_.resize(ops_.size());
    for (size_t o = 0; o < ops_.size(); ++o) {
        const Op& op = ops_[o];
        std::vector<float>& bounds = bounds_[o];
        bounds.clear();
        const IRect& area = op.Area;
        if (op.Type != Op::Kind::Draw) {
            const int width = area.Right - area.Left;
            add(area.Top, area.Bottom, op.Type == Op::Kind::Clear ? width * 0.25 : width);
            continue;
        }
        const auto& positions = op.Mesh->Positions();
        const auto& indices = op.Mesh->Indices();
        const size_t triangles = indices.size() / 3;
        bounds.resize(triangles * 2);
        for (size_t k = 0; k < triangles; ++k) {
            const Point a = op.Matrix.Map(positions[indices[k * 3]]), b = op.Matrix.Map(positions[indices[k * 3 + 1]]),
                        c = op.Matrix.Map(positions[indices[k * 3 + 2]]);
            float low = std::min({a.Y, b.Y, c.Y}) - 0.5f, high = std::max({a.Y, b.Y, c.Y}) + 0.5f;
            if (!std::isfinite(low) || !std::isfinite(high)) {
                // Passed over by every strip, as it was before the strips were binned.
                low = -std::numeric_limits<float>::max();
                high = std::numeric_limits<float>::max();
            } else {
                const float left = std::max(std::min({a.X, b.X, c.X}) - 0.5f, static_cast<float>(area.Left));
                const float right = std::min(std::max({a.X, b.X, c.X}) + 0.5f, static_cast<float>(area.Right));
                const double top = std::max<double>(low, area.Top), bottom = std::min<double>(high, area.Bottom);
                add(top, top + 1.0, TriangleWork);
                add(top, bottom, std::max(0.0f, right - left) + RowWork);
            }
            bounds[k * 2] = low;
            bounds[k * 2 + 1] = high;
        }
    }
    // Strips of about equal work, each at least a row while rows last.
    std::vector<double> work(h);
    double total = 0.0, running = 0.0;
    for (size_t y = 0; y < h; ++y) {
        running += rowWork_[y];
        work[y] = std::max(0.0, running);
        total += work[y];
    }
    stripTops_.assign(1, 0);
    double sum = 0.0;
    for (size_t y = 0; y + 1 < h && static_cast<int>(stripTops_.size()) < strips; ++y) {
        sum += work[y];
        const int s = static_cast<int>(stripTops_.size());
        const int rowsLeft = static_cast<int>(h - y - 1);
        if (sum >= total * s / strips || rowsLeft <= strips - s)
            stripTops_.push_back(static_cast<int>(y) + 1);
    }
    while (static_cast<int>(stripTops_.size()) <= strips)
        stripTops_.push_back(height_);
    // The strip holding pixel rows at y (clamped to the first and last).
    const auto stripOf = [this, strips](float y) {
        const auto at = std::upper_bound(stripTops_.begin() + 1, stripTops_.begin() + strips, y,
                                         [](float v, int top) { return v < static_cast<float>(top); });
        return static_cast<int>(at - stripTops_.begin()) - 1;
    };
    // Each triangle goes to the strips its rows meet, and to those the next one's meet: the two
    // may make one quad, drawn with the first one's map, and every strip must draw what the whole does.
    bins_.resize(ops_.size());
    for (size_t o = 0; o < ops_.size(); ++o) {
        auto& bins = bins_[o];
        const std::vector<float>& bounds = bounds_[o];
        const size_t triangles = bounds.size() / 2;
        if (triangles < 8) {
            bins.clear(); // few enough to look at in every strip
            continue;
        }
        bins.resize(static_cast<size_t>(strips));
        for (auto& bin : bins)
            bin.clear();
        for (size_t k = 0; k < triangles; ++k) {
            float low = bounds[k * 2], high = bounds[k * 2 + 1];
            if (k + 1 < triangles) {
                low = std::min(low, bounds[k * 2 + 2]);
                high = std::max(high, bounds[k * 2 + 3]);
            }
            // A row's margin more on either side than the strips' own test.
            const int first = stripOf(low - 1.0f), last = stripOf(high + 1.0f);
            for (int s = first; s <= last; ++s)
                bins[static_cast<size_t>(s)].push_back(static_cast<uint32_t>(k * 3));
        }
    }
}

void RasterCanvas::Flush(const RowsDrawn& drawn) {
    Settle();
    if (ops_.empty() && !drawn)
        return;
    Start(drawn);
    Settle();
}

void RasterCanvas::Start(RowsDrawn drawn) {
    Ready();
    const bool draws = !ops_.empty();
    if (draws)
        scaled_.BeginFrame();
    const int strips = workers_ == nullptr ? 1 : bands_ * StripsPerBand;
    if (strips > 1) {
        Bin(strips);
    } else {
        stripTops_ = {0, height_};
        bins_.assign(ops_.size(), {});
    }
    running_ = std::make_unique<Running>();
    running_->Ops.swap(ops_);
    ops_.swap(spareOps_); // empty, its room kept
    running_->Drawn = std::move(drawn);
    running_->Strips = strips;
    running_->Draws = draws;
    for (int i = 1; i < bands_ && workers_ != nullptr; ++i)
        running_->Bands.push_back(workers_->Submit([this] { TakeStrips(); }));
    if (running_->Bands.empty())
        Settle();
}

void RasterCanvas::TakeStrips() {
    Running& run = *running_;
    for (int s = run.Next++; s < run.Strips; s = run.Next++) {
        const IRect rows{0, stripTops_[static_cast<size_t>(s)], width_, stripTops_[static_cast<size_t>(s) + 1]};
        if (rows.IsEmpty())
            continue;
        for (size_t o = 0; o < run.Ops.size(); ++o)
            Run(run.Ops[o], rows, bins_[o].empty() ? nullptr : &bins_[o][static_cast<size_t>(s)]);
        if (run.Drawn)
            run.Drawn(rows, target_.Pixels());
    }
}

void RasterCanvas::Settle() {
    if (running_ == nullptr)
        return;
    // Every band is waited for before the operations go, whichever fails; the first failure is thrown.
    std::exception_ptr failure;
    try {
        TakeStrips();
    } catch (...) {
        failure = std::current_exception();
        running_->Next = running_->Strips; // the others stop at their next strip
    }
    for (const tarvel2d::WorkerPool::Task& band : running_->Bands) {
        try {
            band.Wait();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (running_->Draws)
        scaled_.EndFrame();
    running_->Ops.clear();
    spareOps_.swap(running_->Ops);
    running_.reset();
    ApplyRegion();
    if (failure)
        std::rethrow_exception(failure);
}

void RasterCanvas::DrawRect(const Rect& rect, const Paint& paint) {
    // With a shader only the paint's alpha counts.
    const uint32_t color = Premultiplied(paint.Shader ? ((paint.Color & 0xFF000000u) | 0x00FFFFFFu) : paint.Color);
    const std::vector<Point> corners{
        {rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
    DrawMesh(Vertices::MakeCopy(corners, corners, std::vector<uint32_t>(4, color), QuadIndices), paint);
}

std::shared_ptr<const Image> RasterCanvas::Glyph(const Typeface& typeface, float size, uint32_t glyph, int& left,
                                                 int& top) {
    const auto key = std::make_tuple(typeface.Id(), size, glyph);
    auto found = glyphs_.find(key);
    if (found == glyphs_.end()) {
        const Typeface::GlyphBitmap bitmap = typeface.Render(glyph, size);
        GlyphImage made;
        made.Left = bitmap.Left;
        made.Top = bitmap.Top;
        if (bitmap.Width > 0 && bitmap.Height > 0) {
            // Coverage in every channel (white, premultiplied), inside a clear border so bilinear
            // samples at the edges fade to nothing as they do between the atlas's glyphs.
            const int w = bitmap.Width + 2, h = bitmap.Height + 2;
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
            for (int y = 0; y < bitmap.Height; ++y) {
                for (int x = 0; x < bitmap.Width; ++x) {
                    const uint8_t c = bitmap.Coverage[static_cast<size_t>(y) * bitmap.Width + x];
                    uint8_t* p = &pixels[(static_cast<size_t>(y + 1) * w + x + 1) * 4];
                    p[0] = p[1] = p[2] = p[3] = c;
                }
            }
            made.Picture = std::make_shared<Image>(w, h, std::move(pixels));
        }
        found = glyphs_.emplace(key, std::move(made)).first;
    }
    left = found->second.Left;
    top = found->second.Top;
    return found->second.Picture;
}

void RasterCanvas::DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) {
    const std::vector<char32_t> codePoints = Typeface::DecodeUtf8(text);
    const Typeface& typeface = *font.GetTypeface();
    const uint32_t c = Premultiplied(paint.Color);
    const State& state = states_.back();
    const Affine& m = state.Matrix;
    const IRect clip = state.Clip;
    // Each glyph lies within a few sizes of its pen position; once the pen is that far past the clip
    // in the way the line runs, no later glyph comes back into it.
    const float reach = 4.0f * font.Size() *
                        (std::abs(m.ScaleX) + std::abs(m.SkewX) + std::abs(m.SkewY) + std::abs(m.ScaleY));
    auto pastClip = [&](float pen) {
        const Point at = m.Map({pen, y});
        return (m.ScaleX > 0.0f && at.X - reach > static_cast<float>(clip.Right)) ||
               (m.ScaleX < 0.0f && at.X + reach < static_cast<float>(clip.Left)) ||
               (m.SkewY > 0.0f && at.Y - reach > static_cast<float>(clip.Bottom)) ||
               (m.SkewY < 0.0f && at.Y + reach < static_cast<float>(clip.Top));
    };
    float pen = x;
    for (char32_t cp : codePoints) {
        if (clip.IsEmpty() || pastClip(pen)) {
            break;
        }
        const uint32_t glyph = typeface.GlyphIndex(cp);
        int left = 0, top = 0;
        const std::shared_ptr<const Image> picture = Glyph(typeface, font.Size(), glyph, left, top);
        if (picture != nullptr) {
            const float w = static_cast<float>(picture->Width() - 2), h = static_cast<float>(picture->Height() - 2);
            const float l = pen + static_cast<float>(left), t = y - static_cast<float>(top);
            // A glyph outside the clip is not drawn.
            if (IRect::Intersect(DeviceBounds({l, t, l + w, t + h}, m), clip).IsEmpty()) {
                pen += typeface.Advance(glyph, font.Size());
                continue;
            }
            const std::vector<Point> corners{{l, t}, {l + w, t}, {l + w, t + h}, {l, t + h}};
            const std::vector<Point> texels{{1, 1}, {1 + w, 1}, {1 + w, 1 + h}, {1, 1 + h}};
            Paint glyphPaint;
            glyphPaint.Blend = paint.Blend;
            glyphPaint.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, {});
            DrawMesh(Vertices::MakeCopy(corners, texels, std::vector<uint32_t>(4, c), QuadIndices), glyphPaint);
        }
        pen += typeface.Advance(glyph, font.Size());
    }
}

void RasterCanvas::PutBackdrop(const IRect& area, const State& state) {
    ++stats_.Draws;
    ++stats_.Replacing;
    Op op;
    op.Type = Op::Kind::Composite;
    op.Target = &Target(state.Layer);
    op.Source = &backdrop_;
    op.Area = area;
    op.Mode = BlendMode::Src;
    Keep(std::move(op), state);
}

} // namespace lumbrix::canvas
