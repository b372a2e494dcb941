#pragma once
// Settings defaults of the placement policy's scene triggers.
namespace engine {
class Settings;
}

namespace game {

// The package of the maker's other game that the promotion panel links to.
inline constexpr const char* kPromotedGameKey = "ads.PromotedGame";

void registerAdPolicySettings(engine::Settings& settings);

}  // namespace game
