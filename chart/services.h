// The chart form services: what the chart's drawing, taps and telescope mark
// ask of the forms that show the chart. The sky chart form installs its
// entries when it is registered; an empty entry is skipped (a tap then draws
// the chart with DrawSkyChart).
#pragma once

#include <string>
#include <vector>

struct ChartFormServices {
  // Timer 1 of the chart form (period in ms, 0 stops it) and the form switch.
  void (*scopeTimer)(int periodMs) = nullptr;
  void (*openForm)(int formId) = nullptr;
  // The redraw after a time step or a look-direction change, and the hit test
  // of the Horizon View look direction (x, y density-independent; 1 when
  // something was found and made the chart object).
  void (*redraw)() = nullptr;
  int (*hitTest)(int x, int y, int radius) = nullptr;
  // Called after a tap or drag that needs a full chart redraw.
  void (*tapRedraw)() = nullptr;
  void (*rebuildListPopups)() = nullptr;          // the list popups after a re-projection
  void (*setListSelection)(int position) = nullptr;  // the object list popup shows position
  // The picture box at the top left: keepPictureBox keeps the screen under
  // it after a full drawing; drawObjectPicture puts that screen back and draws
  // the current entry's picture on it when the entry has one (a tap that
  // moves to an entry without one leaves no picture of the last).
  void (*keepPictureBox)() = nullptr;
  void (*drawObjectPicture)() = nullptr;
  void (*showToolBar)(int show) = nullptr;
  // Called by ChangeNightMode before the night-mode box so that the sphere
  // maps of the planet views are loaded again, recoloured.
  void (*freeSphereMap)() = nullptr;
};
extern ChartFormServices chartForm;

void ResetChartFormServices();  // every entry empty again
// Appends "chartForm.<entry>" for each empty entry.
void ListEmptyChartFormServices(std::vector<std::string>* out);
