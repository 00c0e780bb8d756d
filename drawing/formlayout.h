// Drawing-layer helpers that reach into the window system: control bounds,
// moving controls by a layout delta, and the owner-draw adapter for lists.
#pragma once

#include "drawing/draw.h"
#include "platform/win/controls.h"
#include "platform/win/win.h"

// The control's window rectangle in screen coordinates; out is untouched when
// the control does not exist.
void GetObjectBounds(platform::HWND form, int ctlId, Rectangle* out);

// Moves a control by dx, dy within the form and grows it by dw, dh, repainting
// it; nothing when the control does not exist.
void MoveObject(platform::HWND form, int ctlId, int dx, int dy, int dw, int dh);

// Owner-draw adapter: fills the item in the selection or normal colours, makes
// the item's context the drawing target, calls drawFunc(item index, item
// bounds, selected) and then binds window with the same context.
using ListItemDrawFunc = void (*)(int16_t index, const Rectangle* bounds, int selected);
void DrawListItem(platform::HWND window, const platform::DrawItemStruct* item, ListItemDrawFunc drawFunc);
