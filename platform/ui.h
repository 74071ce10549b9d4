#pragma once
// The UI toolkit: canvases, rect transforms, images, text labels, buttons, scroll views,
// scrollbars, the safe area and the pointer-over-UI test. See platform/ui/ui_system.h for the
// frame order and the hit-test order, platform/ui/rect_transform.h for the coordinates.
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/signal.h"
#include "platform/ui/ui_system.h"
