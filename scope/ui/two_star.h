// The two-star alignment form (1300): two stars picked on the sky chart, the
// telescope's reading of each (or, without a drive, the reading computed from
// the star's place), the alignment made from them and kept in the
// preferences, and the offer to restore it within half a day.
#pragma once

#include "platform/win/win.h"

constexpr int kTwoStarTitle = 8003;
constexpr int kTwoStarHelp = 1323;
constexpr int kTwoStarTimeField = 1301;
constexpr int kTwoStarPick1 = 1303;
constexpr int kTwoStarPick2 = 1304;
constexpr int kTwoStarTime1 = 1305;
constexpr int kTwoStarTime2 = 1306;
constexpr int kTwoStarRa1 = 1307;
constexpr int kTwoStarRa2 = 1308;
constexpr int kTwoStarDec1 = 1309;
constexpr int kTwoStarDec2 = 1310;
constexpr int kTwoStarRead1 = 1311;
constexpr int kTwoStarRead2 = 1312;
constexpr int kTwoStarAxis2Of1 = 1313;
constexpr int kTwoStarAxis2Of2 = 1314;
constexpr int kTwoStarAxis1Of1 = 1315;
constexpr int kTwoStarAxis1Of2 = 1316;
constexpr int kTwoStarAxis1Caption = 1317;
constexpr int kTwoStarAxis2Caption = 1318;
constexpr int kTwoStarOk = 1319;
constexpr int kTwoStarClear = 1320;
constexpr int kTwoStarAlign = 1321;
constexpr int kTwoStarPlatformOff = 1344;
constexpr int kTwoStarPlatformOn = 1345;
constexpr int kTwoStarPlatformReset = 1346;

extern int alignPickFields[2];
extern int alignPickPending;     // 1 while a pick is handed to the chart, -1 none
extern int restoreOfferPending;  // 1 until the restore offer was made in this run

// Offers the stored alignment when it is less than half a day old and none is
// in force (once per run): Yes restores it, No forgets it.
void OfferRestoreAlignment();
// The stored alignment back into the working stars, solved again. 1 when solved.
int RestoreAlignment();

// The typed fields into the working stars.
void TwoStarParseFields();
// What a tap of a control does: 1 when handled.
int TwoStarAlignHandleControl(int controlId);

void RegisterTwoStarForm();
