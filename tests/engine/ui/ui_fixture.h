#pragma once
// A screen with one canvas, and helpers to put boxes on it and feed input the way a
// backend does (feed between frames, then run the frame).
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace ui_test {

using namespace engine;

struct UiScreen {
  Engine e;
  SceneObject* canvasObject = nullptr;
  UiCanvas* canvas = nullptr;

  explicit UiScreen(int width = 1280, int height = 720) {
    e.device().setResolution(width, height, false);
    canvasObject = &e.create("Canvas");
    canvas = &canvasObject->add<UiCanvas>();
  }

  // An image of `size` canvas units with its centre `pos` from the parent's centre.
  SceneObject& box(SceneObject& parent, const std::string& name, vec2 pos, vec2 size) {
    SceneObject& o = parent.createChild(name);
    UiRect& r = o.add<UiRect>();
    r.sizeDelta = size;
    r.setAnchoredPosition(pos);
    o.add<UiImage>();
    return o;
  }
  SceneObject& box(const std::string& name, vec2 pos, vec2 size) { return box(*canvasObject, name, pos, size); }

  // The screen pixel at a canvas-unit offset from the screen's centre.
  vec2 at(vec2 offset) const { return uiScreenSize(*canvasObject) * 0.5f + offset * canvas->scaleFactor(); }

  void frame() {
    e.runFrame(1.0 / 60);
    e.input().beginFrame();
  }
  void tap(vec2 p, int id = 0) {
    e.input().touchBegin(id, p);
    frame();
    e.input().touchEnd(id, p);
    frame();
  }
  void mouseClick(vec2 p) {
    e.input().mouseMove(p);
    e.input().mouseButton(true);
    frame();
    e.input().mouseButton(false);
    frame();
  }
  UiEventSystem& events() { return UiEventSystem::of(e); }
};

}  // namespace ui_test
