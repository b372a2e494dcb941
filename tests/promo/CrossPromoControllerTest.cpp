/*
 * Runs promo windows against a local HTTP server and a data folder, and checks what ends up in
 * memory, on disk and on screen. A test registers the server's replies, builds one or more windows
 * with spawn(), and steps frames until the world's routines are done. It then compares the app
 * list, the icon files, the request counts, the log lines and the panel's visibility. All windows
 * of a test share one world and one server, so downloads, routines and request counts add up
 * across them. Replies have to be registered before the frames that ask for them.
 */
#include "game/promo/CrossPromoController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ads/ad_test_fixture.h"
#include "engine/core/text_file.h"
#include "game/adbase/AddIds.h"
#include "game/promo/PromoCache.h"
#include "game/promo/Utils.h"
#include "promo/png_fixture.h"
#include "support/local_http_server.h"

namespace {

using namespace std::chrono_literals;
using ad_test::AdWorld;
using ad_test::FakePolicy;
using game::CrossPromoController;
using game::InHouse;
using game::PromoCache;
using game::Utils;
using test_support::LocalHttpServer;

// Each test icon has its own red value, so a test can tell which app is on screen.
unsigned char shade(const std::string& icon) { return icon == "one" ? 50 : icon == "two" ? 100 : 150; }

// A window as scene data builds it: the promo panel with an icon, two buttons and a title.
struct Window {
  // Plain pointers that own nothing: once the controller's object is destroyed they dangle. A test
  // that expects a window to be destroyed has to watch it through an engine::Ref instead.
  CrossPromoController* c = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::UiButton* play = nullptr;
  engine::UiButton* ok = nullptr;
  engine::UiRawImage* image = nullptr;
  engine::UiText* name = nullptr;
};

// GoogleTest builds a new fixture object for each test, so the world, the server and its request
// counts start afresh every time.
class CrossPromoTest : public ::testing::Test {
 protected:
  // com.maker.two counts as installed from the start, which keeps it out of the app lists. Tests
  // that need it offered set device.installedApps to an empty array before any window starts.
  void SetUp() override {
    w.e->settings().set("device.installedApps", nlohmann::json::array({"com.maker.two"}));
    for (const char* id : {"one", "two", "three"})
      server.respond(std::string("/icons/") + id + ".png",
                     {200, {{"Content-Type", "image/png"}}, promo_test::pngBytes(4, 4, shade(id), 0, 0)});
  }

  // The icon's name is the part of the id after its last dot: "com.maker.one" gives
  // "/icons/one.png". An id without a dot is used whole, because rfind() then returns npos and
  // npos + 1 wraps round to 0. The same ids always give the same text while the server runs, so a
  // test may call this again to get the expected string.
  std::string descriptor(const std::vector<std::string>& ids) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& id : ids) {
      std::string icon = id.substr(id.rfind('.') + 1);
      list.push_back({{"AppTitle", "Title of " + id}, {"IconUrl", server.url("/icons/" + icon + ".png")}, {"Id", id}});
    }
    return nlohmann::json{{"AppsList-Android", list}, {"Version", 1}}.dump();
  }
  void serveDescriptor(const std::string& body) { server.respond("/promo.json", 200, body, "application/json"); }

  // Builds the panel under the controller's own object and wires it in. `configure` runs last, so
  // a test can replace any default set here, such as DescriptorUrl or the log switch.
  Window spawn(InHouse kind, const std::function<void(CrossPromoController&)>& configure = {}) {
    Window win;
    win.c =
        &w.spawn<CrossPromoController>("Promo" + std::to_string(static_cast<int>(kind)), [&](CrossPromoController& c) {
          c.inHouse = kind;
          c.DescriptorUrl = server.url("/promo.json");
          // On by default because several tests look for the controller's log lines.
          c.setLogOn(true);
          auto& panel = c.object().createChild("PromoWindow");
          win.panel = &panel;
          win.image = &panel.createChild("Icon").add<engine::UiRawImage>();
          win.play = &panel.createChild("PlayBtn").add<engine::UiButton>();
          win.ok = &panel.createChild("OkBtn").add<engine::UiButton>();
          win.name = &panel.createChild("AppName").add<engine::UiText>();
          c.PromoWindow = &panel;
          c.PromoImage = win.image;
          c.PlayBtn = win.play;
          c.OkBtn = win.ok;
          c.AppName = win.name;
          if (configure) configure(c);
        });
    return win;
  }

  // Runs until the window's download work is over (no routine left but a rotation).
  void settle(const Window& win) {
    // This first frame lets the controller start. Without it the routine count could still be 0
    // and the wait below would end before any download had begun.
    w.frames(1);
    // The count covers the whole world, not just this window. If another window keeps rotating,
    // the expected number is never met, so tests with several rotating windows wait on their
    // panels instead.
    EXPECT_TRUE(w.pumpUntil([&] { return w.e->routines().count() == (win.c->rotating() ? 1u : 0u); }));
  }

  std::string file(const std::string& name) const { return w.dataDir + "/" + name; }

  AdWorld w;
  LocalHttpServer server;
};

// The installed app drops out and the other two keep the descriptor's order. The icon file must
// hold the very bytes the server sent, not a picture encoded again.
TEST_F(CrossPromoTest, ThreeAppsOneInstalledGivesTwoWithIconsInTheDataFolder) {
  serveDescriptor(descriptor({"com.maker.one", "com.maker.two", "com.maker.three"}));
  auto win = spawn(InHouse::Big);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 2u);
  EXPECT_EQ(win.c->Apps[0].Id, "com.maker.one");
  EXPECT_EQ(win.c->Apps[1].Id, "com.maker.three");
  EXPECT_EQ(win.c->Apps[1].AppTitle, "Title of com.maker.three");
  EXPECT_EQ(engine::readTextFile(file("PromoImagecom.maker.one.png")), promo_test::pngBytes(4, 4, shade("one"), 0, 0));
  EXPECT_TRUE(std::filesystem::exists(file("PromoImagecom.maker.three.png")));
  EXPECT_FALSE(win.panel->activeSelf());                             // hidden at start, ShowAdOnStart is off
  EXPECT_FALSE(std::filesystem::exists(file("Big_MoreApps.json")));  // only the Icon kind caches
  EXPECT_EQ(win.c->parsedJson(), descriptor({"com.maker.one", "com.maker.two", "com.maker.three"}));
}

TEST_F(CrossPromoTest, IconKindCachesTheDescriptorExactlyAsDownloaded) {
  // The leading spaces and the final newline would be lost if the text were parsed and written out
  // again, so finding them in the file shows that the raw body was stored.
  std::string body = "  " + descriptor({"com.maker.one"}) + "\n";
  std::ofstream(file("Icon_MoreApps.json")) << "old cached text that is much longer than the new one";
  serveDescriptor(body);
  auto win = spawn(InHouse::Icon);
  settle(win);
  EXPECT_EQ(engine::readTextFile(file("Icon_MoreApps.json")), body);
  EXPECT_TRUE(w.logged("CrossPromo: Descriptor downloaded"));
}

TEST_F(CrossPromoTest, UseOldFileWithoutACacheFallsBackToDownloading) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) { c.UseOldFile = true; });
  settle(win);
  EXPECT_EQ(server.requestCount("/promo.json"), 1u);
  EXPECT_EQ(win.c->Apps.size(), 1u);
}

TEST_F(CrossPromoTest, UseOldFileReadsTheCacheOfItsKindAndUsesCachedIcons) {
  // com.maker.two is in the cached list but installed, so the filter for installed apps has to
  // work on cached text too: one app is left of two.
  std::ofstream(file("Big_MoreApps.json")) << descriptor({"com.maker.one", "com.maker.two"});
  // The file is 6 x 5 while the server's icons are 4 x 4, so a width of 6 further down can only
  // come from the disk.
  std::ofstream(file("PromoImagecom.maker.one.png"), std::ios::binary) << promo_test::pngBytes(6, 5);
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) {
    c.UseOldFile = true;
    c.ShowAdOnStart = true;
  });
  settle(win);
  EXPECT_EQ(server.requests().size(), 0u);  // neither descriptor nor icons downloaded
  ASSERT_EQ(win.c->Apps.size(), 1u);
  EXPECT_TRUE(win.panel->activeSelf());
  ASSERT_TRUE(win.image->image);
  EXPECT_EQ(win.image->image->width, 6);
}

TEST_F(CrossPromoTest, UnsafeIdsNeverReachTheNetworkOrTheDisk) {
  nlohmann::json list = nlohmann::json::array();
  // The server has real pictures for both refused ids. If one of them were requested it would
  // succeed, so the zero counts below come from the id check and not from a failed download.
  list.push_back({{"IconUrl", server.url("/icons/up.png")}, {"Id", "../../x"}});
  list.push_back({{"IconUrl", server.url("/icons/space.png")}, {"Id", "a b"}});
  list.push_back({{"IconUrl", server.url("/icons/one.png")}, {"Id", "com.maker.one"}});
  server.respond("/icons/up.png", 200, promo_test::pngBytes(2, 2));
  server.respond("/icons/space.png", 200, promo_test::pngBytes(2, 2));
  serveDescriptor(nlohmann::json{{"AppsList-Android", list}}.dump());
  auto win = spawn(InHouse::Icon);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 1u);
  EXPECT_EQ(server.requestCount("/icons/up.png"), 0u);
  EXPECT_EQ(server.requestCount("/icons/space.png"), 0u);
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(w.dataDir))
    if (entry.path().extension() == ".png") files.insert(entry.path().filename().string());
  // Comparing the whole set of picture files also catches one saved under an unexpected name,
  // which a check for single names would miss.
  EXPECT_EQ(files, (std::set<std::string>{"PromoImagecom.maker.one.png"}));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(w.dataDir).parent_path().parent_path() / "x"));
}

TEST_F(CrossPromoTest, IconsThatFailOrAreNotPicturesLeaveTheirAppOut) {
  server.respond("/icons/two.png", 404, "not found");
  // Status and content type both look right here, so only decoding the body can reject it. The
  // text must not stay in the folder as an icon file either.
  server.respond("/icons/three.png", 200, "<html>this is no picture</html>", "image/png");
  // With the default setting com.maker.two would be left out as installed, its 404 would never
  // happen, and the log would show one failed image instead of two.
  w.e->settings().set("device.installedApps", nlohmann::json::array());
  serveDescriptor(descriptor({"com.maker.one", "com.maker.two", "com.maker.three"}));
  auto win = spawn(InHouse::Native);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 1u);
  EXPECT_EQ(win.c->Apps[0].Id, "com.maker.one");
  EXPECT_EQ(w.countLines("CrossPromo: Failded to load image"), 2u);
  EXPECT_TRUE(w.logged("CrossPromo: WWW error: "));
  EXPECT_FALSE(std::filesystem::exists(file("PromoImagecom.maker.three.png")));
}

TEST_F(CrossPromoTest, DiagnosticLinesOnlyWithLogOn) {
  // The icon fails on purpose: with logging on, this run would write lines, so finding none says
  // something about the switch.
  server.respond("/icons/one.png", 404, "not found");
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) { c.setLogOn(false); });
  settle(win);
  EXPECT_FALSE(w.logged("CrossPromo:"));
}

TEST_F(CrossPromoTest, BrokenDescriptorsGiveNoApps) {
  server.respond("/broken/500.json", 500, "<html>Internal Server Error</html>", "text/html");
  server.respond("/broken/html.json", 200, "<html>maintenance</html>", "text/html");
  // Valid JSON, but the list is an object where an array is expected.
  server.respond("/broken/shape.json", 200, R"({"AppsList-Android": {"Id": "com.maker.one"}})");
  server.slowBody("/broken/slow.json", descriptor({"com.maker.one"}), 200ms);
  server.hugeBody("/broken/huge.json", 64u << 20);
  // The limit is 1 MiB and the huge body is 64 MiB, so that download has to be given up as too
  // large.
  w.e->settings().set("ads.http.maxBodyBytes", 1 << 20);
  // Taking an address from a server and then stopping it gives one where nobody listens any more,
  // so the connection is refused.
  LocalHttpServer gone;
  std::string refused = gone.url("/promo.json");
  gone.stop();
  for (std::string url :
       {server.url("/broken/500.json"), server.url("/broken/html.json"), server.url("/broken/shape.json"),
        server.url("/broken/slow.json"), server.url("/broken/huge.json"), refused}) {
    auto win = spawn(InHouse::Icon, [&](CrossPromoController& c) {
      c.DescriptorUrl = url;
      c.ShowAdOnStart = true;
    });
    settle(win);
    EXPECT_TRUE(win.c->Apps.empty()) << url;
    EXPECT_FALSE(win.panel->activeSelf()) << url;
    // Each window is removed before the next one starts, so settle() deals with one window at a
    // time. The pointers in `win` must not be used after this.
    w.e->destroy(win.c->object());
    w.frames(1);
  }
  // The other two of the six arrive with status 200. They fail when the text is read, not in the
  // download, so they add no such line.
  EXPECT_EQ(w.countLines("CrossPromo: WWW error: "), 4u);  // 500, slow, huge, refused
}

// With in-house ads off, a window set to show at start is switched off, or destroyed if its
// GAString is "Scroll". A window not set to show at start stays alive, and its later ShowAd()
// calls follow the policy.
TEST_F(CrossPromoTest, InhouseOffRemovesAShowOnStartWindow) {
  auto& policy = w.spawn<FakePolicy>("AddsCalling");
  policy.inhouseDisabled = true;
  serveDescriptor(descriptor({"com.maker.one"}));
  auto plain = spawn(InHouse::Big, [](CrossPromoController& c) { c.ShowAdOnStart = true; });
  auto scroll = spawn(InHouse::Native, [](CrossPromoController& c) {
    c.ShowAdOnStart = true;
    c.GAString = "Scroll";
  });
  auto later = spawn(InHouse::InhouseAd);
  // Taken before the first frame, while the controller still exists. The plain pointer scroll.c
  // would dangle after the destruction, whereas the Ref turns false.
  engine::Ref<CrossPromoController> scrollRef(scroll.c);
  settle(later);
  EXPECT_FALSE(plain.c->object().activeSelf());
  EXPECT_FALSE(scrollRef);  // destroyed
  // Without ShowAdOnStart the window still downloads, but shows nothing.
  EXPECT_EQ(later.c->Apps.size(), 1u);
  later.c->ShowAd();
  EXPECT_FALSE(later.panel->activeSelf());
  // The policy is asked at each ShowAd(), not remembered from the start, so the same window can
  // show as soon as the flag is cleared.
  policy.inhouseDisabled = false;
  later.c->ShowAd();
  EXPECT_TRUE(later.panel->activeSelf());
}

TEST_F(CrossPromoTest, ShowAdRotatesInRealTimeUntilHidden) {
  serveDescriptor(descriptor({"com.maker.one", "com.maker.three"}));
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) {
    c.ShowAdOnStart = true;
    c.RefreshTime = 2.f;
  });
  w.frames(1);  // starts: the panel is hidden until an app is shown
  ASSERT_TRUE(w.pumpUntil([&] { return win.panel->activeSelf(); }));
  ASSERT_TRUE(win.image->image);
  EXPECT_TRUE(win.c->rotating());

  // Paused game time does not hold the rotation: it runs on real time.
  w.e->clock().setTimeScale(0.f);
  std::set<int> colours;
  // Each round hides the panel by hand and waits 2.05 s, just over the 2 s RefreshTime. The panel
  // can only be active again if a rotation showed an app in between. The first red byte of the
  // image then tells which one: 50 for "one", 150 for "three".
  for (int i = 0; i < 20; ++i) {
    win.panel->setActive(false);
    w.seconds(2.05);
    ASSERT_TRUE(win.panel->activeSelf()) << "rotation " << i;
    colours.insert(win.image->image->rgba[0]);
  }
  EXPECT_EQ(colours, (std::set<int>{shade("one"), shade("three")}));  // both apps come up

  win.c->HideInhouseAd();
  EXPECT_FALSE(win.panel->activeSelf());
  EXPECT_FALSE(win.c->rotating());
  // Five seconds would hold two more rotations, so a panel that stays hidden means the routine has
  // really ended.
  w.seconds(5);
  EXPECT_FALSE(win.panel->activeSelf());
}

// Only one app is offered, so the one shown after a click is the same app again.
TEST_F(CrossPromoTest, ButtonsOpenTheStorePageAndShowAnotherApp) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big);
  settle(win);
  win.c->ShowAd();
  ASSERT_TRUE(win.panel->activeSelf());
  // Hidden before the click, so the panel being active afterwards is the work of the click itself.
  win.c->HideInhouseAd();
  win.play->click();
  ASSERT_EQ(w.e->device().linksOpened().size(), 1u);
  EXPECT_EQ(w.e->device().linksOpened()[0], "https://play.google.com/store/apps/details?id=com.maker.one");
  EXPECT_TRUE(win.panel->activeSelf());
  // The window has been shown twice by now, once directly and once by the click. Had each showing
  // added its own listener, a single click would open several store pages.
  EXPECT_EQ(win.play->onClick.listenerCount(), 1u);  // replaced, not piled up
  win.ok->click();
  EXPECT_EQ(w.e->device().linksOpened().size(), 2u);
}

TEST_F(CrossPromoTest, AppOpenShowsTheRunningAppsOwnName) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto open = spawn(InHouse::AppOpen, [](CrossPromoController& c) { c.ShowAdOnStart = true; });
  auto big = spawn(InHouse::Big, [](CrossPromoController& c) { c.ShowAdOnStart = true; });
  w.frames(1);
  // Waits on the panels and not through settle(): if both windows rotate, two routines stay alive,
  // and settle() accepts one at most.
  ASSERT_TRUE(w.pumpUntil([&] { return open.panel->activeSelf() && big.panel->activeSelf(); }));
  EXPECT_EQ(open.name->text, game::AddIds::AppName);
  EXPECT_EQ(open.name->text, "Korvanta");
  EXPECT_EQ(big.name->text, "");
}

// The app list stays in memory while the picture is read from disk at each showing. An icon file
// removed after the download therefore leaves the app listed but nothing to show, and no rotation
// starts.
TEST_F(CrossPromoTest, MissingIconFileLeavesTheWindowAsItWas) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 1u);
  std::filesystem::remove(file("PromoImagecom.maker.one.png"));
  win.c->ShowAd();
  EXPECT_FALSE(win.panel->activeSelf());
  EXPECT_FALSE(win.c->rotating());
  // A file that is there but no picture counts as missing too.
  std::ofstream(file("PromoImagecom.maker.one.png")) << "garbage";
  win.c->ShowAd();
  EXPECT_FALSE(win.panel->activeSelf());
}

TEST_F(CrossPromoTest, WithoutADataFolderNothingIsCachedAndNothingShows) {
  // A second world, made without a data folder. It has to be pumped itself, since settle() only
  // steps the fixture's own world.
  AdWorld memoryOnly(false);
  serveDescriptor(descriptor({"com.maker.one"}));
  auto& c = memoryOnly.spawn<CrossPromoController>("Promo", [&](CrossPromoController& p) {
    p.inHouse = InHouse::Icon;
    p.DescriptorUrl = server.url("/promo.json");
  });
  memoryOnly.frames(1);
  ASSERT_TRUE(memoryOnly.pumpUntil([&] { return memoryOnly.e->routines().count() == 0; }));
  // The descriptor and the icon can both be served, but the icon has no file to go to, so its app
  // is left out.
  EXPECT_TRUE(c.Apps.empty());
}

TEST_F(CrossPromoTest, DescriptorAddressComesFromTheSettingsWhenTheSceneGivesNone) {
  server.respond("/from-settings.json", 200, descriptor({"com.maker.one"}));
  w.e->settings().set(game::kDescriptorUrlKey, server.url("/from-settings.json"));
  // Clears the address that spawn() fills in, which leaves the controller with the one from the
  // settings.
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) { c.DescriptorUrl = ""; });
  settle(win);
  EXPECT_EQ(win.c->Apps.size(), 1u);
}

// Bytes in the data folder's picture files.
uintmax_t pngBytesOnDisk(const std::string& dir) {
  // Counts every .png directly in the folder, whatever its name, so icons left by earlier runs are
  // part of the total and subfolders are not.
  uintmax_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".png") total += entry.file_size();
  return total;
}

// The shipped menu's five windows reading a descriptor of many apps with large icons, over
// what earlier runs left in the folder: one download of the descriptor, one of each icon
// taken, too large icons refused, and the folder bounded, oldest files out first.
TEST_F(CrossPromoTest, ManyWindowsShareOneDownloadOfEachIconAndTheFolderStaysBounded) {
  w.e->settings().set("device.installedApps", nlohmann::json::array());
  constexpr int kListed = 40;
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < kListed; ++i) {
    const std::string path = "/icons/app" + std::to_string(i) + ".png";
    // Every fifth icon is over the size limit.
    const int side = i % 5 == 0 ? 300 : 120;
    // Noise hardly compresses, so the file stays near its raw size of four bytes a pixel: about
    // 57,600 bytes for a side of 120 and 360,000 for a side of 300. A flat colour would shrink to
    // almost nothing and never meet a size limit.
    server.respond(path, 200, promo_test::noisyPngBytes(side, side, static_cast<unsigned>(i)), "image/png");
    list.push_back({{"AppTitle", "App " + std::to_string(i)},
                    {"IconUrl", server.url(path)},
                    {"Id", "com.maker.app" + std::to_string(i)}});
  }
  serveDescriptor(nlohmann::json{{"AppsList-Android", list}}.dump());
  // Left by earlier runs: old per-window icons, more than the cache may hold, the oldest first.
  const std::string filler(512u << 10, 'x');
  const auto now = std::filesystem::file_time_type::clock::now();
  // Twenty files of 512 KiB make 10 MiB. Their ages run from 100 hours for old0 down to 81 for
  // old19, so all are older than the icons downloaded below, and the order in which they should go
  // is known.
  for (int i = 0; i < 20; ++i) {
    const std::string name = file("BigImagecom.maker.old" + std::to_string(i) + ".png");
    std::ofstream(name, std::ios::binary) << filler;
    std::filesystem::last_write_time(name, now - std::chrono::hours(100 - i));
  }
  std::ofstream(file("store.db"), std::ios::binary) << filler;  // not ours to trim

  std::vector<Window> windows;
  for (InHouse kind : {InHouse::Big, InHouse::Native, InHouse::TopBanner, InHouse::SmartBanner, InHouse::InhouseAd})
    windows.push_back(spawn(kind, [](CrossPromoController& c) { c.UseOldFile = true; }));
  w.frames(1);
  ASSERT_TRUE(w.pumpUntil([&] { return w.e->routines().count() == 0; }));

  EXPECT_EQ(server.requestCount("/promo.json"), 1u);
  size_t iconRequests = 0;
  for (int i = 0; i < kListed; ++i) {
    const size_t n = server.requestCount("/icons/app" + std::to_string(i) + ".png");
    // The list is cut before the downloads: the first kMaxApps entries are requested once each for
    // all five windows together, and the rest of the 40 never.
    EXPECT_EQ(n, i < static_cast<int>(PromoCache::kMaxApps) ? 1u : 0u) << "icon " << i;
    iconRequests += n;
  }
  EXPECT_EQ(iconRequests, PromoCache::kMaxApps);
  for (const Window& win : windows) {
    // The four missing apps are those with the too large icons 0, 5, 10 and 15. This count holds
    // while kMaxApps lies between 16 and 20; any other value changes how many multiples of five
    // are among the apps taken.
    ASSERT_EQ(win.c->Apps.size(), PromoCache::kMaxApps - 4) << game::InHouseName(win.c->inHouse);
    // "com.maker.app" is 13 characters long, so what follows is the app's number: "com.maker.app7"
    // gives 7.
    for (const auto& app : win.c->Apps) EXPECT_NE(std::stoi(app.Id.substr(13)) % 5, 0) << app.Id;
  }
  EXPECT_LE(pngBytesOnDisk(w.dataDir), PromoCache::kMaxCacheBytes);
  // The bound must not be kept by dropping icons that the windows have just listed.
  for (const auto& app : windows[0].c->Apps)
    EXPECT_TRUE(std::filesystem::exists(Utils::GetImagePath(w.dataDir, app.Id)));
  EXPECT_FALSE(std::filesystem::exists(file("BigImagecom.maker.old0.png")));  // the oldest went
  EXPECT_TRUE(std::filesystem::exists(file("BigImagecom.maker.old19.png")));  // the newest stayed
  EXPECT_TRUE(std::filesystem::exists(file("store.db")));
  // Every window shows its apps from the one shared file.
  for (const Window& win : windows) {
    win.c->ShowAd();
    EXPECT_TRUE(win.panel->activeSelf()) << game::InHouseName(win.c->inHouse);
  }
}

TEST_F(CrossPromoTest, ADescriptorAddressIsDownloadedOnceAndAFailureIsTriedAgain) {
  server.respond("/promo.json", 500, "down for a moment");
  auto first = spawn(InHouse::Big);
  auto second = spawn(InHouse::Native);
  w.frames(1);
  // Waits for no routines at all, since a failed descriptor leaves neither window anything to
  // rotate.
  ASSERT_TRUE(w.pumpUntil([&] { return w.e->routines().count() == 0; }));
  EXPECT_EQ(server.requestCount("/promo.json"), 1u);  // both waited on the same download
  EXPECT_TRUE(first.c->Apps.empty());
  EXPECT_TRUE(second.c->Apps.empty());

  serveDescriptor(descriptor({"com.maker.one"}));
  auto third = spawn(InHouse::TopBanner);
  settle(third);
  // Starts after the third window is done, so it has to live on what that one downloaded: the
  // descriptor and the icon are each asked for no further time.
  auto fourth = spawn(InHouse::SmartBanner);
  settle(fourth);
  // The count runs over the whole test: one failed request shared by the first two windows, then
  // one successful request.
  EXPECT_EQ(server.requestCount("/promo.json"), 2u);  // the failure was tried again, the success kept
  EXPECT_EQ(server.requestCount("/icons/one.png"), 1u);
  EXPECT_EQ(third.c->Apps.size(), 1u);
  EXPECT_EQ(fourth.c->Apps.size(), 1u);
}

TEST(PromoCacheTrim, TheOldestIconFilesGoFirstAndNothingElseIsTouched) {
  const std::string dir = ad_test::freshTempDir("promo-trim");
  const auto now = std::filesystem::file_time_type::clock::now();
  const uintmax_t mb = 1u << 20;
  auto put = [&](const std::string& name, uintmax_t size, int hoursOld) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    // The time is set after the temporary stream has closed the file; writing afterwards would
    // make the file new again and spoil the order of ages.
    std::filesystem::last_write_time(path, now - std::chrono::hours(hoursOld));
  };
  struct Case {
    const char* name;
    uintmax_t size;
    int hoursOld;
    bool stays;
  };
  // The five icon files hold 12 MiB. Dropping PromoImagea leaves 9 and TopBannerImageb leaves 7,
  // where trimming stops. The last three files are older and larger than any icon, yet stay
  // because their names are not those of icon files.
  const Case cases[] = {
      {"PromoImagea.png", 3 * mb, 50, false},      // oldest icon
      {"TopBannerImageb.png", 2 * mb, 40, false},  // an earlier version's per-window icon
      {"PromoImagec.png", 2 * mb, 30, true},       // enough is gone once the two above are
      {"PromoImagekeep.png", 3 * mb, 60, true},    // just written: kept whatever its time says
      {"PromoImaged.png", 2 * mb, 10, true},
      {"Big_MoreApps.json", 9 * mb, 70, true},  // not an icon
      {"store.db", 9 * mb, 70, true},
      {"holiday.png", 9 * mb, 70, true},  // not one of ours
  };
  for (const Case& c : cases) put(c.name, c.size, c.hoursOld);
  // By its time the kept file is the oldest icon, 60 hours, and would go first if it were not
  // named here.
  PromoCache::trim(dir, "PromoImagekeep.png");
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir + "/" + c.name), c.stays) << c.name;
  PromoCache::trim("");  // no data folder: nothing to do
  std::filesystem::remove_all(dir);
}

}  // namespace
