// What the frame and its base forms ask of the modules built above them: the
// sky chart (chart services) and the module forms (form services). Each module
// installs its entries from its install function at the program's start-up;
// an empty entry is skipped (a selection then stays empty, a view opens on its
// previous planet, nothing is freed that was never made).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rectangle;

struct ChartServices {
  void (*setBitmaps)(int on) = nullptr;
  void (*updateClock)(int force) = nullptr;
  void (*getMoonBitmap)(int year, int month, int day, int hour) = nullptr;
  void (*freeStarSprites)() = nullptr;
  void (*freeScopeBoxBitmaps)() = nullptr;
  // Every save of the colour page recomputes the chart colours.
  void (*setColours)() = nullptr;
  // Centres the chart on ra (hours), dec (degrees) at the program's moment.
  void (*centreOn)(float ra, float dec) = nullptr;
};
extern ChartServices chartServices;

struct FormServices {
  // Released at the program's stop by the forms that made them.
  void (*freeMoonFeatureList)() = nullptr;
  void (*freeMoonFeatureIndex)() = nullptr;
  void (*freeMoonSprites)() = nullptr;
  void (*obsLogFreeRecord)() = nullptr;
  void (*freeEventList)() = nullptr;
  void (*cameraLogFree)() = nullptr;
  // What the home form asks of the module forms.
  void (*offerRestoreAlignment)() = nullptr;
  void (*initSelectionContext)(int kindGroup, int catalog, int kind) = nullptr;
  void (*searchObjects)() = nullptr;
  void (*selectPlanetView)(int body) = nullptr;  // 4 Mars, 5 Jupiter, 6 Saturn
  void (*updateComets)(int mode) = nullptr;
  void (*updateTLEs)(int mode) = nullptr;
  void (*requestImageSync)() = nullptr;
  // The observer log opened on a new log by the chart's and the observing list's log buttons.
  void (*openNewObserverLog)() = nullptr;
  // The catalog forms' eyepiece popup and picture view, for the assistants.
  void (*setEyepiecePopup)(int selection, int triggerId, int listId, const char* noneText) = nullptr;
  void (*eyepieceListDrawRow)(int16_t row, const Rectangle* bounds, int selected) = nullptr;
  int (*showObjectImage)(const char* name, int x, int y, int width, int height, int fullScreen, int folderKind,
                         int catalog) = nullptr;
};
extern FormServices formServices;

void ResetChartServices();  // every entry empty again
void ResetFormServices();
// Append "chartServices.<entry>" / "formServices.<entry>" for each empty entry.
void ListEmptyChartServices(std::vector<std::string>* out);
void ListEmptyFormServices(std::vector<std::string>* out);
