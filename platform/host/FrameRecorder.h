#pragma once

#include "engine/graphics/IRenderer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// Stands between the game and the shell's renderer for one frame's draw: keeps the draw calls
// instead of drawing them, so the shell can tell a frame that repeats the picture on screen (a
// paused level, a screen at rest) and leave that picture as it is. A frame that differs is
// replayed into the renderer in the same order. Textures and font faces come from the renderer.
class FrameRecorder : public tarvel2d::IRenderer {
public:
    explicit FrameRecorder(tarvel2d::IRenderer& target);

    std::shared_ptr<tarvel2d::ITexture> CreateTexture(std::istream& stream) override;
    std::shared_ptr<tarvel2d::ITexture> CreateTextureOnDemand(std::istream& stream) override;
    std::shared_ptr<tarvel2d::ITexture> CreateRequestedTexture(std::istream& stream,
                                                               const tarvel2d::TextureRequest& request) override {
        return target_.CreateRequestedTexture(stream, request);
    }
    std::shared_ptr<tarvel2d::ITexture> CreateMissingTexture(int width, int height) override {
        return target_.CreateMissingTexture(width, height);
    }
    std::shared_ptr<tarvel2d::IFontFace> CreateFontFace(std::istream& stream, int faceIndex) override;
    size_t PendingImages() const override { return target_.PendingImages(); }
    // Counts beyond the spans are refused here, as the renderer would refuse them.
    void DrawTriangles(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                       std::span<const uint16_t> indices, int indexCount, const tarvel2d::Matrix4x4& transform,
                       const tarvel2d::DrawState& state) override;
    void BeginAlphaMask(std::span<const tarvel2d::Vertex> quad, tarvel2d::ITexture* texture,
                        const tarvel2d::Matrix4x4& transform) override;
    void EndAlphaMask() override;
    void DrawText(tarvel2d::IFontFace& face, const std::string& text, float size,
                  const tarvel2d::Matrix4x4& transform, tarvel2d::Color color) override;
    void Dispose() override;

    // Starts keeping a new frame.
    void Begin();
    // Whether the frame kept since Begin makes the same calls as the one last marked shown.
    bool SameAsShown() const;
    // Draws the kept frame's calls from..to (to the end when past it) into the renderer.
    void Replay(size_t from = 0, size_t to = SIZE_MAX);
    // The kept frame is now the picture on screen.
    void MarkShown();
    // The picture on screen is unknown (nothing shown yet, a failed or skipped present).
    void Forget();
    size_t Calls() const { return frame_.Calls.size(); }

    // A frame often begins with the same backdrop as the last (a level whose camera stands still):
    // the shell keeps that part's pixels and draws only the rest.
    // The leading triangle draws of the kept frame equal to those of the frame on screen.
    size_t StablePrefix() const;
    // How much of the window the kept frame's first calls cover, by their bounds: 1 is once over.
    double Coverage(size_t calls) const;
    // The kept frame's first calls are the kept backdrop's.
    void KeepBackdrop(size_t calls);
    // How many first calls of the kept frame the backdrop draws: all of its calls, or 0.
    size_t BackdropCalls() const;
    void DropBackdrop() { backdrop_.Clear(); }

    // Where the kept frame's picture may differ from the one on screen: the bounds, in pixels of a
    // width x height target, of each triangle drawn differently (before and after) and of every
    // call drawn differently in another way, handed to mark as left, top, right, bottom. False when
    // that cannot be told (no frame on screen, text or a mask that changed): all of it may differ.
    using DamageMark = std::function<void(float, float, float, float)>;
    bool Damage(float width, float height, const DamageMark& mark) const;

private:
    enum class Kind : uint8_t { Triangles, BeginMask, EndMask, Text };
    struct Call {
        Kind What = Kind::Triangles;
        tarvel2d::DrawState State;
        tarvel2d::Matrix4x4 Transform;
        int VertexCount = 0;
        int IndexCount = 0;
        size_t FirstVertex = 0;
        size_t FirstIndex = 0;
        tarvel2d::IFontFace* Face = nullptr;
        std::string Text;
        float Size = 0.0f;
        tarvel2d::Color TextColor;
        bool operator==(const Call&) const = default;
    };
    struct Frame {
        std::vector<Call> Calls;
        std::vector<tarvel2d::Vertex> Vertices;
        std::vector<uint16_t> Indices;
        bool operator==(const Frame&) const = default;
        void Clear() {
            Calls.clear();
            Vertices.clear();
            Indices.clear();
        }
    };

    // Whether call i of a equals call i of b, with its vertices and indices.
    static bool SameCall(const Frame& a, const Frame& b, size_t i);
    // Whether call i of a draws what call i of b draws, wherever their vertices are kept.
    static bool SameDrawing(const Frame& a, const Frame& b, size_t i);

    tarvel2d::IRenderer& target_;
    Frame backdrop_;
    Frame frame_;
    Frame shown_;
    bool known_ = false;
};

} // namespace lumbrix
