// The Moon map (form 6020): the Moon lit for the map's time, whole or as the
// 960-pixel map under the pen, its features named by a tap or a list. The
// map's time is its own: the program's moment until the keys or the map's
// date box move it, and the program's moment again after a change of the
// program's moment, place or preferences.
#pragma once

#include "drawing/draw.h"

enum MoonMapControl {
  kMoonMapTitle = 6068,
  kMoonMapTypeTrigger = 6066,
  kMoonMapTypeList = 6067,
  kMoonMapHelpButton = 6069,
  kMoonMapBackButton = 6022,
  kMoonMapOrientTrigger = 5985,
  kMoonMapOrientList = 5986,
  kMoonMapPictureButton = 5983,
  kMoonMapInfoButton = 6021,
  kMoonMapFeatureTrigger = 6046,
  kMoonMapFeatureList = 6047,
  kMoonMapZoomOut = 6037,
  kMoonMapZoomIn = 6038,
  kMoonMapDateButton = 6039,
};

extern int moonMapZoom;         // 1 whole Moon, 2 the 960-pixel map
extern int moonMapOrientation;  // 0 as drawn, 1 top-bottom, 2 both, 3 left-right
extern int moonMapFlipX, moonMapFlipY;
extern int moonMapScrollX, moonMapScrollY;
extern int moonMapLastPenX, moonMapLastPenY;
extern int moonMapWidth, moonMapHeight, moonMapTop;
extern int moonMapDestX, moonMapDestY;
extern Rectangle moonMapView;
extern int moonMapYear, moonMapMonth, moonMapDay, moonMapHour, moonMapMinute;  // the map's time, local

// The map point (0..960) under a screen point of the view.
void MoonMapTapPoint(int x, int y, int* mx, int* my);
int MoonMapHandleControl(int id);
int MoonMapHandleKey(int key);
int MoonMapPenDown(int x, int y);
int MoonMapPenDrag(int x, int y);
int MoonMapPenUp(int x, int y);
void MoonMapTapFeature(int x, int y);
// The text of the information box of the selected feature ("" when none).
void MoonMapFeatureInfo(char* out, int outSize);

void RegisterMoonMapForm();
