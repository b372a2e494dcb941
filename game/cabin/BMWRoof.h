#pragma once
// A folding hard-top: the front and rear roof parts slide to their open poses, the trunk
// lid opens, the roof folds away on its hinges and the trunk closes; closing runs the
// same steps backwards. Commands are ignored while it moves. The scene adds it
// switched off; it switches itself off when a move is done.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class BMWRoof : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> OnParca, OnParcaAcikPos, OnParcaKapaliPos;
  engine::Ref<engine::SceneObject> ArkaParca, ArkaParcaAcik, ArkaParcaKapali;
  engine::Ref<engine::SceneObject> Bagaj;                       // trunk lid
  engine::Ref<engine::SceneObject> AnaMentese, ToplamaMentese;  // main and folding hinge

  // Run time.
  bool Open = false;
  bool Opening = false;
  bool Closing = false;
  float BagajAcisi = 0.f;    // trunk angle
  float MenteseAcisi = 0.f;  // main hinge angle

  void ToggleRoof();
  bool moving() const { return Opening || Closing; }

  void onFrame() override;

 private:
  void openStep(float dt);
  void closeStep(float dt);
  void pose();
};

}  // namespace game
