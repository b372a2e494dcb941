#include "game/ads/LevelsAdsHandler.h"

#include <vector>

#include "engine/math/math.h"
#include "game/promo/CrossPromoController.h"

namespace game {

// Leaving the list waits for the start rather than the creation: taking a child out of
// its parent while the scene is still creating that parent's children would skip one.
void LevelsAdsHandler::onStart() {
  engine::SceneObject& self = object();
  if (!m_ScrollRect) m_ScrollRect = self.parent();
  if (!m_ScrollViewAdd) m_ScrollViewAdd = self.get<CrossPromoController>();
  if (auto* window = m_ScrollViewAdd.get())
    if (auto* promo = window->PromoWindow.get()) promo->setActive(false);
  if (engine::SceneObject* parent = self.parent()) {
    const auto& siblings = parent->children();
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].get() == &self) c = static_cast<int32_t>(i);
    self.setParent(nullptr, false);
  }
}

void LevelsAdsHandler::onFrame() {
  CrossPromoController* window = m_ScrollViewAdd.get();
  engine::SceneObject* promo = window ? window->PromoWindow.get() : nullptr;
  if (!promo || !promo->activeSelf()) return;
  if (engine::SceneObject* content = m_ScrollRect.get()) putBack(*content);
  setEnabled(false);  // placed for good
}

void LevelsAdsHandler::putBack(engine::SceneObject& content) {
  engine::SceneObject& self = object();
  // The siblings that were after the item, to go behind it again.
  std::vector<engine::SceneObject*> after;
  for (size_t i = static_cast<size_t>(c < 0 ? 0 : c); i < content.childCount(); ++i) after.push_back(content.child(i));
  self.setParent(&content, false);
  self.transform().setLocalScale(engine::vec3(1.f));
  // Objects only join at the end of a parent's children, so each later sibling passes
  // through this (active) item and back, keeping its own placement and activity.
  for (engine::SceneObject* s : after) {
    s->setParent(&self, false);
    s->setParent(&content, false);
  }
}

}  // namespace game
