#pragma once
// Draws the engine's rendering model with OpenGL 3.3 core: every active camera in depth order, the
// sky of the current scene, the mesh renderers with their materials, one directional light with an
// optional shadow map, and linear fog; then the UI over it. Needs a current GL context for its whole life.
//
// One frame, in this order: the sky baked into a cube map if the scene set a new one, the shadow pass
// (depth from the light), then for each camera its clear, the opaque pass near to far (the meshes drawn
// one by one, then the static batches), the sky where no mesh is, the transparent pass (far to near) and
// the particles, then the scaled picture is stretched to the window, and last the UI pass at the
// window's own resolution. Static geometry is merged into batches on its own (frontend/StaticBatches.h).
#include <functional>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>

#include "frontend/Gl.h"
#include "frontend/Pictures.h"

namespace engine {
class Camera;
struct SkyMaterial;
}  // namespace engine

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
  // Draws the UI over the finished scene, into the window at its full size (the desktop's widget tree).
  using UiPass = std::function<void()>;
  // Draws into the default framebuffer of size width x height.
  void Draw(int width, int height, const Options& options, const UiPass& ui = {});

  // The GL texture of a picture (0 when there is none), made on first use; `aspect` gets width / height.
  GLuint Texture(const std::string& name, float* aspect = nullptr);

  struct Stats {
    int cameras = 0;
    int meshes = 0;         // visible mesh renderers
    int batchedMeshes = 0;  // of them, those drawn in the static batches
    int drawCalls = 0;
    int triangles = 0;        // handed to the GL, before culling the faces turned away
    int shadowTriangles = 0;  // of them, those of the shadow map
  };
  Stats lastStats() const { return stats_; }

 private:
  struct Impl;
  struct Frame;     // what every pass of one frame shares
  struct View;      // one camera's matrices
  struct DrawItem;  // one mesh renderer to draw this frame

  Frame BeginFrame(int width, int height, const Options& options);
  void ShadowPass(Frame& frame, const Options& options);
  void BindSceneTarget(const Frame& frame);
  void ClearToBlack();
  static View ViewOf(const engine::Camera& camera, const Frame& frame);
  static View SkyBackdrop(const Frame& frame);
  void ClearForCamera(const engine::Camera& camera, const View& view);
  void BakeSky(const engine::SkyMaterial& sky);
  void SkyPass(const View& view);
  void OpaquePass(Frame& frame, const View& view);
  void BatchPass(const View& view);
  void TransparentPass(Frame& frame, const View& view);
  void ParticlePass(const View& view);
  void UseMeshShader(const Frame& frame, const View& view);
  void DrawMesh(const DrawItem& item, const glm::vec3& eye);
  void DrawTriangles(GLsizei indexCount, GLsizei firstIndex);  // from the bound vertex array
  void ScaleToWindow(const Frame& frame);

  std::unique_ptr<Impl> impl_;
  PictureLibrary& pictures_;
  struct Tex {
    GLuint id = 0;
    float aspect = 1;
  };
  std::map<std::string, Tex> textures_;
  bool ok_ = false;
  float anisotropy_ = 1;  // of the pictures' filtering
  GLint minFilter_ = GL_LINEAR_MIPMAP_LINEAR;
  // The baked sky's faces: texels along a side (512: about two pixels of the view each) and their filter.
  int skyFace_ = 512;
  GLint skyFilter_ = GL_LINEAR;
  int flushTriangles_ = 0;  // hand the drawing over after this many triangles; 0: only at the end
  int unflushedTriangles_ = 0;
  Stats stats_;
};

}  // namespace frontend
