// The location form (1200): the observer's current location with its name,
// coordinates, sky condition, elevation, offset from UT with the daylight
// box, temperature, pressure and humidity; three saved sites; coordinates from
// typing, from the location chooser, from a GPS receiver, from a tap on the
// small world map above the fields or from the large world map (Map), which
// pans with the pen.
//
// Longitude is west positive, latitude north positive, gmtOffset in minutes
// with the daylight hour included; the GMT field shows gmtOffset less 60 while
// daylight saving is set.
#pragma once

#include <cstdint>
#include <string>

#include "state/prefs.h"
#include "drawing/draw.h"
#include "app/services.h"
#include "platform/win/dialog.h"
#include "platform/win/win.h"

// ---- controls of form 1200 ----------------------------------------------------------
enum LocationCtl : int {
  kLocTitleCtl = 8002,
  kLocLatField = 1201,
  kLocLonField = 1202,
  kLocHeightField = 1203,
  kLocGmtField = 1204,
  kLocTempField = 1205,
  kLocPressureField = 1206,
  kLocHumidityField = 1207,
  kLocOkButton = 1210,
  kLocListButton = 1211,
  kLocGpsButton = 1212,
  kLocConditionTrigger = 1215,
  kLocConditionList = 1216,
  kLocSiteTrigger = 1217,
  kLocSiteList = 1218,
  kLocNameField = 1219,
  kLocInfButton = 1220,
  kLocDayLightBox = 1222,
  kLocCancelButton = 1223,
  kLocMapButton = 1224,
  kLocHumidityLabel = 1240,
};

// Bitmaps of the maps and the buttons.
constexpr int kSmallWorldMapBitmap = 6010;  // 240 x 120, 180 W .. 180 E, +90 .. -90
constexpr int kWestMapBitmap = 6015;        // 1207 x 1207, 180 W .. 0
constexpr int kEastMapBitmap = 6016;        // 1207 x 1207, 0 .. 180 E
constexpr int kLargeMapHalf = 1207;
constexpr double kLargeMapPixelsPerDegLon = 6.708333333333334;  // 1207.5 / 180
constexpr double kLargeMapPixelsPerDegLat = 6.705555555555556;  // 1207 / 180

// ---- form state (program-wide) -------------------------------------------------------
extern int locationSlotIndex;     // saved site edited, -1 until determined once per run
extern int chosenLocationIndex;   // record chosen in the chooser, -1 none
extern int locationFormLoaded;    // 1 once LocationSelect has loaded the location
extern int locationMapMode;       // 0 field view, 1 large-map view
extern int locationMapRecentre;   // -1: centre the large map at its next drawing
extern Rectangle locationMapRect;
extern int locationDisplayWidth, locationDisplayHeight;
extern DrawWindow* locationMapBuffer;
extern int locationMapOffsetX, locationMapOffsetY;  // western half's top-left, relative to the map rect
extern float locationMapLat, locationMapLon;
extern int locationPenX, locationPenY;
extern int locationPenMoved;
extern int locationPenDown;
extern int locationMarkerX, locationMarkerY;
// The location as it was when the form was opened; Cancel puts it back.
extern CurrentLocationRecord locationAtOpen;
extern int locationSlotAtOpen;

// A change of place reaches the forms that show it through their refresh (app/forms.h).

// ---- conversions ---------------------------------------------------------------------
// 60 x the whole number of hours nearest to -longitude / 15, halves away from zero.
int ZoneFromLongitude(double longitudeWest);
// Latitude of a field text: the first 10 characters read as degrees, negated
// when the text ends in "S" or "s". An empty or unreadable text is 0.
double LatitudeFromText(const char* text);
// Longitude (west positive): the first 11 characters, negated when the text
// ends in "E" or "e".
double LongitudeFromText(const char* text);
// Why a typed latitude (or longitude) is not taken: not a number of degrees
// (minutes and seconds), a sign and a hemisphere letter both, minutes or
// seconds of 60, beyond 90 (180) degrees. Empty when it is a coordinate.
std::string CoordinateTextFault(const char* text, bool latitude);

// ---- operations ----------------------------------------------------------------------

// Registers the form and its template 1200 with the switcher (the frame's install does).
void RegisterLocationForm();

void LocationFormInit();
int LocationHandleControl(int ctlId);
void LocationSelect();
void LocationShowFields();
// The latitude and longitude fields written from the place in use.
void ShowCoordinateFields();
void LocationApplyFields();
// -> 1 when every field was valid and the location went into its saved site.
int LocationSaveFields();
void LocationReadGps();
void LocationSetView();
int LocationDrawMap(const Rectangle* rect, float longitude, float latitude);
int LocationMapDragStart(int x, int y);
int LocationMapDrag(int x, int y);
int LocationPenUp(int x, int y);
void LocationSmallMapTap(int x, int y);
int LocationMapTap(int x, int y);
int LocationSavedSlot();
void LocationFreeMap();
int LocationFormLayout(platform::HWND form, int width, int height);
void LocationFormReleaseControls(platform::HWND form);
