#include "game/driving/GetPath.h"
