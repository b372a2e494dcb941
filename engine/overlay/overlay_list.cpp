#include "engine/overlay/overlay_list.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace engine {

OverlayList::OverlayList(Engine& engine) : engine_(engine) {}

OverlayList& OverlayList::of(Engine& engine) {
  if (auto* list = engine.system<OverlayList>()) return *list;
  return engine.addSystem<OverlayList>(engine);
}

OverlayList* OverlayList::find(Engine& engine) { return engine.system<OverlayList>(); }

int OverlayList::addSource(Source source) {
  sources_.emplace_back(++lastId_, std::move(source));
  return lastId_;
}

void OverlayList::removeSource(int id) {
  std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

std::vector<Overlay> OverlayList::current() const {
  std::vector<Overlay> out;
  // A source may add or remove sources while it runs: work on a copy.
  const auto sources = sources_;
  for (const auto& [id, source] : sources)
    if (source) source(out);
  std::stable_sort(out.begin(), out.end(), [](const Overlay& a, const Overlay& b) { return a.layer < b.layer; });
  return out;
}

bool OverlayList::modalUp() const {
  for (const Overlay& o : current())
    if (o.modal) return true;
  return false;
}

bool OverlayList::closeTopmost() {
  std::vector<Overlay> all = current();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // A modal overlay that cannot be closed yet keeps Escape from what lies below it.
    if (it->modal && (!it->closable || !it->close)) return false;
    if (!it->closable || !it->close) continue;
    engine_.trace("overlay", "escape closes " + it->owner + " " + it->format);
    it->close();
    return true;
  }
  return false;
}

void OverlayList::beforeFrame(Engine& e) {
  Input& in = e.input();
  // Escape (a pad's B) belongs to the topmost thing that can be closed before the game hears it.
  for (const char* key : {"escape", "pad b"})
    if (in.keyDown(key) && closeTopmost()) in.consumeKey(key);
  std::vector<Overlay> all = current();
  const Overlay* modal = nullptr;
  for (auto it = all.rbegin(); it != all.rend() && !modal; ++it)
    if (it->modal) modal = &*it;
  if (modal) {
    if (modal->onInput) modal->onInput(in);
    in.withhold();
  }
  updateHold();
}

void OverlayList::endOfFrame(Engine&) { updateHold(); }

void OverlayList::updateHold() {
  std::string what;
  for (const Overlay& o : current())
    if (o.modal) what = o.owner + " " + o.format;
  const bool up = !what.empty();
  auto& audio = AudioSystem::of(engine_);
  if (up && !holding_) {
    holding_ = true;
    heldWhat_ = what;
    audioWasPaused_ = audio.paused();
    audio.setPaused(true);
    engine_.clock().setHeld(true);
    engine_.trace("overlay", "hold " + what);
  } else if (!up && holding_) {
    holding_ = false;
    engine_.clock().setHeld(false);
    audio.setPaused(audioWasPaused_);
    engine_.trace("overlay", "release " + heldWhat_);
  } else if (up) {
    // The game may pause or resume its sound while it is held: what it asks for last is
    // what comes back, and until then the sound stays off.
    if (!audio.paused()) {
      audioWasPaused_ = false;
      audio.setPaused(true);
    }
  }
}

}  // namespace engine
