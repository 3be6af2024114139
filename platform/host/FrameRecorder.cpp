#include "platform/host/FrameRecorder.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumbrix {

FrameRecorder::FrameRecorder(tarvel2d::IRenderer& target) : target_(target) {}

std::shared_ptr<tarvel2d::ITexture> FrameRecorder::CreateTexture(std::istream& stream) {
    return target_.CreateTexture(stream);
}

std::shared_ptr<tarvel2d::ITexture> FrameRecorder::CreateTextureOnDemand(std::istream& stream) {
    return target_.CreateTextureOnDemand(stream);
}

std::shared_ptr<tarvel2d::IFontFace> FrameRecorder::CreateFontFace(std::istream& stream, int faceIndex) {
    return target_.CreateFontFace(stream, faceIndex);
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
    backdrop_.Clear();
    known_ = false;
}

void FrameRecorder::Begin() {
    frame_.Clear();
}

bool FrameRecorder::SameAsShown() const {
    return known_ && frame_ == shown_;
}

void FrameRecorder::Replay(size_t from, size_t to) {
    const std::span<const tarvel2d::Vertex> vertices(frame_.Vertices);
    const std::span<const uint16_t> indices(frame_.Indices);
    to = std::min(to, frame_.Calls.size());
    for (size_t i = from; i < to; ++i) {
        const Call& call = frame_.Calls[i];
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

bool FrameRecorder::SameCall(const Frame& a, const Frame& b, size_t i) {
    const Call& call = a.Calls[i];
    if (!(call == b.Calls[i])) {
        return false;
    }
    auto same = [](const auto& x, const auto& y, size_t first, int count) {
        return std::equal(x.begin() + first, x.begin() + first + count, y.begin() + first);
    };
    return same(a.Vertices, b.Vertices, call.FirstVertex, call.VertexCount) &&
           same(a.Indices, b.Indices, call.FirstIndex, call.IndexCount);
}

bool FrameRecorder::SameDrawing(const Frame& a, const Frame& b, size_t i) {
    const Call& x = a.Calls[i];
    const Call& y = b.Calls[i];
    if (x.What != y.What || !(x.State == y.State) || !(x.Transform == y.Transform) || x.VertexCount != y.VertexCount ||
        x.IndexCount != y.IndexCount || x.Face != y.Face || x.Text != y.Text || x.Size != y.Size ||
        !(x.TextColor == y.TextColor)) {
        return false;
    }
    return std::equal(a.Vertices.begin() + x.FirstVertex, a.Vertices.begin() + x.FirstVertex + x.VertexCount,
                      b.Vertices.begin() + y.FirstVertex) &&
           std::equal(a.Indices.begin() + x.FirstIndex, a.Indices.begin() + x.FirstIndex + x.IndexCount,
                      b.Indices.begin() + y.FirstIndex);
}

bool FrameRecorder::Damage(float width, float height, const DamageMark& mark) const {
    if (!known_) {
        return false;
    }
    const float hw = width / 2.0f, hh = height / 2.0f;
    // The bounds in pixels of the given vertices of a call (all of them when indices is empty).
    auto bounds = [&](const Frame& frame, const Call& call, std::span<const size_t> vertices) {
        const tarvel2d::Matrix4x4& m = call.Transform;
        float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
        auto take = [&](size_t k) {
            const tarvel2d::Vertex& v = frame.Vertices[call.FirstVertex + k];
            const float x = (v.Position.X * m.M11 + v.Position.Y * m.M21 + m.M41 + 1.0f) * hw;
            const float y = (1.0f - (v.Position.X * m.M12 + v.Position.Y * m.M22 + m.M42)) * hh;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (std::isnan(x) || std::isnan(y)) {
                left = right = top = bottom = NAN;
            }
        };
        if (vertices.empty()) {
            for (int k = 0; k < call.VertexCount; ++k) {
                take(static_cast<size_t>(k));
            }
        } else {
            for (size_t k : vertices) {
                take(k);
            }
        }
        if (std::isnan(left)) {
            mark(NAN, NAN, NAN, NAN);
        } else if (left <= right) {
            mark(left, top, right, bottom);
        }
    };
    const size_t calls = std::max(frame_.Calls.size(), shown_.Calls.size());
    for (size_t i = 0; i < calls; ++i) {
        const bool inKept = i < frame_.Calls.size(), inShown = i < shown_.Calls.size();
        if (inKept && inShown && SameDrawing(frame_, shown_, i)) {
            continue;
        }
        // Text has no bounds here, and a changed mask's inside is another matter: all of it.
        for (const auto& [frame, here] : {std::pair{&frame_, inKept}, std::pair{&shown_, inShown}}) {
            if (here && (frame->Calls[i].What == Kind::Text || frame->Calls[i].What == Kind::EndMask)) {
                return false;
            }
        }
        const Call* kept = inKept ? &frame_.Calls[i] : nullptr;
        const Call* shown = inShown ? &shown_.Calls[i] : nullptr;
        // The same call with some triangles moved (a batch of sprites, particles): only those.
        if (kept != nullptr && shown != nullptr && kept->What == Kind::Triangles && shown->What == Kind::Triangles &&
            kept->State == shown->State && kept->Transform == shown->Transform) {
            const int triangles = std::max(kept->IndexCount, shown->IndexCount) / 3;
            for (int t = 0; t < triangles; ++t) {
                auto corners = [t](const Frame& frame, const Call& call, size_t out[3]) {
                    if ((t + 1) * 3 > call.IndexCount) {
                        return false;
                    }
                    for (int k = 0; k < 3; ++k) {
                        out[k] = frame.Indices[call.FirstIndex + static_cast<size_t>(t) * 3 + k];
                        if (out[k] >= static_cast<size_t>(call.VertexCount)) {
                            return false;
                        }
                    }
                    return true;
                };
                size_t a[3], b[3];
                const bool hasA = corners(frame_, *kept, a), hasB = corners(shown_, *shown, b);
                if (hasA && hasB &&
                    frame_.Vertices[kept->FirstVertex + a[0]] == shown_.Vertices[shown->FirstVertex + b[0]] &&
                    frame_.Vertices[kept->FirstVertex + a[1]] == shown_.Vertices[shown->FirstVertex + b[1]] &&
                    frame_.Vertices[kept->FirstVertex + a[2]] == shown_.Vertices[shown->FirstVertex + b[2]]) {
                    continue;
                }
                if (hasA) {
                    bounds(frame_, *kept, a);
                }
                if (hasB) {
                    bounds(shown_, *shown, b);
                }
            }
            continue;
        }
        if (kept != nullptr && kept->VertexCount > 0) {
            bounds(frame_, *kept, {});
        }
        if (shown != nullptr && shown->VertexCount > 0) {
            bounds(shown_, *shown, {});
        }
    }
    return true;
}

size_t FrameRecorder::StablePrefix() const {
    if (!known_) {
        return 0;
    }
    size_t calls = 0;
    while (calls < frame_.Calls.size() && calls < shown_.Calls.size() &&
           frame_.Calls[calls].What == Kind::Triangles && SameCall(frame_, shown_, calls)) {
        ++calls;
    }
    return calls;
}

double FrameRecorder::Coverage(size_t calls) const {
    double covered = 0.0;
    for (size_t i = 0; i < std::min(calls, frame_.Calls.size()); ++i) {
        const Call& call = frame_.Calls[i];
        if (call.VertexCount == 0) {
            continue;
        }
        // Clip space: the window is -1..1 both ways.
        const tarvel2d::Matrix4x4& m = call.Transform;
        float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
        for (int k = 0; k < call.VertexCount; ++k) {
            const tarvel2d::Vertex& v = frame_.Vertices[call.FirstVertex + k];
            const float x = v.Position.X * m.M11 + v.Position.Y * m.M21 + m.M41;
            const float y = v.Position.X * m.M12 + v.Position.Y * m.M22 + m.M42;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        const float width = std::clamp(right, -1.0f, 1.0f) - std::clamp(left, -1.0f, 1.0f);
        const float height = std::clamp(top, -1.0f, 1.0f) - std::clamp(bottom, -1.0f, 1.0f);
        if (std::isfinite(width) && std::isfinite(height)) {
            covered += static_cast<double>(width) * height / 4.0;
        }
    }
    return covered;
}

void FrameRecorder::KeepBackdrop(size_t calls) {
    backdrop_.Clear();
    calls = std::min(calls, frame_.Calls.size());
    if (calls == 0) {
        return;
    }
    const Call& last = frame_.Calls[calls - 1];
    backdrop_.Calls.assign(frame_.Calls.begin(), frame_.Calls.begin() + calls);
    backdrop_.Vertices.assign(frame_.Vertices.begin(), frame_.Vertices.begin() + last.FirstVertex + last.VertexCount);
    backdrop_.Indices.assign(frame_.Indices.begin(), frame_.Indices.begin() + last.FirstIndex + last.IndexCount);
}

size_t FrameRecorder::BackdropCalls() const {
    const size_t calls = backdrop_.Calls.size();
    if (calls == 0 || frame_.Calls.size() < calls) {
        return 0;
    }
    for (size_t i = 0; i < calls; ++i) {
        if (!SameCall(backdrop_, frame_, i)) {
            return 0;
        }
    }
    return calls;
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
