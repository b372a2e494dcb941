// The radio of the assembled play scene as the player meets it: the HUD's radio button
// shows whether the radio is on, however it was switched, and a station that sends no
// song titles shows its name once its sound is heard.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "engine/ui/ui.h"
#include "game/cabin/StationData.h"
#include "game/core/StoreKeys.h"
#include "game/driving/RadioControls.h"
#include "play_drive.h"
#include "support/local_http_server.h"
#include "support/wait.h"
#include "tests/engine/radio/radio_fixture.h"

namespace {

using play_test::PlayDrive;
using test_support::HttpConnection;
using test_support::HttpRequest;
using test_support::LocalHttpServer;

const engine::vec4 kLit(0.f, 1.f, 0.f, 1.f);
const engine::vec4 kPlain(1.f);

// Stations at an address where nothing answers: the radio is on but only searches.
nlohmann::json silentStations(int n) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < n; ++i) list.push_back({{"name", "Quiet " + std::to_string(i)}, {"url", "http://127.0.0.1:9/"}});
  return list;
}

struct RadioDrive : PlayDrive {
  RadioDrive(nlohmann::json stations, int enabled) : PlayDrive({}, 1, nullptr) {
    e.settings().set("radio.stations", std::move(stations));
    for (int i = 0; i < enabled; ++i) e.store().setInt(game::keys::Radio(i), 1);
    e.scenes().load("PlayScene");
    run(5);
  }
  engine::vec4 buttonColor() {
    engine::SceneObject* b = find("Canvas/SideMenu/ToggleItems/RadioButton/Icon");
    return b ? b->get<engine::UiImage>()->color : engine::vec4(-1.f);
  }
  game::RadioControls* radio() { return e.findWithTag("Player")->get<game::RadioControls>(); }
  bool stationButtonsShown() { return find("Canvas/SideMenu/ToggleItems/SlidingButtons")->activeSelf(); }
  void expectButton(bool on) {
    EXPECT_EQ(lastTraced("radiobutton"), on ? "on" : "off");
    EXPECT_EQ(buttonColor(), on ? kLit : kPlain);
    EXPECT_EQ(stationButtonsShown(), on);
  }
};

TEST(PlayRadio, TheHudRadioButtonShowsTheRadiosStateWhicheverWayItWasSwitched) {
  RadioDrive d(silentStations(3), 3);
  d.expectButton(false);
  d.press("Canvas/SideMenu/ToggleButton", 40);  // the side menu opens

  struct Step {
    const char* what;
    std::string script;
    bool on;
  } steps[] = {
      {"R key on", "0 key down r\n2 key up r\n", true},
      {"button off", d.tap("Canvas/SideMenu/ToggleItems/RadioButton"), false},
      {"button on", d.tap("Canvas/SideMenu/ToggleItems/RadioButton"), true},
      {"R key off", "0 key down r\n2 key up r\n", false},
      {"R key on again", "0 key down r\n2 key up r\n", true},
      {"a pad's Y off", "0 pad add 0\n0 pad down y\n2 pad up y\n", false},
      {"and on", "0 pad down y\n2 pad up y\n", true},
      {"button off again", d.tap("Canvas/SideMenu/ToggleItems/RadioButton"), false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    d.run(10, s.script);
    EXPECT_EQ(d.radio()->RadioOpen, s.on);
    d.expectButton(s.on);
  }
}

TEST(PlayRadio, WithEveryStationSwitchedOffTheButtonStaysOff) {
  RadioDrive d(silentStations(3), 0);
  d.press("Canvas/SideMenu/ToggleButton", 40);
  d.press("Canvas/SideMenu/ToggleItems/RadioButton");
  EXPECT_EQ(d.traced("radiobutton", "on").size(), 0u);
  d.expectButton(false);
  d.run(10, "0 key down r\n2 key up r\n");
  d.expectButton(false);
  EXPECT_EQ(d.find("Canvas/Dashboard/RadioOnOffText")->get<engine::UiText>()->text, "Radio Off");
}

TEST(PlayRadio, AStationWithoutSongTitlesShowsItsNameOnceItIsHeard) {
  using namespace std::chrono_literals;
  LocalHttpServer server;
  const std::string audio = radio_test::tone("tone_44k_stereo.mp3");
  ASSERT_FALSE(audio.empty());
  // A plain stream: no metadata interval, so never a title.
  server.route("/plain", [audio](const HttpRequest&, HttpConnection& c) {
    if (!c.send("ICY 200 OK\r\ncontent-type: audio/mpeg\r\n\r\n")) return;
    for (size_t at = 0;; at = (at + 4096) % audio.size())
      if (!c.send(audio.substr(at, 4096))) return;
  });
  RadioDrive d(nlohmann::json::array({{{"name", "Plain FM"}, {"url", server.url("/plain")}}}), 1);
  d.run(10, "0 key down r\n2 key up r\n");
  EXPECT_EQ(d.lastTraced("radio"), "Searching...");

  // At about real pace, so the stream's clock and game time agree.
  engine::UiText* song = d.find("Canvas/Dashboard/SongName")->get<engine::UiText>();
  test_support::waitUntil([&] { return song->text == "Plain FM"; }, 20s, 15ms, [&] { d.run(1); });
  EXPECT_EQ(song->text, "Plain FM");
  EXPECT_EQ(d.traced("radio", "name Plain FM").size(), 1u);
  // And it stays so while the station plays: the search messages do not come back.
  const uint64_t heard = d.frame;
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(15ms);
    d.run(1);
  }
  EXPECT_EQ(song->text, "Plain FM");
  EXPECT_TRUE(d.traced("radio", "Searching", heard).empty());
  EXPECT_TRUE(d.traced("radio", "No Signal", heard).empty());
}

}  // namespace
