#pragma once
// Stand-in for the first network's user-consent facility: refresh the consent
// information with request parameters, read the consent status and whether a form is
// available, load the form and show it (it takes the screen like an ad until the user
// answers), reset, and the privacy-options form.
//
// Where the device is (inside or outside the consent region) comes from the
// configuration (assets/sdk/consent.json, the "sdk.consent" setting) or from the debug
// settings of a request. Inside the region consent is required until the user answers a
// form; the answer is kept in <dataDir>/sdk_consent.json (in memory when the engine has
// no data folder), so a later run reports consent as obtained. Outside the region it is
// not required. Every answer comes from the main-thread queue after a latency.
//
// The form on screen is traced as "shown consent form" / "hidden consent form".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

namespace sdk {
class SdkHost;
}

namespace sdk::consent {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* toString(ConsentStatus status);  // "unknown", "not_required", "required", "obtained"

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

enum FormErrorCode : int { kInternal = 1, kNetwork = 2, kInvalidOperation = 3, kTimeout = 4 };

struct FormError {
  int code = kInternal;
  std::string message;
};

// How the stand-in behaves; the configuration file sets it, tests may change it.
struct ConsentSimulation {
  bool inRegion = false;       // "geography": "eea" | "other"
  bool formAvailable = true;   // a form is set up for the app
  double updateLatency = 0.5;  // real seconds
  double formLatency = 0.5;
  double formSeconds = 4.0;        // the form is answered after this long on screen (<= 0: only by input)
  std::string answer = "consent";  // "consent" or "decline" obtain consent; "close" leaves it required
  std::string updateError;         // non-empty: every update fails with this message
  std::string formLoadError;       // non-empty: every form load fails with this message
  std::string showError;           // non-empty: every show fails with this message
};

using UpdateCallback = std::function<void(const FormError*)>;  // null: success

class ConsentInformation : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::ServiceClients;
  explicit ConsentInformation(engine::Engine& engine);
  static ConsentInformation& of(engine::Engine& engine);

  void update(const ConsentRequestParameters& parameters, UpdateCallback done);
  ConsentStatus consentStatus() const { return status_; }
  bool isConsentFormAvailable() const { return formReady_; }
  bool canRequestAds() const { return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired; }
  PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const;
  // Forgets the answer and the last update (also on disk).
  void reset();

  ConsentSimulation& simulation() { return sim_; }
  int updatesRequested() const { return updates_; }
  int formsShown() const { return formsShown_; }

  // Used by ConsentForm.
  engine::Engine& engine() const { return engine_; }
  SdkHost& host() const { return host_; }
  bool updatedOnce() const { return updated_; }
  void answered(const std::string& answer);
  void countFormShown() { ++formsShown_; }

 private:
  bool regionFor(const ConsentRequestParameters& parameters) const;
  void save() const;
  std::string filePath() const;

  engine::Engine& engine_;
  SdkHost& host_;
  ConsentSimulation sim_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool obtained_ = false;  // the user answered a form (kept across runs)
  bool region_ = false;    // of the last successful update
  bool updated_ = false;
  bool formReady_ = false;
  int updates_ = 0;
  int formsShown_ = 0;
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, const FormError*)>;
  using DismissCallback = std::function<void(const FormError*)>;  // null: dismissed without error

  // Fails when no form is available (no successful update yet, or none set up).
  static void load(engine::Engine& engine, LoadCallback done);
  // A form is shown once; a second show fails with an error.
  void show(DismissCallback onDismissed);
  // Loads and shows a form when consent is required; done at once (next pump) otherwise.
  static void loadAndShowIfRequired(engine::Engine& engine, DismissCallback done);
  // The privacy-options form, for users inside the region; an error elsewhere.
  static void showPrivacyOptionsForm(engine::Engine& engine, DismissCallback done);

 private:
  explicit ConsentForm(ConsentInformation& info) : info_(info) {}
  static void present(ConsentInformation& info, std::shared_ptr<ConsentForm> keep, DismissCallback done);

  ConsentInformation& info_;
  bool used_ = false;
};

}  // namespace sdk::consent
