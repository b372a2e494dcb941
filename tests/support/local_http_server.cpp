/*
 * Runs a small HTTP server on a loopback port inside the test process and lets tests script how
 * each path answers, including stalls, cut-off bodies and raw bytes. One accept thread hands each
 * connection to a thread of its own, which reads one request head, counts and logs it, runs the
 * route's handler and closes. Tests set routes and read counts under Impl::mutex, and the
 * condition variable wakes those that wait. An eventfd polled beside the sockets interrupts
 * blocking waits when stop runs. Two helpers at the end supply a port where connects hang and a
 * port without a listener.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The size check comes first because std::equal is given no end for b. tolower is undefined for
// negative char values, hence the casts to unsigned char.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalsIgnoreCase(h.first, name); });
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Parses "GET /path?q HTTP/1.1\r\nName: value\r\n...". False if it isn't a request head.
bool parseHead(std::string_view head, HttpRequest& out) {
  size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  size_t sp1 = line.find(' ');
  size_t sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return false;
  out.method = std::string(line.substr(0, sp1));
  out.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  // Routes and counts use path, without the query: "/a?x=1" splits into "/a" and "x=1". With no
  // '?' q is npos and path is the whole target.
  size_t q = out.target.find('?');
  out.path = out.target.substr(0, q);
  out.query = q == std::string::npos ? "" : out.target.substr(q + 1);
  // Each pass starts two characters past the last line break. Once no break is left, lineEnd is
  // npos, substr cuts the length to what remains, and the loop ends after that piece.
  while (lineEnd != std::string_view::npos) {
    size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string_view h = head.substr(start, lineEnd - start);
    size_t colon = h.find(':');
    if (h.empty() || colon == std::string_view::npos) continue;
    out.headers.emplace_back(trim(h.substr(0, colon)), trim(h.substr(colon + 1)));
  }
  return true;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  // The first match wins when a name is repeated. A missing header and an empty one both give an
  // empty string.
  for (const auto& [k, v] : headers) {
    if (equalsIgnoreCase(k, name)) return v;
  }
  return "";
}

// Lets a client check a hugeBody reply at any offset without keeping it: 0 is 'a', 25 is 'z', 26
// is 'a' again.
char hugeBodyByte(uint64_t index) { return static_cast<char>('a' + index % 26); }

// ---- HttpConnection ---------------------------------------------------------------

bool HttpConnection::send(std::string_view bytes) {
  // Loops because the socket may take just part of the bytes. gone_ is not cleared here, so after
  // one failure later calls write nothing and return false.
  while (!gone_ && !bytes.empty()) {
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      gone_ = true;
      break;
    }
    if (fds[1].revents & POLLIN) {
      gone_ = true;  // server stopping
      break;
    }
    // MSG_DONTWAIT sends the thread back to poll when the buffer is full, where wakeFd_ can still
    // interrupt it. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE
    // that would by default end the process.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      gone_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return !gone_;
}

bool HttpConnection::sendHead(int status, const HttpHeaders& headers) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
  for (const auto& [k, v] : headers) head += k + ": " + v + "\r\n";
  // Each connection serves one request, so by default the client is told not to reuse it.
  if (!hasHeader(headers, "Connection")) head += "Connection: close\r\n";
  head += "\r\n";
  return send(head);
}

bool HttpConnection::wait(milliseconds duration) {
  // Sleeps while watching the connection: true if the whole time passed with the client still
  // there, false if it left or the server is stopping.
  auto deadline = Clock::now() + duration;
  while (!gone_) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return true;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int r = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (r < 0) {
      if (errno == EINTR) continue;
      gone_ = true;
      break;
    }
    if (fds[1].revents & POLLIN) {
      gone_ = true;
      break;
    }
    if (fds[0].revents) {
      // Anything the client sends now is ignored; end-of-stream or an error means it left.
      char scratch[4096];
      ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        gone_ = true;
      }
    }
  }
  return false;
}

void HttpConnection::waitUntilGone() {
  // wait returns true when its time runs out, so a new one starts; the loop ends when the client
  // leaves, the server stops or polling fails.
  while (wait(milliseconds(1 << 30))) {}
}

// ---- LocalHttpServer ----------------------------------------------------------------

struct LocalHttpServer::Impl {
  int listenFd = -1;
  int wakeFd = -1;  // made readable once on stop; never drained, so every poll sees it
  uint16_t port = 0;
  std::thread acceptThread;
  bool stopped = false;  // guarded by stopMutex
  std::mutex stopMutex;

  // Guards the members from routes down to finished. It is mutable so that const queries can lock
  // it.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::map<std::string, HttpHandler, std::less<>> routes;
  std::map<std::string, size_t, std::less<>> counts;
  std::vector<HttpRequest> log;
  size_t open = 0;
  uint64_t nextConnection = 0;
  std::map<uint64_t, std::thread> connections;
  // Ids of threads done with their work. A thread cannot join itself, so it leaves its id here for
  // reapFinished.
  std::vector<uint64_t> finished;

  void acceptLoop();
  void serve(int fd);
  bool readHead(HttpConnection& conn, std::string& head);
  void reapFinished();
};

void LocalHttpServer::Impl::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents & POLLIN) return;
    reapFinished();
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Held until the thread is in the map: the new thread needs the same mutex to report itself
    // finished, so its id cannot turn up before its entry.
    std::lock_guard lock(mutex);
    ++open;
    uint64_t id = nextConnection++;
    connections.emplace(id, std::thread([this, fd, id] {
                          serve(fd);
                          std::lock_guard done(mutex);
                          finished.push_back(id);
                        }));
  }
}

void LocalHttpServer::Impl::reapFinished() {
  // Handles are moved out under the lock and joined after it is released, so requests and queries
  // need not wait for a thread to end.
  std::vector<std::thread> toJoin;
  {
    std::lock_guard lock(mutex);
    for (uint64_t id : finished) {
      auto it = connections.find(id);
      if (it == connections.end()) continue;
      toJoin.push_back(std::move(it->second));
      connections.erase(it);
    }
    finished.clear();
  }
  for (auto& t : toJoin) t.join();
}

bool LocalHttpServer::Impl::readHead(HttpConnection& conn, std::string& head) {
  constexpr size_t kMaxHead = 64 * 1024;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (head.size() > kMaxHead) return false;
    pollfd fds[2] = {{conn.fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents & POLLIN) return false;
    ssize_t n = ::recv(conn.fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return false;
    }
    head.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Counts and logs the request before its handler runs, so waitForRequests can return while a
// stalling route still holds the connection. A head that is cut off, too long or not a request is
// closed without being logged.
void LocalHttpServer::Impl::serve(int fd) {
  HttpConnection conn(fd, wakeFd);
  std::string head;
  HttpRequest request;
  if (readHead(conn, head) && parseHead(head, request)) {
    // Copied out under the lock and run without it, so a stalled handler blocks neither other
    // connections nor route, and replacing the route leaves this call alone.
    HttpHandler handler;
    {
      std::lock_guard lock(mutex);
      ++counts[request.path];
      log.push_back(request);
      auto it = routes.find(request.path);
      if (it != routes.end()) handler = it->second;
    }
    changed.notify_all();
    try {
      if (handler) {
        handler(request, conn);
      } else {
        conn.sendHead(404, {{"Content-Type", "text/plain"}, {"Content-Length", "9"}}) && conn.send("not found");
      }
    } catch (...) {
      // A throwing test handler just drops its connection.
    }
    // Half-close so the client sees the end, then give it a moment to close its side:
    // closing with unread input would reset the connection and could lose the reply.
    ::shutdown(fd, SHUT_WR);
    conn.wait(milliseconds(1000));
  }
  ::close(fd);
  {
    // Lowered after the close, so when waitForNoConnections returns true the counted sockets are
    // already closed on this side.
    std::lock_guard lock(mutex);
    --open;
  }
  changed.notify_all();
}

LocalHttpServer::LocalHttpServer() : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s.wakeFd < 0 || s.listenFd < 0) throw std::runtime_error("LocalHttpServer: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s.listenFd, 128) != 0 ||
      ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(s.listenFd);
    ::close(s.wakeFd);
    throw std::runtime_error(std::string("LocalHttpServer: ") + std::strerror(errno));
  }
  s.port = ntohs(addr.sin_port);
  // Started last, when the port and both descriptors are ready. The reference stays good because
  // stop joins the thread before the Impl is destroyed.
  s.acceptThread = std::thread([&s] { s.acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() { stop(); }

// Can be called more than once; a later call, such as the destructor's, finds stopped set and
// returns. It must not be called from a handler, since it waits for that handler's own thread.
void LocalHttpServer::stop() {
  Impl& s = *impl_;
  std::lock_guard stopLock(s.stopMutex);
  if (s.stopped) return;
  s.stopped = true;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(s.wakeFd, &one, sizeof one);
  // The accept thread goes first, so no connection can be added after the map is taken.
  s.acceptThread.join();
  std::map<uint64_t, std::thread> connections;
  {
    std::lock_guard lock(s.mutex);
    // Taken out before joining, since a running thread needs this mutex to finish and would wait
    // for ever if it were held here.
    connections.swap(s.connections);
    s.finished.clear();
  }
  for (auto& [id, t] : connections) t.join();
  ::close(s.listenFd);
  ::close(s.wakeFd);
}

uint16_t LocalHttpServer::port() const { return impl_->port; }

std::string LocalHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void LocalHttpServer::route(std::string path, HttpHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[std::move(path)] = std::move(handler);
}

void LocalHttpServer::respond(std::string path, HttpResponse response, milliseconds delay) {
  // A length the caller gives is kept, even one that does not match the body.
  if (!hasHeader(response.headers, "Content-Length")) {
    response.headers.emplace_back("Content-Length", std::to_string(response.body.size()));
  }
  route(std::move(path), [response = std::move(response), delay](const HttpRequest&, HttpConnection& c) {
    if (delay.count() > 0 && !c.wait(delay)) return;
    c.sendHead(response.status, response.headers) && c.send(response.body);
  });
}

void LocalHttpServer::respond(std::string path, int status, std::string body, std::string contentType) {
  respond(std::move(path), HttpResponse{status, {{"Content-Type", std::move(contentType)}}, std::move(body)});
}

void LocalHttpServer::redirect(std::string path, std::string location, int status) {
  // The empty body gets a Content-Length of 0 from respond, so the client need not wait for more.
  respond(std::move(path), HttpResponse{status, {{"Location", std::move(location)}}, ""});
}

void LocalHttpServer::stallBeforeAnything(std::string path) {
  route(std::move(path), [](const HttpRequest&, HttpConnection& c) { c.waitUntilGone(); });
}

void LocalHttpServer::stallAfterHeaders(std::string path, HttpHeaders headers) {
  route(std::move(path), [headers = std::move(headers)](const HttpRequest&, HttpConnection& c) {
    if (c.sendHead(200, headers)) c.waitUntilGone();
  });
}

void LocalHttpServer::closeMidBody(std::string path, std::string sent, size_t declaredLength) {
  route(std::move(path), [sent = std::move(sent), declaredLength](const HttpRequest&, HttpConnection& c) {
    // With 100 declared and 10 bytes sent, the close that follows leaves the client 90 short.
    c.sendHead(200, {{"Content-Length", std::to_string(declaredLength)}}) && c.send(sent);
  });
}

void LocalHttpServer::hugeBody(std::string path, uint64_t size, bool withContentLength) {
  route(std::move(path), [size, withContentLength](const HttpRequest&, HttpConnection& c) {
    HttpHeaders headers = {{"Content-Type", "application/octet-stream"}};
    if (withContentLength) headers.emplace_back("Content-Length", std::to_string(size));
    if (!c.sendHead(200, headers)) return;
    // The pattern repeats every 26 bytes, so any chunk is a window into one buffer.
    constexpr size_t kChunk = 64 * 1024;
    std::string pattern(kChunk + 26, '\0');
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = hugeBodyByte(i);
    for (uint64_t offset = 0; offset < size;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, size - offset));
      // offset % 26 picks where in the alphabet the window starts: the second chunk is at 65536,
      // which gives 16, so it opens with 'q'. The 26 spare bytes leave room for the shift.
      if (!c.send(std::string_view(pattern).substr(offset % 26, n))) return;
      offset += n;
    }
  });
}

void LocalHttpServer::malformed(std::string path, std::string raw) {
  route(std::move(path), [raw = std::move(raw)](const HttpRequest&, HttpConnection& c) { c.send(raw); });
}

void LocalHttpServer::slowBody(std::string path, std::string body, milliseconds perByte) {
  route(std::move(path), [body = std::move(body), perByte](const HttpRequest&, HttpConnection& c) {
    if (!c.sendHead(200, {{"Content-Length", std::to_string(body.size())}})) return;
    for (char ch : body) {
      // The pause comes before each byte: 10 bytes at 20 ms take about 200 ms.
      if (!c.wait(perByte) || !c.send(std::string_view(&ch, 1))) return;
    }
  });
}

void LocalHttpServer::stream(std::string path, std::function<HttpStream(const HttpRequest&)> start) {
  route(std::move(path), [start = std::move(start)](const HttpRequest& request, HttpConnection& c) {
    // start runs for each request, so every request gets an HttpStream of its own.
    HttpStream s = start(request);
    HttpHeaders headers = s.headers;
    if (s.chunked) headers.emplace_back("Transfer-Encoding", "chunked");
    if (!c.sendHead(s.status, headers)) return;
    for (;;) {
      std::string chunk = s.next ? s.next() : std::string();
      if (chunk.empty()) break;
      if (s.chunked) {
        char size[32];
        // The size line is in hexadecimal: 26 bytes go out as "1a".
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        chunk = size + chunk + "\r\n";
      }
      if (!c.send(chunk)) return;
      if (s.interval.count() > 0 && !c.wait(s.interval)) return;
    }
    // The zero-size chunk marks a complete body; the early returns above leave it out.
    if (s.chunked) c.send("0\r\n\r\n");
  });
}

size_t LocalHttpServer::requestCount(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->counts.find(path);
  return it == impl_->counts.end() ? 0 : it->second;
}

std::vector<HttpRequest> LocalHttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  // A copy, so the caller can go through it while new requests arrive.
  return impl_->log;
}

bool LocalHttpServer::waitForRequests(std::string_view path, size_t count, milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [&] {
    auto it = impl_->counts.find(path);
    return it != impl_->counts.end() && it->second >= count;
  });
}

size_t LocalHttpServer::openConnections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

bool LocalHttpServer::waitForNoConnections(milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // A connection still waiting to be accepted is not counted as open.
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->open == 0; });
}

// ---- HangingConnectPort ---------------------------------------------------------------

HangingConnectPort::HangingConnectPort() {
  // Listens without ever accepting, so that once the queue is full a further connect on Linux gets
  // no answer and hangs instead of being refused.
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 0) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (listenFd_ >= 0) ::close(listenFd_);
    throw std::runtime_error(std::string("HangingConnectPort: ") + std::strerror(errno));
  }
  port_ = ntohs(addr.sin_port);
  // A backlog of 0 still queues a connection or so; a few of our own fill it up.
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, since the later ones may never complete; that is also why the result of
    // connect is ignored.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    [[maybe_unused]] int r = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Kept open until the destructor, so they go on holding their places in the queue.
    fillers_.push_back(fd);
  }
  std::this_thread::sleep_for(milliseconds(50));  // let the handshakes land in the queue
}

HangingConnectPort::~HangingConnectPort() {
  for (int fd : fillers_) ::close(fd);
  ::close(listenFd_);
}

std::string HangingConnectPort::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

uint16_t unusedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // Bound but never listening, then closed, so a connect to this port is normally refused. The
  // number is not reserved: another process may take it later.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace test_support
