// The radio with real stations (the stream player of engine/radio) against stream servers
// this test starts on 127.0.0.1: a dead port, a live ICY stream of the MP3 test tone with
// song titles, and servers that never deliver audio.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cabin_fixture.h"
#include "game/core/StoreKeys.h"
#include "support/local_http_server.h"
#include "support/wait.h"
#include "tests/engine/radio/radio_fixture.h"

namespace {

using namespace std::chrono_literals;
using cabin_test::RadioRig;
using test_support::HttpConnection;
using test_support::HttpRequest;
using test_support::LocalHttpServer;

const char* kTitle = "Korvanta Test - Tone";

// A port on 127.0.0.1 that nothing listens on.
uint16_t deadPort() { return test_support::unusedLoopbackPort(); }

// An endless ICY stream of the test tone, its title in every other metadata block.
void serveTone(LocalHttpServer& server, const std::string& path) {
  std::string audio = radio_test::tone("tone_44k_stereo.mp3");
  ASSERT_FALSE(audio.empty());
  server.route(path, [audio](const HttpRequest&, HttpConnection& c) {
    if (!c.send("ICY 200 OK\r\nicy-name: Test FM\r\ncontent-type: audio/mpeg\r\nicy-metaint: 2000\r\n\r\n")) return;
    radio_test::IcyBody body(audio, 2000,
                             [](size_t n) { return n % 2 ? std::string(1, '\0') : radio_test::titleBlock(kTitle); });
    while (c.send(body.next(4096))) {}
  });
}

// The play scene's station set built from station data, every station enabled.
struct RealRig : RadioRig {
  explicit RealRig(std::vector<game::StationInfo> stations) : RadioRig(engine::Template{}) {
    for (size_t i = 0; i < stations.size(); ++i) e.store().setInt(game::keys::Radio(static_cast<int>(i)), 1);
    e.instantiate(game::stationSetTemplate(std::move(stations)));
    frames();  // the set prunes itself and hands itself to the radio
  }
  game::RadioStation* current() const { return radio->myRadio.get(); }
  // Frames at about real pace, so the stream's own clocks and game time agree.
  template <class Pred>
  bool runUntil(Pred pred, std::chrono::seconds bound = 20s) {
    return test_support::waitUntil(pred, bound, 15ms, [this] { frames(); });
  }
};

int traceFrame(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.size() > text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0 &&
        l.find(" radio ") != std::string::npos)
      return std::stoi(l);
  return -1;
}

TEST(RadioStreaming, DeadStationGivesUpThenALiveOnePlaysWithTitleDataAndListeningTime) {
  LocalHttpServer server;
  serveTone(server, "/live");
  RealRig r({{"Dead FM", "http://127.0.0.1:" + std::to_string(deadPort()) + "/", "mp3"},
             {"Live FM", server.url("/live"), "mp3"}});
  ASSERT_EQ(r.radio->RadioParent->childCount(), 2u);

  r.radio->PlayRadio();
  EXPECT_EQ(r.onOff->text, "Dead FM");
  // The dead station never plays, however long it is given in game time.
  r.frames(15 * 64 + 1);
  int on = traceFrame(r.traces, "on Dead FM");
  ASSERT_GE(on, 0);
  EXPECT_EQ(traceFrame(r.traces, "Searching...") - on, 1);
  EXPECT_EQ(traceFrame(r.traces, "No Signal!") - on, 10 * 64);
  EXPECT_EQ(traceFrame(r.traces, "Next >>") - on, 13 * 64);
  EXPECT_EQ(traceFrame(r.traces, "station Live FM") - on, 15 * 64 + 1);
  EXPECT_EQ(r.onOff->text, "Live FM");
  EXPECT_FLOAT_EQ(r.rhour(), 0.f);
  EXPECT_FALSE(r.radio->RadioParent->child(0)->get<game::RadioStation>()->streaming());  // hidden and stopped

  // Nothing counts until the live station is really heard.
  game::RadioStation* live = r.current();
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(r.runUntil([&] {
    if (!live->isAudioPlaying()) {
      EXPECT_FLOAT_EQ(r.rhour(), 0.f);
    }
    return live->isAudioPlaying();
  }));
  ASSERT_TRUE(r.runUntil([&] { return r.song->text == kTitle; }));
  r.frames();
  EXPECT_GT(r.rhour(), 0.f);
  EXPECT_GT(r.radio->TotalSpendedMB, 0.f);
  EXPECT_TRUE(std::regex_match(r.data->text, std::regex(R"(\d*\.\d MB)"))) << r.data->text;

  // Switched off: the stream ends, listening time stops.
  r.radio->StopRadio();
  EXPECT_FALSE(live->streaming());
  float heard = r.rhour();
  r.frames(64);
  EXPECT_FLOAT_EQ(r.rhour(), heard);
  EXPECT_EQ(r.onOff->text, "Radio Off");
  EXPECT_EQ(r.song->text, "");
}

// Servers that answer but never send audio: the radio keeps searching, counts no time.
TEST(RadioStreaming, ServersWithoutAudioKeepTheRadioSearching) {
  LocalHttpServer server;
  server.stallAfterHeaders("/stall", {{"Content-Type", "audio/mpeg"}, {"icy-metaint", "8000"}});
  server.stream("/html", [](const HttpRequest&) {
    test_support::HttpStream s;
    s.headers = {{"Content-Type", "text/html"}};
    s.next = [] { return std::string("<html><body>not a radio</body></html>\n"); };
    s.interval = 2ms;
    return s;
  });
  for (const char* path : {"/stall", "/html"}) {
    SCOPED_TRACE(path);
    RealRig r({{"Quiet FM", server.url(path), "mp3"}});
    r.radio->PlayRadio();
    auto until = std::chrono::steady_clock::now() + 1500ms;
    r.runUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_FALSE(r.current()->isAudioPlaying());
    EXPECT_FLOAT_EQ(r.rhour(), 0.f);
    EXPECT_EQ(r.song->text, "Searching...");
    EXPECT_TRUE(r.radio->RadioOpen);
    EXPECT_GT(server.requestCount(path), 0u);
  }
}

}  // namespace
