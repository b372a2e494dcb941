// The audio callback's work (AudioMixer::mix) allocates and frees nothing, however the
// model changes on the main thread meanwhile: voices start, jump, pause, stop, one-shots
// fire, streams come and go. Every allocation of this test program passes through the
// counting operator new below; only the thread marked as the audio thread is counted.
// Run under ThreadSanitizer (tools/test --tsan) it also shows the hand-over is race-free.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace {

thread_local bool tlAudioThread = false;
std::atomic<long> gAudioAllocations{0};
std::atomic<long> gAudioFrees{0};

void* allocate(std::size_t n) {
  if (tlAudioThread) gAudioAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void release(void* p) noexcept {
  if (p && tlAudioThread) gAudioFrees.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the library they
// would allocate elsewhere and be freed here.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace platform_test {
namespace {

using engine::AudioClip;
using platform::AudioMixer;
using platform::ClipState;
using platform::MixSnapshot;
using platform::SourceState;

class Hum : public platform::AudioStream {
 public:
  size_t readAudio(float* stereo, size_t frames) override {
    for (size_t i = 0; i < 2 * frames; ++i) stereo[i] = 0.05f;
    return frames;
  }
};

TEST(AudioCallback, MixingNeitherAllocatesNorFreesWhileTheModelChanges) {
  // Checks the counter itself first, so a zero below means something.
  {
    tlAudioThread = true;
    int* volatile probe = new int(1);  // volatile: kept, so the pair cannot be optimised away
    delete probe;
    tlAudioThread = false;
    ASSERT_EQ(gAudioAllocations.exchange(0), 1);
    ASSERT_EQ(gAudioFrees.exchange(0), 1);
  }

  AudioMixer m(44100);
  auto engineClip = engine::tones::sine("engine", 110.f, 1.0);
  auto horn = engine::tones::sine("horn", 440.f, 0.2);
  auto crash = engine::tones::sine("crash", 90.f, 0.05);
  std::atomic<bool> done{false};
  std::atomic<float> loudest{0.f};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    tlAudioThread = true;
    std::vector<float> out(2 * 8192);  // made before counting matters: see the reset below
    tlAudioThread = false;
    gAudioAllocations = 0;
    gAudioFrees = 0;
    tlAudioThread = true;
    const size_t sizes[] = {256, 1024, 5000};  // the last is mixed in two blocks
    while (!done.load()) {
      const size_t n = sizes[blocks % 3];
      m.mix(out.data(), n);
      loudest = std::max(loudest.load(), m.peak());
      ++blocks;
    }
    tlAudioThread = false;
  });

  std::vector<std::shared_ptr<Hum>> streams;
  for (int frame = 0; frame < 1500 || blocks.load() < 200; ++frame) {
    MixSnapshot s;
    s.streamGain = frame % 200 < 100 ? 1.f : 0.f;  // the global pause
    SourceState car;
    car.key = 1;
    car.playing = true;
    car.loop = true;
    car.gain = 0.5f;
    car.pitch = 1.f + static_cast<float>(frame % 60) / 60.f;
    // Every 90 frames the model jumps (a restart): a resync.
    car.main = ClipState{engineClip, (frame % 90) / 60.0, 1.f, frame % 300 < 250};
    if (frame % 7 == 0) car.oneShots.push_back(ClipState{crash, 0.0, 1.f, true});
    s.sources.push_back(car);
    if (frame % 120 < 60) {  // a source that comes and goes
      SourceState other;
      other.key = 2 + static_cast<uint64_t>(frame / 120);
      other.playing = true;
      other.gain = 0.3f;
      other.pan = -0.5f;
      other.main = ClipState{horn, (frame % 60) / 60.0 * 0.2, 1.f, true};
      s.sources.push_back(other);
    }
    m.update(s);
    if (frame % 50 == 0) {
      streams.push_back(std::make_shared<Hum>());
      m.addStream(streams.back());
    }
    if (frame % 50 == 25 && !streams.empty()) {
      m.removeStream(streams.front().get());
      streams.erase(streams.begin());
    }
    std::this_thread::yield();
  }
  done = true;
  audio.join();

  EXPECT_GT(blocks.load(), 200);
  EXPECT_GT(loudest.load(), 0.1f);  // it did play
  EXPECT_EQ(gAudioAllocations.load(), 0);
  EXPECT_EQ(gAudioFrees.load(), 0);
}

}  // namespace
}  // namespace platform_test
