// The observer log form (2600): the list of stored logs, and one log in new
// or edit mode filled in advance from the sky at the working date and time.
#pragma once

#include <cstdint>

#include "assist/obslog.h"

enum ObsLogControlId {
  kObsLogTitle = 8030,
  kObsLogInfo = 2601,
  kObsLogClose = 2602,
  kObsLogEdit = 2605,
  kObsLogNew = 2606,
  kObsLogDelete = 2607,
  kObsLogList = 2608,
  kObsLogDate = 2609,
  kObsLogTime = 2610,
  kObsLogNow = 2611,
  kObsLogObject = 2612,
  kObsLogShots = 2613,
  kObsLogFinder = 2614,
  kObsLogLocation = 2615,
  kObsLogComments = 2616,
  kObsLogTransparencyTrigger = 2617,
  kObsLogTransparencyList = 2618,
  kObsLogSeeingTrigger = 2619,
  kObsLogSeeingList = 2620,
  kObsLogVisualLimit = 2621,
  kObsLogDifficultyTrigger = 2622,
  kObsLogDifficultyList = 2623,
  kObsLogScope = 2624,
  kObsLogEyepieceTrigger = 2625,
  kObsLogEyepieceList = 2627,
  kObsLogFilter = 2628,
  kObsLogBrightnessTrigger = 2629,
  kObsLogBrightnessList = 2630,
  kObsLogObjectLabel = 2631,
  kObsLogCommentsLabel = 2632,
  kObsLogFilterLabel = 2633,
  kObsLogScopeLabel = 2634,
  kObsLogSeeingLabel = 2635,
  kObsLogTransparencyLabel = 2636,
  kObsLogDateLabel = 2637,
  kObsLogLocationLabel = 2638,
  kObsLogCancel = 2639,
  kObsLogSave = 2640,
  kObsLogVisualLimitLabel = 2641,
  kObsLogMemo = 2642,
};

// 0 list, 2 new log, 3 edit log; kept when the form closes.
extern int obsLogMode;
// Set by ObsLogOpenNew: save and cancel go back to the form before.
extern int obsLogReturnBack;
// The working date and time of the sky values.
extern ObsLogMoment obsLogDateTime;

// Opens the form on a new log that returns to the form before.
void ObsLogOpenNew();
// Shows the controls of obsLogMode and fills them.
void ObsLogSetMode();
// Fills the new/edit controls from the sky and obsLogRecord.
void ObsLogFillForm();
// The form's actions by control id; 1 when handled.
int ObsLogHandleControl(int controlId);
// The picture name of the shots link ("20131215M42"), empty without an object.
void ObsLogShotName(char* out, int outSize, int year, int month, int day, const char* object);

// Registers the form and gives the program the log's entries (the chart's
// new log, the record freed at the stop).
void InstallObserverLog();
