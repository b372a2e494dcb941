#include "game/driving/SteeringWheel.h"
