/*
 * Builds and caches GL programs for shader trees and sets their uniforms. For keys a tree with
 * KeyOf. On a miss, Emit writes one GLSL function per node into the fragment source, and
 * CollectNames lists the uniforms under the same pre-order numbering; their locations are stored
 * in Program::Locations. At draw time SetUniforms runs UniformSetter::Walk, which takes those
 * locations one by one. Emit, CollectNames and Walk must therefore visit children and list each
 * node's uniforms in exactly the same order. Texture units are handed out from 0 in walk order.
 */
#include "backends/canvas/ShaderPrograms.h"

#include "backends/canvas/RuntimeEffect.h"

#include "engine/util/Exceptions.h"

#include <array>
#include <cctype>

namespace lumbrix::canvas {

namespace {

// Renames every whole identifier `from` in source to `to`.
std::string RenameIdentifier(const std::string& source, const std::string& from, const std::string& to) {
    // Identifiers are runs of letters, digits and underscores, and each run is compared whole, so
    // renaming main leaves main2 or my_main untouched. Comments in the source are not skipped, so
    // a matching word there is renamed too.
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    std::string out;
    out.reserve(source.size() + 16);
    size_t i = 0;
    while (i < source.size()) {
        if (isIdent(source[i])) {
            size_t j = i;
            while (j < source.size() && isIdent(source[j])) {
                ++j;
            }
            std::string word = source.substr(i, j - i);
            out += word == from ? to : word;
            i = j;
        } else {
            out += source[i++];
        }
    }
    return out;
}

// GLSL expressions over premultiplied s (source) and d (destination). SrcOver example:
// s=(0.5,0,0,0.5) and d=(0,0,1,1) give (0.5,0,0.5,1). A mode not listed falls back to plain s.
std::string BlendFormula(BlendMode mode) {
    switch (mode) {
    case BlendMode::Src:
        return "s";
    case BlendMode::SrcOver:
        return "s + d * (1.0 - s.a)";
    case BlendMode::Plus:
        return "min(s + d, vec4(1.0))";
    case BlendMode::DstIn:
        return "d * s.a";
    case BlendMode::Modulate:
        return "s * d";
    }
    return "s";
}

// Emits the GLSL of a node and its children; returns the node's function name. Nodes are
// numbered in the same pre-order as the uniform walk.
std::string Emit(const Shader& shader, int& counter, std::string& code) {
    // The number is taken before any children are emitted, so a node precedes its subtree: for
    // Blend(Image, Gradient) the blend is s0, the image s1 and the gradient s2. Every function and
    // uniform name carries that number, which keeps repeated node kinds apart.
    const int i = counter++;
    const std::string n = std::to_string(i);
    const std::string fn = "s" + n;
    const auto& d = shader.GetData();
    switch (shader.GetKind()) {
    case Shader::Kind::Image:
        if (i == 0) {
            // At the root the vertex shader maps the coordinates (uTexMatrix), which keeps the
            // per-pixel work to a plain texture fetch.
            code += "uniform sampler2D t0;\nvec4 s0(vec2 p) { return texture(t0, p); }\n";
            break;
        }
        // Below the root, the node's own matrix m<n> maps the local point to texture coordinates
        // for each pixel.
        code += "uniform sampler2D t" + n + ";\nuniform mat4 m" + n + ";\n";
        code +=
            "vec4 " + fn + "(vec2 p) { return texture(t" + n + ", (m" + n + " * vec4(p, 0.0, 1.0)).xy); }\n";
        break;
    case Shader::Kind::GlTexture:
        code += "uniform sampler2D t" + n + ";\n";
        code += "vec4 " + fn + "(vec2 p) { " +
                std::string(d.Coverage ? "return vec4(texture(t" + n + ", p).r); }\n"
                                       : "return texture(t" + n + ", p); }\n");
        break;
    case Shader::Kind::LinearGradient:
        // g<n>[0] holds p0 in xy and p1 in zw; [1] and [2] hold the two unpremultiplied colours. t
        // is the projection of p onto p0→p1: p0=(0,0), p1=(10,0) and p=(5,3) give t=0.5. The max
        // keeps a zero-length gradient from dividing by zero, and the mixed colour is
        // premultiplied on return.
        code += "uniform vec4 g" + n + "[3];\n";
        code +=
            "vec4 " + fn + "(vec2 p) { vec2 a = g" + n + "[0].xy; vec2 e = g" + n +
            "[0].zw - a; float t = clamp(dot(p - a, e) / max(dot(e, e), 1e-20), 0.0, 1.0); vec4 c = mix(g" +
            n + "[1], g" + n + "[2], t); return vec4(c.rgb * c.a, c.a); }\n";
        break;
    case Shader::Kind::Runtime: {
        // Prefixing main and every declared uniform with r<n>_ lets two runtime effects, or the
        // same effect twice, share one fragment shader without clashing names.
        std::string source = RenameIdentifier(d.Effect->Source(), "main", "r" + n + "_main");
        for (const auto& name : d.Effect->UniformNames()) {
            source = RenameIdentifier(source, name, "r" + n + "_" + name);
        }
        code += source + "\nvec4 " + fn + "(vec2 p) { return r" + n + "_main(p); }\n";
        break;
    }
    case Shader::Kind::Blend: {
        // Source before destination, the same order CollectNames and Walk use.
        const std::string src = Emit(*d.Src, counter, code);
        const std::string dst = Emit(*d.Dst, counter, code);
        code += "vec4 " + fn + "(vec2 p) { vec4 s = " + src + "(p); vec4 d = " + dst + "(p); return " +
                BlendFormula(d.Mode) + "; }\n";
        break;
    }
    case Shader::Kind::ColorFilter: {
        // The child is emitted first but numbered after this node, so f<n> and o<n> carry the
        // filter's own number. The colour is unpremultiplied, multiplied by the matrix, clamped
        // and premultiplied again; a fully transparent pixel skips the division.
        const std::string child = Emit(*d.Src, counter, code);
        code += "uniform mat4 f" + n + ";\nuniform vec4 o" + n + ";\n";
        code += "vec4 " + fn + "(vec2 p) { vec4 c = " + child +
                "(p); if (c.a > 0.0) c.rgb /= c.a; c = clamp(c * f" + n + " + o" + n +
                ", 0.0, 1.0); return vec4(c.rgb * c.a, c.a); }\n";
        break;
    }
    }
    return fn;
}

// Uniform names of each node in walk order (several per node, flattened with a count).
void CollectNames(const Shader& shader, int& counter, std::vector<std::string>& names) {
    // Mirrors Emit's numbering and child order exactly; the resulting list is the order in which
    // Walk consumes locations.
    const std::string n = std::to_string(counter++);
    const auto& d = shader.GetData();
    switch (shader.GetKind()) {
    case Shader::Kind::Image:
        names.push_back("t" + n);
        // A root image uses the vertex shader's uTexMatrix instead of its own m0, matching Emit's
        // root case.
        names.push_back(n == "0" ? "uTexMatrix" : "m" + n);
        break;
    case Shader::Kind::GlTexture:
        names.push_back("t" + n);
        break;
    case Shader::Kind::LinearGradient:
        names.push_back("g" + n);
        break;
    case Shader::Kind::Runtime:
        for (const auto& name : d.Effect->UniformNames()) {
            names.push_back("r" + n + "_" + name);
        }
        break;
    case Shader::Kind::Blend:
        CollectNames(*d.Src, counter, names);
        CollectNames(*d.Dst, counter, names);
        break;
    case Shader::Kind::ColorFilter:
        CollectNames(*d.Src, counter, names);
        names.push_back("f" + n);
        names.push_back("o" + n);
        break;
    }
}

// ARGB bytes become r, g, b, a floats: 0x80FF0000 gives (1, 0, 0, 0.502).
std::array<float, 4> Unpremultiplied(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            ((argb >> 24) & 0xFF) / 255.0f};
}

// Column-major 4×4 of an affine map.
std::array<float, 16> ToMat4(const Affine& a) {
    // The columns follow GL's column-major layout, so x' = ScaleX·x + SkewX·y + TransX and y' =
    // SkewY·x + ScaleY·y + TransY.
    return {a.ScaleX, a.SkewY, 0, 0, a.SkewX, a.ScaleY, 0, 0, 0, 0, 1, 0, a.TransX, a.TransY, 0, 1};
}

// Walks the tree in CollectNames order. next indexes the stored locations, and unit is the next
// free texture unit, so the first texture lands on unit 0.
struct UniformSetter {
    const GlFunctions& gl;
    const std::vector<GLint>& locations;
    const std::function<GLuint(const Shader&)>& textureFor;
    size_t next = 0;
    int unit = 0;

    // Each call consumes one location. A uniform the linker dropped has location -1, which GL
    // ignores in a uniform call.
    GLint Take() { return locations[next++]; }

    void BindTexture(GLuint texture) {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.Uniform1i(Take(), unit);
        ++unit;
    }

    void Walk(const Shader& shader) {
        const auto& d = shader.GetData();
        switch (shader.GetKind()) {
        case Shader::Kind::Image: {
            BindTexture(textureFor(shader));
            // local point -> image pixel -> 0..1 texture coordinate
            const Affine toPixels = Invert(d.LocalMatrix);
            const Affine toUnit = Affine::Scale(1.0f / static_cast<float>(d.Image->Width()),
                                                1.0f / static_cast<float>(d.Image->Height())) *
                                  toPixels;
            const auto m = ToMat4(toUnit);
            gl.UniformMatrix4fv(Take(), 1, GL_FALSE, m.data());
            break;
        }
        case Shader::Kind::GlTexture:
            BindTexture(d.GlTexture);
            break;
        case Shader::Kind::LinearGradient: {
            const auto c0 = Unpremultiplied(d.Color0);
            const auto c1 = Unpremultiplied(d.Color1);
            const std::array<float, 12> values{d.P0.X, d.P0.Y, d.P1.X, d.P1.Y, c0[0], c0[1],
                                               c0[2],  c0[3],  c1[0],  c1[1],  c1[2], c1[3]};
            // Three vec4s in the layout Emit's gradient reads: the endpoints, then colour0, then
            // colour1.
            gl.Uniform4fv(Take(), 3, values.data());
            break;
        }
        case Shader::Kind::Runtime:
            // Values are paired with locations by position, so Uniforms[k] goes to the k-th name
            // from UniformNames.
            for (float value : d.Uniforms) {
                gl.Uniform1f(Take(), value);
            }
            break;
        case Shader::Kind::Blend:
            Walk(*d.Src);
            Walk(*d.Dst);
            break;
        case Shader::Kind::ColorFilter: {
            Walk(*d.Src);
            const auto& v = d.Matrix.Values;
            // c * f: row vector times matrix, so column j of f is row j of the colour matrix.
            const std::array<float, 16> f{v[0],  v[1],  v[2],  v[3],  v[5],  v[6],  v[7],  v[8],
                                          v[10], v[11], v[12], v[13], v[15], v[16], v[17], v[18]};
            gl.UniformMatrix4fv(Take(), 1, GL_FALSE, f.data());
            // The fifth entry of each colour-matrix row is that row's offset, uploaded to o<n>.
            gl.Uniform4f(Take(), v[4], v[9], v[14], v[19]);
            break;
        }
        }
    }
};

// uMatrix takes local points to target pixels, and the next line turns pixels into clip space with
// y flipped: with uSize=(200,100), pixel (50,25) becomes (-0.5, 0.5). uTexMatrix maps texture
// coordinates for a root image and is identity otherwise.
const char* kVertexShader = R"(
in vec2 aPosition;
in vec2 aTexCoord;
in vec4 aColor;
uniform mat4 uMatrix;
uniform vec2 uSize;
uniform mat4 uTexMatrix;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    vec2 px = (uMatrix * vec4(aPosition, 0.0, 1.0)).xy;
    gl_Position = vec4(px.x / uSize.x * 2.0 - 1.0, 1.0 - px.y / uSize.y * 2.0, 0.0, 1.0);
    vTexCoord = (uTexMatrix * vec4(aTexCoord, 0.0, 1.0)).xy;
    vColor = aColor;
}
)";

} // namespace

// Deletes every cached program through the same function table.
ShaderPrograms::~ShaderPrograms() {
    for (auto& [key, program] : programs_) {
        gl_.DeleteProgram(program.Id);
    }
}

// Only what changes the generated GLSL goes into the key. Tiling, filtering, matrices and colours
// are uniforms or texture state, so all images share the key I. A runtime effect embeds its whole
// source because that code is part of the program. Example: a blend of an image and a gradient
// gives B<mode>(I,G).
std::string ShaderPrograms::KeyOf(const Shader* shader) {
    if (shader == nullptr) {
        return "-";
    }
    const auto& d = shader->GetData();
    switch (shader->GetKind()) {
    case Shader::Kind::Image:
        return "I";
    case Shader::Kind::GlTexture:
        return d.Coverage ? "C" : "T";
    case Shader::Kind::LinearGradient:
        return "G";
    case Shader::Kind::Runtime:
        return "R{" + d.Effect->Source() + "}";
    case Shader::Kind::Blend:
        return "B" + std::to_string(static_cast<int>(d.Mode)) + "(" + KeyOf(d.Src.get()) + "," +
               KeyOf(d.Dst.get()) + ")";
    case Shader::Kind::ColorFilter:
        return "F(" + KeyOf(d.Src.get()) + ")";
    }
    return "?";
}

// The function table's header is prepended to each source. On failure the shader object is deleted
// and the info log, cut to the 2048-byte buffer, goes into the exception.
GLuint ShaderPrograms::Compile(GLenum type, const std::string& source) {
    GLuint id = gl_.CreateShader(type);
    const std::string full = std::string(gl_.ShaderHeader()) + source;
    const char* text = full.c_str();
    gl_.ShaderSource(id, 1, &text, nullptr);
    gl_.CompileShader(id);
    GLint ok = 0;
    gl_.GetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        gl_.GetShaderInfoLog(id, sizeof log, nullptr, log);
        gl_.DeleteShader(id);
        throw tarvel2d::InvalidOperationException(std::string("The canvas could not compile a shader: ") +
                                                  log);
    }
    return id;
}

const ShaderPrograms::Program& ShaderPrograms::For(const Shader* shader, bool untinted) {
    // Untinted has no meaning without a shader, so a null shader always gets the vertex-colour
    // program and key.
    untinted = untinted && shader != nullptr;
    // The U prefix marks the untinted variant, so one tree can have two cached programs.
    const std::string key = untinted ? "U" + KeyOf(shader) : KeyOf(shader);
    if (auto found = programs_.find(key); found != programs_.end()) {
        return found->second;
    }
    std::string fragment = untinted ? "in vec2 vTexCoord;\nout vec4 fragColor;\n"
                                    : "in vec2 vTexCoord;\nin vec4 vColor;\nout vec4 fragColor;\n";
    if (shader != nullptr) {
        int counter = 0;
        const std::string root = Emit(*shader, counter, fragment);
        // Untinted draws skip the colour varying altogether: the linker drops it, so the
        // rasteriser has one input less to interpolate per pixel.
        fragment += "void main() { fragColor = " + root +
                    (untinted ? "(vTexCoord); }\n" : "(vTexCoord) * vColor; }\n");
    } else {
        fragment += "void main() { fragColor = vColor; }\n";
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = 0;
    // If the fragment shader fails, the vertex shader already compiled is deleted before the error
    // is rethrown.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        gl_.DeleteShader(vs);
        throw;
    }
    Program program;
    program.Id = gl_.CreateProgram();
    gl_.AttachShader(program.Id, vs);
    gl_.AttachShader(program.Id, fs);
    // Attribute locations take effect only when bound before linking; this fixes aPosition,
    // aTexCoord and aColor at 0, 1 and 2.
    gl_.BindAttribLocation(program.Id, 0, "aPosition");
    gl_.BindAttribLocation(program.Id, 1, "aTexCoord");
    gl_.BindAttribLocation(program.Id, 2, "aColor");
    gl_.LinkProgram(program.Id);
    // The shaders can be deleted right after linking, because GL keeps them while they are
    // attached to the program.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(program.Id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        gl_.GetProgramInfoLog(program.Id, sizeof log, nullptr, log);
        gl_.DeleteProgram(program.Id);
        throw tarvel2d::InvalidOperationException(std::string("The canvas could not link a shader: ") + log);
    }
    // A uniform missing from the linked program gives -1 here, which later uniform calls ignore.
    program.Matrix = gl_.GetUniformLocation(program.Id, "uMatrix");
    program.Size = gl_.GetUniformLocation(program.Id, "uSize");
    program.TexMatrix = gl_.GetUniformLocation(program.Id, "uTexMatrix");
    if (shader != nullptr) {
        std::vector<std::string> names;
        int counter = 0;
        CollectNames(*shader, counter, names);
        for (const auto& name : names) {
            program.Locations.push_back(gl_.GetUniformLocation(program.Id, name.c_str()));
        }
    }
    // The returned reference points into the map; unordered_map keeps element references valid
    // across later insertions.
    return programs_.emplace(key, std::move(program)).first->second;
}

void ShaderPrograms::SetUniforms(const Program& program, const Shader* shader,
                                 const std::function<GLuint(const Shader&)>& textureFor) const {
    // Any root other than an image leaves uTexMatrix at identity, so vTexCoord is the raw texture
    // coordinate. A root image sets uTexMatrix during the walk instead.
    if (shader == nullptr || shader->GetKind() != Shader::Kind::Image) {
        const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        gl_.UniformMatrix4fv(program.TexMatrix, 1, GL_FALSE, identity.data());
    }
    if (shader == nullptr) {
        return;
    }
    // program must be the one For built for a tree with this same key, or the locations will not
    // line up with the walk.
    UniformSetter setter{gl_, program.Locations, textureFor};
    setter.Walk(*shader);
}

} // namespace lumbrix::canvas
