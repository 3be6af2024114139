#pragma once

#include "platform/canvas/Shader.h"

#include <memory>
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

    // Checks the source's form; the GL compiler sees it when a canvas first draws with it.
    static Result Make(const std::string& source);

    // A shader of this effect with one value per uniform, in declaration order. Wrong counts fail.
    std::shared_ptr<const Shader> MakeShader(std::vector<float> uniforms) const;

    const std::string& Source() const { return source_; }
    const std::vector<std::string>& UniformNames() const { return uniformNames_; }

    RuntimeEffect(std::string source, std::vector<std::string> uniformNames)
        : source_(std::move(source)), uniformNames_(std::move(uniformNames)) {}

private:
    std::string source_;
    std::vector<std::string> uniformNames_;
};

} // namespace lumbrix::canvas
