// The "Encoder Information" page of the scope control form for encoder
// boxes: the clock, the raw encoder counts, the current axis angles and, when
// an alignment and a GoTo target exist, the target's angles and how far the
// telescope must still be pushed. Also the refresh-rate choice that sets the
// form's timer 1 period.
#pragma once

#include "drawing/draw.h"
#include "platform/win/win.h"
#include "scope/encoder.h"

constexpr int kEncoderRefreshTrigger = 2305;  // popup trigger of the refresh rate
constexpr int kEncoderRefreshList = 2304;     // its list, rows 0..8
constexpr int kEncoderTimerId = 1;            // the scope control form's timer

// One step of the page in drawing order: an erase of the value area or a text.
struct EncoderPageItem {
  int erase;       // 1: erase rect; 0: draw text at x, y
  Rectangle rect;  // the erased value area (display pixels)
  int x, y;        // text position (display pixels)
  int font;        // FontId: 1 headings, 0 the rest
  char text[40];
};

constexpr int kEncoderPageMaxItems = 40;
struct EncoderPageLayout {
  int count;
  EncoderPageItem items[kEncoderPageMaxItems];
};

// Lays out the page for a computed state, in the 240 x 320 design scaled by
// screenScaleX and screenScaleY. Rows after the time row only when the box
// was read; the target rows only when a target is valid.
void EncoderPageBuildLayout(const EncoderInfo* info, EncoderPageLayout* out);

// Connects, reads the box and draws the page on the current drawing target
// (nothing when the connection fails).
void EncoderInfoDraw();

// Makes row (0..8; a row out of range keeps the present one) the refresh
// period, shows it on the form's trigger 2305 when the form has one, and
// restarts timer 1 of form with that period. -> the period in ms, 0 when form
// is not a window.
int SetEncoderRefreshRate(platform::HWND form, int row);
