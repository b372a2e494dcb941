/*
 * Drives AppTracking through a consent simulation whose delays, region and user answer are set
 * beforehand. A pass asks for a status update, loads a form if one is available, shows it while
 * consent is required and, once it is dismissed, loads a fresh form and decides again. An error
 * ends the pass with a log line, and answers that arrive after the component is destroyed have no
 * effect.
 */
#include "game/ads/AppTracking.h"

#include <gtest/gtest.h>

#include "ads/ad_test_fixture.h"
#include "sdk/consent/consent.h"
#include "sdk/core/sdk_host.h"

namespace {

using ad_test::AdWorld;
using game::AppTracking;
using sdk::consent::ConsentInformation;
using sdk::consent::ConsentStatus;

class AppTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& sim = info().simulation();
    sim.inRegion = true;
    sim.updateLatency = 0.2;
    sim.formLatency = 0.2;
    sim.formSeconds = 1.0;
    sim.answer = "consent";
  }
  ConsentInformation& info() { return ConsentInformation::of(*w.e); }

  AdWorld w;
};

TEST_F(AppTrackingTest, StartsFourGameSecondsAfterItsSceneStarts) {
  w.spawn<AppTracking>("Tracking");
  // 3.9 seconds stays just short of the delay and 0.2 more goes just past it, which pins the start
  // between 3.9 and 4.1.
  w.seconds(3.9);
  EXPECT_EQ(info().updatesRequested(), 0);
  w.seconds(0.2);
  EXPECT_EQ(info().updatesRequested(), 1);
}

TEST_F(AppTrackingTest, ManualWaitsForSomeoneToAsk) {
  auto& tracking = w.spawn<AppTracking>("Tracking", [](AppTracking& t) { t.Manual = true; });
  w.seconds(10);
  EXPECT_EQ(info().updatesRequested(), 0);
  tracking.ShowTracking();
  w.seconds(1);
  EXPECT_EQ(info().updatesRequested(), 1);
}

TEST_F(AppTrackingTest, RequiredConsentShowsTheFormAndAFreshFormIsLoadedButNotShownOnceObtained) {
  w.spawn<AppTracking>("Tracking");
  // The start at 4 seconds plus 0.2 for the update and 0.2 for the form puts it on screen at about
  // 4.4. It stays for 1 second, so it is still up at 4.5.
  w.seconds(4.5);
  EXPECT_EQ(info().consentStatus(), ConsentStatus::Required);
  EXPECT_EQ(info().formsShown(), 1);
  EXPECT_TRUE(sdk::isShowingFullScreen(*w.e));
  auto firstForm = AppTracking::Instance()->consentForm();
  ASSERT_TRUE(firstForm);
  w.seconds(3);  // the form is answered and dismissed
  EXPECT_EQ(info().consentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(sdk::isShowingFullScreen(*w.e));
  EXPECT_EQ(info().formsShown(), 1);
  // A different form while formsShown is still 1: the replacement was loaded but held back, as
  // consent had been obtained.
  EXPECT_NE(AppTracking::Instance()->consentForm(), firstForm);
  EXPECT_FALSE(w.logged("Consent error"));
}

TEST_F(AppTrackingTest, ClosedWithoutAnswerIsShownAgainWhileStillRequired) {
  info().simulation().answer = "close";
  w.spawn<AppTracking>("Tracking");
  w.seconds(8);
  EXPECT_EQ(info().consentStatus(), ConsentStatus::Required);
  // The first form closes at about 5.4 seconds, which leaves time for another. The check is a
  // lower bound because showing repeats for as long as consent is required.
  EXPECT_GE(info().formsShown(), 2);
}

TEST_F(AppTrackingTest, OutsideTheRegionNothingIsShown) {
  info().simulation().inRegion = false;
  w.spawn<AppTracking>("Tracking");
  w.seconds(6);
  EXPECT_EQ(info().consentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(AppTracking::Instance()->consentForm());  // loaded, since one is available
  EXPECT_EQ(info().formsShown(), 0);
}

TEST_F(AppTrackingTest, FacilityErrorsAreLoggedAndEndThePass) {
  struct Case {
    const char* name;
    void (*setup)(sdk::consent::ConsentSimulation&);
    int formsShown;
  } cases[] = {
      {"update", [](sdk::consent::ConsentSimulation& s) { s.updateError = "no network"; }, 0},
      {"load", [](sdk::consent::ConsentSimulation& s) { s.formLoadError = "form server down"; }, 0},
      {"show", [](sdk::consent::ConsentSimulation& s) { s.showError = "cannot present"; }, 0},
  };
  for (const auto& c : cases) {
    // A world per case keeps errors and counts apart. The fixture's set-up doesn't reach it, so
    // region and delays are set again.
    AdWorld world;
    auto& consent = ConsentInformation::of(*world.e);
    consent.simulation().inRegion = true;
    consent.simulation().updateLatency = 0.1;
    consent.simulation().formLatency = 0.1;
    c.setup(consent.simulation());
    world.spawn<AppTracking>("Tracking");
    world.seconds(8);
    EXPECT_TRUE(world.logged("Consent error")) << c.name;
    // The count is 0 even for the "show" case: a form that can't be presented doesn't count as
    // shown.
    EXPECT_EQ(consent.formsShown(), c.formsShown) << c.name;
  }
}

TEST_F(AppTrackingTest, AnswersAfterTheComponentIsGoneAreIgnored) {
  auto& tracking = w.spawn<AppTracking>("Tracking", [](AppTracking& t) { t.Manual = true; });
  tracking.ShowTracking();
  // The update takes 0.2 seconds, so the component is gone while the answer is still on its way;
  // it arrives during the 3 seconds below.
  w.e->destroy(tracking.object());
  w.seconds(3);
  EXPECT_EQ(AppTracking::Instance(), nullptr);
  EXPECT_EQ(info().formsShown(), 0);
}

TEST_F(AppTrackingTest, FirstInstanceIsShared) {
  auto& first = w.spawn<AppTracking>("Tracking", [](AppTracking& t) { t.Manual = true; });
  w.spawn<AppTracking>("Tracking2", [](AppTracking& t) { t.Manual = true; });
  EXPECT_EQ(AppTracking::Instance(), &first);
}

}  // namespace
