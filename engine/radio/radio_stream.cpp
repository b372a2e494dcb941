#include "engine/radio/radio_stream.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/log/log.h"
#include "engine/net/curl_library.h"
#include "engine/radio/icy_metadata.h"
#include "engine/radio/mp3_decoder.h"
#include "engine/radio/stereo_pcm.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxTracks = 200;
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kPendingCap = 64 * 1024;  // compressed audio waiting for the decoder
constexpr size_t kPendingResume = kPendingCap / 2;
constexpr size_t kFeedBytes = 4096;
constexpr size_t kDecodeFrames = 1152;  // one MP3 frame
constexpr int kLowestMp3Rate = 8000;
constexpr int kPollMs = 10;
constexpr int kStopWaitMs = 50;  // what stop() may cost the frame loop, at most

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Stream addresses may carry listener tokens in the query: keep them out of the log.
std::string_view urlForLog(std::string_view url) { return url.substr(0, url.find('?')); }

}  // namespace

const char* radioStateName(RadioStream::State state) {
  switch (state) {
    case RadioStream::State::Connecting: return "Connecting";
    case RadioStream::State::Buffering: return "Buffering";
    case RadioStream::State::Playing: return "Playing";
    case RadioStream::State::Stalled: return "Stalled";
    case RadioStream::State::Failed: return "Failed";
    case RadioStream::State::Stopped: return "Stopped";
  }
  return "?";
}

struct RadioStream::Impl {
  Impl(std::string u, RadioStreamOptions o);
  ~Impl();

  const std::string url;
  const RadioStreamOptions opt;
  const Clock::time_point started = Clock::now();
  const size_t startFrames;
  const size_t minDecodeSpace;  // ring space one decode step may need at the lowest MP3 rate

  std::atomic<bool> stopRequested{false};
  std::atomic<uint64_t> bytes{0};
  std::atomic<float> volume{1.f};

  // Shared with the main and audio threads.
  mutable std::mutex mutex;
  StereoRing ring;
  State state = State::Connecting;
  std::string error;
  std::deque<RadioTrack> tracks;

  // Main thread.
  std::thread worker;
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool workerDone = false;  // guarded by doneMutex
  std::mutex joinMutex;
  RadioOutput* output = nullptr;     // where the stream was announced
  CURLM* multi = nullptr;            // made before the worker starts; stop() wakes it
  const CurlLibrary* lib = nullptr;  // opened by setUp(), before the worker starts

  // Worker only.
  CURL* easy = nullptr;
  curl_slist* requestHeaders = nullptr;
  curl_slist* okAliases = nullptr;
  char curlError[CURL_ERROR_SIZE] = {};

  long status = 0;
  size_t headerBytes = 0;
  size_t metaInt = 0;
  bool bodyStarted = false;  // final response's headers are in
  bool headerTooLarge = false;
  IcyDemuxer demux;
  std::vector<std::string> blocks;
  std::string pending;  // compressed audio from pendingPos on
  size_t pendingPos = 0;
  bool paused = false;
  bool transferDone = false;
  std::string transferError;
  Clock::time_point lastByte = Clock::now();
  Clock::time_point lastAudio = Clock::now();  // last decoded audio (or the start)
  Mp3Decoder decoder;
  StereoResampler resampler;
  std::vector<float> decoded, converted;
  size_t undecodable = 0;

  void run();
  bool setUp();
  void decodeSome();
  void update(Clock::time_point now);
  void fail(std::string why);  // drops any audio left
  void setState(State s);
  void addTitle(std::string title);
  size_t pendingSize() const { return pending.size() - pendingPos; }
  bool finished() const;

  // Any thread: hands out decoded audio while Playing; an underrun means re-buffering.
  size_t consume(float* out, size_t frames);

  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

RadioStream::Impl::Impl(std::string u, RadioStreamOptions o)
    : url(std::move(u)),
      opt(o),
      startFrames(static_cast<size_t>(std::max(0.0, o.startSeconds) * std::max(o.outputRate, 1))),
      minDecodeSpace(kDecodeFrames * static_cast<size_t>(std::max(o.outputRate, 1) / kLowestMp3Rate + 1) + 2),
      // Room for the start threshold plus a few decode steps, whatever the options say.
      ring(std::max(static_cast<size_t>(std::max(0.0, o.bufferSeconds) * std::max(o.outputRate, 1)),
                    startFrames + 4 * minDecodeSpace)),
      resampler(std::max(o.outputRate, 1)) {}

RadioStream::Impl::~Impl() {
  // The worker is gone by now (joined, or it held the last reference itself); this may run
  // on the audio thread when the mixer lets go last, and none of it blocks.
  if (!lib) return;                   // refused before anything was made
  if (easy) lib->easy_cleanup(easy);  // set up but never run
  if (multi) lib->multi_cleanup(multi);
  lib->slist_free_all(requestHeaders);
  lib->slist_free_all(okAliases);
}

void RadioStream::Impl::setState(State s) {
  std::lock_guard lock(mutex);
  if (state != State::Failed && state != State::Stopped) state = s;
}

// Worker only (so no second failure can slip in between the check and the update).
void RadioStream::Impl::fail(std::string why) {
  if (finished()) return;
  // Logged before the state is published, so whoever sees Failed also sees the line.
  Log::warning("radio stream failed: " + std::string(urlForLog(url)) + ": " + why);
  std::lock_guard lock(mutex);
  if (state == State::Failed || state == State::Stopped) return;
  state = State::Failed;
  error = std::move(why);
  ring.clear();
}

bool RadioStream::Impl::finished() const {
  std::lock_guard lock(mutex);
  return state == State::Failed || state == State::Stopped;
}

void RadioStream::Impl::addTitle(std::string title) {
  if (title.empty()) return;
  double at = std::chrono::duration<double>(Clock::now() - started).count();
  std::lock_guard lock(mutex);
  if (!tracks.empty() && tracks.back().title == title) return;
  tracks.push_back({std::move(title), at});
  while (tracks.size() > kMaxTracks) tracks.pop_front();
}

size_t RadioStream::Impl::consume(float* out, size_t frames) {
  std::lock_guard lock(mutex);
  if (state != State::Playing) return 0;
  size_t n = ring.read(out, frames);
  if (n < frames) state = State::Buffering;  // ran dry: gather startSeconds again
  return n;
}

size_t RadioStream::Impl::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* s = static_cast<Impl*>(self);
  size_t total = size * count;
  s->bytes.fetch_add(total, std::memory_order_relaxed);
  s->lastByte = Clock::now();
  s->headerBytes += total;
  if (s->headerBytes > kMaxHeaderBytes) {
    s->headerTooLarge = true;
    return 0;  // aborts the transfer
  }
  std::string_view line(data, total);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);

  if (startsWithIgnoreCase(line, "HTTP/") || startsWithIgnoreCase(line, "ICY ")) {
    // A new response (redirects and 1xx bring several): forget the previous one's headers.
    s->metaInt = 0;
    s->status = 0;
    size_t sp = line.find(' ');
    if (sp != std::string_view::npos) {
      std::string_view code = line.substr(sp + 1, 3);
      long v = 0;
      bool digits = code.size() == 3;
      for (char c : code) {
        digits = digits && c >= '0' && c <= '9';
        v = v * 10 + (c - '0');
      }
      if (digits) s->status = v;
    }
  } else if (line.empty()) {
    // End of one response's headers; only a final 2xx one carries the stream.
    if (s->status >= 200 && s->status < 300 && !s->bodyStarted) {
      s->bodyStarted = true;
      s->demux = IcyDemuxer(s->metaInt);
      s->setState(State::Buffering);
    }
  } else if (startsWithIgnoreCase(line, "icy-metaint:")) {
    s->metaInt = parseIcyMetaInt(line.substr(12));
  }
  return total;
}

size_t RadioStream::Impl::onBody(char* data, size_t size, size_t count, void* self) {
  auto* s = static_cast<Impl*>(self);
  size_t total = size * count;
  if (s->stopRequested.load(std::memory_order_relaxed)) return 0;
  if (s->bodyStarted && s->pendingSize() >= kPendingCap) {
    // The decoder is full up (nobody is taking audio): hold the server back.
    s->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  s->bytes.fetch_add(total, std::memory_order_relaxed);
  s->lastByte = Clock::now();
  if (!s->bodyStarted) return total;  // body of a reply we don't play
  if (s->pendingPos > 0 && s->pendingPos >= s->pending.size() / 2) {
    s->pending.erase(0, s->pendingPos);
    s->pendingPos = 0;
  }
  s->blocks.clear();
  s->demux.feed(std::string_view(data, total), s->pending, s->blocks);
  for (const auto& block : s->blocks) {
    if (auto title = parseStreamTitle(block, s->opt.titleCharset)) s->addTitle(std::move(*title));
  }
  return total;
}

int RadioStream::Impl::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Impl*>(self)->stopRequested.load(std::memory_order_relaxed) ? 1 : 0;
}

bool RadioStream::Impl::setUp() {
  if (!startsWithIgnoreCase(url, "http://") && !startsWithIgnoreCase(url, "https://")) {
    std::lock_guard lock(mutex);
    state = State::Failed;
    error = "unsupported address";
    return false;
  }
  if (!decoder.ok()) {
    std::lock_guard lock(mutex);
    state = State::Failed;
    error = decoder.error();
    return false;
  }
  std::string unavailable;
  lib = curlLibrary(&unavailable);
  if (!lib) {
    std::lock_guard lock(mutex);
    state = State::Failed;
    error = unavailable;
    return false;
  }
  easy = lib->easy_init();
  multi = lib->multi_init();
  if (!easy || !multi) {
    std::lock_guard lock(mutex);
    state = State::Failed;
    error = "out of resources";
    return false;
  }
  requestHeaders = lib->slist_append(nullptr, "Icy-MetaData: 1");
  // Shoutcast servers answer with this status line instead of HTTP's.
  okAliases = lib->slist_append(nullptr, "ICY 200");
  lib->easy_setopt(easy, CURLOPT_URL, url.c_str());
  lib->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  lib->easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  lib->easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders);
  lib->easy_setopt(easy, CURLOPT_HTTP200ALIASES, okAliases);
  lib->easy_setopt(easy, CURLOPT_USERAGENT, "Korvanta radio/1.0");
  lib->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, opt.connectTimeoutMs);
  lib->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  lib->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, opt.verifyTls ? 1L : 0L);
  lib->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, opt.verifyTls ? 2L : 0L);
  lib->easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);
  lib->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
  lib->easy_setopt(easy, CURLOPT_HEADERDATA, this);
  lib->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
  lib->easy_setopt(easy, CURLOPT_WRITEDATA, this);
  lib->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
  lib->easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  // Ending a transfer whose name lookup still runs must not wait for the lookup (a hung
  // resolver would hold the worker, and stop() with it): its thread is left to finish.
  lib->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  lib->multi_add_handle(multi, easy);
  return true;
}

void RadioStream::Impl::decodeSome() {
  for (int guard = 0; guard < 4096; ++guard) {
    {
      std::lock_guard lock(mutex);
      if (ring.space() < minDecodeSpace) return;
    }
    auto r = decoder.decode(decoded, kDecodeFrames);
    switch (r) {
      case Mp3Decoder::Result::Audio: {
        // Samples before the first format message have no known layout: skip them.
        if (decoded.empty() || resampler.sourceRate() == 0 || decoder.channels() <= 0) break;
        size_t frames = decoded.size() / static_cast<size_t>(decoder.channels());
        converted.clear();
        resampler.process(decoded.data(), frames, converted);
        undecodable = 0;
        std::lock_guard lock(mutex);
        ring.write(converted.data(), converted.size() / 2);
        lastAudio = Clock::now();
        break;
      }
      case Mp3Decoder::Result::NewFormat: resampler.reset(decoder.rate(), decoder.channels()); break;
      case Mp3Decoder::Result::NeedMore: {
        if (pendingSize() == 0) return;
        size_t n = std::min(kFeedBytes, pendingSize());
        decoder.feed(std::string_view(pending).substr(pendingPos, n));
        pendingPos += n;
        undecodable += n;
        if (undecodable > opt.maxUndecodableBytes) {
          fail("no audio in stream");
          return;
        }
        break;
      }
      case Mp3Decoder::Result::Error:
        // Junk the decoder could not get past: start over on the bytes that follow.
        decoder.restart();
        resampler.reset(0, 2);
        break;
    }
  }
}

void RadioStream::Impl::update(Clock::time_point now) {
  auto since = [&](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
  };
  std::unique_lock lock(mutex);
  switch (state) {
    case State::Connecting:
      if (transferDone) {
        lock.unlock();
        fail(transferError.empty() ? "no response" : transferError);
      } else if (since(started) > opt.responseTimeoutMs) {
        lock.unlock();
        fail("no response");
      }
      break;
    case State::Buffering:
    case State::Stalled:
      if (ring.size() >= startFrames && ring.size() > 0) {
        state = State::Playing;
      } else if (transferDone && pendingSize() == 0) {
        // Nothing more will come: play out what there is, else give up.
        if (ring.size() > 0) {
          state = State::Playing;
        } else {
          lock.unlock();
          fail(transferError.empty() ? "stream ended" : transferError);
        }
      } else if (!paused && !transferDone) {
        auto quiet = since(lastByte);
        state = quiet > opt.stallMs ? State::Stalled : State::Buffering;
        if (quiet > opt.giveUpMs) {
          lock.unlock();
          fail("stream stalled");
        } else if (since(lastAudio) > opt.giveUpMs) {
          // Bytes trickle in but nothing decodes into sound: as dead as a silent server.
          lock.unlock();
          fail("no audio in stream");
        }
      }
      break;
    case State::Playing:
      if (!paused && !transferDone && since(lastByte) > opt.giveUpMs) {
        lock.unlock();
        fail("stream stalled");
      }
      break;
    case State::Failed:
    case State::Stopped: break;
  }
}

void RadioStream::Impl::run() {
  while (!stopRequested.load()) {
    int running = 0;
    lib->multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = lib->multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      transferDone = true;
      CURLcode rc = msg->data.result;
      if (headerTooLarge) {
        transferError = "response headers too large";
      } else if (rc == CURLE_HTTP_RETURNED_ERROR) {
        long code = 0;
        lib->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        transferError = "HTTP " + std::to_string(code);
      } else if (rc != CURLE_OK) {
        transferError = curlError[0] ? std::string(curlError) : std::string(lib->easy_strerror(rc));
      } else if (!bodyStarted) {
        transferError = status ? "HTTP " + std::to_string(status) : "no response";
      }
      if (!transferError.empty() && !bodyStarted) {
        fail(transferError);
      }
    }
    decodeSome();
    if (paused && pendingSize() <= kPendingResume) {
      paused = false;
      lastByte = Clock::now();  // quiet time while held back is not the server's fault
      lib->easy_pause(easy, CURLPAUSE_CONT);
    }
    update(Clock::now());
    if (finished()) break;
    lib->multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  lib->multi_remove_handle(multi, easy);
  lib->easy_cleanup(easy);
  easy = nullptr;
}

namespace {
std::atomic<RadioOutput*> g_output{nullptr};
}  // namespace

void setRadioOutput(RadioOutput* output) { g_output.store(output); }
RadioOutput* radioOutput() { return g_output.load(); }

RadioStream::RadioStream(std::string url, RadioStreamOptions options) {
  RadioOutput* output = radioOutput();
  if (options.outputRate <= 0) options.outputRate = output ? output->sampleRate() : 44100;
  if (options.outputRate <= 0) options.outputRate = 44100;
  impl_ = std::make_shared<Impl>(std::move(url), options);
  impl_->output = output;
  audio_ = std::make_shared<RadioAudio>(impl_);
  if (!impl_->setUp()) {
    Log::warning("radio stream failed: " + std::string(urlForLog(impl_->url)) + ": " + impl_->error);
    return;
  }
  // The worker keeps its own reference, so a stop() that can't wait for it may let it go.
  impl_->worker = std::thread([impl = impl_] {
    impl->run();
    std::lock_guard lock(impl->doneMutex);
    impl->workerDone = true;
    impl->doneSignal.notify_all();
  });
  if (output) output->streamStarted(audio_);
}

RadioStream::~RadioStream() { stop(); }

void RadioStream::stop() {
  std::lock_guard join(impl_->joinMutex);
  impl_->stopRequested.store(true);
  if (impl_->multi) impl_->lib->multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) {
    // The worker sees the request at its next poll tick, well inside this wait; one that
    // doesn't is stuck where curl can't be interrupted, and the game must not be.
    std::unique_lock lock(impl_->doneMutex);
    if (impl_->doneSignal.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return impl_->workerDone; })) {
      lock.unlock();
      impl_->worker.join();
    } else {
      lock.unlock();
      impl_->worker.detach();
      Log::warning("radio stream: " + std::string(urlForLog(impl_->url)) +
                   " is still busy in the network; left to end on its own");
    }
  }
  {
    std::lock_guard lock(impl_->mutex);
    impl_->state = State::Stopped;
    impl_->ring.clear();
  }
  if (RadioOutput* output = std::exchange(impl_->output, nullptr)) output->streamStopped(audio_.get());
}

const std::string& RadioStream::url() const { return impl_->url; }

RadioStream::State RadioStream::state() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

std::string RadioStream::error() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->error;
}

bool RadioStream::audioPlaying() const { return state() == State::Playing; }

uint64_t RadioStream::bytesReceived() const { return impl_->bytes.load(std::memory_order_relaxed); }

std::vector<RadioTrack> RadioStream::tracks() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->tracks.begin(), impl_->tracks.end()};
}

std::string RadioStream::currentTitle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->tracks.empty() ? std::string() : impl_->tracks.back().title;
}

void RadioStream::setVolume(float v) {
  if (!(v >= 0.f)) v = 0.f;  // also NaN
  impl_->volume.store(std::min(v, 1.f), std::memory_order_relaxed);
}

float RadioStream::volume() const { return impl_->volume.load(std::memory_order_relaxed); }

int RadioStream::outputRate() const { return impl_->opt.outputRate; }

double RadioStream::bufferedSeconds() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<double>(impl_->ring.size()) / std::max(impl_->opt.outputRate, 1);
}

size_t RadioStream::readAudio(float* out, size_t frames) { return audio_->readAudio(out, frames); }

size_t RadioAudio::readAudio(float* out, size_t frames) {
  size_t n = impl_->consume(out, frames);
  float v = impl_->volume.load(std::memory_order_relaxed);
  for (size_t i = 0; i < n * 2; ++i) out[i] *= v;
  std::fill(out + n * 2, out + frames * 2, 0.f);
  return n;
}

int RadioAudio::outputRate() const { return impl_->opt.outputRate; }

}  // namespace engine
