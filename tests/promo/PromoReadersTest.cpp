/*
 * Checks the promo code's static readers directly, without a window, a server or a running engine.
 * Descriptor text goes through ParseResponse(), ids and kinds through the path functions of Utils,
 * and files written to a temporary folder through its image loaders. Bad input is expected to come
 * back as an empty list, an empty path or a null image, never as an exception.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/ad_test_fixture.h"
#include "game/promo/CrossPromoController.h"
#include "game/promo/Utils.h"
#include "promo/png_fixture.h"

namespace {

using game::CrossPromoController;
using game::InHouse;
using game::Utils;

// The only ids kept are made of ASCII letters, digits, dots and underscores. The escaped letter in
// "Wide" decodes to a character outside ASCII, so that entry goes too.
TEST(PromoDescriptor, ReadsTheAndroidListAndDropsUnsafeIds) {
  auto d = CrossPromoController::ParseResponse(R"({
    "Version": 3,
    "AppsList-iOS": [{"AppTitle": "Ios", "IconUrl": "http://x/i.png", "Id": "ios.app"}],
    "AppsList-Android": [
      {"AppTitle": "One", "IconUrl": "http://x/1.png", "Id": "com.maker.one"},
      {"AppTitle": "Up", "IconUrl": "http://x/2.png", "Id": "../../x"},
      {"AppTitle": "Space", "IconUrl": "http://x/3.png", "Id": "a b"},
      {"AppTitle": "Slash", "IconUrl": "http://x/4.png", "Id": "com/maker"},
      {"AppTitle": "Query", "IconUrl": "http://x/5.png", "Id": "x?y=1"},
      {"AppTitle": "Wide", "IconUrl": "http://x/6.png", "Id": "com.mak\u00e9r"},
      {"AppTitle": "Empty", "IconUrl": "http://x/7.png", "Id": ""},
      {"AppTitle": "NoId", "IconUrl": "http://x/8.png"},
      {"AppTitle": "Number", "IconUrl": "http://x/9.png", "Id": 42},
      "not an object", [1, 2],
      {"AppTitle": 5, "IconUrl": ["x"], "Id": "Com.Maker_Two.2"}
    ]})");
  // Two of the twelve Android entries remain, and the iOS list adds none.
  ASSERT_EQ(d.AppsCount, 2);
  ASSERT_EQ(d.Items.size(), 2u);
  EXPECT_EQ(d.Items[0].AppTitle, "One");
  EXPECT_EQ(d.Items[0].IconUrl, "http://x/1.png");
  EXPECT_EQ(d.Items[0].Id, "com.maker.one");
  EXPECT_EQ(d.Items[1].Id, "Com.Maker_Two.2");
  // The last entry has a number for its title and an array for its address, but a valid id, and
  // the id alone decides whether an entry is kept.
  EXPECT_EQ(d.Items[1].AppTitle, "");  // wrong shapes read as absent texts
  EXPECT_EQ(d.Items[1].IconUrl, "");
  // The text says 3, but the parser leaves Version at 0, so callers cannot tell descriptors apart
  // by it.
  EXPECT_EQ(d.Version, 0);
}

TEST(PromoDescriptor, AnythingElseGivesNoApps) {
  // From no text at all, through valid JSON with the wrong key or type, to a list cut off in the
  // middle, which must not yield the entry already read.
  const char* bodies[] = {"",
                          "<html>404</html>",
                          "[]",
                          R"({"AppsList": []})",
                          R"({"AppsList-Android": {}})",
                          R"({"AppsList-Android": "com.maker.one"})",
                          R"({"AppsList-Android": [{"Id": "a"})"};
  for (const char* body : bodies) {
    auto d = CrossPromoController::ParseResponse(body);
    EXPECT_EQ(d.AppsCount, 0) << body;
    EXPECT_TRUE(d.Items.empty()) << body;
  }
}

TEST(PromoPaths, KindNamesAndTheIdRule) {
  EXPECT_EQ(Utils::GetSettingsFilePath("/data", InHouse::Icon), "/data/Icon_MoreApps.json");
  EXPECT_EQ(Utils::GetSettingsFilePath("/data", InHouse::Big), "/data/Big_MoreApps.json");
  // One icon file per app, whichever window asked for it.
  EXPECT_EQ(Utils::GetImagePath("/data", "com.maker.one"), "/data/PromoImagecom.maker.one.png");
  EXPECT_EQ(Utils::GetImagePath("/data", "a_b"), "/data/PromoImagea_b.png");
  // A refused id gives an empty path, so callers have to test for that before they open a file.
  for (const char* bad : {"../../x", "a b", "", "a/b", "a\\b", "x?y"})
    EXPECT_EQ(Utils::GetImagePath("/data", bad), "") << bad;
  // The length is given because a plain C string would end at the zero byte and be checked as the
  // valid id "ab".
  EXPECT_FALSE(Utils::IsValidAppId(std::string_view("ab\0", 3)));
  // Without a data folder nothing is cached (never a path at the file system's root).
  EXPECT_EQ(Utils::GetSettingsFilePath("", InHouse::Icon), "");
  EXPECT_EQ(Utils::GetImagePath("", "com.maker.one"), "");
  EXPECT_FALSE(Utils::ConfigFileExists("", InHouse::Icon));
}

TEST(PromoImages, DecodesPngAndJpegAndRejectsTheRest) {
  std::string dir = ad_test::freshTempDir("promo-img");
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  auto png = Utils::LoadPNG(write("a.png", promo_test::pngBytes(3, 2)));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 3);
  EXPECT_EQ(png->height, 2);
  EXPECT_EQ(png->rgba[0], 200);
  // JPEG bytes under a .png name: the format is told from the contents, not from the extension.
  auto jpeg = Utils::LoadPNG(write("b.png", promo_test::jpegBytes(8, 4)));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 8);
  EXPECT_FALSE(Utils::LoadPNG(write("c.png", "<html>Not Found</html>")));
  // A PNG's signature and header chunk take 33 bytes, so 40 bytes still announce a 16 x 16 picture
  // but hold no pixel data.
  EXPECT_FALSE(Utils::LoadPNG(write("d.png", promo_test::pngBytes(16, 16).substr(0, 40))));
  EXPECT_FALSE(Utils::LoadPNG(write("e.png", "")));
  EXPECT_FALSE(Utils::LoadPNG(dir + "/missing.png"));

  auto sprite = Utils::GetSprite(dir + "/a.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pivot, engine::vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixelsPerUnit, 40.f);
  EXPECT_FALSE(sprite->mipmaps);
  EXPECT_EQ(sprite->texture->width, 3);
  EXPECT_NE(sprite->texture.get(), png.get());  // its own copy
  EXPECT_FALSE(Utils::GetSprite(dir + "/c.png"));
  std::filesystem::remove_all(dir);
}

TEST(PromoImages, HugeDimensionsInATinyFileAreNotAnImage) {
  // A valid PNG header claiming 60000 x 60000 pixels.
  std::string png = promo_test::pngBytes(1, 1);
  // PNG stores numbers with the highest byte first: 60000 is written as 00 00 EA 60.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  // The width starts at byte 16, after the 8-byte signature and the header chunk's length and
  // type, and the height at byte 20. As RGBA the claimed picture would need 14.4 GB, so it has to
  // be refused from its header, before memory is taken.
  put32(16, 60000);
  put32(20, 60000);
  std::string dir = ad_test::freshTempDir("promo-img");
  std::ofstream(dir + "/big.png", std::ios::binary) << png;
  EXPECT_FALSE(Utils::LoadPNG(dir + "/big.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
