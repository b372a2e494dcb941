#pragma once
// A game controller made by SDL itself: its virtual joystick with a full controller's axes
// and buttons, which SDL maps as a game controller, so the pad code meets SDL's own events
// without hardware.
#include <SDL.h>

namespace platform_test {

// The new pad's device index, or -1 (SDL_GetError says why). `rumble` hears every rumble
// request the game sends it.
inline int attachVirtualPad(int (*rumble)(void*, Uint16 low, Uint16 high)) {
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "Korvanta Test Pad";
  d.Rumble = rumble;
  return SDL_JoystickAttachVirtualEx(&d);
}

}  // namespace platform_test
