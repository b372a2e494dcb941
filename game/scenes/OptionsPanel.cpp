/*
 * Builds two hidden panels side by side on one canvas: the options panel and the station list it
 * opens. Widgets are laid out by fixed offsets from the panel edges, and their callbacks lead to
 * the Options component, the window settings or the caller's close function. References to the
 * widgets whose state must be shown are stored in Options and WindowOptions while the rows are
 * built. The station list is built last because it needs the finished Options for its DONE button,
 * and Options in turn keeps a reference to the list.
 */
#include "game/scenes/OptionsPanel.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/cabin/RadioPicker.h"
#include "game/cabin/StationData.h"
#include "game/menu/Options.h"
#include "game/menu/PickColor.h"
#include "game/scenes/KeyBindingsPanel.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/WindowOptions.h"
#include "game/scenes/WindowSettings.h"

namespace game {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

namespace {

const vec4 kPanel(0.05f, 0.07f, 0.1f, 0.92f);
const vec4 kOff(0.25f, 0.27f, 0.3f, 0.95f);
const vec4 kOn(0.15f, 0.6f, 0.25f, 0.95f);

// Anchor and pivot are both the top left corner, so pos places the button's own top left corner
// and y goes negative downwards. Callers keep the returned PickColor, which holds the colours for
// the chosen and the unchosen state.
PickColor& choice(SceneObject& parent, const std::string& name, vec2 pos, const std::string& label,
                  std::function<void()> onClick, vec2 size = vec2(150.f, 50.f)) {
  auto& b = ui::button(parent, name, vec2(0.f, 1.f), pos, size, label, kOff, std::move(onClick), 20.f);
  b.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  auto& pick = b.object().add<PickColor>();
  pick.ActiveColor = kOn;
  pick.InactiveColor = kOff;
  return pick;
}

// The desktop window's rows under the cabin row: window or full screen and vsync, the
// resolution stepped through the display's sizes, and the frame cap.
void buildWindowRows(SceneObject& p, const std::function<void(const std::string&, float)>& label) {
  auto& rows = p.add<WindowOptions>();
  // A reference, so the callbacks' [&e] binds to the engine itself and stays valid after this
  // function returns.
  engine::Engine& e = *p.engine();
  label("DISPLAY", -350.f);
  rows.Windowed.reset(
      &choice(p, "Windowed", vec2(210.f, -350.f), "WINDOW", [&e] { WindowSettings::of(e).setFullScreen(false); }));
  rows.FullScreen.reset(&choice(p, "FullScreen", vec2(370.f, -350.f), "FULL SCREEN",
                                [&e] { WindowSettings::of(e).setFullScreen(true); }));
  // The current vsync state is read at the click, not at build time, so the button flips whatever
  // is set by then.
  rows.VSync.reset(&choice(p, "VSync", vec2(530.f, -350.f), "VSYNC", [&e] {
    WindowSettings& w = WindowSettings::of(e);
    w.setVsync(!e.device().window().vsync);
  }));
  label("RESOLUTION", -410.f);
  // The callback copies direction, since it runs long after this call has ended; -1 steps down and
  // 1 steps up.
  auto step = [&](const std::string& name, float x, const std::string& arrow, int direction) {
    auto& b = ui::button(
        p, name, vec2(0.f, 1.f), vec2(x, -410.f), vec2(60.f, 50.f), arrow, kOff,
        [&e, direction] { WindowSettings::of(e).stepResolution(direction); }, 24.f);
    b.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  };
  step("ResolutionDown", 210.f, "<", -1);
  // Starts empty and fills the gap between the arrows: 210 + 60 = 270 on the left, 270 + 200 = 470
  // on the right.
  rows.Resolution.reset(&ui::text(p, "Resolution", vec2(0.f, 1.f), vec2(270.f, -410.f), vec2(200.f, 50.f), "", 22.f));
  rows.Resolution->object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  step("ResolutionUp", 470.f, ">", 1);
  label("FRAME CAP", -470.f);
  const char* caps[] = {"30", "60", "DISPLAY", "NONE"};
  const char* names[] = {"Cap30", "Cap60", "CapDisplay", "CapNone"};
  // caps and names are matched to kCaps by index, so all three must keep the same length and
  // order. The fourth button starts at 210 + 3 * 118 = 564 and ends at 674, inside the 700 wide
  // panel.
  for (size_t i = 0; i < WindowSettings::kCaps.size(); ++i) {
    const int cap = WindowSettings::kCaps[i];
    rows.Caps.emplace_back(choice(
        p, names[i], vec2(210.f + 118.f * static_cast<float>(i), -470.f), caps[i],
        [&e, cap] { WindowSettings::of(e).setFrameCap(cap); }, vec2(110.f, 50.f)));
  }
  ui::text(p, "WindowKeys", vec2(0.5f, 1.f), vec2(0.f, -524.f), vec2(640.f, 26.f),
           "F11: FULL SCREEN OR WINDOW      F12: SCREENSHOT", 16.f, vec4(0.75f, 0.8f, 0.9f, 1.f))
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);
}

}  // namespace

SceneObject& buildOptionsPanel(SceneObject& canvas, std::function<void()> close) {
  auto& panel = ui::panel(canvas, "OptionsPanel", vec2(0.5f), vec2(0.f), vec2(700.f, 716.f), kPanel);
  SceneObject& p = panel.object();
  auto& options = p.add<Options>();
  ui::text(p, "Title", vec2(0.5f, 1.f), vec2(0.f, -15.f), vec2(600.f, 46.f), "OPTIONS", 36.f)
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);
  // The text also names the object, so "CABIN" becomes "CABINLabel" and each row needs its own
  // text.
  auto label = [&](const std::string& text, float y) {
    ui::text(p, text + "Label", vec2(0.f, 1.f), vec2(30.f, y), vec2(180.f, 50.f), text, 22.f,
             vec4(0.8f, 0.85f, 0.95f, 1.f), engine::TextAlign::MiddleLeft)
        .object()
        .get<engine::UiRect>()
        ->pivot = vec2(0.f, 1.f);
  };
  label("STEERING", -80.f);
  const char* methods[] = {"TILT", "WHEEL", "ARROWS"};
  // The index m is what PickController receives, so the order of methods matters. Buttons start at
  // 210, 370 and 530; at 150 wide they leave gaps of 10 and end at 680.
  for (int m = 0; m < 3; ++m)
    options.Controllers.emplace_back(choice(p, std::string("Steer") + methods[m], vec2(210.f + 160.f * m, -80.f),
                                            methods[m], [&options, m] { options.PickController(m); }));
  label("QUALITY", -150.f);
  const char* levels[] = {"LOW", "MEDIUM", "HIGH"};
  // As with steering, the position in levels is the value handed to PickQuality.
  for (int q = 0; q < 3; ++q)
    options.Qualities.emplace_back(choice(p, std::string("Quality") + levels[q], vec2(210.f + 160.f * q, -150.f),
                                          levels[q], [&options, q] { options.PickQuality(q); }));
  label("SENSITIVITY", -220.f);
  SceneObject& sliderObj =
      ui::rect(p, "Sensitivity", vec2(0.f, 1.f), vec2(210.f, -235.f), vec2(470.f, 20.f), vec2(0.f, 1.f));
  auto& slider = ui::slider(sliderObj, kOff, vec4(0.15f, 0.55f, 0.25f, 1.f), vec4(0.92f, 0.92f, 0.95f, 1.f));
  slider.setRange(0.f, 1.f);
  // Added after the range is set, so setting up the slider can't call into Options before
  // Sensitivity is assigned below. The new value is dropped here, as SensDepolizer takes no
  // argument.
  slider.onValueChanged.addListener([&options](float) { options.SensDepolizer(); });
  options.Sensitivity.reset(&slider);
  label("CABIN", -290.f);
  options.Hands.reset(&choice(p, "Hands", vec2(210.f, -290.f), "HANDS", [&options] { options.ToggleHands(1); }));
  options.Mirrors.reset(
      &choice(p, "Mirrors", vec2(370.f, -290.f), "MIRRORS", [&options] { options.ToggleMirrors(1); }));
  options.Mute.reset(&choice(p, "Mute", vec2(530.f, -290.f), "MUTE", [&options] { options.ToggleMute(1); }));
  ui::icon(options.Mute->object(), "Icon", {.anchor = {0.f, 0.5f}, .pos = {10.f, 0.f}, .size = vec2(28.f)}, "mute");
  buildWindowRows(p, label);
  addKeyBindingsRow(p, canvas, -558.f);
  ui::button(
      p, "Stations", vec2(0.5f, 0.f), vec2(-130.f, 40.f), vec2(220.f, 60.f), "RADIO STATIONS", kOff,
      [&options] { options.ToggleRAdioStations(); }, 20.f);
  ui::button(p, "Close", vec2(0.5f, 0.f), vec2(130.f, 40.f), vec2(220.f, 60.f), "CLOSE",
             vec4(0.75f, 0.15f, 0.12f, 0.95f), std::move(close));
  p.setActive(false);
  // The list is a child of the canvas and not of the panel, so each has its own active flag and
  // has to be closed separately.
  options.RadioStations.reset(&buildStationList(canvas, options));
  return p;
}

// Sets up the frame, the scroll area and the RadioPicker, but places no station rows itself: the
// picker is given the station set, a row template and the parent for the rows.
SceneObject& buildStationList(SceneObject& canvas, Options& options) {
  const float kRow = 75.f;  // the list places its rows this far apart
  auto& panel = ui::panel(canvas, "RadioStations", vec2(0.5f), vec2(0.f), vec2(640.f, 640.f), kPanel);
  SceneObject& p = panel.object();
  ui::text(p, "Title", vec2(0.5f, 1.f), vec2(0.f, -12.f), vec2(600.f, 46.f), "RADIO STATIONS", 32.f)
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);
  ui::text(p, "Hint", vec2(0.5f, 1.f), vec2(0.f, -58.f), vec2(600.f, 30.f),
           "TICK THE STATIONS YOU WANT, DRAG TO SCROLL", 16.f, vec4(0.75f, 0.8f, 0.9f, 1.f))
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);

  // The window onto the list: it clips the rows and scrolls them when dragged.
  SceneObject& view = ui::rect(p, "View", vec2(0.5f, 1.f), vec2(0.f, -95.f), vec2(580.f, 440.f), vec2(0.5f, 1.f));
  view.add<engine::UiImage>().color = vec4(0.1f, 0.12f, 0.16f, 0.9f);
  view.add<engine::UiRectMask>();
  auto& scroll = view.add<engine::UiScrollRect>();
  // Rows are centred on the content's centre, 40 units below its top, one under another.
  SceneObject& rows = ui::rect(view, "Rows", vec2(0.5f, 1.f), vec2(0.f), vec2(520.f, 80.f), vec2(0.5f, 1.f));
  scroll.content.reset(rows.get<engine::UiRect>());

  auto& picker = p.add<RadioPicker>();
  engine::Engine& e = *canvas.engine();
  // Read once, so the picker's station set and the content height below come from the same list.
  const std::vector<StationInfo> stations = stationsFromSettings(e.settings());
  picker.RadioParent = stationSetTemplate(stations);
  picker.RadioObjer = stationRowTemplate();
  picker.MenuParent.reset(&rows);
  // Must grow with the picker's row spacing, or the last rows can't be reached. Ten stations give
  // 755 units, more than the 440 high view; five give 380 and fit.
  scroll.contentHeight = kRow * static_cast<float>(stations.size()) + 5.f;

  // Calls the same toggle as the RADIO STATIONS button, which opens the list.
  ui::button(
      p, "Done", vec2(0.5f, 0.f), vec2(0.f, 25.f), vec2(220.f, 60.f), "DONE", kOn,
      [&options] { options.ToggleRAdioStations(); }, 22.f);
  p.setActive(false);
  return p;
}

}  // namespace game
