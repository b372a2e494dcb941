// Stream titles from Debian's own Icecast server, fed by ezstream, as the game's radio
// reads them. Icecast keeps an MP3 mount's titles in Latin-1 and writes every character
// outside it as a numeric character reference, so "Yılmaz Örnek - Şarkı" goes out as
// "Y&#305;lmaz \xd6rnek - &#350;ark&#305;"; the radio must show it as it was sent. Skipped
// where the icecast2 or ezstream package is not installed (tools/packages.txt has both).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/web_request.h"
#include "engine/radio/icy_metadata.h"
#include "engine/radio/radio_stream.h"
#include "game/cabin/RadioStation.h"
#include "game/cabin/StationData.h"
#include "support/local_http_server.h"
#include "support/run_binary.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::TempDir;

const char* const kIcecast = "/usr/bin/icecast2";
const char* const kEzstream = "/usr/bin/ezstream";
const std::string kTitle =
    "Y\xc4\xb1lmaz \xc3\x96rnek - \xc5\x9e"
    "ark\xc4\xb1";  // Yılmaz Örnek - Şarkı

uint16_t freePort() { return test_support::unusedLoopbackPort(); }

// A server process for the length of the test; its output goes to a log file.
class Child {
 public:
  Child(std::vector<std::string> args, const std::string& log) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      FILE* out = std::fopen(log.c_str(), "w");
      if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t pid_ = -1;
};

std::string percentEncoded(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

bool get(const std::string& url) {
  auto r = engine::WebRequest::get(url);
  const auto giveUp = Clock::now() + 10s;
  while (!r->done() && Clock::now() < giveUp) std::this_thread::sleep_for(10ms);
  return r->succeeded();
}

// The first metadata block with a title that a raw ICY listener gets from the mount.
std::string rawTitleBlock(uint16_t port, const std::string& mount) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string block;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string request = "GET " + mount + " HTTP/1.0\r\nIcy-MetaData: 1\r\n\r\n";
    send(fd, request.data(), request.size(), 0);
    std::string got;
    char buf[4096];
    size_t metaInt = 0;
    engine::IcyDemuxer demux;
    std::string audio;
    std::vector<std::string> blocks;
    bool inBody = false;
    const auto giveUp = Clock::now() + 10s;
    while (block.empty() && Clock::now() < giveUp) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      if (!inBody) {
        got.append(buf, static_cast<size_t>(n));
        const auto end = got.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        const auto at = got.find("icy-metaint:");
        if (at != std::string::npos && at < end)
          metaInt = engine::parseIcyMetaInt(got.substr(at + 12, got.find("\r\n", at) - at - 12));
        if (metaInt == 0) break;
        demux = engine::IcyDemuxer(metaInt);
        inBody = true;
        demux.feed(std::string_view(got).substr(end + 4), audio, blocks);
      } else {
        demux.feed(std::string_view(buf, static_cast<size_t>(n)), audio, blocks);
      }
      for (const auto& b : blocks)
        if (b.find("StreamTitle='") != std::string::npos && b.find("StreamTitle='';") == std::string::npos) block = b;
      blocks.clear();
      audio.clear();
    }
  }
  close(fd);
  return block;
}

TEST(IcecastTitles, TitlesFromDebiansIcecastReadAsTheyWereSent) {
  if (access(kIcecast, X_OK) != 0 || access(kEzstream, X_OK) != 0) {
    GTEST_SKIP() << "icecast2 and ezstream are not installed";
  }
  TempDir dir;
  chmod(dir.path().c_str(), 0777);  // icecast drops root for "nobody" and writes its logs here
  const uint16_t port = freePort();
  const std::string portText = std::to_string(port);
  dir.write("icecast.xml", R"(<icecast>
  <limits><sources>2</sources><source-timeout>10</source-timeout></limits>
  <authentication>
    <source-password>korvanta</source-password>
    <admin-user>admin</admin-user><admin-password>korvanta</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>)" + portText +
                               R"(</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>0</fileserve>
  <paths>
    <logdir>)" + dir.path() + R"(</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  <security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group></changeowner></security>
</icecast>
)");
  // ezstream loops the test tone into the mount and leaves its title alone: the title is
  // set through Icecast's own admin interface below, the way a station's software does.
  const std::string tone = std::string(KORVANTA_SOURCE_DIR) + "/tests/engine/radio/data/tone_44k_stereo.mp3";
  dir.write("ezstream.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ezstream>
  <servers><server>
    <protocol>HTTP</protocol><hostname>127.0.0.1</hostname><port>)" +
                                portText + R"(</port>
    <password>korvanta</password>
  </server></servers>
  <streams><stream><mountpoint>/live.mp3</mountpoint><format>MP3</format></stream></streams>
  <intakes><intake><type>file</type><filename>)" +
                                tone + R"(</filename><stream_once>No</stream_once></intake></intakes>
  <metadata><no_updates>Yes</no_updates></metadata>
</ezstream>
)");
  chmod(dir.file("ezstream.xml").c_str(), 0600);  // ezstream refuses a config others can read
  Child icecast({kIcecast, "-c", dir.file("icecast.xml")}, dir.file("icecast-out.log"));
  // Up once its status page answers.
  const std::string base = "http://127.0.0.1:" + portText;
  bool up = false;
  for (auto giveUp = Clock::now() + 15s; !up && Clock::now() < giveUp; std::this_thread::sleep_for(100ms))
    up = get(base + "/status-json.xsl");
  ASSERT_TRUE(up) << "icecast did not start";

  Child ezstream({kEzstream, "-c", dir.file("ezstream.xml")}, dir.file("ezstream-out.log"));
  // The title can be set once the mount exists.
  const std::string setTitle =
      "http://admin:korvanta@127.0.0.1:" + portText +
      "/admin/metadata?mount=/live.mp3&mode=updinfo&charset=UTF-8&song=" + percentEncoded(kTitle);
  bool titled = false;
  for (auto giveUp = Clock::now() + 15s; !titled && Clock::now() < giveUp; std::this_thread::sleep_for(100ms))
    titled = get(setTitle);
  ASSERT_TRUE(titled) << "the mount never came up";

  // What Icecast actually sends: Latin-1 and references.
  const std::string block = rawTitleBlock(port, "/live.mp3");
  EXPECT_NE(block.find("Y&#305;lmaz \xd6rnek - &#350;ark&#305;"), std::string::npos) << block;

  // The radio shows it as it was sent, whether the station is marked Turkish or not.
  for (auto charset : {engine::IcyCharset::Latin1, engine::IcyCharset::Windows1254}) {
    engine::RadioStreamOptions o;
    o.titleCharset = charset;
    engine::RadioStream stream(base + "/live.mp3", o);
    const auto giveUp = Clock::now() + 20s;
    while (stream.currentTitle().empty() && Clock::now() < giveUp) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(stream.currentTitle(), kTitle) << engine::radioStateName(stream.state()) << " " << stream.error();
  }
}

TEST(IcecastTitles, TheShippedTurkishStationsReadTheirTitlesAsTurkish) {
  // The station set the play scene and the station list are built from.
  const auto stations = game::gameStations();
  ASSERT_EQ(stations.size(), static_cast<size_t>(game::kDefaultStationCount));
  auto set = game::stationSetTemplate(stations)();
  ASSERT_EQ(set->children().size(), stations.size());
  for (size_t i = 0; i < stations.size(); ++i) {
    auto* station = set->children()[i]->get<game::RadioStation>();
    ASSERT_NE(station, nullptr);
    const bool turkish = static_cast<int>(i) >= game::kFirstTurkishStation;
    EXPECT_EQ(station->StreamOptions.titleCharset,
              turkish ? engine::IcyCharset::Windows1254 : engine::IcyCharset::Latin1)
        << i << " " << stations[i].name;
  }
}

}  // namespace
