#pragma once
// Every key the game keeps in the store, in one place. The texts are what saved games
// hold (and what the trace and --print-store show): never change one, only add.
#include <string>

namespace game::keys {

// Progress and currencies.
inline constexpr const char* Budget = "Budget";
inline constexpr const char* Dias = "Dias";
inline constexpr const char* PointTotal = "PointTotal";
inline constexpr const char* Pass = "Pass";
inline constexpr const char* Driven = "Driven";
inline constexpr const char* drived = "drived";  // the continue point; absent when there is none
inline constexpr const char* LastFinished = "LastFinished";
inline constexpr const char* CityStart = "CityStart";
inline constexpr const char* CurrentCar = "CurrentCar";
inline constexpr const char* Colored = "Colored";
inline constexpr const char* carcol = "carcol";
inline constexpr const char* White = "White";
inline constexpr const char* Black = "Black";
inline constexpr const char* follower = "follower";
inline constexpr const char* RHour = "RHour";
inline constexpr const char* LName = "LName";                // the scene the loading screen loads next
inline constexpr const char* ControlsHint = "ControlsHint";  // the first drive's controls hint was shown

// "Car0" ... "Car8": the car is owned.
inline std::string Car(int number) { return "Car" + std::to_string(number); }

// Settings.
inline constexpr const char* Qual = "Qual";
inline constexpr const char* Steering = "Steering";
inline constexpr const char* Sens = "Sens";
inline constexpr const char* Hands = "Hands";
inline constexpr const char* Mirror = "Mirror";
inline constexpr const char* Bloom = "Bloom";
inline constexpr const char* Mute = "Mute";
inline constexpr const char* Resx = "Resx";
inline constexpr const char* Resy = "Resy";
// The desktop window (game/scenes/WindowSettings.h).
inline constexpr const char* FullScreen = "FullScreen";
inline constexpr const char* VSync = "VSync";
inline constexpr const char* FpsCap = "FpsCap";

// "Radio<n>": station n is enabled (presence only).
inline std::string Radio(int station) { return "Radio" + std::to_string(station); }

// The ad layer.
inline constexpr const char* Show_Ads = "Show_Ads";
inline constexpr const char* Miss_Second_Ad = "Miss_Second_Ad";
inline constexpr const char* LessAds = "LessAds";
inline constexpr const char* IsRussia = "IsRussia";
inline constexpr const char* AdsEnabled = "AdsEnabled";
inline constexpr const char* FirstPlay = "FirstPlay";
inline constexpr const char* showedsumo = "showedsumo";
inline constexpr const char* clickedsumo = "clickedsumo";
inline constexpr const char* Banner = "Banner";
inline constexpr const char* ToggleAO = "ToggleAO";

}  // namespace game::keys
