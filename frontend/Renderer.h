#pragma once
// Draws the engine's rendering model with OpenGL 3.3 core: every active camera in depth order, the
// sky of the current scene, the mesh renderers with their materials, one directional light with an
// optional shadow map, and linear fog. Needs a current GL context for its whole life.
#include <map>
#include <memory>
#include <string>

#include "frontend/Gl.h"
#include "frontend/Pictures.h"

namespace frontend {

class Renderer {
 public:
  explicit Renderer(PictureLibrary& pictures);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool ok() const { return ok_; }  // the shaders compiled and linked

  struct Options {
    bool shadows = true;
    float renderScale = 1;  // the scene is drawn at this fraction of the window and scaled up
  };
  // Draws into the default framebuffer of size width x height.
  void Draw(int width, int height, const Options& options);

  // The GL texture of a picture (0 when there is none), made on first use; `aspect` gets width / height.
  GLuint Texture(const std::string& name, float* aspect = nullptr);

  struct Stats {
    int cameras = 0;
    int meshes = 0;
    int drawCalls = 0;
  };
  Stats lastStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  PictureLibrary& pictures_;
  struct Tex {
    GLuint id = 0;
    float aspect = 1;
  };
  std::map<std::string, Tex> textures_;
  bool ok_ = false;
  Stats stats_;
};

}  // namespace frontend
