/*
 * Fetches from a scripted local HTTP server and checks how each request ends: with the exact
 * bytes, or with an error text that gives the reason. Usually a test gives a path its reply,
 * starts the request, polls done() and after that reads status, text and error. Limits come from
 * relaxed(), narrowed through with() where a case is about one of them, or from longLived() where
 * a cancel, a drop or a shutdown has to do the ending. What the server saw is checked too, since
 * the client's own flags can't show that a connection is gone.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "support/local_http_server.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using engine::WebRequest;
using engine::WebRequestOptions;
using test_support::HttpConnection;
using test_support::HttpRequest;
using test_support::HttpResponse;
using test_support::HttpStream;
using test_support::LocalHttpServer;

// Polls the way the game's main thread does; false if the bound is hit.
bool waitDone(const WebRequest& request, std::chrono::milliseconds bound = 20s) {
  // The default bound is longer than the 15 s total limit of relaxed(), so a stuck request should
  // end by its own time-out first and leave an error to look at.
  return test_support::waitUntil([&request] { return request.done(); }, bound);
}

// Generous limits, so only the limit a case is about can end it.
WebRequestOptions relaxed() {
  // The body cap and the minimum rate keep their defaults; the table of broken replies counts on a
  // default cap of 16777216 bytes.
  WebRequestOptions o;
  o.connectTimeoutMs = 10000;
  o.totalTimeoutMs = 15000;
  o.lowSpeedTimeoutMs = 10000;
  return o;
}

// Outlives every wait bound in these tests, so only a cancel can end the transfer early.
WebRequestOptions longLived() {
  // A low-speed limit of 0 turns that check off; otherwise a server that sends nothing could end
  // the transfer as stalled before the test acts.
  WebRequestOptions o;
  o.totalTimeoutMs = 120000;
  o.lowSpeedTimeoutMs = 0;
  return o;
}

WebRequestOptions with(std::function<void(WebRequestOptions&)> change) {
  WebRequestOptions o = relaxed();
  change(o);
  return o;
}

// What hugeBody() sends.
std::string generated(size_t size) {
  std::string s;
  for (size_t i = 0; i < size; ++i) s += test_support::hugeBodyByte(i);
  return s;
}

class WebRequestTest : public ::testing::Test {
 protected:
  // Returns the request finished, whether it succeeded or not. A wait that runs out is noted with
  // EXPECT_TRUE because the ASSERT macros need a function returning void, so the caller carries on
  // after such a failure.
  std::shared_ptr<WebRequest> fetch(const std::string& path, WebRequestOptions options = relaxed()) {
    auto request = WebRequest::get(server.url(path), options);
    EXPECT_TRUE(waitDone(*request)) << "never finished: " << path;
    return request;
  }

  LocalHttpServer server;
};

TEST_F(WebRequestTest, SuccessGivesStatusTextAndSameBytes) {
  // The space after \xff matters: a hex escape takes in every hex digit that follows, so an e
  // right behind it would become part of the number.
  static constexpr char kRaw[] = "line one\nbinary \0\x01\xff end";
  const std::string body(kRaw, sizeof kRaw - 1);  // keeps the embedded zero
  server.respond("/data", HttpResponse{200, {{"Content-Type", "application/octet-stream"}}, body});

  auto r = fetch("/data");
  EXPECT_TRUE(r->succeeded());
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), body);
  EXPECT_EQ(r->bytes(), std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_EQ(r->url(), server.url("/data"));
  EXPECT_EQ(server.requestCount("/data"), 1u);
}

TEST_F(WebRequestTest, SendsGetWithUserAgent) {
  server.respond("/ua", 200, "ok");
  ASSERT_TRUE(fetch("/ua")->succeeded());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].header("user-agent"), "Korvanta/1.0");
}

// An error page that arrives whole is a failure whose status and text stay readable, unlike a
// broken transfer, which leaves no text.
TEST_F(WebRequestTest, HttpErrorStatusFailsButKeepsStatusAndBody) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    server.respond("/err", status, "page says no");
    auto r = fetch("/err");
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->status(), status);
    EXPECT_NE(r->error().find(std::to_string(status)), std::string::npos) << r->error();
    EXPECT_EQ(r->text(), "page says no");
  }
}

TEST_F(WebRequestTest, FollowsRedirectsButNotForeverNorToOtherSchemes) {
  server.redirect("/old", "/middle", 301);
  server.redirect("/middle", "/new", 302);
  server.respond("/new", 200, "arrived");
  auto ok = fetch("/old");
  EXPECT_TRUE(ok->succeeded()) << ok->error();
  EXPECT_EQ(ok->text(), "arrived");

  server.redirect("/loop", "/loop");
  auto loop = fetch("/loop");
  EXPECT_FALSE(loop->succeeded());
  EXPECT_FALSE(loop->error().empty());
  EXPECT_LE(server.requestCount("/loop"), 6u);  // the first try plus at most 5 redirects

  // The usual passwd file has a line starting with "root:", so its absence from the text shows
  // that the redirect didn't hand over a local file.
  server.redirect("/escape", "file:///etc/passwd");
  auto escape = fetch("/escape");
  EXPECT_FALSE(escape->succeeded());
  EXPECT_FALSE(escape->error().empty());
  EXPECT_EQ(escape->text().find("root:"), std::string::npos);
}

struct GoodCase {
  const char* name;
  std::function<void(LocalHttpServer&)> setup;
  WebRequestOptions options;
  std::string expected;
};

// Replies that look risky but must still succeed.
TEST_F(WebRequestTest, ReachesTheEdgeOfEveryLimitWithoutFailing) {
  // Twenty bytes at one every 40 ms last about 800 ms, more than two of the 300 ms windows set
  // below. The row's lambda holds this string by reference, so it must outlive the table's use.
  const std::string twenty = "0123456789abcdefghij";
  const std::vector<GoodCase> cases = {
      // Bytes keep coming (every 40 ms, 25 bytes/s) for longer than one rate window in
      // total, above the minimum rate.
      {"slow body", [&](LocalHttpServer& s) { s.slowBody("/x", twenty, 40ms); }, with([](auto& o) {
         o.lowSpeedTimeoutMs = 300;
         o.minBytesPerSecond = 10;
       }),
       twenty},
      {"body exactly at the cap", [](LocalHttpServer& s) { s.respond("/x", 200, std::string(1000, 'k')); },
       with([](auto& o) { o.maxBodyBytes = 1000; }), std::string(1000, 'k')},
      {"answer after a delay",
       [](LocalHttpServer& s) {
         s.respond("/x", HttpResponse{200, {}, "late"}, 200ms);
       },
       relaxed(), "late"},
      {"chunked stream that ends",
       [](LocalHttpServer& s) {
         s.stream("/x", [](const HttpRequest&) {
           // The count goes 3, 2, 1 for three parts, and at 0 the empty string ends the stream. It
           // is made inside the handler, so each request starts at 3, and shared so that copies of
           // the callback use one count.
           auto left = std::make_shared<int>(3);
           return HttpStream{200, {}, [left] { return (*left)-- > 0 ? std::string("part;") : ""; }, 0ms, true};
         });
       },
       relaxed(), "part;part;part;"},
      {"body ended by close", [](LocalHttpServer& s) { s.hugeBody("/x", 100, false); }, relaxed(), generated(100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(server);
    auto r = fetch("/x", c.options);
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->text(), c.expected);
  }
}

struct BadCase {
  const char* name;
  std::function<void(LocalHttpServer&)> setup;
  WebRequestOptions options;
  std::string errorPart;  // the error must contain this
};

// Each time-limit row narrows one limit and keeps the others wide or off, so the text tells which
// one acted: "timed out" for the total time, "stalled" when nothing arrives, "too slow" when bytes
// arrive under the minimum rate.
TEST_F(WebRequestTest, BrokenOrStuckRepliesFailWithTheirError) {
  // The cap is tried with and without a declared length, because without one the excess shows only
  // as bytes come in. A body of 1000 bytes fails here with a cap of 999, while the table of good
  // replies passes the same size with a cap of 1000.
  const std::vector<BadCase> cases = {
      {"silent server hits the total time-out", [](LocalHttpServer& s) { s.stallBeforeAnything("/x"); },
       with([](auto& o) {
         o.totalTimeoutMs = 500;
         o.lowSpeedTimeoutMs = 0;
       }),
       "timed out"},
      {"stall after headers hits the total time-out", [](LocalHttpServer& s) { s.stallAfterHeaders("/x"); },
       with([](auto& o) {
         o.totalTimeoutMs = 500;
         o.lowSpeedTimeoutMs = 0;
       }),
       "timed out"},
      {"late answer hits the total time-out",
       [](LocalHttpServer& s) {
         s.respond("/x", HttpResponse{200, {}, "late"}, 5s);
       },
       with([](auto& o) { o.totalTimeoutMs = 500; }), "timed out"},
      {"stall after headers trips the low-speed limit", [](LocalHttpServer& s) { s.stallAfterHeaders("/x"); },
       with([](auto& o) { o.lowSpeedTimeoutMs = 400; }), "stalled"},
      // A steady trickle (50 bytes/s, 40 s in all) that never stalls: judged by its rate,
      // it ends after one window, long before the total time-out.
      {"steady trickle under the minimum rate",
       [](LocalHttpServer& s) { s.slowBody("/x", std::string(2000, 't'), 20ms); }, with([](auto& o) {
         // In one 500 ms window about 25 bytes arrive, where 128 bytes/s would need 64.
         o.lowSpeedTimeoutMs = 500;
         o.minBytesPerSecond = 128;
         o.totalTimeoutMs = 120000;
       }),
       "too slow"},
      {"silent server trips the low-speed limit", [](LocalHttpServer& s) { s.stallBeforeAnything("/x"); },
       with([](auto& o) { o.lowSpeedTimeoutMs = 400; }), "stalled"},
      {"huge body with length over the default cap", [](LocalHttpServer& s) { s.hugeBody("/x", 100u << 20); },
       relaxed(), "body larger than 16777216 bytes"},
      {"huge body without length over the default cap", [](LocalHttpServer& s) { s.hugeBody("/x", 100u << 20, false); },
       relaxed(), "body larger than 16777216 bytes"},
      {"one byte over a small cap", [](LocalHttpServer& s) { s.respond("/x", 200, std::string(1000, 'k')); },
       with([](auto& o) { o.maxBodyBytes = 999; }), "body larger than 999 bytes"},
      {"one byte over a small cap, no length", [](LocalHttpServer& s) { s.hugeBody("/x", 1000, false); },
       with([](auto& o) { o.maxBodyBytes = 999; }), "body larger than 999 bytes"},
      {"closed mid-body", [](LocalHttpServer& s) { s.closeMidBody("/x", "only part", 100); }, relaxed(), "closed"},
      {"not HTTP at all", [](LocalHttpServer& s) { s.malformed("/x", "hello there\r\n\r\n"); }, relaxed(), ""},
      {"bad status line", [](LocalHttpServer& s) { s.malformed("/x", "HTTP/1.1 abc OK\r\n\r\n"); }, relaxed(), ""},
      {"empty reply", [](LocalHttpServer& s) { s.malformed("/x", ""); }, relaxed(), "Empty reply"},
      {"bad chunk size",
       [](LocalHttpServer& s) {
         s.malformed("/x", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n");
       },
       relaxed(), "chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(server);
    auto r = fetch("/x", c.options);
    EXPECT_FALSE(r->succeeded());
    EXPECT_FALSE(r->error().empty());
    // Searching for an empty string succeeds at position 0, so rows with an empty errorPart accept
    // any wording; the check above still demands some error.
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty()) << "partial bodies are dropped";
  }
}

TEST_F(WebRequestTest, RefusedConnectionFails) {
  std::string url;
  {
    // This server exists only to get a port number that was free a moment ago. The URL is copied
    // out before the block ends and closes the listener.
    LocalHttpServer gone;
    url = gone.url("/nothing");
  }  // its port now has no listener
  auto r = WebRequest::get(url, relaxed());
  ASSERT_TRUE(waitDone(*r));
  EXPECT_FALSE(r->succeeded());
  EXPECT_EQ(r->status(), 0);
  EXPECT_FALSE(r->error().empty());
}

TEST_F(WebRequestTest, ConnectTimeOutEndsAHangingConnect) {
  test_support::HangingConnectPort hanging;
  auto r = WebRequest::get(hanging.url("/x"), with([](auto& o) { o.connectTimeoutMs = 300; }));
  ASSERT_TRUE(waitDone(*r));
  EXPECT_FALSE(r->succeeded());
  EXPECT_EQ(r->status(), 0);
  // curl says "Timeout was reached" or "timed out" depending on the phase.
  std::string lower;
  // The cast is needed because std::tolower is undefined for negative values other than EOF, and a
  // plain char may be negative. In lower case, both wordings contain "time".
  for (char ch : r->error()) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(lower.find("time"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  // Every element is a std::string, since the loop can't deduce one list type from mixed strings
  // and literals. The last two have no scheme at all.
  for (const std::string& url : {std::string("file:///etc/passwd"), "ftp://" + hostPort + "/x",
                                 "gopher://" + hostPort + "/x", hostPort + "/x", std::string("")}) {
    SCOPED_TRACE(url);
    auto r = WebRequest::get(url);
    // Refused on the spot: nothing was queued.
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find("scheme"), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty());
  }
  EXPECT_TRUE(server.requests().empty());

  server.respond("/ok", 200, "fine");
  // The scheme is matched without regard to case, so capitals must not get a URL refused.
  auto upper = WebRequest::get("HTTP://" + hostPort + "/ok", relaxed());
  ASSERT_TRUE(waitDone(*upper));
  EXPECT_TRUE(upper->succeeded()) << upper->error();
}

TEST_F(WebRequestTest, CancelEndsAStalledRequestAtOnceAndDropsTheConnection) {
  server.stallBeforeAnything("/stuck");
  auto r = WebRequest::get(server.url("/stuck"), longLived());
  // Waits until the request has reached the server, so the cancel meets a transfer in flight and
  // not one still waiting to start.
  ASSERT_TRUE(server.waitForRequests("/stuck", 1, 20s));
  // The result is settled by the time cancel() returns, which is why done() and the error are read
  // next without polling.
  r->cancel();
  EXPECT_TRUE(r->done());
  EXPECT_FALSE(r->succeeded());
  EXPECT_EQ(r->error(), "cancelled");
  // The transfer is really gone, not just flagged.
  EXPECT_TRUE(server.waitForNoConnections(20s));

  r->cancel();  // again: harmless
  EXPECT_EQ(r->error(), "cancelled");
}

TEST_F(WebRequestTest, CancelAfterSuccessChangesNothing) {
  server.respond("/ok", 200, "kept");
  auto r = fetch("/ok");
  r->cancel();
  EXPECT_TRUE(r->succeeded());
  EXPECT_EQ(r->text(), "kept");
}

TEST_F(WebRequestTest, CancelRightAfterStartIsSafe) {
  server.respond("/ok", 200, "x");
  // Repeated because the cancel races with the worker. Either side may win, but the outcome must
  // be whole: the full body with no error, or "cancelled".
  for (int i = 0; i < 20; ++i) {
    auto r = WebRequest::get(server.url("/ok"), relaxed());
    r->cancel();
    ASSERT_TRUE(r->done());
    // On a busy machine the worker may finish the request before the cancel comes.
    if (r->error().empty())
      EXPECT_EQ(r->text(), "x");
    else
      EXPECT_EQ(r->error(), "cancelled");
  }
  EXPECT_TRUE(server.waitForNoConnections(20s));
}

TEST_F(WebRequestTest, DroppingThePendingRequestStopsItsTransfer) {
  server.stallAfterHeaders("/stuck");
  auto r = WebRequest::get(server.url("/stuck"), longLived());
  ASSERT_TRUE(server.waitForRequests("/stuck", 1, 20s));
  // This is the test's only reference, so letting it go must end the transfer; longLived() keeps
  // any time limit from closing the connection within the wait.
  r.reset();
  EXPECT_TRUE(server.waitForNoConnections(20s));

  // The worker carries on serving others.
  server.respond("/ok", 200, "still here");
  EXPECT_EQ(fetch("/ok")->text(), "still here");
}

TEST_F(WebRequestTest, EndlessStreamStopsAtTheCapAndTheServerSeesTheClientLeave) {
  auto chunksMade = std::make_shared<std::atomic<int>>(0);
  server.stream("/radio", [chunksMade](const HttpRequest&) {
    HttpStream s;
    s.headers = {{"Content-Type", "audio/mpeg"}};
    s.next = [chunksMade] {
      ++*chunksMade;
      return std::string(4096, '\x55');
    };
    return s;
  });
  auto r = fetch("/radio", with([](auto& o) { o.maxBodyBytes = 64 * 1024; }));
  EXPECT_FALSE(r->succeeded());
  EXPECT_NE(r->error().find("body larger than 65536 bytes"), std::string::npos) << r->error();
  EXPECT_TRUE(server.waitForNoConnections(20s));
  // Sixteen chunks of 4096 bytes make exactly 65536, which the cap still allows, so at least a
  // seventeenth must have been made to go over it.
  EXPECT_GT(chunksMade->load(), 16);
}

TEST_F(WebRequestTest, ManyConcurrentRequestsAllFinishWithTheirOwnBodies) {
  constexpr int kCount = 50;
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < kCount; ++i) {
    // The delay keeps them all in flight together.
    server.respond("/item/" + std::to_string(i), HttpResponse{200, {}, "item " + std::to_string(i)}, 100ms);
  }
  for (int i = 0; i < kCount; ++i)
    requests.push_back(WebRequest::get(server.url("/item/" + std::to_string(i)), relaxed()));
  // All are started before the first wait, so they overlap, and waiting in order is enough: one
  // that finished earlier returns at once.
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(waitDone(*requests[i]));
    EXPECT_TRUE(requests[i]->succeeded()) << requests[i]->error();
    EXPECT_EQ(requests[i]->text(), "item " + std::to_string(i));
    EXPECT_EQ(server.requestCount("/item/" + std::to_string(i)), 1u);
  }
}

TEST_F(WebRequestTest, ShutdownFailsPendingRequestsAndLaterOnesStillWork) {
  server.stallBeforeAnything("/stuck");
  auto pending = WebRequest::get(server.url("/stuck"), longLived());
  ASSERT_TRUE(server.waitForRequests("/stuck", 1, 20s));
  // Pending requests are failed before this returns, so no polling follows. Their error differs
  // from "cancelled", which lets a caller tell the two apart.
  engine::shutdownWebRequests();
  ASSERT_TRUE(pending->done());
  EXPECT_EQ(pending->error(), "shut down");
  engine::shutdownWebRequests();  // twice is fine

  // No call to start things up again is made: the next get() after a shutdown has to work by
  // itself.
  server.respond("/ok", 200, "again");
  EXPECT_EQ(fetch("/ok")->text(), "again");
}

TEST_F(WebRequestTest, FailuresAreLoggedWithoutTheQuery) {
  engine::LogCapture log;
  server.respond("/missing", 404, "no");
  // The query is part of the URL asked for, yet the expected log text goes straight from the path
  // to the status.
  fetch("/missing?key=secret-token");
  EXPECT_TRUE(log.contains("/missing: HTTP 404"));
  EXPECT_FALSE(log.contains("secret-token"));
}

}  // namespace
