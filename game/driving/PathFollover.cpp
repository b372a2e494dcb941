#include "game/driving/PathFollover.h"
