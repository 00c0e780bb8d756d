// What the forms' control tables and drawing share: the common window styles
// of their controls and the scaling of design pixels to the screen.
#pragma once

#include <cstdint>

#include "drawing/colors.h"
#include "platform/win/controls.h"
#include "platform/win/win.h"

// A control shown from the start.
constexpr uint32_t kVis = platform::WS_VISIBLE;
// A field that tells the form when it is tapped.
constexpr uint32_t kField = kVis | platform::SS_NOTIFY;
// The drop-down list of a popup or a plain one-column list.
constexpr uint32_t kListStyle = platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_NOCOLUMNHEADER |
                                platform::LVS_SHOWSELALWAYS | platform::WS_BORDER;

// Design pixels (96 dpi) to screen pixels, truncated.
inline int SX(double v) { return static_cast<int>(v * screenScaleX); }
inline int SY(double v) { return static_cast<int>(v * screenScaleY); }
