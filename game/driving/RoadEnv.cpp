#include "game/driving/RoadEnv.h"
