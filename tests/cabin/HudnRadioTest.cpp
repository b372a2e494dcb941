// The radio's state machine against scripted stations: the search countdown and its
// texts, listening time, the data read-out, station stepping, the "r" key and a set
// with every station switched off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cabin_fixture.h"
#include "game/core/StoreKeys.h"

namespace {

using cabin_test::FakeStation;
using cabin_test::kDt;
using cabin_test::RadioRig;
using cabin_test::stationName;

TEST(RadioDataText, OneDecimalWithoutLeadingZero) {
  struct Case {
    float mb;
    const char* text;
  } cases[] = {
      {0.f, ".0 MB"},      {0.42f, ".4 MB"}, {0.96f, "1.0 MB"},     {1.5f + 0.2f, "1.7 MB"},
      {12.34f, "12.3 MB"}, {0.05f, ".1 MB"}, {250.99f, "251.0 MB"}, {-0.42f, "-.4 MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::radioDataText(c.mb), c.text) << c.mb;
}

TEST(RadioSearch, MessageBySecondsLeft) {
  struct Case {
    float t;
    const char* text;
  } cases[] = {{15.f, "Searching..."}, {5.01f, "Searching..."}, {5.f, "No Signal!"},
               {2.01f, "No Signal!"},  {2.f, "Next >>"},        {0.f, "Next >>"}};
  for (const Case& c : cases) EXPECT_STREQ(game::searchMessage(c.t), c.text) << c.t;
}

// Frames after switching on at which the song line first shows each text.
TEST(HudnRadio, SilentStationCountsDownAndMovesOnAfterFifteenSeconds) {
  RadioRig r;
  r.frames();
  r.radio->PlayRadio();
  EXPECT_TRUE(r.radio->RadioOpen);
  EXPECT_EQ(r.onOff->text, stationName(0));
  EXPECT_EQ(r.onOff->color, engine::vec4(1.f));
  EXPECT_EQ(r.station(0).plays, 1);

  int noSignal = 0, next = 0, moved = 0;
  for (int frame = 1; frame <= 1000 && !moved; ++frame) {
    r.frames();
    if (frame == 1) {
      EXPECT_EQ(r.song->text, "Searching...");
    }
    if (!noSignal && r.song->text == "No Signal!") noSignal = frame;
    if (!next && r.song->text == "Next >>") next = frame;
    if (r.radio->myRadio.get() != &r.station(0)) moved = frame;
  }
  EXPECT_DOUBLE_EQ(noSignal * kDt, 10.0);
  EXPECT_DOUBLE_EQ(next * kDt, 13.0);
  EXPECT_EQ(moved, 15 * 64 + 1);  // the first frame after 15 s

  // On the next station: its name, a fresh countdown, the first one hidden and stopped.
  EXPECT_EQ(r.radio->radioPicker, 1);
  EXPECT_EQ(r.onOff->text, stationName(1));
  EXPECT_TRUE(r.radio->RadioOpen);
  EXPECT_FLOAT_EQ(r.radio->SearchTime, 15.f);
  EXPECT_EQ(r.song->text, "");
  EXPECT_TRUE(r.set()->child(1)->activeSelf());
  EXPECT_FALSE(r.set()->child(0)->activeSelf());
  EXPECT_FALSE(r.station(0).on);
  EXPECT_EQ(r.station(1).plays, 1);
  EXPECT_FLOAT_EQ(r.rhour(), 0.f);  // nothing was heard

  // Each change is traced once, with its frame.
  std::vector<std::string> radioLines;
  for (const auto& l : r.traces)
    if (l.find(" radio ") != std::string::npos) radioLines.push_back(l.substr(l.find(" radio ") + 7));
  std::vector<std::string> want = {"on " + stationName(0), "Searching...", "No Signal!", "Next >>",
                                   "station " + stationName(1)};
  EXPECT_EQ(radioLines, want);
}

TEST(HudnRadio, StaticFadesInWhileSearchingAndOutOncePlaying) {
  RadioRig r;
  r.frames();
  r.radio->PlayRadio();
  r.frames(32);
  EXPECT_TRUE(r.noise->isPlaying());
  EXPECT_FLOAT_EQ(r.noise->volume(), 0.5f);
  r.frames(64);
  EXPECT_FLOAT_EQ(r.noise->volume(), 1.f);

  r.station(0).audio = true;
  r.frames(32);
  EXPECT_FLOAT_EQ(r.noise->volume(), 0.5f);
  EXPECT_TRUE(r.noise->isPlaying());
  r.frames(33);  // down to 0, then stopped on the frame after
  EXPECT_FLOAT_EQ(r.noise->volume(), 0.f);
  EXPECT_FALSE(r.noise->isPlaying());

  r.radio->StopRadio();
  r.station(0).audio = false;
  r.radio->PlayRadio();
  r.frames(10);
  EXPECT_TRUE(r.noise->isPlaying());
  r.radio->StopRadio();
  r.frames();
  EXPECT_FALSE(r.noise->isPlaying());  // off: no static at all
}

TEST(HudnRadio, ListeningTimeGrowsOnlyWhileAudioIsHeard) {
  RadioRig r;
  r.frames();
  r.radio->PlayRadio();
  r.frames(100);  // searching
  EXPECT_FLOAT_EQ(r.rhour(), 0.f);
  float left = r.radio->SearchTime;

  r.station(0).audio = true;
  r.frames(128);
  EXPECT_FLOAT_EQ(r.rhour(), 2.f);
  EXPECT_FLOAT_EQ(r.radio->SearchTime, left);  // the countdown waits while playing

  // Losing the audio resumes the countdown where it stood; time stops counting.
  r.station(0).audio = false;
  r.frames(64);
  EXPECT_FLOAT_EQ(r.rhour(), 2.f);
  EXPECT_FLOAT_EQ(r.radio->SearchTime, left - 1.f);

  // Stored across drives: a later run adds to it.
  r.station(0).audio = true;
  r.e.store().setFloat("RHour", 600.f);
  r.frames(64);
  EXPECT_FLOAT_EQ(r.rhour(), 601.f);

  // Paused game (time scale 0): nothing is counted.
  r.e.clock().setTimeScale(0.f);
  r.frames(64);
  EXPECT_FLOAT_EQ(r.rhour(), 601.f);
}

TEST(HudnRadio, DataReadOutAddsUpStationsWithoutCountingOneTwice) {
  RadioRig r(cabin_test::fakeStationSet(2));
  r.frames();
  r.radio->PlayRadio();
  r.station(0).audio = true;
  r.station(0).bytes = 420'000;
  r.frames();
  EXPECT_EQ(r.data->text, ".4 MB");

  r.station(0).bytes = 1'500'000;
  r.frames();
  EXPECT_EQ(r.data->text, "1.5 MB");
  r.radio->NextStation(+1);
  r.station(1).audio = true;
  r.station(1).bytes = 200'000;
  r.frames();
  EXPECT_EQ(r.data->text, "1.7 MB");

  // Back on the first station (wrapped round): only what it receives from now on counts.
  r.radio->NextStation(+1);
  EXPECT_EQ(r.radio->radioPicker, 0);
  r.station(0).bytes = 1'600'000;
  r.frames();
  EXPECT_EQ(r.data->text, "1.8 MB");

  // Off and on again on the same station: its earlier data still counts.
  r.radio->StopRadio();
  r.radio->PlayRadio();
  r.station(0).bytes = 1'700'000;
  r.frames();
  EXPECT_EQ(r.data->text, "1.9 MB");
}

TEST(HudnRadio, SongTitleFollowsTheLastAnnouncedSong) {
  RadioRig r;
  r.frames();
  r.radio->PlayRadio();
  FakeStation& s = r.station(0);
  s.audio = true;
  r.frames();
  // Heard but no song announced yet (or a station that never sends titles): its name.
  EXPECT_EQ(r.song->text, r.onOff->text);
  EXPECT_FALSE(r.song->text.empty());
  s.songs = {{"", 0.0}};  // an announcement without a title changes nothing
  r.frames();
  EXPECT_EQ(r.song->text, r.onOff->text);
  s.songs = {{"First - One", 0.0}};
  r.frames();
  EXPECT_EQ(r.song->text, "First - One");
  s.songs.push_back({"Second - Two", 1.0});
  r.frames();
  EXPECT_EQ(r.song->text, "Second - Two");
  r.radio->StopRadio();
  EXPECT_EQ(r.song->text, "");
}

TEST(HudnRadio, StepsWrapAroundThirtyFiveStations) {
  RadioRig r(cabin_test::fakeStationSet(35));
  r.frames();
  r.radio->radioPicker = 34;
  r.radio->NextStation(+1);
  EXPECT_EQ(r.radio->radioPicker, 0);
  EXPECT_EQ(r.onOff->text, stationName(0));
  r.radio->NextStation(-1);
  EXPECT_EQ(r.radio->radioPicker, 34);
  EXPECT_EQ(r.onOff->text, stationName(34));
  EXPECT_EQ(r.radio->myRadio.get(), &r.station(34));
  EXPECT_TRUE(r.station(34).on);
  EXPECT_FALSE(r.station(0).on);
  int shown = 0;
  for (auto& c : r.set()->children()) shown += c->activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(r.radio->RadioOpen);
}

TEST(HudnRadio, SelectedStationSurvivesOffAndOn) {
  RadioRig r;
  r.frames();
  EXPECT_TRUE(r.set()->child(0)->activeSelf());  // shown at start
  r.radio->PlayRadio();
  r.radio->NextStation(+1);
  r.radio->StopRadio();
  EXPECT_FALSE(r.station(1).on);
  EXPECT_EQ(r.onOff->text, "Radio Off");
  EXPECT_EQ(r.onOff->color, engine::vec4(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_FALSE(r.radio->RadioOpen);
  r.radio->PlayRadio();
  EXPECT_EQ(r.onOff->text, stationName(1));
  EXPECT_EQ(r.onOff->color, engine::vec4(1.f));
  EXPECT_TRUE(r.station(1).on);
  EXPECT_EQ(r.station(1).plays, 2);
}

TEST(HudnRadio, RKeySwitchesTheRadio) {
  RadioRig r;
  r.frames();
  r.pressR();
  EXPECT_TRUE(r.radio->RadioOpen);
  EXPECT_TRUE(r.station(0).on);
  r.frames(5);  // held, not pressed again
  EXPECT_TRUE(r.radio->RadioOpen);
  r.pressR();
  EXPECT_FALSE(r.radio->RadioOpen);
  EXPECT_FALSE(r.station(0).on);
  EXPECT_EQ(r.onOff->text, "Radio Off");
}

TEST(HudnRadio, VolumeFollowsTheHudSlider) {
  RadioRig r;
  r.frames();
  r.radio->PlayRadio();
  auto* out = r.set()->child(0)->get<engine::AudioSource>();
  EXPECT_FLOAT_EQ(out->volume(), 0.8f);
  r.volume->setValue(0.25f);
  r.radio->VolumeFixer();
  EXPECT_FLOAT_EQ(out->volume(), 0.25f);
  r.radio->NextStation(+1);
  EXPECT_FLOAT_EQ(r.set()->child(1)->get<engine::AudioSource>()->volume(), 0.25f);
}

// Every station switched off in the list leaves an empty set; no set at all is no worse.
TEST(HudnRadio, NoStationsKeepsTheRadioOff) {
  for (bool withSet : {true, false}) {
    SCOPED_TRACE(withSet ? "empty set" : "no set");
    RadioRig r(withSet ? cabin_test::fakeStationSet(0) : engine::Template{});
    r.frames();
    r.radio->PlayRadio();
    EXPECT_FALSE(r.radio->RadioOpen);
    EXPECT_EQ(r.onOff->text, "Radio Off");
    r.radio->NextStation(+1);
    r.radio->NextStation(-1);
    EXPECT_FALSE(r.radio->RadioOpen);
    EXPECT_EQ(r.onOff->text, "Radio Off");
    r.pressR();
    r.frames(64 * 16);  // no countdown runs while off
    EXPECT_FALSE(r.radio->RadioOpen);
    EXPECT_FALSE(r.noise->isPlaying());
    EXPECT_EQ(r.onOff->text, "Radio Off");
    EXPECT_EQ(r.song->text, "");
  }
}

// Closing the station list in play swaps the set: the old selection is gone, the next
// switch-on takes the first enabled station, and stepping skips the disabled ones.
TEST(HudnRadio, ReplacedStationSetStepsOnlyThroughEnabledStations) {
  RadioRig r(cabin_test::fakeStationSet(8, true));
  for (int i = 0; i < 8; ++i) r.e.store().setInt(game::keys::Radio(i), 1);
  r.frames();
  r.radio->PlayRadio();
  r.radio->NextStation(+1);
  r.radio->NextStation(+1);
  EXPECT_EQ(r.onOff->text, stationName(2));

  r.e.store().deleteKey("Radio3");
  r.e.store().deleteKey("Radio5");
  r.radio->StopRadio();
  r.e.destroy(*r.set());
  engine::SceneObject& fresh = r.e.instantiate(cabin_test::fakeStationSet(8, true));
  r.frames();
  EXPECT_EQ(r.radio->RadioParent.get(), &fresh);
  EXPECT_EQ(fresh.childCount(), 6u);
  EXPECT_FALSE(r.radio->myRadio);
  EXPECT_FALSE(r.radio->RadioOpen);

  r.radio->PlayRadio();
  EXPECT_EQ(r.onOff->text, stationName(0));
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    r.radio->NextStation(+1);
    seen.push_back(r.onOff->text);
  }
  // radioPicker kept its old number (2) and steps on from there.
  std::vector<std::string> want = {stationName(4), stationName(6), stationName(7),
                                   stationName(0), stationName(1), stationName(2)};
  EXPECT_EQ(seen, want);
}

}  // namespace
