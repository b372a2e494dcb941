#pragma once
// A dashboard text. Cabin read-outs may be screen-space UI texts or texts placed on the
// dashboard in the world; the scene picks which, the radio writes both the same way.
#include <cstddef>
#include <string>

#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/render/text3d.h"
#include "engine/ui/ui_graphic.h"

namespace game {

class CabinText {
 public:
  CabinText() = default;
  CabinText(std::nullptr_t) {}
  CabinText(engine::UiText* t) : ui_(t) {}
  CabinText(engine::UiText& t) : ui_(&t) {}
  CabinText(engine::Text3D* t) : world_(t) {}
  CabinText(engine::Text3D& t) : world_(&t) {}

  explicit operator bool() const { return ui_ || world_; }

  std::string text() const {
    if (auto* t = ui_.get()) return t->text;
    if (auto* t = world_.get()) return t->text;
    return {};
  }
  void setText(const std::string& s) {
    if (auto* t = ui_.get()) t->text = s;
    if (auto* t = world_.get()) t->text = s;
  }
  engine::vec4 color() const {
    if (auto* t = ui_.get()) return t->color;
    if (auto* t = world_.get()) return t->color;
    return engine::vec4(1.f);
  }
  void setColor(const engine::vec4& c) {
    if (auto* t = ui_.get()) t->color = c;
    if (auto* t = world_.get()) t->color = c;
  }

 private:
  engine::Ref<engine::UiText> ui_;
  engine::Ref<engine::Text3D> world_;
};

}  // namespace game
