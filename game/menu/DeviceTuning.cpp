#include "game/menu/DeviceTuning.h"

#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"

namespace game {

namespace {

struct Row {
  int qual, bloom, mirror, hands;
  bool fps60;
  const char* line;
};

// In 64 bits: two huge figures (a misreported device) must not wrap into a tiny one.
int64_t totalMemory(const engine::DeviceFacts& f) {
  return static_cast<int64_t>(f.systemMemoryMB) + static_cast<int64_t>(f.graphicsMemoryMB);
}

Row pickRow(int64_t m, int p) {
  if (m > 3000) return {2, 1, 1, 1, true, "1"};
  if (m > 2000 && p >= 4) return {1, 0, 1, 1, true, "2"};
  if (m > 2000) return {1, 0, 0, 1, false, "3"};
  if (m > 1000 && p >= 3) return {1, 0, 0, 1, false, "4"};
  return {0, 0, 0, 0, false, "5"};
}

bool turkish(const std::string& language) {
  return language.size() >= 2 && (language[0] == 't' || language[0] == 'T') &&
         (language[1] == 'r' || language[1] == 'R');
}

}  // namespace

void DeviceTuning::FirstRun(engine::Engine& e) {
  const engine::DeviceFacts& f = e.device().facts;
  engine::Log::info("işlemciCnt:" + std::to_string(f.processorCount));
  engine::Log::info("iRam:" + std::to_string(f.systemMemoryMB));
  engine::Log::info("iRam:" + std::to_string(f.graphicsMemoryMB));

  Row row = pickRow(totalMemory(f), f.processorCount);
  auto& s = e.store();
  s.setInt(keys::Qual, row.qual);
  // The same level the options' button for this "Qual" gives (Qual + 1): the highlighted
  // button and what is drawn agree from the first run on.
  engine::QualitySettings::of(e).setLevel(row.qual + 1);
  s.setInt(keys::Bloom, row.bloom);
  s.setInt(keys::Mirror, row.mirror);
  s.setInt(keys::Hands, row.hands);
  if (row.fps60) e.clock().setTargetFrameRate(60);
  engine::Log::info(row.line);

  // Steering: tilting where the device can sense it, otherwise the keyboard with the
  // on-screen arrows (a desktop cannot tilt, and a mouse can press the arrows).
  s.setInt(keys::Steering, f.tiltSensor ? 0 : 2);

  // Default stations: the last six for a Turkish-language device, all 35 otherwise.
  const int first = turkish(f.language) ? 29 : 0;
  for (int i = first; i <= 34; ++i) s.setInt(keys::Radio(i), 1);
}

glm::ivec2 DeviceTuning::FirstRunSize(const engine::DeviceFacts& facts) {
  const int64_t m = totalMemory(facts);
  if (m > 5000) return {1280, 720};
  if (m > 2500) return {1152, 648};
  if (m > 1700) return {1024, 576};
  return {900, 506};
}

void DeviceTuning::FirstRunResolution(engine::Engine& e) {
  glm::ivec2 size = FirstRunSize(e.device().facts);
  e.device().setResolution(size.x, size.y, true);
  e.store().setInt(keys::Resx, size.x);
  e.store().setInt(keys::Resy, size.y);
}

}  // namespace game
