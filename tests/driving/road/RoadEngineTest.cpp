// The road chain: start-up from the stored continue point or start city, the per-piece
// rewards, range changes, cities reached, the roadside sign, random placements and the
// release of traffic.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/text3d.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/ui/SleepwithAlpha.h"
#include "support/road_fixture.h"

using namespace test_support;

namespace {

// Checks the road controller by building an engine and a road scene, letting the first frame make
// the start-up road change, and then mostly calling ChangeRoad directly, so kilometres pass
// without a car being driven. Start values go into the store before that first frame, since
// start-up reads them and writes progress back. A change adds 0.5 km: a drive stored at 9 stands
// at 9.5 after start-up and reaches 10 with one more change. Results are read from the
// controller's fields, the store and the shown scene objects, with pieces identified by their
// index in the pool.
int poolIndex(const RoadScene& s, const engine::Ref<game::GetPath>& p) { return s.indexOf(p.get()); }

}  // namespace

// One frame is enough: start-up goes through the same reward path as a later road change, so
// distance, budget and points are already one piece up while the car stands still.
TEST(RoadEngineStart, NewDrivePaysTheFirstPieceBeforeTheCarMoves) {
  engine::Engine e;
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);

  auto& st = e.store();
  EXPECT_FLOAT_EQ(s.road->mydistance, 0.5f);
  EXPECT_EQ(st.getInt("Budget"), 120);
  EXPECT_EQ(st.getInt("PointTotal"), 100);
  EXPECT_FLOAT_EQ(st.getFloat("Driven"), 0.5f);
  EXPECT_FLOAT_EQ(st.getFloat("drived"), 0.5f);
  EXPECT_EQ(s.road->totalPTS, 100);
  EXPECT_EQ(s.km->text, "0.5");
  EXPECT_EQ(s.pts->text, "100");
  EXPECT_EQ(e.clock().targetFrameRate(), 60);

  // One road change only: the chain holds a current and a next piece, the next 500 m on.
  ASSERT_TRUE(s.road->CurrentRoad);
  ASSERT_TRUE(s.road->NextRoad);
  // The previous slot stays empty until the second change, which is why two pieces are shown here
  // and three later on.
  EXPECT_FALSE(s.road->PreviousRoad);
  EXPECT_EQ(s.shownPieces(), 2);
  EXPECT_EQ(s.road->NextRoad->transform().position(),
            s.road->CurrentRoad->transform().position() + engine::vec3(0, 0, 500));
}

// The expected distance is the start point plus the 0.5 km paid for the first piece: 12.5 gives
// 13. CityStart counts from 1, so 3 takes the third distance, 30, and gives 30.5; 0 means the
// beginning, and 9 is beyond the five destinations and also starts from 0.
TEST(RoadEngineStart, StartDistanceComesFromContinuePointOrStartCity) {
  struct Case {
    const char* name;
    bool hasDrived;
    float drived;
    int cityStart;
    float expected;
  };
  // Distances are 10, 20, 30, 45, 60.
  const Case cases[] = {
      {"resume", true, 12.5f, 0, 13.f},       {"resume wins over start city", true, 4.f, 3, 4.5f},
      {"start city 3", false, 0.f, 3, 30.5f}, {"start city 1", false, 0.f, 1, 10.5f},
      {"beginning", false, 0.f, 0, 0.5f},     {"start city past the route", false, 0.f, 9, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine e;
    // When hasDrived is false the key is left out altogether, so the start city decides. A stored
    // drive takes precedence, as the case with 4 km and city 3 shows.
    if (c.hasDrived) e.store().setFloat("drived", c.drived);
    e.store().setInt("CityStart", c.cityStart);
    RoadScene s = buildRoadScene(e);
    e.runFrame(kFrame);
    EXPECT_FLOAT_EQ(s.road->mydistance, c.expected);
    // The continue point is written back with the first piece included, so resuming again starts
    // from the new value.
    EXPECT_FLOAT_EQ(e.store().getFloat("drived"), c.expected);
  }
}

TEST(RoadEngineStart, StartCityPastTheRouteIsLogged) {
  engine::LogCapture log;
  engine::Engine e;
  e.store().setInt("CityStart", 9);
  buildRoadScene(e);
  e.runFrame(kFrame);
  EXPECT_TRUE(log.contains("CityStart 9"));
}

// Start-up has to choose the range before it draws, because the current piece is checked as well
// as the next. Ranges are half-open: 12.5 km lies past limit 10 and draws from indices 9 to 15,
// and 25.5 km lies past limit 20 and uses 16 to 21. The notices stay hidden since the limit was
// passed before this drive began.
TEST(RoadEngineRanges, ResumedDriveBeyondLimitDrawsFromTheLaterRangeWithoutNotice) {
  // Pieces are drawn at random, so a single seed could land in the right range by luck.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Engine e(engine::EngineConfig{seed, ""});
    e.store().setFloat("drived", 12.f);
    RoadSetup setup;
    setup.limit1 = 10.f;
    setup.limit2 = 20.f;
    RoadScene s = buildRoadScene(e, setup);
    e.runFrame(kFrame);
    EXPECT_EQ(s.road->roadfloor, 9);
    EXPECT_EQ(s.road->roadceil, 16);
    int cur = poolIndex(s, s.road->CurrentRoad), next = poolIndex(s, s.road->NextRoad);
    EXPECT_GE(cur, 9);
    EXPECT_LT(cur, 16);
    EXPECT_GE(next, 9);
    EXPECT_LT(next, 16);
    EXPECT_FALSE(s.shown(s.daratl1));
  }
  engine::Engine e;
  e.store().setFloat("drived", 25.f);
  RoadSetup setup;
  setup.limit1 = 10.f;
  setup.limit2 = 20.f;
  RoadScene s = buildRoadScene(e, setup);
  e.runFrame(kFrame);
  EXPECT_EQ(s.road->roadfloor, 16);
  EXPECT_EQ(s.road->roadceil, 22);
  EXPECT_FALSE(s.shown(s.daratl2));
}

// The six changes give 1.0, 1.5, 2.0, 2.5, 3.0 and 3.5 km. The first notice belongs to the third
// entry and the second to the fifth; the entry after each must be clear again, so a notice lasts
// for one change.
TEST(RoadEngineRanges, CrossingALimitShowsItsNoticeOnThatPieceOnly) {
  engine::Engine e;
  RoadSetup setup;
  setup.limit1 = 2.f;
  setup.limit2 = 3.f;
  RoadScene s = buildRoadScene(e, setup);
  e.runFrame(kFrame);  // 0.5
  std::vector<std::pair<bool, bool>> seen;
  for (int i = 0; i < 6; ++i) {
    s.road->ChangeRoad();  // 1.0 ... 3.5
    seen.emplace_back(s.shown(s.daratl1), s.shown(s.daratl2));
    // Exact comparison works here because multiples of 0.5 have an exact binary float value.
    if (s.road->mydistance == 2.f) {
      // The piece picked on the limit's road change already comes from the new range.
      int next = poolIndex(s, s.road->NextRoad);
      EXPECT_GE(next, 9);
      EXPECT_LT(next, 16);
    }
  }
  using P = std::pair<bool, bool>;
  std::vector<P> expected{P{false, false}, P{false, false}, P{true, false},
                          P{false, false}, P{false, true},  P{false, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(s.road->roadfloor, 16);
}

// Each change moves the roles along: current becomes previous, next becomes current, and a new
// next is drawn. The drawn piece must differ from the two still in use, because one object cannot
// stand in two places on the road.
TEST(RoadEngineChain, EveryChangeKeepsThreeDistinctPiecesInLine) {
  engine::Engine e(engine::EngineConfig{7, ""});
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);
  for (int i = 0; i < 200; ++i) {
    auto prevCurrent = s.road->CurrentRoad;
    auto prevNext = s.road->NextRoad;
    s.road->ChangeRoad();
    ASSERT_EQ(s.road->PreviousRoad.get(), prevCurrent.get());
    ASSERT_EQ(s.road->CurrentRoad.get(), prevNext.get());
    std::set<game::GetPath*> three{s.road->PreviousRoad.get(), s.road->CurrentRoad.get(), s.road->NextRoad.get()};
    ASSERT_EQ(three.size(), 3u);
    int next = poolIndex(s, s.road->NextRoad);
    ASSERT_GE(next, 0);
    // The fixture's default limits leave the first range, 0 to 8, in force for the whole 100.5 km.
    ASSERT_LT(next, 9);
    ASSERT_EQ(s.shownPieces(), 3);
    ASSERT_EQ(s.road->NextRoad->transform().position(),
              s.road->CurrentRoad->transform().position() + engine::vec3(0, 0, 500));
  }
  // The start-up change counts too: 201 changes of 0.5 km make 100.5 km, with 120 of budget for
  // each.
  EXPECT_FLOAT_EQ(s.road->mydistance, 100.5f);
  EXPECT_EQ(e.store().getInt("Budget"), 201 * 120);
  EXPECT_FLOAT_EQ(e.store().getFloat("Driven"), 100.5f);
}

TEST(RoadEngineChain, NothingIsPlacedUpToFiveKilometres) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Engine e(engine::EngineConfig{seed, ""});
    RoadScene s = buildRoadScene(e);
    e.runFrame(kFrame);
    while (s.road->mydistance < 5.f) {
      s.road->ChangeRoad();
      ASSERT_FALSE(s.shown(s.diamond)) << "seed " << seed << " at " << s.road->mydistance;
      ASSERT_FALSE(s.shown(s.warning));
      ASSERT_FALSE(s.shown(s.radar));
      ASSERT_FALSE(s.shown(s.radarUI));
      ASSERT_FALSE(s.road->radarReady());
    }
  }
}

// The drive resumes at 10 km to be clear of the opening stretch where nothing is placed. A warning
// on one change must bring the radar on the next, and the two never share a change.
TEST(RoadEngineChain, RadarAlwaysStandsOnThePieceAfterItsWarning) {
  engine::Engine e(engine::EngineConfig{3, ""});
  e.store().setFloat("drived", 10.f);
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);
  int warnings = 0, radars = 0, diamonds = 0;
  // The start-up change may already have put up a warning, in which case the first change in the
  // loop owes a radar.
  bool warnedBefore = s.shown(s.warning);
  const int pieces = 4000;
  for (int i = 0; i < pieces; ++i) {
    s.road->ChangeRoad();
    bool warn = s.shown(s.warning), radar = s.shown(s.radar);
    ASSERT_EQ(radar, warnedBefore) << "a radar comes exactly on the piece after a warning";
    ASSERT_FALSE(warn && radar);
    if (radar) {
      ASSERT_TRUE(s.shown(s.radarUI));
    }
    // The pending radar flag is the link between the two changes: it is set while the warning is
    // up and must be cleared once the radar has been placed.
    ASSERT_EQ(s.road->radarReady(), warn);
    warnings += warn;
    radars += radar;
    diamonds += s.shown(s.diamond);
    warnedBefore = warn;
  }
  // A warning on the very last change has its radar still to come, so the radars may be one short.
  EXPECT_GE(radars, warnings - 1);
  // Roughly 5 % of the pieces that may carry a warning, and 3 % diamonds.
  EXPECT_GT(warnings, pieces * 3 / 100);
  EXPECT_LT(warnings, pieces * 7 / 100);
  EXPECT_GT(diamonds, pieces * 15 / 1000);
  EXPECT_LT(diamonds, pieces * 45 / 1000);
}

// From 9.5 km one change reaches 10 km, the first destination. CityNumber then moves on to 1 while
// the notice and LastFinished still refer to destination 0.
TEST(RoadEngineCities, ReachingADestinationShowsTheNoticeAndRaisesLastFinished) {
  engine::Engine e;
  e.store().setFloat("drived", 9.f);
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);  // 9.5
  EXPECT_EQ(s.road->CityNumber, 0);
  EXPECT_FALSE(e.store().hasKey("LastFinished"));
  EXPECT_FALSE(s.shown(s.notice));

  s.road->ChangeRoad();  // 10: destination 0 reached
  EXPECT_EQ(e.store().getInt("LastFinished"), 0);
  // An absent integer key also reads as 0, so the value alone would not show that destination 0
  // had been recorded.
  EXPECT_TRUE(e.store().hasKey("LastFinished"));
  EXPECT_TRUE(s.shown(s.notice));
  EXPECT_TRUE(s.noticeFader->Active);
  EXPECT_EQ(s.noticeName->text, "CITY0");
  EXPECT_EQ(s.noticePicture->texture, "city0.png");
  EXPECT_EQ(s.road->CityNumber, 1);
}

// City 2 starts at 20 km, and the drive reaches destination 2 at 30 km. The notice is still shown,
// but the stored 4 is higher than 2 and must survive, so replaying an early leg costs no progress.
TEST(RoadEngineCities, LastFinishedIsNeverLowered) {
  engine::Engine e;
  e.store().setInt("LastFinished", 4);
  e.store().setInt("CityStart", 2);  // from destination 1 at 20 km
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);
  while (s.road->mydistance < 30.f) s.road->ChangeRoad();  // destination 2 reached
  EXPECT_EQ(s.noticeName->text, "CITY2");
  EXPECT_EQ(e.store().getInt("LastFinished"), 4);
}

// Start-up gives 59.5 km and the four changes run from 60 to 61.5 km. With five destinations the
// last index is 4; moving on to 5 would point past the end of the lists.
TEST(RoadEngineCities, PastTheLastDestinationTheCityStaysTheLast) {
  engine::Engine e;
  e.store().setFloat("drived", 59.f);
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);
  for (int i = 0; i < 4; ++i) s.road->ChangeRoad();
  EXPECT_FLOAT_EQ(s.road->mydistance, 61.5f);
  EXPECT_EQ(s.road->CityNumber, 4);
  EXPECT_EQ(e.store().getInt("LastFinished"), 4);
}

// From 10 km up the sign appears at multiples of five with a bare number, so 15 is shown while
// 12.5 and 11 are not. Below that it appears at even kilometres with the unit added, such as "8
// KM". The cases share one scene, so 12.5 following 15 also checks that the sign is taken down
// again.
TEST(RoadEngineSign, ShowsRemainingDistanceInStepsOfFiveThenEvenKilometres) {
  struct Case {
    float remaining;
    bool shown;
    const char* km;
  };
  const Case cases[] = {
      {50.f, true, "50"},  {25.f, true, "25"},  {15.f, true, "15"},  {12.5f, false, ""},  {11.f, false, ""},
      {10.f, true, "10"},  {9.5f, false, ""},   {9.f, false, ""},    {8.f, true, "8 KM"}, {7.f, false, ""},
      {6.f, true, "6 KM"}, {4.f, true, "4 KM"}, {2.f, true, "2 KM"}, {1.5f, false, ""},   {0.5f, false, ""},
  };
  engine::Engine e;
  RoadSetup setup;
  setup.distances = {60.f};
  RoadScene s = buildRoadScene(e, setup);
  e.runFrame(kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    // The distance is set directly and the calculation called alone, so no road change moves the
    // state on. With the destination at 60 km, 50 remaining means standing at 10 km.
    s.road->CityNumber = 0;
    s.road->mydistance = 60.f - c.remaining;
    // Clearing the text keeps a value left by the previous case from passing for a fresh one.
    s.cityKM->text = "";
    s.road->CalculateRemeaginin();
    EXPECT_EQ(s.shown(s.sign), c.shown);
    if (c.shown) {
      EXPECT_EQ(s.cityKM->text, c.km);
      EXPECT_EQ(s.cityName->text, "CITY0");
    }
  }
}

// An accident is followed through the chain: seen on the next piece, then current, then previous,
// where its scene and the icon are switched off. Its pool index is kept because the role pointers
// move with each change.
TEST(RoadEngineHazards, AccidentIconGoesWithThePieceThatCarriedIt) {
  // Find a seed whose chain lays an accident scene on some piece ahead.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Engine e(engine::EngineConfig{seed, ""});
    RoadSetup setup;
    setup.scenery = true;
    RoadScene s = buildRoadScene(e, setup);
    e.runFrame(kFrame);
    for (int i = 0; i < 40; ++i) {
      int next = poolIndex(s, s.road->NextRoad);
      bool kazaAhead = s.env(next)->Kaza->activeSelf();
      if (kazaAhead) {
        ASSERT_TRUE(s.shown(s.hazard));
        s.road->ChangeRoad();  // the accident piece is now current
        int accident = poolIndex(s, s.road->CurrentRoad);
        ASSERT_EQ(accident, next);
        // Force an accident on the next piece too: it must not keep the icon alive.
        int newNext = poolIndex(s, s.road->NextRoad);
        // The icon is a single object shared by the pieces, so a second accident right behind the
        // first shows whether it is cleared with the piece just left. The forced scene itself must
        // stay, since that piece has only become current.
        s.env(newNext)->Kaza->setActive(true);
        s.hazard->setActive(true);
        s.road->ChangeRoad();  // driven through: scene and icon go
        EXPECT_FALSE(s.env(accident)->Kaza->activeSelf());
        // The newly drawn next piece may carry an accident of its own and rightly show the icon,
        // so the icon is checked only when it does not.
        if (!s.env(poolIndex(s, s.road->NextRoad))->Kaza->activeSelf()) {
          EXPECT_FALSE(s.shown(s.hazard));
        }
        EXPECT_TRUE(s.env(newNext)->Kaza->activeSelf());
        // One accident is enough. Running out of seeds fails the test, so it cannot pass without
        // having checked anything.
        return;
      }
      s.road->ChangeRoad();
    }
  }
  FAIL() << "no accident scene was ever placed";
}

// In 50 draws pieces come round again, so the set shown on an earlier visit has to be switched off
// before another is chosen; otherwise two would be counted.
TEST(RoadEngineHazards, ExactlyOneScenerySetIsShownOnTheNextPiece) {
  engine::Engine e(engine::EngineConfig{5, ""});
  RoadSetup setup;
  setup.scenery = true;
  RoadScene s = buildRoadScene(e, setup);
  e.runFrame(kFrame);
  std::set<int> used;
  for (int i = 0; i < 50; ++i) {
    s.road->ChangeRoad();
    game::RoadEnv* env = s.env(poolIndex(s, s.road->NextRoad));
    int shown = 0;
    for (size_t k = 0; k < env->Envs.size(); ++k)
      if (env->Envs[k]->activeSelf()) shown++, used.insert(static_cast<int>(k));
    ASSERT_EQ(shown, 1);
  }
  // Both scenery sets must turn up, which rules out a choice that is stuck on one of them.
  EXPECT_EQ(used.size(), 2u);
}

// Quality 0, 1 and 2 allow 6, 8 and 9 cars. The number active follows the frame count up to that
// limit: at quality 0, frame 4 has 4 cars and frame 7 still has 6. Ten cars are supplied so at
// least one must stay inactive.
TEST(RoadEngineTraffic, CarsAreReleasedOnePerFrameByQualityLevel) {
  struct Case {
    int quality;
    int cars;
  };
  for (Case c : {Case{0, 6}, Case{1, 8}, Case{2, 9}}) {
    SCOPED_TRACE(c.quality);
    engine::Engine e;
    RoadSetup setup;
    setup.quality = c.quality;
    setup.trafficCars = 10;
    RoadScene s = buildRoadScene(e, setup);
    auto active = [&] {
      int n = 0;
      for (auto& car : s.cars) n += car.root->activeSelf() ? 1 : 0;
      return n;
    };
    EXPECT_EQ(active(), 0);
    for (int f = 1; f <= 12; ++f) {
      e.runFrame(kFrame);
      EXPECT_EQ(active(), std::min(f, c.cars)) << "frame " << f;
    }
    EXPECT_EQ(s.road->CarLimit, c.cars);
    // Released in list order.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.cars[static_cast<size_t>(i)].root->activeSelf(), i < c.cars);
  }
}

// Each faulty row differs from the valid one in a single setting, so the reported problem can be
// traced to it. An empty string means the data is usable.
TEST(RoadEngineData, SceneDataLimitsAreReported) {
  struct Case {
    const char* name;
    int pieces;
    int roadceil;
    bool dropCity;
    int cars;
    const char* expect;  // "" = valid
  };
  const Case cases[] = {
      {"valid", 22, 9, false, 9, ""},
      {"small pool", 20, 9, false, 9, "fewer than 22"},
      {"thin first range", 22, 2, false, 9, "road range [0, 2) holds 2 pieces"},
      {"lists differ", 22, 9, true, 9, "destination lists differ"},
      {"few cars", 22, 9, false, 5, "only 5 traffic cars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine e;
    RoadSetup setup;
    setup.pieces = c.pieces;
    setup.roadceil = c.roadceil;
    setup.trafficCars = c.cars;
    RoadScene s = buildRoadScene(e, setup);
    // Shortening one of the parallel destination lists leaves the same index without a partner in
    // the others.
    if (c.dropCity) s.road->Cities.pop_back();
    std::string problems = s.road->CheckSceneData();
    if (*c.expect == 0)
      EXPECT_EQ(problems, "");
    else
      EXPECT_NE(problems.find(c.expect), std::string::npos) << problems;
  }
}

// Start-up uses both pieces as current and next. On the second change they become previous and
// current, so nothing is free for next; the draw has to give up and log it instead of trying for
// ever. The distance is still counted, reaching 1 km.
TEST(RoadEngineData, ARangeWithoutAFreePieceIsAnErrorNotAHang) {
  engine::LogCapture log;
  engine::Engine e;
  RoadSetup setup;
  setup.roadceil = 2;  // two pieces: current and previous leave nothing to draw
  RoadScene s = buildRoadScene(e, setup);
  e.runFrame(kFrame);
  s.road->ChangeRoad();
  EXPECT_TRUE(log.contains("no free road piece"));
  EXPECT_FLOAT_EQ(s.road->mydistance, 1.f);
}

// Whole numbers carry no decimal point, fractions no padding zeros, and thousands no separator.
TEST(RoadEngineFormat, GeneralNumberFormat) {
  EXPECT_EQ(game::generalNumber(12.f), "12");
  EXPECT_EQ(game::generalNumber(12.5f), "12.5");
  EXPECT_EQ(game::generalNumber(0.5f), "0.5");
  EXPECT_EQ(game::generalNumber(0.f), "0");
  EXPECT_EQ(game::generalNumber(1234.5f), "1234.5");
}

// Points may go negative: 100 from the first piece less 500 leaves -400 in the drive total, the
// store and the HUD. The distance text must not change.
TEST(RoadEngineStats, WriteStatsAddsPointsAndRefreshesTheHud) {
  engine::Engine e;
  RoadScene s = buildRoadScene(e);
  e.runFrame(kFrame);
  s.road->WriteStats(-500);
  EXPECT_EQ(s.road->totalPTS, -400);
  EXPECT_EQ(e.store().getInt("PointTotal"), -400);
  EXPECT_EQ(s.pts->text, "-400");
  EXPECT_EQ(s.km->text, "0.5");
}
