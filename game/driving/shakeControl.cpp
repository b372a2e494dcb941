#include "game/driving/shakeControl.h"
