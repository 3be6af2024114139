/*
 * Draws the canvas with GL onto one framebuffer, or onto a backdrop copy or an offscreen layer
 * while those are in use. Rectangular clips become the scissor, and convex clip paths are counted
 * in the stencil: a pixel passes when its stencil equals the state's path count. Every draw builds
 * GpuVertex quads or meshes and goes through Submit, which binds the target, clip and blend, then
 * calls Issue. Issue picks the program, sets the uniforms, streams the vertices into buffers that
 * only grow, and draws indexed triangles. Image textures are cached by image id and freed once the
 * image's token expires.
 */
#include "backends/canvas/gl/GlCanvas.h"

#include "backends/canvas/Argb.h"
#include "backends/canvas/GlyphAtlas.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumbrix::canvas {

namespace {

// Two triangles covering a quad whose four corners are given in order round its edge.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

} // namespace

// base_ starts as the target itself; DrawToBackdrop later swaps it for the backdrop copy.
GlCanvas::GlCanvas(const GlFunctions& gl, int width, int height, GLuint framebuffer)
    : gl_(gl), width_(width), height_(height), framebuffer_(framebuffer), base_(framebuffer) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The canvas needs a positive size.");
    }
    programs_ = std::make_unique<ShaderPrograms>(gl_);
    atlas_ = std::make_unique<GlyphAtlas>(gl_);
    gl_.GenVertexArrays(1, &vertexArray_);
    gl_.GenBuffers(1, &vertexBuffer_);
    gl_.GenBuffers(1, &indexBuffer_);
    // The element buffer bound while the vertex array is bound is recorded in that array, so later
    // draws get it back just by binding the array.
    gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl_.EnableVertexAttribArray(0);
    gl_.EnableVertexAttribArray(1);
    gl_.EnableVertexAttribArray(2);
    // The GpuVertex layout: X,Y at byte 0, U,V at byte 8, and R,G,B,A bytes at byte 16. The colour
    // bytes are normalised, so 255 reaches the shader as 1.0.
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(8));
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(16));
    ResetState(width, height);
}

GlCanvas::~GlCanvas() {
    for (auto& [id, upload] : uploads_) {
        gl_.DeleteTextures(1, &upload.Texture);
    }
    // The backdrop joins the layers so one loop frees both. Entries that were never fitted have
    // framebuffer 0 and own nothing.
    layers_.push_back(backdrop_);
    for (auto& layer : layers_) {
        if (layer.Framebuffer == 0) {
            continue;
        }
        gl_.DeleteFramebuffers(1, &layer.Framebuffer);
        gl_.DeleteTextures(1, &layer.Texture);
        gl_.DeleteRenderbuffers(1, &layer.Stencil);
    }
    atlas_.reset();
    programs_.reset();
    gl_.DeleteBuffers(1, &vertexBuffer_);
    gl_.DeleteBuffers(1, &indexBuffer_);
    gl_.DeleteVertexArrays(1, &vertexArray_);
}

void GlCanvas::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The canvas needs a positive size.");
    }
    // A single state means no save is open, so no layer or clip path depends on the old size.
    // Layers are refitted lazily by Fit when next opened.
    if (states_.size() != 1) {
        throw tarvel2d::InvalidOperationException("The canvas cannot be resized inside a save.");
    }
    if (DrawingBackdrop()) {
        throw tarvel2d::InvalidOperationException("The canvas cannot be resized while it draws its backdrop.");
    }
    width_ = width;
    height_ = height;
    backdropKept_ = false;
    ResetState(width, height);
}

Canvas::Stats GlCanvas::GetStats() const {
    Stats stats = stats_;
    stats.ProgramsBuilt = programs_->Built();
    return stats;
}

void GlCanvas::Clear(uint32_t argb) {
    const State& state = states_.back();
    if (state.Clip.IsEmpty()) {
        return;
    }
    // glClear obeys the scissor but not the stencil test. It is enough only when no clip path is
    // in force; otherwise a full-target quad is drawn with Src so the stencil limits it.
    if (state.Paths == 0) {
        BindTarget(state.Layer);
        ApplyClip(state, state.Clip);
        const auto c = PremultipliedRgba(argb);
        // The premultiplied bytes become GL's 0..1 range. For example, the bytes {128,0,0,128}
        // give (0.502,0,0,0.502).
        gl_.ClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        ++stats_.Clears;
        return;
    }
    ++stats_.Clears;
    const auto c = PremultipliedRgba(argb);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The corners are device pixels covering the whole target. Scissor and stencil then cut this
    // quad to the clip.
    const GpuVertex quad[4] = {{0, 0, 0, 0, c[0], c[1], c[2], c[3]},
                               {w, 0, 0, 0, c[0], c[1], c[2], c[3]},
                               {w, h, 0, 0, c[0], c[1], c[2], c[3]},
                               {0, h, 0, 0, c[0], c[1], c[2], c[3]}};
    Submit(quad, kQuadIndices, nullptr, BlendMode::Src, {});
}

void GlCanvas::OpenLayer(const State& opened) {
    // A fresh transparent layer whose stencil repeats the paths in force.
    LayerAt(opened.Layer);
    BindTarget(opened.Layer);
    gl_.Enable(GL_SCISSOR_TEST);
    // glClear is cut by the scissor, so the scissor is opened to the full target first.
    gl_.Scissor(0, 0, width_, height_);
    gl_.ClearColor(0, 0, 0, 0);
    gl_.ClearStencil(0);
    gl_.StencilMask(0xFF);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (size_t i = 0; i < paths_.size(); ++i) {
        StencilPath(paths_[i], static_cast<int>(i), GL_INCR);
    }
}

void GlCanvas::Restored(const State& popped, const State& parent) {
    // A layer's paths were stencilled into the layer's own buffer, so the parent's stencil needs
    // no undoing. Only the layer's pixels are put back with SrcOver.
    if (popped.OpensLayer) {
        const IRect area = IRect::Intersect(parent.Clip, popped.LayerBounds);
        if (!area.IsEmpty()) {
            const LayerTarget& layer = layers_[popped.Layer - 1];
            DrawTexturePixels(layer.Texture, layer.Width, layer.Height, area, parent, BlendMode::SrcOver);
        }
    } else if (popped.Paths > parent.Paths) {
        BindTarget(parent.Layer);
        // The paths are undone newest first. With paths 0 and 1, pixels inside both hold 2: path 1
        // takes them from 2 to 1, then path 0 takes the 1s to 0. Going oldest first, path 0 would
        // match only the 1s and leave the 2s behind.
        for (int i = popped.Paths - 1; i >= parent.Paths; --i) {
            StencilPath(paths_[i], i + 1, GL_DECR);
        }
    }
    paths_.resize(parent.Paths);
}

void GlCanvas::ClipConvexPath(std::span<const Point> polygon) {
    std::vector<Point> device = ClipToPolygon(polygon);
    State& state = states_.back();
    BindTarget(state.Layer);
    // The path is stencilled with the old count as its reference, and the count is raised only
    // afterwards. ApplyClip then tests against the new count.
    StencilPath(device, state.Paths, GL_INCR);
    paths_.push_back(std::move(device));
    ++state.Paths;
}

void GlCanvas::StencilPath(std::span<const Point> devicePolygon, int reference, GLenum op) {
    scratch_.clear();
    scratchIndices_.clear();
    for (const Point& p : devicePolygon) {
        scratch_.push_back({p.X, p.Y, 0, 0, 0, 0, 0, 0});
    }
    // A fan from corner 0 covers a convex polygon exactly. Fewer than three corners give no
    // triangles.
    for (size_t i = 1; i + 1 < devicePolygon.size(); ++i) {
        scratchIndices_.push_back(0);
        scratchIndices_.push_back(static_cast<uint16_t>(i));
        scratchIndices_.push_back(static_cast<uint16_t>(i + 1));
    }
    // The scissor is off so the whole polygon is counted, whatever rectangle clips the draw.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Enable(GL_STENCIL_TEST);
    gl_.StencilMask(0xFF);
    gl_.StencilFunc(GL_EQUAL, reference, 0xFF);
    // Only pixels that pass the equal test change, since no depth test runs. Colour writes are
    // masked off so only the stencil changes.
    gl_.StencilOp(GL_KEEP, GL_KEEP, op);
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.Disable(GL_BLEND);
    Issue(scratch_, scratchIndices_, nullptr, {});
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlCanvas::BindTarget(int layer) {
    // Layer 0 is the base (the target, or the backdrop while it is drawn); layer d lives at
    // layers_[d − 1]. Every target has the canvas's size, so the viewport is always the full size.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, layer == 0 ? base_ : layers_[layer - 1].Framebuffer);
    gl_.Viewport(0, 0, width_, height_);
}

void GlCanvas::ApplyClip(const State& state, const IRect& clip) {
    gl_.Enable(GL_SCISSOR_TEST);
    // GL's scissor counts rows from the bottom. With a height of 600, a clip from Top 100 to
    // Bottom 300 becomes y = 300 and a height of 200.
    gl_.Scissor(clip.Left, height_ - clip.Bottom, clip.Right - clip.Left, clip.Bottom - clip.Top);
    if (state.Paths > 0) {
        gl_.Enable(GL_STENCIL_TEST);
        // A write mask of 0 keeps draws from altering the path counts. Only pixels inside every
        // path, which hold exactly state.Paths, pass.
        gl_.StencilMask(0x00);
        gl_.StencilFunc(GL_EQUAL, state.Paths, 0xFF);
        gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        gl_.Disable(GL_STENCIL_TEST);
    }
}

void GlCanvas::ApplyBlend(BlendMode mode) {
    switch (mode) {
    // Colours are premultiplied. SrcOver is src + dst·(1 − srcA), Plus adds, DstIn scales dst by
    // srcA, and Modulate multiplies dst by the source colour. Src returns before blending is
    // enabled, so the source replaces the target.
    case BlendMode::Src:
        gl_.Disable(GL_BLEND);
        return;
    case BlendMode::SrcOver:
        gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Plus:
        gl_.BlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::DstIn:
        gl_.BlendFunc(GL_ZERO, GL_SRC_ALPHA);
        break;
    case BlendMode::Modulate:
        gl_.BlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    }
    gl_.Enable(GL_BLEND);
}

void GlCanvas::Fill(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        // The buffer grows by at least half. For example, a capacity of 1000 asked for 1200 bytes
        // becomes 1500. BufferData with null only allocates; BufferSubData then writes from offset
        // 0.
        capacity = std::max(bytes, capacity + capacity / 2);
        gl_.BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    gl_.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Uploads and draws with the target, clip and blend already bound.
void GlCanvas::Issue(std::span<const GpuVertex> vertices, std::span<const uint16_t> indices,
                   const Shader* shader, const Affine& matrix, bool untinted) {
    // The 2D affine is laid out as a column-major 4×4. Column 0 holds (ScaleX, SkewY), column 1
    // holds (SkewX, ScaleY), and column 3 holds the translation. Image shaders get their textures
    // through TextureFor, which uploads on first use.
    const auto& program = programs_->For(shader, untinted);
    gl_.UseProgram(program.Id);
    gl_.Uniform2f(program.Size, static_cast<float>(width_), static_cast<float>(height_));
    const std::array<float, 16> m{
        matrix.ScaleX, matrix.SkewY,  0, 0, matrix.SkewX, matrix.ScaleY, 0, 0, 0, 0, 1, 0,
        matrix.TransX, matrix.TransY, 0, 1};
    gl_.UniformMatrix4fv(program.Matrix, 1, GL_FALSE, m.data());
    programs_->SetUniforms(program, shader, [this](const Shader& s) { return TextureFor(s); });
    // The array buffer must be bound for Fill to write it. The element buffer comes back with the
    // vertex array.
    gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The buffers only grow, so a frame of similar draws does not reallocate them.
    Fill(GL_ARRAY_BUFFER, vertexCapacity_, vertices.data(), vertices.size_bytes());
    Fill(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, indices.data(), indices.size_bytes());
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats_.Draws;
}

void GlCanvas::Submit(std::span<const GpuVertex> vertices, std::span<const uint16_t> indices,
                    const Shader* shader, BlendMode mode, const Affine& matrix, bool untinted) {
    const State& state = states_.back();
    // An empty clip or an empty index list draws nothing and counts no draw.
    if (state.Clip.IsEmpty() || indices.empty()) {
        return;
    }
    BindTarget(state.Layer);
    ApplyClip(state, state.Clip);
    ApplyBlend(mode);
    stats_.Replacing += mode == BlendMode::Src ? 1 : 0;
    Issue(vertices, indices, shader, matrix, untinted);
}

void GlCanvas::DrawVertices(const Vertices& vertices, const Paint& paint) {
    const auto& positions = vertices.Positions();
    const auto& texCoords = vertices.TexCoords();
    const auto& colors = vertices.Colors();
    // The paint colour fills in only when the mesh has no colours of its own. Mesh colours are
    // split into channels and not premultiplied.
    const auto fallback = PremultipliedRgba(paint.Color);
    scratch_.resize(positions.size());
    // Opaque white everywhere leaves the shader's colour as it is, so the draw can skip the tint.
    bool untinted = paint.Shader != nullptr;
    for (size_t i = 0; i < positions.size(); ++i) {
        GpuVertex& v = scratch_[i];
        v.X = positions[i].X;
        v.Y = positions[i].Y;
        // Without texture coordinates, the positions serve as the shader's local points.
        const Point uv = texCoords.empty() ? positions[i] : texCoords[i];
        v.U = uv.X;
        v.V = uv.Y;
        if (colors.empty()) {
            v.R = fallback[0];
            v.G = fallback[1];
            v.B = fallback[2];
            v.A = fallback[3];
        } else {
            const uint32_t c = colors[i];
            v.R = ArgbChannel(c, 16);
            v.G = ArgbChannel(c, 8);
            v.B = ArgbChannel(c, 0);
            v.A = ArgbChannel(c, 24);
        }
        untinted = untinted && v.R == 255 && v.G == 255 && v.B == 255 && v.A == 255;
    }
    Submit(scratch_, vertices.Indices(), paint.Shader.get(), paint.Blend, states_.back().Matrix, untinted);
}

void GlCanvas::DrawRect(const Rect& rect, const Paint& paint) {
    // With a shader only the paint's alpha counts.
    const uint32_t color = paint.Shader ? ((paint.Color & 0xFF000000u) | 0x00FFFFFFu) : paint.Color;
    const auto c = PremultipliedRgba(color);
    const GpuVertex quad[4] = {{rect.Left, rect.Top, rect.Left, rect.Top, c[0], c[1], c[2], c[3]},
                               {rect.Right, rect.Top, rect.Right, rect.Top, c[0], c[1], c[2], c[3]},
                               {rect.Right, rect.Bottom, rect.Right, rect.Bottom, c[0], c[1], c[2], c[3]},
                               {rect.Left, rect.Bottom, rect.Left, rect.Bottom, c[0], c[1], c[2], c[3]}};
    Submit(quad, kQuadIndices, paint.Shader.get(), paint.Blend, states_.back().Matrix);
}

void GlCanvas::DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) {
    const std::vector<char32_t> codePoints = Typeface::DecodeUtf8(text);
    if (codePoints.empty()) {
        return;
    }
    const Typeface& typeface = *font.GetTypeface();
    const auto c = PremultipliedRgba(paint.Color);
    if (!atlas_->Layout(typeface, font.Size(), codePoints, x, y, placed_)) {
        atlas_->Reset(); // start over with only this line's glyphs
        atlas_->Layout(typeface, font.Size(), codePoints, x, y, placed_);
    }
    scratch_.clear();
    scratchIndices_.clear();
    for (const GlyphAtlas::Placed& g : placed_) {
        // Each glyph adds four vertices, and its six indices are offset by the count of vertices
        // already added.
        const auto base = static_cast<uint16_t>(scratch_.size());
        scratch_.push_back({g.Left, g.Top, g.U0, g.V0, c[0], c[1], c[2], c[3]});
        scratch_.push_back({g.Right, g.Top, g.U1, g.V0, c[0], c[1], c[2], c[3]});
        scratch_.push_back({g.Right, g.Bottom, g.U1, g.V1, c[0], c[1], c[2], c[3]});
        scratch_.push_back({g.Left, g.Bottom, g.U0, g.V1, c[0], c[1], c[2], c[3]});
        for (uint16_t k : kQuadIndices) {
            scratchIndices_.push_back(static_cast<uint16_t>(base + k));
        }
    }
    // Indices are 16-bit, so vertices beyond 65536 cannot be reached.
    if (scratch_.size() > 65536) {
        throw tarvel2d::ArgumentException("The text is too long to draw in one line.", "text");
    }
    const auto shader = Shader::MakeGlTexture(atlas_->Texture(), true);
    Submit(scratch_, scratchIndices_, shader.get(), paint.Blend, states_.back().Matrix);
}

GlCanvas::Upload& GlCanvas::UploadOf(const Image& image) {
    // The cache is keyed by the image's id. Token is a weak_ptr that expires once the image is
    // gone.
    auto found = uploads_.find(image.Id());
    if (found == uploads_.end()) {
        // Textures of images gone are freed before a new one takes memory.
        ReleaseDeadUploads();
        image.RestorePixels();
        Upload upload;
        upload.Token = image.Token();
        gl_.GenTextures(1, &upload.Texture);
        gl_.BindTexture(GL_TEXTURE_2D, upload.Texture);
        // RGBA rows are a multiple of 4 bytes, so an alignment of 4 never pads.
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, image.Pixels().data());
        ++stats_.Uploads;
        // The cached wrap and filter values start at 0, which no GL mode equals, so the first
        // TextureFor sets all three.
        found = uploads_.emplace(image.Id(), upload).first;
        // The texture holds them now.
        image.ReleasePixels();
    }
    return found->second;
}

void GlCanvas::Preload(const Image& image) {
    UploadOf(image);
}

GLuint GlCanvas::TextureFor(const Shader& imageShader) {
    const auto& data = imageShader.GetData();
    Upload& upload = UploadOf(*data.Image);
    gl_.BindTexture(GL_TEXTURE_2D, upload.Texture);
    const GLint wrapS = data.TileX == TileMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint wrapT = data.TileY == TileMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Texture parameters are set only when they change, and the new value is remembered in the
    // upload. Any tile mode other than Repeat clamps to the edge.
    if (upload.WrapS != wrapS) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        upload.WrapS = wrapS;
    }
    if (upload.WrapT != wrapT) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        upload.WrapT = wrapT;
    }
    const GLint filter = data.Filter == FilterMode::Nearest ? GL_NEAREST : GL_LINEAR;
    if (upload.Filter != filter) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        upload.Filter = filter;
    }
    return upload.Texture;
}

void GlCanvas::ReleaseDeadUploads() {
    uploadsSinceSweep_ = 0;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.Token.expired()) {
            gl_.DeleteTextures(1, &it->second.Texture);
            // erase returns the next element, so the loop advances without skipping any.
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

GlCanvas::LayerTarget& GlCanvas::LayerAt(int depth) {
    // The depth is 1-based. Growing the vector adds empty targets that Fit then creates.
    if (static_cast<int>(layers_.size()) < depth) {
        layers_.resize(depth);
    }
    LayerTarget& layer = layers_[depth - 1];
    Fit(layer);
    return layer;
}

void GlCanvas::Fit(LayerTarget& layer) {
    // An existing target of the current size is kept. Otherwise its GL objects are made once and
    // their storage is reallocated at the canvas size.
    if (layer.Framebuffer != 0 && layer.Width == width_ && layer.Height == height_) {
        return;
    }
    if (layer.Framebuffer == 0) {
        gl_.GenFramebuffers(1, &layer.Framebuffer);
        gl_.GenTextures(1, &layer.Texture);
        gl_.GenRenderbuffers(1, &layer.Stencil);
    }
    gl_.BindTexture(GL_TEXTURE_2D, layer.Texture);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest filtering and clamping, since layers and the backdrop are only ever copied pixel for
    // pixel.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, layer.Stencil);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, layer.Framebuffer);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layer.Texture, 0);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, layer.Stencil);
    // Fit leaves this framebuffer bound, and throws rather than hand back an unusable target.
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw tarvel2d::InvalidOperationException("The canvas could not make an offscreen layer.");
    }
    layer.Width = width_;
    layer.Height = height_;
}

void GlCanvas::DrawToBackdrop(bool drawing) {
    if (!drawing) {
        base_ = framebuffer_;
        return;
    }
    Fit(backdrop_);
    base_ = backdrop_.Framebuffer;
    // Clip paths leave the stencil as they found it; the copy's starts clear like the target's.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, base_);
    // Only the stencil is cleared; the colour is left as it was. The scissor is disabled so the
    // clear covers the whole copy.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ClearStencil(0);
    gl_.StencilMask(0xFF);
    gl_.Clear(GL_STENCIL_BUFFER_BIT);
}

void GlCanvas::PutBackdrop(const IRect& area, const State& state) {
    // DrawTexturePixels goes through Issue, not Submit, so this replacing draw is counted here.
    ++stats_.Replacing;
    DrawTexturePixels(backdrop_.Texture, width_, height_, area, state, BlendMode::Src);
}

void GlCanvas::DrawTexturePixels(GLuint texture, int width, int height, const IRect& area, const State& state,
                               BlendMode mode) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float l = static_cast<float>(area.Left), t = static_cast<float>(area.Top);
    const float r = static_cast<float>(area.Right), b = static_cast<float>(area.Bottom);
    // Pixel for pixel: the texel centres fall on the pixel centres; the rows run bottom-up, as GL
    // stores them.
    const GpuVertex quad[4] = {{l, t, l / w, 1 - t / h, 255, 255, 255, 255},
                               {r, t, r / w, 1 - t / h, 255, 255, 255, 255},
                               {r, b, r / w, 1 - b / h, 255, 255, 255, 255},
                               {l, b, l / w, 1 - b / h, 255, 255, 255, 255}};
    const auto shader = Shader::MakeGlTexture(texture, false);
    BindTarget(state.Layer);
    // The area becomes the scissor, while the state's paths still limit the draw through the
    // stencil.
    ApplyClip(state, area);
    ApplyBlend(mode);
    Issue(quad, kQuadIndices, shader.get(), {});
}

void GlCanvas::Flush() {
    gl_.Flush();
    // A picture given back during the frame leaves the memory now, not at the next upload.
    ReleaseDeadUploads();
}
void GlCanvas::Finish() {
    // glFinish blocks until all issued GL work is done.
    gl_.Finish();
}

std::vector<uint8_t> GlCanvas::ReadPixels() {
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> flipped(row * height_);
    // The pixels are always read from the target framebuffer, never from the backdrop or a layer.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    std::vector<uint8_t> pixels(flipped.size());
    // GL returns rows bottom-up, so they are flipped to top-down. With a height of 3, output row 0
    // takes read row 2.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * row, flipped.data() + (height_ - 1 - y) * row,
                    row);
    }
    return pixels;
}

} // namespace lumbrix::canvas
