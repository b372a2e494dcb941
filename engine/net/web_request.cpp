#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/core/startup_times.h"
#include "engine/log/log.h"
#include "engine/net/curl_library.h"

// CURLOPT_PROTOCOLS_STR (7.85), CURLOPT_PREREQFUNCTION (7.80), CURLOPT_QUICK_EXIT (7.87).
static_assert(LIBCURL_VERSION_NUM >= 0x075700, "libcurl 7.87 or newer is needed");

namespace engine {
namespace detail {

// Shared by the WebRequest handle and the worker. Whoever wins `claimed` (the worker
// when the transfer ends, or a cancelling thread) writes the result once and then
// publishes it with a release store to `done`; readers load `done` with acquire first.
struct WebRequestState {
  WebRequestState(std::string u, WebRequestOptions o) : url(std::move(u)), options(o) {}

  const std::string url;
  const WebRequestOptions options;

  std::atomic<bool> claimed{false};
  std::atomic<bool> done{false};
  long status = 0;
  std::string error;
  std::string body;
  mutable std::once_flag bytesOnce;
  mutable std::vector<uint8_t> bytes;

  bool finish(long httpStatus, std::string errorText, std::string bodyText, bool logFailure);
};

}  // namespace detail

namespace {

// Only called where a transfer exists, so after the worker opened libcurl.
const CurlLibrary& curl() { return *curlLibrary(); }

// Requests started and not yet finished, for waitForWebRequests.
struct InFlight {
  std::mutex mutex;
  std::condition_variable idle;
  size_t count = 0;
};
InFlight& inFlight() {
  static InFlight* f = new InFlight;  // never destroyed: workers may finish during exit
  return *f;
}

using State = detail::WebRequestState;
using Clock = std::chrono::steady_clock;

constexpr const char* kCancelled = "cancelled";
constexpr const char* kShutDown = "shut down";
constexpr const char* kUserAgent = "Korvanta/1.0";

// Query strings can carry keys or ids, and "user:password@" credentials; the log only
// needs where the request went.
std::string urlForLog(std::string_view url) {
  url = url.substr(0, std::min(url.find('?'), url.find('#')));
  const size_t host = url.find("://");
  if (host == std::string_view::npos) return std::string(url);
  const size_t at = url.find('@', host + 3);
  if (at == std::string_view::npos || url.find('/', host + 3) < at) return std::string(url);
  return std::string(url.substr(0, host + 3)) + std::string(url.substr(at + 1));
}

bool allowedScheme(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Worker-only bookkeeping for one running transfer.
struct Transfer {
  std::shared_ptr<State> state;
  CURL* easy = nullptr;
  std::string body;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool overCap = false;
  bool connected = false;  // rate windows start once the connection is up
  Clock::time_point windowStart = Clock::now();
  size_t windowBytes = 0;  // header and body bytes since windowStart

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl().easy_cleanup(easy);
  }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  t->windowBytes += n;
  // Checked before appending so a huge body never grows the buffer past the cap.
  if (n > t->state->options.maxBodyBytes - t->body.size()) {
    t->overCap = true;
    return 0;  // anything but n aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->windowBytes += size * count;
  return size * count;
}

int onConnected(void* user, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  t->connected = true;
  t->windowStart = Clock::now();
  t->windowBytes = 0;
  return CURL_PREREQFUNC_OK;
}

class Worker {
 public:
  // libcurl is opened on the worker's thread, so the first request costs the frame that
  // asks for it nothing; requests asked for meanwhile wait in `incoming_`.
  Worker() {
    thread_ = std::thread([this] { run(); });
  }
  ~Worker() {
    stop();
    if (multi_) curl().multi_cleanup(multi_);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void add(std::shared_ptr<State> state) {
    std::string unavailable;
    {
      std::lock_guard lock(mutex_);
      if (unavailable_.empty())
        incoming_.push_back(std::move(state));
      else
        unavailable = unavailable_;
    }
    if (!unavailable.empty()) {
      state->finish(0, std::move(unavailable), {}, true);
      return;
    }
    wake();
  }

  void wake() {
    std::lock_guard lock(mutex_);
    if (multi_) curl().multi_wakeup(multi_);
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Opens libcurl and its multi handle; false (with every request so far failed) when
  // there is none.
  bool open() {
    std::string error;
    CURLM* multi = nullptr;
    if (const CurlLibrary* lib = curlLibrary(&error)) {
      multi = lib->multi_init();
      if (!multi) error = "network unavailable";
    }
    std::vector<std::shared_ptr<State>> refused;
    {
      std::lock_guard lock(mutex_);
      multi_ = multi;
      if (!multi) {
        unavailable_ = error;
        refused.swap(incoming_);
      }
    }
    for (auto& s : refused) s->finish(0, error, {}, true);
    return multi != nullptr;
  }

  void run() {
    if (!open()) return;
    for (;;) {
      std::vector<std::shared_ptr<State>> fresh;
      bool stopping = false;
      {
        std::lock_guard lock(mutex_);
        fresh.swap(incoming_);
        stopping = stopping_;
      }
      if (stopping) {
        for (auto& s : fresh) s->finish(0, kShutDown, {}, false);
        break;
      }
      for (auto& s : fresh) start(std::move(s));

      // Someone else finished these (cancel, or the last handle went away).
      std::erase_if(active_, [this](auto& entry) {
        if (!entry.second->state->claimed.load(std::memory_order_acquire)) return false;
        curl().multi_remove_handle(multi_, entry.first);
        return true;
      });

      int running = 0;
      curl().multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl().multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;  // msg dies with remove_handle below
        CURLcode result = msg->data.result;
        auto it = active_.find(easy);
        if (it == active_.end()) continue;
        complete(*it->second, result);
        curl().multi_remove_handle(multi_, easy);
        active_.erase(it);
      }

      int waitMs = 1000;
      auto now = Clock::now();
      std::erase_if(active_, [&](auto& entry) {
        Transfer& t = *entry.second;
        const long window = t.state->options.lowSpeedTimeoutMs;
        if (!t.connected || window <= 0) return false;
        const long elapsed =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - t.windowStart).count());
        if (elapsed < window) {
          waitMs = static_cast<int>(std::min<long>(waitMs, window - elapsed + 1));
          return false;
        }
        const long minRate = std::max(0L, t.state->options.minBytesPerSecond);
        const double needed = static_cast<double>(minRate) * static_cast<double>(elapsed) / 1000.0;
        if (t.windowBytes > 0 && static_cast<double>(t.windowBytes) >= needed) {
          t.windowStart = now;
          t.windowBytes = 0;
          waitMs = static_cast<int>(std::min<long>(waitMs, window + 1));
          return false;
        }
        t.state->finish(0,
                        t.windowBytes == 0
                            ? "stalled: no data for " + std::to_string(elapsed) + " ms"
                            : "too slow: " + std::to_string(t.windowBytes) + " bytes in " + std::to_string(elapsed) +
                                  " ms (under " + std::to_string(minRate) + " bytes/s)",
                        {}, true);
        curl().multi_remove_handle(multi_, entry.first);
        return true;
      });

      // Returns early on socket activity, curl's own timers, or curl_multi_wakeup.
      curl().multi_poll(multi_, nullptr, 0, waitMs, nullptr);
    }

    for (auto& [easy, t] : active_) {
      t->state->finish(0, kShutDown, {}, false);
      curl().multi_remove_handle(multi_, easy);
    }
    active_.clear();
  }

  void start(std::shared_ptr<State> state) {
    if (state->claimed.load(std::memory_order_acquire)) return;  // cancelled before it began
    auto t = std::make_unique<Transfer>();
    t->state = std::move(state);
    t->easy = curl().easy_init();
    if (!t->easy) {
      t->state->finish(0, "could not create a transfer", {}, true);
      return;
    }
    const WebRequestOptions& o = t->state->options;
    CURL* e = t->easy;
    curl().easy_setopt(e, CURLOPT_URL, t->state->url.c_str());
    curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM games on a worker thread
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl().easy_setopt(e, CURLOPT_PREREQFUNCTION, onConnected);
    curl().easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    // Redirects must not be able to reach file:// or anything else.
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl().easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap then applies to decoded bytes
    curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Dropping a transfer whose name lookup still runs must not wait for the lookup: a
    // hung resolver would hold the worker and every other request (and the exit) with it.
    curl().easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(0L, o.connectTimeoutMs));
    curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(0L, o.totalTimeoutMs));
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, o.verifyTls ? 1L : 0L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, o.verifyTls ? 2L : 0L);
    if (o.maxBodyBytes > 0) {
      // Refuses early when Content-Length already says too much.
      curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    }
    if (curl().multi_add_handle(multi_, e) != CURLM_OK) {
      t->state->finish(0, "could not start the transfer", {}, true);
      return;
    }
    active_.emplace(e, std::move(t));
  }

  void complete(Transfer& t, CURLcode result) {
    long status = 0;
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_OK) {
      std::string error = (status >= 200 && status < 300) ? "" : "HTTP " + std::to_string(status);
      t.state->finish(status, std::move(error), std::move(t.body), true);
      return;
    }
    std::string error;
    if (t.overCap || result == CURLE_FILESIZE_EXCEEDED) {
      error = "body larger than " + std::to_string(t.state->options.maxBodyBytes) + " bytes";
    } else if (t.errorBuffer[0] != '\0') {
      error = trimmed(t.errorBuffer);
    } else {
      error = curl().easy_strerror(result);
    }
    t.state->finish(status, std::move(error), {}, true);
  }

  CURLM* multi_ = nullptr;  // set once by the worker, under mutex_
  std::thread thread_;
  std::mutex mutex_;
  std::string unavailable_;                                      // guarded by mutex_: why there is no libcurl
  std::vector<std::shared_ptr<State>> incoming_;                 // guarded by mutex_
  bool stopping_ = false;                                        // guarded by mutex_
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

struct Registry {
  std::mutex mutex;
  std::shared_ptr<Worker> worker;

  std::shared_ptr<Worker> take() {
    std::lock_guard lock(mutex);
    return std::move(worker);
  }
  ~Registry() {
    if (auto w = take()) w->stop();
  }
};

Registry& registry() {
  // The worker may log until it is joined at exit, so the log must outlive it:
  // touching it first makes it be destroyed after the registry.
  static const bool logFirst = (Log::enabled(), true);
  (void)logFirst;
  static Registry r;
  return r;
}

const std::string& emptyString() {
  static const std::string s;
  return s;
}

}  // namespace

bool detail::WebRequestState::finish(long httpStatus, std::string errorText, std::string bodyText, bool logFailure) {
  // Logged before `done` is published, so a test that sees done() also sees the line.
  if (logFailure && !errorText.empty() && !claimed.load(std::memory_order_acquire)) {
    Log::warning("web request failed: " + std::string(urlForLog(url)) + ": " + errorText);
  }
  if (claimed.exchange(true, std::memory_order_acq_rel)) return false;
  status = httpStatus;
  error = std::move(errorText);
  body = std::move(bodyText);
  done.store(true, std::memory_order_release);
  InFlight& f = inFlight();
  {
    std::lock_guard lock(f.mutex);
    if (f.count > 0) --f.count;
  }
  f.idle.notify_all();
  return true;
}

bool waitForWebRequests(double maxSeconds) {
  InFlight& f = inFlight();
  std::unique_lock lock(f.mutex);
  auto none = [&f] { return f.count == 0; };
  if (maxSeconds <= 0) {
    f.idle.wait(lock, none);
    return true;
  }
  return f.idle.wait_for(lock, std::chrono::duration<double>(maxSeconds), none);
}

WebRequest::WebRequest(std::shared_ptr<detail::WebRequestState> state) : state_(std::move(state)) {}

WebRequest::~WebRequest() { cancel(); }

std::shared_ptr<WebRequest> WebRequest::get(std::string url, WebRequestOptions options) {
  auto state = std::make_shared<detail::WebRequestState>(std::move(url), options);
  {
    InFlight& f = inFlight();
    std::lock_guard lock(f.mutex);
    ++f.count;  // finish() runs exactly once for every state and takes it off again
  }
  std::shared_ptr<WebRequest> request(new WebRequest(state));
  if (!allowedScheme(state->url)) {
    state->finish(0, "unsupported URL scheme (only http and https)", {}, true);
    return request;
  }
  startup::mark("network");
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (!reg.worker) reg.worker = std::make_shared<Worker>();
  reg.worker->add(std::move(state));
  return request;
}

bool WebRequest::done() const { return state_->done.load(std::memory_order_acquire); }

bool WebRequest::succeeded() const {
  return done() && state_->error.empty() && state_->status >= 200 && state_->status < 300;
}

long WebRequest::status() const { return done() ? state_->status : 0; }

const std::string& WebRequest::error() const { return done() ? state_->error : emptyString(); }

const std::string& WebRequest::text() const { return done() ? state_->body : emptyString(); }

const std::vector<uint8_t>& WebRequest::bytes() const {
  static const std::vector<uint8_t> none;
  if (!done()) return none;
  std::call_once(state_->bytesOnce, [s = state_.get()] { s->bytes.assign(s->body.begin(), s->body.end()); });
  return state_->bytes;
}

void WebRequest::cancel() {
  if (state_->finish(0, kCancelled, {}, false)) {
    // Let the worker drop the transfer now rather than at its next wake-up.
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (reg.worker) reg.worker->wake();
    return;
  }
  // The worker claimed it first; it publishes right after claiming (no waits between).
  while (!done()) std::this_thread::yield();
}

const std::string& WebRequest::url() const { return state_->url; }

void shutdownWebRequests() {
  if (auto w = registry().take()) w->stop();
}

}  // namespace engine
