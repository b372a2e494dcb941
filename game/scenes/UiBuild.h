#pragma once
// Small helpers that lay out interface elements in code for the scene builders. An element
// is placed by a Place written out with its field names, and drawn in the game's one panel
// style (style:: below):
//
//   ui::text(card, "Title", {.anchor = {0.5f, 1.f}, .pos = {0.f, -40.f}, .size = {560.f, 50.f}}, "SHOP",
//            {.size = 36.f});
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui.h"

namespace game::ui {

using engine::vec2;
using engine::vec4;

// The look every panel and button of the garage and the HUD shares.
namespace style {
inline const vec4 kPanel(0.06f, 0.08f, 0.11f, 0.9f);
inline const vec4 kInset(0.16f, 0.18f, 0.23f, 0.92f);  // a tile or well inside a panel
inline const vec4 kButton(0.16f, 0.38f, 0.66f, 0.96f);
inline const vec4 kRed(0.78f, 0.18f, 0.14f, 0.96f);
inline const vec4 kGreen(0.16f, 0.62f, 0.28f, 0.96f);
inline const vec4 kGold(0.96f, 0.76f, 0.22f, 1.f);
inline const vec4 kGem(0.42f, 0.85f, 1.f, 1.f);
inline const vec4 kLabel(0.78f, 0.83f, 0.93f, 1.f);  // captions beside values
inline constexpr float kPanelRadius = 18.f;
inline constexpr float kPanelShadow = 16.f;
inline constexpr float kButtonRadius = 10.f;
inline constexpr float kButtonShadow = 5.f;
inline constexpr float kPadding = 10.f;  // between a button's edge and its label or icon
}  // namespace style

// Where an element sits in its parent: anchored at `anchor` (fractions of the parent), the
// point `pivot` of the element (fractions of itself; the anchor's own when left out) put
// at `pos` from the anchor, `size` across (canvas units).
struct Place {
  vec2 anchor{0.5f};
  vec2 pos{0.f};
  vec2 size{100.f};
  vec2 pivot{-1.f};
};

struct TextLook {
  float size = 24.f;
  vec4 color{1.f};
  engine::TextAlign align = engine::TextAlign::MiddleCenter;
  bool bold = false;
};

struct ButtonLook {
  vec4 color = style::kButton;
  float fontSize = 22.f;
  // An icon of engine/ui/ui_icons.h: left of the label, or alone and centred without one.
  std::string icon;
};

engine::SceneObject& rect(engine::SceneObject& parent, const std::string& name, const Place& at);
// A plain coloured rectangle (bars, fills, markers).
engine::UiImage& panel(engine::SceneObject& parent, const std::string& name, const Place& at, vec4 color);
// A panel in the house style: rounded corners over a soft drop shadow.
engine::UiImage& card(engine::SceneObject& parent, const std::string& name, const Place& at,
                      vec4 color = style::kPanel);
engine::UiText& text(engine::SceneObject& parent, const std::string& name, const Place& at, const std::string& value,
                     const TextLook& look = {});
// A rounded button with its label as its first child ("Text"), sized down to fit the
// button, and its icon ("Icon") after it.
engine::UiButton& button(engine::SceneObject& parent, const std::string& name, const Place& at,
                         const std::string& label, const ButtonLook& look = {},
                         std::function<void()> onClick = nullptr);
// One of the game's own icons, tinted by color.
engine::UiImage& icon(engine::SceneObject& parent, const std::string& name, const Place& at, std::string_view icon,
                      vec4 color = vec4(1.f));
// Gives a panel made elsewhere the house style.
void styleAsCard(engine::UiImage& image);

// The same helpers with the place given in order (anchor, pos, size, pivot), as the
// older builders write them.
engine::SceneObject& rect(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                          vec2 pivot = vec2(-1.f));
engine::UiImage& panel(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                       vec4 color);
engine::UiText& text(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                     const std::string& value, float fontSize = 24.f, vec4 color = vec4(1.f),
                     engine::TextAlign align = engine::TextAlign::MiddleCenter);
engine::UiButton& button(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& label, vec4 color, std::function<void()> onClick = nullptr,
                         float fontSize = 22.f);

// A rectangle that fills its parent.
engine::SceneObject& fill(engine::SceneObject& parent, const std::string& name);

// A slider on a track rectangle (the object's own image), with a fill from the left edge to
// the value and a square handle at the value.
engine::UiSlider& slider(engine::SceneObject& track, vec4 trackColor, vec4 fillColor, vec4 handleColor);

// A canvas object covering the screen.
engine::SceneObject& canvas(engine::Scene& scene, const std::string& name, int sortOrder = 0);

}  // namespace game::ui
