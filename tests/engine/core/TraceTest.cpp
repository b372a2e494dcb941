/*
 * Checks how log lines reach the engine's trace sink from different threads. A line logged on the
 * frame loop's thread is traced at once, while one from another thread is held until the next
 * frame or until the engine closes, so the sink is called on one thread only.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/engine.h"
#include "engine/log/log.h"

using namespace engine;

namespace {

// The trace is declared before the engine and so outlives it. The engine sits in a unique_ptr so
// that a test can close it early and then read what was traced.
struct TraceFixture : ::testing::Test {
  std::vector<std::string> trace;
  std::unique_ptr<Engine> e = std::make_unique<Engine>();

  TraceFixture() {
    Log::setConsole(false);
    e->setTraceSink([this](const std::string& l) { trace.push_back(l); });
  }
  ~TraceFixture() override { Log::reset(); }
};

TEST_F(TraceFixture, MainThreadLinesAreTracedAtOnceWithTheirFrame) {
  e->runFrame(0.1);
  e->runFrame(0.1);
  Log::warning("tyre cold");
  // The leading 1 is the frame number: counting starts at 0 and two frames have run.
  EXPECT_EQ(trace, (std::vector<std::string>{"1 log warning tyre cold"}));
}

TEST_F(TraceFixture, WorkerLinesWaitForTheNextFrame) {
  e->runFrame(0.1);
  // Joining first makes sure the line has been logged before the trace is checked.
  std::thread([] { Log::info("from the worker"); }).join();
  EXPECT_TRUE(trace.empty());  // the trace belongs to the frame loop's thread
  e->runFrame(0.1);
  // The line carries the frame in which it was traced, not frame 0 after which it was logged.
  EXPECT_EQ(trace, (std::vector<std::string>{"1 log info from the worker"}));
  e->runFrame(0.1);
  EXPECT_EQ(trace.size(), 1u);  // traced once
}

TEST_F(TraceFixture, HeldLinesAreTracedWhenTheEngineCloses) {
  std::thread([] { Log::error("last words"); }).join();
  e.reset();
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_NE(trace[0].find("log error last words"), std::string::npos);
}

TEST_F(TraceFixture, AWorkerStillLoggingWhileTheEngineGoesAwayIsHarmless) {
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop) Log::info("chatter");
  });
  // The worker logs all through these frames, the closing below and the gap before the next engine
  // exists.
  for (int i = 0; i < 50; ++i) e->runFrame(0.01);
  e.reset();  // the sanitizer builds catch a use of the freed engine or a race here
  std::vector<std::string> second;
  e = std::make_unique<Engine>();
  e->setTraceSink([&](const std::string& l) { second.push_back(l); });
  while (second.empty()) e->runFrame(0.01);  // the worker's lines now reach the new engine
  stop = true;
  worker.join();
  EXPECT_NE(second.front().find("log info chatter"), std::string::npos);
  e.reset();  // its trace sink writes into `second`
}

TEST_F(TraceFixture, AFloodFromAWorkerIsBounded) {
  std::thread([] {
    for (int i = 0; i < 100000; ++i) Log::info("flood");
  }).join();
  e->runFrame(0.1);
  EXPECT_GT(trace.size(), 0u);
  // Of 100000 held lines at most 4096 may come out; the check above makes sure that they are not
  // all dropped.
  EXPECT_LE(trace.size(), 4096u);
}

}  // namespace
