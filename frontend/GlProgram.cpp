/*
 * Turns a pair of shader sources into a linked program, gathering the driver's messages from both
 * compiles and the link in the caller's string.
 */
#include "frontend/GlProgram.h"

namespace frontend {

namespace {

// Adds the driver's messages about a shader or a program (through its glGet...InfoLog) to `log`.
void AppendInfoLog(GLuint object, void (*infoLog)(GLuint, GLsizei, GLsizei*, GLchar*), std::string* log) {
  // A longer message is cut to 2047 characters plus the terminating null.
  char buf[2048];
  infoLog(object, sizeof buf, nullptr, buf);
  *log += buf;
}

GLuint Compile(GLenum type, const char* src, std::string* log) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) AppendInfoLog(s, glGetShaderInfoLog, log);
  return s;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* log) {
  // The log may already hold text from an earlier build, so a failure shows as growth, not as a
  // non-empty log.
  const std::size_t before = log->size();
  const GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, log);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Still attached, the shaders are only flagged here; GL frees them when the program is deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) AppendInfoLog(p, glGetProgramInfoLog, log);
  if (!ok || log->size() != before) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace frontend
