#pragma once

#include "engine/graphics/IRenderer.h"
#include "engine/graphics/SizedTexture.h"

#include <string>
#include <vector>

namespace lumbrix::test {

// A texture that only knows its name and size.
class FakeTexture : public tarvel2d::SizedTexture {
public:
    FakeTexture(const std::string& name, int width, int height) : SizedTexture(width, height) { SetName(name); }
};

// A face with simple proportional metrics: ascent -0.8 x size, descent 0.2 x size, and every
// UTF-8 code point half the size wide.
class FakeFontFace : public tarvel2d::IFontFace {
public:
    tarvel2d::FontMetrics GetMetrics(float size) const override { return {-0.8f * size, 0.2f * size}; }
    float MeasureText(const std::string& text, float size) const override;
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override { disposed_ = true; }

private:
    bool disposed_ = false;
};

enum class RecordedKind {
    CreateTexture,
    CreateFontFace,
    DrawTriangles,
    BeginAlphaMask,
    EndAlphaMask,
    DrawText,
    Dispose
};

// One renderer call with copies of what it was given (vertices and indices up to their counts).
struct RecordedCall {
    RecordedKind Kind = RecordedKind::DrawTriangles;
    std::vector<tarvel2d::Vertex> Vertices;
    int VertexCount = 0;
    std::vector<uint16_t> Indices;
    int IndexCount = 0;
    tarvel2d::Matrix4x4 Transform;
    tarvel2d::DrawState State;
    tarvel2d::ITexture* Texture = nullptr; // mask texture or created texture
    tarvel2d::IFontFace* Face = nullptr;
    std::string Text;
    float Size = 0.0f;
    tarvel2d::Color TextColor;
};

// Records every call and refuses what a real renderer refuses: sprite draws without texture,
// primitive draws with AlphaBlend, disposed textures, indices past the vertex count and counts
// past the arrays (InvalidOperationException / ArgumentException).
//
// CreateTexture reads the size from a PNG header (any other stream fails with
// InvalidDataException); CreateFontFace accepts any non-empty stream.
class RecordingRenderer : public tarvel2d::IRenderer {
public:
    std::shared_ptr<tarvel2d::ITexture> CreateTexture(std::istream& stream) override;
    std::shared_ptr<tarvel2d::IFontFace> CreateFontFace(std::istream& stream, int faceIndex) override;
    void DrawTriangles(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                       std::span<const uint16_t> indices, int indexCount,
                       const tarvel2d::Matrix4x4& transform, const tarvel2d::DrawState& state) override;
    void BeginAlphaMask(std::span<const tarvel2d::Vertex> quad, tarvel2d::ITexture* texture,
                        const tarvel2d::Matrix4x4& transform) override;
    void EndAlphaMask() override;
    void DrawText(tarvel2d::IFontFace& face, const std::string& text, float size,
                  const tarvel2d::Matrix4x4& transform, tarvel2d::Color color) override;
    void Dispose() override;

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    // Only the calls of one kind, in order.
    std::vector<RecordedCall> CallsOf(RecordedKind kind) const;
    int Count(RecordedKind kind) const;
    void Clear() { calls_.clear(); }

    // Masks begun and not yet ended.
    int MaskDepth() const { return maskDepth_; }
    bool IsDisposed() const { return disposed_; }

    // Off: DrawTriangles records counts and state but no copies (benchmarks).
    void SetRecordGeometry(bool on) { recordGeometry_ = on; }

private:
    std::vector<RecordedCall> calls_;
    int maskDepth_ = 0;
    bool disposed_ = false;
    bool recordGeometry_ = true;
};

} // namespace lumbrix::test
