#pragma once
// The static geometry of a scene merged into few draws, found by watching instead of by marking: a mesh
// renderer that has looked the same (mesh, world matrix, material, shadow flag) for kSettleFrames drawn
// frames joins the batch of its chunk, and is drawn with it in one call, its vertices baked into world
// space with its colours. A chunk holds the renderers of one picture and one face mode whose centres
// fall in one square of kChunkSide metres, so culling still works chunk by chunk. A renderer that
// changes in any of those ways, or is no longer drawn (disabled, destroyed), leaves its batch in the
// same frame and is drawn on its own again; its chunk is rebuilt. So nothing has to be declared static:
// the track and the scenery settle half a second after the level is built, what moves never does.
//
// A chunk also has coarser versions: seen from kVersionFrom[v] metres or more, its round members (spheres,
// domes, cylinders) need fewer segments to look as round, by their size. The trees and hills of a level are
// most of its triangles, and on a CPU rasteriser triangles cost about as much as pixels.
//
// CPU only: the renderer uploads the chunks an Update rebuilt (`Chunk::rebuilt`) and draws them.
#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Render.h"

namespace frontend {

struct MeshData;

struct BatchVertex {
  float position[3];  // world space
  float normal[3];    // world space, not normalised (the shader does that per pixel)
  float uv[2];        // with the material's texture scale and offset applied
  float color[4];
  float emission[3];
};

class StaticBatches {
 public:
  static constexpr int kSettleFrames = 30;
  static constexpr float kChunkSide = 48;
  // Where each version starts: metres from the eye to the nearest point of a chunk.
  static constexpr std::array<float, 7> kVersionFrom = {0, 25, 50, 100, 175, 250, 500};
  static constexpr std::size_t kVersions = kVersionFrom.size();
  // How far a far or distant version's outline may fall inside the full one, seen from where it starts:
  // radians, about two pixels of a 720-pixel-high picture with a 60-degree field of view.
  static constexpr float kFarTolerance = 0.003f;

  struct Key {
    std::string texture;  // the picture's name, "" for plain colour
    bool castShadows = true;
    int x = 0, z = 0;  // the square of the ground
    auto operator<=>(const Key&) const = default;
  };

  struct Chunk {
    std::vector<const engine::MeshRenderer*> members;
    std::vector<BatchVertex> vertices;
    // Triangles into `vertices`, a list a version: [0] the nearest, [v] from kVersionFrom[v] metres on
    // (empty: drawn as the version before it).
    std::array<std::vector<std::uint32_t>, kVersions> versions;
    glm::vec3 centre{0};
    float radius = 0;           // a sphere round every vertex
    bool rebuilt = false;       // its vertices changed in the last Update: upload them again
    std::shared_ptr<void> gpu;  // the renderer's buffers for it, freed with the chunk
  };

  // A renderer drawn on its own this frame, with its world matrix.
  struct Loose {
    const engine::MeshRenderer* renderer;
    glm::mat4 model;
  };

  // Once a drawn frame, with every renderer to draw: moves renderers into and out of batches, rebuilds
  // the chunks whose members changed, drops the empty ones, and fills `loose` (cleared first) with the
  // renderers that are not in a batch, in the order given.
  void Update(const std::vector<engine::MeshRenderer*>& visible, std::vector<Loose>& loose);

  const std::map<Key, Chunk>& chunks() const { return chunks_; }
  std::map<Key, Chunk>& chunks() { return chunks_; }
  int batchedRenderers() const { return batched_; }
  // Goes up whenever a chunk is rebuilt, made or dropped: what was drawn from the chunks before is stale.
  std::uint64_t changes() const { return changes_; }

 private:
  // What one renderer's draw depends on.
  struct Look {
    engine::MeshKind mesh = engine::MeshKind::Box;
    bool castShadows = true;
    glm::mat4 model{1};
    engine::Material material;
  };
  struct Tracked {
    Look look;
    int still = 0;  // drawn frames since its look last changed
    Chunk* chunk = nullptr;
    std::uint64_t seen = 0;  // the last Update that was given it
  };

  static bool SameLook(const Look& look, const engine::MeshRenderer& r, const glm::mat4& model);
  static bool Batchable(const Look& look);
  static Key KeyOf(const Look& look);
  void Join(const engine::MeshRenderer* r, Tracked& t);
  void Leave(const engine::MeshRenderer* r, Tracked& t);
  void Rebuild(Chunk& chunk);
  static int SegmentsSeenFrom(const Look& look, float distance);
  static void Bake(const Look& look, const MeshData& unit, std::vector<std::uint32_t>& indices, Chunk& chunk,
                   glm::vec3& lo, glm::vec3& hi);

  std::unordered_map<const engine::MeshRenderer*, Tracked> tracked_;
  std::map<Key, Chunk> chunks_;
  std::vector<Chunk*> dirty_;
  std::uint64_t update_ = 0;
  std::uint64_t changes_ = 0;
  int batched_ = 0;
};

}  // namespace frontend
