/*
 * Builds interface elements as child objects and returns the new object or component by reference,
 * so the caller can go on setting it up. Whatever is placed by a Place goes through the first
 * rect, which turns the Place into a UiRect; panel, text and button add their drawing to it, and
 * card and icon build on panel. The overloads taking anchor, pos and size in order only pack a
 * Place and forward it. fill stretches over its parent instead, and canvas makes the root that the
 * rest hangs from.
 */
#include "game/scenes/UiBuild.h"

#include <algorithm>

namespace game::ui {

engine::SceneObject& rect(engine::SceneObject& parent, const std::string& name, const Place& at) {
  engine::SceneObject& o = parent.createChild(name);
  auto& r = o.add<engine::UiRect>();
  // Both anchors meet in one point, so sizeDelta is the element's own size here. In a stretched
  // rectangle, such as the button's label, it is a margin against the parent.
  r.anchorMin = r.anchorMax = at.anchor;
  // A negative pivot.x marks a pivot that was left out; y is not looked at. With anchor {0, 0.5}
  // and no pivot, the element's left middle is what pos moves, so pos {10, 0} insets it by 10.
  r.pivot = at.pivot.x < 0.f ? at.anchor : at.pivot;
  r.sizeDelta = at.size;
  r.setAnchoredPosition(at.pos);
  return o;
}

engine::UiImage& panel(engine::SceneObject& parent, const std::string& name, const Place& at, vec4 color) {
  auto& img = rect(parent, name, at).add<engine::UiImage>();
  img.color = color;
  return img;
}

void styleAsCard(engine::UiImage& image) {
  image.cornerRadius = style::kPanelRadius;
  image.shadow = style::kPanelShadow;
}

engine::UiImage& card(engine::SceneObject& parent, const std::string& name, const Place& at, vec4 color) {
  auto& img = panel(parent, name, at, color);
  styleAsCard(img);
  return img;
}

engine::UiText& text(engine::SceneObject& parent, const std::string& name, const Place& at, const std::string& value,
                     const TextLook& look) {
  auto& t = rect(parent, name, at).add<engine::UiText>();
  t.text = value;
  t.fontSize = look.size;
  t.color = look.color;
  t.alignment = look.align;
  t.bold = look.bold;
  // Text takes no pointer hits, so a caption lying over a button leaves the press to the button.
  t.raycastTarget = false;
  return t;
}

engine::UiImage& icon(engine::SceneObject& parent, const std::string& name, const Place& at, std::string_view icon,
                      vec4 color) {
  auto& img = panel(parent, name, at, color);
  // Callers pass the bare icon name; the prefix is added here and must not be in the name already.
  img.sprite = std::string(engine::kUiIconPrefix) + std::string(icon);
  img.raycastTarget = false;
  return img;
}

engine::UiButton& button(engine::SceneObject& parent, const std::string& name, const Place& at,
                         const std::string& label, const ButtonLook& look, std::function<void()> onClick) {
  engine::SceneObject& o = rect(parent, name, at);
  // This image is the surface the pointer hits: the label and the icon both turn their
  // raycastTarget off.
  auto& bg = o.add<engine::UiImage>();
  bg.color = look.color;
  bg.cornerRadius = style::kButtonRadius;
  bg.shadow = style::kButtonShadow;
  auto& b = o.add<engine::UiButton>();
  // The label keeps to the room the icon leaves it, at the largest size that fits there.
  const float iconSide = look.icon.empty() ? 0.f : std::min(at.size.y - 2.f * style::kPadding, 40.f);
  // A 200 x 50 button with an icon gets iconSide min(50 - 20, 40) = 30 and iconRoom 40, which
  // leaves the label 200 - 40 - 20 = 140 units.
  const float iconRoom = look.icon.empty() ? 0.f : iconSide + style::kPadding;
  engine::SceneObject& l = fill(o, "Text");
  auto& lr = *l.get<engine::UiRect>();
  // The label's rectangle stretches with the button, so a negative sizeDelta narrows it. Moving it
  // right by half of iconRoom then puts all the icon's room on the left: in the 200-unit button it
  // runs from 50 to 190.
  lr.sizeDelta = vec2(-iconRoom - 2.f * style::kPadding, 0.f);
  lr.setAnchoredPosition(vec2(iconRoom * 0.5f, 0.f));
  auto& t = l.add<engine::UiText>();
  t.text = label;
  const float room = at.size.x - iconRoom - 2.f * style::kPadding;
  // An empty label has nothing to measure and keeps the full size. Otherwise 60% of the asked size
  // is the lower limit, 13.2 for the default 22.
  t.fontSize = label.empty() ? look.fontSize : engine::uiFitFontSize(label, room, look.fontSize, look.fontSize * 0.6f);
  t.alignment = engine::TextAlign::MiddleCenter;
  t.raycastTarget = false;
  if (!look.icon.empty()) {
    const bool alone = label.empty();
    // Without a label the icon takes 60% of the shorter side, 30 on a 200 x 50 button, and Place's
    // default anchor centres it.
    const float side = alone ? std::min(at.size.x, at.size.y) * 0.6f : iconSide;
    icon(o, "Icon",
         alone ? Place{.size = vec2(side)}
               : Place{.anchor = {0.f, 0.5f}, .pos = {style::kPadding, 0.f}, .size = vec2(side)},
         look.icon);
  }
  // Calling an empty std::function throws, so none is registered; a listener can still be added
  // through the returned button.
  if (onClick) b.addListener(std::move(onClick));
  return b;
}

engine::SceneObject& rect(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                          vec2 pivot) {
  return rect(parent, name, {.anchor = anchor, .pos = pos, .size = size, .pivot = pivot});
}

engine::UiImage& panel(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                       vec4 color) {
  return panel(parent, name, {.anchor = anchor, .pos = pos, .size = size}, color);
}

engine::UiText& text(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                     const std::string& value, float fontSize, vec4 color, engine::TextAlign align) {
  // bold is not among the ordered arguments, so it stays false unless the caller sets it on the
  // result.
  return text(parent, name, {.anchor = anchor, .pos = pos, .size = size}, value,
              {.size = fontSize, .color = color, .align = align});
}

engine::UiButton& button(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& label, vec4 color, std::function<void()> onClick, float fontSize) {
  return button(parent, name, {.anchor = anchor, .pos = pos, .size = size}, label,
                {.color = color, .fontSize = fontSize}, std::move(onClick));
}

engine::SceneObject& fill(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = parent.createChild(name);
  o.add<engine::UiRect>().fillParent();
  return o;
}

// track must already have its UiRect, with the height in sizeDelta.y, since the handle is sized
// from it.
engine::UiSlider& slider(engine::SceneObject& track, vec4 trackColor, vec4 fillColor, vec4 handleColor) {
  track.add<engine::UiImage>().color = trackColor;
  auto& s = track.add<engine::UiSlider>();
  engine::SceneObject& fillObj = fill(track, "Fill");
  auto& fillImage = fillObj.add<engine::UiImage>();
  fillImage.color = fillColor;
  // Fill and handle ignore the pointer, so a drag lands on the track, the object that holds the
  // UiSlider.
  fillImage.raycastTarget = false;
  // The handle stands 5 units out above and below the track: a 12-unit track gets a 22-unit
  // square.
  const float side = track.get<engine::UiRect>()->sizeDelta.y + 10.f;
  engine::SceneObject& handleObj =
      rect(track, "Handle", {.anchor = {0.f, 0.5f}, .size = vec2(side), .pivot = vec2(0.5f)});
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
  c.expand = true;  // laid out for 1280x720: nothing may leave a screen of another shape
  c.sortOrder = sortOrder;
  return o;
}

}  // namespace game::ui
