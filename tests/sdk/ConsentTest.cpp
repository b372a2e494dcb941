// The consent facility's stand-in, along the paths the game's consent flow takes:
// update, form available, load, show while required, dismissal, reload, errors.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "sdk/consent/consent.h"
#include "sdk/core/sdk_host.h"
#include "sdk_test_engine.h"

using namespace sdk::consent;
using sdk_test::SdkEngine;

namespace {

// Runs the consent flow on simulated time and compares the steps it took with an expected list.
// runFlow asks for an update, whose callback hands over to loadForm; that loads a form, shows it
// while consent is required, and calls itself again after a dismissal. Both write into one Flow,
// which the callbacks hold by reference, so it and the engine must outlive them. The later tests
// call the consent interface directly, to check input, stored answers, debug geography and errors.
struct Flow {
  std::vector<std::string> steps;
  // Becomes true if a callback runs while the engine is not inside a frame, and stays true because
  // it is only ever or-ed.
  bool outside = false;
};

// The game's flow: update; if a form is available load it; show it while consent is
// required; after a clean dismissal load a fresh one.
void runFlow(SdkEngine& t, Flow& flow, int maxShows = 3);

// Each dismissal loads another form with one show fewer left, so a limit of n allows up to n shows
// and n + 1 loads. Any error ends the chain, as nothing further is requested after it.
void loadForm(SdkEngine& t, Flow& flow, int showsLeft) {
  ConsentForm::load(t.e, [&t, &flow, showsLeft](std::shared_ptr<ConsentForm> form, const FormError* error) {
    flow.outside |= !t.inFrame;
    if (error) {
      flow.steps.push_back("load error " + error->message);
      return;
    }
    flow.steps.push_back("form loaded");
    // The check comes after the step is recorded: a form is loaded even when it will not be shown,
    // and "form loaded" is then the last step.
    if (ConsentInformation::of(t.e).consentStatus() != ConsentStatus::Required || showsLeft == 0) return;
    flow.steps.push_back("show");
    form->show([&t, &flow, showsLeft](const FormError* e) {
      flow.outside |= !t.inFrame;
      if (e) {
        flow.steps.push_back("show error " + e->message);
        return;
      }
      flow.steps.push_back(std::string("dismissed, status ") + toString(ConsentInformation::of(t.e).consentStatus()));
      loadForm(t, flow, showsLeft - 1);
    });
  });
}

void runFlow(SdkEngine& t, Flow& flow, int maxShows) {
  ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  ConsentInformation::of(t.e).update(params, [&t, &flow, maxShows](const FormError* error) {
    flow.outside |= !t.inFrame;
    if (error) {
      flow.steps.push_back("update error " + error->message);
      return;
    }
    auto& info = ConsentInformation::of(t.e);
    flow.steps.push_back(std::string("updated, status ") + toString(info.consentStatus()));
    if (info.isConsentFormAvailable()) loadForm(t, flow, maxShows);
  });
  // Steps time until the chain has run out, since the callbacks only fire while frames run.
  // Nothing is pressed here, so a shown form has to be answered by the simulation itself.
  t.seconds(20);
}

}  // namespace

TEST(ConsentFlow, PathsByRegionAndConfiguredFailures) {
  struct Case {
    const char* name;
    void (*setup)(ConsentSimulation&);
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"outside the region: form loads, is not shown",
       [](ConsentSimulation& s) { s.inRegion = false; },
       {"updated, status not_required", "form loaded"}},
      {"inside the region: shown once, then obtained",
       [](ConsentSimulation& s) { s.inRegion = true; },
       {"updated, status required", "form loaded", "show", "dismissed, status obtained", "form loaded"}},
      {"closed without a choice: shown again while required",
       [](ConsentSimulation& s) {
         // Closing without a choice leaves the status at required, so only the limit of two shows
         // ends the loop. The expected steps hold two shows and a third load, which finds no shows
         // left.
         s.inRegion = true;
         s.answer = "close";
       },
       {"updated, status required", "form loaded", "show", "dismissed, status required", "form loaded", "show",
        "dismissed, status required", "form loaded"}},
      {"no form set up", [](ConsentSimulation& s) { s.formAvailable = false; }, {"updated, status not_required"}},
      {"update fails",
       [](ConsentSimulation& s) { s.updateError = "Network unreachable."; },
       {"update error Network unreachable."}},
      {"form load fails",
       [](ConsentSimulation& s) {
         s.inRegion = true;
         s.formLoadError = "Form could not be loaded.";
       },
       {"updated, status required", "load error Form could not be loaded."}},
      {"show fails",
       [](ConsentSimulation& s) {
         s.inRegion = true;
         s.showError = "Form could not be shown.";
       },
       {"updated, status required", "form loaded", "show", "show error Form could not be shown."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    // The simulation is configured before the flow starts, so the first update already sees the
    // case's settings.
    c.setup(ConsentInformation::of(t.e).simulation());
    Flow flow;
    runFlow(t, flow, 2);
    EXPECT_EQ(flow.steps, c.steps);
    EXPECT_FALSE(flow.outside);
  }
}

TEST(ConsentFlow, TheFormHoldsTheScreenUntilAnswered) {
  SdkEngine t;
  auto& info = ConsentInformation::of(t.e);
  info.simulation().inRegion = true;
  info.simulation().formSeconds = 0;  // only input answers it
  bool updated = false;
  info.update({}, [&](const FormError*) { updated = true; });
  t.seconds(1);
  ASSERT_TRUE(updated);
  std::shared_ptr<ConsentForm> form;
  ConsentForm::load(t.e, [&](std::shared_ptr<ConsentForm> f, const FormError*) { form = f; });
  t.seconds(1);
  ASSERT_TRUE(form);
  bool dismissed = false;
  form->show([&](const FormError*) { dismissed = true; });
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  EXPECT_TRUE(t.traced("ad shown consent form"));
  // With formSeconds at 0, waiting must not answer the form, however long it stays up.
  t.seconds(10);
  EXPECT_FALSE(dismissed);
  t.e.input().beginFrame();
  // The touch going down is enough to answer the form; no release is sent.
  t.e.input().touchBegin(1, {100.f, 100.f});
  t.frames(1);
  EXPECT_TRUE(dismissed);
  EXPECT_TRUE(t.traced("ad hidden consent form watched"));
  EXPECT_EQ(info.consentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(info.canRequestAds());

  std::string again;
  // A form object can be shown once. The second show reports an error through its callback, and
  // the count of shown forms stays at 1.
  form->show([&](const FormError* e) { again = e ? e->message : "no error"; });
  t.frames(1);
  EXPECT_EQ(again, "The consent form has already been shown.");
  EXPECT_EQ(info.formsShown(), 1);
}

TEST(ConsentState, TheAnswerSurvivesARestartAndResetForgetsIt) {
  // The process id keeps runs at the same time out of each other's folder, and removing it first
  // clears what an earlier run may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("korvanta-consent-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // Each block is one run of the game on the same folder. The engine goes away at the end of its
    // block, before the next one opens the folder, so the answer can only carry over through what
    // was stored there.
    SdkEngine t(engine::EngineConfig{1, dir.string()});
    ConsentInformation::of(t.e).simulation().inRegion = true;
    Flow flow;
    runFlow(t, flow, 1);
    ASSERT_EQ(ConsentInformation::of(t.e).consentStatus(), ConsentStatus::Obtained);
  }
  {
    SdkEngine t(engine::EngineConfig{1, dir.string()});
    auto& info = ConsentInformation::of(t.e);
    // The region is set again because this is a new engine. With consent already obtained, the
    // flow loads a form but does not show it, even inside the region.
    info.simulation().inRegion = true;
    EXPECT_EQ(info.consentStatus(), ConsentStatus::Obtained) << "known before the first update";
    Flow flow;
    runFlow(t, flow);
    EXPECT_EQ(flow.steps, (std::vector<std::string>{"updated, status obtained", "form loaded"}));
    info.reset();
    EXPECT_EQ(info.consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(info.isConsentFormAvailable());
  }
  {
    SdkEngine t(engine::EngineConfig{1, dir.string()});
    // A third start has to find nothing: the reset must clear the stored answer and not just the
    // one in memory.
    EXPECT_EQ(ConsentInformation::of(t.e).consentStatus(), ConsentStatus::Unknown);
  }
  std::filesystem::remove_all(dir);
}

TEST(ConsentState, DebugGeographyAndPrivacyOptions) {
  SdkEngine t;
  auto& info = ConsentInformation::of(t.e);
  info.simulation().inRegion = false;
  EXPECT_EQ(info.privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
  ConsentRequestParameters params;
  // The debug geography wins over the simulated region, which was set to outside above; without it
  // the status would not become required.
  params.debugSettings.geography = DebugGeography::Eea;
  info.update(params, nullptr);
  t.seconds(1);
  EXPECT_EQ(info.consentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(info.canRequestAds());
  EXPECT_EQ(info.privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);

  bool done = false;
  // done turns true only when the callback comes without an error. The form is expected on screen
  // as soon as the call returns, with no frame in between.
  ConsentForm::showPrivacyOptionsForm(t.e, [&](const FormError* e) { done = e == nullptr; });
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  t.seconds(5);
  EXPECT_TRUE(done);

  // The same parameters are sent again with the other geography, and the new update replaces the
  // earlier status. Asking for the options form now ends in an error instead of a form.
  params.debugSettings.geography = DebugGeography::NotEea;
  info.update(params, nullptr);
  t.seconds(1);
  EXPECT_EQ(info.consentStatus(), ConsentStatus::NotRequired);
  std::string error;
  ConsentForm::showPrivacyOptionsForm(t.e, [&](const FormError* e) { error = e ? e->message : ""; });
  t.frames(1);
  EXPECT_EQ(error, "Privacy options are not required.");
}

TEST(ConsentState, LoadingAFormBeforeAnyUpdateFails) {
  SdkEngine t;
  std::string error;
  // On failure the callback gets a null form along with the error, so callers must look at the
  // error before using the form.
  ConsentForm::load(t.e, [&](std::shared_ptr<ConsentForm> f, const FormError* e) {
    EXPECT_FALSE(f);
    error = e ? e->message : "";
  });
  t.seconds(1);
  EXPECT_EQ(error, "The consent information has not been updated.");
}
