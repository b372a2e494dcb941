#pragma once
// The scene objects and tags the game's behaviours meet each other by. The texts are the
// game data's own (the trace and the tests name objects by them): never change one.
namespace game::names {

inline constexpr const char* RoadEngine = "RoadEngine";            // the play scene's road controller
inline constexpr const char* Canvas = "Canvas";                    // each scene's interface, with its controllers
inline constexpr const char* AdObj = "AdObj";                      // the banner holder, kept across loads
inline constexpr const char* CamRota = "CamRota";                  // the cabin camera's look-around holder
inline constexpr const char* Farlar = "Farlar";                    // the player car's headlights
inline constexpr const char* CarCruiseObject = "CarCruiseObject";  // the HUD's cruise notice
inline constexpr const char* InGameStations = "InGameStations";    // the radio's station set
inline constexpr const char* SpecialCheck = "SpecialCheck";        // the garage's main button image
inline constexpr const char* Hands = "Hands";                      // the driver's hands in the cabin
inline constexpr const char* Mirrors = "Mirrors";                  // the cabin's mirrors
inline constexpr const char* AccidentZone = "AccidentZone";        // an accident scene's trigger

}  // namespace game::names

namespace game::tags {

inline constexpr const char* Player = "Player";              // the player car
inline constexpr const char* Radios = "Radios";              // the radio's station set
inline constexpr const char* Hands = "Hands";                // receivers of the options' hands switch
inline constexpr const char* Mirrors = "Mirrors";            // receivers of the options' mirrors switch
inline constexpr const char* AccidentZone = "AccidentZone";  // what traffic and the player crash into

}  // namespace game::tags
