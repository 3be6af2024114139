#pragma once

#include "backends/canvas/Geometry.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/Paint.h"
#include "backends/canvas/Typeface.h"
#include "backends/canvas/Vertices.h"

#include "engine/util/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumbrix::canvas {

// A 2D canvas: a matrix, a clip (a pixel rectangle and any number of convex paths), nested save
// layers, and draws of vertex meshes, rectangles and text with premultiplied blending, on a target
// of premultiplied RGBA pixels. Coordinates are pixels from the top-left, y down. Back ends: gl/
// (a GL context's framebuffer), vulkan/ (an image of a Vulkan device) and raster/ (the CPU).
class Canvas {
public:
    virtual ~Canvas() = default;

    // What the canvas has done so far; tests and benchmarks read it.
    struct Stats {
        size_t ProgramsBuilt = 0; // GL programs compiled and linked (Vulkan: pipelines made)
        uint64_t Clears = 0;      // Clear calls that reached the target
        uint64_t Draws = 0;       // draws of meshes, rectangles and text
        uint64_t Uploads = 0;     // images uploaded as textures
        uint64_t Replacing = 0;   // mesh and rectangle draws that replaced instead of blending
        // What a GPU is sent (Vulkan): draw calls recorded, pipelines bound, pixel bytes copied to
        // it through the staging buffer (images and glyphs), vertex and index bytes streamed, and
        // reads of the target back to the CPU.
        uint64_t DrawCalls = 0;
        uint64_t PipelineBinds = 0;
        uint64_t UploadedBytes = 0;
        uint64_t StreamedBytes = 0;
        uint64_t ReadBacks = 0;
    };

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // A new target size; only between frames (no save open).
    virtual void Resize(int width, int height) = 0;
    virtual Stats GetStats() const = 0;

    // Fills everything inside the clip with the ARGB colour, replacing what was there.
    virtual void Clear(uint32_t argb) = 0;

    int Save() {
        State next = states_.back();
        next.OpensLayer = false;
        states_.push_back(next);
        return SaveCount() - 1;
    }
    // Like Save, and draws go to an offscreen layer (bounded by bounds, in local units, when
    // given) that the matching Restore composites source-over under the clip in force before it.
    int SaveLayer(const Rect* bounds = nullptr) {
        State next = states_.back();
        next.OpensLayer = true;
        next.Layer = states_.back().Layer + 1;
        next.LayerBounds =
            bounds != nullptr ? IRect::Intersect(next.Clip, DeviceBounds(*bounds, next.Matrix)) : next.Clip;
        next.Clip = next.LayerBounds;
        states_.push_back(next);
        OpenLayer(states_.back());
        return SaveCount() - 1;
    }
    void Restore() {
        if (states_.size() <= 1) {
            return; // nothing saved
        }
        const State popped = states_.back();
        states_.pop_back();
        Restored(popped, states_.back());
    }
    int SaveCount() const { return static_cast<int>(states_.size()); }

    void Translate(float dx, float dy) { Concat(Affine::Translate(dx, dy)); }
    void Scale(float sx, float sy) { Concat(Affine::Scale(sx, sy)); }
    void Concat(const Affine& matrix) { states_.back().Matrix = states_.back().Matrix * matrix; }
    void SetMatrix(const Affine& matrix) { states_.back().Matrix = matrix; }
    void ResetMatrix() { SetMatrix({}); }
    const Affine& Matrix() const { return states_.back().Matrix; }

    // Intersects the clip with the rectangle (not anti-aliased; edges round to whole pixels).
    void ClipRect(const Rect& rect) {
        if (KeepsAxes(Matrix())) {
            IntersectClip(DeviceBounds(rect, Matrix()));
            return;
        }
        const Point polygon[4] = {
            {rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
        ClipConvexPath(polygon);
    }
    // Intersects the clip with a convex polygon (not anti-aliased).
    virtual void ClipConvexPath(std::span<const Point> polygon) = 0;
    // The clip's pixel rectangle (the paths may cut it further).
    IRect ClipBounds() const { return states_.back().Clip; }

    // The mesh's colours times the paint's shader (or the colours alone without one), blended
    // with the paint's mode. Without colours the paint's colour is used.
    virtual void DrawVertices(const Vertices& vertices, const Paint& paint) = 0;
    // The same, handing the mesh over: a canvas that draws later keeps it instead of a copy.
    virtual void DrawOwnedVertices(std::shared_ptr<const Vertices> vertices, const Paint& paint) {
        if (vertices == nullptr)
            throw tarvel2d::ArgumentNullException("vertices");
        DrawVertices(*vertices, paint);
    }
    virtual void DrawRect(const Rect& rect, const Paint& paint) = 0;
    // One line of UTF-8 text, its baseline starting at (x, y), in the paint's colour.
    virtual void DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) = 0;

    // Readies the image ahead of its first draw (a GL canvas uploads it now). An image that can
    // read its pixels again may release them once a canvas holds them elsewhere.
    virtual void Preload(const Image& image) = 0;
    virtual bool IsUploaded(const Image& image) const = 0;

    // A copy of the target's pixels kept between frames, for frames that begin with the same draws
    // as the last: from BeginBackdrop the target's draws go to the copy instead; EndBackdrop keeps
    // the copy's pixels inside the clip then in force and puts them on the target. DrawBackdrop puts
    // the kept pixels on the target again, in one replacing copy; false when none is kept (a resize
    // or DropBackdrop forgets them).
    void BeginBackdrop() {
        if (drawingBackdrop_) {
            throw tarvel2d::InvalidOperationException("The canvas is already drawing its backdrop.");
        }
        backdropKept_ = false;
        drawingBackdrop_ = true;
        DrawToBackdrop(true);
    }
    void EndBackdrop() {
        if (!drawingBackdrop_) {
            throw tarvel2d::InvalidOperationException("The canvas is not drawing its backdrop.");
        }
        drawingBackdrop_ = false;
        DrawToBackdrop(false);
        backdropArea_ = states_.back().Clip;
        backdropKept_ = true;
        DrawBackdrop();
    }
    bool DrawBackdrop() {
        if (!backdropKept_ || drawingBackdrop_) {
            return false;
        }
        const IRect area = IRect::Intersect(states_.back().Clip, backdropArea_);
        if (!area.IsEmpty()) {
            PutBackdrop(area, states_.back());
        }
        return true;
    }
    void DropBackdrop() { backdropKept_ = false; }
    bool DrawingBackdrop() const { return drawingBackdrop_; }

    // Sends the queued work on; Finish waits for it.
    virtual void Flush() = 0;
    virtual void Finish() = 0;
    // The whole target as RGBA 8888 premultiplied, top row first (width·height·4 bytes).
    virtual std::vector<uint8_t> ReadPixels() = 0;

protected:
    struct State {
        Affine Matrix;
        IRect Clip;
        int Paths = 0; // clip paths in force
        int Layer = 0; // 0: the target, n: the layer at depth n
        bool OpensLayer = false;
        IRect LayerBounds;
    };

    // The state of a fresh target of this size: no save, the whole target as the clip.
    void ResetState(int width, int height) {
        State state;
        state.Clip = {0, 0, width, height};
        states_.assign(1, state);
    }
    void IntersectClip(const IRect& area) { states_.back().Clip = IRect::Intersect(states_.back().Clip, area); }
    // From true on the target's draws go to the kept copy, until false.
    virtual void DrawToBackdrop(bool drawing) = 0;
    // Replaces the area of the state's target with the kept copy's pixels.
    virtual void PutBackdrop(const IRect& area, const State& state) = 0;
    // A layer opens with this state, already in force.
    virtual void OpenLayer(const State& opened) = 0;
    // A save was undone: its layer (if it opened one) is put on the parent's target, and the
    // paths it added go.
    virtual void Restored(const State& popped, const State& parent) = 0;

    // The polygon in pixels, its bounds already taken into the clip's rectangle; refuses fewer than
    // three points.
    std::vector<Point> ClipToPolygon(std::span<const Point> polygon) {
        if (polygon.size() < 3) {
            throw tarvel2d::ArgumentException("A clip path needs at least three points.", "polygon");
        }
        Rect around;
        std::vector<Point> device = MapPolygon(polygon, Matrix(), around);
        IntersectClip(DeviceBounds(around, {}));
        return device;
    }

    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    std::vector<State> states_;
    bool backdropKept_ = false; // a resize forgets it
    bool drawingBackdrop_ = false;

private:
    IRect backdropArea_;
};

} // namespace lumbrix::canvas
