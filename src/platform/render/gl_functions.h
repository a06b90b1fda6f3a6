#pragma once
// The OpenGL functions the renderer and the window call, looked up in
// libOpenGL when the first GL context is made, so that a headless run never
// maps it. Include this only in the renderer's and the window's own files:
// inside namespace platform these pointers stand in for the header's
// functions of the same names. A GL function that is not listed here does
// not compile there.

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "platform/render/gl_library.h"

#define KX_GL_FUNCTIONS(X) \
  X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)               \
  X(glBindTexture) X(glBindVertexArray) X(glBlendFunc) X(glBlitFramebuffer) X(glBlendFuncSeparate) X(glBufferData)                   \
  X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glClearDepth) X(glCompileShader) X(glCreateProgram)  \
  X(glCreateShader) X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram)                 \
  X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc)         \
  X(glDepthMask) X(glDisable) X(glDrawArrays) X(glDrawArraysInstanced) X(glDrawBuffers) X(glEnable)             \
  X(glEnableVertexAttribArray) X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace)            \
  X(glGenBuffers) X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays)              \
  X(glGenerateMipmap) X(glGetFramebufferAttachmentParameteriv) X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog)           \
  X(glGetShaderiv) X(glGetString) X(glGetUniformLocation) X(glIsEnabled) X(glLinkProgram) X(glPixelStorei)      \
  X(glPolygonOffset) X(glReadBuffer) X(glReadPixels) X(glRenderbufferStorage) X(glRenderbufferStorageMultisample) X(glScissor) X(glShaderSource)    \
  X(glTexImage2D) X(glTexParameteri) X(glTexSubImage2D) X(glUniform1f) X(glUniform1i) X(glUniform2f)            \
  X(glUniform3fv) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram) X(glVertexAttribDivisor)                \
  X(glVertexAttribPointer) X(glViewport)

namespace platform {

#define KX_DECLARE_GL(fn) extern decltype(&::fn) fn;
KX_GL_FUNCTIONS(KX_DECLARE_GL)
#undef KX_DECLARE_GL

}  // namespace platform
