/*
 * A countdown in onFrame alternates LightThem and CloseThem over the lamp groups while Work is
 * set, with Lighting telling which comes next. The headlights run apart from this and keep their
 * own state in Farlar.
 */
#include "game/cabin/FlashMain.h"

#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/log/log.h"
#include "game/cabin/Farlar.h"
#include "game/cabin/Flashers.h"

namespace game {

void FlashMain::onFrame() {
  if (!Work) return;
  if (timer > 0.f) {
    // The frame that uses up the timer still returns, so the lamps change on the following one.
    timer -= clock().dt();
    return;
  }
  if (Lighting) {
    CloseThem();
    tick(0.7f);
  } else {
    LightThem();
    tick(1.f);
  }
  timer = WaitTimer;
}

void FlashMain::tick(float volume) {
  if (engine::AudioSource* r = Relay.get(); r && r->clip && r->activeAndEnabled()) r->playOneShot(r->clip, volume);
}

void FlashMain::ToggleFlashes() {
  if (Work) {
    // The timer is left as it is: a restart waits out what was left of the blink.
    Work = false;
    CloseThem();
  } else {
    Work = true;
  }
}

void FlashMain::LightThem() {
  for (auto& f : myflashers)
    if (auto* g = f.get()) g->LightThem();
  Lighting = true;
}

void FlashMain::CloseThem() {
  for (auto& f : myflashers)
    if (auto* g = f.get()) g->CloseThem();
  Lighting = false;
}

void FlashMain::ToggleLights() {
  // Enabling is the whole request: Farlar flips its lights in onEnabled and later disables itself.
  if (auto* heads = myheads.get()) heads->setEnabled(true);
  engine::Log::info("yakti");
}

bool FlashMain::HeadlightsUp() const {
  auto* heads = myheads.get();
  return heads && heads->open;
}

}  // namespace game
