/*
 * Runs the consent flow as a chain of callbacks: update the information, load a form, show it if
 * consent is required, then load again once it is dismissed. Each step starts the next only when
 * it received no error.
 */
#include "game/ads/AppTracking.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

namespace {
using sdk::consent::ConsentForm;
using sdk::consent::ConsentInformation;
using sdk::consent::FormError;

void logError(const FormError& error) {
  engine::Log::error("Consent error " + std::to_string(error.code) + ": " + error.message);
}
}  // namespace

void AppTracking::onCreated() {
  // The first living component keeps the slot; a later one does not replace it.
  if (!_Instance) _Instance = this;
}

void AppTracking::onStart() {
  if (!Manual) startRoutine(StartAfterDelay());
}

engine::Routine AppTracking::StartAfterDelay() {
  co_await engine::waitGameSeconds(4);
  ShowTracking();
}

// The facility answers from its queue, possibly after this component is gone; the
// answers come back through a checked reference.
void AppTracking::ShowTracking() {
  sdk::consent::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  engine::Ref<AppTracking> self(this);
  ConsentInformation::of(engine()).update(request, [self](const FormError* error) {
    if (auto* t = self.get()) t->OnConsentInfoUpdated(error);
  });
}

void AppTracking::OnConsentInfoUpdated(const FormError* error) {
  if (error) {
    logError(*error);
    return;
  }
  // With no form available the flow ends here and nothing is shown.
  if (ConsentInformation::of(engine()).isConsentFormAvailable()) LoadConsentForm();
}

void AppTracking::LoadConsentForm() {
  engine::Ref<AppTracking> self(this);
  ConsentForm::load(engine(), [self](std::shared_ptr<ConsentForm> form, const FormError* error) {
    if (auto* t = self.get()) t->OnLoadConsentForm(std::move(form), error);
  });
}

void AppTracking::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, const FormError* error) {
  if (error) {
    logError(*error);
    return;
  }
  // Stored before it is shown, so the form keeps an owner while it is on screen; the next
  // successful load replaces it.
  _consentForm = std::move(form);
  // The status is read again for each loaded form, so a reload after dismissal shows the form
  // again only while consent is still required.
  if (_consentForm && ConsentInformation::of(engine()).consentStatus() == sdk::consent::ConsentStatus::Required) {
    engine::Ref<AppTracking> self(this);
    _consentForm->show([self](const FormError* dismissError) {
      if (auto* t = self.get()) t->OnShowForm(dismissError);
    });
  }
}

void AppTracking::OnShowForm(const FormError* error) {
  if (error) {
    logError(*error);
    return;
  }
  // Keeps a fresh form at hand; OnLoadConsentForm decides whether it is shown.
  LoadConsentForm();
}

}  // namespace game
