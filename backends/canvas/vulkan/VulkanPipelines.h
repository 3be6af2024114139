#pragma once

#include "backends/canvas/BlendMode.h"
#include "backends/canvas/vulkan/VulkanContext.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <vector>

namespace lumbrix::canvas {

// What the Vulkan canvas's draws need for its whole life: the one render pass every target is drawn
// in (a colour and a stencil attachment), the descriptor and pipeline layouts, the samplers, the
// shaders compiled at build time (and effects' own), and a pipeline for each fragment shader, blend
// mode and use of the stencil, made on first use.
class VulkanPipelines {
public:
    // The canvas's own fragment shaders (effects bring theirs).
    enum class Fragment { Color, Image, Coverage, Gradient };
    // How a draw meets the stencil, where the clip's paths are counted.
    enum class Stencil {
        Off,       // no clip path in force
        Inside,    // drawn only where every path in force covers (the count equals the reference)
        Increment, // a path added: the count goes up inside it, and no colour is written
        Decrement, // a path taken away again
    };
    // Bytes of constants a draw may push (gradient points and colours, an effect's uniforms).
    static constexpr uint32_t ConstantBytes = 64;
    // The vertex every draw streams: position in normalised device coordinates, texture coordinate,
    // premultiplied RGBA.
    struct Vertex {
        float X, Y, U, V;
        uint8_t R, G, B, A;
    };

    VulkanPipelines(const VulkanContext& context, VkFormat color, VkFormat stencil);
    ~VulkanPipelines();
    VulkanPipelines(const VulkanPipelines&) = delete;
    VulkanPipelines& operator=(const VulkanPipelines&) = delete;

    VkRenderPass RenderPass() const { return renderPass_; }
    VkPipelineLayout Layout() const { return layout_; }
    VkDescriptorSetLayout SetLayout() const { return setLayout_; }
    // One of eight samplers: the filter, and clamping or repeating across and down.
    VkSampler Sampler(FilterMode filter, TileMode tileX, TileMode tileY) const {
        return samplers_[SamplerIndex(filter, tileX, tileY)];
    }
    static size_t SamplerIndex(FilterMode filter, TileMode tileX, TileMode tileY) {
        return (filter == FilterMode::Nearest ? 4 : 0) + (tileX == TileMode::Repeat ? 2 : 0) +
               (tileY == TileMode::Repeat ? 1 : 0);
    }
    VkShaderModule Module(Fragment fragment) const { return modules_[static_cast<size_t>(fragment)]; }
    // The module of an effect's SPIR-V, made once per distinct code.
    VkShaderModule EffectModule(std::span<const uint32_t> spirv);
    // The pipeline drawing with the fragment shader and blend mode under the stencil's use.
    VkPipeline For(VkShaderModule fragment, BlendMode blend, Stencil stencil);
    // Pipelines made so far.
    size_t Built() const { return pipelines_.size(); }

private:
    VkShaderModule MakeModule(std::span<const uint32_t> code);
    void Release();

    VulkanContext context_;
    VkRenderPass renderPass_ = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout layout_ = VK_NULL_HANDLE;
    VkPipelineCache cache_ = VK_NULL_HANDLE;
    VkShaderModule vertex_ = VK_NULL_HANDLE;
    std::array<VkShaderModule, 4> modules_{};
    std::array<VkSampler, 8> samplers_{};
    std::map<std::vector<uint32_t>, VkShaderModule> effects_;
    std::map<std::tuple<VkShaderModule, BlendMode, Stencil>, VkPipeline> pipelines_;
};

} // namespace lumbrix::canvas
