// Every download of the game against servers that misbehave: each ends in its failure
// path within its time-out, the frame loop keeps running while they are pending, and
// memory stays bounded. One test per kind of fault runs all the downloads at once, each
// in an engine of its own (the two lookups of the region need their own settings), and
// steps every engine in one frame loop:
//   - the remote ad-identifier file (AdsProvider),
//   - the public-IP check and the geolocation answer (GetRegion),
//   - the cross-promotion descriptor and a promoted app's icon (CrossPromoController),
//   - a radio station's stream (RadioStation, on the engine's radio stream).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "engine/radio/radio_stream.h"
#include "engine/store/store.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/AddIds.h"
#include "game/ads/AdsProvider.h"
#include "game/ads/GetRegion.h"
#include "game/cabin/RadioStation.h"
#include "game/promo/CrossPromoController.h"
#include "support/local_http_server.h"
#include "support/run_binary.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::HttpConnection;
using test_support::HttpRequest;
using test_support::LocalHttpServer;

// Short limits so a test takes seconds; what is checked is that they are kept.
constexpr long kConnectMs = 1000;
constexpr long kTotalMs = 3000;
constexpr long kLowSpeedMs = 1500;
constexpr long kMaxBodyBytes = 1 << 20;
constexpr long kRadioResponseMs = 2000;
constexpr long kRadioGiveUpMs = 2000;
// The region lookup waits this long before it asks anything.
constexpr long kRegionDelayMs = 2000;
// Slack on top of a time-out before a download counts as hanging: scheduling, a loaded
// machine, sanitizers. Generous on purpose; a download that hangs overshoots it anyway.
constexpr long kSlackMs = 4000;

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A port on 127.0.0.1 where nothing listens: bound, then closed again.
std::string refusedUrl(const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(test_support::unusedLoopbackPort()) + path;
}

// What a well-behaved server would answer, so a trickled reply is a good one sent slowly.
const std::string kGoodIds = R"({"Android": [{"AdmobBannerId": "late-banner", "ad_provider": "max"}]})";

std::string okReply(const std::string& body, const std::string& type) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// The whole reply, status line included, one byte at a time.
void trickle(LocalHttpServer& s, const std::string& path, std::string reply, std::chrono::milliseconds perByte) {
  s.route(path, [reply = std::move(reply), perByte](const HttpRequest&, HttpConnection& c) {
    for (char ch : reply)
      if (!c.send(std::string(1, ch)) || !c.wait(perByte)) return;
    c.waitUntilGone();
  });
}

struct Fault {
  const char* name;
  // Sets `path` up on the server to misbehave; returns the URL to fetch.
  std::function<std::string(LocalHttpServer&, const std::string& path)> serve;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

std::string at(LocalHttpServer& s, const std::string& path) { return s.url(path); }

const std::vector<Fault>& faults() {
  static const std::vector<Fault> all = {
      {"Refused", [](LocalHttpServer&, const std::string& p) { return refusedUrl(p); }},
      {"StallBeforeAnything",
       [](LocalHttpServer& s, const std::string& p) {
         s.stallBeforeAnything(p);
         return at(s, p);
       }},
      {"StallAfterHeaders",
       [](LocalHttpServer& s, const std::string& p) {
         s.stallAfterHeaders(p, {{"Content-Length", "1000"}, {"Content-Type", "audio/mpeg"}});
         return at(s, p);
       }},
      {"CloseMidBody",
       [](LocalHttpServer& s, const std::string& p) {
         s.closeMidBody(p, kGoodIds.substr(0, 20), 5000);
         return at(s, p);
       }},
      {"HundredMegabytes",
       [](LocalHttpServer& s, const std::string& p) {
         s.hugeBody(p, 100u << 20);
         return at(s, p);
       }},
      {"HundredMegabytesWithoutLength",
       [](LocalHttpServer& s, const std::string& p) {
         s.hugeBody(p, 100u << 20, false);
         return at(s, p);
       }},
      {"NotHttp",
       [](LocalHttpServer& s, const std::string& p) {
         s.malformed(p, "hello there\r\n\r\nthis is not a web server\r\n");
         return at(s, p);
       }},
      {"BrokenChunks",
       [](LocalHttpServer& s, const std::string& p) {
         s.malformed(p, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n");
         return at(s, p);
       }},
      {"EndlessHeaders",
       [](LocalHttpServer& s, const std::string& p) {
         s.route(p, [](const HttpRequest&, HttpConnection& c) {
           if (!c.send("HTTP/1.1 200 OK\r\n")) return;
           for (int i = 0; c.send("X-Filler-" + std::to_string(i) + ": " + std::string(200, 'x') + "\r\n"); ++i)
             if (i % 64 == 0 && !c.wait(1ms)) return;
         });
         return at(s, p);
       }},
      {"WholeReplyOneByteAtATime",
       [](LocalHttpServer& s, const std::string& p) {
         trickle(s, p, okReply(kGoodIds, "application/json"), 150ms);
         return at(s, p);
       }},
      {"BodyOneByteAtATime",
       [](LocalHttpServer& s, const std::string& p) {
         s.slowBody(p, kGoodIds, 150ms);
         return at(s, p);
       }},
  };
  return all;
}

// One download in an engine of its own.
struct Download {
  std::string name;
  long boundMs = 0;  // its time-outs (and any wait before it starts), before slack
  std::unique_ptr<engine::Engine> e;
  std::string dataDir;
  std::function<bool()> over;         // the download has finished, one way or the other
  std::function<void()> checkFailed;  // once over: it took its failure path
  Clock::time_point started;
  long tookMs = -1;
};

std::unique_ptr<engine::Engine> adEngine(const std::string& dataDir) {
  auto e = std::make_unique<engine::Engine>(engine::EngineConfig{1, dataDir});
  auto& s = e->settings();
  game::registerAdSettings(s);
  s.set("ads.http.connectTimeoutMs", kConnectMs);
  s.set("ads.http.totalTimeoutMs", kTotalMs);
  s.set("ads.http.lowSpeedTimeoutMs", kLowSpeedMs);
  // A small body cap, so a 100 MB reply that got held would stand out from what the
  // sanitizers add on top of a few capped buffers.
  s.set("ads.http.maxBodyBytes", kMaxBodyBytes);
  s.set("device.installedApps", nlohmann::json::array());
  return e;
}

// Objects get their fields before they go live, as scene data gives them.
template <class T>
T& spawn(engine::Engine& e, const std::string& name, const std::function<void(T&)>& configure = {}) {
  auto obj = engine::SceneObject::make(name);
  T& b = obj->add<T>();
  if (configure) configure(b);
  e.persistentScene().adopt(std::move(obj));
  return b;
}

class NetworkFaults : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    engine::Log::reset();
    engine::Log::setConsole(false);
    log = std::make_unique<engine::LogCapture>();
  }
  void TearDown() override {
    downloads.clear();
    game::AddIds::JsonLink = "";
    engine::shutdownWebRequests();
    log.reset();
    engine::Log::reset();
    std::error_code ec;
    for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
  }

  std::string tempDir() {
    std::random_device rd;
    auto dir =
        std::filesystem::temp_directory_path() / ("korvanta-faults-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    dirs.push_back(dir.string());
    return dir.string();
  }

  bool logged(const std::string& text) const { return log->contains(text); }

  Download& add(std::string name, long boundMs) {
    downloads.push_back(std::make_unique<Download>());
    Download& d = *downloads.back();
    d.name = std::move(name);
    d.boundMs = boundMs;
    d.dataDir = tempDir();
    d.e = adEngine(d.dataDir);
    return d;
  }

  void addAdIdentifierFile(const std::string& url) {
    Download& d = add("ad-identifier file", kTotalMs);
    game::AddIds::JsonLink = url;
    game::AddIds::AdmobBannerId = "banner-before";
    auto& provider = spawn<game::AdsProvider>(*d.e, "AdsProvider");  // reads the link at its start
    d.over = [&provider] { return !provider.downloading(); };
    d.checkFailed = [this] {
      EXPECT_TRUE(logged("Error downloading JSON file: ")) << "no failure line";
      EXPECT_EQ(game::AddIds::AdmobBannerId, "banner-before") << "a broken reply changed an identifier";
    };
  }

  void addPublicIp(const std::string& url) {
    Download& d = add("public IP", kRegionDelayMs + kTotalMs);
    d.e->settings().set(game::kPublicIpUrlKey, url);
    d.e->settings().set(game::kGeoLocationUrlKey, good.url("/geo/"));
    spawn<game::GetRegion>(*d.e, "GetRegion");
    d.over = [&d] { return d.e->routines().count() == 0; };
    d.checkFailed = [this, &d] {
      EXPECT_TRUE(logged("Failed to get IP address"));
      EXPECT_FALSE(d.e->store().hasKey("IsRussia"));
    };
  }

  void addGeolocation(const std::string& url) {
    // The region lookup asks for <base><ip>/json/: the fault sits at that path of its own server.
    Download& d = add("geolocation", kRegionDelayMs + kTotalMs);
    d.e->settings().set(game::kPublicIpUrlKey, good.url("/ip"));
    std::string base = url.substr(0, url.rfind("/geo/") + 5);
    d.e->settings().set(game::kGeoLocationUrlKey, base);
    spawn<game::GetRegion>(*d.e, "GetRegion");
    d.over = [&d] { return d.e->routines().count() == 0; };
    d.checkFailed = [this, &d] {
      EXPECT_TRUE(logged("Failed to get country data"));
      EXPECT_GE(good.requestCount("/ip"), 1u) << "the lookup never got as far as the geolocation";
      EXPECT_FALSE(d.e->store().hasKey("IsRussia"));
    };
  }

  void addDescriptor(const std::string& url) {
    Download& d = add("cross-promotion descriptor", kTotalMs);
    auto& c = spawn<game::CrossPromoController>(*d.e, "PromoTop", [&](game::CrossPromoController& promo) {
      promo.DescriptorUrl = url;
      promo.setLogOn(true);
    });
    d.over = [&d] { return d.e->routines().count() == 0; };
    d.checkFailed = [&c] {
      EXPECT_TRUE(c.Apps.empty());
      EXPECT_EQ(c.Descriptor().AppsCount, 0);
    };
  }

  void addIcon(const std::string& url) {
    Download& d = add("promotion icon", 2 * kTotalMs);  // descriptor (quick here), then the icon
    nlohmann::json list = nlohmann::json::array();
    list.push_back({{"AppTitle", "One"}, {"IconUrl", url}, {"Id", "com.maker.one"}});
    good.respond("/promo.json", 200, nlohmann::json{{"AppsList-Android", list}, {"Version", 1}}.dump(),
                 "application/json");
    auto& c = spawn<game::CrossPromoController>(*d.e, "PromoIcon", [&](game::CrossPromoController& promo) {
      promo.DescriptorUrl = good.url("/promo.json");
      promo.setLogOn(true);
    });
    d.over = [&d] { return d.e->routines().count() == 0; };
    d.checkFailed = [this, &c, &d] {
      EXPECT_EQ(c.Descriptor().AppsCount, 1) << "the good descriptor was not read";
      EXPECT_TRUE(c.Apps.empty()) << "an app without its icon was kept";
      EXPECT_TRUE(logged("CrossPromo: Failded to load image"));
      for (const auto& entry : std::filesystem::recursive_directory_iterator(d.dataDir))
        if (entry.is_regular_file()) {
          EXPECT_LT(entry.file_size(), 1u << 20) << "a broken download was written to " << entry.path();
        }
    };
  }

  void addRadio(const std::string& url) {
    Download& d = add("radio stream", std::max(kRadioResponseMs, kRadioGiveUpMs));
    auto& station = spawn<game::RadioStation>(*d.e, "Station", [&](game::RadioStation& r) {
      r.StationName = "Test FM";
      r.StreamURL = url;
      r.StreamOptions.connectTimeoutMs = kConnectMs;
      r.StreamOptions.responseTimeoutMs = kRadioResponseMs;
      r.StreamOptions.stallMs = 500;
      r.StreamOptions.giveUpMs = kRadioGiveUpMs;
    });
    station.Play();
    d.over = [&station] {
      auto* s = station.stream().get();
      return !s || s->state() == engine::RadioStream::State::Failed;
    };
    d.checkFailed = [&station] {
      ASSERT_TRUE(station.stream());
      EXPECT_EQ(station.stream()->state(), engine::RadioStream::State::Failed);
      EXPECT_FALSE(station.stream()->error().empty());
      EXPECT_FALSE(station.isAudioPlaying());
    };
  }

  LocalHttpServer good;  // the services that work, where a download needs one first
  std::vector<std::unique_ptr<Download>> downloads;
  std::unique_ptr<engine::LogCapture> log;
  std::vector<std::string> dirs;
};

TEST_P(NetworkFaults, EveryDownloadFailsInTimeWhileFramesKeepComing) {
  const Fault& fault = GetParam();
  good.respond("/ip", 200, "127.0.0.1\n");
  LocalHttpServer bad;
  const long rssBefore = peakRssKb();

  addAdIdentifierFile(fault.serve(bad, "/ids.json"));
  addPublicIp(fault.serve(bad, "/ip"));
  addGeolocation(fault.serve(bad, "/geo/127.0.0.1/json/"));
  addDescriptor(fault.serve(bad, "/promo.json"));
  addIcon(fault.serve(bad, "/icon.png"));
  addRadio(fault.serve(bad, "/stream"));

  long boundMs = 0;
  for (auto& d : downloads) boundMs = std::max(boundMs, d->boundMs);
  const auto start = Clock::now();
  for (auto& d : downloads) d->started = start;
  uint64_t frames = 0;
  double longestFrameMs = 0;
  size_t pending = downloads.size();
  while (pending > 0 && Clock::now() - start < std::chrono::milliseconds(boundMs + kSlackMs)) {
    for (auto& d : downloads) {
      auto t = Clock::now();
      d->e->runFrame(1.0 / 60);
      longestFrameMs = std::max(longestFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
      if (d->tookMs < 0 && d->over()) {
        d->tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - d->started).count();
        --pending;
      }
    }
    ++frames;
    std::this_thread::sleep_for(2ms);  // a frame loop paced like a game's, not a busy spin
  }
  const double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  for (auto& d : downloads) {
    SCOPED_TRACE(d->name + " against " + fault.name);
    ASSERT_GE(d->tookMs, 0) << "still pending after " << wallSeconds << " s";
    EXPECT_LE(d->tookMs, d->boundMs + kSlackMs) << "its time-out is " << d->boundMs << " ms";
    d->checkFailed();
  }
  // Frames never wait on the network: each takes well under a millisecond here, so even a
  // slow machine does hundreds a second. A frame that blocked on a download would take
  // about as long as the server stalls, i.e. seconds.
  EXPECT_LT(longestFrameMs, 500.0);
  EXPECT_GT(static_cast<double>(frames) / wallSeconds, 30.0) << frames << " frames in " << wallSeconds << " s";
  // No reply is kept beyond the body cap (1 MB here): 100 MB bodies must not be held.
  EXPECT_LT(peakRssKb() - rssBefore, 80 * 1024) << "peak memory grew by " << (peakRssKb() - rssBefore) / 1024 << " MB";
}

// The whole game, headless from its splash (where the ad layer starts its downloads), with
// every service stalling for good and time-outs of a minute: the run must still do its
// frames and exit at once, since neither the frame loop nor the exit waits on a download.
TEST(NetworkFaultsHeadless, StalledServicesHoldUpNeitherTheFramesNorTheExit) {
  LocalHttpServer stalled;
  for (const char* path : {"/ids.json", "/ip", "/promo.json"}) stalled.stallBeforeAnything(path);
  testing_support::TempDir dir;
  nlohmann::json settings = {
      {"ads.JsonLink", stalled.url("/ids.json")},   {"ads.PublicIpUrl", stalled.url("/ip")},
      {"ads.GeoLocationUrl", stalled.url("/geo/")}, {"promo.DescriptorUrl", stalled.url("/promo.json")},
      {"ads.http.connectTimeoutMs", 60000},         {"ads.http.totalTimeoutMs", 60000},
      {"ads.http.lowSpeedTimeoutMs", 60000}};
  dir.write("settings.json", settings.dump());
  const auto start = Clock::now();
  auto r = testing_support::runKorvanta({"--headless", "--frames", "6000", "--data-dir", dir.file("data"), "--settings",
                                         dir.file("settings.json"), "--trace"},
                                        90);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(" scene MainMenu"), std::string::npos) << "the run never got past the splash";
  // The downloads were really under way, and never answered.
  for (const char* path : {"/ids.json", "/ip", "/promo.json"}) {
    EXPECT_GE(stalled.requestCount(path), 1u) << path;
  }
  // A frame loop or an exit that waited for them would take the minute of their time-outs.
  EXPECT_LT(seconds, 30.0);
}

INSTANTIATE_TEST_SUITE_P(Servers, NetworkFaults, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<Fault>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

}  // namespace
