#pragma once
// A sliding sunroof: front hinge, rear hinge and slider move one after another toward
// open or closed, with the servo's pitch following the stage. Switched on to move,
// it switches itself off when everything is there; the scene adds it switched off.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class AudioSource;
}

namespace game {

class SunRoof : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> OnMentese;    // front hinge
  engine::Ref<engine::SceneObject> ArkaMentese;  // rear hinge
  engine::Ref<engine::SceneObject> Kizak;        // slider
  float OnMenteseAcisi = 10.f;                   // degrees open
  float ArkaMenteseAcisi = 10.f;                 // degrees open
  float KizakMesafesi = 0.3f;                    // units of slider travel (local z)
  float AcilmaHizi = 2.f;                        // front hinge, degrees/s; 0 in the scene means 2
  engine::Ref<engine::AudioSource> servo;

  // Run time; the roof control sets Ac before switching the roof on.
  bool Ac = false;  // target: open
  float oa = 0.f, aa = 0.f, km = 0.f;

  void onStart() override;
  void onEnabled() override;
  void onFrame() override;

 private:
  void pitch(float p);
  void pose();
};

}  // namespace game
