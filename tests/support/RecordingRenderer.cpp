/*
 * A renderer that draws nothing and checks each call against rules a real device keeps, then
 * appends a RecordedCall to calls_; CallsOf and Count filter that list by kind, in the order the
 * calls came. Textures and font faces it makes are fakes, a texture's size read from its stream's
 * header. Draws reject a disposed texture or face with ObjectDisposedException. BeginAlphaMask
 * raises maskDepth_ and EndAlphaMask lowers it, so every end needs an open mask. A rejected call
 * throws before anything is recorded.
 */
#include "tests/support/RecordingRenderer.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace lumbrix::test {

using namespace tarvel2d;

// Counts code points by skipping UTF-8 continuation bytes (top bits 10), each code point half the
// size wide: "héllo" is six bytes but five code points, so at size 20 it measures 50.
float FakeFontFace::MeasureText(const std::string& text, float size) const {
    const auto codePoints = std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return static_cast<float>(codePoints) * 0.5f * size;
}

namespace {

// A null texture passes, since an untextured draw is allowed here.
void RequireUsable(const ITexture* texture) {
    if (texture != nullptr && texture->IsDisposed()) {
        throw ObjectDisposedException(texture->Name());
    }
}

} // namespace

// Reads at most 24 bytes, only the header, and gcount tells how many arrived, so a short stream is
// caught below.
std::shared_ptr<ITexture> RecordingRenderer::CreateTexture(std::istream& stream) {
    std::array<unsigned char, 24> header{};
    stream.read(reinterpret_cast<char*>(header.data()), header.size());
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::array<unsigned char, 4> packed{'L', 'Z', '4', 'I'};
    auto be32 = [&](size_t at) {
        return static_cast<int>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 |
                                header[at + 3]);
    };
    auto le32 = [&](size_t at) {
        return static_cast<int>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24);
    };
    int width = 0, height = 0;
    // The content's LZ4 form ("LZ4I", version, width, height) or a PNG's IHDR.
    if (stream.gcount() >= 20 && std::equal(packed.begin(), packed.end(), header.begin())) {
        // The packed form needs only 20 bytes, its width and height little-endian at offsets 8 and
        // 12.
        width = le32(8);
        height = le32(12);
    } else if (stream.gcount() == static_cast<std::streamsize>(header.size()) &&
               std::equal(signature.begin(), signature.end(), header.begin())) {
        // A PNG needs all 24 bytes: width and height sit big-endian at 16 and 20, inside the IHDR
        // chunk after the signature.
        width = be32(16);
        height = be32(20);
    } else {
        throw InvalidDataException("The stream holds no decodable image.");
    }
    // The texture gets an empty name.
    auto texture = std::make_shared<FakeTexture>("", width, height);
    RecordedCall call;
    call.Kind = RecordedKind::CreateTexture;
    call.Texture = texture.get();
    calls_.push_back(std::move(call));
    return texture;
}

// The size argument is ignored; peek does not consume, so any stream with at least one byte gives
// a face.
std::shared_ptr<IFontFace> RecordingRenderer::CreateFontFace(std::istream& stream, int) {
    if (stream.peek() == std::char_traits<char>::eof()) {
        throw InvalidDataException("The stream holds no supported font.");
    }
    auto face = std::make_shared<FakeFontFace>();
    RecordedCall call;
    call.Kind = RecordedKind::CreateFontFace;
    call.Face = face.get();
    calls_.push_back(std::move(call));
    return face;
}

void RecordingRenderer::DrawTriangles(std::span<const Vertex> vertices, int vertexCount,
                                      std::span<const uint16_t> indices, int indexCount,
                                      const Matrix4x4& transform, const DrawState& state) {
    // The counts are checked first so that the index loop and the copies below stay inside the
    // spans.
    if (vertexCount < 0 || indexCount < 0 || static_cast<size_t>(vertexCount) > vertices.size() ||
        static_cast<size_t>(indexCount) > indices.size()) {
        throw ArgumentException("A count runs past its array.");
    }
    if (state.ColorMode == ColorMode::Sprite && state.Texture == nullptr) {
        throw InvalidOperationException("A sprite draw needs a texture.");
    }
    if (state.ColorMode == ColorMode::Primitive && state.BlendMode == BlendMode::AlphaBlend) {
        throw InvalidOperationException("A primitive draw cannot use AlphaBlend.");
    }
    RequireUsable(state.Texture);
    // An index must be below vertexCount, not the span size: with vertexCount 3 index 3 is refused
    // even when the span holds more vertices.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            throw ArgumentException("An index selects a vertex past the vertex count.");
        }
    }
    RecordedCall call;
    call.Kind = RecordedKind::DrawTriangles;
    call.VertexCount = vertexCount;
    call.IndexCount = indexCount;
    call.Transform = transform;
    call.State = state;
    // Without recordGeometry_ only the counts, transform and state are kept.
    if (recordGeometry_) {
        call.Vertices.assign(vertices.begin(), vertices.begin() + vertexCount);
        call.Indices.assign(indices.begin(), indices.begin() + indexCount);
    }
    calls_.push_back(std::move(call));
}

void RecordingRenderer::BeginAlphaMask(std::span<const Vertex> quad, ITexture* texture,
                                       const Matrix4x4& transform) {
    if (quad.size() != 4) {
        throw ArgumentException("A mask quad has four vertices.");
    }
    RequireUsable(texture);
    RecordedCall call;
    call.Kind = RecordedKind::BeginAlphaMask;
    call.Vertices.assign(quad.begin(), quad.end());
    call.VertexCount = 4;
    call.Texture = texture;
    call.Transform = transform;
    calls_.push_back(std::move(call));
    ++maskDepth_;
}

void RecordingRenderer::EndAlphaMask() {
    // An end with no open mask throws and records nothing, so depth can never go below zero.
    if (maskDepth_ == 0) {
        throw InvalidOperationException("No alpha mask is open.");
    }
    --maskDepth_;
    RecordedCall call;
    call.Kind = RecordedKind::EndAlphaMask;
    calls_.push_back(std::move(call));
}

void RecordingRenderer::DrawText(IFontFace& face, const std::string& text, float size,
                                 const Matrix4x4& transform, Color color) {
    if (face.IsDisposed()) {
        throw ObjectDisposedException("IFontFace");
    }
    RecordedCall call;
    call.Kind = RecordedKind::DrawText;
    call.Face = &face;
    call.Text = text;
    call.Size = size;
    call.Transform = transform;
    call.TextColor = color;
    calls_.push_back(std::move(call));
}

// Only marks this renderer disposed and records it; the textures and faces it made are left as
// they are.
void RecordingRenderer::Dispose() {
    disposed_ = true;
    RecordedCall call;
    call.Kind = RecordedKind::Dispose;
    calls_.push_back(std::move(call));
}

std::vector<RecordedCall> RecordingRenderer::CallsOf(RecordedKind kind) const {
    std::vector<RecordedCall> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [kind](const RecordedCall& c) { return c.Kind == kind; });
    return result;
}

int RecordingRenderer::Count(RecordedKind kind) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [kind](const RecordedCall& c) { return c.Kind == kind; }));
}

} // namespace lumbrix::test
