/*
 * Runs the road of the play scene. Loader works out where the drive starts, draws the first piece
 * and calls ChangeRoad, then switches the traffic cars on frame by frame. A ChangeRoad call counts
 * half a kilometre, stores progress, tests the limits and the destination, shifts the pieces
 * along, then lets pickNext lay a new one and CityPicker refresh the sign. That order matters: the
 * arrival test needs CityNumber from before CityPicker, and pickNext needs the pieces already
 * shifted. Distance grows in steps of 0.5, which a float holds exactly, so it can be compared with
 * ==.
 */
#include "game/driving/RoadEngine.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "game/core/StoreKeys.h"
#include "game/driving/RoadEnv.h"
#include "game/ui/SleepwithAlpha.h"

namespace game {

namespace {

// An empty reference is skipped, so callers need no test of their own for optional scene objects.
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

bool shown(const engine::Ref<engine::SceneObject>& o) {
  auto* obj = o.get();
  return obj && obj->activeSelf();
}

std::string wholeNumber(float v) { return std::to_string(static_cast<long>(std::lround(v))); }

}  // namespace

std::string generalNumber(float v) {
  char buf[32];
  // Ten million and above would switch to an exponent, as in 1e+07.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

void RoadEngine::onStart() {
  clock().setTargetFrameRate(60);
  startRoutine(Loader());
}

// A stored distance wins over a chosen start city. CityStart counts from 1, with 0 for the
// beginning of the route, so 3 reads Distances[2].
float RoadEngine::startDistance() {
  auto& st = store();
  if (st.hasKey(keys::drived)) return st.getFloat(keys::drived);
  int s = st.getInt(keys::CityStart);
  if (s == 0) return 0.f;
  if (s < 0 || static_cast<size_t>(s) > Distances.size()) {
    // A start city the route doesn't have: begin at the start rather than read past the list.
    engine::Log::warning("CityStart " + std::to_string(s) + " is not on the route of " +
                         std::to_string(Distances.size()) + " cities; starting at the beginning");
    return 0.f;
  }
  return Distances[static_cast<size_t>(s - 1)];
}

engine::Routine RoadEngine::Loader() {
  float start = startDistance();
  mydistance = start;
  // The destination ahead of the start point, before the first road change tests for it:
  // a drive resumed half a kilometre short of a city must arrive there (notice and
  // "LastFinished"), whichever city it is. Past the last one, the last stays.
  CityNumber = Distances.empty() ? 0 : static_cast<int>(Distances.size()) - 1;
  for (size_t i = 0; i < Distances.size(); ++i)
    if (start < Distances[i]) {
      CityNumber = static_cast<int>(i);
      break;
    }
  // ChangeRoad switches ranges only on the exact kilometre, so a drive that starts at or past a
  // limit gets its range here. limit2 is tested last so that it wins when both are passed.
  if (start >= limit1) useRange(kRange1Floor, kRange1Ceil);
  if (start >= limit2) useRange(kRange2Floor, kRange2Ceil);

  int r = random().range(roadfloor, roadceil);
  if (r >= 0 && static_cast<size_t>(r) < Roads.size()) CurrentRoad = Roads[static_cast<size_t>(r)];
  // This already counts one piece: a drive starting at 0 stands at 0.5 afterwards, with that
  // piece's pay and points stored.
  ChangeRoad();

  CarLimit = 9;
  int level = engine::QualitySettings::of(engine()).level();
  if (level == 1) CarLimit = 8;
  if (level == 0) CarLimit = 6;

  for (int i = 0; i < CarLimit; ++i) {
    // Waiting a frame before each car spreads the cost of switching them on.
    co_await engine::endOfFrame();
    if (static_cast<size_t>(i) >= TrafficCars.size()) {
      engine::Log::warning("RoadEngine: only " + std::to_string(TrafficCars.size()) + " traffic cars for " +
                           std::to_string(CarLimit));
      break;
    }
    show(TrafficCars[static_cast<size_t>(i)], true);
  }
}

void RoadEngine::useRange(int floor, int ceil) {
  roadfloor = floor;
  roadceil = ceil;
}

SleepwithAlpha* RoadEngine::noticeFader() const {
  auto* o = UnlockedObj.get();
  return o ? o->getInChildren<SleepwithAlpha>(true) : nullptr;
}

void RoadEngine::ChangeRoad() {
  mydistance += kPieceKm;
  engine().trace("road", generalNumber(mydistance));

  auto& st = store();
  {
    // The piece's pay, distance, continue point and points land together: a drive killed
    // in between never leaves them disagreeing.
    engine::StoreBatch batch(st);
    st.setInt(keys::Budget, engine::addSaturated(st.getInt(keys::Budget), 120));
    st.setFloat(keys::Driven, st.getFloat(keys::Driven) + kPieceKm);
    st.setFloat(keys::drived, mydistance);
    WriteStats(100);
  }

  // Equality shows each Daratl object for one piece only: the next call matches neither limit and
  // hides it. A limit must therefore lie on a half-kilometre step to be met.
  if (mydistance == limit1) {
    useRange(kRange1Floor, kRange1Ceil);
    show(Daratl1, true);
  } else if (mydistance == limit2) {
    useRange(kRange2Floor, kRange2Ceil);
    show(Daratl2, true);
  } else {
    if (shown(Daratl1)) show(Daratl1, false);
    if (shown(Daratl2)) show(Daratl2, false);
  }

  if (CityNumber >= 0 && static_cast<size_t>(CityNumber) < Distances.size() &&
      mydistance == Distances[static_cast<size_t>(CityNumber)]) {
    size_t c = static_cast<size_t>(CityNumber);
    // The stored index only rises, so driving an earlier stretch again doesn't lower it. The key
    // test lets destination 0 be recorded the first time.
    if (!st.hasKey(keys::LastFinished) || st.getInt(keys::LastFinished) < CityNumber)
      st.setInt(keys::LastFinished, CityNumber);
    if (auto* t = unlockedcityname.get(); t && c < Cities.size()) t->text = Cities[c];
    if (auto* img = cityfoto.get(); img && c < cityImg.size()) img->texture = cityImg[c];
    if (auto* fader = noticeFader()) fader->Active = true;
    show(UnlockedObj, true);
    engine().trace("city", c < Cities.size() ? Cities[c] : std::to_string(c));
  }

  // On the first call from Loader there is normally no next piece yet, so nothing shifts and the
  // drawn piece stays current.
  if (CurrentRoad && NextRoad) {
    PreviousRoad = CurrentRoad;
    // pickNext only ever switches an accident on, so it is cleared here once its piece falls
    // behind; otherwise it would still be there when the piece is drawn again.
    if (auto* env = PreviousRoad->object().get<RoadEnv>(); env && shown(env->Kaza)) {
      show(env->Kaza, false);
      show(HazardIcon, false);
    }
    CurrentRoad = NextRoad;
  }

  pickNext();
  CityPicker();

  if (mydistance > 5.f) {
    // The draw gives 0 to 99, so a diamond appears on 3 calls in 100.
    show(Diamond, random().range(0, 100) < 3);
    int r = random().range(0, 100);
    // Radar takes two calls: a draw below 5 shows Tabela and sets RadarReady, then the next call
    // shows Radar whatever r is and clears the flag.
    if (RadarReady) {
      show(Tabela, false);
      show(RadarUI, true);
      show(Radar, true);
      RadarReady = false;
    } else if (r < 5) {
      show(Tabela, true);
      show(Radar, false);
      RadarReady = true;
    } else {
      show(RadarUI, false);
      show(Tabela, false);
      show(Radar, false);
    }
  }
}

// The kilometre text is refreshed here too, so ChangeRoad raises mydistance before calling this.
void RoadEngine::WriteStats(int x) {
  totalPTS += x;
  auto& st = store();
  st.setInt(keys::PointTotal, engine::addSaturated(st.getInt(keys::PointTotal), x));
  if (auto* t = KM.get()) t->text = generalNumber(mydistance);
  if (auto* t = PTS.get()) t->text = std::to_string(totalPTS);
}

// Applies the same tests as the drawing loop in pickNext, so true means that repeated draws can
// end.
bool RoadEngine::rangeCanYieldNext() const {
  // The random draw of an empty range always gives its floor.
  int hi = roadceil > roadfloor ? roadceil : roadfloor + 1;
  for (int i = roadfloor; i < hi; ++i) {
    if (i < 0 || static_cast<size_t>(i) >= Roads.size()) continue;
    const auto& piece = Roads[static_cast<size_t>(i)];
    if (piece && !(piece == CurrentRoad) && !(piece == PreviousRoad)) return true;
  }
  return false;
}

// Draws until it has a piece that is neither current nor previous, because moving one of those
// would take away road in use. After a shift NextRoad equals CurrentRoad, which forces a new draw.
// If the range has no free piece, it returns with all pieces left where they are.
void RoadEngine::pickNext() {
  if (!NextRoad || NextRoad == CurrentRoad || NextRoad == PreviousRoad) {
    // Bad pool data would otherwise spin here forever.
    if (!rangeCanYieldNext()) {
      engine::Log::error("RoadEngine: no free road piece in [" + std::to_string(roadfloor) + ", " +
                         std::to_string(roadceil) + ") of a pool of " + std::to_string(Roads.size()));
      return;
    }
  }
  while (!NextRoad || NextRoad == CurrentRoad || NextRoad == PreviousRoad) {
    int r = random().range(roadfloor, roadceil);
    NextRoad = (r >= 0 && static_cast<size_t>(r) < Roads.size()) ? Roads[static_cast<size_t>(r)] : nullptr;
  }

  if (CurrentRoad) {
    // Placed relative to the current piece: with that one at z 1500, the next goes to z 2000.
    NextRoad->transform().setPosition(CurrentRoad->transform().position() + engine::vec3(0.f, 0.f, kPieceLength));
  }

  if (auto* env = NextRoad->object().get<RoadEnv>()) {
    int e = random().range(0, static_cast<int>(env->Envs.size()));
    // Hiding the other sets also undoes the choice made when this piece was last used.
    for (size_t i = 0; i < env->Envs.size(); ++i) show(env->Envs[i], static_cast<int>(i) == e);
    // Draws 0 to 9 count, so a piece that has an accident scene shows it 10 times in 100.
    if (env->Kaza && random().range(0, 100) <= 9) {
      show(env->Kaza, true);
      show(HazardIcon, true);
    }
  }

  // Going through the whole pool also switches off the piece that has just dropped out of the
  // chain.
  for (auto& piece : Roads) {
    if (!piece) continue;
    piece->object().setActive(piece == CurrentRoad || piece == NextRoad || piece == PreviousRoad);
  }
}

// Takes the first destination still ahead, which relies on Distances increasing. A destination
// just reached no longer counts: at 100, with cities at 100 and 250, the second is chosen. Past
// the last one CityNumber stays as it was.
void RoadEngine::CityPicker() {
  for (size_t i = 0; i < Distances.size(); ++i) {
    if (mydistance < Distances[i]) {
      CityNumber = static_cast<int>(i);
      break;
    }
  }
  CalculateRemeaginin();
}

void RoadEngine::CalculateRemeaginin() {
  if (CityNumber < 0 || static_cast<size_t>(CityNumber) >= Distances.size()) {
    show(TabelaObj, false);
    return;
  }
  size_t c = static_cast<size_t>(CityNumber);
  float r = Distances[c] - mydistance;
  if (r <= 0.f) {
    // Past the last destination there is no distance left to show.
    show(TabelaObj, false);
    return;
  }
  auto sign = [&](const std::string& km) {
    show(TabelaObj, true);
    if (auto* t = cityName.get()) t->text = c < Cities.size() ? Cities[c] : std::string();
    if (auto* t = cityKM.get()) t->text = km;
  };
  // From 10 km up the sign appears at multiples of 5, below that at even kilometres: 25 shows
  // "25", 12.5 nothing, 8 shows "8 KM" and 5 nothing.
  if (r >= 10.f && std::fmod(r, 5.f) == 0.f) {
    sign(wholeNumber(r));
  } else if (r < 10.f && std::fmod(r, 2.f) == 0.f) {
    sign(wholeNumber(r) + " KM");
  } else {
    show(TabelaObj, false);
  }
}

// Collects all the problems it finds into one string, parted by semicolons, instead of stopping at
// the first.
std::string RoadEngine::CheckSceneData() const {
  std::string problems;
  auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  if (Roads.size() < static_cast<size_t>(kRange2Ceil))
    add("the road pool holds " + std::to_string(Roads.size()) + " pieces, fewer than " + std::to_string(kRange2Ceil));
  for (size_t i = 0; i < Roads.size(); ++i)
    if (!Roads[i]) add("road piece " + std::to_string(i) + " is missing");
  auto checkRange = [&](int floor, int ceil) {
    int n = 0;
    for (int i = floor; i < ceil; ++i)
      if (i >= 0 && static_cast<size_t>(i) < Roads.size() && Roads[static_cast<size_t>(i)]) ++n;
    // Previous, current and next must differ, so with three pieces in the range pickNext has one
    // free.
    if (n < 3)
      add("road range [" + std::to_string(floor) + ", " + std::to_string(ceil) + ") holds " + std::to_string(n) +
          " pieces, fewer than 3");
  };
  checkRange(roadfloor, roadceil);
  checkRange(kRange1Floor, kRange1Ceil);
  checkRange(kRange2Floor, kRange2Ceil);
  // One destination index is used for all three lists.
  if (Distances.size() != Cities.size() || Distances.size() != cityImg.size())
    add("destination lists differ in length (Distances " + std::to_string(Distances.size()) + ", Cities " +
        std::to_string(Cities.size()) + ", cityImg " + std::to_string(cityImg.size()) + ")");
  for (size_t i = 1; i < Distances.size(); ++i)
    if (!(Distances[i] > Distances[i - 1])) add("Distances are not increasing at " + std::to_string(i));
  // Arrival is tested by equality on half-kilometre steps, so a city at 100.3 would be passed
  // without its notice.
  for (size_t i = 0; i < Distances.size(); ++i)
    if (std::fmod(Distances[i], kPieceKm) != 0.f) add("Distances[" + std::to_string(i) + "] is not a multiple of 0.5");
  // Nine is the largest CarLimit that Loader sets.
  if (TrafficCars.size() < 9) add("only " + std::to_string(TrafficCars.size()) + " traffic cars, fewer than 9");
  return problems;
}

}  // namespace game
