// The main-thread queue, the full-screen hold and the focus relay shared by the stand-ins.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/log/log.h"
#include "sdk/core/sdk_host.h"
#include "sdk_test_engine.h"

using sdk::SdkHost;
using sdk_test::SdkEngine;

TEST(SdkHostQueue, RunsInsideTheNextFrameInPostingOrder) {
  SdkEngine t;
  SdkHost& host = SdkHost::of(t.e);
  std::vector<int> order;
  bool outside = false;
  // The comma runs both halves in one statement: note the position, then note whether this ran
  // outside a frame. The zero delay below must keep its place between the two plain posts.
  host.post([&] { order.push_back(1), outside |= !t.inFrame; });
  host.postAfter(0, [&] { order.push_back(2), outside |= !t.inFrame; });
  host.post([&] { order.push_back(3), outside |= !t.inFrame; });
  EXPECT_TRUE(order.empty());
  t.frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(outside);
}

TEST(SdkHostQueue, WorkPostedByACallbackWaitsForTheNextFrame) {
  SdkEngine t;
  SdkHost& host = SdkHost::of(t.e);
  int inner = 0;
  // The inner post happens while the queue is being run. It has to wait for the next frame, so a
  // callback that keeps reposting itself cannot hold one frame open forever.
  host.post([&] { host.post([&] { ++inner; }); });
  t.frames(1);
  EXPECT_EQ(inner, 0);
  t.frames(1);
  EXPECT_EQ(inner, 1);
}

TEST(SdkHostQueue, DelaysRunOnRealTimeWhileTheGameIsPaused) {
  SdkEngine t;
  t.e.clock().setTimeScale(0);
  SdkHost& host = SdkHost::of(t.e);
  std::vector<double> ranAt;
  // The longer delay is posted first, so the results below show that due time decides the order,
  // not posting order.
  host.postAfter(1.0, [&] { ranAt.push_back(t.e.clock().realTime()); });
  host.postAfter(0.5, [&] { ranAt.push_back(t.e.clock().realTime()); });
  // 29 frames are 0.483 s, just short of the 0.5 s delay. Two more make 0.517 s, and the last 30
  // reach 61 frames or 1.017 s, past the second delay.
  t.frames(29);
  EXPECT_TRUE(ranAt.empty());
  t.frames(2);
  ASSERT_EQ(ranAt.size(), 1u);
  // The tolerance is one and a half frames, because a callback can only run on a frame boundary at
  // or after its due time.
  EXPECT_NEAR(ranAt[0], 0.5, 1.5 / 60);
  t.frames(30);
  ASSERT_EQ(ranAt.size(), 2u);
  EXPECT_NEAR(ranAt[1], 1.0, 1.5 / 60);
  EXPECT_EQ(t.e.clock().time(), 0.0);
}

TEST(SdkHostQueue, AThrowingHandlerIsReportedAndTheOthersStillRun) {
  SdkEngine t;
  engine::LogCapture log;
  SdkHost& host = SdkHost::of(t.e);
  bool second = false;
  // The throwing handler is queued first, so the second one runs only if the exception is caught
  // per handler and does not end the whole pass.
  host.post([] { throw std::runtime_error("boom"); });
  host.post([&] { second = true; });
  t.frames(1);
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.contains("sdk: event handler failed: boom"));
}

TEST(SdkHostQueue, PostFromAnotherThreadArrivesOnTheMainThread) {
  SdkEngine t;
  SdkHost& host = SdkHost::of(t.e);
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] { host.post([&] { ranOn = std::this_thread::get_id(); }); });
  // Joining first guarantees that the post is already queued when the frame runs. The callback
  // itself then writes ranOn on this thread, so the variable needs no lock.
  worker.join();
  t.frames(1);
  EXPECT_EQ(ranOn, mainThread);
}

namespace {

// The callbacks keep the raw pointers, so closed and clicks must outlive the view. A null clicks
// is allowed and makes a click do nothing.
sdk::FullScreenView view(double holdSeconds, std::vector<sdk::CloseReason>* closed, int* clicks = nullptr) {
  sdk::FullScreenView v;
  v.network = "net";
  v.format = "interstitial";
  v.unit = "u1";
  v.rules.holdSeconds = holdSeconds;
  v.onClosed = [closed](sdk::CloseReason r) { closed->push_back(r); };
  v.onClick = [clicks] {
    if (clicks) ++*clicks;
  };
  return v;
}

}  // namespace

TEST(SdkHostFullScreen, HoldsTheScreenForTheConfiguredRealSeconds) {
  SdkEngine t;
  t.e.clock().setTimeScale(0);
  SdkHost& host = SdkHost::of(t.e);
  std::vector<sdk::CloseReason> closed;
  ASSERT_TRUE(host.showFullScreen(view(2.0, &closed)));
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  EXPECT_TRUE(t.traced("ad shown net interstitial u1"));
  // The refused view shares the closed list, so the single Timeout entry expected at the end also
  // shows that a refusal does not call onClosed.
  EXPECT_FALSE(host.showFullScreen(view(1.0, &closed))) << "a second view must not take a held screen";
  // 1.9 s is 114 frames, short of the 120 that a 2 s hold takes. The next 0.2 s adds 12 and passes
  // it, although game time is stopped.
  t.seconds(1.9);
  EXPECT_TRUE(host.isShowingFullScreen());
  EXPECT_TRUE(closed.empty());
  t.seconds(0.2);
  EXPECT_FALSE(host.isShowingFullScreen());
  EXPECT_EQ(closed, (std::vector<sdk::CloseReason>{sdk::CloseReason::Timeout}));
  EXPECT_EQ(t.tracedCount("ad hidden net interstitial u1 watched"), 1);
}

TEST(SdkHostFullScreen, ScriptedInputClosesOrClicks) {
  struct Case {
    const char* name;
    void (*press)(engine::Input&);
    bool closes;
  };
  const Case cases[] = {
      {"escape", [](engine::Input& in) { in.pressKey("escape"); }, true},
      {"back", [](engine::Input& in) { in.pressKey("backspace"); }, true},
      {"touch",
       [](engine::Input& in) {
         in.touchBegin(1, {10.f, 10.f});
       },
       true},
      {"return clicks", [](engine::Input& in) { in.pressKey("return"); }, false},
      {"other key", [](engine::Input& in) { in.pressKey("a"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    SdkHost& host = SdkHost::of(t.e);
    std::vector<sdk::CloseReason> closed;
    int clicks = 0;
    host.showFullScreen(view(0, &closed, &clicks));  // never closes by itself
    // Let the view get past the frame it was shown in, since input from that frame does not count
    // for it.
    t.frames(3);
    // Starts a new input frame, so the press below is fresh input when the host looks at it.
    t.e.input().beginFrame();
    c.press(t.e.input());
    t.frames(1);
    EXPECT_EQ(host.isShowingFullScreen(), !c.closes);
    EXPECT_EQ(closed.size(), c.closes ? 1u : 0u);
    if (c.closes) {
      EXPECT_EQ(closed[0], sdk::CloseReason::Input);
    }
    // Only the return key counts as a click, and a click leaves the view open. The closing inputs
    // must not count as clicks as well.
    EXPECT_EQ(clicks, std::string(c.name) == "return clicks" ? 1 : 0);
  }
}

TEST(SdkHostFullScreen, InputOfTheFrameThatShowedTheAdBelongsToTheGame) {
  SdkEngine t;
  SdkHost& host = SdkHost::of(t.e);
  std::vector<sdk::CloseReason> closed;
  // Shown from the queue, i.e. in the same frame's pump, with a touch down this frame.
  host.post([&] { host.showFullScreen(view(0, &closed)); });
  t.e.input().beginFrame();
  t.e.input().touchBegin(1, {5.f, 5.f});
  t.frames(1);
  EXPECT_TRUE(host.isShowingFullScreen());
  // The second input frame lifts the first finger and puts down another with a new id. That touch
  // began after the view appeared, so it closes it.
  t.e.input().beginFrame();
  t.e.input().touchEnd(1, {5.f, 5.f});
  t.e.input().touchBegin(2, {5.f, 5.f});
  t.frames(1);
  EXPECT_FALSE(host.isShowingFullScreen());
}

TEST(SdkHostFocus, EngineFocusChangesArriveFromTheQueue) {
  SdkEngine t;
  SdkHost& host = SdkHost::of(t.e);
  std::vector<bool> seen;
  bool outside = false;
  host.onFocus += [&](bool f) {
    seen.push_back(f);
    outside |= !t.inFrame;
  };
  t.e.setFocus(false);
  // setFocus only queues the change. Handlers hear of it inside the next frame, where they can
  // touch game state like any other callback.
  EXPECT_TRUE(seen.empty());
  t.frames(1);
  t.e.setFocus(true);
  t.frames(1);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_FALSE(outside);
}
