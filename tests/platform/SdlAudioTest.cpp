// The sound device with SDL's dummy driver (real pace, no sound card): the engine's
// sources and the internet radio reach the mixer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/radio/radio_stream.h"
#include "platform/sdl/sdl_audio.h"
#include "support/local_http_server.h"
#include "support/wait.h"

namespace platform_test {
namespace {

using namespace std::chrono_literals;

using test_support::waitUntil;

// Each test gets a freshly opened device and gives it up at the end, so no sound or radio output
// carries over to the next.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before SdlAudio is made, because SDL picks its driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = std::make_unique<platform::SdlAudio>();
    ASSERT_TRUE(audio->ok()) << SDL_GetError();
  }
  void TearDown() override { audio.reset(); }
  std::unique_ptr<platform::SdlAudio> audio;
};

TEST_F(SdlAudioTest, TheDeviceMixesWhatTheSourcesPlayAndFallsSilentInThePause) {
  engine::Engine e;
  // Looping keeps the tone from running out while the test waits for the mixer.
  e.create("hum").add<engine::AudioSource>(engine::tones::sine("hum", 220.f, 1.0, 0.5f)).loop = true;
  e.runFrame(1.0 / 60);
  audio->update(e);
  // The device mixes at its own pace on the side, so the peak is polled rather than read once.
  EXPECT_TRUE(waitUntil([&] { return audio->mixer().peak() > 0.4f; }));
  engine::AudioSystem::of(e).setPaused(true);
  e.runFrame(1.0 / 60);
  // The pause reaches the mixer in the same way as the sound did: a frame is run, then update
  // passes the engine's state on.
  audio->update(e);
  EXPECT_TRUE(waitUntil([&] { return audio->mixer().peak() == 0.f; }));
}

TEST_F(SdlAudioTest, RadioStreamsPlayThroughTheMixerWhileTheDeviceIsOpen) {
  // Opening the device has registered an output for radio streams; the last check sees it
  // withdrawn again.
  ASSERT_NE(engine::radioOutput(), nullptr);
  test_support::LocalHttpServer server;
  std::ifstream in(std::string(KORVANTA_SOURCE_DIR) + "/tests/engine/radio/data/tone_44k_stereo.mp3", std::ios::binary);
  const std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(mp3.empty());
  server.route("/station", [mp3](const test_support::HttpRequest&, test_support::HttpConnection& c) {
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
    // The clip is repeated to give the stream enough to play, and a failed send ends the handler
    // early.
    for (int i = 0; i < 20; ++i)
      if (!c.send(mp3)) return;
  });
  {
    // The stream lives in this block alone, so leaving it stops the radio and the silence can be
    // checked.
    engine::RadioStream radio(server.url("/station"));
    EXPECT_EQ(radio.outputRate(), audio->mixer().sampleRate());
    EXPECT_TRUE(waitUntil([&] { return radio.audioPlaying() && audio->mixer().peak() > 0.1f; }))
        << engine::radioStateName(radio.state()) << " peak " << audio->mixer().peak();
  }
  // Stopped: nothing more from it.
  EXPECT_TRUE(waitUntil([&] { return audio->mixer().peak() == 0.f; }));
  audio.reset();
  EXPECT_EQ(engine::radioOutput(), nullptr);  // streams started now play headless
}

}  // namespace
}  // namespace platform_test
