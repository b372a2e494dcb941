/*
 * Turns a pass or a radar hit into changes to the stored budget, the road controller's stats and a
 * floating text. EarnPoint branches on the side it is given: a radar fine returns early, while a
 * pass must first clear a speed threshold. Both routes hand their signed amount to WriteStats.
 */
#include "game/driving/PointCollector.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/rumble.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/PassDetector.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointObj.h"
#include "game/driving/RoadEngine.h"

namespace game {

void PointCollector::onStart() {
  // Scoring finds the player car and the road controller when the scene leaves them unset.
  if (!player)
    if (auto* p = engine().findWithTag(tags::Player)) player = p->get<PathFollover>();
  if (!re)
    if (auto* r = engine().find(names::RoadEngine)) re = r->get<RoadEngine>();
}

void PointCollector::EarnPoint(int side) {
  auto& st = store();
  engine::StoreBatch batch(st);  // money and points of one event land together
  if (side == PassDetector::kRadar) {
    // The budget stops at zero: 300 minus 500 gives -200 and stores 0, yet the stats below still
    // receive the full -500.
    int budget = engine::addSaturated(st.getInt(keys::Budget), -kRadarFine);
    st.setInt(keys::Budget, budget < 0 ? 0 : budget);
    floatingText(0.f, "RADAR PENALTY 500 pts");
    engine().trace("radar", std::to_string(-kRadarFine));
    engine::requestRumble(engine(), "radar", {0.2f, 0.7f, 0.3});  // a sharp buzz: the camera flashed
    if (auto* road = re.get()) road->WriteStats(-kRadarFine);
    return;
  }

  auto* car = player.get();
  // A car at exactly 100 earns nothing, so the smallest award is 10; at 187 the floor of 18.7
  // gives 18.
  if (!car || !(car->Speed > 100.f)) return;
  int award = static_cast<int>(std::floor(car->Speed / 10.f));
  point = award;
  totalPoint += award;
  st.setInt(keys::PointTotal, engine::addSaturated(st.getInt(keys::PointTotal), award));
  st.setInt(keys::Budget, engine::addSaturated(st.getInt(keys::Budget), award));
  floatingText(side == PassDetector::kLeft ? -250.f : 250.f, std::to_string(award));
  engine().trace("pass", std::to_string(award));
  if (auto* road = re.get()) road->WriteStats(award);
}

void PointCollector::floatingText(float x, const std::string& text) {
  if (!PointObj) return;
  engine::SceneObject& o = engine().instantiate(PointObj);
  o.transform().setPosition(engine::vec3(0.f));
  o.transform().setRotation(engine::quat(1.f, 0.f, 0.f, 0.f));
  o.setParent(&object(), true);
  // Set after parenting, so that scale and offset are relative to this object.
  o.transform().setLocalScale(engine::vec3(1.f));
  o.transform().setLocalPosition(engine::vec3(x, 0.f, 0.f));
  if (auto* fl = o.getInChildren<game::PointObj>(true)) fl->putPoint(text);
}

}  // namespace game
