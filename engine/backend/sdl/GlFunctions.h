/*
 * Expands one macro list of type and name pairs into extern function pointers in engine::gl;
 * GlFunctions.cpp expands the same list to define them as null and to fill them in Load. The order
 * is fixed: make a context current, call Load, check its result, and only then call through the
 * pointers, because a call through a null one crashes. The pointers are globals, so loading again
 * replaces them for all users. To add a function, add an entry with its PFNGL...PROC type and its
 * name without the gl prefix.
 */
#pragma once
// The OpenGL 3.3 core entry points the window backend calls, looked up through SDL once a context
// is current. Only these functions are loaded, so the backend needs no loader library and links
// nothing from libGL at build time. Call them as gl::DrawElements(...), never as glDrawElements.
#include <string>

#include <GL/glcorearb.h>

// One list drives both the declarations and the loader, so they cannot drift apart.
#define CH_GL_FUNCTIONS(X)                                                          \
    X(PFNGLGETSTRINGPROC, GetString)                                                \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                            \
    X(PFNGLGETERRORPROC, GetError)                                                  \
    X(PFNGLVIEWPORTPROC, Viewport)                                                  \
    X(PFNGLSCISSORPROC, Scissor)                                                    \
    X(PFNGLENABLEPROC, Enable)                                                      \
    X(PFNGLDISABLEPROC, Disable)                                                    \
    X(PFNGLCLEARPROC, Clear)                                                        \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                              \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                        \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                            \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                              \
    X(PFNGLFINISHPROC, Finish)                                                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                              \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                        \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                              \
    X(PFNGLBUFFERDATAPROC, BufferData)                                              \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                        \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                    \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                              \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                    \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                            \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                      \
    X(PFNGLCREATESHADERPROC, CreateShader)                                          \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                          \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                        \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                            \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                  \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                          \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                        \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                          \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                              \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                            \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                          \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                        \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                              \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                              \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv)                                              \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                              \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                              \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                  \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                  \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                            \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                      \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                            \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                        \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                              \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                        \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                      \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                    \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                              \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                    \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                      \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                  \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                            \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                  \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                            \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)      \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                    \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                              \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                          \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)

namespace engine::gl {

// Turns the entry X(PFNGLCLEARPROC, Clear) into extern PFNGLCLEARPROC Clear, which is a pointer
// variable and not a function. The loader puts gl in front of the same name when it asks the
// driver, so this one is looked up as glClear. Without extern, each source file that includes this
// header would define its own set of pointers, and linking them together would fail on duplicate
// symbols.
#define CH_GL_DECLARE(type, name) extern type name;
// Takes no semicolon, because each expanded declaration brings its own. CH_GL_FUNCTIONS stays
// defined after this, since GlFunctions.cpp needs it for the definitions and again for the
// lookups. A misspelt name still compiles as long as its type exists, and can show up only when
// Load asks the driver for it. A type that does not belong to the name goes unnoticed even then,
// because the loader casts whatever address it receives.
CH_GL_FUNCTIONS(CH_GL_DECLARE)
#undef CH_GL_DECLARE

}  // namespace engine::gl

#include "engine/core/Result.h"

namespace engine {

// Only static functions: the pointers live in engine::gl and the flag behind loaded() in
// GlFunctions.cpp, so there is nothing to construct. After a failed Load the entries before the
// missing one hold new addresses, the missing one is null, and those after it keep what they had,
// which is null on a first load. Nothing here locks the pointers or the flag, so loading must be
// finished before another thread uses them.
class GlFunctions {
public:
    // Looks every function up in the current context. Names the first missing one (kind
    // Unavailable) when the driver lacks any of them; the table is unusable then.
    static Result<void> Load();
    // True only when the latest Load got through the whole list; a failed reload turns it false
    // even if an earlier one succeeded. It does not tell whether the context used for loading
    // still exists or is current.
    static bool loaded();
};

}  // namespace engine
