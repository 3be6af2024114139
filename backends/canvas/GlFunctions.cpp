/*
 * Builds the table of GL entry points for one context and refuses contexts too old for the canvas.
 * Load resolves each name in LUMBRIX_GL_FUNCTIONS through the caller's lookup and then reads
 * GL_VERSION through the just-resolved GetString, so resolution has to come first. ParseVersion
 * splits that string into its flavour and version numbers, and Load accepts ES 3.0 or newer, or
 * desktop 3.2 or newer with a core profile. ShaderHeader then picks the GLSL header matching the
 * flavour found.
 */
#include "backends/canvas/GlFunctions.h"

#include "engine/util/Exceptions.h"

#include <cstdio>

namespace lumbrix::canvas {

namespace {

// "OpenGL ES 3.0 Mesa ..." or "4.5 (Core Profile) Mesa ...".
bool ParseVersion(const std::string& text, bool& isEs, int& major, int& minor) {
    // A prefix test: "OpenGL ES 3.0 Mesa" gives isEs true and scans "3.0 Mesa" to 3 and 0, while
    // "4.5 (Core Profile)" is scanned from its start to 4 and 5.
    const std::string esPrefix = "OpenGL ES ";
    isEs = text.rfind(esPrefix, 0) == 0;
    const char* digits = text.c_str() + (isEs ? esPrefix.size() : 0);
    // Only a string with both numbers counts as parsed.
    return std::sscanf(digits, "%d.%d", &major, &minor) == 2;
}

} // namespace

GlFunctions GlFunctions::Load(const GlLookup& lookup) {
    // An empty lookup would be called for every entry point.
    if (!lookup) {
        throw tarvel2d::ArgumentNullException("lookup");
    }
    GlFunctions gl;
// Each expansion casts the looked-up pointer to that entry point's own signature, e.g.
// lookup("glViewport"); the first missing name throws and the half-filled table is dropped.
#define LUMBRIX_GL_RESOLVE(ret, name, args)                                                                  \
    gl.name = reinterpret_cast<ret(APIENTRY*) args>(lookup("gl" #name));                                     \
    if (gl.name == nullptr) {                                                                                \
        throw tarvel2d::InvalidOperationException("The GL context has no gl" #name ".");                     \
    }
    LUMBRIX_GL_FUNCTIONS(LUMBRIX_GL_RESOLVE)
#undef LUMBRIX_GL_RESOLVE

    const GLubyte* version = gl.GetString(GL_VERSION);
    // "unknown" does not parse, so such a context is refused with that word in the message.
    gl.Version = version != nullptr ? reinterpret_cast<const char*>(version) : "unknown";
    bool parsed = ParseVersion(gl.Version, gl.IsEs, gl.MajorVersion, gl.MinorVersion);
    bool enough = false;
    if (parsed && gl.IsEs) {
        enough = gl.MajorVersion >= 3;
    } else if (parsed) {
        GLint profile = 0;
        // A context that rejects the query leaves profile at 0 and is refused.
        gl.GetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        gl.GetError(); // older contexts do not know the query
        // 3.1 fails, while 3.2 and 4.0 pass.
        bool atLeast32 = gl.MajorVersion > 3 || (gl.MajorVersion == 3 && gl.MinorVersion >= 2);
        enough = atLeast32 && (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    if (!enough) {
        throw tarvel2d::InvalidOperationException(
            "The canvas needs OpenGL 3.2 core or OpenGL ES 3.0; the context is " + gl.Version + ".");
    }
    return gl;
}

const char* GlFunctions::ShaderHeader() const {
    return IsEs ? "#version 300 es\nprecision highp float;\n" : "#version 150\n";
}

} // namespace lumbrix::canvas
