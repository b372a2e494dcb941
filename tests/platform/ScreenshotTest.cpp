/*
 * Settings strings go in and picture files come out, with no window involved. ScreenshotPlan
 * parses a list of frames and a list of timed pictures, then answers per frame or per moment what
 * is to be saved and where. writePng puts one image at a given path, while saveScreenshot builds
 * on a pictures folder, a time and a free file name. picturesFolder gets its environment through a
 * function argument, so the tests can feed it settings without touching the process. Each test
 * writes into a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sdl/screenshot.h"
#include "support/run_binary.h"

namespace platform_test {
namespace {

using platform::ScreenshotPlan;

TEST(ScreenshotPlanTest, FramesFromTheListIntoTheFolder) {
  testing_support::TempDir dir;
  ScreenshotPlan p;
  std::string error;
  ASSERT_TRUE(ScreenshotPlan::parse(dir.file("shots/new"), "600,10,200", p, &error)) << error;
  // The list came in as 600,10,200; frames is a set, so it reads back in ascending order.
  EXPECT_EQ(p.frames, (std::set<uint64_t>{10, 200, 600}));
  EXPECT_TRUE(p.wants(200));
  EXPECT_FALSE(p.wants(201));
  // The frame number is padded to six digits, so frame 10 becomes 000010 and the files sort by
  // frame.
  EXPECT_EQ(p.pathFor(10), dir.file("shots/new/frame-000010.png"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("shots/new")));  // made on the way
  // Nothing asked: nothing wanted, no folder needed.
  ASSERT_TRUE(ScreenshotPlan::parse("", "", p, &error));
  // An empty list must not be read as frame 0.
  EXPECT_FALSE(p.wants(0));
}

TEST(ScreenshotPlanTest, UnusableSettingsAreRefused) {
  testing_support::TempDir dir;
  // A plain file with this name blocks the folder "file/sub" in the last case, since a directory
  // cannot be made beneath a file.
  dir.write("file", "x");
  const std::pair<std::string, std::string> cases[] = {
      {"", "10"},                   // frames without a folder
      {dir.path(), "10,,20"},       // an empty item
      {dir.path(), "ten"},          // not a number
      {dir.path(), "-5"},           // not a frame
      {dir.file("file/sub"), "1"},  // the folder cannot be made
  };
  for (const auto& [d, f] : cases) {
    // Plan and message are new for each case, so a message left by an earlier case cannot pass for
    // this one's.
    ScreenshotPlan p;
    std::string error;
    EXPECT_FALSE(ScreenshotPlan::parse(d, f, p, &error)) << d << " " << f;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScreenshotPlanTest, TimedPicturesAreHandedOutOnceWhenDue) {
  testing_support::TempDir dir;
  ScreenshotPlan p;
  std::string error;
  // Entries are time=path, split by semicolons, and the one at the end adds no entry. The later
  // picture is listed first to show that the time decides what is due, not the place in the list.
  ASSERT_TRUE(p.parseTimed("2.5=" + dir.file("a/garage.png") + ";0.5=" + dir.file("splash.png") + ";", &error))
      << error;
  ASSERT_EQ(p.timed.size(), 2u);
  // The folder is there as soon as the setting is parsed, long before the picture is due at 2.5.
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a")));
  EXPECT_TRUE(p.dueAt(0.1).empty());
  // At 0.6 only the 0.5 entry is due. It is not handed out again at 1.0, and 9.0 yields just the
  // 2.5 entry although both times have passed.
  EXPECT_EQ(p.dueAt(0.6), std::vector<std::string>{dir.file("splash.png")});
  EXPECT_TRUE(p.dueAt(1.0).empty());
  EXPECT_EQ(p.dueAt(9.0), std::vector<std::string>{dir.file("a/garage.png")});
  EXPECT_TRUE(p.dueAt(10.0).empty());
  // In turn: no path part, a time that is no number, a negative time, an empty path, and letters
  // trailing the number.
  for (const char* bad : {"2.5", "x=/tmp/a.png", "-1=/tmp/a.png", "3=", "2.5s=/tmp/a.png"}) {
    EXPECT_FALSE(p.parseTimed(bad, &error)) << bad;
    EXPECT_NE(error.find("KORVANTA_SCREENSHOT_AT"), std::string::npos);
  }
}

TEST(WritePng, WritesAFileAndRefusesNothing) {
  testing_support::TempDir dir;
  engine::Image img(3, 2);
  std::string error;
  EXPECT_TRUE(platform::writePng(dir.file("a.png"), img, &error)) << error;
  std::ifstream f(dir.file("a.png"), std::ios::binary);
  char sig[4] = {};
  f.read(sig, 4);
  // A PNG file begins with a non-text byte followed by the letters PNG, so the comparison starts
  // at the second byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // An image without pixels is an error, and so is a folder that does not exist: writePng reports
  // it and does not make the folder.
  EXPECT_FALSE(platform::writePng(dir.file("b.png"), engine::Image(), &error));
  EXPECT_FALSE(platform::writePng(dir.file("no/such/dir/c.png"), img, &error));
}

// Where the screenshot key saves: the desktop's pictures folder as xdg-user-dirs keeps it.
TEST(PicturesFolder, FollowsTheXdgSettingsAndFallsBackToPicturesAtHome) {
  testing_support::TempDir dir;
  struct Case {
    const char* what;
    const char* userDirs;     // user-dirs.dirs in the config folder; nullptr: none
    const char* envPictures;  // $XDG_PICTURES_DIR; nullptr: unset
    std::string expected;
  } cases[] = {
      {"no settings", nullptr, nullptr, dir.file("home/Pictures")},
      {"the file's line",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       nullptr, dir.file("home/Bilder")},
      {"an absolute path", "XDG_PICTURES_DIR=\"/srv/shots\"\n", nullptr, "/srv/shots"},
      {"the home folder itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr, dir.file("home/Pictures")},
      {"a relative path is not taken", "XDG_PICTURES_DIR=\"shots\"\n", nullptr, dir.file("home/Pictures")},
      {"a commented line is not read", "#XDG_PICTURES_DIR=\"$HOME/Old\"\n", nullptr, dir.file("home/Pictures")},
      {"the variable wins", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/mnt/pics", "/mnt/pics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The config folder is emptied for each case; otherwise a case with no user-dirs.dirs would
    // read the one left by the case before.
    std::filesystem::remove_all(dir.file("config"));
    std::filesystem::create_directories(dir.file("config"));
    if (c.userDirs) dir.write("config/user-dirs.dirs", c.userDirs);
    // The lookup below returns pointers into these strings, so they have to outlive the call to
    // picturesFolder.
    const std::string home = dir.file("home"), config = dir.file("config");
    auto env = [&](const char* name) -> const char* {
      if (std::string(name) == "HOME") return home.c_str();
      if (std::string(name) == "XDG_CONFIG_HOME") return config.c_str();
      if (std::string(name) == "XDG_PICTURES_DIR") return c.envPictures;
      return nullptr;
    };
    EXPECT_EQ(platform::picturesFolder(env), c.expected);
  }
  // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
  std::filesystem::create_directories(dir.file("home/.config"));
  dir.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  const std::string home = dir.file("home");
  // This lookup knows HOME alone and returns null for the rest, which leaves ~/.config as the
  // place to look.
  EXPECT_EQ(platform::picturesFolder([&](const char* n) { return std::string(n) == "HOME" ? home.c_str() : nullptr; }),
            dir.file("home/Fotos"));
}

TEST(PicturesFolder, ScreenshotsAreNamedByTheirTimeAndNeverWriteOverAPicture) {
  testing_support::TempDir dir;
  std::tm t{};
  t.tm_year = 2026 - 1900;
  // Months count from 0 in std::tm, so 11 is written as 12 in the file names.
  t.tm_mon = 11;
  t.tm_mday = 25;
  t.tm_hour = 17;
  t.tm_min = 4;
  t.tm_sec = 9;
  // A negative value lets mktime work out daylight saving itself. It reads the fields as local
  // time, so the names expected below hold in any time zone as long as they are formatted in local
  // time too.
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const std::string folder = dir.file("pics/Korvanta/");
  // A picture already under the first name is kept as it was.
  std::filesystem::create_directories(folder);
  dir.write("pics/Korvanta/korvanta-2026-12-25_17-04-09.png", "someone's picture");
  std::vector<std::string> names;
  engine::Image img(4, 3);
  for (int i = 0; i < 3; ++i) {
    std::string path, error;
    ASSERT_TRUE(platform::saveScreenshot(img, dir.file("pics"), when, &path, &error)) << error;
    names.push_back(std::filesystem::path(path).filename().string());
    // saveScreenshot adds the Korvanta folder itself; the caller passes just the pictures folder.
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir.file("pics/Korvanta")));
    EXPECT_GT(std::filesystem::file_size(path), 20u);  // a whole PNG, not just the claimed name
  }
  // All three saves carry the same second. The plain name is taken, so the numbering starts at -2
  // and moves on to the next free name with each save.
  EXPECT_EQ(names, (std::vector<std::string>{"korvanta-2026-12-25_17-04-09-2.png", "korvanta-2026-12-25_17-04-09-3.png",
                                             "korvanta-2026-12-25_17-04-09-4.png"}));
  std::ifstream kept(dir.file("pics/Korvanta/korvanta-2026-12-25_17-04-09.png"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's picture");

  // A folder that cannot be made, and nothing to write: a message, and no file left.
  dir.write("file", "x");
  std::string path, error;
  EXPECT_FALSE(platform::saveScreenshot(img, dir.file("file"), when, &path, &error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
  EXPECT_FALSE(platform::saveScreenshot(engine::Image(), dir.file("pics"), when, &path, &error));
  // -5 would be the next free name, so a file there would mean the failed save had left its
  // claimed name behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("pics/Korvanta/korvanta-2026-12-25_17-04-09-5.png")));
}

}  // namespace
}  // namespace platform_test
