#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/radio/radio_stream.h"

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
