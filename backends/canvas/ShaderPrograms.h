#pragma once

#include "backends/canvas/GlFunctions.h"
#include "backends/canvas/Shader.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbrix::canvas {

// One GL program per shader-tree shape (plus one for plain vertex colours), built on first use and
// kept for the life of the context.
class ShaderPrograms {
public:
    struct Program {
        GLuint Id = 0;
        GLint Matrix = -1;            // device pixels from local points
        GLint Size = -1;              // target size in pixels
        GLint TexMatrix = -1;         // texture coordinates of a root image
        std::vector<GLint> Locations; // per shader node, in walk order
    };

    explicit ShaderPrograms(const GlFunctions& gl) : gl_(gl) {}
    ~ShaderPrograms();
    ShaderPrograms(const ShaderPrograms&) = delete;
    ShaderPrograms& operator=(const ShaderPrograms&) = delete;

    // The program for the shader (null: vertex colours alone). With untinted, the vertex colours
    // are all opaque white and the program leaves them out (the shader's colour alone). A compile
    // or link error fails with an invalid-operation error carrying the GL log.
    const Program& For(const Shader* shader, bool untinted = false);

    // Sets the shader tree's uniforms on the bound program; textureFor gives the GL texture of an
    // image node (and sets its sampling). Uses texture units from 0 upwards.
    void SetUniforms(const Program& program, const Shader* shader,
                     const std::function<GLuint(const Shader&)>& textureFor) const;

    // The key of a tree shape.
    static std::string KeyOf(const Shader* shader);
    // Programs compiled and linked so far.
    size_t Built() const { return programs_.size(); }

private:
    GLuint Compile(GLenum type, const std::string& source);

    const GlFunctions& gl_;
    std::unordered_map<std::string, Program> programs_;
};

} // namespace lumbrix::canvas
