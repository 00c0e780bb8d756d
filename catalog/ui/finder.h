// The Finder (form 2350, "FinderAssistant"): a catalog, then an entry of its
// list or a number typed on the keypad, and the object's information page
// with its position, visibility, rise and set, finder chart and Dreyer
// description; Sky shows it on the chart, Goto slews to it, the camera shows
// its picture.
#pragma once

#include <cstdint>

#include "state/arrays.h"
#include "drawing/draw.h"

// ---- control ids ----
enum FinderControl {
  kFinderCatalogTrigger = 2351,
  kFinderCatalogList = 2352,
  kFinderNumberField = 2353,
  kFinderOkButton = 2354,
  kFinderDigit0 = 2355,
  kFinderDigit1 = 2356,  // .. kFinderDigit1 + 8 the digit 9
  kFinderSkyButton = 2366,
  kFinderGotoButton = 2368,
  kFinderHelpButton = 2369,
  kFinderClearButton = 2371,
  kFinderFindButton = 2372,
  kFinderCameraButton = 2373,
  kFinderObjectTrigger = 2376,
  kFinderObjectList = 2377,
  kFinderGaugeButton = 2379,
  kFinderEphemerisButton = 2380,
  kFinderTitle = 8018,
};

extern NameList64 finderCatalogNames;
extern IntArray finderCatalogIds;
extern int32_t finderCatalogCount;
extern double finderApparentRa, finderApparentDec, finderAltitude, finderAzimuth;
extern int32_t finderDisplayWidth, finderDisplayHeight;
extern int32_t finderFirstPaint;

void FinderInit();
void FinderFillObjects();
void FinderObjectRowDraw(int16_t row, const Rectangle* bounds, int selected);
int FinderHandleControl(int id);
void FinderKeypadDigit(int digit);
void FinderParseDesignation(int drawAfter);
void FinderDrawInfo();
void FinderGoBack();

// A Tycho designation after "TYC" ("1234-567-1"): region x 100000 + star
// number into *identifier. False when it has not the region-star form.
bool ParseTychoDesignation(const char* text, int32_t* identifier);

// The picture name of the chosen object and its catalog (the information
// page's rule: a constellation by its row). False when it has none.
bool FinderPictureName(char* name, int size, int* catalog);

void RegisterFinderForm();
