#pragma once
// A small HTTP/1.1 server for tests. It listens on 127.0.0.1 only, on an ephemeral
// port, and serves scripted routes: normal replies, delays, stalls, broken replies,
// huge, slow and endless streamed bodies. Each connection runs on its own thread and
// carries one request (the reply always says "Connection: close"). Everything that
// waits also wakes on stop(), so destroying the server always ends by itself.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path plus query
  std::string path;    // target without the query
  std::string query;   // after '?', "" if none
  HttpHeaders headers;

  // First value of a header (name compared case-insensitively); "" if absent.
  std::string header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;  // Content-Length and Connection: close are added unless given
  std::string body;
};

// The client connection, for custom handlers. Every call gives up (returns false) once
// the client has gone away or the server is stopping, so a handler that stops when a
// call fails always ends.
class HttpConnection {
 public:
  // Raw bytes, exactly as given (for broken or non-HTTP replies).
  bool send(std::string_view bytes);
  // Status line, headers and the blank line; adds Connection: close unless given.
  bool sendHead(int status, const HttpHeaders& headers);
  // Sleeps; false early when the client goes away or the server stops.
  bool wait(std::chrono::milliseconds duration);
  // Blocks until the client goes away or the server stops ("stall forever").
  void waitUntilGone();
  bool open() const { return !gone_; }

 private:
  friend class LocalHttpServer;
  HttpConnection(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
  int fd_;
  int wakeFd_;
  bool gone_ = false;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpConnection&)>;

// A reply whose body is produced chunk by chunk (endless streams, radio-like feeds).
struct HttpStream {
  int status = 200;
  HttpHeaders headers;
  // Next chunk; "" ends the body. Called until then or until the client goes away; it
  // must not block for long, since stop() can only interrupt the server's own waits.
  std::function<std::string()> next;
  std::chrono::milliseconds interval{0};  // pause between chunks
  bool chunked = false;                   // Transfer-Encoding: chunked; otherwise the body ends at close
};

// Byte i of every hugeBody() reply, so a client can check what it got.
char hugeBodyByte(uint64_t index);

class LocalHttpServer {
 public:
  LocalHttpServer();  // listening once the constructor returns
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Ends every connection (stalled ones too) and joins all threads. Idempotent.
  void stop();

  uint16_t port() const;
  std::string url(std::string_view path = "/") const;  // http://127.0.0.1:<port><path>

  // Routes match the request's path exactly (query ignored); setting a path again
  // replaces its route. Unknown paths get 404 "not found".
  void route(std::string path, HttpHandler handler);

  void respond(std::string path, HttpResponse response, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  void respond(std::string path, int status, std::string body, std::string contentType = "text/plain");
  void redirect(std::string path, std::string location, int status = 302);
  // Reads the request, then sends nothing at all.
  void stallBeforeAnything(std::string path);
  // Sends the status line and headers (by default promising a 1000-byte body), then nothing.
  void stallAfterHeaders(std::string path, HttpHeaders headers = {{"Content-Length", "1000"}});
  // Promises declaredLength bytes, sends `sent`, then closes.
  void closeMidBody(std::string path, std::string sent, size_t declaredLength);
  // A generated body of `size` bytes (see hugeBodyByte), never held in memory. Without
  // Content-Length the body simply ends when the connection closes.
  void hugeBody(std::string path, uint64_t size, bool withContentLength = true);
  // Sends `raw` verbatim, then closes.
  void malformed(std::string path, std::string raw);
  // A 200 reply whose body goes out one byte every `perByte`.
  void slowBody(std::string path, std::string body, std::chrono::milliseconds perByte);
  // `start` runs per request and sets up that request's stream.
  void stream(std::string path, std::function<HttpStream(const HttpRequest&)> start);

  // Requests whose head was read, per path (counted before the route runs).
  size_t requestCount(std::string_view path) const;
  std::vector<HttpRequest> requests() const;
  // True once `count` requests for `path` have arrived; false after `timeout`.
  bool waitForRequests(std::string_view path, size_t count, std::chrono::milliseconds timeout) const;

  // Client connections not yet closed by the server.
  size_t openConnections() const;
  bool waitForNoConnections(std::chrono::milliseconds timeout) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A 127.0.0.1 port where connection attempts hang, for connect time-outs: it listens
// with a full backlog that is never accepted, so the kernel drops further handshakes.
class HangingConnectPort {
 public:
  HangingConnectPort();
  ~HangingConnectPort();
  HangingConnectPort(const HangingConnectPort&) = delete;
  HangingConnectPort& operator=(const HangingConnectPort&) = delete;

  uint16_t port() const { return port_; }
  std::string url(std::string_view path = "/") const;

 private:
  int listenFd_ = -1;
  std::vector<int> fillers_;
  uint16_t port_ = 0;
};

// A 127.0.0.1 port that nothing listens on: bound, read back and closed again. Free for
// a server started next, refused for a client.
uint16_t unusedLoopbackPort();

}  // namespace test_support
