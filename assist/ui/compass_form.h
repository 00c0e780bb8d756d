// The compass chart (form 2830, "CompassChart"): where to look for the chosen
// entry of the selection list, the Sun and the Moon: an altitude scale, a
// compass rose and, on tall screens, the highlighted body's path over the
// next day. The chosen entry survives the form's closing.
#pragma once

#include <cstdint>

enum CompassControl {
  kCompassHelpButton = 2831,
  kCompassBackButton = 2832,
  kCompassFinderButton = 2833,
  kCompassDateField = 2834,
  kCompassClockButton = 2835,
  kCompassTimeField = 2836,
  kCompassEntryTrigger = 2837,
  kCompassEntryList = 2838,
  kCompassInfoButton = 2840,
  kCompassPictureButton = 2841,
  kCompassChartButton = 2842,
  kCompassTitle = 8023,
};

extern float compassObjectRa;  // hours; negative: no entry
extern float compassObjectDec;
extern int32_t compassRecordIndex;
extern int32_t compassObjectKind, compassObjectIndex, compassObjectCategory;
extern char compassObjectName[30];
extern int32_t compassObjectSet;    // a start of the form has taken an entry
extern int32_t compassFromFinder;   // the user went to the Finder from here
extern int32_t compassHighlight;    // 0 the Sun, 1 the Moon, 2 the entry

// What the last drawing did, for the checks: the rose's centre and radius,
// where each body (Sun, Moon, entry) went on it (-1 when not drawn), the
// panorama and the points of its path.
struct CompassDrawing {
  int centreX, centreY, radius;
  int bodyX[3], bodyY[3];
  bool panorama;
  int pathPoints;
};
extern CompassDrawing compassDrawing;

// The offscreen picture the compass shares with the planet assistant: its
// release, set by whoever owns it (none until then).
void SetCompassSharedOffscreenRelease(void (*release)());

void CompassDraw();
int CompassFormHandleControl(int id);
// The panorama of a body's path for a local date and time.
void CompassDrawPanorama(int x, int y, int width, int height, double ra, double dec, int year, int month, int day,
                         int hour, int minute);

void RegisterCompassChartForm();
