/*
 * Builds the canvas's Vulkan drawing state. That state is a render pass that loads and stores a
 * colour and a stencil attachment, a pipeline layout with one sampled image and fragment push
 * constants, the built-in shader modules, and samplers chosen by the bits of their index. For
 * makes graphics pipelines lazily and caches them by fragment module, blend mode and stencil use.
 * EffectModule caches modules for caller-supplied SPIR-V by its words. Release destroys both
 * caches and all built objects, nulling each handle, and runs from the destructor and from a
 * failed constructor.
 */
#include "backends/canvas/vulkan/VulkanPipelines.h"

#include "backends/canvas/vulkan/VulkanApi.h"

#include <cstddef>

namespace lumbrix::canvas {

namespace {

// The canvas's shaders, compiled from shaders/ at build time.
const uint32_t canvasVertexSpirv[] = {
#include "backends/canvas/vulkan/shaders/Canvas.vert.inc"
};
const uint32_t colorFragmentSpirv[] = {
#include "backends/canvas/vulkan/shaders/Color.frag.inc"
};
const uint32_t imageFragmentSpirv[] = {
#include "backends/canvas/vulkan/shaders/Image.frag.inc"
};
const uint32_t coverageFragmentSpirv[] = {
#include "backends/canvas/vulkan/shaders/Coverage.frag.inc"
};
const uint32_t gradientFragmentSpirv[] = {
#include "backends/canvas/vulkan/shaders/Gradient.frag.inc"
};

// Premultiplied colours throughout, as the other canvases blend them.
VkPipelineColorBlendAttachmentState BlendOf(BlendMode mode, bool writesColor) {
    // Colour writes are off for stencil-only passes. Those passes and Src leave blending disabled,
    // so the fragment's output replaces the pixel.
    VkPipelineColorBlendAttachmentState blend{};
    blend.colorWriteMask = writesColor ? VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                             VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT
                                       : 0;
    if (!writesColor || mode == BlendMode::Src) {
        return blend;
    }
    // The defaults give source-over on premultiplied colour: result = src + dst * (1 - src alpha).
    // Example: src (0.5, 0, 0, 0.5) over dst (0, 0, 1, 1) gives (0.5, 0, 0.5, 1).
    VkBlendFactor source = VK_BLEND_FACTOR_ONE;
    VkBlendFactor destination = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    switch (mode) {
    case BlendMode::Src:
    case BlendMode::SrcOver:
        break;
    case BlendMode::Plus:
        // Plus adds the two: src + dst.
        destination = VK_BLEND_FACTOR_ONE;
        break;
    case BlendMode::DstIn:
        // DstIn keeps the destination scaled by source alpha, dst * src alpha, ignoring the source
        // colour.
        source = VK_BLEND_FACTOR_ZERO;
        destination = VK_BLEND_FACTOR_SRC_ALPHA;
        break;
    case BlendMode::Modulate:
        // Modulate multiplies, src * dst, and drops the destination term.
        source = VK_BLEND_FACTOR_DST_COLOR;
        destination = VK_BLEND_FACTOR_ZERO;
        break;
    }
    blend.blendEnable = VK_TRUE;
    blend.srcColorBlendFactor = source;
    blend.dstColorBlendFactor = destination;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    // Modulate multiplies alpha by alpha too; destination colour's alpha is its alpha.
    blend.srcAlphaBlendFactor = source == VK_BLEND_FACTOR_DST_COLOR ? VK_BLEND_FACTOR_DST_ALPHA : source;
    blend.dstAlphaBlendFactor = destination;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    return blend;
}

VkStencilOpState StencilOf(VulkanPipelines::Stencil use) {
    VkStencilOpState state{};
    state.failOp = VK_STENCIL_OP_KEEP;
    state.depthFailOp = VK_STENCIL_OP_KEEP;
    // The counting uses change the value where the test passes, clamping rather than wrapping.
    // Inside and Off keep the value.
    state.passOp = use == VulkanPipelines::Stencil::Increment   ? VK_STENCIL_OP_INCREMENT_AND_CLAMP
                   : use == VulkanPipelines::Stencil::Decrement ? VK_STENCIL_OP_DECREMENT_AND_CLAMP
                                                                : VK_STENCIL_OP_KEEP;
    // The test passes where the stencil equals the reference, which the pipelines take as dynamic
    // state at draw time.
    state.compareOp = VK_COMPARE_OP_EQUAL;
    state.compareMask = 0xFF;
    // Inside only reads the stencil; the counting uses write all eight mask bits.
    state.writeMask = use == VulkanPipelines::Stencil::Inside ? 0x00 : 0xFF;
    return state;
}

} // namespace

VulkanPipelines::VulkanPipelines(const VulkanContext& context, VkFormat color, VkFormat stencil)
    : context_(context) {
    const VulkanEntryPoints& vk = *context_.Vk;
    const VkDevice device = context_.Device;
    try {
        VkAttachmentDescription attachments[2]{};
        attachments[0].format = color;
        attachments[0].samples = VK_SAMPLE_COUNT_1_BIT;
        // Colour is loaded and stored, so each pass draws over what earlier passes left.
        attachments[0].loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachments[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachments[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachments[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // The initial and final layouts equal the subpass layout, so the pass makes no transition.
        // The images must already be in these layouts when the pass begins.
        attachments[0].initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachments[0].finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachments[1].format = stencil;
        attachments[1].samples = VK_SAMPLE_COUNT_1_BIT;
        // Only the stencil aspect matters: depth is neither loaded nor stored, while stencil
        // counts carry over between passes.
        attachments[1].loadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachments[1].storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        attachments[1].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachments[1].stencilStoreOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachments[1].initialLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        attachments[1].finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        const VkAttachmentReference colorReference{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        const VkAttachmentReference stencilReference{1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
        VkSubpassDescription subpass{};
        subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
        subpass.colorAttachmentCount = 1;
        subpass.pColorAttachments = &colorReference;
        subpass.pDepthStencilAttachment = &stencilReference;
        // Barriers before each pass make its attachments ready, so it needs no dependencies.
        VkRenderPassCreateInfo pass{};
        pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
        pass.attachmentCount = 2;
        pass.pAttachments = attachments;
        pass.subpassCount = 1;
        pass.pSubpasses = &subpass;
        VulkanApi::Check(vk.CreateRenderPass(device, &pass, nullptr, &renderPass_), "vkCreateRenderPass");

        VkDescriptorSetLayoutBinding binding{};
        binding.binding = 0;
        binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        binding.descriptorCount = 1;
        binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
        VkDescriptorSetLayoutCreateInfo set{};
        set.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
        set.bindingCount = 1;
        set.pBindings = &binding;
        VulkanApi::Check(vk.CreateDescriptorSetLayout(device, &set, nullptr, &setLayout_),
                         "vkCreateDescriptorSetLayout");
        // Push constants are visible only to the fragment stage: ConstantBytes bytes from offset
        // 0.
        const VkPushConstantRange constants{VK_SHADER_STAGE_FRAGMENT_BIT, 0, ConstantBytes};
        VkPipelineLayoutCreateInfo layout{};
        layout.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
        layout.setLayoutCount = 1;
        layout.pSetLayouts = &setLayout_;
        layout.pushConstantRangeCount = 1;
        layout.pPushConstantRanges = &constants;
        VulkanApi::Check(vk.CreatePipelineLayout(device, &layout, nullptr, &layout_), "vkCreatePipelineLayout");
        VkPipelineCacheCreateInfo cache{};
        cache.sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO;
        // An empty in-memory cache, shared by every pipeline For makes.
        VulkanApi::Check(vk.CreatePipelineCache(device, &cache, nullptr, &cache_), "vkCreatePipelineCache");

        // One vertex module serves every pipeline. Each fragment module sits at the index of its
        // Fragment value.
        vertex_ = MakeModule(canvasVertexSpirv);
        modules_[static_cast<size_t>(Fragment::Color)] = MakeModule(colorFragmentSpirv);
        modules_[static_cast<size_t>(Fragment::Image)] = MakeModule(imageFragmentSpirv);
        modules_[static_cast<size_t>(Fragment::Coverage)] = MakeModule(coverageFragmentSpirv);
        modules_[static_cast<size_t>(Fragment::Gradient)] = MakeModule(gradientFragmentSpirv);

        for (size_t i = 0; i < samplers_.size(); ++i) {
            // Index bits choose the sampler: bit 2 picks nearest over linear, bit 1 repeats on U,
            // bit 0 repeats on V. Example: index 5 (binary 101) is nearest, clamped on U and
            // repeating on V.
            const bool nearest = (i & 4) != 0;
            auto address = [](bool repeats) {
                return repeats ? VK_SAMPLER_ADDRESS_MODE_REPEAT : VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
            };
            VkSamplerCreateInfo sampler{};
            sampler.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
            sampler.magFilter = nearest ? VK_FILTER_NEAREST : VK_FILTER_LINEAR;
            sampler.minFilter = sampler.magFilter;
            // maxLod 0 with nearest mip mode keeps sampling on level 0, the only level
            // VulkanImage::Make gives an image.
            sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
            sampler.addressModeU = address((i & 2) != 0);
            sampler.addressModeV = address((i & 1) != 0);
            sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
            sampler.maxLod = 0.0f;
            VulkanApi::Check(vk.CreateSampler(device, &sampler, nullptr, &samplers_[i]), "vkCreateSampler");
        }
    } catch (...) {
        // Release skips null handles, so it undoes only what was made before the throw.
        Release();
        throw;
    }
}

VulkanPipelines::~VulkanPipelines() {
    Release();
}

void VulkanPipelines::Release() {
    const VulkanEntryPoints& vk = *context_.Vk;
    const VkDevice device = context_.Device;
    // Cached pipelines go first, before the layout and render pass they were made with.
    for (auto& [key, pipeline] : pipelines_) {
        vk.DestroyPipeline(device, pipeline, nullptr);
    }
    pipelines_.clear();
    for (auto& [code, module] : effects_) {
        vk.DestroyShaderModule(device, module, nullptr);
    }
    effects_.clear();
    for (VkSampler& sampler : samplers_) {
        if (sampler != VK_NULL_HANDLE) {
            vk.DestroySampler(device, sampler, nullptr);
            sampler = VK_NULL_HANDLE;
        }
    }
    for (VkShaderModule& module : modules_) {
        if (module != VK_NULL_HANDLE) {
            vk.DestroyShaderModule(device, module, nullptr);
            module = VK_NULL_HANDLE;
        }
    }
    if (vertex_ != VK_NULL_HANDLE) {
        vk.DestroyShaderModule(device, vertex_, nullptr);
        vertex_ = VK_NULL_HANDLE;
    }
    if (cache_ != VK_NULL_HANDLE) {
        vk.DestroyPipelineCache(device, cache_, nullptr);
        cache_ = VK_NULL_HANDLE;
    }
    if (layout_ != VK_NULL_HANDLE) {
        vk.DestroyPipelineLayout(device, layout_, nullptr);
        layout_ = VK_NULL_HANDLE;
    }
    if (setLayout_ != VK_NULL_HANDLE) {
        vk.DestroyDescriptorSetLayout(device, setLayout_, nullptr);
        setLayout_ = VK_NULL_HANDLE;
    }
    if (renderPass_ != VK_NULL_HANDLE) {
        vk.DestroyRenderPass(device, renderPass_, nullptr);
        renderPass_ = VK_NULL_HANDLE;
    }
}

VkShaderModule VulkanPipelines::MakeModule(std::span<const uint32_t> code) {
    VkShaderModuleCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // codeSize is in bytes: a 100-word module gives 400.
    info.codeSize = code.size_bytes();
    info.pCode = code.data();
    VkShaderModule module = VK_NULL_HANDLE;
    // Check throws on failure, so a module is returned only once it has been made.
    VulkanApi::Check(context_.Vk->CreateShaderModule(context_.Device, &info, nullptr, &module),
                     "vkCreateShaderModule");
    return module;
}

VkShaderModule VulkanPipelines::EffectModule(std::span<const uint32_t> spirv) {
    // The key is a copy of the words, so equal SPIR-V from different buffers maps to one module,
    // and the caller's buffer need not outlive the call. Modules stay until Release.
    std::vector<uint32_t> code(spirv.begin(), spirv.end());
    if (auto found = effects_.find(code); found != effects_.end()) {
        return found->second;
    }
    // The module is made before the insert, so if creation throws, nothing is cached.
    const VkShaderModule module = MakeModule(spirv);
    effects_.emplace(std::move(code), module);
    return module;
}

VkPipeline VulkanPipelines::For(VkShaderModule fragment, BlendMode blend, Stencil stencil) {
    // Only Off and Inside draw colour; the other stencil uses only count coverage.
    const bool writesColor = stencil == Stencil::Off || stencil == Stencil::Inside;
    if (!writesColor) {
        blend = BlendMode::Src; // the paths write no colour, whatever the draw's mode
    }
    // Because blend is forced to Src first, Increment with SrcOver and Increment with Plus, for
    // example, share one cached pipeline.
    const auto key = std::make_tuple(fragment, blend, stencil);
    if (auto found = pipelines_.find(key); found != pipelines_.end()) {
        return found->second;
    }

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertex_;
    stages[0].pName = "main";
    stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragment;
    stages[1].pName = "main";

    const VkVertexInputBindingDescription binding{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
    // Location 0 is the position (two floats from X) and location 1 the texture coordinate (two
    // floats from U). Location 2 is the colour, four bytes from R normalized to 0 to 1. The
    // offsets come from Vertex, so they follow its layout.
    const VkVertexInputAttributeDescription attributes[3] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<uint32_t>(offsetof(Vertex, X))},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<uint32_t>(offsetof(Vertex, U))},
        {2, 0, VK_FORMAT_R8G8B8A8_UNORM, static_cast<uint32_t>(offsetof(Vertex, R))}};
    VkPipelineVertexInputStateCreateInfo input{};
    input.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    input.vertexBindingDescriptionCount = 1;
    input.pVertexBindingDescriptions = &binding;
    input.vertexAttributeDescriptionCount = 3;
    input.pVertexAttributeDescriptions = attributes;
    VkPipelineInputAssemblyStateCreateInfo assembly{};
    assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport{};
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // No culling, so triangles of either winding are drawn. The back stencil state below equals
    // the front, so both windings count the same.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    VkPipelineDepthStencilStateCreateInfo depthStencil{};
    depthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depthStencil.stencilTestEnable = stencil == Stencil::Off ? VK_FALSE : VK_TRUE;
    depthStencil.front = StencilOf(stencil);
    depthStencil.back = depthStencil.front;
    const VkPipelineColorBlendAttachmentState attachment = BlendOf(blend, writesColor);
    VkPipelineColorBlendStateCreateInfo colorBlend{};
    colorBlend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    colorBlend.attachmentCount = 1;
    colorBlend.pAttachments = &attachment;
    // Viewport, scissor and stencil reference must be set on the command buffer before each draw
    // with these pipelines.
    const VkDynamicState dynamics[3] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                        VK_DYNAMIC_STATE_STENCIL_REFERENCE};
    VkPipelineDynamicStateCreateInfo dynamic{};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = 3;
    dynamic.pDynamicStates = dynamics;

    VkGraphicsPipelineCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &colorBlend;
    info.pDynamicState = &dynamic;
    info.layout = layout_;
    // Subpass 0 of renderPass_. The pipeline works in passes whose attachments have the same
    // formats.
    info.renderPass = renderPass_;
    info.subpass = 0;
    VkPipeline pipeline = VK_NULL_HANDLE;
    // A failed creation throws before the emplace, so no null pipeline is cached.
    VulkanApi::Check(context_.Vk->CreateGraphicsPipelines(context_.Device, cache_, 1, &info, nullptr, &pipeline),
                     "vkCreateGraphicsPipelines");
    pipelines_.emplace(key, pipeline);
    return pipeline;
}

} // namespace lumbrix::canvas
