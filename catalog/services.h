// The selection services: what the catalog layer asks of the chart and the
// frame above it. The chart and the frame install them at the program's
// start-up; an empty entry is skipped (the adding of an object then falls
// back on the catalog's own AppendObjectToSelection).
#pragma once

#include <string>
#include <vector>

struct ObjectRecord;

struct SelectionServices {
  // The chart's adding of an object (it also projects the entry).
  int (*addObjectToSelection)(ObjectRecord* object, int category) = nullptr;
  // Tells the chart that the list changed, so it projects it again.
  void (*invalidateChartList)() = nullptr;
  // Puts the list view in its Transit order with times shown.
  void (*sortOrderTransit)() = nullptr;
  // Marks the chart's star hit buffer empty when the star catalogues open again.
  void (*clearStarHitBuffer)() = nullptr;
  // The form switcher that opens the Finder; until it is set OpenFinder only
  // prepares the state.
  void (*finderSwitchToForm)(int formId) = nullptr;
  // The search's progress box: a pass's title (and a second line), narrow for
  // the passes whose title is written further left; and whether the user holds
  // an arrow key to stop the object-database pass.
  void (*searchProgress)(const char* title, const char* second, int narrow) = nullptr;
  bool (*searchStopRequested)() = nullptr;
  // Stores the preferences (the imports keep a default data address they set).
  void (*savePrefs)() = nullptr;
  // The ephemeris assistant on an entry of a catalog from a date and time
  // (the Finder's Ephemeris button).
  void (*openEphemeris)(int index, int catalog, int year, int month, int day, int hour, int minute) = nullptr;
  // The picture view of an object's picture (name, catalog row), full screen or in a box.
  int (*showObjectImage)(const char* name, int x, int y, int width, int height, int fullScreen, int folderKind,
                         int catalog) = nullptr;
  // The memo import form over the open form while a data request waits
  // (fetchRunning, fetchBuffer): its Import puts the chosen memo's text into
  // the request's buffer. Returns when the user closed the form; the program
  // goes on painting and running its timers meanwhile.
  void (*runMemoImport)() = nullptr;
};
extern SelectionServices selectionServices;

void ResetSelectionServices();  // every entry empty again
// Appends "selectionServices.<entry>" for each empty entry.
void ListEmptySelectionServices(std::vector<std::string>* out);
