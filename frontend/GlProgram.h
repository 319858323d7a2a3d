#pragma once
// Building GL shader programs, for every part of the front end that draws with its own shaders.
#include <string>

#include "frontend/Gl.h"

namespace frontend {

// Compiles a vertex and a fragment shader and links them: the program, or 0 with the driver's messages
// in `log` when either does not build.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* log);

}  // namespace frontend
