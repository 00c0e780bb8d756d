// The three checklist pages (2200 "CheckList 1/3", 2203 "CheckList 2/3",
// 2206 "CheckList 3/3"): what to bring for an observing night, each item with
// a check box, and on the third page five items the user names. The marks
// last for the run of the program; the five names are kept in the
// preferences.
#pragma once

#include <cstdint>

enum ChecklistControl {
  kCheckOk1Button = 2201,
  kCheckNext1Button = 2202,
  kCheckPrev2Button = 2204,
  kCheckNext2Button = 2205,
  kCheckPrev3Button = 2207,
  kCheckTitle = 2208,
  kCheckFirstBox = 2210,      // 2210 .. 2241, in the order of checklistMarks
  kCheckFirstItemField = 2242,  // 2242 .. 2246, the personal items
  kCheckGroup1Label = 2247,
  kCheckGroup2Label = 2248,
  kCheckInfoButton = 1493,
  kCheckFirstItemText = 2250,  // the text of box 2210 + i is 2250 + i
};

constexpr int kChecklistMarkCount = 32;
extern int32_t checklistMarks[kChecklistMarkCount];

void RegisterChecklistForms();
