// The "Choose Selection Criteria" form (1700): the vision, object and date
// criteria of the object search, and the buttons that build a new list, add
// to the current one or remove matching objects from it.
#pragma once

#include <cstdint>

#include "drawing/draw.h"

enum SelectionCriteriaCtl : int {
  kCritNightTrip = 1699,
  kCritVisibilityTrigger = 1701,
  kCritVisibilityList = 1702,
  kCritEyepieceTrigger = 1703,
  kCritEyepieceList = 1704,
  kCritMagnitudeTrigger = 1705,
  kCritMagnitudeList = 1706,
  kCritTypeTrigger = 1707,
  kCritTypeList = 1708,
  kCritConstTrigger = 1709,
  kCritConstList = 1710,
  kCritElevationTrigger = 1711,
  kCritElevationList = 1712,
  kCritDateLabel = 1713,
  kCritTimeLabel = 1714,
  kCritNow = 1715,
  kCritCatalogTrigger = 1716,
  kCritCatalogList = 1717,
  kCritBack = 1718,
  kCritAdd = 1719,
  kCritRemove = 1720,
  kCritNew = 1722,
  kCritInfo = 1723,
  kCritTrashBoth = 1725,
  kCritTrashVision = 1726,
  kCritTrashObject = 1727,
  kCritTitle = 8013,
};

// Registers the form and its template with the switcher.
void RegisterSelectionCriteriaForm();

// Reads the open form's popups into selectionCriteria. The date and time
// fields show the list's moment (ListMoment), which the form's date dialog,
// Now and the night trip set.
void ReadSelectionCriteria();
// The form's actions by control id; 1 when the id is one of them.
int SelectionCriteriaHandleControl(int id);

// The eyepiece popup shows row `selection`: noneText for 0, else the
// eyepiece's label without its code, then "-<focal>".
void SetEyepiecePopup(int selection, int triggerId, int listId, const char* noneText);
// One row of an eyepiece list: "None", or label, focal length and field.
void EyepieceListDrawRow(int16_t row, const Rectangle* bounds, int selected);

// The search's progress box and its stop key, installed as selection services.
void DrawSearchProgress(const char* title, const char* second, int narrow);
bool SearchStopRequested();
