/*
 * Forwards each enable to the policy's skip gate, if one lives.
 */
#include "game/ads/AdsCall.h"

#include "game/ads/AddsCalling.h"

namespace game {

void AdsCall::onEnabled() {
  if (auto* policy = AddsCalling::Instance()) policy->ShowAds();
}

}  // namespace game
