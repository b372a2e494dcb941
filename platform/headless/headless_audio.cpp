#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/radio/radio_stream.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_snapshot.h"

namespace platform {

namespace {

// Installed for the whole process: a stream tells the output it started on when it
// stops, which may be after that HeadlessAudio is gone; then nobody plays it any more.
class RadioSink : public engine::RadioOutput {
 public:
  static RadioSink& get() {
    static RadioSink* sink = new RadioSink;  // never freed: see above
    return *sink;
  }
  void attach(const HeadlessAudio* owner) {
    std::lock_guard lock(mutex_);
    owner_ = owner;
    streams_.clear();
  }
  bool detach(const HeadlessAudio* owner) {
    std::lock_guard lock(mutex_);
    if (owner_ != owner) return false;
    owner_ = nullptr;
    streams_.clear();
    return true;
  }
  int sampleRate() const override { return HeadlessAudio::kSampleRate; }
  void streamStarted(std::shared_ptr<engine::RadioAudio> audio) override {
    std::lock_guard lock(mutex_);
    if (owner_ && audio) streams_.push_back(std::move(audio));
  }
  void streamStopped(const engine::RadioAudio* audio) override {
    std::lock_guard lock(mutex_);
    std::erase_if(streams_, [&](const auto& s) { return s.get() == audio; });
  }
  // The streams of `owner`, copied so they are read without the lock.
  void streamsOf(const HeadlessAudio* owner, std::vector<std::shared_ptr<engine::RadioAudio>>& out) const {
    std::lock_guard lock(mutex_);
    out.clear();
    if (owner_ == owner) out = streams_;
  }

 private:
  mutable std::mutex mutex_;
  const HeadlessAudio* owner_ = nullptr;
  std::vector<std::shared_ptr<engine::RadioAudio>> streams_;
};

constexpr auto kTick = std::chrono::milliseconds(10);
constexpr size_t kBlockFrames = 1024;

}  // namespace

HeadlessAudio::HeadlessAudio() {
  RadioSink::get().attach(this);
  engine::setRadioOutput(&RadioSink::get());
  thread_ = std::thread([this] { run(); });
}

HeadlessAudio::~HeadlessAudio() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (RadioSink::get().detach(this) && engine::radioOutput() == &RadioSink::get()) engine::setRadioOutput(nullptr);
}

void HeadlessAudio::startCapture(double maxSeconds) {
  if (!mixer_) mixer_ = std::make_unique<AudioMixer>(kSampleRate);
  capturing_ = true;
  captureCarry_ = 0.0;
  captureLimit_ = static_cast<size_t>(std::max(0.0, maxSeconds) * kSampleRate);
  captured_.clear();
  captured_.reserve(2 * std::min<size_t>(captureLimit_, 60 * kSampleRate));
}

void HeadlessAudio::stopCapture() { capturing_ = false; }

void HeadlessAudio::update(engine::Engine& e) {
  if (!capturing_ || !mixer_) return;
  // The frame's real time in samples; the fraction left over is carried to the next.
  const double due = e.clock().unscaledDt() * kSampleRate + captureCarry_;
  auto frames = static_cast<size_t>(due);
  captureCarry_ = due - static_cast<double>(frames);
  const size_t have = captured_.size() / 2;
  frames = std::min(frames, captureLimit_ > have ? captureLimit_ - have : 0);
  mixer_->update(snapshotOf(e));
  captured_.resize(2 * (have + frames));
  // Mixed on this thread as the sound card's thread would, block by block.
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min<size_t>(frames - done, 1024);
    mixer_->mix(captured_.data() + 2 * (have + done), n);
    done += n;
  }
}

bool HeadlessAudio::writeWav(const std::string& path, const std::vector<float>& stereo, int sampleRate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(stereo.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(2);
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate) * 4);
  u16(4);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (float s : stereo) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
    f.write(reinterpret_cast<const char*>(&v), 2);
  }
  return static_cast<bool>(f);
}

size_t HeadlessAudio::streamCount() const {
  std::vector<std::shared_ptr<engine::RadioAudio>> streams;
  RadioSink::get().streamsOf(this, streams);
  return streams.size();
}

void HeadlessAudio::run() {
  using Clock = std::chrono::steady_clock;
  std::vector<std::shared_ptr<engine::RadioAudio>> streams;
  std::vector<float> block(2 * kBlockFrames);
  Clock::time_point last = Clock::now();
  double carry = 0.0;  // a fraction of a frame left over from the last tick
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kTick, [this] { return stop_; })) {
    lock.unlock();
    const Clock::time_point now = Clock::now();
    double due = std::chrono::duration<double>(now - last).count() * kSampleRate + carry;
    last = now;
    // A stall (a debugger, a loaded machine) is not made up for in one go.
    due = std::min(due, 0.25 * kSampleRate);
    auto frames = static_cast<size_t>(due);
    carry = due - static_cast<double>(frames);
    RadioSink::get().streamsOf(this, streams);
    for (const auto& s : streams)
      for (size_t left = frames; left > 0;) {
        const size_t n = std::min(left, kBlockFrames);
        s->readAudio(block.data(), n);
        left -= n;
      }
    lock.lock();
  }
}

}  // namespace platform
