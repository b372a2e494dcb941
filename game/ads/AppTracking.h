#pragma once
// The consent (privacy) form flow of the first ad network's consent facility: refresh the
// consent information and, while the facility says consent is required, show its form.
// Nothing waits for it; errors are logged and end that pass of the flow.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "sdk/consent/consent.h"

namespace game {

class AppTracking : public engine::Behaviour {
 public:
  bool Manual = false;  // set: the flow only starts when something calls ShowTracking

  static AppTracking* Instance() { return _Instance.get(); }

  void onCreated() override;
  void onStart() override;

  void ShowTracking();
  void OnConsentInfoUpdated(const sdk::consent::FormError* error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<sdk::consent::ConsentForm> form, const sdk::consent::FormError* error);
  void OnShowForm(const sdk::consent::FormError* error);

  const std::shared_ptr<sdk::consent::ConsentForm>& consentForm() const { return _consentForm; }

 private:
  engine::Routine StartAfterDelay();

  std::shared_ptr<sdk::consent::ConsentForm> _consentForm;
  static inline engine::Ref<AppTracking> _Instance;
};

}  // namespace game
