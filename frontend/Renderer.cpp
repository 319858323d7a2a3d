#include "frontend/Renderer.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "frontend/GlProgram.h"
#include "frontend/Meshes.h"
#include "frontend/StaticBatches.h"
#include "platform/Log.h"
#include "platform/render/Render.h"

namespace frontend {

namespace {

constexpr int kCpuFlushTriangles = 6000;  // see Renderer::DrawTriangles
// The shadow map: a square of the ground round a point ahead of the camera, seen from the sun. It moves in
// steps of kShadowStep metres across the sun's view (a whole number of texels, so that the edges do not
// crawl), and between steps the static geometry's depths are kept from frame to frame. Wherever the point
// lies within a step, the map covers kShadowReach metres round it.
constexpr int kShadowSize = 1152;
constexpr float kShadowTexel = 1.0f / 12;  // metres
constexpr float kShadowHalf = kShadowSize * kShadowTexel / 2;
constexpr float kShadowStep = 6.0f;
constexpr float kShadowReach = kShadowHalf - kShadowStep / 2;
constexpr float kShadowDepth = 250.0f;  // along the sun, centred on the square
constexpr float kShadowDepthStep = 50.0f;
// The haze under a sky, as fractions of the camera's far clip plane.
constexpr float kHazeStart = 0.15f;
constexpr float kHazeEnd = 0.95f;
// A static batch wider than this (the ground) is mostly behind the rest of the world: drawn after it.
constexpr float kBackdropRadius = 100.0f;

// The lit mesh shader. All of the lighting but the shadow is worked out per vertex (it is the same across a
// flat face): the sky's and the glow's part, and what the sun adds where it reaches. Per pixel there are the
// picture, one filtered shadow tap and the haze. A CPU rasteriser pays for every value carried from the
// vertices to the pixels, so they are few: the haze goes by the depth along the view, which is carried
// exactly, rather than by the distance. It is built four times, with and without a picture (TEXTURED) and
// the shadow tap (SHADOWED), so that no pixel branches on a uniform, and a frame without shadows does not
// pay for the tap (on llvmpipe about a third of a plain pixel's cost).
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Colour and glow of a batch's vertices; a mesh drawn on its own leaves them at white and black.
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;  // world to shadow-map texture coordinates, depth bias included
uniform vec4 uDepthRow;   // world to the depth along the view
uniform vec4 uUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vAmbient;  // the sky's light (and, without a picture, the glow)
out vec3 vSun;      // what the sun adds where no shadow falls
out vec4 vShadow;   // the shadow map's coordinates, and the depth along the view
flat out float vAlpha;
#ifdef TEXTURED
out vec2 vUv;
flat out vec3 vEmission;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec4 base = uColor * aColor;
  vec3 n = normalize(uNormalMat * aNormal);
  // Sky light from above, a little bounce from below: faces turned from the sun keep their shape.
  vAmbient = base.rgb * uAmbient * (0.8 + 0.3 * n.y);
  vSun = base.rgb * uLightColor * max(dot(n, -uLightDir), 0.0);
  vAlpha = base.a;
#ifdef TEXTURED
  vUv = aUv * uUv.xy + uUv.zw;
  vEmission = uEmission + aEmission;
#else
  vAmbient += uEmission + aEmission;
#endif
#ifdef SHADOWED
  vShadow = vec4((uShadowMat * w).xyz, dot(uDepthRow, w));
#else
  vShadow = vec4(0.0, 0.0, 0.0, dot(uDepthRow, w));
#endif
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(
in vec3 vAmbient;
in vec3 vSun;
in vec4 vShadow;
flat in float vAlpha;
#ifdef TEXTURED
in vec2 vUv;
flat in vec3 vEmission;
uniform sampler2D uTex;
#endif
#ifdef SHADOWED
uniform sampler2DShadow uShadow;
#endif
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, 1 / (end - start); no fog: far beyond any pixel
out vec4 fragColor;
void main() {
  // One linear-filtered comparison: four texels blended, a soft edge. Outside the map (its border is the
  // farthest depth) everything is lit.
#ifdef SHADOWED
  float lit = texture(uShadow, vec3(vShadow.xy, min(vShadow.z, 1.0)));
#else
  float lit = 1.0;
#endif
  vec3 c = vAmbient + vSun * lit;
  float alpha = vAlpha;
#ifdef TEXTURED
  vec4 picture = texture(uTex, vUv);
  c = c * picture.rgb + vEmission;
  alpha *= picture.a;
#endif
  float f = clamp(1.0 - (vShadow.w - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, c, f * f * (3.0 - 2.0 * f)), alpha);
}
)";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// The sky's colour for each view direction, worked out once per sky into the six faces of a cube map
// (it is the dearest shader per pixel: noise for the clouds, a hash for the stars, the sun's glow): one
// triangle over a face, its direction from uInvViewProj.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform int uProcedural;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uClouds;
uniform float uStars;
out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w);
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) c = mix(uHorizon, uTop, pow(y, uProcedural != 0 ? 0.45 : 0.6));
  else c = mix(uHorizon, uBottom, pow(-y, 0.35));
  if (uProcedural != 0) {
    vec3 toSun = normalize(-uSunDir);
    float d = dot(dir, toSun);
    float disc = smoothstep(cos(uSunSize * 1.2), cos(uSunSize * 0.9), d);
    float glow = pow(max(d, 0.0), 64.0) * 0.45 + pow(max(d, 0.0), 6.0) * 0.12;
    float haze = 1.0 - abs(y);
    c += uSunColor * (glow + haze * haze * 0.06 * max(toSun.y, 0.1));
    c = mix(c, uSunColor * 1.2, disc * step(0.0, y + 0.02));
  }
  if (y > 0.0 && uStars > 0.0) {
    vec2 cell = floor(dir.xz / (y + 0.3) * 90.0);
    float star = step(0.996, Hash(cell)) * smoothstep(0.05, 0.3, y);
    c += vec3(star * uStars * (0.6 + 0.4 * Hash(cell + 7.0)));
  }
  if (y > 0.0 && uClouds > 0.0) {
    // A flat layer of soft cloud over the world, thinning toward the horizon where it gets too far.
    vec2 p = dir.xz / (y + 0.08) * 1.6;
    float n = Noise(p) * 0.6 + Noise(p * 2.7 + 3.1) * 0.3 + Noise(p * 6.1 - 1.7) * 0.1;
    float cover = smoothstep(1.0 - uClouds * 0.75, 1.05 - uClouds * 0.45, n) * smoothstep(0.0, 0.25, y);
    vec3 cloud = mix(uHorizon, vec3(1.0), 0.65) + uSunColor * 0.08;
    c = mix(c, cloud, cover * 0.85);
  }
  fragColor = vec4(c, 1.0);
}
)";

// The sky as the camera sees it: one triangle over the screen on the far plane (only where no mesh is),
// the view direction worked out per vertex, one look-up in the baked cube per pixel.
const char* kSkyCubeVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyCubeFs = R"(#version 330 core
in vec3 vDir;
uniform samplerCube uSky;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uSky, vDir).rgb, 1.0); }
)";

// Particles: camera-facing squares built on the CPU, one batch a frame, a soft round spot each.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFs = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  float glow = (1.0 - r) * (1.0 - r);
  fragColor = vec4(vColor.rgb * vColor.a * glow, 1.0);
}
)";

bool RasterisesOnTheCpu() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view who = renderer ? renderer : "";
  return who.find("llvmpipe") != who.npos || who.find("softpipe") != who.npos;
}

// The anisotropic filtering the pictures get: kAnisotropy, or as much as the GL offers below it; 1 when it
// has none (the filter is in GL 4.6 and in an extension that nearly every driver has).
constexpr float kAnisotropy = 8;
float MaxAnisotropy() {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  bool offered = false;
  for (GLint i = 0; i < count && !offered; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    offered = name && (std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0 ||
                       std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0);
  }
  if (!offered) return 1;
  GLfloat most = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
  return std::clamp(most, 1.0f, kAnisotropy);
}

GLuint Link(const char* vs, const char* fs, const char* what) {
  std::string log;
  const GLuint p = BuildProgram(vs, fs, &log);
  if (!p) engine::Log::Error(fmt::format("renderer: the {} shader does not build: {}", what, log));
  return p;
}

glm::vec3 Rgb(const engine::Color& c) {
  return {c.r, c.g, c.b};
}

// The six planes of a view-projection's frustum (Gribb and Hartmann), each pointing inward.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool Touches(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

struct ParticleVertex {
  float position[3];
  float color[4];
  float corner[2];
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;  // a static batch's: of its nearest version
  // A static batch's versions one after the other in the index buffer: where each starts, and how many
  // indices it has (0: drawn as the one before).
  std::array<GLsizei, StaticBatches::kVersions> versionFirst{}, versionCount{};

  struct Range {
    GLsizei first = 0, count = 0;  // indices
  };
  // The version of a static batch to draw when its nearest point is `distance` from the eye.
  Range VersionFor(float distance) const {
    Range r{0, count};
    for (std::size_t v = 1; v < versionCount.size() && distance >= StaticBatches::kVersionFrom[v]; ++v)
      if (versionCount[v] > 0) r = {versionFirst[v], versionCount[v]};
    return r;
  }
};

}  // namespace

struct Renderer::DrawItem {
  const engine::MeshRenderer* renderer;
  const engine::Material* material;
  glm::mat4 model;
  float depth;  // how far it is, for sorting
  glm::vec3 centre{0};
  float radius = 0;  // a sphere round the unit mesh as the model matrix places it

  // Blended over what is behind it, after every opaque mesh.
  bool seeThrough() const { return material && material->color.a < 0.999f; }
};

struct Renderer::Frame {
  int width = 1, height = 1;  // the window
  bool scaled = false;        // drawn into the scene framebuffer, then stretched over the window
  int sceneWidth = 1, sceneHeight = 1;
  float aspect = 1;
  glm::vec3 lightDir{0, -1, 0};
  glm::vec3 lightColor{1, 1, 1};
  bool lightShadows = true;
  std::vector<DrawItem> draws;  // the meshes drawn one by one (the rest are in the static batches)
  bool anyMesh = false;
  glm::mat4 lightViewProj{1};
  bool haveShadow = false;
};

struct Renderer::View {
  glm::mat4 view{1};
  glm::mat4 proj{1};
  glm::mat4 viewProj{1};
  glm::vec3 eye{0, 0, 0};
  float farClip = 1000;
  bool drawSky = false;
};

namespace {

// The lit mesh shader, one build of it, with its uniforms' locations.
struct LitProgram {
  GLuint id = 0;
  GLint uModel = -1, uNormalMat = -1, uViewProj = -1, uShadowMat = -1, uUv = -1, uColor = -1, uEmission = -1,
        uLightDir = -1, uDepthRow = -1, uTex = -1, uShadow = -1, uLightColor = -1, uAmbient = -1, uFogColor = -1,
        uFogRange = -1;

  void Build(bool textured, bool shadowed) {
    const std::string defines = std::string("#version 330 core\n") + (textured ? "#define TEXTURED\n" : "") +
                                (shadowed ? "#define SHADOWED\n" : "");
    const std::string what = std::string(textured ? "textured mesh" : "mesh") + (shadowed ? " with shadows" : "");
    id = Link((defines + kMeshVs).c_str(), (defines + kMeshFs).c_str(), what.c_str());
    if (!id) return;
    const auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    uModel = at("uModel");
    uNormalMat = at("uNormalMat");
    uViewProj = at("uViewProj");
    uShadowMat = at("uShadowMat");
    uUv = at("uUv");
    uColor = at("uColor");
    uEmission = at("uEmission");
    uLightDir = at("uLightDir");
    uDepthRow = at("uDepthRow");
    uTex = at("uTex");
    uShadow = at("uShadow");
    uLightColor = at("uLightColor");
    uAmbient = at("uAmbient");
    uFogColor = at("uFogColor");
    uFogRange = at("uFogRange");
  }
};

}  // namespace

struct Renderer::Impl {
  std::array<LitProgram, 4> lit;  // [picture + 2 * shadow tap]
  const LitProgram* litInUse = nullptr;
  bool shadowed = false;  // this camera's meshes read the shadow map
  GLuint depth = 0, sky = 0, skyCube = 0, particle = 0, emptyVao = 0;
  GLint cInvViewProj = -1;
  // The current sky baked into a cube map, and the values it was baked from.
  GLuint skyTex = 0, skyFbo = 0;
  std::optional<engine::SkyMaterial> bakedSky;
  GLuint particleVao = 0, particleVbo = 0;
  GLint pViewProj = -1;
  std::array<GpuMesh, std::size(engine::kMeshKinds)> meshes{};
  GLuint shadowFbo = 0, shadowTex = 0;          // this frame's map: the kept one, and what moves drawn onto it
  GLuint keptShadowFbo = 0, keptShadowTex = 0;  // the static batches' depths, kept while the map stays put
  bool keptShadowValid = false;
  glm::mat4 keptShadowFor{0};           // the light's matrix it was drawn with
  std::uint64_t keptShadowChanges = 0;  // the batches' changes() it was drawn after
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  GLint dModel = -1, dLightViewProj = -1;
  StaticBatches batches;
  // Kept from frame to frame, so that a frame allocates nothing once the scene has settled.
  std::vector<engine::MeshRenderer*> visible;
  std::vector<StaticBatches::Loose> loose;
  std::vector<DrawItem> draws;
  std::vector<const DrawItem*> seeThrough;
  std::vector<DrawItem*> solid;
  std::vector<ParticleVertex> particles;
  struct ChunkInView {
    bool backdrop;
    float distance;  // from the eye to its centre
    const StaticBatches::Key* key;
    const StaticBatches::Chunk* chunk;
  };
  std::vector<ChunkInView> chunksInView;

  ~Impl() {
    const auto free = [](GpuMesh& m) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
    };
    for (GpuMesh& m : meshes) free(m);
    for (auto& [kind, m] : coarser) free(m);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleVbo);
    glDeleteProgram(particle);
    for (const LitProgram& p : lit) glDeleteProgram(p.id);
    glDeleteProgram(depth);
    glDeleteProgram(sky);
    glDeleteProgram(skyCube);
    glDeleteTextures(1, &skyTex);
    glDeleteFramebuffers(1, &skyFbo);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &keptShadowFbo);
    glDeleteTextures(1, &keptShadowTex);
    FreeScene();
  }

  void FreeScene() {
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneW = sceneH = 0;
  }

  // The round meshes with fewer segments, for the ones drawn on their own far away; made on first use.
  std::map<std::pair<engine::MeshKind, int>, GpuMesh> coarser;

  const GpuMesh& MeshFor(engine::MeshKind kind, int segments) {
    if (!IsRound(kind) || segments >= kRoundSegments) return meshes[static_cast<std::size_t>(kind)];
    auto [it, fresh] = coarser.try_emplace({kind, segments});
    if (fresh) Upload(MakeMesh(kind, segments), it->second);
    return it->second;
  }

  static void Upload(const MeshData& d, GpuMesh& m) {
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(d.indices.size());
  }

  // Sends the chunks the last update rebuilt to the GPU, then lets go of their vertices on the CPU.
  void UploadBatches() {
    for (auto& [key, chunk] : batches.chunks()) {
      if (!chunk.rebuilt) continue;
      if (!chunk.gpu) chunk.gpu = NewBatchBuffers();
      auto* g = static_cast<GpuMesh*>(chunk.gpu.get());
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(chunk.vertices.size() * sizeof(BatchVertex)),
                   chunk.vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
      std::vector<std::uint32_t>& all = chunk.versions[0];
      for (std::size_t v = 0; v < chunk.versions.size(); ++v) {
        g->versionFirst[v] = static_cast<GLsizei>(v == 0 ? 0 : all.size());
        g->versionCount[v] = static_cast<GLsizei>(chunk.versions[v].size());
        if (v > 0) all.insert(all.end(), chunk.versions[v].begin(), chunk.versions[v].end());
      }
      g->count = g->versionCount[0];
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)), all.data(),
                   GL_STATIC_DRAW);
      chunk.vertices = {};
      for (std::vector<std::uint32_t>& v : chunk.versions) v = {};
    }
    glBindVertexArray(0);
  }

  static std::shared_ptr<void> NewBatchBuffers() {
    auto* g = new GpuMesh;
    glGenVertexArrays(1, &g->vao);
    glBindVertexArray(g->vao);
    glGenBuffers(1, &g->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glGenBuffers(1, &g->ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, emission)));
    return std::shared_ptr<void>(g, [](void* p) {
      auto* mesh = static_cast<GpuMesh*>(p);
      glDeleteVertexArrays(1, &mesh->vao);
      glDeleteBuffers(1, &mesh->vbo);
      glDeleteBuffers(1, &mesh->ebo);
      delete mesh;
    });
  }

  // The build of the lit shader for a mesh with or without a picture, made current.
  const LitProgram& UseLit(bool textured) {
    const LitProgram& p = lit[(textured ? 1 : 0) + (shadowed ? 2 : 0)];
    if (litInUse != &p) {
      glUseProgram(p.id);
      litInUse = &p;
    }
    return p;
  }

  bool EnsureScene(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return true;
    FreeScene();
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      engine::Log::Warning("renderer: cannot draw at a scaled resolution; drawing at the window's");
      FreeScene();
      return false;
    }
    sceneW = w;
    sceneH = h;
    return true;
  }

  // A depth texture read with hardware comparison and linear filtering (one tap blends four texels), its
  // border at the farthest depth so that what lies outside it is lit; filled with the farthest depth.
  static GLuint NewShadowTexture(int size) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const std::vector<float> farthest(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 1.0f);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, farthest.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return tex;
  }

  bool EnsureShadowMap() {
    if (shadowFbo) return true;
    if (NewDepthTarget(shadowTex, shadowFbo) && NewDepthTarget(keptShadowTex, keptShadowFbo)) return true;
    engine::Log::Warning("renderer: no shadow map on this GL; shadows are off");
    for (GLuint* fbo : {&shadowFbo, &keptShadowFbo}) glDeleteFramebuffers(1, fbo);
    for (GLuint* tex : {&shadowTex, &keptShadowTex}) glDeleteTextures(1, tex);
    shadowFbo = shadowTex = keptShadowFbo = keptShadowTex = 0;
    return false;
  }

  // A shadow map's texture and the framebuffer that draws into it; false when the GL cannot.
  static bool NewDepthTarget(GLuint& tex, GLuint& fbo) {
    tex = NewShadowTexture(kShadowSize);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
  }
};

Renderer::Renderer(PictureLibrary& pictures) : impl_(std::make_unique<Impl>()), pictures_(pictures) {
  Impl& m = *impl_;
  for (std::size_t i = 0; i < m.lit.size(); ++i) m.lit[i].Build(i % 2 == 1, i >= 2);
  m.depth = Link(kDepthVs, kDepthFs, "shadow");
  m.sky = Link(kSkyVs, kSkyFs, "sky");
  m.skyCube = Link(kSkyCubeVs, kSkyCubeFs, "baked sky");
  m.cInvViewProj = glGetUniformLocation(m.skyCube, "uInvViewProj");
  m.particle = Link(kParticleVs, kParticleFs, "particle");
  ok_ = std::all_of(m.lit.begin(), m.lit.end(), [](const LitProgram& p) { return p.id != 0; }) && m.depth && m.sky &&
        m.skyCube && m.particle;
  if (RasterisesOnTheCpu()) {
    // Settings of its own for a CPU rasteriser (llvmpipe), each measured there:
    // - no anisotropic filtering: it offers it, but even at 2x it doubles the cost of a frame;
    // - a picture reads the nearer of two mip levels instead of blending both: a few milliseconds less a
    //   frame, and the bands where the level changes are hard to see under the haze;
    // - the sky reads one texel of faces twice as fine instead of blending four: the same picture, about a
    //   millisecond of CPU less a frame, for a bake four times the size when a scene sets its sky (about
    //   0.3 s instead of 0.1 on two threads);
    // - the drawing is handed over in parts (DrawTriangles);
    // - it allocates megabytes of vertex and bin buffers every frame, which malloc's defaults hand back to
    //   the system and fault in again page by page the next frame: kept in the heap, a frame reuses them.
    minFilter_ = GL_LINEAR_MIPMAP_NEAREST;
    skyFace_ = 1024;
    skyFilter_ = GL_NEAREST;
    flushTriangles_ = kCpuFlushTriangles;
    mallopt(M_MMAP_THRESHOLD, 128 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  } else {
    anisotropy_ = MaxAnisotropy();
  }
  glGenVertexArrays(1, &m.particleVao);
  glBindVertexArray(m.particleVao);
  glGenBuffers(1, &m.particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.particleVbo);
  {
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
  }
  glBindVertexArray(0);
  m.pViewProj = glGetUniformLocation(m.particle, "uViewProj");
  for (auto kind : engine::kMeshKinds) Impl::Upload(MakeMesh(kind), m.meshes[static_cast<std::size_t>(kind)]);
  glGenVertexArrays(1, &m.emptyVao);
  if (!ok_) return;
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // the baked sky's faces blend across their edges
  m.dModel = glGetUniformLocation(m.depth, "uModel");
  m.dLightViewProj = glGetUniformLocation(m.depth, "uLightViewProj");
}

Renderer::~Renderer() {
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

GLuint Renderer::Texture(const std::string& name, float* aspect) {
  if (name.empty()) return 0;
  auto it = textures_.find(name);
  if (it == textures_.end()) {
    Tex t;
    if (const Picture* p = pictures_.Find(name)) {
      // Rows go bottom first, so that v = 0 is the bottom of the picture.
      std::vector<std::uint8_t> flipped(p->rgba.size());
      const std::size_t row = static_cast<std::size_t>(p->width) * 4;
      for (int y = 0; y < p->height; ++y)
        std::copy_n(p->rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(p->height - 1 - y)));
      glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      // Mipmapped, and anisotropic where the GL has it: stripes and kerbs seen at a grazing angle far away
      // blend into their average colour instead of shimmering in moiré.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter_);
      if (anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, anisotropy_);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      t.aspect = p->height > 0 ? static_cast<float>(p->width) / static_cast<float>(p->height) : 1.0f;
    }
    it = textures_.emplace(name, t).first;
  }
  if (aspect) *aspect = it->second.aspect;
  return it->second.id;
}

void Renderer::Draw(int width, int height, const Options& options, const UiPass& ui) {
  stats_ = {};
  Frame frame = BeginFrame(width, height, options);
  if (ok_) {
    if (const auto& sky = engine::RenderSettings::Current().skybox) BakeSky(*sky);
    ShadowPass(frame, options);
    BindSceneTarget(frame);
    const std::vector<engine::Camera*> cameras = engine::Camera::AllActive();
    if (cameras.empty()) {
      // No camera on (a result screen after the celebration stage is put away): the scene's sky
      // behind the screens rather than a black hole.
      ClearToBlack();
      if (engine::RenderSettings::Current().skybox) SkyPass(SkyBackdrop(frame));
    }
    for (const engine::Camera* cam : cameras) {
      ++stats_.cameras;
      const View view = ViewOf(*cam, frame);
      ClearForCamera(*cam, view);
      if (frame.anyMesh) {
        UseMeshShader(frame, view);
        OpaquePass(frame, view);
      }
      // The sky after the opaque meshes, where none of them is: per pixel it is the dearest shader.
      if (view.drawSky) SkyPass(view);
      if (!frame.anyMesh) continue;
      TransparentPass(frame, view);
      ParticlePass(view);
    }
    ScaleToWindow(frame);
  } else {
    BindSceneTarget(frame);  // the shaders did not build: a black picture under the UI
    ClearToBlack();
  }
  if (ui) ui();                    // the UI pass, over everything at the window's resolution
  impl_->draws.swap(frame.draws);  // its room is used again next frame
}

Renderer::Frame Renderer::BeginFrame(int width, int height, const Options& options) {
  Frame f;
  f.width = std::max(1, width);
  f.height = std::max(1, height);
  f.sceneWidth = f.width;
  f.sceneHeight = f.height;
  if (!ok_) return f;

  const float scale = std::clamp(options.renderScale, 0.25f, 2.0f);
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.width) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.height) * scale)));
  f.scaled = (sw != f.width || sh != f.height) && impl_->EnsureScene(sw, sh);
  if (f.scaled) {
    f.sceneWidth = sw;
    f.sceneHeight = sh;
  }
  f.aspect = static_cast<float>(f.sceneWidth) / static_cast<float>(f.sceneHeight);

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // The light: the first active one, else the sky's sun.
  const std::shared_ptr<engine::SkyMaterial> sky = engine::RenderSettings::Current().skybox;
  f.lightDir = {0.3f, -0.6f, 0.5f};
  const std::vector<engine::Light*> lights = engine::Light::AllActive();
  if (!lights.empty()) {
    f.lightDir = lights.front()->transform().forward();
    f.lightColor = Rgb(lights.front()->color) * lights.front()->intensity;
    f.lightShadows = lights.front()->shadows;
  } else if (sky) {
    f.lightDir = sky->sunDirection;
    f.lightColor = Rgb(sky->sunColor);
  }
  if (glm::length(f.lightDir) < 1e-4f) f.lightDir = {0, -1, 0};
  f.lightDir = glm::normalize(f.lightDir);

  Impl& m = *impl_;
  m.visible.clear();
  for (engine::MeshRenderer* r : engine::MeshRenderer::All())
    if (r->isVisible()) m.visible.push_back(r);
  m.batches.Update(m.visible, m.loose);
  m.UploadBatches();
  f.draws.swap(m.draws);
  f.draws.clear();
  for (const StaticBatches::Loose& l : m.loose) {
    const engine::MeshRenderer* r = l.renderer;
    const engine::Material* mat = r->materials.empty() ? nullptr : r->materials.front().get();
    const glm::mat4& model = l.model;
    // Every unit mesh fits in the sphere of radius sqrt(3)/2 round its origin.
    const float stretch = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    f.draws.push_back({r, mat, model, 0, glm::vec3(model[3]), stretch * 0.8661f});
  }
  f.anyMesh = !m.visible.empty();
  stats_.meshes = static_cast<int>(m.visible.size());
  stats_.batchedMeshes = m.batches.batchedRenderers();
  return f;
}

// The scene framebuffer when drawing at another resolution, else the window.
void Renderer::BindSceneTarget(const Frame& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, frame.scaled ? impl_->sceneFbo : 0);
  glViewport(0, 0, frame.sceneWidth, frame.sceneHeight);
}

void Renderer::ClearToBlack() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Renderer::View Renderer::ViewOf(const engine::Camera& camera, const Frame& frame) {
  View v;
  v.view = camera.ViewMatrix();
  v.proj = camera.ProjectionMatrix(frame.aspect);
  v.viewProj = v.proj * v.view;
  v.eye = camera.transform().position();
  v.farClip = camera.farClipPlane;
  v.drawSky = camera.clearFlags == engine::Camera::Clear::Skybox && engine::RenderSettings::Current().skybox;
  return v;
}

// A view of the sky alone, looking out just above the horizon.
Renderer::View Renderer::SkyBackdrop(const Frame& frame) {
  View v;
  v.view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0.25f, 1), glm::vec3(0, 1, 0));
  v.proj = glm::perspective(glm::radians(60.0f), frame.aspect, 0.3f, 1000.0f);
  v.viewProj = v.proj * v.view;
  v.drawSky = true;
  return v;
}

// Depth from the light, in a square around what the main camera looks at: the static batches' depths kept
// from the frames before while the square stays put (drawn again when it steps, the light turns or a batch
// changes), and the meshes drawn on their own onto a copy of them.
void Renderer::ShadowPass(Frame& frame, const Options& options) {
  Impl& m = *impl_;
  const engine::Camera* mainCam = engine::Camera::main();
  if (!options.shadows || !frame.lightShadows || !mainCam || !frame.anyMesh || !m.EnsureShadowMap()) return;
  const glm::vec3 lightDir = frame.lightDir;
  const glm::vec3 focus = mainCam->transform().position() + mainCam->transform().forward() * (kShadowReach * 0.6f);
  const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 turn = glm::lookAt(glm::vec3(0), lightDir, up);
  // Along the sun the depth range is wide enough for coarser steps, so the kept depths last longer.
  const glm::vec3 step(kShadowStep, kShadowStep, kShadowDepthStep);
  const glm::vec3 centre = glm::round(glm::vec3(turn * glm::vec4(focus, 1)) / step) * step;
  const glm::mat4 view = glm::translate(glm::mat4(1), -centre - glm::vec3(0, 0, kShadowDepth / 2)) * turn;
  frame.lightViewProj = glm::ortho(-kShadowHalf, kShadowHalf, -kShadowHalf, kShadowHalf, 0.0f, kShadowDepth) * view;

  glViewport(0, 0, kShadowSize, kShadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Only the faces turned to the light: they are the nearest to it, so the map holds what it would with
  // every face, for half the pixels (every mesh is closed). The light's view does not mirror the world
  // as the camera's does, so its front faces wind the other way.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);  // batches: mirrored members were turned when baked
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(m.depth);
  glUniformMatrix4fv(m.dLightViewProj, 1, GL_FALSE, glm::value_ptr(frame.lightViewProj));
  const Frustum lightBox(frame.lightViewProj);
  const int trianglesBefore = stats_.triangles;
  if (!m.keptShadowValid || m.keptShadowFor != frame.lightViewProj || m.keptShadowChanges != m.batches.changes()) {
    glBindFramebuffer(GL_FRAMEBUFFER, m.keptShadowFbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUniformMatrix4fv(m.dModel, 1, GL_FALSE, glm::value_ptr(glm::mat4(1)));
    // Each chunk as coarse as the camera may see it while the square stays put (the shadow's outline keeps
    // to the same tolerance): the eye is at most this far from the square's centre.
    const glm::vec3 centreInWorld(glm::transpose(turn) * glm::vec4(centre, 1));
    const float eyeToCentre = kShadowReach * 0.6f + glm::length(step) / 2;
    for (const auto& [key, chunk] : m.batches.chunks()) {
      if (!key.castShadows || !chunk.gpu || !lightBox.Touches(chunk.centre, chunk.radius)) continue;
      const auto* g = static_cast<const GpuMesh*>(chunk.gpu.get());
      const GpuMesh::Range r = g->VersionFor(glm::distance(chunk.centre, centreInWorld) - chunk.radius - eyeToCentre);
      glBindVertexArray(g->vao);
      DrawTriangles(r.count, r.first);
    }
    m.keptShadowValid = true;
    m.keptShadowFor = frame.lightViewProj;
    m.keptShadowChanges = m.batches.changes();
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.keptShadowFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.shadowFbo);
  glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
  for (const DrawItem& d : frame.draws) {
    if (!d.renderer->castShadows || (d.material && d.material->color.a < 0.5f)) continue;
    if (!lightBox.Touches(d.centre, d.radius)) continue;
    const GpuMesh& g = m.meshes[static_cast<std::size_t>(d.renderer->mesh)];
    glUniformMatrix4fv(m.dModel, 1, GL_FALSE, glm::value_ptr(d.model));
    glFrontFace(glm::determinant(glm::mat3(d.model)) > 0 ? GL_CCW : GL_CW);
    glBindVertexArray(g.vao);
    DrawTriangles(g.count, 0);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats_.shadowTriangles = stats_.triangles - trianglesBefore;
  frame.haveShadow = true;
}

// As the camera asks: depth only, or colour and depth with its background colour. Under a sky, depth only:
// the sky paints every pixel that no mesh covers, and clearing the colour first would be a second fill of
// the whole picture, which a CPU rasteriser pays for in full.
void Renderer::ClearForCamera(const engine::Camera& camera, const View& view) {
  if (camera.clearFlags == engine::Camera::Clear::DepthOnly || view.drawSky) {
    glClear(GL_DEPTH_BUFFER_BIT);
    return;
  }
  const engine::Color bg = camera.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

namespace {

bool SameSky(const engine::SkyMaterial& a, const engine::SkyMaterial& b) {
  const auto same = [](const engine::Color& x, const engine::Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b;
  };
  return a.kind == b.kind && same(a.top, b.top) && same(a.horizon, b.horizon) && same(a.bottom, b.bottom) &&
         a.sunDirection == b.sunDirection && same(a.sunColor, b.sunColor) && a.sunSize == b.sunSize &&
         a.clouds == b.clouds && a.stars == b.stars;
}

// For each face of a cube map, the matrix that takes the face's clip space (x, y, 1, 1) to the world
// direction its texels stand for, in GL's order (+X, -X, +Y, -Y, +Z, -Z).
glm::mat4 CubeFace(int face) {
  static const glm::vec3 axes[6][3] = {{{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
                                       {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
                                       {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  const auto& a = axes[face];
  return glm::mat4(glm::vec4(a[0], 0), glm::vec4(a[1], 0), glm::vec4(a[2], 0), glm::vec4(0, 0, 0, 1));
}

}  // namespace

// Bakes the current sky into the cube map when it is not the one baked last: a few milliseconds once, when a
// scene sets its sky.
void Renderer::BakeSky(const engine::SkyMaterial& sky) {
  Impl& m = *impl_;
  if (m.bakedSky && SameSky(*m.bakedSky, sky)) return;
  if (!m.skyTex) {
    glGenTextures(1, &m.skyTex);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m.skyTex);
    for (int face = 0; face < 6; ++face)
      glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA8, skyFace_, skyFace_, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, skyFilter_);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, skyFilter_);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
      glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &m.skyFbo);
  }
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, m.skyFbo);
  glViewport(0, 0, skyFace_, skyFace_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(m.sky);
  glUniform3fv(glGetUniformLocation(m.sky, "uTop"), 1, glm::value_ptr(Rgb(sky.top)));
  glUniform3fv(glGetUniformLocation(m.sky, "uHorizon"), 1, glm::value_ptr(Rgb(sky.horizon)));
  glUniform3fv(glGetUniformLocation(m.sky, "uBottom"), 1, glm::value_ptr(Rgb(sky.bottom)));
  glUniform1i(glGetUniformLocation(m.sky, "uProcedural"), sky.kind == engine::SkyMaterial::Kind::Procedural);
  const glm::vec3 sunDir =
      glm::length(sky.sunDirection) > 1e-4f ? glm::normalize(sky.sunDirection) : glm::vec3(0, -1, 0);
  glUniform3fv(glGetUniformLocation(m.sky, "uSunDir"), 1, glm::value_ptr(sunDir));
  glUniform3fv(glGetUniformLocation(m.sky, "uSunColor"), 1, glm::value_ptr(Rgb(sky.sunColor)));
  glUniform1f(glGetUniformLocation(m.sky, "uSunSize"), std::clamp(sky.sunSize, 0.0f, 1.0f) * 0.5f + 0.005f);
  glUniform1f(glGetUniformLocation(m.sky, "uClouds"), std::clamp(sky.clouds, 0.0f, 1.0f));
  glUniform1f(glGetUniformLocation(m.sky, "uStars"), std::clamp(sky.stars, 0.0f, 1.0f));
  glBindVertexArray(m.emptyVao);
  const GLint invViewProj = glGetUniformLocation(m.sky, "uInvViewProj");
  for (int face = 0; face < 6; ++face) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), m.skyTex, 0);
    glUniformMatrix4fv(invViewProj, 1, GL_FALSE, glm::value_ptr(CubeFace(face)));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  m.bakedSky = sky;
}

// The baked sky on the far plane, drawn after the opaque meshes so that the depth test leaves out every
// pixel they cover.
void Renderer::SkyPass(const View& view) {
  const Impl& m = *impl_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(m.skyCube);
  glm::mat4 rotOnly = view.view;
  rotOnly[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 inv = glm::inverse(view.proj * rotOnly);
  glUniformMatrix4fv(m.cInvViewProj, 1, GL_FALSE, glm::value_ptr(inv));
  glBindTexture(GL_TEXTURE_CUBE_MAP, m.skyTex);
  glBindVertexArray(m.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

// The lit shader's per-camera uniforms, in both its builds: view, light, fog and the shadow map.
void Renderer::UseMeshShader(const Frame& frame, const View& view) {
  Impl& m = *impl_;
  const engine::RenderSettings::Settings& settings = engine::RenderSettings::Current();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);  // every mesh is closed, or a quad with a face each way
  glCullFace(GL_BACK);
  // A scene's own fog as it is set; under a sky, haze of the horizon's colour that thickens toward the far
  // clip plane, so the world fades into the sky instead of ending at a cut; else none.
  glm::vec3 fogColor(0);
  glm::vec2 fogRange(1e30f, 0);
  const auto fogBetween = [&](float start, float end) { fogRange = {start, 1 / std::max(end - start, 0.001f)}; };
  if (settings.fog) {
    fogColor = Rgb(settings.fogColor);
    fogBetween(settings.fogStart, settings.fogEnd);
  } else if (view.drawSky) {
    fogColor = Rgb(settings.skybox->horizon);
    fogBetween(view.farClip * kHazeStart, view.farClip * kHazeEnd);
  }
  // Shadow-map texture coordinates from the light's clip space, a little nearer the light than the caster.
  const glm::mat4 toTexture =
      glm::translate(glm::mat4(1), glm::vec3(0.5f, 0.5f, 0.5f - 0.0015f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  const glm::mat4 shadowMat = frame.haveShadow ? toTexture * frame.lightViewProj : glm::mat4(0);
  // GL's view looks down its -Z.
  const glm::vec4 depthRow = -glm::row(view.view, 2);
  for (const LitProgram& p : m.lit) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniformMatrix4fv(p.uShadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform3fv(p.uLightDir, 1, glm::value_ptr(frame.lightDir));
    glUniform3fv(p.uLightColor, 1, glm::value_ptr(frame.lightColor));
    glUniform3fv(p.uAmbient, 1, glm::value_ptr(Rgb(settings.ambientLight)));
    glUniform4fv(p.uDepthRow, 1, glm::value_ptr(depthRow));
    glUniform3fv(p.uFogColor, 1, glm::value_ptr(fogColor));
    glUniform2fv(p.uFogRange, 1, glm::value_ptr(fogRange));
    glUniform1i(p.uTex, 0);
    glUniform1i(p.uShadow, 1);
  }
  m.litInUse = &m.lit.back();
  m.shadowed = frame.haveShadow;
  // What a mesh drawn on its own reads for the batches' per-vertex colour and glow.
  glVertexAttrib4f(3, 1, 1, 1, 1);
  glVertexAttrib3f(4, 0, 0, 0);
  if (m.shadowed) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glActiveTexture(GL_TEXTURE0);
  }
}

// Near to far, so that the depth test spares what the nearer meshes cover: first the meshes drawn one by
// one (the vehicle before the road it hides), then the static batches.
void Renderer::OpaquePass(Frame& frame, const View& view) {
  std::vector<DrawItem*>& solid = impl_->solid;
  solid.clear();
  const Frustum frustum(view.viewProj);
  for (DrawItem& d : frame.draws)
    if (!d.seeThrough() && frustum.Touches(d.centre, d.radius)) {
      d.depth = glm::distance(d.centre, view.eye) - d.radius;
      solid.push_back(&d);
    }
  std::sort(solid.begin(), solid.end(), [](const DrawItem* a, const DrawItem* b) { return a->depth < b->depth; });
  for (const DrawItem* d : solid) DrawMesh(*d, view.eye);
  BatchPass(view);
}

// The static batches in view near to far, and the very big ones such as the ground last, so that the depth
// test spares the many pixels of theirs that the rest covers. Their vertices are in world space and carry
// their colours, so the per-mesh uniforms are set once (in both builds of the shader) to leave them as
// they are.
void Renderer::BatchPass(const View& view) {
  Impl& m = *impl_;
  if (m.batches.chunks().empty()) return;
  const Frustum frustum(view.viewProj);
  std::vector<Impl::ChunkInView>& inView = m.chunksInView;
  inView.clear();
  for (const auto& [key, chunk] : m.batches.chunks())
    if (chunk.gpu && frustum.Touches(chunk.centre, chunk.radius))
      inView.push_back(
          {chunk.radius > kBackdropRadius, glm::distance(chunk.centre, view.eye) - chunk.radius, &key, &chunk});
  std::sort(inView.begin(), inView.end(), [](const Impl::ChunkInView& a, const Impl::ChunkInView& b) {
    if (a.backdrop != b.backdrop) return b.backdrop;
    return a.distance < b.distance;
  });
  const glm::mat4 identity(1);
  const glm::mat3 identity3(1);
  for (bool textured : {false, true}) {
    const LitProgram& p = m.UseLit(textured);
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform4f(p.uUv, 1, 1, 0, 0);
    glUniform4f(p.uColor, 1, 1, 1, 1);
    glUniform3f(p.uEmission, 0, 0, 0);
  }
  glFrontFace(GL_CW);  // mirrored members were turned when baked
  const std::string* bound = nullptr;
  for (const auto& [backdrop, distance, keyOf, chunkOf] : inView) {
    const StaticBatches::Key& key = *keyOf;
    const StaticBatches::Chunk& chunk = *chunkOf;
    if (!bound || *bound != key.texture) {
      const GLuint tex = Texture(key.texture);
      m.UseLit(tex != 0);
      glBindTexture(GL_TEXTURE_2D, tex);
      bound = &key.texture;
    }
    const auto* g = static_cast<const GpuMesh*>(chunk.gpu.get());
    glBindVertexArray(g->vao);
    const GpuMesh::Range r = g->VersionFor(distance);
    DrawTriangles(r.count, r.first);
  }
}

// See-through meshes from far to near, blended, without writing depth.
void Renderer::TransparentPass(Frame& frame, const View& view) {
  impl_->litInUse = nullptr;  // the sky's shader may be in use
  std::vector<const DrawItem*>& clear = impl_->seeThrough;
  clear.clear();
  const Frustum frustum(view.viewProj);
  for (DrawItem& d : frame.draws)
    if (d.seeThrough() && frustum.Touches(d.centre, d.radius)) {
      d.depth = -(view.view * d.model[3]).z;
      clear.push_back(&d);
    }
  if (clear.empty()) return;
  std::sort(clear.begin(), clear.end(), [](const DrawItem* a, const DrawItem* b) { return a->depth > b->depth; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const DrawItem* d : clear) DrawMesh(*d, view.eye);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Every live particle as a square facing the camera, in one buffer and one draw, added onto the scene
// (glows need no sorting) and hidden behind what stands in front of them.
void Renderer::ParticlePass(const View& view) {
  Impl& m = *impl_;
  const std::vector<engine::ParticleEmitter*> emitters = engine::ParticleEmitter::AllActive();
  if (emitters.empty()) return;
  const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
  const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
  std::vector<ParticleVertex>& vertices = m.particles;
  vertices.clear();
  const Frustum frustum(view.viewProj);
  for (const engine::ParticleEmitter* e : emitters)
    for (const engine::ParticleEmitter::Particle& p : e->particles()) {
      const float half = e->SizeAt(p.age) / 2;
      if (half <= 0 || !frustum.Touches(p.position, half)) continue;
      const engine::Color c = e->ColorAt(p.age);
      const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const glm::vec2& k : corners) {
        const glm::vec3 at = p.position + (right * k.x + up * k.y) * half;
        vertices.push_back({{at.x, at.y, at.z}, {c.r, c.g, c.b, c.a}, {k.x, k.y}});
      }
    }
  if (vertices.empty()) return;
  glUseProgram(m.particle);
  glUniformMatrix4fv(m.pViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
  glBindVertexArray(m.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// A round mesh far away is drawn with as few segments as keep its outline (as the static batches' far
// versions are).
void Renderer::DrawMesh(const DrawItem& d, const glm::vec3& eye) {
  Impl& m = *impl_;
  static const engine::Material kPlain;
  const engine::Material& mat = d.material ? *d.material : kPlain;
  const GpuMesh& g =
      m.MeshFor(d.renderer->mesh, SegmentsFor(d.radius, glm::distance(d.centre, eye), StaticBatches::kFarTolerance));
  const glm::mat3 upper(d.model);
  const float det = glm::determinant(upper);
  if (std::abs(det) < 1e-12f) return;  // squashed flat: nothing to see
  const glm::mat3 normalMat = glm::transpose(glm::inverse(upper));
  // The world is left-handed and the view mirrors it into GL's space; a mirrored object mirrors back.
  glFrontFace(det > 0 ? GL_CW : GL_CCW);
  const GLuint tex = Texture(mat.texture);
  const LitProgram& p = m.UseLit(tex != 0);
  glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(d.model));
  glUniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
  glUniform4f(p.uUv, mat.textureScale.x, mat.textureScale.y, mat.textureOffset.x, mat.textureOffset.y);
  glUniform4f(p.uColor, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
  glUniform3f(p.uEmission, mat.emissionColor.r, mat.emissionColor.g, mat.emissionColor.b);
  glBindTexture(GL_TEXTURE_2D, tex);
  glBindVertexArray(g.vao);
  DrawTriangles(g.count, 0);
}

// A CPU rasteriser's threads start on what was drawn only when it is handed over to them (a flush), and
// on their own the drawing calls hand it over at the end, or when its bins run full and it must wait for
// them. Handed over every few thousand triangles, the threads rasterise one part while the next is being
// set up: on llvmpipe the busiest level's frame takes about a quarter to a third less time.
void Renderer::DrawTriangles(GLsizei indexCount, GLsizei firstIndex) {
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint32_t)));
  ++stats_.drawCalls;
  stats_.triangles += indexCount / 3;
  if (flushTriangles_ <= 0) return;
  unflushedTriangles_ += indexCount / 3;
  if (unflushedTriangles_ < flushTriangles_) return;
  glFlush();
  unflushedTriangles_ = 0;
}

// Stretches a scene drawn at another resolution over the window; leaves the window bound for the UI.
void Renderer::ScaleToWindow(const Frame& frame) {
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  if (frame.scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frame.sceneWidth, frame.sceneHeight, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, frame.width, frame.height);
}

}  // namespace frontend
