#pragma once
// The game's four scenes, by the names the loader and the stored "LName" use, in their
// build order (a scene may also be loaded by its number there).
namespace game::scene_names {

inline constexpr const char* Splash = "Splash";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Loading = "Loading";
inline constexpr const char* PlayScene = "PlayScene";

// Build number of the loading scene: the way into play and back to the menu.
inline constexpr int LoadingIndex = 2;

}  // namespace game::scene_names
