#pragma once
// Small helpers that lay out interface elements in code for the scene builders:
// anchored rectangles, panels, texts and buttons with labels.
#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui.h"

namespace game::ui {

using engine::vec2;
using engine::vec4;

// An element under parent: anchored at anchor (fractions of the parent), its pivot at the
// same point unless given, offset by pos (canvas units), of the given size.
engine::SceneObject& rect(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                          vec2 pivot = vec2(-1.f));
// A rectangle that fills its parent.
engine::SceneObject& fill(engine::SceneObject& parent, const std::string& name);

engine::UiImage& panel(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                       vec4 color);
engine::UiText& text(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                     const std::string& value, float fontSize = 24.f, vec4 color = vec4(1.f),
                     engine::TextAlign align = engine::TextAlign::MiddleCenter);
// A coloured button with a centred label as its first child.
engine::UiButton& button(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& label, vec4 color, std::function<void()> onClick = nullptr,
                         float fontSize = 22.f);

// A slider on a track rectangle (the object's own image), with a fill from the left edge to
// the value and a square handle at the value.
engine::UiSlider& slider(engine::SceneObject& track, vec4 trackColor, vec4 fillColor, vec4 handleColor);

// A canvas object covering the screen.
engine::SceneObject& canvas(engine::Scene& scene, const std::string& name, int sortOrder = 0);

}  // namespace game::ui
