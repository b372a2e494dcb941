#include "game/scenes/UiBuild.h"

namespace game::ui {

engine::SceneObject& rect(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                          vec2 pivot) {
  engine::SceneObject& o = parent.createChild(name);
  auto& r = o.add<engine::UiRect>();
  r.anchorMin = r.anchorMax = anchor;
  r.pivot = pivot.x < 0.f ? anchor : pivot;
  r.sizeDelta = size;
  r.setAnchoredPosition(pos);
  return o;
}

engine::SceneObject& fill(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = parent.createChild(name);
  o.add<engine::UiRect>().fillParent();
  return o;
}

engine::UiImage& panel(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                       vec4 color) {
  auto& img = rect(parent, name, anchor, pos, size).add<engine::UiImage>();
  img.color = color;
  return img;
}

engine::UiText& text(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                     const std::string& value, float fontSize, vec4 color, engine::TextAlign align) {
  auto& t = rect(parent, name, anchor, pos, size).add<engine::UiText>();
  t.text = value;
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = align;
  t.raycastTarget = false;
  return t;
}

engine::UiButton& button(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& label, vec4 color, std::function<void()> onClick, float fontSize) {
  engine::SceneObject& o = rect(parent, name, anchor, pos, size);
  o.add<engine::UiImage>().color = color;
  auto& b = o.add<engine::UiButton>();
  engine::SceneObject& l = fill(o, "Text");
  auto& t = l.add<engine::UiText>();
  t.text = label;
  t.fontSize = fontSize;
  t.alignment = engine::TextAlign::MiddleCenter;
  t.raycastTarget = false;
  if (onClick) b.addListener(std::move(onClick));
  return b;
}

engine::UiSlider& slider(engine::SceneObject& track, vec4 trackColor, vec4 fillColor, vec4 handleColor) {
  track.add<engine::UiImage>().color = trackColor;
  auto& s = track.add<engine::UiSlider>();
  engine::SceneObject& fillObj = fill(track, "Fill");
  auto& fillImage = fillObj.add<engine::UiImage>();
  fillImage.color = fillColor;
  fillImage.raycastTarget = false;
  const float side = track.get<engine::UiRect>()->sizeDelta.y + 10.f;
  engine::SceneObject& handleObj = rect(track, "Handle", vec2(0.f, 0.5f), vec2(0.f), vec2(side), vec2(0.5f));
  auto& handleImage = handleObj.add<engine::UiImage>();
  handleImage.color = handleColor;
  handleImage.raycastTarget = false;
  s.setFillRect(fillObj.get<engine::UiRect>());
  s.setHandleRect(handleObj.get<engine::UiRect>());
  return s;
}

engine::SceneObject& canvas(engine::Scene& scene, const std::string& name, int sortOrder) {
  engine::SceneObject& o = scene.create(name);
  auto& c = o.add<engine::UiCanvas>();
  c.referenceResolution = vec2(1280.f, 720.f);
  c.matchWidthOrHeight = 0.5f;
  c.sortOrder = sortOrder;
  return o;
}

}  // namespace game::ui
