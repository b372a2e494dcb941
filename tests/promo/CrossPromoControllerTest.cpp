#include "game/promo/CrossPromoController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ads/ad_test_fixture.h"
#include "game/ads/AddIds.h"
#include "game/promo/Utils.h"
#include "promo/png_fixture.h"
#include "support/local_http_server.h"

namespace {

using namespace std::chrono_literals;
using ad_test::AdWorld;
using ad_test::FakePolicy;
using game::CrossPromoController;
using game::InHouse;
using game::Utils;
using test_support::LocalHttpServer;

// Each test icon has its own red value, so a test can tell which app is on screen.
unsigned char shade(const std::string& icon) { return icon == "one" ? 50 : icon == "two" ? 100 : 150; }

// A window as scene data builds it: the promo panel with an icon, two buttons and a title.
struct Window {
  CrossPromoController* c = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::UiButton* play = nullptr;
  engine::UiButton* ok = nullptr;
  engine::UiRawImage* image = nullptr;
  engine::UiText* name = nullptr;
};

class CrossPromoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.e->settings().set("device.installedApps", nlohmann::json::array({"com.maker.two"}));
    for (const char* id : {"one", "two", "three"})
      server.respond(std::string("/icons/") + id + ".png",
                     {200, {{"Content-Type", "image/png"}}, promo_test::pngBytes(4, 4, shade(id), 0, 0)});
  }

  std::string descriptor(const std::vector<std::string>& ids) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& id : ids) {
      std::string icon = id.substr(id.rfind('.') + 1);
      list.push_back({{"AppTitle", "Title of " + id}, {"IconUrl", server.url("/icons/" + icon + ".png")}, {"Id", id}});
    }
    return nlohmann::json{{"AppsList-Android", list}, {"Version", 1}}.dump();
  }
  void serveDescriptor(const std::string& body) { server.respond("/promo.json", 200, body, "application/json"); }

  Window spawn(InHouse kind, const std::function<void(CrossPromoController&)>& configure = {}) {
    Window win;
    win.c =
        &w.spawn<CrossPromoController>("Promo" + std::to_string(static_cast<int>(kind)), [&](CrossPromoController& c) {
          c.inHouse = kind;
          c.DescriptorUrl = server.url("/promo.json");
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
    w.frames(1);
    EXPECT_TRUE(w.pumpUntil([&] { return w.e->routines().count() == (win.c->rotating() ? 1u : 0u); }));
  }

  std::string file(const std::string& name) const { return w.dataDir + "/" + name; }

  AdWorld w;
  LocalHttpServer server;
};

TEST_F(CrossPromoTest, ThreeAppsOneInstalledGivesTwoWithIconsInTheDataFolder) {
  serveDescriptor(descriptor({"com.maker.one", "com.maker.two", "com.maker.three"}));
  auto win = spawn(InHouse::Big);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 2u);
  EXPECT_EQ(win.c->Apps[0].Id, "com.maker.one");
  EXPECT_EQ(win.c->Apps[1].Id, "com.maker.three");
  EXPECT_EQ(win.c->Apps[1].AppTitle, "Title of com.maker.three");
  EXPECT_EQ(Utils::ReadFile(file("BigImagecom.maker.one.png"), 1 << 20),
            promo_test::pngBytes(4, 4, shade("one"), 0, 0));
  EXPECT_TRUE(std::filesystem::exists(file("BigImagecom.maker.three.png")));
  EXPECT_FALSE(win.panel->activeSelf());                             // hidden at start, ShowAdOnStart is off
  EXPECT_FALSE(std::filesystem::exists(file("Big_MoreApps.json")));  // only the Icon kind caches
  EXPECT_EQ(win.c->parsedJson(), descriptor({"com.maker.one", "com.maker.two", "com.maker.three"}));
}

TEST_F(CrossPromoTest, IconKindCachesTheDescriptorExactlyAsDownloaded) {
  std::string body = "  " + descriptor({"com.maker.one"}) + "\n";
  std::ofstream(file("Icon_MoreApps.json")) << "old cached text that is much longer than the new one";
  serveDescriptor(body);
  auto win = spawn(InHouse::Icon);
  settle(win);
  EXPECT_EQ(Utils::ReadFile(file("Icon_MoreApps.json"), 1 << 20), body);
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
  std::ofstream(file("Big_MoreApps.json")) << descriptor({"com.maker.one", "com.maker.two"});
  std::ofstream(file("BigImagecom.maker.one.png"), std::ios::binary) << promo_test::pngBytes(6, 5);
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
  EXPECT_EQ(files, (std::set<std::string>{"IconImagecom.maker.one.png"}));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(w.dataDir).parent_path().parent_path() / "x"));
}

TEST_F(CrossPromoTest, IconsThatFailOrAreNotPicturesLeaveTheirAppOut) {
  server.respond("/icons/two.png", 404, "not found");
  server.respond("/icons/three.png", 200, "<html>this is no picture</html>", "image/png");
  w.e->settings().set("device.installedApps", nlohmann::json::array());
  serveDescriptor(descriptor({"com.maker.one", "com.maker.two", "com.maker.three"}));
  auto win = spawn(InHouse::Native);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 1u);
  EXPECT_EQ(win.c->Apps[0].Id, "com.maker.one");
  EXPECT_EQ(w.countLines("CrossPromo: Failded to load image"), 2u);
  EXPECT_TRUE(w.logged("CrossPromo: WWW error: "));
  EXPECT_FALSE(std::filesystem::exists(file("NativeImagecom.maker.three.png")));
}

TEST_F(CrossPromoTest, DiagnosticLinesOnlyWithLogOn) {
  server.respond("/icons/one.png", 404, "not found");
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) { c.setLogOn(false); });
  settle(win);
  EXPECT_FALSE(w.logged("CrossPromo:"));
}

TEST_F(CrossPromoTest, BrokenDescriptorsGiveNoApps) {
  server.respond("/broken/500.json", 500, "<html>Internal Server Error</html>", "text/html");
  server.respond("/broken/html.json", 200, "<html>maintenance</html>", "text/html");
  server.respond("/broken/shape.json", 200, R"({"AppsList-Android": {"Id": "com.maker.one"}})");
  server.slowBody("/broken/slow.json", descriptor({"com.maker.one"}), 200ms);
  server.hugeBody("/broken/huge.json", 64u << 20);
  w.e->settings().set("ads.http.maxBodyBytes", 1 << 20);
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
    w.e->destroy(win.c->object());
    w.frames(1);
  }
  EXPECT_EQ(w.countLines("CrossPromo: WWW error: "), 4u);  // 500, slow, huge, refused
}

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
  engine::Ref<CrossPromoController> scrollRef(scroll.c);
  settle(later);
  EXPECT_FALSE(plain.c->object().activeSelf());
  EXPECT_FALSE(scrollRef);  // destroyed
  // Without ShowAdOnStart the window still downloads, but shows nothing.
  EXPECT_EQ(later.c->Apps.size(), 1u);
  later.c->ShowAd();
  EXPECT_FALSE(later.panel->activeSelf());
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
  w.seconds(5);
  EXPECT_FALSE(win.panel->activeSelf());
}

TEST_F(CrossPromoTest, ButtonsOpenTheStorePageAndShowAnotherApp) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big);
  settle(win);
  win.c->ShowAd();
  ASSERT_TRUE(win.panel->activeSelf());
  win.c->HideInhouseAd();
  win.play->click();
  ASSERT_EQ(w.e->device().linksOpened().size(), 1u);
  EXPECT_EQ(w.e->device().linksOpened()[0], "https://play.google.com/store/apps/details?id=com.maker.one");
  EXPECT_TRUE(win.panel->activeSelf());
  EXPECT_EQ(win.play->onClick.listenerCount(), 1u);  // replaced, not piled up
  win.ok->click();
  EXPECT_EQ(w.e->device().linksOpened().size(), 2u);
}

TEST_F(CrossPromoTest, AppOpenShowsTheRunningAppsOwnName) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto open = spawn(InHouse::AppOpen, [](CrossPromoController& c) { c.ShowAdOnStart = true; });
  auto big = spawn(InHouse::Big, [](CrossPromoController& c) { c.ShowAdOnStart = true; });
  w.frames(1);
  ASSERT_TRUE(w.pumpUntil([&] { return open.panel->activeSelf() && big.panel->activeSelf(); }));
  EXPECT_EQ(open.name->text, game::AddIds::AppName);
  EXPECT_EQ(open.name->text, "Korvanta");
  EXPECT_EQ(big.name->text, "");
}

TEST_F(CrossPromoTest, MissingIconFileLeavesTheWindowAsItWas) {
  serveDescriptor(descriptor({"com.maker.one"}));
  auto win = spawn(InHouse::Big);
  settle(win);
  ASSERT_EQ(win.c->Apps.size(), 1u);
  std::filesystem::remove(file("BigImagecom.maker.one.png"));
  win.c->ShowAd();
  EXPECT_FALSE(win.panel->activeSelf());
  EXPECT_FALSE(win.c->rotating());
  // A file that is there but no picture counts as missing too.
  std::ofstream(file("BigImagecom.maker.one.png")) << "garbage";
  win.c->ShowAd();
  EXPECT_FALSE(win.panel->activeSelf());
}

TEST_F(CrossPromoTest, WithoutADataFolderNothingIsCachedAndNothingShows) {
  AdWorld memoryOnly(false);
  serveDescriptor(descriptor({"com.maker.one"}));
  auto& c = memoryOnly.spawn<CrossPromoController>("Promo", [&](CrossPromoController& p) {
    p.inHouse = InHouse::Icon;
    p.DescriptorUrl = server.url("/promo.json");
  });
  memoryOnly.frames(1);
  ASSERT_TRUE(memoryOnly.pumpUntil([&] { return memoryOnly.e->routines().count() == 0; }));
  EXPECT_TRUE(c.Apps.empty());
}

TEST_F(CrossPromoTest, DescriptorAddressComesFromTheSettingsWhenTheSceneGivesNone) {
  server.respond("/from-settings.json", 200, descriptor({"com.maker.one"}));
  w.e->settings().set(game::kDescriptorUrlKey, server.url("/from-settings.json"));
  auto win = spawn(InHouse::Big, [](CrossPromoController& c) { c.DescriptorUrl = ""; });
  settle(win);
  EXPECT_EQ(win.c->Apps.size(), 1u);
}

}  // namespace
