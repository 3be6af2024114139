#pragma once

#include "backends/canvas/Canvas.h"
#include "backends/canvas/Geometry.h"
#include "backends/canvas/GlyphAtlas.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/Paint.h"
#include "backends/canvas/Typeface.h"
#include "backends/canvas/Vertices.h"
#include "backends/canvas/vulkan/VulkanContext.h"
#include "backends/canvas/vulkan/VulkanImage.h"
#include "backends/canvas/vulkan/VulkanPipelines.h"
#include "backends/canvas/vulkan/VulkanStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbrix::canvas {

// The canvas on a Vulkan device: it draws on the GPU into an image of its own (the target), which
// its owner copies from between frames (a device blits it to the swapchain). A frame's draws are
// recorded as they come, each mesh's vertices mapped on the CPU and streamed through host memory,
// consecutive draws with the same pipeline, image, constants and clip merged into one draw call;
// images go to the GPU through a staging buffer in a command buffer of their own that runs first.
// Clip rectangles are scissors, clip paths are counted in a stencil (as on the GL canvas), save
// layers and the kept backdrop are images of the target's size. Flush submits the frame; Finish
// waits for it. All on one thread.
class VulkanCanvas : public Canvas {
public:
    // The target's format is the owner's (the swapchain's, for a device).
    VulkanCanvas(const VulkanContext& context, int width, int height,
                 VkFormat format = VK_FORMAT_B8G8R8A8_UNORM);
    ~VulkanCanvas() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Waits for the frame; the pipelines, uploaded images and glyphs stay.
    void Resize(int width, int height) override;
    Stats GetStats() const override;

    void Clear(uint32_t argb) override;
    void ClipConvexPath(std::span<const Point> polygon) override;

    void DrawVertices(const Vertices& vertices, const Paint& paint) override;
    void DrawRect(const Rect& rect, const Paint& paint) override;
    void DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) override;

    void Preload(const Image& image) override;
    bool IsUploaded(const Image& image) const override { return uploads_.contains(image.Id()); }
    // Images uploaded and still held (those of images gone are let go at the next upload).
    size_t ImagesHeld() const { return uploads_.size(); }

    // Submits what was recorded: the uploads, then the draws, after which the target is in
    // TRANSFER_SRC_OPTIMAL with its writes available to transfers, ready for its owner's copy.
    void Flush() override;
    // Submits and waits for the work; what the frame used is free again.
    void Finish() override;
    std::vector<uint8_t> ReadPixels() override;

    // The image drawn into: read it only after Flush, in TRANSFER_SRC_OPTIMAL, with transfers on the
    // same queue.
    VkImage Target() const { return target_.Color.Image; }
    VkFormat Format() const { return format_; }

protected:
    void DrawToBackdrop(bool drawing) override;
    void PutBackdrop(const IRect& area, const State& state) override;
    void OpenLayer(const State& opened) override;
    void Restored(const State& popped, const State& parent) override;

private:
    using Vertex = VulkanPipelines::Vertex;
    using Stencil = VulkanPipelines::Stencil;

    // An image drawn into (the target, a layer, the backdrop) with its stencil, and what reads it.
    struct Surface {
        VulkanImage Color;
        VulkanImage Stencil;
        VkFramebuffer Framebuffer = VK_NULL_HANDLE;
        VkDescriptorSet Set = VK_NULL_HANDLE; // its colour, pixel for pixel
        VkDescriptorPool Pool = VK_NULL_HANDLE;
        bool Fresh = true; // made since last drawn: its contents are undefined until cleared
    };
    struct Upload {
        VulkanImage Image;
        std::weak_ptr<void> Token;
        std::array<VkDescriptorSet, 8> Sets{}; // by sampler, made on first use
        std::array<VkDescriptorPool, 8> Pools{};
    };
    // What a draw is filled with: the fragment shader, the image it samples, its constants, and the
    // map from its texture coordinates to the shader's.
    struct Fill {
        VkShaderModule Module = VK_NULL_HANDLE;
        VkDescriptorSet Set = VK_NULL_HANDLE;
        std::array<float, VulkanPipelines::ConstantBytes / 4> Constants{};
        Affine TexMatrix;
    };
    // Draws that share everything but their vertices, sent as one draw call.
    struct Batch {
        VkPipeline Pipeline = VK_NULL_HANDLE;
        VkDescriptorSet Set = VK_NULL_HANDLE;
        std::array<float, VulkanPipelines::ConstantBytes / 4> Constants{};
        VkRect2D Scissor{};
        uint32_t Reference = 0;
        VkBuffer Vertices = VK_NULL_HANDLE;
        VkBuffer Indices = VK_NULL_HANDLE;
        int32_t FirstVertex = 0;
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
        uint32_t VertexCount = 0;
    };

    Fill FillFor(const Shader* shader);
    // Streams the mesh (positions in pixels) and adds it to the frame, merged with the draw before
    // when it can be.
    void Draw(std::span<const Vertex> vertices, std::span<const uint16_t> indices, const Fill& fill,
              BlendMode mode, Stencil stencil, uint32_t reference, const IRect& scissor, Surface& surface);
    // The same under the state's clip and on its target.
    void Submit(std::span<const Vertex> vertices, std::span<const uint16_t> indices, const Fill& fill,
                BlendMode mode, const State& state);
    void StencilPath(std::span<const Point> devicePolygon, uint32_t reference, Stencil stencil, Surface& surface,
                     const IRect& scissor);
    // The area of a surface's colour put pixel for pixel on the state's target.
    void DrawSurface(Surface& source, const IRect& area, const State& state, BlendMode mode);
    void FlushBatch();

    VkCommandBuffer Commands();
    VkCommandBuffer UploadCommands();
    // Draws go into the surface from here, inside a render pass on it.
    void EnterPass(Surface& surface);
    void EndPass();
    // Records the glyphs waiting for the atlas.
    void RecordGlyphs();
    // Submits the frame so far and waits for it (the glyph atlas starts over, the staging is full).
    void SubmitAndWait();
    // The finished frame's memory and command buffers are free again.
    void Recycle();
    // A frame that could not be submitted is dropped with what it assumed of the images.
    void Abandon();
    // Everything made, given back (the constructor's failure too).
    void Release();

    Surface& SurfaceOf(int layer);
    Surface& LayerAt(int depth);
    void Fit(Surface& surface);
    void DestroySurface(Surface& surface);
    VkDescriptorSet Bind(VkImageView view, VkSampler sampler, VkDescriptorPool& pool);
    void FreeSet(VkDescriptorPool pool, VkDescriptorSet set);
    Upload& UploadOf(const Image& image);
    void ReleaseDeadUploads();
    void MakeAtlas();
    void StageGlyph(int x, int y, int width, int height, const uint8_t* coverage);
    Vertex At(Point device, Point uv, const std::array<uint8_t, 4>& rgba) const;

    VulkanContext context_;
    VkFormat format_;
    VkFormat stencilFormat_ = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags stencilAspect_ = VK_IMAGE_ASPECT_STENCIL_BIT;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<VulkanPipelines> pipelines_;
    Surface target_;
    Surface backdrop_;
    Surface* base_ = &target_; // where the target's draws go: the target, or the backdrop while it is drawn
    std::vector<Surface> layers_; // index depth − 1, kept for reuse
    std::vector<std::vector<Point>> paths_; // device polygons of the clip, oldest first

    VkCommandPool commandPool_ = VK_NULL_HANDLE;
    VkCommandBuffer drawCommands_ = VK_NULL_HANDLE;
    VkCommandBuffer uploadCommands_ = VK_NULL_HANDLE;
    VkFence fence_ = VK_NULL_HANDLE;
    bool drawing_ = false;   // drawCommands_ is being recorded
    bool uploading_ = false; // uploadCommands_ is being recorded
    bool submitted_ = false; // the fence will signal when the submitted work is done
    Surface* pass_ = nullptr; // the surface whose render pass is open
    Batch batch_;
    Batch bound_; // what the command buffer has bound

    VulkanStream vertices_;
    VulkanStream indices_;
    VulkanStream staging_;
    std::vector<VkDescriptorPool> pools_;
    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<uint64_t> frameUploads_; // uploaded by the frame being recorded
    // Released once the frame that may still use them has finished.
    std::vector<Upload> dead_;

    std::unique_ptr<GlyphAtlas> atlas_;
    VulkanImage atlasImage_;
    VkDescriptorSet atlasSet_ = VK_NULL_HANDLE;
    VkDescriptorPool atlasPool_ = VK_NULL_HANDLE;
    bool atlasCleared_ = false;
    struct GlyphCopy {
        VkBuffer Buffer;
        VkBufferImageCopy Region;
    };
    std::vector<GlyphCopy> glyphs_;

    std::vector<Vertex> scratch_;
    std::vector<uint16_t> scratchIndices_;
    std::vector<GlyphAtlas::Placed> placed_;
    Stats stats_;
};

} // namespace lumbrix::canvas
