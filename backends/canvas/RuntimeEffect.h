#pragma once

#include "backends/canvas/Geometry.h"
#include "backends/canvas/Shader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumbrix::canvas {

// A shader written in the GL shading language: float uniforms, then
// "vec4 main(vec2 p)" returning a premultiplied colour for local point p.
class RuntimeEffect : public std::enable_shared_from_this<RuntimeEffect> {
public:
    struct Result {
        std::shared_ptr<const RuntimeEffect> Effect; // null on error
        std::string Error;
    };

    // The effect computed on the CPU, a run of pixels at a time: the premultiplied RGBA at local
    // points p, p + step, p + 2·step, ..., four floats each, into rgba. What a canvas without a GL
    // compiler draws; an effect without it cannot be drawn there.
    using CpuMain = std::function<void(Point p, Point step, std::span<const float> uniforms, std::span<float> rgba)>;
    // For an effect whose every channel is affine in p: the channels (r, g, b, a) as rows
    // {x, y, 1}·(p.x, p.y, 1) for the uniforms. The CPU raster then steps a row's colours in whole
    // numbers instead of calling the CPU form for every run.
    using Channels = std::array<std::array<float, 3>, 4>;
    using CpuAffine = std::function<Channels(std::span<const float> uniforms)>;

    // Checks the source's form; the GL compiler sees it when a canvas first draws with it. spirv is
    // the same effect compiled for the Vulkan canvas (a fragment shader that includes
    // backends/canvas/vulkan/shaders/Effect.glsl); an effect without it cannot be drawn there.
    static Result Make(const std::string& source, CpuMain cpu = {}, std::span<const uint32_t> spirv = {},
                       CpuAffine affine = {});

    // Uniforms an effect may take (the Vulkan canvas passes them as push constants).
    static constexpr size_t MostUniforms = 16;

    // A shader of this effect with one value per uniform, in declaration order. Wrong counts fail.
    std::shared_ptr<const Shader> MakeShader(std::vector<float> uniforms) const;

    const std::string& Source() const { return source_; }
    const std::vector<std::string>& UniformNames() const { return uniformNames_; }
    const CpuMain& Cpu() const { return cpu_; }
    // Empty unless the effect is affine in p (and then it has a CPU form too).
    const CpuAffine& AffineForm() const { return affine_; }
    // Empty when the effect has no Vulkan form.
    std::span<const uint32_t> Spirv() const { return spirv_; }

    RuntimeEffect(std::string source, std::vector<std::string> uniformNames, CpuMain cpu = {})
        : source_(std::move(source)), uniformNames_(std::move(uniformNames)), cpu_(std::move(cpu)) {}

private:
    std::string source_;
    std::vector<std::string> uniformNames_;
    CpuMain cpu_;
    CpuAffine affine_;
    std::vector<uint32_t> spirv_;
};

} // namespace lumbrix::canvas
