#include "game/driving/RadioHudControls.h"
