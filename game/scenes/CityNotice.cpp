#include "game/scenes/CityNotice.h"

#include <algorithm>

#include "engine/ui/ui_text_fit.h"
#include "game/scenes/UiBuild.h"
#include "game/ui/SleepwithAlpha.h"

namespace game {

using engine::vec2;
using engine::vec4;

void SignFade::add(engine::UiGraphic& part) { parts_.push_back({engine::Ref<engine::UiGraphic>(part), part.color.w}); }

float SignFade::shown() const {
  const engine::UiRawImage* b = backdrop.get();
  return b && fullAlpha > 0.f ? engine::clamp01(b->color.w / fullAlpha) : 1.f;
}

void SignFade::onLateFrame() {
  const float k = shown();
  for (Part& p : parts_)
    if (engine::UiGraphic* g = p.graphic.get()) g->color.w = p.alpha * k;
}

namespace play {
namespace {

// The colours of the roadside signs: the distance sign's blue board and white rim.
const vec4 kSignBlue(0.06f, 0.3f, 0.66f, 1.f);
const vec4 kSignWhite(0.96f, 0.96f, 0.95f, 1.f);

constexpr float kRim = 7.f;       // the white rim round the board
constexpr float kPad = 16.f;      // from the board's edge to the picture and the name
constexpr float kHeight = 148.f;  // the whole sign, rim included
constexpr float kPhotoW = 156.f;  // the picture, 3:2 like the destinations' pictures
constexpr float kPhotoH = 104.f;
constexpr float kMaxLetters = 48.f;
constexpr float kMinLetters = 26.f;

}  // namespace

CityNotice cityNotice(engine::SceneObject& canvas, vec2 anchor, float top, const std::vector<std::string>& names) {
  // The name's room: as wide as the road notices above, less the picture and the margins.
  const float width = 520.f;
  const float nameRoom = width - 2.f * kRim - 3.f * kPad - kPhotoW;
  float letters = kMaxLetters;
  for (const std::string& n : names)
    letters = std::min(letters, engine::uiFitFontSize(n, nameRoom, kMaxLetters, kMinLetters));

  // The notice's own rect is the backdrop the fade drives: a little inside the board, so
  // the board hides it and it never shows round the rim's rounded corners.
  const float inset = kRim + 4.f;
  engine::SceneObject& root = ui::rect(canvas, "UnlockedObj",
                                       {.anchor = anchor,
                                        .pos = {0.f, top - inset},
                                        .size = {width - 2.f * inset, kHeight - 2.f * inset},
                                        .pivot = {0.5f, 1.f}});
  auto& backdrop = root.add<engine::UiRawImage>();
  backdrop.color = vec4(0.f, 0.f, 0.f, 0.f);
  backdrop.raycastTarget = false;
  auto& fading = root.add<SleepwithAlpha>();
  fading.myelement.reset(&backdrop);
  auto& fade = root.add<SignFade>();
  fade.backdrop.reset(&backdrop);
  fade.fullAlpha = SleepwithAlpha::kMaxAlpha;

  auto& rim = ui::panel(root, "Rim", {.size = {width, kHeight}}, kSignWhite);
  rim.cornerRadius = 14.f;
  rim.shadow = ui::style::kButtonShadow;
  rim.raycastTarget = false;
  auto& board = ui::panel(rim.object(), "Board", {.size = {width - 2.f * kRim, kHeight - 2.f * kRim}}, kSignBlue);
  board.cornerRadius = 9.f;
  board.raycastTarget = false;

  // The picture at the left, framed in white like a sign's pictogram.
  auto& frame = ui::panel(
      board.object(), "Frame",
      {.anchor = {0.f, 0.5f}, .pos = {kPad - 3.f, 0.f}, .size = {kPhotoW + 6.f, kPhotoH + 6.f}, .pivot = {0.f, 0.5f}},
      kSignWhite);
  frame.raycastTarget = false;
  auto& photo = ui::rect(frame.object(), "cityfoto", {.size = {kPhotoW, kPhotoH}}).add<engine::UiRawImage>();
  photo.raycastTarget = false;

  // The name, with a white rule under it as on the distance sign.
  const float nameX = kPad + kPhotoW + kPad;
  auto& name =
      ui::text(board.object(), "unlockedcityname",
               {.anchor = {0.f, 0.5f}, .pos = {nameX, 10.f}, .size = {nameRoom, letters * 1.3f}, .pivot = {0.f, 0.5f}},
               "", {.size = letters, .color = kSignWhite, .bold = true});
  auto& rule = ui::panel(
      board.object(), "Rule",
      {.anchor = {0.f, 0.5f}, .pos = {nameX, -letters * 0.65f - 4.f}, .size = {nameRoom, 4.f}, .pivot = {0.f, 0.5f}},
      kSignWhite);
  rule.raycastTarget = false;

  for (engine::UiGraphic* part : std::initializer_list<engine::UiGraphic*>{&rim, &board, &frame, &photo, &name, &rule})
    fade.add(*part);
  root.setActive(false);
  return {&root, &photo, &name};
}

}  // namespace play
}  // namespace game
