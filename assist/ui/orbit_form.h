// The orbit assistant (form 2550): one comet or asteroid of the comet
// database on six pages (3D View, Sky View, Ephemeris, Best Dates, Brightest,
// Data) at a date and time of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "assist/orbitcalc.h"

enum OrbitCtl : int {
  kOrbitTitle = 8020,
  kOrbitPageTrigger = 2551,
  kOrbitPageList = 2552,
  kOrbitHelp = 2553,
  kOrbitClose = 2554,
  kOrbitZoomIn = 2555,
  kOrbitZoomOut = 2556,
  kOrbitDate = 2557,
  kOrbitTime = 2558,
  kOrbitClock = 2559,
  kOrbitInfo = 2580,
  kOrbitCometTrigger = 2561,
  kOrbitCometList = 2562,
  kOrbitMagList = 2547,
  kOrbitFovTrigger = 2548,
  kOrbitFovList = 2549,
  kOrbitStepTrigger = 2577,
  kOrbitStepList = 2578,
  kOrbitSave = 2575,
  kOrbitNew = 2579,
  kOrbitDelete = 2576,
  kOrbitSync = 2590,
  kOrbitImport = 2589,
  kOrbitCometMode = 2581,
  kOrbitAsteroidMode = 2582,
  kOrbitNameField = 2565,
  kOrbitYearField = 2566,
  kOrbitMonthField = 2567,
  kOrbitDayField = 2568,
  kOrbitDistanceField = 2569,
  kOrbitEField = 2570,
  kOrbitPeriField = 2571,
  kOrbitNodeField = 2572,
  kOrbitInclField = 2573,
  kOrbitMagField = 2574,
  kOrbitMeanAnomalyField = 2583,
};

// The assistant's state, kept while the program runs.
extern int orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, orbitSecond;  // year -1: not set yet
extern int dateStepIndex;       // into orbitDateSteps
extern const int orbitDateSteps[9];
extern int orbitElementMode;    // 1 comet, 0 asteroid
extern int orbit3DZoom;         // 1..7
extern int orbitViewAngles[3];
extern int skyZoom;
extern float skyAzimuth, skyAltitude;
extern int skyFoundIndex;
extern int orbitEraseOnUpdate;
extern std::vector<CometMagEntry> cometMagList;

void RegisterOrbitAssistantForm();

struct DrawWindow;
struct Rectangle;
// The 3D diagram of count objects seen by the three angles (degrees) at zoom,
// drawn into offscreen (null: the drawing target) and copied to the target.
void DrawOrbitDiagram(DrawWindow* offscreen, const Rectangle* rect, const Orbit3DObject* objects, int count,
                      int angle1, int angle2, int angle3, int zoom);

// The names' boxes the last diagram drew (x, y, width, height in the target's
// pixels): no two overlap and each lies inside the diagram; a name with no
// free place beside its object is left out.
struct OrbitLabelBox {
  int x, y, width, height;
};
extern std::vector<OrbitLabelBox> orbitLabelBoxes;

int OrbitFormUpdate(int index);
void OrbitFormHandleEvent(int id);
void OrbitKeyDown(int key);
void OrbitStepDate(int days);
void OrbitPenDown(int x, int y);
void OrbitPenMove(int x, int y);
bool OrbitPenUp(int x, int y);
void Orbit3DZoomStep(int delta);
void EphemerisDrag(int x, int y);
void SkyViewDrag(int x, int y);
void Orbit3DDrag(int x, int y);
// Whether a stylus movement from the origin is still a tap (whole(4 x scale) pixels).
bool WithinTapThreshold(int dx, int dy);
