/*
 * Keeps the player's choices in the store, lights the matching buttons and passes the values on to
 * the running scene. onStart sends the stored values through the same Pick and Toggle methods that
 * make a new choice, so a freshly loaded scene takes over the earlier ones; the toggles get 0
 * there, which applies without flipping. The loaded scene's name decides who is told, and closing
 * the station list outside the menu also swaps the radio's station set.
 */
#include "game/menu/Options.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/ObjectNames.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/BannerControls.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioControls.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadMateriaer.h"
#include "game/menu/HandsReceiver.h"
#include "game/menu/MirrorsReceiver.h"
#include "game/menu/PickColor.h"
#include "game/menu/StationListControls.h"

namespace game {

namespace {

std::string sceneName(const engine::Engine& e) {
  auto* s = e.loadedScene();
  return s ? s->name() : std::string();
}

}  // namespace

// Not the opposite of inPlay: in a third scene both are false, so code guarded by !inMenu() still
// runs there while PickQuality takes neither of its scene branches.
bool Options::inMenu() const { return sceneName(engine()) == scene_names::MainMenu; }
bool Options::inPlay() const { return sceneName(engine()) == scene_names::PlayScene; }

void Options::onStart() {
  auto& s = store();
  PickController(s.getInt(keys::Steering));
  PickQuality(s.getInt(keys::Qual));
  // Set without notifying, so loading the stored value does not come back as a change of the
  // slider.
  if (auto* slider = Sensitivity.get()) slider->setValueWithoutNotify(s.getFloat(keys::Sens));
  ToggleHands(0);
  ToggleMirrors(0);
  ToggleMute(0);
}

void Options::PickController(int method) {
  // 0 tilt, 1 wheel; anything else means the arrows, stored as the arrows' own number.
  if (method != 0 && method != 1 && method != 2) {
    engine::Log::warning("Steering " + std::to_string(method) + " is not a steering method; using the arrows");
    method = 2;
  }
  // The corrected number is written back, so a bad stored value is replaced the first time it is
  // applied.
  store().setInt(keys::Steering, method);
  for (size_t i = 0; i < Controllers.size(); ++i) highlightChoice(Controllers[i].get(), static_cast<int>(i) == method);
  if (!inMenu())
    if (auto* controls = object().root().get<MobileInputs>()) controls->ChangeSteer(method);
}

void Options::PickQuality(int qual) {
  if (qual < 0 || qual > 2) {
    // Goes to the nearer end of the range: -3 becomes 0 and 7 becomes 2.
    int fixed = qual < 0 ? 0 : 2;
    engine::Log::warning("Qual " + std::to_string(qual) + " is not a quality index; using " + std::to_string(fixed));
    qual = fixed;
  }
  // Only index 0 gets the low roads; 1 and 2 share the high ones.
  if (auto* canvas = engine().find(names::Canvas))
    if (auto* roads = canvas->get<RoadMateriaer>()) qual == 0 ? roads->setLow() : roads->setHigh();
  store().setInt(keys::Qual, qual);
  // Engine levels sit one above the stored index: 0, 1 and 2 select levels 1, 2 and 3.
  engine::QualitySettings::of(engine()).setLevel(qual + 1);
  for (size_t i = 0; i < Qualities.size(); ++i) highlightChoice(Qualities[i].get(), static_cast<int>(i) == qual);
  if (inMenu()) {
    // Reads back the value stored above, so it relies on that write coming first; only index 2
    // turns colour grading on.
    if (auto* cam = engine::Camera::main(engine())) cam->colourGrading = store().getInt(keys::Qual) > 1;
  } else if (inPlay()) {
    if (auto* hud = object().root().get<RadioHudControls>()) hud->QualitySey();
    if (auto* player = engine().findWithTag(tags::Player))
      if (auto* car = player->getInChildren<PathFollover>()) car->qual = qual;
  }
}

void Options::SensDepolizer() {
  if (auto* slider = Sensitivity.get()) store().setFloat(keys::Sens, slider->value());
}

// Only x == 1 flips; other values just read. A stored value other than 1 counts as off, so 0 turns
// into 1 and 1 into 0.
int Options::flipped(const char* key, int x) {
  auto& s = store();
  if (x == 1) s.setInt(key, s.getInt(key) == 1 ? 0 : 1);
  return s.getInt(key);
}

void Options::ToggleHands(int x) {
  int v = flipped(keys::Hands, x);
  highlightChoice(Hands.get(), v == 1);
  if (inMenu()) return;
  for (auto* o : engine().findAllWithTag(tags::Hands))
    for (auto* r : o->getAll<HandsReceiver>()) r->Hands(v);
}

void Options::ToggleMirrors(int x) {
  int v = flipped(keys::Mirror, x);
  highlightChoice(Mirrors.get(), v == 1);
  if (inMenu()) return;
  for (auto* o : engine().findAllWithTag(tags::Mirrors))
    for (auto* r : o->getAll<MirrorsReceiver>()) r->Mirrors(v);
}

void Options::ToggleMute(int x) {
  int v = flipped(keys::Mute, x);
  auto& audio = engine::AudioSystem::of(engine());
  if (v == 1) {
    highlightChoice(Mute.get(), true);
    audio.setPaused(true);
  } else {
    highlightChoice(Mute.get(), false);
    // In play the HUD resumes the sound when play resumes.
    if (inMenu()) audio.setPaused(false);
  }
}

void Options::ToggleRAdioStations() {
  engine::SceneObject* list = RadioStations.get();
  if (!list) return;
  if (!list->activeSelf()) {
    if (!inMenu())
      if (auto* holder = engine().find(names::AdObj))
        if (auto* banner = holder->get<BannerControls>(); banner && banner->HasAd) {
          // HasAd is cleared along with the banner so that the next opening does not destroy it a
          // second time.
          banner->DestroyBanner();
          banner->HasAd = false;
        }
    list->setActive(true);
    // Out of view; the UI lays out in the plane, so the panel also leaves the screen.
    transform().setLocalPosition({0.f, 9000.f, 9000.f});
    return;
  }
  list->setActive(false);
  // The panel goes back to the local origin, not to a remembered place, so its resting position
  // has to be (0, 0, 0).
  transform().setLocalPosition({0.f, 0.f, 0.f});
  if (inMenu()) return;

  // In play the new choice of stations takes effect at once: the radio goes off and a
  // fresh station set replaces the old one (it prunes itself to the chosen stations).
  if (auto* canvas = engine().find(names::Canvas))
    if (auto* hud = canvas->get<RadioHudControls>()) {
      // The radio is toggled only while open, because this step is meant to switch it off.
      auto* player = engine().findWithTag(tags::Player);
      auto* radio = player ? player->getInChildren<RadioControls>() : nullptr;
      if (radio && radio->RadioOpen) hud->RadioToggle();
    }
  if (auto* old = engine().findWithTag(tags::Radios)) engine().destroy(*old);
  if (auto* picker = list->getInChildren<StationListControls>(true))
    if (engine::Template tpl = picker->StationSetTemplate()) {
      auto& set = engine().instantiate(tpl);
      // The copy is placed at the world origin without any turn, whatever pose the template
      // carries.
      set.transform().setPosition(engine::vec3(0.f));
      set.transform().setRotation(engine::quat(1.f, 0.f, 0.f, 0.f));
    }
}

}  // namespace game
