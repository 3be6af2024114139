#include "platform/host/FrameRecorder.h"

#include "engine/util/Exceptions.h"

#include <utility>

namespace lumbrix {

FrameRecorder::FrameRecorder(tarvel2d::IRenderer& target) : target_(target) {}

std::shared_ptr<tarvel2d::ITexture> FrameRecorder::CreateTexture(std::istream& stream) {
    return target_.CreateTexture(stream);
}

std::shared_ptr<tarvel2d::IFontFace> FrameRecorder::CreateFontFace(std::istream& stream) {
    return target_.CreateFontFace(stream);
}

void FrameRecorder::DrawTriangles(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                                  std::span<const uint16_t> indices, int indexCount,
                                  const tarvel2d::Matrix4x4& transform, const tarvel2d::DrawState& state) {
    Call call;
    call.State = state;
    call.Transform = transform;
    call.VertexCount = vertexCount;
    call.IndexCount = indexCount;
    call.FirstVertex = frame_.Vertices.size();
    call.FirstIndex = frame_.Indices.size();
    const bool fits = vertexCount >= 0 && static_cast<size_t>(vertexCount) <= vertices.size() &&
                      indexCount >= 0 && static_cast<size_t>(indexCount) <= indices.size();
    if (fits) {
        frame_.Vertices.insert(frame_.Vertices.end(), vertices.begin(), vertices.begin() + vertexCount);
        frame_.Indices.insert(frame_.Indices.end(), indices.begin(), indices.begin() + indexCount);
    } else if (indexCount >= 3) {
        if (vertexCount < 0 || static_cast<size_t>(vertexCount) > vertices.size()) {
            throw tarvel2d::ArgumentOutOfRangeException("vertexCount",
                                                        "The vertex count exceeds the vertices given.");
        }
        throw tarvel2d::ArgumentOutOfRangeException("indexCount", "The index count exceeds the indices given.");
    } else {
        // Fewer than three indices draw nothing; the renderer still checks the state at replay.
        call.VertexCount = 0;
        call.IndexCount = 0;
    }
    frame_.Calls.push_back(std::move(call));
}

void FrameRecorder::BeginAlphaMask(std::span<const tarvel2d::Vertex> quad, tarvel2d::ITexture* texture,
                                   const tarvel2d::Matrix4x4& transform) {
    Call call;
    call.What = Kind::BeginMask;
    call.State.Texture = texture;
    call.Transform = transform;
    call.FirstVertex = frame_.Vertices.size();
    call.VertexCount = static_cast<int>(quad.size());
    frame_.Vertices.insert(frame_.Vertices.end(), quad.begin(), quad.end());
    frame_.Calls.push_back(std::move(call));
}

void FrameRecorder::EndAlphaMask() {
    Call call;
    call.What = Kind::EndMask;
    frame_.Calls.push_back(std::move(call));
}

void FrameRecorder::DrawText(tarvel2d::IFontFace& face, const std::string& text, float size,
                             const tarvel2d::Matrix4x4& transform, tarvel2d::Color color) {
    Call call;
    call.What = Kind::Text;
    call.Face = &face;
    call.Text = text;
    call.Size = size;
    call.Transform = transform;
    call.TextColor = color;
    frame_.Calls.push_back(std::move(call));
}

void FrameRecorder::Dispose() {
    // The renderer is the shell's to release.
    frame_.Clear();
    shown_.Clear();
    known_ = false;
}

void FrameRecorder::Begin() {
    frame_.Clear();
}

bool FrameRecorder::SameAsShown() const {
    return known_ && frame_ == shown_;
}

void FrameRecorder::Replay() {
    const std::span<const tarvel2d::Vertex> vertices(frame_.Vertices);
    const std::span<const uint16_t> indices(frame_.Indices);
    for (const Call& call : frame_.Calls) {
        switch (call.What) {
        case Kind::Triangles:
            target_.DrawTriangles(vertices.subspan(call.FirstVertex, call.VertexCount), call.VertexCount,
                                  indices.subspan(call.FirstIndex, call.IndexCount), call.IndexCount,
                                  call.Transform, call.State);
            break;
        case Kind::BeginMask:
            target_.BeginAlphaMask(vertices.subspan(call.FirstVertex, call.VertexCount), call.State.Texture,
                                   call.Transform);
            break;
        case Kind::EndMask:
            target_.EndAlphaMask();
            break;
        case Kind::Text:
            target_.DrawText(*call.Face, call.Text, call.Size, call.Transform, call.TextColor);
            break;
        }
    }
}

void FrameRecorder::MarkShown() {
    std::swap(frame_, shown_);
    frame_.Clear();
    known_ = true;
}

void FrameRecorder::Forget() {
    shown_.Clear();
    known_ = false;
}

} // namespace lumbrix
