#include "game/driving/MobileInputs.h"
