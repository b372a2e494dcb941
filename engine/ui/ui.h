#pragma once
// Everything game code needs to build HUDs and menus.
#include "engine/ui/image.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_modal.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text_fit.h"
