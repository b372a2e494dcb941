// libcurl opened on first use: a missing library or one that is not libcurl is refused
// with a message that says which, and the game's own is opened once and works.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/curl_library.h"

namespace engine_test {
namespace {

TEST(CurlLibrary, RefusesWhatIsNotLibcurl) {
  struct Case {
    const char* soname;
    const char* errorHas;
  } cases[] = {
      {"libkorvanta-no-such-curl.so.4", "libkorvanta-no-such-curl.so.4"},
      {"libm.so.6", "no curl_global_init in it"},
  };
  for (const Case& c : cases) {
    engine::CurlLibrary lib;
    std::string error;
    EXPECT_FALSE(engine::openCurlLibrary(c.soname, lib, error)) << c.soname;
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.soname << ": " << error;
    EXPECT_EQ(lib.easy_init, nullptr) << c.soname;  // left as it was
  }
}

TEST(CurlLibrary, TheGamesOwnOpensOnceAndWorks) {
  std::string error;
  const engine::CurlLibrary* lib = engine::curlLibrary(&error);
  ASSERT_NE(lib, nullptr) << error;
  EXPECT_EQ(engine::curlLibrary(), lib);
  CURL* easy = lib->easy_init();
  ASSERT_NE(easy, nullptr);
  EXPECT_EQ(lib->easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
  EXPECT_EQ(lib->easy_setopt(easy, CURLOPT_TIMEOUT_MS, 500L), CURLE_OK);
  EXPECT_EQ(lib->easy_setopt(easy, static_cast<CURLoption>(999), 1L), CURLE_UNKNOWN_OPTION);
  EXPECT_STREQ(lib->easy_strerror(CURLE_OK), "No error");
  lib->easy_cleanup(easy);
}

}  // namespace
}  // namespace engine_test
