#pragma once
// Icons the game draws itself: white shapes on a clear ground, smoothed at the edges, so a
// UiImage tints them with its colour (white off, green on). An image whose sprite is
// "icon/<name>" shows one of them; the pictures are made once and shared.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/image.h"

namespace engine {

inline constexpr std::string_view kUiIconPrefix = "icon/";
inline constexpr int kUiIconSize = 96;  // pixels a side

// The icon of that name ("pause", "camera", ...), or null for a name there is none of.
std::shared_ptr<const Image> uiIcon(std::string_view name);
// The icon a sprite name stands for ("icon/pause"), or null for any other sprite.
std::shared_ptr<const Image> uiIconForSprite(std::string_view sprite);
// Every icon name, in a fixed order.
const std::vector<std::string_view>& uiIconNames();

}  // namespace engine
