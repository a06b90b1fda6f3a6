/*
 * Builds a GL program from desktop GLSL sources. linkProgram sends both stages through compile and
 * stops at the first failure, handing back 0 and the driver's log, with the objects made so far
 * deleted.
 */
#include "platform/render/gl_shader.h"

#include "platform/render/gl_functions.h"

#include <cstring>

#include "platform/render/gl_renderer.h"

namespace platform {

namespace {

GLuint compile(GLenum stage, const char* source, std::string* error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled, so it reads as an empty string if the driver writes nothing; a message past
    // 1023 characters is cut.
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint linkProgram(const char* vertex, const char* fragment, std::string* error) {
  // On an ES context (a browser's, or a phone's) the same code with the ES header.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // An ES version string begins with these nine characters, as in "OpenGL ES 3.0". A null version
  // counts as desktop.
  const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
  const std::string vertexCode = es ? GlRenderer::esShaderSource(vertex) : vertex;
  const std::string fragmentCode = es ? GlRenderer::esShaderSource(fragment) : fragment;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexCode.c_str(), error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentCode.c_str(), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion and goes with the program, so neither
  // outcome of the link has shaders to clean up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace platform
