// The local-notifications stand-in: schedule, cancel, deliver when due, and survive a
// restart through the data folder.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "sdk/notifications/local_notifications.h"
#include "sdk_test_engine.h"

using namespace sdk::notifications;
using sdk_test::SdkEngine;

namespace {

// The process id in the name keeps two test processes that run at once out of each other's folder.
// Declare it before the engine that uses it, so that the engine is destroyed first and the folder
// is removed last.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // A killed run can leave a folder behind, and its process id may come up again. The folder is
    // not created here, so a test that writes into it first has to create it.
    std::filesystem::remove_all(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

NotificationContent reminder(const std::string& text) { return {"Korvanta", text, "", "", ""}; }

}  // namespace

TEST(LocalNotifications, PendingNotificationsSurviveARestartAndArriveWhenDue) {
  TempDir dir("korvanta-notify");
  int id = 0;
  double fireTime = 0;
  {
    // The end of this block is the restart: the engine is destroyed, and the next block opens a
    // new one on the same folder.
    SdkEngine t(engine::EngineConfig{1, dir.path.string()});
    auto& n = LocalNotifications::of(t.e);
    n.initialize(true);
    // The 180 counts minutes: 180 * 60 = 10800 seconds, the three hours checked below.
    id = n.schedule({"Korvanta", "The road is waiting", "icon_small", "icon_large", "data-1"}, 0, 180, 0);
    ASSERT_EQ(n.pending().size(), 1u);
    fireTime = n.pending()[0].fireTime;
    EXPECT_NEAR(fireTime - n.deviceTime(), 3 * 3600, 1);
  }
  {
    SdkEngine t(engine::EngineConfig{1, dir.path.string()});
    auto& n = LocalNotifications::of(t.e);
    ASSERT_EQ(n.pending().size(), 1u);
    const Notification& p = n.pending()[0];
    EXPECT_EQ(p.id, id);
    EXPECT_EQ(p.content.title, "Korvanta");
    EXPECT_EQ(p.content.text, "The road is waiting");
    EXPECT_EQ(p.content.smallIcon, "icon_small");
    EXPECT_EQ(p.content.largeIcon, "icon_large");
    EXPECT_EQ(p.content.customData, "data-1");
    EXPECT_DOUBLE_EQ(p.fireTime, fireTime);
    // The two-argument form counts seconds, so this one is due long before the notification
    // scheduled in the first block.
    EXPECT_GT(n.schedule(reminder("second"), 10), id) << "ids are not reused after a restart";

    std::vector<int> delivered;
    bool outside = false;
    n.onDelivered += [&](const Notification& d) {
      delivered.push_back(d.id);
      outside |= !t.inFrame;
    };
    t.seconds(9);
    EXPECT_TRUE(delivered.empty());
    t.seconds(2);
    ASSERT_EQ(delivered.size(), 1u);  // the 10-second one
    // The jump alone delivers nothing. Eleven seconds have already run, so it goes past the rest
    // of the three-hour wait, and the next frame hands the notification over.
    n.advanceDeviceClock(3 * 3600);   // the phone lies in a pocket for three hours
    t.frames(1);
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_FALSE(outside);
    EXPECT_TRUE(n.pending().empty());
    EXPECT_EQ(n.delivered().size(), 2u);
    EXPECT_TRUE(t.traced("notification delivered " + std::to_string(id) + " Korvanta"));
  }
  {
    SdkEngine t(engine::EngineConfig{1, dir.path.string()});
    auto& n = LocalNotifications::of(t.e);
    EXPECT_TRUE(n.pending().empty());
    // The delivered list is saved as well. It stays until initialize(true) clears it.
    EXPECT_EQ(n.delivered().size(), 2u);
    n.initialize(true);
    EXPECT_TRUE(n.delivered().empty());
  }
}

TEST(LocalNotifications, CancelOneOrAllAndInitialiseWithoutTheFlagKeepsThem) {
  SdkEngine t;  // no data folder: kept in memory
  auto& n = LocalNotifications::of(t.e);
  const int a = n.schedule(reminder("a"), 60);
  const int b = n.schedule(reminder("b"), 60);
  n.schedule(reminder("c"), 60);
  n.cancel(b);
  n.cancel(9999);  // unknown: nothing
  ASSERT_EQ(n.pending().size(), 2u);
  EXPECT_EQ(n.pending()[0].id, a);
  n.initialize(false);
  EXPECT_EQ(n.pending().size(), 2u);
  n.initialize(true);
  EXPECT_TRUE(n.pending().empty());
  EXPECT_TRUE(t.traced("notification cancelled all"));
}

TEST(LocalNotifications, ADamagedFileLosesOnlyTheBadEntries) {
  TempDir dir("korvanta-notify-bad");
  std::filesystem::create_directories(dir.path);
  {
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // engine reads it. The fire time of 4e12 lies far ahead and keeps the good entry pending.
    std::ofstream(dir.path / "sdk_notifications.json")
        << R"({"pending": [{"id": 4, "fireTime": 4e12, "title": "ok"}, {"id": "x"}, 17, {"id": 5}],
              "delivered": "nope"})";
  }
  SdkEngine t(engine::EngineConfig{1, dir.path.string()});
  auto& n = LocalNotifications::of(t.e);
  ASSERT_EQ(n.pending().size(), 1u);
  EXPECT_EQ(n.pending()[0].content.title, "ok");
  EXPECT_TRUE(n.delivered().empty());
  // Numbering goes on from the highest id that was kept, 4. The dropped entry's id 5 does not
  // count, so 5 is free.
  EXPECT_EQ(n.schedule(reminder("next"), 1), 5);

  // Opening the stream truncates the file, which replaces whatever the first engine left there.
  // That engine is still alive, but the second one reads the folder on its own.
  std::ofstream(dir.path / "sdk_notifications.json") << "not json at all";
  SdkEngine t2(engine::EngineConfig{1, dir.path.string()});
  EXPECT_TRUE(LocalNotifications::of(t2.e).pending().empty());
}
