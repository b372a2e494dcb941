#pragma once
// The drawable things of the running scenes, kept as they are enabled and disabled so the
// backend (and Camera::main) never has to walk the object tree each frame.
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"

namespace engine {

class Camera;
class Engine;
class Light;
class MeshRenderer;
class Text3D;

class RenderWorld : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Render;
  static RenderWorld& of(Engine& e);

  // Enabled ones, in the order they were enabled.
  const std::vector<Ref<MeshRenderer>>& renderers() const { return renderers_; }
  const std::vector<Ref<Camera>>& cameras() const { return cameras_; }
  const std::vector<Ref<Light>>& lights() const { return lights_; }
  const std::vector<Ref<Text3D>>& texts() const { return texts_; }
  // Cameras in drawing order: lowest depth first, ties in enable order.
  std::vector<Camera*> camerasByDepth() const;

  // Registration, called by the behaviours themselves.
  void add(MeshRenderer& r);
  void add(Camera& c);
  void add(Light& l);
  void add(Text3D& t);
  void remove(MeshRenderer& r);
  void remove(Camera& c);
  void remove(Light& l);
  void remove(Text3D& t);

 private:
  std::vector<Ref<MeshRenderer>> renderers_;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Light>> lights_;
  std::vector<Ref<Text3D>> texts_;
};

}  // namespace engine
