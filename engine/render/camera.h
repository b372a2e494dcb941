#pragma once
// A viewpoint the backend draws from. The view looks along the object's forward (+Z) in
// our left-handed world; the projection yields standard GL clip space (x right, y up,
// depth -1 at the near plane to +1 at the far plane), without mirroring, so clockwise
// front faces stay clockwise on screen.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/math.h"

namespace engine {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

struct CameraRay {
  vec3 origin{0.f};
  vec3 direction{0.f, 0.f, 1.f};  // unit length
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.f;   // vertical, degrees
  float aspect = 16.f / 9.f;  // width / height; the backend sets it from the window
  float nearClip = 0.3f;
  float farClip = 1000.f;
  float depth = 0.f;  // drawing order: lower first, higher on top
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in world units
  CameraClear clear = CameraClear::Skybox;
  vec4 clearColor{0.19f, 0.30f, 0.47f, 0.f};
  vec4 viewportRect{0.f, 0.f, 1.f, 1.f};  // x, y, width, height as fractions of the target
  bool colourGrading = false;
  std::string targetTexture;  // "" = the screen

  // The first enabled camera (in enable order) whose object is tagged "MainCamera".
  static Camera* main(Engine& e);

  glm::mat4 viewMatrix() const;        // world -> camera (scale ignored)
  glm::mat4 projectionMatrix() const;  // camera -> GL clip space
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // x, y in 0..1 across the viewport (0,0 bottom left); z = distance in front of the
  // camera along its forward (negative behind it).
  vec3 worldToViewportPoint(const vec3& world) const;
  // Ray through a viewport point (0..1), starting on the near plane.
  CameraRay viewportPointToRay(const vec2& viewport) const;

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace engine
