#pragma once
// Draws a mesh with a material at its object's placement.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  explicit MeshRenderer(std::shared_ptr<const Mesh> shape = nullptr, std::shared_ptr<Material> look = nullptr)
      : material(std::move(look)), mesh(std::move(shape)) {}

  std::shared_ptr<Material> material;  // null: the backend's default material
  std::shared_ptr<const Mesh> mesh;
  bool visible = true;
  bool castShadows = true;
  bool receiveShadows = true;
  // Scenery that stays where it was placed (a road piece's trees and buildings): the sun's
  // shadow map keeps what it casts between frames and draws only the moving casters over
  // it. Moved or changed all the same, it is drawn again; a wrongly set flag costs speed,
  // never the picture.
  bool stationary = false;
  // Scenery density: drawn only where the quality level's detail is at least this.
  int detail = 0;
  // A plainer shape of the same thing for far away: a camera further than farFrom metres
  // from the object sees (and the sun's shadow takes) farMesh in place of mesh.
  std::shared_ptr<const Mesh> farMesh;
  float farFrom = 0.f;
  const std::shared_ptr<const Mesh>& meshFor(float cameraDistance) const {
    return farMesh && farFrom > 0.f && cameraDistance > farFrom ? farMesh : mesh;
  }
  // The player's car from the driver's seat and from outside. A camera is inside when it
  // is within kInsideReach of the origin of the renderer's topmost ancestor (the car).
  // Cabin parts are drawn for inside cameras only, after the world and over a cleared
  // depth buffer, so nothing from outside (a traffic car alongside) ever shows through
  // the dashboard or the pillars; shell parts (the body, seen from outside) only for
  // cameras outside.
  bool cabin = false;
  bool shell = false;
  static constexpr float kInsideReach = 3.f;

  // Something to draw this frame.
  bool drawable() const { return visible && mesh && !mesh->positions.empty() && activeAndEnabled(); }
  // World-space box around the mesh as currently placed (empty without a mesh).
  MeshBounds worldBounds() const;

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace engine
