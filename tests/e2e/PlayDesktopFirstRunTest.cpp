// A desktop player's first run, through the assembled garage and play scene: the first
// run picks the keyboard with the on-screen arrows where no tilt sensor exists (a phone
// keeps tilting), and the first drive shows a short controls hint that goes after a few
// seconds or at the first input, and not again.
#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "play_drive.h"

namespace {

using play_test::PlayDrive;

struct FirstRun : PlayDrive {
  explicit FirstRun(bool tilt) : PlayDrive({}, 1, nullptr) {
    e.device().facts.tiltSensor = tilt;
    e.scenes().load("MainMenu");
    run(30);
  }
  void drive() {
    e.scenes().load("PlayScene");
    run(5);
  }
  bool shown(const std::string& path) { return find(path)->activeInHierarchy(); }
};

TEST(PlayDesktopFirstRun, TheFirstRunSteersByKeysAndArrowsWithoutATiltSensorAndByTiltWithOne) {
  for (bool tilt : {false, true}) {
    SCOPED_TRACE(tilt ? "phone" : "desktop");
    FirstRun d(tilt);
    EXPECT_EQ(d.e.store().getInt("Steering"), tilt ? 0 : 2);
    d.drive();
    EXPECT_EQ(d.shown("Canvas/Arrows"), !tilt);
    EXPECT_FALSE(d.shown("Canvas/Wheel"));
    EXPECT_EQ(d.find("Canvas")->get<game::MobileInputs>()->steerAccelerator, tilt);
    // The keys steer either way.
    d.run(30, "0 key down d\n");
    EXPECT_GT(d.e.findWithTag("Player")->get<game::PathFollover>()->steerInput, 0.3f);
  }
}

TEST(PlayDesktopFirstRun, TheFirstDriveShowsTheControlsHintUntilTheFirstInputOrAFewSeconds) {
  struct Case {
    const char* what;
    int at;             // frames into the drive of the input, or of the time-out
    std::string input;  // at that frame; none: the hint times out
  } cases[] = {
      {"no input: gone after eight seconds", 8 * 60, ""},
      {"a key at two seconds", 120, "0 key down up\n"},
      {"a press at three seconds", 180, "0 touch down 1 640 360\n2 touch up 1 640 360\n"},
      {"a pad button at a second", 60, "0 pad add 0\n0 pad down a\n2 pad up a\n"},
      {"a pad's stick at four seconds", 240, "0 pad add 0\n0 pad axis leftx 0.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirstRun d(false);
    const uint64_t start = d.frame;
    d.drive();
    ASSERT_EQ(d.traced("hint", "shown").size(), 1u);
    EXPECT_TRUE(d.shown("Canvas/ControlsHint"));
    const std::string keys = d.find("Canvas/ControlsHint/Keys")->get<engine::UiText>()->text;
    for (const char* k : {"STEER", "GAS", "BRAKE", "FLASH", "PAUSE"}) EXPECT_NE(keys.find(k), std::string::npos) << k;
    EXPECT_NE(d.find("Canvas/ControlsHint/Pad")->get<engine::UiText>()->text.find("PAD"), std::string::npos);
    d.run(c.at - 5 - 2);
    EXPECT_TRUE(d.shown("Canvas/ControlsHint")) << "still up just before";
    d.run(5, c.input);
    EXPECT_FALSE(d.shown("Canvas/ControlsHint"));
    EXPECT_EQ(d.traced("hint", "hidden", start).size(), 1u);

    // The next drive goes without it.
    d.drive();
    d.run(60);
    EXPECT_EQ(d.traced("hint", "shown").size(), 1u);
    EXPECT_FALSE(d.shown("Canvas/ControlsHint"));
  }
  // A phone never shows it.
  FirstRun phone(true);
  phone.drive();
  EXPECT_TRUE(phone.traced("hint").empty());
  EXPECT_FALSE(phone.shown("Canvas/ControlsHint"));
}

}  // namespace
