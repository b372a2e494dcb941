/*
 * Simulates a consent service: an update fixes the region and status, a form is loaded and shown,
 * and its closing records the answer. ConsentInformation holds the state, while ConsentForm runs
 * the form steps against it through the host's delayed queue and full-screen view. A successful
 * update has to come before a form can load. Whether the user has answered is kept on disk and
 * restored at construction, so it outlives the run.
 */
#include "sdk/consent/consent.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "sdk/core/ad_network_sim.h"
#include "sdk/core/json_file.h"
#include "sdk/core/sdk_host.h"

namespace sdk::consent {
namespace {

// Missing or wrongly typed members leave the simulation's current value in place and are not
// reported. A geography string other than "eea" counts as outside the region.
void applyConfig(ConsentSimulation& sim, const nlohmann::json& c) {
  auto text = [&](const char* key, std::string& out) {
    if (c.contains(key) && c[key].is_string()) out = c[key].get<std::string>();
  };
  auto number = [&](const char* key, double& out) {
    if (c.contains(key) && c[key].is_number()) out = c[key].get<double>();
  };
  if (c.contains("geography") && c["geography"].is_string()) sim.inRegion = c["geography"].get<std::string>() == "eea";
  if (c.contains("formAvailable") && c["formAvailable"].is_boolean())
    sim.formAvailable = c["formAvailable"].get<bool>();
  number("updateLatency", sim.updateLatency);
  number("formLatency", sim.formLatency);
  number("formSeconds", sim.formSeconds);
  text("answer", sim.answer);
  text("updateError", sim.updateError);
  text("formLoadError", sim.formLoadError);
  text("showError", sim.showError);
}

}  // namespace

const char* toString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "?";
}

ConsentInformation::ConsentInformation(engine::Engine& engine) : engine_(engine), host_(SdkHost::of(engine)) {
  applyConfig(sim_, loadNetworkConfig(engine, "consent"));
  const std::string path = filePath();
  if (!path.empty()) {
    const nlohmann::json saved = readJsonFile(path);
    // A saved answer sets the status to Obtained before any update in this run, so canRequestAds()
    // is true from the start, although updatedOnce() stays false.
    if (saved.is_object() && saved.value("answered", false) == true) obtained_ = true;
  }
  status_ = obtained_ ? ConsentStatus::Obtained : ConsentStatus::Unknown;
}

ConsentInformation& ConsentInformation::of(engine::Engine& engine) {
  if (auto* s = engine.system<ConsentInformation>()) return *s;
  return engine.addSystem<ConsentInformation>(engine);
}

std::string ConsentInformation::filePath() const {
  const std::string& dir = engine_.config().dataDir;
  return dir.empty() ? std::string() : (std::filesystem::path(dir) / "sdk_consent.json").string();
}

// The file exists only while an answer is held: without one, saving deletes it. An empty path
// means there is no data folder, and the answer then lives in memory alone.
void ConsentInformation::save() const {
  const std::string path = filePath();
  if (path.empty()) return;
  if (!obtained_) {
    removeFile(path);
    return;
  }
  writeJsonFile(path, nlohmann::json{{"answered", true}});
}

bool ConsentInformation::regionFor(const ConsentRequestParameters& p) const {
  switch (p.debugSettings.geography) {
    case DebugGeography::Eea: return true;
    case DebugGeography::NotEea: return false;
    case DebugGeography::Disabled: break;
  }
  return sim_.inRegion;
}

// The region is settled when the request is made, but the simulated error and form availability
// are read when the reply arrives, so changes made during the latency still count. The lambda
// holds this, so the object must still exist when the reply runs.
void ConsentInformation::update(const ConsentRequestParameters& parameters, UpdateCallback done) {
  ++updates_;
  const bool region = regionFor(parameters);
  host_.postAfter(sim_.updateLatency, [this, region, done = std::move(done)] {
    // A failed update leaves status, region and form availability as they were, so the result of
    // an earlier success stays usable.
    if (!sim_.updateError.empty()) {
      const FormError error{kNetwork, sim_.updateError};
      if (done) done(&error);
      return;
    }
    updated_ = true;
    region_ = region;
    // The region is checked first: outside it the status is NotRequired even when an answer is
    // stored. obtained_ itself is untouched, so a later update inside the region reports Obtained
    // again.
    status_ = !region ? ConsentStatus::NotRequired : obtained_ ? ConsentStatus::Obtained : ConsentStatus::Required;
    formReady_ = sim_.formAvailable;
    if (done) done(nullptr);
  });
}

// Depends on the region alone, not on the answer, so a user who has already answered can still
// open the privacy options.
PrivacyOptionsRequirementStatus ConsentInformation::privacyOptionsRequirementStatus() const {
  if (!updated_) return PrivacyOptionsRequirementStatus::Unknown;
  return region_ ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
}

void ConsentInformation::reset() {
  obtained_ = false;
  updated_ = false;
  region_ = false;
  formReady_ = false;
  status_ = ConsentStatus::Unknown;
  // With obtained_ already cleared, this call deletes the stored file; saving earlier would keep
  // the old answer.
  save();
}

void ConsentInformation::answered(const std::string& answer) {
  if (answer != "consent" && answer != "decline") return;  // closed without a choice
  // A refusal is an answer too, and only the fact of answering is stored, not which choice was
  // made.
  obtained_ = true;
  if (updated_ && region_) status_ = ConsentStatus::Obtained;
  save();
}

void ConsentForm::load(engine::Engine& engine, LoadCallback done) {
  ConsentInformation& info = ConsentInformation::of(engine);
  // The checks run after the latency, so an update that finishes while the form is loading is
  // enough for it to succeed.
  info.host().postAfter(info.simulation().formLatency, [&info, done = std::move(done)] {
    FormError error;
    if (!info.updatedOnce()) {
      error = {kInvalidOperation, "The consent information has not been updated."};
    } else if (!info.isConsentFormAvailable()) {
      error = {kInvalidOperation, "No consent form is available."};
    } else if (!info.simulation().formLoadError.empty()) {
      error = {kNetwork, info.simulation().formLoadError};
    } else {
      // The constructor is private, so std::make_shared cannot reach it. The shared_ptr is
      // required, as show() calls shared_from_this().
      if (done) done(std::shared_ptr<ConsentForm>(new ConsentForm(info)), nullptr);
      return;
    }
    if (done) done(nullptr, &error);
  });
}

// Shared by loaded forms and the privacy options; keep is null for the latter. Failures are posted
// rather than reported inside the call, so done does not run before the caller has returned.
void ConsentForm::present(ConsentInformation& info, std::shared_ptr<ConsentForm> keep, DismissCallback done) {
  auto failLater = [&info, done](int code, std::string message) {
    info.host().post([done, error = FormError{code, std::move(message)}] {
      if (done) done(&error);
    });
  };
  if (!info.simulation().showError.empty()) return failLater(kInternal, info.simulation().showError);
  FullScreenView view;
  view.network = "consent";
  view.format = "form";
  view.rules.holdSeconds = info.simulation().formSeconds;
  // Capturing keep holds the form alive while it is on screen, even if the caller drops its own
  // pointer.
  view.onClosed = [&info, keep, done](CloseReason) {
    info.answered(info.simulation().answer);
    if (done) done(nullptr);
  };
  if (!info.host().showFullScreen(std::move(view)))
    return failLater(kInvalidOperation, "Another full-screen view is already showing.");
  // Marked as used only once the host has accepted the view, so a form refused because of another
  // view can be shown again.
  if (keep) keep->used_ = true;
  info.countFormShown();
}

void ConsentForm::show(DismissCallback onDismissed) {
  if (used_) {
    info_.host().post([done = std::move(onDismissed)] {
      const FormError error{kInvalidOperation, "The consent form has already been shown."};
      if (done) done(&error);
    });
    return;
  }
  present(info_, shared_from_this(), std::move(onDismissed));
}

void ConsentForm::loadAndShowIfRequired(engine::Engine& engine, DismissCallback done) {
  ConsentInformation& info = ConsentInformation::of(engine);
  // An Unknown status also ends here: called before any update, this reports success without
  // showing a form.
  if (info.consentStatus() != ConsentStatus::Required) {
    info.host().post([done = std::move(done)] {
      if (done) done(nullptr);
    });
    return;
  }
  load(engine, [done](std::shared_ptr<ConsentForm> form, const FormError* error) {
    if (error) {
      if (done) done(error);
      return;
    }
    form->show(done);
  });
}

void ConsentForm::showPrivacyOptionsForm(engine::Engine& engine, DismissCallback done) {
  ConsentInformation& info = ConsentInformation::of(engine);
  if (info.privacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required) {
    info.host().post([done = std::move(done)] {
      const FormError error{kInvalidOperation, "Privacy options are not required."};
      if (done) done(&error);
    });
    return;
  }
  // Skips the loading step, so neither the form latency nor form availability plays a part here.
  present(info, nullptr, std::move(done));
}

}  // namespace sdk::consent
