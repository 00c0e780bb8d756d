// The satellites form: one satellite of the database at the form's own date
// and time, in eight views (Info, Sky View, Pass, Next, Flare, Transit, Globe
// and Data).
#pragma once

#include <vector>

#include "satellite/tle.h"

enum SatFormControl {
  kSatInfoButton = 2801,
  kSatViewTrigger = 2802,
  kSatViewList = 2803,
  kSatBackButton = 2804,
  kSatSatelliteTrigger = 2805,
  kSatSatelliteList = 2806,
  kSatTimeLabel = 2808,
  kSatDateLabel = 2809,
  kSatNowButton = 2810,
  kSatClockTrigger = 2811,
  kSatClockList = 2812,
  kSatRowList = 2813,
  kSatRowButton = 2814,
  kSatFieldTrigger = 2815,
  kSatFieldList = 2816,
  kSatElevationTrigger = 2817,
  kSatElevationList = 2818,
  kSatLine1Label = 2819,
  kSatLine2Label = 2820,
  kSatImportButton = 2822,
  kSatSpanTrigger = 2823,
  kSatSpanList = 2824,
  kSatDeleteButton = 2825,
  kSatSyncButton = 2827,
  kSatMemoButton = 2828,
  kSatTitle = 8029,
};

enum SatelliteViewId { kSatViewInfo, kSatViewSky, kSatViewPass, kSatViewNext, kSatViewFlare, kSatViewTransit,
                       kSatViewGlobe, kSatViewData };

// The form's state, kept between openings.
extern int satelliteViewMode;
extern int currentSatelliteIndex;
extern int satYear, satMonth, satDay, satHour, satMinute, satSecond;
extern int satClockMode;

void RegisterSatellitesForm();

// What the views show, for the form and its tests: the figures of the Info
// view ("Label: value" lines, Earth, Sky then Information) or the refusal's
// message, and the event row text of the lists.
void FormatSatelliteFigures(char* out, int size);

// The figures of the Info and Globe views, label and value per line.
struct SatFigure {
  const char* label;
  char value[32];
};
struct SatFigures {
  SatFigure earth[3];  // Lat, Lon, Alt
  SatFigure sky[4];    // Az, Alt, RA, Dec
  SatFigure info[5];   // Velocity, Range, Orbit period, Inclination, Age Of TLE
};
// From an element block after a position computation, the satellite's speed
// (km/s) and the form's date and time as a Julian date read as UT (the age of
// the elements). raChars: the right ascension's length, 6 (Info) or 5 (Globe).
void FillSatelliteFigures(const SatElements& elements, double speedKms, double formJd, int raChars,
                          SatFigures* out);
void FormatEventRow(int row, char* out, int size);
// The three detail lines under a list for its row: the Flare and Transit
// lists' intensity or angle, altitude and azimuth at the event, the others'
// AOS, middle and LOS. Loads the row's satellite; false when there is none.
bool FormatEventDetails(int row, char (*lines)[96]);
// A duration in seconds as the lists show it: "10m5".
void FormatPassDuration(int seconds, char* out, int size);
// A transit row's body by name ("Moon", "Sun"), and whether the satellite
// crosses its disc (at its closest approach no farther from the centre than
// the body's radius) or passes beside it.
const char* TransitBodyName(int body);
bool CrossesTheDisc(const struct SatPassRecord& row);
// The compass point of an azimuth, rounded to the nearest of 16 ("N" at 360).
const char* AzimuthPoint(double azDeg);

// One clock tick of views 0, 1 and 6.
void SatellitesTimerTick();

// After the database changed: the event list kept goes, and the open form
// reloads its satellite list and shows its current view again.
void SatellitesFormReload();

// The flat world map of the Info view: equirectangular, longitude 180 west at
// the left edge.
struct MapFrame {
  int left, top, width, height;
};
struct MapLine {
  int x1, y1, x2, y2;
};
void MapPoint(const MapFrame& map, double latDeg, double lonWestDeg, int* x, int* y);
// The lines that join two track points: one, or two that meet the map's side
// edges when the track crosses the date line.
std::vector<MapLine> MapTrackLines(const MapFrame& map, int x0, int y0, int x1, int y1);

// A globe angle turned by delta degrees, kept in 0..359.
int TurnGlobeAngle(int angle, int delta);
extern int satGlobeLon, satGlobeLat;
