// Station data and the station list: the shipped station file, the set and row
// templates, the list panel building its rows, the row toggles writing the stored
// flags, and the play scene's set pruning itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cabin_fixture.h"
#include "engine/assets/asset_dir.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "game/cabin/RadioPicker.h"
#include "game/cabin/RadioToggle.h"
#include "game/core/StoreKeys.h"

namespace {

using cabin_test::RadioRig;

// The shipped list must match kDefaultStationCount, because the first-run flags are written by
// that constant. Adding a station to the file without raising the constant fails here.
TEST(StationData, ShippedFileHasThirtyFiveStreamsInOrder) {
  std::vector<game::StationInfo> s;
  std::string error;
  ASSERT_TRUE(game::loadStations(engine::assetPath("radio/stations.json"), s, &error)) << error;
  ASSERT_EQ(s.size(), static_cast<size_t>(game::kDefaultStationCount));
  for (const auto& st : s) {
    EXPECT_FALSE(st.name.empty());
    EXPECT_TRUE(st.url.rfind("https://", 0) == 0 || st.url.rfind("http://", 0) == 0) << st.url;
    EXPECT_EQ(st.format, "mp3");
  }
  EXPECT_EQ(game::gameStations().size(), s.size());
}

// Two kinds of damage are treated differently: a document that isn't an object with a stations
// array is refused with a message, while a bad entry inside a valid document becomes a
// placeholder.
TEST(StationData, BrokenFilesAndEntries) {
  struct Case {
    const char* json;
  } bad[] = {{"not json"}, {"[]"}, {"{}"}, {R"({"stations": 5})"}};
  for (const Case& c : bad) {
    // Starts with one entry, so a failing parse that cleared the list or appended to it would
    // change the size.
    std::vector<game::StationInfo> out = {{"kept", "http://x/", "mp3"}};
    std::string error;
    EXPECT_FALSE(game::parseStations(c.json, out, &error)) << c.json;
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(out.size(), 1u);  // left as it was
  }
  // A broken entry keeps its place, so the stored flags still mean the same stations.
  std::vector<game::StationInfo> out;
  ASSERT_TRUE(game::parseStations(
      R"({"stations": [{"name": "A", "url": "http://a/"}, 7, {"url": "http://c/", "format": "aac"}]})", out, nullptr));
  ASSERT_EQ(out.size(), 3u);
  // Placeholder names use the index counted from zero: the bare 7 at index 1 becomes Radio 1 with
  // an empty URL, and the unnamed object at index 2 becomes Radio 2 but keeps its own format.
  EXPECT_EQ(out[1].name, "Radio 1");
  EXPECT_EQ(out[1].url, "");
  EXPECT_EQ(out[2].name, "Radio 2");
  EXPECT_EQ(out[2].format, "aac");
}

TEST(StationData, SetTemplateBuildsTheTaggedSetOfHiddenStations) {
  // The template is a callable and the second pair of parentheses runs it. No engine or frame is
  // involved, so both stations are present although no flag is stored.
  auto set = game::stationSetTemplate({{"One", "http://one/", "mp3"}, {"Two", "http://two/", "mp3"}})();
  EXPECT_EQ(set->name(), "InGameStations");
  EXPECT_EQ(set->tag(), "Radios");
  EXPECT_NE(set->get<game::RadioSetter>(), nullptr);
  ASSERT_EQ(set->childCount(), 2u);
  auto* two = set->child(1);
  EXPECT_EQ(two->name(), "Two");
  EXPECT_FALSE(two->activeSelf());
  auto* st = two->get<game::RadioStation>();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->StreamURL, "http://two/");
  EXPECT_EQ(st->displayName(), "Two");
  EXPECT_EQ(st->output(), two->get<engine::AudioSource>());
}

// A station that is off has no key at all, so the check asks hasKey and not for a value of 0. With
// turkish only the indexes from kFirstTurkishStation up are on. Running to 40, past the 35 shipped
// stations, shows that no flag is written beyond the end.
TEST(StationData, FirstRunDefaults) {
  for (bool turkish : {false, true}) {
    engine::Engine e;
    game::writeDefaultStations(e.store(), turkish);
    for (int i = 0; i < 40; ++i) {
      bool want = i < game::kDefaultStationCount && (!turkish || i >= game::kFirstTurkishStation);
      EXPECT_EQ(e.store().hasKey(game::keys::Radio(i)), want) << i << (turkish ? " tr" : " en");
    }
  }
}

TEST(RadioSetter, PrunesDisabledStationsAndHandsTheSetToThePlayer) {
  RadioRig r(engine::Template{});
  // The flags go in before the set exists, because the set drops stations by them within the
  // single frame below. Stations 3 and 5 have no flag, which leaves six of eight in their old
  // order.
  for (int i : {0, 1, 2, 4, 6, 7}) r.e.store().setInt(game::keys::Radio(i), 1);
  engine::SceneObject& set = r.e.instantiate(cabin_test::fakeStationSet(8, true));
  r.frames();
  std::vector<std::string> names;
  for (auto& c : set.children()) names.push_back(c->name());
  std::vector<std::string> want = {"Station 0", "Station 1", "Station 2", "Station 4", "Station 6", "Station 7"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(r.radio->RadioParent.get(), &set);
}

// The list panel in the menu: a station-set template, the row template, a container.
struct ListRig {
  engine::Engine e;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* rows = nullptr;
  game::RadioPicker* picker = nullptr;

  explicit ListRig(int stations) {
    std::vector<game::StationInfo> info;
    for (int i = 0; i < stations; ++i) info.push_back({"FM " + std::to_string(i), "http://127.0.0.1:9/", "mp3"});
    panel = &e.instantiate([&] {
      auto p = engine::SceneObject::make("RadioStations");
      // Hidden before the picker is added, so building waits until a test switches the panel on.
      // By then the picker's fields are filled in and the test's flags are stored.
      p->setActive(false);
      rows = &p->createChild("Rows");
      picker = &p->add<game::RadioPicker>();
      picker->RadioParent = game::stationSetTemplate(info);
      picker->RadioObjer = game::stationRowTemplate();
      picker->MenuParent = rows;
      return p;
    });
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) e.runFrame(cabin_test::kDt);
  }
  game::RadioToggle* row(size_t i) const { return rows->child(i)->get<game::RadioToggle>(); }
};

TEST(RadioPicker, BuildsOneRowPerFrameFromTheTemplateAndTheStoredFlags) {
  ListRig l(4);
  l.e.store().setInt("Radio1", 1);
  l.e.store().setInt("Radio3", 1);
  l.panel->setActive(true);
  EXPECT_EQ(l.rows->childCount(), 1u);  // the first row at once, then one a frame
  l.frames();
  EXPECT_EQ(l.rows->childCount(), 2u);
  // Two rows exist by now, so two frames would finish the list; the other three show that building
  // stops at four.
  l.frames(5);
  ASSERT_EQ(l.rows->childCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    game::RadioToggle* t = l.row(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->radioNo, static_cast<int>(i));
    EXPECT_EQ(t->RadioName->text, "FM " + std::to_string(i));
    EXPECT_EQ(t->iam->isOn(), i == 1 || i == 3);
    EXPECT_FLOAT_EQ(l.rows->child(i)->transform().localPosition().y, -75.f * static_cast<float>(i));
  }
  // Building the list wrote nothing.
  EXPECT_FALSE(l.e.store().hasKey("Radio0"));

  // Shown again: not rebuilt.
  l.panel->setActive(false);
  l.panel->setActive(true);
  l.frames(5);
  EXPECT_EQ(l.rows->childCount(), 4u);
}

TEST(RadioPicker, ListClosedWhileBuildingIsCompletedOnTheNextOpening) {
  ListRig l(5);
  l.panel->setActive(true);
  l.frames();
  l.panel->setActive(false);  // the routine ends with its object
  // Two rows exist when the panel closes. Three more frames would bring a routine that kept
  // running to exactly five, which the check below rules out.
  l.frames(3);
  size_t partial = l.rows->childCount();
  EXPECT_LT(partial, 5u);
  l.panel->setActive(true);
  l.frames(6);
  ASSERT_EQ(l.rows->childCount(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(l.row(i)->radioNo, static_cast<int>(i));
}

TEST(RadioToggle, RowToggleWritesAndDeletesTheFlag) {
  ListRig l(3);
  l.panel->setActive(true);
  l.frames(3);
  engine::UiToggle* toggle = l.row(2)->iam.get();
  toggle->setIsOn(true);
  EXPECT_EQ(l.e.store().getInt("Radio2"), 1);
  toggle->setIsOn(false);
  EXPECT_FALSE(l.e.store().hasKey("Radio2"));
  // The picker's template isn't filtered by the flags: no key is stored at this point, yet it
  // still builds all three stations. Pruning is left to the set itself.
  EXPECT_EQ(l.picker->StationSetTemplate()()->childCount(), 3u);
}

}  // namespace

namespace {

// The radio.stations setting may be an inline array or a string with a file path. Without it, or
// with an unusable value such as 42, the shipped list is used.
TEST(StationData, SettingOverridesTheShippedStations) {
  engine::Settings none;
  EXPECT_EQ(game::stationsFromSettings(none).size(), game::gameStations().size());

  engine::Settings list;
  list.set("radio.stations", nlohmann::json::parse(R"([{"name": "Local", "url": "http://127.0.0.1:1/"}])"));
  auto s = game::stationsFromSettings(list);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].name, "Local");

  engine::Settings file;
  file.set("radio.stations", engine::assetPath("radio/stations.json"));
  EXPECT_EQ(game::stationsFromSettings(file).size(), 35u);

  engine::LogCapture log;
  engine::Settings broken;
  broken.set("radio.stations", 42);
  EXPECT_EQ(game::stationsFromSettings(broken).size(), game::gameStations().size());
  EXPECT_TRUE(log.contains("Radio stations: radio.stations"));
}

}  // namespace
