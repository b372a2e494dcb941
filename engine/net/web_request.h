#pragma once
// HTTP(S) GET on a background thread. The game polls done() from its main thread;
// one worker thread drives every transfer, so many requests don't cost many threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WebRequestOptions {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;  // whole transfer
  // Once connected, the reply is judged over windows of this length: a window with no
  // byte fails the request as stalled, one with fewer than minBytesPerSecond on average as
  // too slow (a steady trickle that would take hours). 0 turns both checks off.
  long lowSpeedTimeoutMs = 15000;
  long minBytesPerSecond = 128;
  size_t maxBodyBytes = 16u << 20;  // larger bodies fail; never buffered beyond the cap
  bool verifyTls = true;            // TLS peer and host verification
};

namespace detail {
struct WebRequestState;
}

class WebRequest {
 public:
  // Starts at once on the worker; never blocks the caller. Only http:// and https://
  // are allowed: anything else is done at once with an error and no transfer.
  static std::shared_ptr<WebRequest> get(std::string url, WebRequestOptions options = {});

  // Dropping the last reference of a pending request cancels it.
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  bool done() const;       // finished, successfully or not
  bool succeeded() const;  // done, no transport error, HTTP status 200..299
  long status() const;     // final HTTP status, 0 if none (or not done yet)
  // "" on success; otherwise a short text: curl's error, "HTTP 404", "cancelled", ...
  const std::string& error() const;
  // The body, valid once done (empty before). Kept for HTTP error statuses, dropped
  // on transport errors.
  const std::string& text() const;
  const std::vector<uint8_t>& bytes() const;  // same data as text()
  // Aborts promptly: done() is true (error "cancelled") when this returns, unless the
  // request had already finished. Safe from any thread, any number of times.
  void cancel();
  const std::string& url() const;

 private:
  explicit WebRequest(std::shared_ptr<detail::WebRequestState> state);
  std::shared_ptr<detail::WebRequestState> state_;
};

// Process-wide: blocks until every request started so far has finished (or, with a
// positive limit, that many seconds have passed); true when none is left running. A
// headless run calls it between frames so that downloads land on the same frame on any
// machine.
bool waitForWebRequests(double maxSeconds = 0);

// Process-wide: fails every pending transfer ("shut down") and joins the worker.
// Called at exit; also safe to never call. A later get() starts a fresh worker.
void shutdownWebRequests();

}  // namespace engine
