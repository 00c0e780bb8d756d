// The scope control form (2400): the hand paddle. Four direction buttons and
// the arrow and page keys move the telescope while they are held, a speed
// popup, Stop and Ok; above them a live read-out of the telescope's place (a
// small sky field centred on it, its RA, Dec, azimuth and altitude), or for
// encoder boxes the encoder page with its refresh-rate popup.
#pragma once

#include "drawing/draw.h"
#include "platform/win/win.h"

// Controls of the form.
constexpr int kScopeTitle = 8019;
constexpr int kScopeSlewLabel = 138;
constexpr int kScopeSpeedTrigger = 2401;
constexpr int kScopeSpeedList = 2402;
constexpr int kScopeWestButton = 2396;
constexpr int kScopeEastButton = 2397;
constexpr int kScopeNorthButton = 2398;
constexpr int kScopeSouthButton = 2399;
constexpr int kScopeOkButton = 2403;
constexpr int kScopeStopButton = 2404;

// ---- state (program-wide) ----------------------------------------------------
extern int scopeSpeed;        // 0 Fast .. 3 Guide, kept across openings
extern int scopeChartZoom;    // the read-out field's zoom: Fast 6, Find 8, Center 9, Guide 10
extern int padRefreshMs;      // the position refresh while a direction is held
extern int padFromKey;        // 1 when the current hold came from a key
extern Rectangle scopeChartRect;

// The read-out: the four lines of text and the sky field around the
// telescope, both at the device clock. valid 0 (a failed read) erases the
// values and draws neither values nor field.
void DrawScopePosition(double raHours, double decDeg, int valid);

// What a tap of a control does: 1 when handled.
int ScopeControlHandleControl(int controlId);
// A key of the form: the four arrows and the two page keys start a hold; 1
// when the key was one of them.
int ScopeControlHandleKey(int virtualKey);

void RegisterScopeControlForm();
