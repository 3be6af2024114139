/*
 * Declares the table of GL entry points the canvas calls, built once from one X-macro list.
 * LUMBRIX_GL_FUNCTIONS names each entry point with its return type and argument list, and applying
 * it to different macros yields both the function-pointer members here and the lookup code in
 * Load, so adding an entry to the list adds both at once. Each member starts as null and is filled
 * only by Load, which also records the context's version. Load has to run while the intended
 * context is current, and a table is only meant for the context it was loaded on. A
 * default-constructed table holds only null pointers, so calling one of them is invalid until Load
 * has filled it.
 */
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <string>

namespace lumbrix::canvas {

// Looks a GL entry point up by name (SDL_GL_GetProcAddress, OSMesaGetProcAddress, ...).
using GlLookup = std::function<void*(const char* name)>;

// The GL entry points the canvas uses, resolved once per context. The canvas never links GL
// directly, so the same code runs on a window's context and on an offscreen software one.
#define LUMBRIX_GL_FUNCTIONS(X)                                                                              \
    X(void, GetIntegerv, (GLenum, GLint*))                                                                   \
    X(const GLubyte*, GetString, (GLenum))                                                                   \
    X(GLenum, GetError, ())                                                                                  \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                      \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                       \
    X(void, Enable, (GLenum))                                                                                \
    X(void, Disable, (GLenum))                                                                               \
    X(void, BlendFunc, (GLenum, GLenum))                                                                     \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                \
    X(void, ClearStencil, (GLint))                                                                           \
    X(void, Clear, (GLbitfield))                                                                             \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                         \
    X(void, StencilFunc, (GLenum, GLint, GLuint))                                                            \
    X(void, StencilOp, (GLenum, GLenum, GLenum))                                                             \
    X(void, StencilMask, (GLuint))                                                                           \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                            \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                             \
    X(void, PixelStorei, (GLenum, GLint))                                                                    \
    X(void, Flush, ())                                                                                       \
    X(void, Finish, ())                                                                                      \
    X(void, GenTextures, (GLsizei, GLuint*))                                                                 \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                        \
    X(void, BindTexture, (GLenum, GLuint))                                                                   \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))        \
    X(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))     \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                          \
    X(void, ActiveTexture, (GLenum))                                                                         \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                                  \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                         \
    X(void, BindBuffer, (GLenum, GLuint))                                                                    \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                           \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                                      \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                                             \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                                    \
    X(void, BindVertexArray, (GLuint))                                                                       \
    X(void, EnableVertexAttribArray, (GLuint))                                                               \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                   \
    X(GLuint, CreateShader, (GLenum))                                                                        \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                             \
    X(void, CompileShader, (GLuint))                                                                         \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                           \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                          \
    X(void, DeleteShader, (GLuint))                                                                          \
    X(GLuint, CreateProgram, ())                                                                             \
    X(void, AttachShader, (GLuint, GLuint))                                                                  \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                             \
    X(void, LinkProgram, (GLuint))                                                                           \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                          \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                         \
    X(void, DeleteProgram, (GLuint))                                                                         \
    X(void, UseProgram, (GLuint))                                                                            \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                    \
    X(void, Uniform1i, (GLint, GLint))                                                                       \
    X(void, Uniform1f, (GLint, GLfloat))                                                                     \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                                            \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                          \
    X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                                    \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                   \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                                             \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                    \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                               \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                                   \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                       \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                                              \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                                            \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                                   \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                                              \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))

// Copied by value out of Load; a copy holds the same pointers and so serves the same context.
struct GlFunctions {
// One expansion per list entry, e.g. X(void, Viewport, (GLint, GLint, GLsizei, GLsizei)) becomes a
// null-initialised pointer named Viewport of that signature.
#define LUMBRIX_GL_MEMBER(ret, name, args) ret(APIENTRY* name) args = nullptr;
    // The member order follows the list order, and the lookup code in Load is expanded from the
    // same list, so entries added to the list are resolved and checked without further code.
    LUMBRIX_GL_FUNCTIONS(LUMBRIX_GL_MEMBER)
#undef LUMBRIX_GL_MEMBER

    // True on an OpenGL ES context; shaders are then written for GLSL ES 3.00 instead of GLSL 1.50.
    bool IsEs = false;
    // Read from GL_VERSION by Load; with MinorVersion it decides whether the context is accepted,
    // e.g. 3.2 or 4.5 on desktop and 3.0 or newer on ES.
    int MajorVersion = 0;
    int MinorVersion = 0;
    // The GL_VERSION text as reported, or "unknown" when the context returned none; it is quoted
    // in the refusal message.
    std::string Version;

    // Resolves every entry point through lookup on the current context and checks its version.
    // A missing entry point, or a context below OpenGL 3.2 core or OpenGL ES 3.0, fails with an
    // invalid-operation error.
    static GlFunctions Load(const GlLookup& lookup);

    // The shader header of this context's shading language.
    const char* ShaderHeader() const;
};

} // namespace lumbrix::canvas
