#pragma once
// Keeps the alpha of a text and images in step with a reference raw image.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiImage;
class UiRawImage;
class UiText;
}  // namespace engine

namespace game {

class alphafixer : public engine::Behaviour {
 public:
  engine::Ref<engine::UiRawImage> alpharef;
  engine::Ref<engine::UiText> myt;        // optional
  engine::Ref<engine::UiImage> myImage;   // optional
  engine::Ref<engine::UiRawImage> myraw;  // optional

  void onFrame() override;
};

}  // namespace game
