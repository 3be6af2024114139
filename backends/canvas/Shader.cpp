/*
 * Builds shaders: each factory checks its required children, fills only the Data fields of its
 * kind and wraps them in a shared Shader tagged with that Kind. RuntimeEffect::Make checks GLSL
 * source with regular expressions and brace counting, collects float uniform names in declaration
 * order, and keeps the optional SPIR-V and CPU forms. RuntimeEffect::MakeShader then pairs an
 * effect with values for those uniforms as a Runtime shader.
 */
#include "backends/canvas/Shader.h"

#include "backends/canvas/RuntimeEffect.h"

#include "engine/util/Exceptions.h"

#include <regex>

namespace lumbrix::canvas {

std::shared_ptr<const Shader> Shader::MakeImage(std::shared_ptr<const Image> image, TileMode tileX,
                                                TileMode tileY, const Affine& localMatrix,
                                                FilterMode filter) {
    // Every other field keeps its Data default.
    if (!image) {
        throw tarvel2d::ArgumentNullException("image");
    }
    Data data;
    data.Image = std::move(image);
    data.TileX = tileX;
    data.TileY = tileY;
    data.Filter = filter;
    data.LocalMatrix = localMatrix;
    return std::make_shared<Shader>(Kind::Image, std::move(data));
}

// The points and ARGB colours are stored as given.
std::shared_ptr<const Shader> Shader::MakeLinearGradient(Point p0, Point p1, uint32_t color0,
                                                         uint32_t color1) {
    Data data;
    data.P0 = p0;
    data.P1 = p1;
    data.Color0 = color0;
    data.Color1 = color1;
    return std::make_shared<Shader>(Kind::LinearGradient, std::move(data));
}

std::shared_ptr<const Shader> Shader::MakeBlend(BlendMode mode, std::shared_ptr<const Shader> src,
                                                std::shared_ptr<const Shader> dst) {
    if (!src) {
        throw tarvel2d::ArgumentNullException("src");
    }
    if (!dst) {
        throw tarvel2d::ArgumentNullException("dst");
    }
    Data data;
    data.Mode = mode;
    data.Src = std::move(src);
    data.Dst = std::move(dst);
    return std::make_shared<Shader>(Kind::Blend, std::move(data));
}

std::shared_ptr<const Shader> Shader::MakeColorFilter(std::shared_ptr<const Shader> child,
                                                      const ColorMatrix& matrix) {
    if (!child) {
        throw tarvel2d::ArgumentNullException("child");
    }
    Data data;
    data.Src = std::move(child);
    data.Matrix = matrix;
    return std::make_shared<Shader>(Kind::ColorFilter, std::move(data));
}

// The texture name is stored without a check.
std::shared_ptr<const Shader> Shader::MakeGlTexture(unsigned texture, bool coverage) {
    Data data;
    data.GlTexture = texture;
    data.Coverage = coverage;
    return std::make_shared<Shader>(Kind::GlTexture, std::move(data));
}

RuntimeEffect::Result RuntimeEffect::Make(const std::string& source, CpuMain cpu, std::span<const uint32_t> spirv,
                                          CpuAffine affine) {
    // Groups 1 and 2 are the type and the name: "uniform float scale;" yields "scale". Only a
    // declaration of one name directly followed by ';' matches.
    static const std::regex anyUniform(R"(\buniform\s+(\w+)\s+(\w+)\s*;)");
    static const std::regex entry(R"(\bvec4\s+main\s*\(\s*vec2\s+\w+\s*\))");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), anyUniform);
         it != std::sregex_iterator(); ++it) {
        // The first non-float uniform rejects the whole effect.
        if ((*it)[1] != "float") {
            return {nullptr, "only float uniforms are supported, not '" + (*it)[1].str() + "'"};
        }
        names.push_back((*it)[2]);
    }
    // Any parameter name matches, as in "vec4 main(vec2 p)".
    if (!std::regex_search(source, entry)) {
        return {nullptr, "no 'vec4 main(vec2)' function"};
    }
    // Counts every brace in the source, including any in comments. Stopping at a negative depth
    // makes "}{" fail: depth reaches −1, the loop stops, and the check below sees a nonzero depth.
    int depth = 0;
    for (char c : source) {
        depth += c == '{' ? 1 : (c == '}' ? -1 : 0);
        if (depth < 0) {
            break;
        }
    }
    if (depth != 0) {
        return {nullptr, "unbalanced braces"};
    }
    // Checked after the whole scan, so 17 float uniforms fail here.
    if (names.size() > MostUniforms) {
        return {nullptr, "more than " + std::to_string(MostUniforms) + " uniforms"};
    }
    // SPIR-V starts with its magic number.
    if (!spirv.empty() && spirv[0] != 0x07230203u) {
        return {nullptr, "the SPIR-V form is not SPIR-V"};
    }
    auto effect = std::make_shared<RuntimeEffect>(source, std::move(names), std::move(cpu));
    // Copied, so the caller's SPIR-V need not outlive the effect.
    effect->spirv_.assign(spirv.begin(), spirv.end());
    // The affine form is kept only beside a CPU form, as AffineForm promises.
    if (effect->cpu_)
        effect->affine_ = std::move(affine);
    return {std::move(effect), {}};
}

std::shared_ptr<const Shader> RuntimeEffect::MakeShader(std::vector<float> uniforms) const {
    // Values must match the uniform names one for one, in declaration order.
    if (uniforms.size() != uniformNames_.size()) {
        throw tarvel2d::ArgumentException(
            "The effect takes " + std::to_string(uniformNames_.size()) + " uniforms.", "uniforms");
    }
    Shader::Data data;
    // This requires the effect to be owned by a shared_ptr, as Make creates it.
    data.Effect = shared_from_this();
    data.Uniforms = std::move(uniforms);
    return std::make_shared<Shader>(Shader::Kind::Runtime, std::move(data));
}

} // namespace lumbrix::canvas
