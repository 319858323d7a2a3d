#include "frontend/StaticBatches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "frontend/Meshes.h"

namespace frontend {

namespace {

const MeshData& UnitMesh(engine::MeshKind kind, int segments = kRoundSegments) {
  static std::map<std::pair<engine::MeshKind, int>, MeshData> meshes;
  if (!IsRound(kind)) segments = kRoundSegments;
  auto it = meshes.find({kind, segments});
  if (it == meshes.end()) it = meshes.emplace(std::pair(kind, segments), MakeMesh(kind, segments)).first;
  return it->second;
}

const engine::Material& MaterialOf(const engine::MeshRenderer& r) {
  static const engine::Material kPlain;
  return r.materials.empty() || !r.materials.front() ? kPlain : *r.materials.front();
}

bool SameColor(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool StaticBatches::SameLook(const Look& look, const engine::MeshRenderer& r, const glm::mat4& model) {
  const engine::Material& m = MaterialOf(r);
  const engine::Material& k = look.material;
  return look.mesh == r.mesh && look.castShadows == r.castShadows && look.model == model &&
         SameColor(k.color, m.color) && SameColor(k.emissionColor, m.emissionColor) &&
         k.textureScale == m.textureScale && k.textureOffset == m.textureOffset && k.texture == m.texture;
}

// See-through meshes are sorted far to near every frame, and a mesh squashed flat is not drawn at all.
bool StaticBatches::Batchable(const Look& look) {
  return look.material.color.a >= 0.999f && std::abs(glm::determinant(glm::mat3(look.model))) >= 1e-12f;
}

StaticBatches::Key StaticBatches::KeyOf(const Look& look) {
  const glm::vec3 at(look.model[3]);
  return {look.material.texture, look.castShadows, static_cast<int>(std::floor(at.x / kChunkSide)),
          static_cast<int>(std::floor(at.z / kChunkSide))};
}

void StaticBatches::Update(const std::vector<engine::MeshRenderer*>& visible, std::vector<Loose>& loose) {
  ++update_;
  loose.clear();
  dirty_.clear();
  for (auto& [key, chunk] : chunks_) chunk.rebuilt = false;

  for (const engine::MeshRenderer* r : visible) {
    const glm::mat4 model = r->transform().localToWorldMatrix();
    auto [it, fresh] = tracked_.try_emplace(r);
    Tracked& t = it->second;
    t.seen = update_;
    if (fresh || !SameLook(t.look, *r, model)) {
      if (t.chunk) Leave(r, t);
      t.look = {r->mesh, r->castShadows, model, MaterialOf(*r)};
      t.still = 0;
    } else if (!t.chunk && t.still < kSettleFrames) {
      ++t.still;
    }
    if (!t.chunk && t.still >= kSettleFrames && Batchable(t.look)) Join(r, t);
    if (!t.chunk) loose.push_back({r, model});
  }

  // Renderers no longer drawn (switched off, or gone: the pointer is only a key here).
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.seen == update_) {
      ++it;
      continue;
    }
    if (it->second.chunk) Leave(it->first, it->second);
    it = tracked_.erase(it);
  }

  if (!dirty_.empty()) ++changes_;
  for (Chunk* c : dirty_)
    if (!c->rebuilt) Rebuild(*c);
  batched_ = 0;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.members.empty()) {
      it = chunks_.erase(it);
      continue;
    }
    batched_ += static_cast<int>(it->second.members.size());
    ++it;
  }
}

void StaticBatches::Join(const engine::MeshRenderer* r, Tracked& t) {
  Chunk& c = chunks_[KeyOf(t.look)];
  c.members.push_back(r);
  t.chunk = &c;
  dirty_.push_back(&c);
}

void StaticBatches::Leave(const engine::MeshRenderer* r, Tracked& t) {
  std::erase(t.chunk->members, r);
  dirty_.push_back(t.chunk);
  t.chunk = nullptr;
}

// The segments a round member needs seen from `distance`.
int StaticBatches::SegmentsSeenFrom(const Look& look, float distance) {
  if (!IsRound(look.mesh)) return kRoundSegments;
  const float radius = 0.5f * std::max({glm::length(glm::vec3(look.model[0])), glm::length(glm::vec3(look.model[1])),
                                        glm::length(glm::vec3(look.model[2]))});
  return SegmentsFor(radius, distance, kFarTolerance);
}

// Bakes every member's unit mesh into world space: positions by the world matrix, normals by its
// inverse transpose, texture coordinates by the material's scale and offset, the colours into each
// vertex. A mirrored member gets its triangles turned, so that one winding is the front for the chunk.
// A coarser version shares the vertices of the members it draws as the version before it does.
void StaticBatches::Rebuild(Chunk& chunk) {
  chunk.rebuilt = true;
  chunk.vertices.clear();
  for (std::vector<std::uint32_t>& v : chunk.versions) v.clear();
  std::array<bool, kVersions> coarser{};
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const engine::MeshRenderer* r : chunk.members) {
    const Look& look = tracked_.at(r).look;
    int segments = kRoundSegments;
    std::size_t added = 0;  // the member's indices in the version before
    for (std::size_t v = 0; v < kVersions; ++v) {
      std::vector<std::uint32_t>& indices = chunk.versions[v];
      const std::size_t first = indices.size();
      const int needed = v == 0 ? kRoundSegments : SegmentsSeenFrom(look, kVersionFrom[v]);
      if (v == 0 || needed < segments) {
        Bake(look, UnitMesh(look.mesh, needed), indices, chunk, lo, hi);
        coarser[v] = v > 0;
        segments = needed;
      } else {
        // as the version before: the member's triangles just added there
        const std::vector<std::uint32_t>& before = chunk.versions[v - 1];
        indices.insert(indices.end(), before.end() - static_cast<std::ptrdiff_t>(added), before.end());
      }
      added = indices.size() - first;
    }
  }
  for (std::size_t v = 1; v < kVersions; ++v)
    if (!coarser[v]) chunk.versions[v].clear();
  chunk.centre = chunk.vertices.empty() ? glm::vec3(0) : (lo + hi) * 0.5f;
  chunk.radius = chunk.vertices.empty() ? 0 : glm::length(hi - lo) * 0.5f;
}

// One member's unit mesh into the chunk's vertices, its triangles into `indices`; widens the bounds.
void StaticBatches::Bake(const Look& look, const MeshData& unit, std::vector<std::uint32_t>& indices, Chunk& chunk,
                         glm::vec3& lo, glm::vec3& hi) {
  const glm::mat3 upper(look.model);
  const glm::mat3 normalMat = glm::transpose(glm::inverse(upper));
  const bool mirrored = glm::determinant(upper) < 0;
  const engine::Material& m = look.material;
  const auto base = static_cast<std::uint32_t>(chunk.vertices.size());
  for (const MeshVertex& v : unit.vertices) {
    const glm::vec3 p(look.model * glm::vec4(v.position[0], v.position[1], v.position[2], 1));
    const glm::vec3 n = normalMat * glm::vec3(v.normal[0], v.normal[1], v.normal[2]);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    chunk.vertices.push_back(
        {{p.x, p.y, p.z},
         {n.x, n.y, n.z},
         {v.uv[0] * m.textureScale.x + m.textureOffset.x, v.uv[1] * m.textureScale.y + m.textureOffset.y},
         {m.color.r, m.color.g, m.color.b, m.color.a},
         {m.emissionColor.r, m.emissionColor.g, m.emissionColor.b}});
  }
  for (std::size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
    const std::uint32_t a = unit.indices[i], b = unit.indices[i + 1], c = unit.indices[i + 2];
    indices.insert(indices.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
  }
}

}  // namespace frontend
