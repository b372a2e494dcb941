#pragma once
// Draws a mesh with a material at its object's placement.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh = nullptr, std::shared_ptr<Material> material = nullptr)
      : material(std::move(material)), mesh(std::move(mesh)) {}

  std::shared_ptr<Material> material;  // null: the backend's default material
  std::shared_ptr<const Mesh> mesh;
  bool visible = true;
  bool castShadows = true;
  bool receiveShadows = true;

  // Something to draw this frame.
  bool drawable() const { return visible && mesh && !mesh->positions.empty() && activeAndEnabled(); }
  // World-space box around the mesh as currently placed (empty without a mesh).
  MeshBounds worldBounds() const;

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace engine
