/*
 * Runs the first-start tuning on a fresh engine with made-up hardware facts, then checks what it
 * leaves behind: stored options, platform quality level, frame rate, log lines and screen size.
 * One test is driven by a table of devices, several of them placed exactly on a limit to fix which
 * side the limit belongs to. The other test changes only the device language and looks at which
 * radio keys end up in the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "game/menu/DeviceTuning.h"

namespace {

using game::DeviceTuning;

// One device and the results it must give. The M in the table's notes is system plus graphics
// memory, so 4096 + 512 gives 4608. The line field is the last log line expected, the number of
// the row that matched.
struct TuningCase {
  const char* name;
  int systemMB, graphicsMB, processors;
  int qual, level, bloom, mirror, hands;
  bool fps60;
  const char* line;
  int resx, resy;
};

class FirstRunTuning : public ::testing::TestWithParam<TuningCase> {};

TEST_P(FirstRunTuning, PicksTheFirstMatchingRowAndResolution) {
  const TuningCase& c = GetParam();
  engine::Engine e;
  e.device().facts.systemMemoryMB = c.systemMB;
  e.device().facts.graphicsMemoryMB = c.graphicsMB;
  e.device().facts.processorCount = c.processors;
  // Read before the tuning runs, because a case without fps60 must leave the rate as it was.
  const int fpsBefore = e.clock().targetFrameRate();
  engine::LogCapture log;

  DeviceTuning::FirstRun(e);
  DeviceTuning::FirstRunResolution(e);

  auto& s = e.store();
  EXPECT_EQ(s.getInt("Qual"), c.qual);
  EXPECT_EQ(engine::QualitySettings::of(e).level(), c.level);
  EXPECT_EQ(s.getInt("Bloom"), c.bloom);
  EXPECT_EQ(s.getInt("Mirror"), c.mirror);
  EXPECT_EQ(s.getInt("Hands"), c.hands);
  EXPECT_EQ(e.clock().targetFrameRate(), c.fps60 ? 60 : fpsBefore);

  std::vector<std::string> lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  // The whole list is compared, so order counts and one extra line from either call fails the
  // case. Both memory lines carry the same label, system memory first.
  const std::vector<std::string> expected{"işlemciCnt:" + std::to_string(c.processors),
                                          "iRam:" + std::to_string(c.systemMB), "iRam:" + std::to_string(c.graphicsMB),
                                          c.line};
  EXPECT_EQ(lines, expected);

  EXPECT_EQ(s.getInt("Resx"), c.resx);
  EXPECT_EQ(s.getInt("Resy"), c.resy);
  // The size has to reach the device as well as the store.
  EXPECT_EQ(e.device().width(), c.resx);
  EXPECT_EQ(e.device().height(), c.resy);
  EXPECT_TRUE(e.device().fullScreen());
}

// Cores separate rows at equal memory: with M = 1500, three cores match row 4 and two match row 5,
// yet both get 900x506. Each case name becomes part of a gtest name, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Devices, FirstRunTuning,
                         // The platform level is the one the options give the same "Qual" (Qual + 1), so the
                         // highlighted quality button and what is drawn agree from the first run on.
                         ::testing::Values(
                             // M = 4608: the top row, but not above 5000 for the resolution.
                             TuningCase{"Strong", 4096, 512, 8, 2, 3, 1, 1, 1, true, "1", 1152, 648},
                             TuningCase{"Huge", 5000, 1, 8, 2, 3, 1, 1, 1, true, "1", 1280, 720},
                             // M = 3000 is not above 3000.
                             TuningCase{"Exactly3000FourCores", 3000, 0, 4, 1, 2, 0, 1, 1, true, "2", 1152, 648},
                             TuningCase{"MidFourCores", 1800, 256, 4, 1, 2, 0, 1, 1, true, "2", 1024, 576},
                             TuningCase{"MidTwoCores", 1800, 256, 2, 1, 2, 0, 0, 1, false, "3", 1024, 576},
                             TuningCase{"SmallThreeCores", 1500, 0, 3, 1, 2, 0, 0, 1, false, "4", 900, 506},
                             TuningCase{"SmallTwoCores", 1500, 0, 2, 0, 1, 0, 0, 0, false, "5", 900, 506},
                             TuningCase{"Exactly1000", 1000, 0, 8, 0, 1, 0, 0, 0, false, "5", 900, 506},
                             TuningCase{"Exactly2500", 2000, 500, 2, 1, 2, 0, 0, 1, false, "3", 1024, 576},
                             TuningCase{"Exactly1700", 1700, 0, 3, 1, 2, 0, 0, 1, false, "4", 900, 506}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(FirstRunRadio, TurkishDevicesGetTheLastSixStationsOthersAllThirtyFive) {
  struct Case {
    const char* language;
    int first;
  };
  for (Case c : {Case{"tr", 29}, Case{"TR", 29}, Case{"en", 0}, Case{"de", 0}}) {
    // A new engine per language keeps one case's radio keys out of the next count.
    engine::Engine e;
    e.device().facts.language = c.language;
    DeviceTuning::FirstRun(e);
    int enabled = 0;
    for (const auto& [key, value] : e.store().all())
      if (key.rfind("Radio", 0) == 0) ++enabled;
    // Station keys run from Radio0 to Radio34, so starting at 29 leaves 35 - 29 = 6 of them.
    EXPECT_EQ(enabled, 35 - c.first) << c.language;
    EXPECT_EQ(e.store().hasKey("Radio" + std::to_string(c.first)), true) << c.language;
    EXPECT_TRUE(e.store().hasKey("Radio34")) << c.language;
    EXPECT_FALSE(e.store().hasKey("Radio35")) << c.language;
    // A list starting at 0 has no station below it to check.
    if (c.first > 0) {
      EXPECT_FALSE(e.store().hasKey("Radio" + std::to_string(c.first - 1))) << c.language;
    }
  }
}

}  // namespace
