/*
 * Runs RadioStream against a local HTTP server and checks state, decoded sound, recorded titles,
 * error text and log lines. A test describes its station as a Feed, serve() turns that into a
 * route, and the stream under test connects to the route's address. Progress is awaited by polling
 * with eventually(), since the stream's state changes while the test runs. The decoded audio
 * leaves the buffer in one of two ways: a HeadlessAudio speaker takes it at real pace, or the test
 * calls readAudio() itself and measures pitch and level.
 */
#include "engine/radio/radio_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "platform/headless/headless_audio.h"
#include "radio_fixture.h"
#include "support/local_http_server.h"

namespace {

using namespace std::chrono_literals;
using engine::RadioStream;
using engine::RadioStreamOptions;
using radio_test::eventually;
using radio_test::IcyBody;
using radio_test::titleBlock;
using test_support::HttpConnection;
using test_support::HttpRequest;
using test_support::LocalHttpServer;
using State = RadioStream::State;

// What the route does once the body has run out: return from the handler, or send nothing more and
// keep the connection open until the client leaves.
enum class AfterBody { Close, Stall };

struct Feed {
  std::string statusLine = "HTTP/1.1 200 OK";
  std::vector<std::string> headers = {"Content-Type: audio/mpeg"};
  // A factory rather than a body, because serve() calls it once per request. Each connection so
  // starts at the first audio byte and at block 0, even when several routes share copies of one
  // Feed.
  std::function<IcyBody()> body;
  size_t chunk = 4096;
  std::chrono::milliseconds interval{0};
  AfterBody after = AfterBody::Close;
};

// A radio server route that writes its reply by hand, so it can use an ICY status line.
void serve(LocalHttpServer& server, const std::string& path, Feed feed) {
  // The feed is captured by value, since the route is used long after the caller's Feed may have
  // changed or gone out of scope.
  server.route(path, [feed](const HttpRequest&, HttpConnection& c) {
    std::string head = feed.statusLine + "\r\n";
    for (const auto& h : feed.headers) head += h + "\r\n";
    if (!c.send(head + "\r\n")) return;
    IcyBody body = feed.body();
    for (;;) {
      std::string bytes = body.next(feed.chunk);
      // An empty piece marks the end of the body. A looping body does not get here; its handler
      // ends when send() or wait() reports false.
      if (bytes.empty()) break;
      if (!c.send(bytes)) return;
      if (feed.interval.count() > 0 && !c.wait(feed.interval)) return;
    }
    if (feed.after == AfterBody::Stall) c.waitUntilGone();
  });
}

// Title n/3 on every even block, empty blocks between: each title comes three times.
std::string songs(size_t n) { return n % 2 ? std::string(1, '\0') : titleBlock("Song " + std::to_string(n / 6)); }

// The interval goes into both the header and the body, and the two must agree: the client counts
// audio bytes by the header to find each length byte.
Feed looping(const std::string& toneFile, size_t metaInt = 2000) {
  Feed f;
  std::string audio = radio_test::tone(toneFile);
  f.headers.push_back("icy-metaint: " + std::to_string(metaInt));
  f.body = [audio, metaInt] { return IcyBody(audio, metaInt, songs); };
  return f;
}

// The 0.01 s is slack on the limit. Pass the options the stream was built with, or the check uses
// the default buffer length.
bool bounded(const RadioStream& s, RadioStreamOptions o = {}) { return s.bufferedSeconds() <= o.bufferSeconds + 0.01; }

TEST(RadioStream, PlaysAStreamAndRecordsItsTitles) {
  platform::HeadlessAudio speaker;  // takes the audio at real pace, as a sound card would
  LocalHttpServer server;
  Feed http = looping("tone_44k_stereo.mp3");
  Feed http10 = http;
  http10.statusLine = "HTTP/1.0 200 OK";
  // The ICY reply replaces the header list instead of adding to it, so icy-metaint has to be given
  // again here, with the 2000 that looping() built into the body.
  Feed icy = http;
  icy.statusLine = "ICY 200 OK";
  icy.headers = {"icy-name: Test FM", "content-type: audio/mpeg", "icy-metaint: 2000"};
  serve(server, "/http", http);
  serve(server, "/http10", http10);
  serve(server, "/icy", icy);
  server.redirect("/moved", server.url("/icy"));

  for (const char* path : {"/http", "/http10", "/icy", "/moved"}) {
    SCOPED_TRACE(path);
    RadioStream s(server.url(path));
    ASSERT_TRUE(eventually([&] { return s.audioPlaying() && bounded(s); }))
        << engine::radioStateName(s.state()) << " " << s.error();
    uint64_t first = s.bytesReceived();
    EXPECT_GT(first, 0u);
    // Song 2 first appears in block 12, so three tracks take 13 runs of 2000 bytes, about 26,000
    // bytes of audio.
    ASSERT_TRUE(eventually([&] { return s.bytesReceived() > first && s.tracks().size() >= 3 && bounded(s); }));
    auto tracks = s.tracks();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tracks[i].title, "Song " + std::to_string(i));
    // Each title is sent three times with empty blocks between, so neighbours that differ show
    // that a repeat adds no new track.
    for (size_t i = 1; i < tracks.size(); ++i) {
      EXPECT_NE(tracks[i].title, tracks[i - 1].title);
      EXPECT_GE(tracks[i].startedAt, tracks[i - 1].startedAt);
    }
    EXPECT_EQ(s.currentTitle(), s.tracks().back().title);
    EXPECT_TRUE(s.audioPlaying());
    EXPECT_EQ(s.error(), "");
  }
  // The redirected case counts too: the header has to be on the request for /moved and again on
  // the one that follows it to /icy.
  for (const auto& r : server.requests()) EXPECT_EQ(r.header("Icy-MetaData"), "1") << r.path;
}

TEST(RadioStream, DecodesEveryRateAndLayoutToStereoAtTheOutputRate) {
  struct Case {
    const char* name;
    std::vector<const char*> files;  // played one after another, looping
    // The left channel is 440 Hz in all the files, so only the right one needs an expected value.
    double rightHz;                  // 0: the right channel changes with the file
  };
  const Case cases[] = {
      {"44.1 kHz stereo", {"tone_44k_stereo.mp3"}, 660},
      {"48 kHz stereo", {"tone_48k_stereo.mp3"}, 660},
      {"22.05 kHz mono", {"tone_22k_mono.mp3"}, 440},
      {"format changes mid-stream", {"tone_44k_stereo.mp3", "tone_22k_mono.mp3", "tone_48k_stereo.mp3"}, 0},
  };
  LocalHttpServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string audio;
    for (const char* f : c.files) audio += radio_test::tone(f);
    Feed feed;
    feed.headers.push_back("icy-metaint: 5000");
    feed.body = [audio] { return IcyBody(audio, 5000, songs); };
    serve(server, "/tone", feed);

    RadioStream s(server.url("/tone"));
    s.setVolume(0.5f);
    const int rate = s.outputRate();
    // Several windows, so the mixed case hears every file at least once.
    for (int w = 0; w < 10; ++w) {
      // No speaker runs in this test, so the loop is what empties the buffer. Waiting for 0.6 s
      // leaves enough for the full half second read below.
      ASSERT_TRUE(eventually([&] { return s.audioPlaying() && s.bufferedSeconds() >= 0.6; }))
          << engine::radioStateName(s.state()) << " " << s.error();
      // Half a second of interleaved stereo. Dividing first keeps the count even: 44100 gives
      // 22050 frames, or 44100 floats. readAudio() takes and returns frames, hence size / 2.
      std::vector<float> pcm(static_cast<size_t>(rate) / 2 * 2);
      ASSERT_EQ(s.readAudio(pcm.data(), pcm.size() / 2), pcm.size() / 2);
      EXPECT_NEAR(radio_test::pitchHz(pcm, 0, rate), 440.0, 8.0) << "window " << w;
      if (c.rightHz > 0) {
        EXPECT_NEAR(radio_test::pitchHz(pcm, 1, rate), c.rightHz, 12.0) << "window " << w;
      }
      // The tones peak at 0.5; volume 0.5 halves them.
      EXPECT_NEAR(radio_test::peak(pcm, 0), 0.25f, 0.05f) << "window " << w;
    }
  }
}

TEST(RadioStream, OddMetadataSplitAcrossReadsKeepsAudioAndTitles) {
  // Small chunks with pauses make curl hand over the body in pieces, so length bytes and
  // blocks straddle reads; the blocks are as awkward as stations send.
  std::mt19937 rng(3);
  std::string junk(255 * 16, '\0');
  for (auto& ch : junk) ch = static_cast<char>(rng());
  // Only cases 0 and 5 yield a track. Blocks 0, 5, 6 and 11 therefore give the four titles checked
  // below, and the junk, the empty title and the block with only StreamUrl must add nothing
  // between them.
  auto blocks = [junk](size_t n) -> std::string {
    switch (n % 6) {
      case 0: return titleBlock("Don't Stop Me Now (" + std::to_string(n / 6) + ")");
      case 1: return std::string(1, '\0');
      // The length byte counts units of 16 bytes, so 255 announces exactly the 4080 bytes of junk.
      case 2: return std::string(1, static_cast<char>(255)) + junk;  // largest block, all junk
      case 3: return radio_test::icyBlock("StreamTitle='';");
      case 4: return radio_test::icyBlock("StreamUrl='http://example.invalid/';");
      default: return radio_test::icyBlock("StreamTitle='Unclosed " + std::to_string(n / 6));
    }
  };
  std::string audio = radio_test::tone("tone_44k_stereo.mp3");
  Feed feed;
  feed.headers.push_back("icy-metaint: 1001");
  feed.body = [audio, blocks] { return IcyBody(audio, 1001, blocks); };
  // 1001 is 3 * 333 + 2, so the first length byte is the third byte of the fourth chunk, and later
  // ones fall at shifting places.
  feed.chunk = 333;
  feed.interval = 1ms;
  LocalHttpServer server;
  serve(server, "/odd", feed);

  RadioStream s(server.url("/odd"));
  ASSERT_TRUE(eventually([&] { return s.audioPlaying() && s.tracks().size() >= 4; }))
      << engine::radioStateName(s.state()) << " " << s.error();
  auto tracks = s.tracks();
  EXPECT_EQ(tracks[0].title, "Don't Stop Me Now (0)");
  EXPECT_EQ(tracks[1].title, "Unclosed 0");
  EXPECT_EQ(tracks[2].title, "Don't Stop Me Now (1)");
  EXPECT_EQ(tracks[3].title, "Unclosed 1");
  // Stripped cleanly, the audio is still the clean tone.
  ASSERT_TRUE(eventually([&] { return s.audioPlaying() && s.bufferedSeconds() >= 0.6; }));
  // 22050 frames, which is half a second only at 44100 Hz. The test relies on that being the
  // output rate while no RadioOutput is installed.
  std::vector<float> pcm(44100);
  ASSERT_EQ(s.readAudio(pcm.data(), pcm.size() / 2), pcm.size() / 2);
  EXPECT_NEAR(radio_test::pitchHz(pcm, 0, 44100), 440.0, 8.0);
}

TEST(RadioStream, StopsPlayingWhenTheServerClosesOrStalls) {
  platform::HeadlessAudio speaker;  // takes the audio at real pace, as a sound card would
  struct Case {
    const char* name;
    AfterBody after;
    State end;
    const char* error;
  };
  const Case cases[] = {
      {"closes", AfterBody::Close, State::Failed, "stream ended"},
      {"stalls", AfterBody::Stall, State::Stalled, ""},
  };
  LocalHttpServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string audio = radio_test::tone("tone_44k_stereo.mp3");
    Feed feed;
    feed.headers.push_back("icy-metaint: 4000");
    feed.body = [audio] { return IcyBody(audio, 4000, songs, /*loop=*/false); };
    feed.after = c.after;
    serve(server, "/once", feed);

    RadioStream s(server.url("/once"));
    ASSERT_TRUE(eventually([&] { return s.audioPlaying(); })) << s.error();
    // The speaker plays the two seconds out, then the station falls silent.
    ASSERT_TRUE(eventually([&] { return !s.audioPlaying(); }));
    // Silence and the final state are awaited separately, so the state may change before or after
    // the last buffered sound is played.
    ASSERT_TRUE(eventually([&] { return s.state() == c.end; })) << engine::radioStateName(s.state());
    EXPECT_EQ(s.error(), c.error);
    EXPECT_FALSE(s.audioPlaying());
    // The last title outlives the sound. Song 1 would come with block 6, after 7 * 4000 = 28,000
    // audio bytes, so this check needs a tone file shorter than that.
    EXPECT_EQ(s.currentTitle(), "Song 0");
  }
}

TEST(RadioStream, StopEndsAStalledConnectionPromptly) {
  platform::HeadlessAudio speaker;  // takes the audio at real pace, as a sound card would
  LocalHttpServer server;
  server.stallBeforeAnything("/silent");
  server.stallAfterHeaders("/headers-only", {{"Content-Type", "audio/mpeg"}, {"icy-metaint", "8000"}});
  std::string audio = radio_test::tone("tone_44k_stereo.mp3");
  Feed midway;
  // Interval 0 and no block function give plain audio without metadata, matching the missing
  // icy-metaint header.
  midway.body = [audio] { return IcyBody(audio, 0, nullptr, /*loop=*/false); };
  midway.after = AfterBody::Stall;
  serve(server, "/midway", midway);

  struct Case {
    const char* path;
    State before;  // reached before stop()
  };
  for (Case c :
       {Case{"/silent", State::Connecting}, Case{"/headers-only", State::Stalled}, Case{"/midway", State::Stalled}}) {
    SCOPED_TRACE(c.path);
    RadioStream s(server.url(c.path));
    // Being in Connecting does not show that a request has gone out, so /silent needs this wait to
    // be sure that stop() interrupts a connection the server already holds.
    ASSERT_TRUE(server.waitForRequests(c.path, 1, 20s));
    ASSERT_TRUE(eventually([&] { return s.state() == c.before; })) << engine::radioStateName(s.state());
    EXPECT_FALSE(s.audioPlaying());

    std::atomic<bool> returned{false};
    auto t0 = std::chrono::steady_clock::now();
    // stop() runs on its own thread so that a hang becomes a failed check instead of blocking the
    // whole test run.
    std::thread stopper([&] {
      s.stop();
      returned = true;
    });
    bool ok = eventually([&] { return returned.load(); });
    if (!ok) server.stop();  // unblock a hung stop so the test can end
    // Join before the ASSERT: a failing ASSERT returns from the test, and destroying a thread that
    // is still joinable terminates the process.
    stopper.join();
    ASSERT_TRUE(ok);
    // The time is only recorded. The limit that can fail the test is the timeout of eventually()
    // above.
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty(std::string("stop_ms") + c.path, std::to_string(ms));
    EXPECT_EQ(s.state(), State::Stopped);
    EXPECT_TRUE(server.waitForNoConnections(20s));
    // Filled with ones, so the zeros expected below prove that readAudio() writes silence over the
    // buffer even when it returns 0 frames.
    std::vector<float> pcm(64, 1.f);
    EXPECT_EQ(s.readAudio(pcm.data(), 32), 0u);
    EXPECT_EQ(pcm, std::vector<float>(64, 0.f));
  }
}

TEST(RadioStream, NeverPlaysAStreamWithoutAudio) {
  std::mt19937 rng(5);
  std::string noise(64 * 1024, '\0');
  for (auto& ch : noise) ch = static_cast<char>(rng());
  std::string html;
  while (html.size() < 64 * 1024) html += "<html><body>Station offline, try again later.</body></html>\n";
  struct Case {
    const char* name;
    std::string audio;  // looped
    size_t metaInt;
    State end;
    const char* error;
    // Whether tracks are expected: titles in the metadata are recorded even when the bytes around
    // them never decode to sound.
    bool titles;
  };
  const Case cases[] = {
      {"text", html, 0, State::Failed, "no audio in stream", false},
      {"random bytes", noise, 0, State::Failed, "no audio in stream", false},
      {"titles with zero bytes between", std::string(16000, '\0'), 500, State::Failed, "no audio in stream", true},
  };
  LocalHttpServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Feed feed;
    if (c.metaInt) feed.headers.push_back("icy-metaint: " + std::to_string(c.metaInt));
    feed.body = [audio = c.audio, metaInt = c.metaInt] { return IcyBody(audio, metaInt, songs); };
    serve(server, "/junk", feed);

    // Declared before the stream, so it is already capturing when the stream starts and is
    // destroyed after it.
    engine::LogCapture log;
    RadioStream s(server.url("/junk"));
    bool everPlayed = false;
    ASSERT_TRUE(eventually([&] {
      // Sampled on each poll, because a short burst of playing would no longer show once the state
      // is Failed.
      everPlayed = everPlayed || s.audioPlaying();
      return s.state() == c.end;
    })) << engine::radioStateName(s.state());
    EXPECT_FALSE(everPlayed);
    EXPECT_EQ(s.error(), c.error);
    EXPECT_EQ(!s.tracks().empty(), c.titles);
    // The stream must not give up early: 200 KiB is more than three passes over the 64 KiB of
    // noise.
    EXPECT_GT(s.bytesReceived(), 200u * 1024);
    EXPECT_TRUE(log.contains("radio stream failed: " + server.url("/junk") + ": " + c.error));
  }
}

TEST(RadioStream, FailsOnWhatItCannotPlay) {
  LocalHttpServer server;
  server.respond("/gone", 404, "no such station");
  server.respond("/empty", 200, "", "audio/mpeg");
  server.route("/icy-404", [](const HttpRequest&, HttpConnection& c) { c.send("ICY 404 Resource Not Found\r\n\r\n"); });
  // Roughly 113,000 bytes of headers. The connection is then held open, so the failure has to come
  // from the client's own limit and not from the server closing.
  server.route("/huge-head", [](const HttpRequest&, HttpConnection& c) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 2000; ++i) head += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
    if (c.send(head + "\r\n")) c.waitUntilGone();
  });
  std::string deadPort;
  {
    // This server exists just long enough to be given a port. After the block nothing listens
    // there, so the address is well formed but the connection fails.
    LocalHttpServer gone;
    deadPort = gone.url("/stream");
  }
  struct Case {
    std::string url;
    std::string error;  // "" for any non-empty text (curl's own words)
  };
  const Case cases[] = {
      {server.url("/gone"), "HTTP 404"},
      {server.url("/empty"), "stream ended"},
      {server.url("/huge-head"), "response headers too large"},
      {server.url("/icy-404"), ""},
      {deadPort, ""},
      {"ftp://127.0.0.1/stream", "unsupported address"},
      {"not a url", "unsupported address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    engine::LogCapture log;
    RadioStream s(c.url);
    bool everPlayed = false;
    ASSERT_TRUE(eventually([&] {
      everPlayed = everPlayed || s.audioPlaying();
      return s.state() == State::Failed;
    })) << engine::radioStateName(s.state());
    EXPECT_FALSE(everPlayed);
    if (c.error.empty()) {
      EXPECT_NE(s.error(), "");
    } else {
      EXPECT_EQ(s.error(), c.error);
    }
    EXPECT_TRUE(log.contains("radio stream failed: "));
  }
}

TEST(RadioStream, KeepsListenerTokensOutOfTheLog) {
  LocalHttpServer server;
  server.respond("/gone", 404, "");
  engine::LogCapture log;
  RadioStream s(server.url("/gone?token=secret123"));
  ASSERT_TRUE(eventually([&] { return s.state() == State::Failed; }));
  // The message follows directly after the path, which shows that the query is cut off while the
  // rest of the address stays readable in the log.
  EXPECT_TRUE(log.contains(server.url("/gone") + ": HTTP 404"));
  EXPECT_FALSE(log.contains("secret123"));
}

// What the audio backend does with the hook: keep the handles it was given.
struct FakeOutput : engine::RadioOutput {
  int rate = 48000;
  std::vector<std::shared_ptr<engine::RadioAudio>> live;
  // Kept for comparing addresses only. The shared pointers in live keep those objects alive, so an
  // address cannot be reused by a later stream.
  std::vector<const engine::RadioAudio*> stopped;
  int sampleRate() const override { return rate; }
  void streamStarted(std::shared_ptr<engine::RadioAudio> audio) override { live.push_back(std::move(audio)); }
  void streamStopped(const engine::RadioAudio* audio) override { stopped.push_back(audio); }
};

TEST(RadioStream, AnnouncesItselfToTheOutputAndDecodesAtItsRate) {
  LocalHttpServer server;
  serve(server, "/tone", looping("tone_44k_stereo.mp3"));
  FakeOutput output;
  engine::setRadioOutput(&output);
  // Uninstalls on every way out, including a failed ASSERT. It is declared after output and so
  // destroyed first, which means the global hook never points at a dead object.
  struct Uninstall {
    ~Uninstall() { engine::setRadioOutput(nullptr); }
  } uninstall;
  std::shared_ptr<engine::RadioAudio> handle;
  {
    RadioStream s(server.url("/tone"));
    // Checked without waiting: streamStarted() has to be called before the constructor returns.
    ASSERT_EQ(output.live.size(), 1u);
    handle = output.live[0];
    EXPECT_EQ(handle.get(), s.audio().get());
    EXPECT_EQ(s.outputRate(), 48000);
    EXPECT_EQ(handle->outputRate(), 48000);
    ASSERT_TRUE(eventually([&] { return s.audioPlaying() && s.bufferedSeconds() >= 0.6; })) << s.error();
    std::vector<float> pcm(48000);
    ASSERT_EQ(handle->readAudio(pcm.data(), 24000), 24000u);
    // Proves real resampling. If the 44.1 kHz samples were passed on unchanged, the tone would
    // read as 440 * 48000 / 44100, about 479 Hz, far outside the tolerance.
    EXPECT_NEAR(radio_test::pitchHz(pcm, 0, 48000), 440.0, 8.0);
    EXPECT_NEAR(radio_test::pitchHz(pcm, 1, 48000), 660.0, 12.0);
    s.stop();
    EXPECT_EQ(output.stopped, std::vector<const engine::RadioAudio*>({handle.get()}));
    s.stop();  // once only
    EXPECT_EQ(output.stopped.size(), 1u);
  }
  // The mixer may hold on after the stream is gone: it hears silence.
  std::vector<float> pcm(200, 1.f);
  // The shared handle keeps the audio object alive although the stream itself was destroyed at the
  // end of the block.
  EXPECT_EQ(handle->readAudio(pcm.data(), 100), 0u);
  EXPECT_EQ(pcm, std::vector<float>(200, 0.f));
  // Still one entry: the destructor must not announce the stop again after an explicit stop().
  EXPECT_EQ(output.stopped.size(), 1u);
}

TEST(RadioStream, VolumeIsClampedToTheUnitRange) {
  RadioStream s("ftp://nowhere/");  // fails at once; volume works all the same
  EXPECT_EQ(s.volume(), 1.f);
  struct Case {
    float in, out;
  };
  // NaN needs its own rule, since every ordered comparison with it is false and a plain clamp
  // would let it through. Infinity is handled like any value above 1.
  for (Case c :
       {Case{0.25f, 0.25f}, Case{-1.f, 0.f}, Case{7.f, 1.f}, Case{1.f, 1.f}, Case{0.f, 0.f},
        Case{std::numeric_limits<float>::quiet_NaN(), 0.f}, Case{std::numeric_limits<float>::infinity(), 1.f}}) {
    s.setVolume(c.in);
    EXPECT_EQ(s.volume(), c.out) << c.in;
  }
}

TEST(RadioStream, ReadsTitlesInTheStationsCharset) {
  // The same Windows-1254 bytes with a reference, from one server: a Turkish station reads
  // them as Turkish, any other as Latin-1.
  LocalHttpServer server;
  Feed feed = looping("tone_44k_stereo.mp3");
  // Only the body is replaced. The header from looping() still says 2000, so the interval here
  // must stay the same.
  feed.body = [audio = radio_test::tone("tone_44k_stereo.mp3")] {
    return IcyBody(audio, 2000, [](size_t) {
      // The literal is split after \xde because a hex escape takes in all hex digits that follow,
      // and the next letter, a, is one.
      return titleBlock(
          "\xde"
          "ark\xfd &#8211; Y&#305;lmaz");
    });
  };
  serve(server, "/tr", feed);
  struct Case {
    engine::IcyCharset charset;
    std::string title;
  };
  // Only the raw bytes depend on the charset: 0xde becomes U+015E or U+00DE, and 0xfd becomes
  // U+0131 or U+00FD. The references give U+2013 and U+0131 in both cases.
  const Case cases[] = {
      {engine::IcyCharset::Windows1254,
       "\xc5\x9e"
       "ark\xc4\xb1 \xe2\x80\x93 Y\xc4\xb1lmaz"},
      {engine::IcyCharset::Latin1,
       "\xc3\x9e"
       "ark\xc3\xbd \xe2\x80\x93 Y\xc4\xb1lmaz"},
  };
  for (const auto& c : cases) {
    RadioStreamOptions o;
    o.titleCharset = c.charset;
    RadioStream s(server.url("/tr"), o);
    ASSERT_TRUE(eventually([&] { return !s.currentTitle().empty(); })) << engine::radioStateName(s.state());
    EXPECT_EQ(s.currentTitle(), c.title);
  }
}

}  // namespace
