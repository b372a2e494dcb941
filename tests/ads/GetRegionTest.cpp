/*
 * Exercises the lookup that stores IsRussia: after a wait it asks one service for the public IP,
 * puts that address into the path of a geolocation request and compares the country name. The
 * static readers are tested on their own first, then the whole routine against a local server. The
 * address check stands between the two requests, so a body that is no address never becomes part
 * of a URL. When a step fails, the stored value stays and the log line tells which request was at
 * fault.
 */
#include "game/ads/GetRegion.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_test_fixture.h"
#include "engine/store/store.h"
#include "support/local_http_server.h"

namespace {

using ad_test::AdWorld;
using game::GetRegion;
using test_support::LocalHttpServer;

// The whole text has to be an address: four numbers up to 255 without leading zeros, or IPv6, the
// form with an embedded IPv4 address included. A trailing blank, a path, a query or a zone suffix
// makes it fail.
TEST(GetRegionReaders, IpAddressCheck) {
  struct Case {
    std::string text;
    bool ip;
  } cases[] = {
      {"203.0.113.5", true},
      {"0.0.0.0", true},
      {"::1", true},
      {"2001:db8::8a2e:370:7334", true},
      {"::ffff:192.0.2.1", true},
      {"256.1.1.1", false},
      {"1.2.3", false},
      {"01.2.3.4", false},
      {"1.2.3.4 ", false},
      {"1.2.3.4/../../x", false},
      {"1.2.3.4?x=1", false},
      {std::string("1.2.3.4\0evil", 12), false},
      {"fe80::1%eth0", false},
      {"", false},
      {"<html><body>Bad Gateway</body></html>", false},
      {"localhost", false},
  };
  // The case with the NUL is built with a length of 12 (7 characters, the NUL and 4 more). Without
  // the length the string would end at the NUL and be a valid address.
  for (const auto& c : cases) EXPECT_EQ(GetRegion::IsIpAddress(c.text), c.ip) << c.text;
}

TEST(GetRegionReaders, PublicIpBodyIsTrimmed) {
  EXPECT_EQ(GetRegion::PublicIpFromBody(" \t203.0.113.5\r\n"), "203.0.113.5");
  EXPECT_EQ(GetRegion::PublicIpFromBody("\n2001:db8::1\n"), "2001:db8::1");
  // Only the ends are trimmed, so a blank in the middle stays and makes the text no address.
  EXPECT_EQ(GetRegion::PublicIpFromBody("203.0.113.5 203.0.113.6"), std::nullopt);
  EXPECT_EQ(GetRegion::PublicIpFromBody("   "), std::nullopt);
}

TEST(GetRegionReaders, GeolocationAnswer) {
  EXPECT_EQ(GetRegion::IpApiData::CreateFromJSON(R"({"country_name":"Russia","ip":"1.2.3.4"})")->country_name,
            "Russia");
  // A missing name or one that isn't text still gives a result, with an empty name, while a body
  // that is no JSON object gives none. The routine keeps them apart: the first stores 0, the
  // second counts as a failure and stores nothing.
  EXPECT_EQ(GetRegion::IpApiData::CreateFromJSON(R"({"ip":"1.2.3.4"})")->country_name, "");
  EXPECT_EQ(GetRegion::IpApiData::CreateFromJSON(R"({"country_name":7})")->country_name, "");
  EXPECT_FALSE(GetRegion::IpApiData::CreateFromJSON(R"(["Russia"])"));
  EXPECT_FALSE(GetRegion::IpApiData::CreateFromJSON("Russia"));
  EXPECT_FALSE(GetRegion::IpApiData::CreateFromJSON(""));
}

class GetRegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.e->settings().set(game::kPublicIpUrlKey, server.url("/ip"));
    w.e->settings().set(game::kGeoLocationUrlKey, server.url("/geo/"));
  }

  // Runs the lookup until its routine ends.
  void lookup() {
    auto& region = w.spawn<GetRegion>("Region");
    w.frames(1);  // starts
    // No routines left means the lookup is over, whether it worked or not. The frame above is
    // needed, since the count is also 0 before the lookup starts.
    EXPECT_TRUE(w.pumpUntil([&] { return w.e->routines().count() == 0; })) << "lookup never ended";
    (void)region;
  }

  AdWorld w;
  LocalHttpServer server;
};

TEST_F(GetRegionTest, CountryNameMustBeExactlyRussia) {
  struct Case {
    const char* body;
    int isRussia;
  } cases[] = {
      {R"({"country_name": "Russia"})", 1},
      {R"({"country_name": "russia"})", 0},
      {R"({"country_name": "Russian Federation"})", 0},
      {R"({"country_name": ""})", 0},
      {R"({"country_name": "Turkey"})", 0},
      {R"({"country": "Russia"})", 0},
  };
  server.respond("/ip", 200, "203.0.113.5\n");
  for (const auto& c : cases) {
    // Stores the opposite of the expected value, 0 where 1 is wanted and 1 where 0 is, so the
    // lookup itself has to write the result.
    w.e->store().setInt("IsRussia", 1 - c.isRussia);
    server.respond("/geo/203.0.113.5/json/", 200, c.body, "application/json");
    lookup();
    EXPECT_EQ(w.e->store().getInt("IsRussia"), c.isRussia) << c.body;
  }
}

TEST_F(GetRegionTest, WaitsTwoRealSecondsEvenWhilePaused) {
  server.respond("/ip", 200, "2001:db8::1");
  // An IPv6 address goes into the path as it is, colons included.
  server.respond("/geo/2001:db8::1/json/", 200, R"({"country_name": "Russia"})");
  w.e->clock().setTimeScale(0.f);
  w.spawn<GetRegion>("Region");
  // Game time stands still at scale 0, so the wait can only end on real time, and at 1.9 seconds
  // it must not have ended yet.
  w.seconds(1.9);
  EXPECT_EQ(server.requestCount("/ip"), 0u);
  ASSERT_TRUE(w.pumpUntil([&] { return w.e->store().getInt("IsRussia") == 1; }));
  EXPECT_EQ(server.requestCount("/ip"), 1u);
}

TEST_F(GetRegionTest, PublicIpAnswersThatAreNotAddressesEndTheLookup) {
  const char* bodies[] = {"", "<html><head><title>502 Bad Gateway</title></head></html>", "203.0.113.5, 10.0.0.1",
                          "../../etc/passwd", "{\"ip\": \"203.0.113.5\"}"};
  for (const char* body : bodies) {
    w.log.clear();
    // The lookup must leave this 1 alone; storing 0 for an unknown country would show up below.
    w.e->store().setInt("IsRussia", 1);
    server.respond("/ip", 200, body, "text/html");
    lookup();
    EXPECT_TRUE(w.logged("Failed to get IP address")) << body;
    EXPECT_EQ(w.e->store().getInt("IsRussia"), 1) << body;
  }
  EXPECT_TRUE(server.requests().size() == 5u);  // nothing went to the geolocation service
}

TEST_F(GetRegionTest, FailedRequestsKeepThePreviousValue) {
  struct Case {
    const char* name;
    std::function<void(LocalHttpServer&)> setup;
    const char* line;
  } cases[] = {
      {"ip 500", [](LocalHttpServer& s) { s.respond("/ip", 500, "203.0.113.5"); }, "Failed to get IP address"},
      {"ip stalls", [](LocalHttpServer& s) { s.stallBeforeAnything("/ip"); }, "Failed to get IP address"},
      {"geo 404",
       [](LocalHttpServer& s) {
         s.respond("/ip", 200, "203.0.113.5");
         // The body is a proper answer, so the 404 alone has to turn it into a failure.
         s.respond("/geo/203.0.113.5/json/", 404, R"({"country_name": "Turkey"})");
       },
       "Failed to get country data"},
      {"geo not json",
       [](LocalHttpServer& s) {
         s.respond("/ip", 200, "203.0.113.5");
         s.respond("/geo/203.0.113.5/json/", 200, "<html>rate limited</html>");
       },
       "Failed to get country data"},
      {"geo array",
       [](LocalHttpServer& s) {
         s.respond("/ip", 200, "203.0.113.5");
         s.respond("/geo/203.0.113.5/json/", 200, R"([{"country_name": "Turkey"}])");
       },
       "Failed to get country data"},
      {"geo slow",
       [](LocalHttpServer& s) {
         s.respond("/ip", 200, "203.0.113.5");
         s.slowBody("/geo/203.0.113.5/json/", R"({"country_name": "Turkey"})", std::chrono::milliseconds(300));
       },
       "Failed to get country data"},
  };
  // Each case stores 1 first, and where a country is sent it is Turkey, which would store 0 if the
  // failed answer were used. A remaining 1 therefore shows that the answer was dropped.
  for (const auto& c : cases) {
    // A new server per case carries over no responses from the case before, so both urls are set
    // again.
    LocalHttpServer s;
    c.setup(s);
    w.e->settings().set(game::kPublicIpUrlKey, s.url("/ip"));
    w.e->settings().set(game::kGeoLocationUrlKey, s.url("/geo/"));
    w.log.clear();
    w.e->store().setInt("IsRussia", 1);
    lookup();
    EXPECT_TRUE(w.logged(c.line)) << c.name;
    EXPECT_EQ(w.e->store().getInt("IsRussia"), 1) << c.name;
  }
}

TEST_F(GetRegionTest, NetworkOffOnAFreshInstallKeepsReadingZero) {
  LocalHttpServer gone;
  w.e->settings().set(game::kPublicIpUrlKey, gone.url("/ip"));
  gone.stop();
  lookup();
  EXPECT_TRUE(w.logged("Failed to get IP address"));
  // Asks for the key itself, because getInt reads 0 for a missing key as well as for a stored 0.
  EXPECT_FALSE(w.e->store().hasKey("IsRussia"));
}

}  // namespace
