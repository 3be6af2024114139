/*
 * Records a 2D canvas's drawing into Vulkan command buffers. Each draw becomes device-space
 * vertices that are streamed into per-frame vertex and index streams and merged into batches.
 * FlushBatch emits those batches inside a render pass on the current surface: the target, the
 * backdrop copy or a layer. Images and glyph coverage are staged through a host-visible stream and
 * copied by a separate upload command buffer, which Flush submits ahead of the draw buffer. Clip
 * paths are counted in the stencil: ClipConvexPath adds one where each polygon covers, draws test
 * against the count in force, and Restored takes the counts back off. One fence allows one frame
 * in flight; Finish waits on it, and Recycle then resets the streams and the command pool and
 * destroys the uploads handed to dead_.
 */
#include "backends/canvas/vulkan/VulkanCanvas.h"

#include "backends/canvas/Argb.h"
#include "backends/canvas/RuntimeEffect.h"
#include "backends/canvas/vulkan/VulkanApi.h"
#include "backends/canvas/vulkan/VulkanBuffer.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lumbrix::canvas {

namespace {

// Pixel bytes staged in one frame before the frame so far is submitted, so a screen that brings
// many images at once does not hold them all in host memory twice.
constexpr VkDeviceSize MostStagedBytes = VkDeviceSize{64} << 20;
// Block size handed to the vertex and index streams; the staging stream is given four of them.
constexpr VkDeviceSize StreamBlock = VkDeviceSize{1} << 20;
// Each descriptor pool that Bind adds holds this many combined image-sampler sets; when the newest
// one is full, another is created.
constexpr uint32_t SetsPerPool = 64;

// Access used when EnterPass makes a surface's colour image an attachment.
constexpr VkAccessFlags AttachmentAccess = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
// Stencil access and stages used when EnterPass makes a surface's stencil image an attachment.
constexpr VkAccessFlags StencilAccess =
    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
constexpr VkPipelineStageFlags StencilStages =
    VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;

// Two triangles over four corners listed in order around the quad, as every caller lists them:
// top-left, top-right, bottom-right, bottom-left.
constexpr uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};

// Edges become offset plus extent, e.g. Left 10, Right 30 gives x 10 and width 20. Draw drops
// empty scissors before this is reached.
VkRect2D ToRect(const IRect& area) {
    return {{area.Left, area.Top},
            {static_cast<uint32_t>(area.Right - area.Left), static_cast<uint32_t>(area.Bottom - area.Top)}};
}

// Compares field by field, because VkRect2D has no equality operator.
bool SameRect(const VkRect2D& a, const VkRect2D& b) {
    return a.offset.x == b.offset.x && a.offset.y == b.offset.y && a.extent.width == b.extent.width &&
           a.extent.height == b.extent.height;
}

// The first stencil format the device can attach, with the aspects its views and barriers name.
VkFormat ChooseStencil(const VulkanContext& context, VkImageAspectFlags& aspect) {
    // Stencil-only S8 comes first, since the canvas needs no depth; the combined depth-stencil
    // formats are fallbacks.
    const VkFormat candidates[] = {VK_FORMAT_S8_UINT, VK_FORMAT_D24_UNORM_S8_UINT, VK_FORMAT_D32_SFLOAT_S8_UINT,
                                   VK_FORMAT_D16_UNORM_S8_UINT};
    for (VkFormat format : candidates) {
        VkFormatProperties properties{};
        context.Vk->GetPhysicalDeviceFormatProperties(context.PhysicalDevice, format, &properties);
        // Only optimal-tiling support is checked. Any format other than S8 also carries depth, so
        // its views and barriers must name both aspects.
        if ((properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) != 0) {
            aspect = format == VK_FORMAT_S8_UINT ? VK_IMAGE_ASPECT_STENCIL_BIT
                                                 : VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
            return format;
        }
    }
    // Reached only when none of the four candidates can be attached.
    throw tarvel2d::PlatformNotSupportedException("The Vulkan device offers no stencil format to draw with.");
}

} // namespace

// A throw from inside a constructor skips the destructor, so the try block below calls Release
// itself. Release copes with a partly made canvas because it checks each handle before destroying
// it.
VulkanCanvas::VulkanCanvas(const VulkanContext& context, int width, int height, VkFormat format)
    : context_(context), format_(format), vertices_(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, StreamBlock),
      indices_(VK_BUFFER_USAGE_INDEX_BUFFER_BIT, StreamBlock),
      staging_(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, 4 * StreamBlock) {
    // Checked before anything is created, so nothing needs releasing on this path.
    if (context.Vk == nullptr || context.Device == VK_NULL_HANDLE) {
        throw tarvel2d::ArgumentNullException("context");
    }
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The canvas needs a positive size.");
    }
    const VulkanEntryPoints& vk = *context_.Vk;
    try {
        stencilFormat_ = ChooseStencil(context_, stencilAspect_);
        pipelines_ = std::make_unique<VulkanPipelines>(context_, format_, stencilFormat_);
        VkCommandPoolCreateInfo pool{};
        pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
        // A transient pool suits buffers that are begun once per frame and reset together in
        // Recycle.
        pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        pool.queueFamilyIndex = context_.QueueFamily;
        VulkanApi::Check(vk.CreateCommandPool(context_.Device, &pool, nullptr, &commandPool_), "vkCreateCommandPool");
        VkCommandBufferAllocateInfo buffers{};
        buffers.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        buffers.commandPool = commandPool_;
        buffers.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        // Two primary buffers: made[0] records uploads and made[1] records draws. Flush submits
        // the upload buffer first in the same submission, so the copies come before the draws that
        // sample them.
        buffers.commandBufferCount = 2;
        VkCommandBuffer made[2] = {};
        VulkanApi::Check(vk.AllocateCommandBuffers(context_.Device, &buffers, made), "vkAllocateCommandBuffers");
        uploadCommands_ = made[0];
        drawCommands_ = made[1];
        VkFenceCreateInfo fence{};
        fence.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
        // The fence starts unsignalled; submitted_ says whether a submission is pending on it and
        // must be waited for.
        VulkanApi::Check(vk.CreateFence(context_.Device, &fence, nullptr, &fence_), "vkCreateFence");
        // The size is set before Fit, because Fit sizes the images from width_ and height_.
        width_ = width;
        height_ = height;
        // Only the target is made here; layers and the backdrop are made when first needed, by
        // LayerAt and DrawToBackdrop.
        Fit(target_);
    } catch (...) {
        Release();
        throw;
    }
    ResetState(width, height);
}

VulkanCanvas::~VulkanCanvas() {
    Release();
}

// Waits for any frame in flight and then destroys everything. Handles are reset or checked, so
// empty members are skipped.
void VulkanCanvas::Release() {
    const VulkanEntryPoints& vk = *context_.Vk;
    if (submitted_) {
        // A lost device fails the wait; everything is released regardless.
        vk.WaitForFences(context_.Device, 1, &fence_, VK_TRUE, std::numeric_limits<uint64_t>::max());
        submitted_ = false;
    }
    // Live uploads join the dead ones, so a single loop destroys every uploaded image.
    for (auto& [id, upload] : uploads_) {
        dead_.push_back(std::move(upload));
    }
    uploads_.clear();
    for (Upload& upload : dead_) {
        upload.Image.Destroy(context_);
    }
    dead_.clear();
    atlasImage_.Destroy(context_);
    DestroySurface(target_);
    DestroySurface(backdrop_);
    for (Surface& layer : layers_) {
        DestroySurface(layer);
    }
    layers_.clear();
    // Destroying a pool frees every set still allocated from it, including upload sets that were
    // never freed one by one.
    for (VkDescriptorPool pool : pools_) {
        vk.DestroyDescriptorPool(context_.Device, pool, nullptr);
    }
    pools_.clear();
    vertices_.Destroy(context_);
    indices_.Destroy(context_);
    staging_.Destroy(context_);
    if (fence_ != VK_NULL_HANDLE) {
        vk.DestroyFence(context_.Device, fence_, nullptr);
        fence_ = VK_NULL_HANDLE;
    }
    if (commandPool_ != VK_NULL_HANDLE) {
        vk.DestroyCommandPool(context_.Device, commandPool_, nullptr);
        commandPool_ = VK_NULL_HANDLE;
    }
    // The atlas and pipelines go last, after everything that referred to their render pass,
    // layouts and samplers.
    atlas_.reset();
    pipelines_.reset();
}

// Allowed only at the base state and outside backdrop drawing, because saved states and the
// backdrop refer to surfaces of the old size.
void VulkanCanvas::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The canvas needs a positive size.");
    }
    if (states_.size() != 1) {
        throw tarvel2d::InvalidOperationException("The canvas cannot be resized inside a save.");
    }
    if (DrawingBackdrop()) {
        throw tarvel2d::InvalidOperationException("The canvas cannot be resized while it draws its backdrop.");
    }
    // Lets the GPU finish with the old surfaces before they are destroyed below.
    Finish();
    DestroySurface(target_);
    DestroySurface(backdrop_);
    for (Surface& layer : layers_) {
        DestroySurface(layer);
    }
    // Layers come back at the new size when LayerAt next asks for them.
    layers_.clear();
    // The old backdrop's pixels no longer match the canvas.
    backdropKept_ = false;
    width_ = width;
    height_ = height;
    ResetState(width, height);
    try {
        Fit(target_);
    } catch (...) {
        // No target: the owner resizes again before the next frame.
        width_ = height_ = 0;
        throw;
    }
}

// The number of pipelines built is read from the pipeline cache when asked, not counted in stats_.
Canvas::Stats VulkanCanvas::GetStats() const {
    Stats stats = stats_;
    stats.ProgramsBuilt = pipelines_->Built();
    return stats;
}

// --- Surfaces ---------------------------------------------------------------------------------

void VulkanCanvas::Fit(Surface& surface) {
    // A surface is reused when its framebuffer exists at the current size; otherwise its images,
    // framebuffer and sampling set are all rebuilt.
    if (surface.Framebuffer != VK_NULL_HANDLE && surface.Color.Width == width_ && surface.Color.Height == height_) {
        return;
    }
    DestroySurface(surface);
    try {
        // The colour image is an attachment for drawing, sampled so DrawSurface can composite it,
        // and a transfer source for ReadPixels and the owner's copy.
        surface.Color = VulkanImage::Make(context_, width_, height_, format_,
                                          VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                              VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                                          VK_IMAGE_ASPECT_COLOR_BIT);
        surface.Stencil = VulkanImage::Make(context_, width_, height_, stencilFormat_,
                                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, stencilAspect_);
        // Order matches the render pass attachments: colour at index 0 (which the clears name) and
        // stencil at index 1.
        const VkImageView views[2] = {surface.Color.View, surface.Stencil.View};
        VkFramebufferCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
        info.renderPass = pipelines_->RenderPass();
        info.attachmentCount = 2;
        info.pAttachments = views;
        info.width = static_cast<uint32_t>(width_);
        info.height = static_cast<uint32_t>(height_);
        info.layers = 1;
        VulkanApi::Check(context_.Vk->CreateFramebuffer(context_.Device, &info, nullptr, &surface.Framebuffer),
                         "vkCreateFramebuffer");
        // Nearest filtering with clamping, because surfaces are only ever drawn back pixel for
        // pixel.
        surface.Set = Bind(surface.Color.View,
                           pipelines_->Sampler(FilterMode::Nearest, TileMode::Clamp, TileMode::Clamp), surface.Pool);
        // Makes the first EnterPass on this surface clear both of its images.
        surface.Fresh = true;
    } catch (...) {
        // Leaves the surface with no framebuffer, so the next Fit tries again and EnterPass
        // refuses it until then.
        DestroySurface(surface);
        throw;
    }
}

void VulkanCanvas::DestroySurface(Surface& surface) {
    // pass_ is compared by address, and the reset surface keeps its address. Without this,
    // EnterPass would wrongly think it is already inside this surface's pass.
    if (pass_ == &surface) {
        pass_ = nullptr;
    }
    if (surface.Set != VK_NULL_HANDLE) {
        FreeSet(surface.Pool, surface.Set);
    }
    if (surface.Framebuffer != VK_NULL_HANDLE) {
        context_.Vk->DestroyFramebuffer(context_.Device, surface.Framebuffer, nullptr);
    }
    surface.Color.Destroy(context_);
    surface.Stencil.Destroy(context_);
    // All handles return to null, which is what Fit and EnterPass test for.
    surface = Surface{};
}

VulkanCanvas::Surface& VulkanCanvas::SurfaceOf(int layer) {
    // Layer 0 is base_, which is the target or the backdrop depending on DrawToBackdrop; layer n
    // is layers_[n - 1], e.g. layer 2 is layers_[1].
    return layer == 0 ? *base_ : layers_[layer - 1];
}

VulkanCanvas::Surface& VulkanCanvas::LayerAt(int depth) {
    // Grows to depth only, e.g. from 1 to 3 when depth 3 is asked for; existing layers keep their
    // contents.
    if (static_cast<int>(layers_.size()) < depth) {
        // The render pass may be on a surface whose address the vector's growth changes.
        EndPass();
        layers_.resize(depth);
    }
    Surface& layer = layers_[depth - 1];
    // Makes the layer, or remakes it at the canvas's size.
    Fit(layer);
    return layer;
}

// --- Recording ---------------------------------------------------------------------------------

VkCommandBuffer VulkanCanvas::Commands() {
    // The draw buffer is begun lazily on first use in each frame. bound_ is reset because a
    // freshly begun buffer has nothing bound, so the next FlushBatch sets every piece of state
    // again.
    if (!drawing_) {
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        VulkanApi::Check(context_.Vk->BeginCommandBuffer(drawCommands_, &begin), "vkBeginCommandBuffer");
        drawing_ = true;
        bound_ = Batch{};
    }
    return drawCommands_;
}

VkCommandBuffer VulkanCanvas::UploadCommands() {
    // Begun lazily like the draw buffer; it holds transfers only, so there is no bound state to
    // reset.
    if (!uploading_) {
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        VulkanApi::Check(context_.Vk->BeginCommandBuffer(uploadCommands_, &begin), "vkBeginCommandBuffer");
        uploading_ = true;
    }
    return uploadCommands_;
}

void VulkanCanvas::EnterPass(Surface& surface) {
    // Staying in the same pass keeps the pending batch open for joining.
    if (pass_ == &surface) {
        return;
    }
    if (surface.Framebuffer == VK_NULL_HANDLE) {
        // Reached after a failed resize, which leaves no framebuffer.
        throw tarvel2d::InvalidOperationException("The canvas has no image of its size to draw into.");
    }
    // Ending the previous pass also flushes its pending batch into it.
    EndPass();
    const VkCommandBuffer commands = Commands();
    // The images are brought to their attachment layouts before the pass begins, outside the
    // render pass.
    surface.Color.Use(context_, commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                      VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, AttachmentAccess);
    surface.Stencil.Use(context_, commands, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, StencilStages,
                        StencilAccess);
    VkRenderPassBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    begin.renderPass = pipelines_->RenderPass();
    begin.framebuffer = surface.Framebuffer;
    begin.renderArea = {{0, 0}, {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)}};
    context_.Vk->CmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
    // The viewport covers the whole surface; the scissor is set per batch in FlushBatch.
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, 1.0f};
    context_.Vk->CmdSetViewport(commands, 0, 1, &viewport);
    pass_ = &surface;
    if (surface.Fresh) {
        // A new image holds nothing defined: transparent, and no path counted in its stencil.
        VkClearAttachment clears[2]{};
        clears[0].aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        clears[0].colorAttachment = 0;
        clears[1].aspectMask = VK_IMAGE_ASPECT_STENCIL_BIT;
        // Covers the whole surface, at array layer 0 and one layer deep; the zero-initialised
        // clear values give transparent colour and stencil 0.
        const VkClearRect whole{begin.renderArea, 0, 1};
        context_.Vk->CmdClearAttachments(commands, 2, clears, 1, &whole);
        surface.Fresh = false;
    }
}

void VulkanCanvas::EndPass() {
    // Without an open pass there is nothing to flush into.
    if (pass_ == nullptr) {
        return;
    }
    // The pending batch is recorded now, because its draw must sit inside the pass being closed.
    FlushBatch();
    context_.Vk->CmdEndRenderPass(drawCommands_);
    pass_ = nullptr;
}

// For example, with width 200, a device x of 50 maps to 50 × 2 / 200 − 1 = −0.5. The colour bytes
// go into the vertex as given, and the callers pass them premultiplied.
VulkanCanvas::Vertex VulkanCanvas::At(Point device, Point uv, const std::array<uint8_t, 4>& rgba) const {
    // Device pixels to normalised device coordinates (Vulkan's y runs down, as the canvas's does).
    return {device.X * 2.0f / static_cast<float>(width_) - 1.0f, device.Y * 2.0f / static_cast<float>(height_) - 1.0f,
            uv.X, uv.Y, rgba[0], rgba[1], rgba[2], rgba[3]};
}

void VulkanCanvas::Draw(std::span<const Vertex> vertices, std::span<const uint16_t> indices, const Fill& fill,
                        BlendMode mode, Stencil stencil, uint32_t reference, const IRect& scissor,
                        Surface& surface) {
    // Nothing is drawn, and no pass is entered, for empty geometry or an empty scissor.
    if (indices.empty() || vertices.empty() || scissor.IsEmpty()) {
        return;
    }
    // Entered before the batch is built, because changing surface flushes the old surface's batch
    // into its own pass.
    EnterPass(surface);
    Batch next;
    // The pipeline depends on the fragment module, the blend mode and the stencil mode.
    next.Pipeline = pipelines_->For(fill.Module, mode, stencil);
    next.Set = fill.Set;
    next.Constants = fill.Constants;
    next.Scissor = ToRect(scissor);
    next.Reference = reference;

    // Aligned to the vertex size, so the byte offset divides exactly into a vertex index below.
    const VulkanStream::Room vertexRoom = vertices_.Take(context_, vertices.size_bytes(), sizeof(Vertex));
    std::memcpy(vertexRoom.Data, vertices.data(), vertices.size_bytes());
    // Indices arrive as 16-bit values but are stored as 32-bit, so a joined batch may pass 65535
    // vertices; 6 indices take 24 bytes.
    const VulkanStream::Room indexRoom = indices_.Take(context_, indices.size() * sizeof(uint32_t), sizeof(uint32_t));
    next.Vertices = vertexRoom.Buffer;
    next.Indices = indexRoom.Buffer;
    // FirstVertex becomes the vertex offset of vkCmdDrawIndexed, e.g. a room starting 3 ×
    // sizeof(Vertex) into the buffer gives 3.
    next.FirstVertex = static_cast<int32_t>(vertexRoom.Offset / sizeof(Vertex));
    next.FirstIndex = static_cast<uint32_t>(indexRoom.Offset / sizeof(uint32_t));
    stats_.StreamedBytes += vertices.size_bytes() + indices.size() * sizeof(uint32_t);

    // Joined to the draw before when only the vertices differ and they follow its own in the streams.
    const bool joins = batch_.IndexCount > 0 && batch_.Pipeline == next.Pipeline && batch_.Set == next.Set &&
                       batch_.Constants == next.Constants && SameRect(batch_.Scissor, next.Scissor) &&
                       batch_.Reference == next.Reference && batch_.Vertices == next.Vertices &&
                       batch_.Indices == next.Indices &&
                       batch_.FirstVertex + static_cast<int32_t>(batch_.VertexCount) == next.FirstVertex &&
                       batch_.FirstIndex + batch_.IndexCount == next.FirstIndex;
    // When joining, the new indices move past the batch's existing vertices. A quad after one
    // earlier quad has indices 0..3 written as 4..7, because the draw keeps the batch's
    // FirstVertex.
    const uint32_t base = joins ? batch_.VertexCount : 0;
    auto* out = reinterpret_cast<uint32_t*>(indexRoom.Data);
    for (size_t i = 0; i < indices.size(); ++i) {
        out[i] = base + indices[i];
    }
    // The data already sits right after the batch's own in both streams, so the counts are all
    // that grow.
    if (joins) {
        batch_.VertexCount += static_cast<uint32_t>(vertices.size());
        batch_.IndexCount += static_cast<uint32_t>(indices.size());
        return;
    }
    // The old batch is recorded before it is replaced; the new indices were written with base 0.
    FlushBatch();
    batch_ = next;
    batch_.VertexCount = static_cast<uint32_t>(vertices.size());
    batch_.IndexCount = static_cast<uint32_t>(indices.size());
}

void VulkanCanvas::FlushBatch() {
    // Nothing is pending.
    if (batch_.IndexCount == 0) {
        return;
    }
    const VulkanEntryPoints& vk = *context_.Vk;
    const VkCommandBuffer commands = drawCommands_;
    // Each piece of state is recorded only when it differs from bound_, which says what the
    // command buffer already has bound.
    if (bound_.Pipeline != batch_.Pipeline) {
        vk.CmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, batch_.Pipeline);
        ++stats_.PipelineBinds;
    }
    // A fill with no set samples nothing, so whatever set is already bound stays.
    if (batch_.Set != VK_NULL_HANDLE && bound_.Set != batch_.Set) {
        vk.CmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines_->Layout(), 0, 1, &batch_.Set,
                                 0, nullptr);
        bound_.Set = batch_.Set;
    }
    // A null bound pipeline means the buffer was just begun, so push constants, scissor and
    // stencil reference are each set at least once.
    if (bound_.Pipeline == VK_NULL_HANDLE || bound_.Constants != batch_.Constants) {
        vk.CmdPushConstants(commands, pipelines_->Layout(), VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                            VulkanPipelines::ConstantBytes, batch_.Constants.data());
    }
    if (bound_.Pipeline == VK_NULL_HANDLE || !SameRect(bound_.Scissor, batch_.Scissor)) {
        vk.CmdSetScissor(commands, 0, 1, &batch_.Scissor);
    }
    if (bound_.Pipeline == VK_NULL_HANDLE || bound_.Reference != batch_.Reference) {
        vk.CmdSetStencilReference(commands, VK_STENCIL_FACE_FRONT_AND_BACK, batch_.Reference);
    }
    // Vertex and index buffers are bound from offset 0; FirstVertex and FirstIndex address the
    // batch's data inside them.
    if (bound_.Vertices != batch_.Vertices) {
        const VkDeviceSize offset = 0;
        vk.CmdBindVertexBuffers(commands, 0, 1, &batch_.Vertices, &offset);
    }
    if (bound_.Indices != batch_.Indices) {
        vk.CmdBindIndexBuffer(commands, batch_.Indices, 0, VK_INDEX_TYPE_UINT32);
    }
    vk.CmdDrawIndexed(commands, batch_.IndexCount, 1, batch_.FirstIndex, batch_.FirstVertex, 0);
    ++stats_.DrawCalls;
    // When the batch has no set, bound_ keeps the set that really is still bound, for the next
    // comparison.
    const VkDescriptorSet set = bound_.Set;
    bound_ = batch_;
    if (batch_.Set == VK_NULL_HANDLE) {
        bound_.Set = set;
    }
    batch_ = Batch{};
}

// --- Submission --------------------------------------------------------------------------------

void VulkanCanvas::Flush() {
    // The pass is closed first; then the staged glyph copies are recorded into the upload buffer
    // before it is ended.
    EndPass();
    RecordGlyphs();
    // The owner copies from the target next, whatever the frame drew.
    const VkCommandBuffer commands = Commands();
    if (target_.Color.IsMade()) {
        target_.Color.Use(context_, commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_READ_BIT);
    }
    const VulkanEntryPoints& vk = *context_.Vk;
    if (submitted_) {
        // Work from an earlier flush still runs: one frame at a time.
        VulkanApi::Check(vk.WaitForFences(context_.Device, 1, &fence_, VK_TRUE, std::numeric_limits<uint64_t>::max()),
                         "vkWaitForFences");
        VulkanApi::Check(vk.ResetFences(context_.Device, 1, &fence_), "vkResetFences");
        submitted_ = false;
    }
    // Holds at most two buffers: uploads only when something was recorded into them, then the
    // draws.
    VkCommandBuffer buffers[2];
    uint32_t count = 0;
    try {
        if (uploading_) {
            uploading_ = false;
            VulkanApi::Check(vk.EndCommandBuffer(uploadCommands_), "vkEndCommandBuffer");
            buffers[count++] = uploadCommands_;
        }
        drawing_ = false;
        VulkanApi::Check(vk.EndCommandBuffer(drawCommands_), "vkEndCommandBuffer");
        buffers[count++] = drawCommands_;
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = count;
        submit.pCommandBuffers = buffers;
        // The fence signals once both buffers have run.
        VulkanApi::Check(vk.QueueSubmit(context_.Queue, 1, &submit, fence_), "vkQueueSubmit");
    } catch (...) {
        // The frame is dropped; the command buffers start over with the next.
        try {
            // Any error from Abandon is swallowed, so the caller sees the submission's own error.
            Abandon();
        } catch (...) {
        }
        throw;
    }
    // Set only after a submission succeeds. The streams are not recycled here; that happens in
    // Finish after its wait.
    submitted_ = true;
}

void VulkanCanvas::Abandon() {
    // Nothing the recorded frame did to the images happened: the surfaces hold nothing defined (and
    // are cleared at their next use), the kept backdrop is gone, the images uploaded in the frame are
    // uploaded again when next drawn (their pixels come back through their reload), and the glyph
    // atlas starts over.
    for (Surface* surface : {&target_, &backdrop_}) {
        // Target and backdrop lose their contents like the layers below.
        surface->Color.Discard();
        surface->Stencil.Discard();
        surface->Fresh = true;
    }
    for (Surface& layer : layers_) {
        layer.Color.Discard();
        layer.Stencil.Discard();
        layer.Fresh = true;
    }
    pass_ = nullptr;
    batch_ = Batch{};
    backdropKept_ = false;
    // Only images uploaded in this frame are dropped, because their copies never ran; images from
    // earlier frames are still valid.
    for (uint64_t id : frameUploads_) {
        if (auto found = uploads_.find(id); found != uploads_.end()) {
            dead_.push_back(std::move(found->second));
            uploads_.erase(found);
        }
    }
    // atlasCleared_ going false makes the next RecordGlyphs clear the whole atlas before copying
    // glyphs into it.
    if (atlas_) {
        atlas_->Reset();
        atlasCleared_ = false;
        atlasImage_.Discard();
    }
    glyphs_.clear();
    // Both buffers count as not begun; Recycle's pool reset lets them begin again.
    drawing_ = false;
    uploading_ = false;
    // Runs without waiting on the fence: the wait before Flush's try has already retired any
    // earlier frame, and the failed frame was never submitted.
    Recycle();
}

void VulkanCanvas::Finish() {
    // Submits whatever was recorded or staged, including glyphs that are waiting for RecordGlyphs.
    if (drawing_ || uploading_ || pass_ != nullptr || !glyphs_.empty()) {
        Flush();
    }
    // Once the wait returns, the GPU no longer uses this canvas's streams, command buffers or dead
    // uploads, so Recycle may reuse or destroy them.
    if (submitted_) {
        const VulkanEntryPoints& vk = *context_.Vk;
        VulkanApi::Check(vk.WaitForFences(context_.Device, 1, &fence_, VK_TRUE, std::numeric_limits<uint64_t>::max()),
                         "vkWaitForFences");
        VulkanApi::Check(vk.ResetFences(context_.Device, 1, &fence_), "vkResetFences");
        submitted_ = false;
        Recycle();
    }
}

// Must run only when no submitted work is pending. The frame's uploads have completed, so Abandon
// no longer needs frameUploads_ to find them.
void VulkanCanvas::Recycle() {
    frameUploads_.clear();
    VulkanApi::Check(context_.Vk->ResetCommandPool(context_.Device, commandPool_, 0), "vkResetCommandPool");
    vertices_.Recycle(context_);
    indices_.Recycle(context_);
    staging_.Recycle(context_);
    // Each dead upload's sets go back to the pools recorded by Bind before its image is destroyed.
    for (Upload& upload : dead_) {
        for (size_t i = 0; i < upload.Sets.size(); ++i) {
            if (upload.Sets[i] != VK_NULL_HANDLE) {
                FreeSet(upload.Pools[i], upload.Sets[i]);
            }
        }
        upload.Image.Destroy(context_);
    }
    dead_.clear();
}

void VulkanCanvas::SubmitAndWait() {
    // The clip, layers and state carry on: the next draw opens its render pass again.
    Finish();
}

std::vector<uint8_t> VulkanCanvas::ReadPixels() {
    // Ensures the target holds everything drawn so far and that the streams are empty before the
    // copy.
    Finish();
    // Four bytes per pixel, e.g. 800 × 600 gives 1,920,000 bytes.
    const VkDeviceSize bytes = static_cast<VkDeviceSize>(width_) * static_cast<VkDeviceSize>(height_) * 4;
    VulkanBuffer readback = VulkanBuffer::Make(context_, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    std::vector<uint8_t> pixels;
    try {
        // Begins a fresh draw buffer that holds nothing but this copy.
        const VkCommandBuffer commands = Commands();
        target_.Color.Use(context_, commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                          VK_ACCESS_TRANSFER_READ_BIT);
        VkBufferImageCopy region{};
        // Zero row length and image height mean the pixels are packed tightly, row after row, in
        // the buffer.
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), 1};
        context_.Vk->CmdCopyImageToBuffer(commands, target_.Color.Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                          readback.Buffer, 1, &region);
        // Makes the copy's writes visible to host reads once the fence has signalled.
        VkMemoryBarrier toHost{};
        toHost.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        context_.Vk->CmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                                        &toHost, 0, nullptr, 0, nullptr);
        // Submits the copy and waits, so the mapped bytes hold the image; the memory is coherent,
        // so no flush or invalidate is needed.
        Finish();
        ++stats_.ReadBacks;
        pixels.assign(readback.Mapped, readback.Mapped + bytes);
    } catch (...) {
        readback.Destroy(context_);
        throw;
    }
    readback.Destroy(context_);
    // For BGRA targets, bytes 0 and 2 of each pixel are swapped to give RGBA; other formats are
    // returned as stored.
    if (format_ == VK_FORMAT_B8G8R8A8_UNORM) {
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            std::swap(pixels[i], pixels[i + 2]);
        }
    }
    return pixels;
}

// --- Images ------------------------------------------------------------------------------------

VkDescriptorSet VulkanCanvas::Bind(VkImageView view, VkSampler sampler, VkDescriptorPool& pool) {
    // Allocates from the newest pool and adds a new pool when that one is full, then writes the
    // view and sampler into the set. The pool that was used is returned through pool for FreeSet.
    const VulkanEntryPoints& vk = *context_.Vk;
    const VkDescriptorSetLayout layout = pipelines_->SetLayout();
    VkDescriptorSet set = VK_NULL_HANDLE;
    VkDescriptorSetAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocate.descriptorSetCount = 1;
    allocate.pSetLayouts = &layout;
    // Starting as out-of-pool sends the case of no pools yet down the same path as a full pool.
    VkResult result = VK_ERROR_OUT_OF_POOL_MEMORY;
    if (!pools_.empty()) {
        allocate.descriptorPool = pools_.back();
        result = vk.AllocateDescriptorSets(context_.Device, &allocate, &set);
    }
    if (result == VK_ERROR_OUT_OF_POOL_MEMORY || result == VK_ERROR_FRAGMENTED_POOL) {
        const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, SetsPerPool};
        VkDescriptorPoolCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
        // Needed so that FreeSet may return single sets to the pool.
        info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
        info.maxSets = SetsPerPool;
        info.poolSizeCount = 1;
        info.pPoolSizes = &size;
        VkDescriptorPool made = VK_NULL_HANDLE;
        VulkanApi::Check(vk.CreateDescriptorPool(context_.Device, &info, nullptr, &made), "vkCreateDescriptorPool");
        pools_.push_back(made);
        allocate.descriptorPool = made;
        result = vk.AllocateDescriptorSets(context_.Device, &allocate, &set);
    }
    // Any other error, or a failure even in the new pool, is thrown here.
    VulkanApi::Check(result, "vkAllocateDescriptorSets");
    pool = allocate.descriptorPool;
    // Images must be in this layout whenever the set is sampled; DrawSurface, UploadOf and
    // RecordGlyphs move them there.
    VkDescriptorImageInfo image{sampler, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vk.UpdateDescriptorSets(context_.Device, 1, &write, 0, nullptr);
    return set;
}

void VulkanCanvas::FreeSet(VkDescriptorPool pool, VkDescriptorSet set) {
    // pool must be the pool the set came from, as recorded by Bind.
    context_.Vk->FreeDescriptorSets(context_.Device, pool, 1, &set);
}

VulkanCanvas::Upload& VulkanCanvas::UploadOf(const Image& image) {
    // Uploads are kept by image Id and are reused across frames until their token expires.
    auto found = uploads_.find(image.Id());
    if (found != uploads_.end()) {
        return found->second;
    }
    // Images gone give their memory back before a new one takes some.
    ReleaseDeadUploads();
    // Brings back pixels released by an earlier upload of this image, e.g. one that Abandon
    // dropped.
    image.RestorePixels();
    const VkDeviceSize bytes = image.PixelBytes();
    // Submits early when staging already holds data and would pass 64 MiB, e.g. 60 MiB staged plus
    // an 8 MiB image. A larger image on an empty stream still goes ahead.
    if (staging_.Taken() > 0 && staging_.Taken() + bytes > MostStagedBytes) {
        SubmitAndWait();
    }
    Upload upload;
    // The token is watched by ReleaseDeadUploads, which counts an expired token as the image being
    // gone.
    upload.Token = image.Token();
    upload.Image = VulkanImage::Make(context_, image.Width(), image.Height(), VK_FORMAT_R8G8B8A8_UNORM,
                                     VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                     VK_IMAGE_ASPECT_COLOR_BIT);
    try {
        const VulkanStream::Room room = staging_.Take(context_, bytes, 16);
        std::memcpy(room.Data, image.Pixels().data(), bytes);
        const VkCommandBuffer commands = UploadCommands();
        // Transfer-destination layout for the copy, then shader-read layout for the fragment stage
        // that samples it.
        upload.Image.Use(context_, commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_ACCESS_TRANSFER_WRITE_BIT);
        VkBufferImageCopy region{};
        region.bufferOffset = room.Offset;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {static_cast<uint32_t>(image.Width()), static_cast<uint32_t>(image.Height()), 1};
        context_.Vk->CmdCopyBufferToImage(commands, room.Buffer, upload.Image.Image,
                                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        upload.Image.Use(context_, commands, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                         VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
    } catch (...) {
        upload.Image.Destroy(context_);
        throw;
    }
    ++stats_.Uploads;
    stats_.UploadedBytes += bytes;
    // Recorded so that Abandon can drop this upload if the frame is never submitted.
    frameUploads_.push_back(image.Id());
    found = uploads_.emplace(image.Id(), std::move(upload)).first;
    // The image holds them now.
    image.ReleasePixels();
    return found->second;
}

void VulkanCanvas::Preload(const Image& image) {
    // Only uploads; the image is drawn from the cache later.
    UploadOf(image);
}

void VulkanCanvas::ReleaseDeadUploads() {
    // Expired images move to dead_ rather than being destroyed, and Recycle destroys them after
    // the frame.
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.Token.expired()) {
            // The frame being recorded may still draw it.
            dead_.push_back(std::move(it->second));
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

VulkanCanvas::Fill VulkanCanvas::FillFor(const Shader* shader) {
    Fill fill;
    // No shader means a flat colour taken from the vertices, with default constants and texture
    // matrix.
    if (shader == nullptr) {
        fill.Module = pipelines_->Module(VulkanPipelines::Fragment::Color);
        return fill;
    }
    const Shader::Data& d = shader->GetData();
    switch (shader->GetKind()) {
    case Shader::Kind::Image: {
        Upload& upload = UploadOf(*d.Image);
        // One set per combination of filter and tile modes, bound lazily the first time that
        // combination is drawn.
        const size_t slot = VulkanPipelines::SamplerIndex(d.Filter, d.TileX, d.TileY);
        if (upload.Sets[slot] == VK_NULL_HANDLE) {
            upload.Sets[slot] =
                Bind(upload.Image.View, pipelines_->Sampler(d.Filter, d.TileX, d.TileY), upload.Pools[slot]);
        }
        fill.Module = pipelines_->Module(VulkanPipelines::Fragment::Image);
        fill.Set = upload.Sets[slot];
        // local point -> image pixel -> 0..1 texture coordinate
        fill.TexMatrix = Affine::Scale(1.0f / static_cast<float>(d.Image->Width()),
                                       1.0f / static_cast<float>(d.Image->Height())) *
                         Invert(d.LocalMatrix);
        return fill;
    }
    case Shader::Kind::LinearGradient: {
        fill.Module = pipelines_->Module(VulkanPipelines::Fragment::Gradient);
        // Takes the byte at the given shift of an ARGB value and scales it to 0..1.
        auto unit = [](uint32_t argb, int shift) { return static_cast<float>(ArgbChannel(argb, shift)) / 255.0f; };
        // Layout: start point, end point, then each colour as red, green, blue, alpha (shifts 16,
        // 8, 0, 24).
        fill.Constants = {d.P0.X,
                          d.P0.Y,
                          d.P1.X,
                          d.P1.Y,
                          unit(d.Color0, 16),
                          unit(d.Color0, 8),
                          unit(d.Color0, 0),
                          unit(d.Color0, 24),
                          unit(d.Color1, 16),
                          unit(d.Color1, 8),
                          unit(d.Color1, 0),
                          unit(d.Color1, 24)};
        return fill;
    }
    case Shader::Kind::Runtime: {
        if (!d.Effect || d.Effect->Spirv().empty()) {
            throw tarvel2d::NotSupportedException("The Vulkan canvas draws effects with a compiled form only.");
        }
        fill.Module = pipelines_->EffectModule(d.Effect->Spirv());
        // Uniforms beyond the push-constant block are dropped; fewer leave the remaining constants
        // as the Fill holds them.
        std::copy_n(d.Uniforms.begin(), std::min(d.Uniforms.size(), fill.Constants.size()), fill.Constants.begin());
        return fill;
    }
    // These kinds fall through to the throw below.
    case Shader::Kind::Blend:
    case Shader::Kind::ColorFilter:
    case Shader::Kind::GlTexture:
        break;
    }
    throw tarvel2d::NotSupportedException(
        "The Vulkan canvas draws image shaders, linear gradients and compiled effects only.");
}

// --- Drawing -----------------------------------------------------------------------------------

void VulkanCanvas::Submit(std::span<const Vertex> vertices, std::span<const uint16_t> indices, const Fill& fill,
                          BlendMode mode, const State& state) {
    // An empty clip draws nothing and counts nothing.
    if (state.Clip.IsEmpty() || indices.empty()) {
        return;
    }
    stats_.Replacing += mode == BlendMode::Src ? 1 : 0;
    ++stats_.Draws;
    // With clip paths in force, the stencil test uses the number of paths as its reference, and
    // the clip rectangle is the scissor.
    Draw(vertices, indices, fill, mode, state.Paths > 0 ? Stencil::Inside : Stencil::Off,
         static_cast<uint32_t>(state.Paths), state.Clip, SurfaceOf(state.Layer));
}

void VulkanCanvas::Clear(uint32_t argb) {
    const State& state = states_.back();
    if (state.Clip.IsEmpty()) {
        return;
    }
    ++stats_.Clears;
    const auto c = PremultipliedRgba(argb);
    // Without clip paths, an attachment clear over the clip rectangle is enough.
    if (state.Paths == 0) {
        EnterPass(SurfaceOf(state.Layer));
        // The pending batch is recorded first, so draws made before the clear stay before it.
        FlushBatch();
        VkClearAttachment clear{};
        clear.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        clear.colorAttachment = 0;
        // Premultiplied bytes scaled to 0..1.
        clear.clearValue.color = {{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}};
        const VkClearRect rect{ToRect(state.Clip), 0, 1};
        context_.Vk->CmdClearAttachments(drawCommands_, 1, &clear, 1, &rect);
        return;
    }
    // Inside the paths only: a replacing rectangle over the whole target under the stencil.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Covers the whole surface in device pixels, without the matrix, so the stencil alone decides
    // what is replaced.
    const Vertex quad[4] = {At({0, 0}, {}, c), At({w, 0}, {}, c), At({w, h}, {}, c), At({0, h}, {}, c)};
    Submit(quad, quadIndices, FillFor(nullptr), BlendMode::Src, state);
}

void VulkanCanvas::DrawVertices(const Vertices& vertices, const Paint& paint) {
    const State& state = states_.back();
    if (state.Clip.IsEmpty() || vertices.Indices().empty()) {
        return;
    }
    const Fill fill = FillFor(paint.Shader.get());
    const auto& positions = vertices.Positions();
    const auto& texCoords = vertices.TexCoords();
    const auto& colors = vertices.Colors();
    const auto fallback = PremultipliedRgba(paint.Color);
    const Affine& matrix = state.Matrix;
    // scratch_ is a reused buffer; one vertex per position.
    scratch_.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // Without texture coordinates, positions are used; either way they go through the fill's
        // texture matrix.
        const Point uv = fill.TexMatrix.Map(texCoords.empty() ? positions[i] : texCoords[i]);
        // Per-vertex colours are reordered from ARGB to RGBA bytes; without them, every vertex
        // gets the paint's premultiplied colour.
        const uint32_t c = colors.empty() ? 0 : colors[i];
        scratch_[i] = At(matrix.Map(positions[i]), uv,
                         colors.empty() ? fallback
                                        : std::array<uint8_t, 4>{ArgbChannel(c, 16), ArgbChannel(c, 8), ArgbChannel(c, 0),
                                                                 ArgbChannel(c, 24)});
    }
    Submit(scratch_, vertices.Indices(), fill, paint.Blend, state);
}

void VulkanCanvas::DrawRect(const Rect& rect, const Paint& paint) {
    const State& state = states_.back();
    if (state.Clip.IsEmpty()) {
        return;
    }
    const Fill fill = FillFor(paint.Shader.get());
    // With a shader only the paint's alpha counts.
    const auto c = PremultipliedRgba(paint.Shader ? ((paint.Color & 0xFF000000u) | 0x00FFFFFFu) : paint.Color);
    const Point corners[4] = {
        {rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        // Device corners go through the matrix; texture coordinates come from the local corners
        // through the fill's texture matrix.
        quad[i] = At(state.Matrix.Map(corners[i]), fill.TexMatrix.Map(corners[i]), c);
    }
    Submit(quad, quadIndices, fill, paint.Blend, state);
}

void VulkanCanvas::MakeAtlas() {
    // Made once, on the first text drawn.
    if (atlas_) {
        return;
    }
    // One byte of coverage per texel, sampled with linear filtering and clamped edges.
    atlasImage_ = VulkanImage::Make(context_, GlyphAtlas::Side, GlyphAtlas::Side, VK_FORMAT_R8_UNORM,
                                    VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                    VK_IMAGE_ASPECT_COLOR_BIT);
    atlasSet_ = Bind(atlasImage_.View, pipelines_->Sampler(FilterMode::Linear, TileMode::Clamp, TileMode::Clamp),
                     atlasPool_);
    // Makes the first RecordGlyphs clear the whole atlas before copying glyphs into it.
    atlasCleared_ = false;
    // The atlas calls back as it places each new glyph, and StageGlyph queues that glyph's bitmap.
    atlas_ = std::make_unique<GlyphAtlas>([this](int x, int y, int width, int height, const uint8_t* coverage) {
        StageGlyph(x, y, width, height, coverage);
    });
}

void VulkanCanvas::StageGlyph(int x, int y, int width, int height, const uint8_t* coverage) {
    // One byte per pixel, e.g. a 12 × 16 glyph takes 192 bytes.
    const VkDeviceSize bytes = static_cast<VkDeviceSize>(width) * static_cast<VkDeviceSize>(height);
    const VulkanStream::Room room = staging_.Take(context_, bytes, 4);
    std::memcpy(room.Data, coverage, bytes);
    VkBufferImageCopy region{};
    region.bufferOffset = room.Offset;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {x, y, 0};
    region.imageExtent = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
    // Only queued here; RecordGlyphs records the copies at Flush.
    glyphs_.push_back({room.Buffer, region});
    stats_.UploadedBytes += bytes;
}

void VulkanCanvas::RecordGlyphs() {
    // Nothing to do without an atlas, or when it is cleared and no glyph waits.
    if (!atlas_ || (glyphs_.empty() && atlasCleared_)) {
        return;
    }
    const VkCommandBuffer commands = UploadCommands();
    atlasImage_.Use(context_, commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                    VK_ACCESS_TRANSFER_WRITE_BIT);
    if (!atlasCleared_) {
        // What lies between glyphs is sampled at their edges: it must be empty.
        const VkClearColorValue zero{};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        context_.Vk->CmdClearColorImage(commands, atlasImage_.Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1,
                                        &range);
        atlasCleared_ = true;
        // The clear and the copies both write the image, one after the other.
        atlasImage_.Use(context_, commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                        VK_ACCESS_TRANSFER_WRITE_BIT);
    }
    // Copies each queued glyph from its staging room into its place in the atlas.
    for (const GlyphCopy& copy : glyphs_) {
        context_.Vk->CmdCopyBufferToImage(commands, copy.Buffer, atlasImage_.Image,
                                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy.Region);
    }
    glyphs_.clear();
    // Left ready for sampling by draws in the draw buffer, which is submitted after the upload
    // buffer.
    atlasImage_.Use(context_, commands, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
}

void VulkanCanvas::DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) {
    const std::vector<char32_t> codePoints = Typeface::DecodeUtf8(text);
    // Empty or undecodable text draws nothing.
    if (codePoints.empty()) {
        return;
    }
    MakeAtlas();
    const Typeface& typeface = *font.GetTypeface();
    const auto c = PremultipliedRgba(paint.Color);
    const Affine& matrix = states_.back().Matrix;
    // Layout fills placed_ and reports false when the atlas has no room left.
    if (!atlas_->Layout(typeface, font.Size(), codePoints, x, y, placed_)) {
        // The draws made so far read glyphs about to be overwritten: they run first, then the atlas
        // starts over with only this line's glyphs.
        SubmitAndWait();
        atlas_->Reset();
        atlasCleared_ = false;
        atlas_->Layout(typeface, font.Size(), codePoints, x, y, placed_);
    }
    scratch_.clear();
    scratchIndices_.clear();
    // Four vertices per glyph, corners through the matrix, with the atlas coordinates Layout gave.
    for (const GlyphAtlas::Placed& g : placed_) {
        const auto base = static_cast<uint16_t>(scratch_.size());
        scratch_.push_back(At(matrix.Map({g.Left, g.Top}), {g.U0, g.V0}, c));
        scratch_.push_back(At(matrix.Map({g.Right, g.Top}), {g.U1, g.V0}, c));
        scratch_.push_back(At(matrix.Map({g.Right, g.Bottom}), {g.U1, g.V1}, c));
        scratch_.push_back(At(matrix.Map({g.Left, g.Bottom}), {g.U0, g.V1}, c));
        for (uint16_t k : quadIndices) {
            scratchIndices_.push_back(static_cast<uint16_t>(base + k));
        }
    }
    // 65536 vertices is 16384 glyphs.
    if (scratch_.size() > 65536) {
        throw tarvel2d::ArgumentException("The text is too long to draw in one line.", "text");
    }
    Fill fill;
    // Draws the paint's colour through atlas coverage.
    fill.Module = pipelines_->Module(VulkanPipelines::Fragment::Coverage);
    fill.Set = atlasSet_;
    Submit(scratch_, scratchIndices_, fill, paint.Blend, states_.back());
}

// --- Clip paths, layers and the backdrop -------------------------------------------------------

void VulkanCanvas::StencilPath(std::span<const Point> devicePolygon, uint32_t reference, Stencil stencil,
                               Surface& surface, const IRect& scissor) {
    // Fan triangulation suits convex polygons: n points give n − 2 triangles (0, i, i + 1), e.g. a
    // pentagon gives (0,1,2), (0,2,3) and (0,3,4). With fewer than three points there are no
    // indices, and Draw returns.
    scratch_.clear();
    scratchIndices_.clear();
    for (const Point& p : devicePolygon) {
        scratch_.push_back(At(p, {}, {0, 0, 0, 0}));
    }
    for (size_t i = 1; i + 1 < devicePolygon.size(); ++i) {
        scratchIndices_.push_back(0);
        scratchIndices_.push_back(static_cast<uint16_t>(i));
        scratchIndices_.push_back(static_cast<uint16_t>(i + 1));
    }
    // Colourless vertices; only the stencil operation and reference matter.
    Draw(scratch_, scratchIndices_, FillFor(nullptr), BlendMode::Src, stencil, reference, scissor, surface);
}

void VulkanCanvas::ClipConvexPath(std::span<const Point> polygon) {
    // The polygon is taken as the device points that ClipToPolygon returns.
    std::vector<Point> device = ClipToPolygon(polygon);
    State& state = states_.back();
    // Drawn with the count of paths already in force as reference, across the whole surface. The
    // polygon is kept in paths_ so that layers and restores can replay it.
    StencilPath(device, static_cast<uint32_t>(state.Paths), Stencil::Increment, SurfaceOf(state.Layer),
                {0, 0, width_, height_});
    paths_.push_back(std::move(device));
    ++state.Paths;
}

void VulkanCanvas::OpenLayer(const State& opened) {
    // A transparent layer whose stencil repeats the paths in force; only its bounds are ever drawn
    // or put back, so only they are cleared.
    Surface& layer = LayerAt(opened.Layer);
    // The layer is still made or fitted, but with empty bounds nothing is cleared or stencilled.
    if (opened.LayerBounds.IsEmpty()) {
        return;
    }
    EnterPass(layer);
    // The pending batch goes before the clear, so the clear does not overtake it.
    FlushBatch();
    VkClearAttachment clears[2]{};
    clears[0].aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    clears[0].colorAttachment = 0;
    clears[1].aspectMask = VK_IMAGE_ASPECT_STENCIL_BIT;
    const VkClearRect rect{ToRect(opened.LayerBounds), 0, 1};
    context_.Vk->CmdClearAttachments(drawCommands_, 2, clears, 1, &rect);
    // Path i is replayed with reference i, so the layer's stencil ends up counting like its
    // parent's.
    for (size_t i = 0; i < paths_.size(); ++i) {
        StencilPath(paths_[i], static_cast<uint32_t>(i), Stencil::Increment, layer, opened.LayerBounds);
    }
}

void VulkanCanvas::Restored(const State& popped, const State& parent) {
    // A layer's paths were stencilled into the layer itself and go away with it, so only the
    // composite onto the parent is needed.
    if (popped.OpensLayer) {
        const IRect area = IRect::Intersect(parent.Clip, popped.LayerBounds);
        if (!area.IsEmpty()) {
            ++stats_.Draws;
            DrawSurface(layers_[popped.Layer - 1], area, parent, BlendMode::SrcOver);
        }
    } else if (popped.Paths > parent.Paths) {
        // Newest first, e.g. from 3 paths down to 1: path 2 with reference 3, then path 1 with
        // reference 2.
        for (int i = popped.Paths - 1; i >= parent.Paths; --i) {
            StencilPath(paths_[i], static_cast<uint32_t>(i + 1), Stencil::Decrement, SurfaceOf(parent.Layer),
                        {0, 0, width_, height_});
        }
    }
    // Drops the polygons of the paths that are no longer in force.
    paths_.resize(parent.Paths);
}

void VulkanCanvas::DrawSurface(Surface& source, const IRect& area, const State& state, BlendMode mode) {
    // A surface cannot be sampled while its own render pass is open.
    if (pass_ == &source) {
        EndPass();
    }
    source.Color.Use(context_, Commands(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float l = static_cast<float>(area.Left), t = static_cast<float>(area.Top);
    const float r = static_cast<float>(area.Right), b = static_cast<float>(area.Bottom);
    // Pixel for pixel: the texel centres fall on the pixel centres.
    const std::array<uint8_t, 4> white{255, 255, 255, 255};
    // Texture coordinates are device pixels over the size, e.g. left 100 on a width of 400 gives u
    // 0.25; white vertices leave the texels unchanged.
    const Vertex quad[4] = {At({l, t}, {l / w, t / h}, white), At({r, t}, {r / w, t / h}, white),
                            At({r, b}, {r / w, b / h}, white), At({l, b}, {l / w, b / h}, white)};
    Fill fill;
    fill.Module = pipelines_->Module(VulkanPipelines::Fragment::Image);
    fill.Set = source.Set;
    // Drawn onto the state's own surface, with the area as scissor and the stencil test of the
    // clip paths in force.
    Draw(quad, quadIndices, fill, mode, state.Paths > 0 ? Stencil::Inside : Stencil::Off,
         static_cast<uint32_t>(state.Paths), area, SurfaceOf(state.Layer));
}

void VulkanCanvas::DrawToBackdrop(bool drawing) {
    // Leaving: the backdrop's pass is closed, and draws go to the target again.
    if (!drawing) {
        if (pass_ == &backdrop_) {
            EndPass();
        }
        base_ = &target_;
        return;
    }
    // The backdrop's open pass is closed before Fit may rebuild it and before it is entered again
    // below.
    if (pass_ == &backdrop_) {
        EndPass();
    }
    Fit(backdrop_);
    base_ = &backdrop_;
    // Clip paths leave the stencil as they found it; the copy's starts clear like the target's.
    EnterPass(backdrop_);
    // Flushes the pending batch before the stencil clear is recorded.
    FlushBatch();
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_STENCIL_BIT;
    const VkClearRect whole{{{0, 0}, {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)}}, 0, 1};
    context_.Vk->CmdClearAttachments(drawCommands_, 1, &clear, 1, &whole);
}

void VulkanCanvas::PutBackdrop(const IRect& area, const State& state) {
    ++stats_.Replacing;
    ++stats_.Draws;
    // Replaces the area with the backdrop's pixels, under the state's clip, and counts as a
    // replacing draw.
    DrawSurface(backdrop_, area, state, BlendMode::Src);
}

} // namespace lumbrix::canvas
