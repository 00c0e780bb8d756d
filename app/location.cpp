// The location form and its world maps.
#include "app/location.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "state/moment.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/locchooser.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "astro/calendar.h"
#include "catalog/opendb.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "scope/gps.h"

using namespace platform;

// Index of the saved site (0 to 2) that this visit reads and writes; -1 means not yet chosen, and
// LocationSelect then picks one. LocationSavedSlot reads a negative value as site 0.
int locationSlotIndex = -1;
// Record number in the location database picked in the chooser, or -1 for none. LocationSelect
// loads that record over the place in use, and LocationFormInit and LocationFreeMap clear it so a
// record is applied only once.
int chosenLocationIndex = -1;
// 0 makes the next field view run LocationSelect instead of only rewriting the fields. The List
// and GPS buttons and LocationFreeMap clear it.
int locationFormLoaded = 0;
// 0 shows the field view with the small map; any other value shows the large draggable map.
int locationMapMode = 0;
// -1 makes the next LocationDrawMap recompute the offsets so the given place sits in the middle of
// the map; that call then sets it to 0, so later draws keep the dragged offsets.
int locationMapRecentre = -1;
// Area of the large map: the full display width, from ScaleY(24) below the top down to ScaleY(22)
// above the bottom (set in LocationFormInit).
Rectangle locationMapRect = {0, 0, 0, 0};
int locationDisplayWidth = 0, locationDisplayHeight = 0;
// Offscreen buffer the size of the display. LocationDrawMap creates it on first use and
// LocationFreeMap deletes it.
DrawWindow* locationMapBuffer = nullptr;
// Where the western map half is drawn inside the buffer. A drag shifts it, and LocationDrawMap
// folds X back into one world period and clamps Y.
int locationMapOffsetX = 0, locationMapOffsetY = 0;
// Place read from the coordinate fields when the map view opens; ShowPlaceOnMap marks it.
float locationMapLat = 0.0f, locationMapLon = 0.0f;
// Last pen position. While dragging, each move shifts the map by the distance from it.
int locationPenX = 0, locationPenY = 0;
// Set once the pen has moved more than 3 pixels from where it went down; until then a release
// counts as a tap.
int locationPenMoved = 0;
int locationPenDown = 0;
// Marker position on the small map, in form pixels, from the last LocationApplyFields.
int locationMarkerX = 0, locationMarkerY = 0;
// Copy of the place taken when the form first opens, so Cancel can put it back. A return from the
// chooser keeps the earlier copy.
CurrentLocationRecord locationAtOpen = {};
int locationSlotAtOpen = -1;

namespace {

// Set when the controls are released; the form framework reads it through kLocationForm.redraw.
int locationRedraw = 0;
int locationKeepSnapshot = 0;  // the form comes back from the chooser: keep the snapshot
bool siteJustChosen = false;   // the site list's choice: LocationSelect loads that site
ShellActivateInfo locationActivateInfo;

int ScaleX(double v) { return static_cast<int>(v * screenScaleX); }
int ScaleY(double v) { return static_cast<int>(v * screenScaleY); }

constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;

// Controls of the form. Items whose style lacks kVis start hidden; LocationFormInit shows the
// field view and the bottom buttons.
const DialogItem kLocationItems[] = {
    {kButtonClass, "", kLocTitleCtl, kVis, 0, 0, 45, 9},
    {kButtonClass, "", kLocSiteTrigger, kVis, 39, 2, 40, 10},
    {kListViewClass, "", kLocSiteList, kPopupListStyle, 50, 10, 60, 6},
    {kEditClass, "", kLocNameField, kVis | WS_BORDER, 81, 2, 41, 10},
    {kButtonClass, "Inf", kLocInfButton, kVis, 124, 1, 10, 10},
    {kStaticClass, "Latitude", 1225, kVis, 2, 87, 50, 10},
    {kStaticClass, ":", 1226, kVis, 55, 87, 4, 10},
    {kEditClass, "", kLocLatField, kVis | WS_BORDER, 60, 87, 45, 10},
    {kStaticClass, "Longitude", 1227, kVis, 2, 97, 50, 10},
    {kStaticClass, ":", 1228, kVis, 55, 97, 4, 10},
    {kEditClass, "", kLocLonField, kVis | WS_BORDER, 60, 97, 45, 10},
    {kStaticClass, "Condition", 1229, 0, 2, 107, 50, 10},
    {kStaticClass, ":", 1230, 0, 55, 107, 4, 10},
    {kButtonClass, "", kLocConditionTrigger, 0, 60, 107, 70, 10},
    {kListViewClass, "", kLocConditionList, kPopupListStyle, 60, 107, 60, 10},
    {kStaticClass, "Elevation (m)", 1231, 0, 2, 117, 52, 10},
    {kStaticClass, ":", 1232, 0, 55, 117, 4, 10},
    {kEditClass, "", kLocHeightField, WS_BORDER, 60, 117, 30, 10},
    {kStaticClass, "GMT (min)", 1233, 0, 2, 127, 50, 10},
    {kStaticClass, ":", 1234, 0, 55, 127, 4, 10},
    {kEditClass, "", kLocGmtField, WS_BORDER, 60, 127, 30, 10},
    {kStaticClass, "DayLight", 1235, 0, 95, 127, 30, 10},
    {kButtonClass, "", kLocDayLightBox, BS_AUTOCHECKBOX, 126, 127, 10, 10},
    {kStaticClass, "T\xB0 (\xB0"
                   "C)",
     1236, 0, 2, 137, 50, 10},
    {kStaticClass, ":", 1237, 0, 55, 137, 4, 10},
    {kEditClass, "", kLocTempField, WS_BORDER, 60, 137, 30, 10},
    {kStaticClass, "P (mbar)", 1238, 0, 2, 147, 50, 10},
    {kStaticClass, ":", 1239, 0, 55, 147, 4, 10},
    {kEditClass, "", kLocPressureField, WS_BORDER, 60, 147, 30, 10},
    {kStaticClass, "Humidity (in %)", kLocHumidityLabel, 0, 2, 157, 50, 8},
    {kStaticClass, ":", 1241, 0, 55, 157, 4, 10},
    {kEditClass, "", kLocHumidityField, WS_BORDER, 60, 157, 30, 10},
    {kButtonClass, "Ok", kLocOkButton, 0, 2, 184, 26, 11},
    {kButtonClass, "Cancel", kLocCancelButton, 0, 29, 184, 26, 11},
    {kButtonClass, "List", kLocListButton, 0, 56, 184, 26, 11},
    {kButtonClass, "GPS", kLocGpsButton, 0, 83, 184, 26, 11},
    {kButtonClass, "Map", kLocMapButton, 0, 110, 184, 26, 11},
};
// The dialog is 138 by 180 units and holds every entry of kLocationItems.
const DialogTemplate kLocationTemplate{kLocationFormId, 0, 0, 0, 138, 180, "Location", kLocationItems,
                                       static_cast<int>(sizeof kLocationItems / sizeof kLocationItems[0])};

// The controls of the field view that the map view hides.
const int kFieldViewIds[] = {1225, 1226, 1227, 1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237,
                             1238, 1239, 1240, 1241, kLocLatField, kLocLonField, kLocHeightField, kLocGmtField,
                             kLocTempField, kLocPressureField, kLocHumidityField, kLocConditionTrigger,
                             kLocDayLightBox};

// Site and condition names. InitLocationControls adds them to their lists from the last entry to
// the first.
const char* const kSiteNames[3] = {"Site1", "Site2", "Site3"};
const char* const kConditionNames[5] = {"Bright town", "Town", "Bright country", "Country", "Desert/Mountain"};

// Handlers assume the location form is the current form.
HWND Form() { return currentFormWnd; }

// Shows or hides every control in kFieldViewIds, so the field view and the map view can share one
// form.
void ShowFieldViewControls(HWND form, int show) {
  for (int id : kFieldViewIds) Show(form, id, show);
}

// Draws from a handler: the form is the drawing target.
void BindForm(HWND form) {
  if (IsWindow(form)) BindFormAsDrawTarget(form);
}

// Does nothing when the window is gone or no drawing context is bound.
void EraseForm(HWND form) {
  if (!IsWindow(form)) return;
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

void UnderlineAndSave(HWND form) {
  // Controls may have drawn through contexts of their own: bind the form again.
  if (!UnderlineOpenForm(form)) return;
  // Keeps the drawn form as the saved picture, which later redraws restore.
  SaveScreen();
  // Children draw into the form's picture: the ones drawn over paint again.
  for (HWND child : ChildrenOf(form))
    if (IsWindowVisible(child)) InvalidateRect(child, nullptr, false);
}

// snprintf cuts the text to size - 1 characters and always terminates it; a null text gives an
// empty name.
void CopyName(char* out, std::size_t size, const char* text) { snprintf(out, size, "%s", text ? text : ""); }

// Compares the last character with an upper-case letter in either case. For example, "48 51 00 s"
// ends with 'S'. A null or empty text never matches.
bool EndsWith(const char* text, char upper) {
  std::size_t n = text ? std::strlen(text) : 0;
  if (n == 0) return false;
  char last = text[n - 1];
  return last == upper || last == upper + ('a' - 'A');
}

// Parses only the first chars characters (at most 15, the buffer size less its terminator). A
// result that is not finite becomes 0.
double DegreesOfPrefix(const char* text, std::size_t chars) {
  char part[16];
  snprintf(part, sizeof part, "%.*s", static_cast<int>(chars), text ? text : "");
  double v = DMSStrToDeg(part);
  return std::isfinite(v) ? v : 0.0;
}

// The absolute angle in degrees and minutes with tenths followed by the
// hemisphere letter, in the small text style.
void DrawAngleHemisphere(double angle, char positive, char negative, int x, int y) {
  // Forces format 3 only for this one conversion; the user's format is restored before anything
  // else reads it.
  const int32_t savedFormat = prefs.decFormat;
  prefs.decFormat = 3;
  char text[kAngleTextSize + 4];
  char angleText[kAngleTextSize];
  DegToStr(angleText, sizeof angleText, std::fabs(angle));
  prefs.decFormat = savedFormat;
  // Zero counts as the positive hemisphere.
  snprintf(text, sizeof text, "%s %c", angleText, angle >= 0 ? positive : negative);
  DrawTextSmall(text, static_cast<int>(std::strlen(text)), x, y);
}

// The tap mark on the large map: a small circle with a cross.
void DrawTapMark(int x, int y) {
  // Each cross arm runs from 2 to r + 3 scaled pixels from the centre, leaving the middle open.
  // The circle is drawn as 36 chords of 10 degrees each.
  const int r = ScaleX(5);
  const ColorRef red = MakeColorRef(200, 0, 0);
  DrawLineColor(x - r - ScaleX(3), y, x - ScaleX(2), y, red);
  DrawLineColor(x + ScaleX(2), y, x + r + ScaleX(3), y, red);
  DrawLineColor(x, y - r - ScaleX(3), x, y - ScaleX(2), red);
  DrawLineColor(x, y + ScaleX(2), x, y + r + ScaleX(3), red);
  const ColorRef old = SetForeColor(red);
  for (int a = 0; a < 360; a += 10) {
    const double t0 = a * M_PI / 180.0, t1 = (a + 10) * M_PI / 180.0;
    DrawLine(x + static_cast<int>(r * std::cos(t0)), y + static_cast<int>(r * std::sin(t0)),
             x + static_cast<int>(r * std::cos(t1)), y + static_cast<int>(r * std::sin(t1)));
  }
  SetForeColor(old);
}

// Latitude goes through SetLocationLatitude, while longitude is written straight into
// currentLocation.
void SetLatitudeAndLongitude(double latitude, double longitude) {
  SetLocationLatitude(static_cast<float>(latitude));
  currentLocation.longitude = static_cast<float>(longitude);
}

// The zone the program's local time was last read in: the place's when the
// form opened, then after every change this visit stored.
int zoneOfMoment = 0;

// A place stored: the program's moment follows it (the owner's rule); the
// forms that show the place take it again when they next open.
void PlaceChanged() {
  // Passes the zone read last, then records the new one, so the next change is measured from this
  // place.
  ProgramPlaceChanged(zoneOfMoment);
  zoneOfMoment = currentLocation.gmtOffset;
}

void SaveBlob() { SavePrefs(); }

}  // namespace

// ---- conversions ----------------------------------------------------------------------
int ZoneFromLongitude(double longitudeWest) {
  // Longitude is positive to the west, so it is negated and rounded to the nearest whole hour. For
  // example, 73.97 W gives -4.93 h, then -5, then -300 minutes, and 22.5 E gives 1.5 h, which
  // lround takes away from zero to 2 (120).
  const double hours = -longitudeWest / 15.0;
  return 60 * static_cast<int>(std::lround(hours));
}

// Returns an empty string when the text is an acceptable coordinate; otherwise returns a message
// saying what is wrong. The checks run in order: characters, digits, sign with letter, minutes and
// seconds, range.
std::string CoordinateTextFault(const char* text, bool latitude) {
  const std::string typed = text ? text : "";
  const char* what = latitude ? "latitude" : "longitude";
  const char plus = latitude ? 'N' : 'W', minus = latitude ? 'S' : 'E';
  const std::string example = latitude ? "48 51 00 N" : "2 21 00 E";
  const std::string quoted = "\"" + typed + "\"";
  // The digits with their separators, a sign before or a hemisphere letter after.
  std::size_t i = 0, end = typed.size();
  while (i < end && typed[i] == ' ') ++i;
  while (end > i && typed[end - 1] == ' ') --end;
  // Leading and trailing spaces are already trimmed. A leading sign and a trailing hemisphere
  // letter are stripped, so only the middle is checked for characters.
  bool sign = false, letter = false;
  if (i < end && (typed[i] == '-' || typed[i] == '+')) {
    sign = true;
    ++i;
  }
  if (end > i) {
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[end - 1])));
    // Only this coordinate's own letters count. For a longitude, "2 21 00 N" keeps its 'N', which
    // the character check then rejects.
    if (last == plus || last == minus) {
      letter = true;
      --end;
    }
  }
  bool digits = false;
  for (std::size_t k = i; k < end; ++k) {
    const unsigned char c = static_cast<unsigned char>(typed[k]);
    if (std::isdigit(c)) {
      digits = true;
      continue;
    }
    // Only digits, space, dot, colon, apostrophe, double quote and the byte 0xB0 may appear
    // between the sign and the letter.
    if (c != ' ' && c != '.' && c != ':' && c != '\'' && c != '"' && c != 0xB0)
      return quoted + " is not a " + what + ": type degrees, minutes and seconds, e.g. " + example + ".";
  }
  // Text with no digits, such as "" or "N" alone, gets the same message as text with a wrong
  // character.
  if (!digits) return quoted + " is not a " + what + ": type degrees, minutes and seconds, e.g. " + example + ".";
  // For example, "-48 51 N" is refused because it gives the hemisphere twice.
  if (sign && letter) return quoted + ": give the " + what + " a sign or a letter, not both.";
  int degrees = 0, minutes = 0, seconds = 0;
  // Checked only when the text parses as colon-separated parts. For example, "48:75:00" is refused
  // for its 75 minutes.
  if (ParseSexagesimal(typed.c_str() + i, ':', &degrees, &minutes, &seconds) && (minutes >= 60 || seconds >= 60))
    return quoted + ": minutes and seconds of arc run from 0 to 59.";
  // The range check parses the untrimmed text the same way the form will read it. More than 90
  // (latitude) or 180 (longitude) is refused.
  const double value = latitude ? LatitudeFromText(typed.c_str()) : LongitudeFromText(typed.c_str());
  if (std::fabs(value) > (latitude ? 90.0 : 180.0))
    return quoted + " is out of range: a " + what + (latitude ? " runs from 90 S to 90 N." : " runs from 180 W to 180 E.");
  return std::string();
}

// Reads the first 10 characters. A trailing S makes the value negative, so north is positive.
double LatitudeFromText(const char* text) {
  double v = DegreesOfPrefix(text, 10);
  return EndsWith(text, 'S') ? -v : v;
}

// Reads the first 11 characters. A trailing E makes the value negative, so west is positive, the
// way ShowCoordinateFields writes it.
double LongitudeFromText(const char* text) {
  double v = DegreesOfPrefix(text, 11);
  return EndsWith(text, 'E') ? -v : v;
}

// ---- loading and showing ------------------------------------------------------------------
int LocationSavedSlot() { return locationSlotIndex < 0 ? 0 : locationSlotIndex; }

void LocationSelect() {
  // Marks the form loaded so the next field view only refreshes the fields.
  locationFormLoaded = 1;
  // Opens the databases before LocationDbRead needs them.
  InitDatabases(0);
  // The form opens on the place in use. When no saved site holds it, it stays
  // as it is and Ok saves it in the first empty site (else the first). A site
  // replaces the place in use only when the user picks it in the site list:
  // coming back from the chooser with nothing chosen, after a GPS reading or
  // on a later visit the fields keep showing the place in use.
  bool placeInUse = !siteJustChosen;
  // The site-list choice is one-shot: a later select treats the place in use as before.
  siteJustChosen = false;
  // When no site is chosen yet, looks for a saved site that matches the place in use exactly in
  // latitude, longitude, zone and the first 12 name characters.
  if (locationSlotIndex < 0) {
    placeInUse = false;
    locationSlotIndex = -1;
    for (int i = 0; i < 3 && locationSlotIndex < 0; ++i) {
      const LocationSlot& s = currentLocation.savedSlots[i];
      if (s.latitude == currentLocation.latitude && s.longitude == currentLocation.longitude &&
          s.gmtOffset == currentLocation.gmtOffset && std::strncmp(s.name, currentLocation.name, 12) == 0)
        locationSlotIndex = i;
    }
    // No site matches. The fields keep the place in use, and Ok will store it in the first site
    // with an empty name, or in site 0 when all are named.
    if (locationSlotIndex < 0) {
      placeInUse = true;
      locationSlotIndex = 0;
      for (int i = 0; i < 3; ++i)
        if (currentLocation.savedSlots[i].name[0] == '\0') {
          locationSlotIndex = i;
          break;
        }
    }
  }
  // A record from the chooser wins over both the place in use and the site. Its zone gets 60
  // minutes more when daylight saving is on, and its height becomes 0.
  if (chosenLocationIndex >= 0) {
    LocationRecord rec;
    if (LocationDbRead(chosenLocationIndex, &rec)) {
      CopyName(currentLocation.name, sizeof currentLocation.name, rec.town);
      SetLatitudeAndLongitude(rec.latitude, rec.longitude);
      currentLocation.gmtOffset = static_cast<int16_t>(rec.gmtOffset + (currentLocation.daylightSaving ? 60 : 0));
      currentLocation.height = 0;
    }
  } else if (!placeInUse) {
    // A saved name may fill its whole array without a terminator (see LocationSaveFields), so it
    // is copied into a buffer one byte longer and terminated.
    const LocationSlot& s = currentLocation.savedSlots[locationSlotIndex];
    char name[sizeof s.name + 1];
    std::memcpy(name, s.name, sizeof s.name);
    name[sizeof s.name] = '\0';
    CopyName(currentLocation.name, sizeof currentLocation.name, name);
    SetLatitudeAndLongitude(s.latitude, s.longitude);
    currentLocation.gmtOffset = s.gmtOffset;
    currentLocation.daylightSaving = s.daylightSaving;
    currentLocation.height = s.height;
    currentLocation.siteCondition = s.siteCondition;
  }
  SetPopupList(kLocSiteTrigger, kLocSiteList, locationSlotIndex);
  LocationShowFields();
}

void LocationShowFields() {
  HWND form = Form();
  SetCheck(form, kLocDayLightBox, currentLocation.daylightSaving ? 1 : 0);
  // A condition outside 0 to 4 is shown as 0.
  const int condition = currentLocation.siteCondition >= 0 && currentLocation.siteCondition <= 4
                            ? currentLocation.siteCondition
                            : 0;
  SetPopupList(kLocConditionTrigger, kLocConditionList, condition);
  char text[kAngleTextSize + 4];
  char shown[13];
  // Only the first 11 characters of the name are shown.
  snprintf(shown, 12, "%.11s", currentLocation.name);
  SetField(kLocNameField, shown);

  // The coordinates are written and then read back, so the place in use takes the value as the
  // fields show it. This also redraws the small map.
  ShowCoordinateFields();
  LocationApplyFields();

  snprintf(text, sizeof text, "%d", currentLocation.height);
  SetField(kLocHeightField, text);
  // The stored offset includes daylight saving, but the field shows it without: 120 minutes with
  // daylight saving on shows as 60.
  snprintf(text, sizeof text, "%d", currentLocation.gmtOffset - (currentLocation.daylightSaving ? 60 : 0));
  SetField(kLocGmtField, text);
  snprintf(text, sizeof text, "%d", currentLocation.temperature);
  SetField(kLocTempField, text);
  snprintf(text, sizeof text, "%d", currentLocation.pressure);
  SetField(kLocPressureField, text);
  snprintf(text, sizeof text, "%d", currentLocation.humidity);
  SetField(kLocHumidityField, text);
}

// Writes the absolute angles followed by N/S and W/E, cut to the fields' 12 characters. A
// non-negative longitude is shown as west.
void ShowCoordinateFields() {
  char text[kAngleTextSize + 4];
  char shown[13];
  char angle[kAngleTextSize];
  DegToStr(angle, sizeof angle, std::fabs(currentLocation.latitude));
  snprintf(text, sizeof text, "%s %s", angle, currentLocation.latitude >= 0 ? "N" : "S");
  snprintf(shown, sizeof shown, "%.12s", text);
  SetField(kLocLatField, shown);
  DegToStr(angle, sizeof angle, std::fabs(currentLocation.longitude));
  snprintf(text, sizeof text, "%s %s", angle, currentLocation.longitude >= 0 ? "W" : "E");
  snprintf(shown, sizeof shown, "%.12s", text);
  SetField(kLocLonField, shown);
}

// Parses both coordinate fields into the place in use.
void LocationApplyFields() {
  char text[64];
  GetField(kLocLatField, text, sizeof text);
  const double latitude = LatitudeFromText(text);
  GetField(kLocLonField, text, sizeof text);
  const double longitude = LongitudeFromText(text);
  SetLatitudeAndLongitude(latitude, longitude);

  // The small map is drawn only in the field view, on a display taller than ScaleY(260), and only
  // when a drawing context is bound.
  if (locationMapMode != 0 || locationDisplayHeight <= ScaleY(260) || GetDrawDC() == nullptr) return;
  const int top = ScaleY(24);
  // The bitmap is loaded each time and deleted once it has been stretched to 240 by 120 scaled
  // pixels.
  DrawWindow* map = LoadBitmapWindow(kSmallWorldMapBitmap, 16);
  if (map != nullptr) {
    StretchBlt(GetDrawDC(), 0, top, ScaleX(240), ScaleY(120), map->dc, 0, 0, map->width, map->height);
    DeleteDrawWindow(map);
  }
  const int w = ScaleX(120), h = ScaleY(60);
  // The map is equirectangular with west to the left. With w = 120, h = 60 and top = 24: 180 W
  // maps to x = 0; 2.35 E gives 120 + 1 = 121 (truncated); 48.85 N gives 24 + 60 - 32 = 52.
  locationMarkerX = w + static_cast<int>(-w * currentLocation.longitude / 180.0);
  locationMarkerY = top + h + static_cast<int>(-h * currentLocation.latitude / 90.0);
  const ColorRef red = MakeColorRef(200, 0, 0);
  DrawLineColor(locationMarkerX - ScaleX(4), locationMarkerY, locationMarkerX + ScaleX(4), locationMarkerY, red);
  DrawLineColor(locationMarkerX, locationMarkerY - ScaleY(4), locationMarkerX, locationMarkerY + ScaleY(4), red);
}

// Checks every numeric field. A bad field is emptied and marks the save incomplete, while good
// fields are still stored. The name and condition are always stored. The saved site is written,
// and the change announced, only when every field is good. Returns 1 or 0.
int LocationSaveFields() {
  struct FieldRule {
    int id;
    int low, high;
    int16_t* target;
  };
  char text[64];
  int complete = 1;

  GetField(kLocHeightField, text, sizeof text);
  int v = StrToInt(text);
  // The height must lie in 0 to 31999. Unlike the other fields, a bad height is also reset to 0.
  if (v >= 0 && v < 32000) {
    currentLocation.height = static_cast<int16_t>(v);
  } else {
    currentLocation.height = 0;
    SetField(kLocHeightField, "");
    complete = 0;
  }

  GetField(kLocGmtField, text, sizeof text);
  v = StrToInt(text);
  // Computed in long long so adding daylight saving cannot overflow. For example, 1400 typed with
  // daylight saving on gives 1460, which is refused.
  const long long gmt = static_cast<long long>(v) + (currentLocation.daylightSaving ? 60 : 0);
  if (gmt >= -1439 && gmt <= 1439) {
    currentLocation.gmtOffset = static_cast<int16_t>(gmt);
  } else {
    SetField(kLocGmtField, "");
    complete = 0;
  }

  // Inclusive limits: temperature -70 to 59, pressure 900 to 1100, humidity 0 to 99. A bad value
  // leaves the old stored value in place.
  const FieldRule rules[] = {{kLocTempField, -70, 59, &currentLocation.temperature},
                             {kLocPressureField, 900, 1100, &currentLocation.pressure},
                             {kLocHumidityField, 0, 99, &currentLocation.humidity}};
  for (const FieldRule& r : rules) {
    GetField(r.id, text, sizeof text);
    v = StrToInt(text);
    if (v >= r.low && v <= r.high) {
      *r.target = static_cast<int16_t>(v);
    } else {
      SetField(r.id, "");
      complete = 0;
    }
  }

  PopupCtl* condition = GetPopupCtl(Form(), kLocConditionTrigger);
  // With no selection, the condition falls back to 0.
  currentLocation.siteCondition = static_cast<int16_t>(condition && condition->selection >= 0 ? condition->selection : 0);
  GetField(kLocNameField, text, sizeof text);
  CopyName(currentLocation.name, sizeof currentLocation.name, text);

  if (!complete) return 0;
  // While no site is chosen, LocationSavedSlot makes this site 0.
  LocationSlot& s = currentLocation.savedSlots[LocationSavedSlot()];
  // Zero-filled first, then at most the array size is copied, so a name that fills the array has
  // no terminator.
  std::memset(s.name, 0, sizeof s.name);
  std::memcpy(s.name, currentLocation.name, std::min(sizeof s.name, std::strlen(currentLocation.name)));
  s.latitude = currentLocation.latitude;
  s.longitude = currentLocation.longitude;
  s.gmtOffset = currentLocation.gmtOffset;
  s.daylightSaving = currentLocation.daylightSaving;
  s.height = currentLocation.height;
  s.siteCondition = currentLocation.siteCondition;
  // Only a complete save moves the program's moment to the new place.
  PlaceChanged();
  return 1;
}

void LocationReadGps() {
  // Gives up silently when the port does not open.
  if (!GpsOpenPort(prefs.gpsPort)) return;  // the GPS layer said why
  char latText[kGpsTextSize + 1] = {};
  char lonText[kGpsTextSize + 1] = {};
  double altitude = 0.0;
  int16_t utcHourOffset = 0;
  // Buffers and port are released straight after one reading, in the reverse order of their setup.
  GpsAllocBuffers();
  GpsClearState();
  GpsReadPosition(nullptr, 0, latText, lonText, &altitude, &utcHourOffset);
  GpsFreeBuffers();
  GpsClosePort();
  // Without both coordinates the fields and the place stay as they were.
  if (latText[0] == '\0' || lonText[0] == '\0') {
    ShowAlert("No position from the GPS.", "The location is unchanged.");
    return;
  }
  SetField(kLocLatField, latText);
  SetField(kLocLonField, lonText);
  // Applies the GPS text, then rewrites it the way the form writes angles.
  LocationApplyFields();
  ShowCoordinateFields();
}

// ---- views and the large map -----------------------------------------------------------------
void LocationSetView() {
  HWND form = Form();
  // Field view: shows its controls and either loads the place afresh (after List or GPS) or only
  // refreshes the fields.
  if (locationMapMode == 0) {
    ShowFieldViewControls(form, 1);
    EraseForm(form);
    if (!locationFormLoaded)
      LocationSelect();
    else
      LocationShowFields();
    return;
  }
  ShowFieldViewControls(form, 0);
  EraseForm(form);
  char text[64];
  // The map view starts from the fields, not from the place in use, so coordinates typed but not
  // yet saved are shown.
  GetField(kLocLatField, text, sizeof text);
  locationMapLat = static_cast<float>(LatitudeFromText(text));
  GetField(kLocLonField, text, sizeof text);
  locationMapLon = static_cast<float>(LongitudeFromText(text));
  LocationDrawMap(&locationMapRect, locationMapLon, locationMapLat);
}

// Draws the two map halves into the offscreen buffer and copies them into rect. Returns 0 when
// rect is empty, the buffer cannot be made or no drawing target is bound, else 1.
int LocationDrawMap(const Rectangle* rect, float longitude, float latitude) {
  if (rect == nullptr || rect->width <= 0 || rect->height <= 0) return 0;
  if (locationMapBuffer == nullptr) {
    int error = 0;
    // Before LocationFormInit has read the display size, the size is asked for here.
    int w = locationDisplayWidth, h = locationDisplayHeight;
    if (w <= 0 || h <= 0) GetDisplayExtent(&w, &h);
    locationMapBuffer = CreateDibWindow(w, h, 16, &error);
    if (locationMapBuffer == nullptr) {
      ShowAlert("Can't allocate offscreen Buffer to draw map", "");
      return 0;
    }
  }
  DrawWindow* target = SetDrawWindow(locationMapBuffer);
  if (locationMapRecentre == -1) {
    // Centres the place: rect->x + width / 2 minus its pixel distance from 180 degrees, and
    // likewise half the height minus its distance from 90 N.
    locationMapOffsetX =
        (rect->width + 2 * rect->x) / 2 - static_cast<int>((180.0 - longitude) * kLargeMapPixelsPerDegLon);
    locationMapOffsetY = rect->height / 2 - static_cast<int>((90.0 - latitude) * kLargeMapPixelsPerDegLat);
    locationMapRecentre = 0;
  }
  const bool night = prefs.nightMode != 0;
  const ColorRef sea = MakeColorRef(153, 153, 203);
  const ColorRef oldFore = SetForeColor(night ? MakeColorRef(0, 0, 0) : sea);
  Rectangle area{0, 0, rect->width, rect->height};
  // Fills the sea colour, or black at night, under the transparent land bitmaps.
  FillRectangle(&area, 0);
  SetForeColor(oldFore);
  const ColorRef oldBack = SetBackColor(MakeColorRef(255, 255, 255));

  // Keeps Y within [height - kLargeMapHalf, 0]; when the area is taller than that, 0 wins.
  if (locationMapOffsetY < rect->height - kLargeMapHalf) locationMapOffsetY = rect->height - kLargeMapHalf;
  if (locationMapOffsetY > 0) locationMapOffsetY = 0;

  // Folds X into one period of 2 * kLargeMapHalf + 1 and places the two halves side by side so the
  // world wraps. With a half width of 100 (period 201): an offset of 250 gives r = 49, so west is
  // drawn at 49 and east at -51; an offset of -30 gives west -30 and east 70; an offset of 150
  // gives s = 50, west -50 and east 50.
  const int r = locationMapOffsetX % (2 * kLargeMapHalf + 1);
  int westX, eastX;
  if (std::abs(r) < kLargeMapHalf) {
    westX = r;
    eastX = r < 0 ? r + kLargeMapHalf : r - kLargeMapHalf;
  } else {
    const int s = r % kLargeMapHalf;
    westX = r < 0 ? s + kLargeMapHalf : s - kLargeMapHalf;
    eastX = s;
  }
  // Storing the folded offset keeps it small however far the user drags.
  locationMapOffsetX = westX;
  DrawResBitmapTransparent(kWestMapBitmap, westX, locationMapOffsetY);
  DrawResBitmapTransparent(kEastMapBitmap, eastX, locationMapOffsetY);
  if (night) NightRecolor(locationMapBuffer);

  SetBackColor(night ? sea : oldBack);
  SetDrawWindow(target);
  // The buffer has been drawn, but with no target nothing is copied.
  if (target == nullptr) return 0;
  CopyRectangle(locationMapBuffer, target, &area, rect->x, rect->y, 0);
  return 1;
}

// Always returns 1, so the pen counts as down in either view.
int LocationMapDragStart(int x, int y) {
  if (locationMapMode != 0) {
    locationPenX = x;
    locationPenY = y;
    locationPenMoved = 0;
  }
  return 1;
}

int LocationMapDrag(int x, int y) {
  if (locationMapMode == 0) return 0;
  if (!locationPenMoved) {
    // The first move past 3 pixels only starts the drag. The map moves from the next move on,
    // measured from the pen-down point.
    if (std::abs(x - locationPenX) > 3 || std::abs(y - locationPenY) > 3) locationPenMoved = 1;
    return 1;
  }
  locationMapOffsetX += x - locationPenX;
  locationMapOffsetY += y - locationPenY;
  locationPenX = x;
  locationPenY = y;
  // The place given here matters only while locationMapRecentre is -1.
  LocationDrawMap(&locationMapRect, currentLocation.longitude, currentLocation.latitude);
  return 1;
}

int LocationPenUp(int x, int y) {
  // Field view: only a tap inside the small map area counts.
  if (locationMapMode == 0) {
    Rectangle small{0, ScaleY(24), ScaleX(240), ScaleY(120)};
    if (!PtInRectangle(x, y, &small)) return 0;
    LocationSmallMapTap(x, y);
    return 1;
  }
  if (!PtInRectangle(x, y, &locationMapRect)) return 0;
  // A release without a drag is a tap that marks a place; a drag ends with no tap.
  if (!locationPenMoved) {
    LocationMapTap(x, y);
    return 0;
  }
  return 1;
}

// Inverse of the small-map marker formula. With w = 120 and h = 60, a tap at (121, 52) gives 1.5 E
// and 48 N. The zone follows the nearest hour plus daylight saving, and the chooser record is
// dropped so LocationSelect will not overwrite the place.
void LocationSmallMapTap(int x, int y) {
  const int w = ScaleX(120), h = ScaleY(60);
  if (w <= 0 || h <= 0) return;
  const double longitude = (x - w) * -180.0 / w;
  const double latitude = (h + ScaleY(24) - y) * 90.0 / h;
  SetLatitudeAndLongitude(latitude, longitude);
  currentLocation.gmtOffset =
      static_cast<int16_t>(ZoneFromLongitude(longitude) + (currentLocation.daylightSaving ? 60 : 0));
  CopyName(currentLocation.name, sizeof currentLocation.name, "User Tap");
  chosenLocationIndex = -1;
  LocationShowFields();
}

namespace {

// The large map with a place marked at x, y and its coordinates written over it.
void DrawMapMark(double lon, double lat, int x, int y) {
  // On screens scaled above 2 the coordinate text uses the medium font, and the previous font is
  // restored afterwards.
  const int savedFont = GetCurrentFontId();
  const bool bigFont = GetScreenScale() > 2;  // an integer display scale above 1
  if (bigFont) SetDrawFont(fontMedium);
  LocationDrawMap(&locationMapRect, static_cast<float>(lon), static_cast<float>(lat));
  DrawAngleHemisphere(lon, 'W', 'E', ScaleX(2), ScaleY(24));
  DrawAngleHemisphere(lat, 'N', 'S', ScaleX(60), ScaleY(24));
  DrawTapMark(x, y);
  if (bigFont) SetDrawFont(savedFont);
}

// The map view as it opens: the place of the fields marked where the map
// shows it. Nothing is changed until a tap on the map.
void ShowPlaceOnMap() {
  const double lon = locationMapLon, lat = locationMapLat;
  // The place's x is moved by whole periods into the map area, since the world repeats
  // horizontally. Y does not wrap.
  const int period = 2 * kLargeMapHalf + 1;  // the map's pixels around the world
  int x = locationMapOffsetX + static_cast<int>(std::lround((180.0 - lon) * kLargeMapPixelsPerDegLon));
  while (x >= locationMapRect.x + locationMapRect.width) x -= period;
  while (x < locationMapRect.x) x += period;
  // ScaleY(24) is the top of the map area, where the buffer is copied to.
  const int y =
      ScaleY(24) + locationMapOffsetY + static_cast<int>(std::lround((90.0 - lat) * kLargeMapPixelsPerDegLat));
  DrawMapMark(lon, lat, x, y);
}

}  // namespace

// Inverse of the map projection. The longitude is wrapped into -180 to 180. Only the fields
// change, with the zone (without daylight saving) taken from the longitude; the place in use stays
// as it was until Ok.
int LocationMapTap(int x, int y) {
  double lon = 180.0 - (x - locationMapOffsetX) / kLargeMapPixelsPerDegLon;
  const double lat = 90.0 - (y - ScaleY(24) - locationMapOffsetY) / kLargeMapPixelsPerDegLat;
  if (lon > 180.0) lon -= 360.0;
  if (lon < -180.0) lon += 360.0;
  locationPenX = x;
  locationPenY = y;
  DrawMapMark(lon, lat, x, y);
  char text[kAngleTextSize];
  DegToStr(text, sizeof text, lat);
  SetField(kLocLatField, text);
  DegToStr(text, sizeof text, lon);
  SetField(kLocLonField, text);
  snprintf(text, sizeof text, "%d", ZoneFromLongitude(lon));
  SetField(kLocGmtField, text);
  return 1;
}

void LocationFreeMap() {
  if (locationMapBuffer != nullptr) {
    // Unbinds the buffer before deleting it if it is still the drawing target.
    if (GetDrawWindow() == locationMapBuffer) SetDrawWindow(nullptr);
    DeleteDrawWindow(locationMapBuffer);
    locationMapBuffer = nullptr;
  }
  // The next visit loads the place afresh and applies no chooser record.
  locationFormLoaded = 0;
  chosenLocationIndex = -1;
  locationMapRecentre = -1;  // the next map view starts on the place again
}

// ---- the form ------------------------------------------------------------------------------------
void LocationFormInit() {
  HWND form = Form();
  // The map area starts below the title strip and leaves ScaleY(22) for the bottom buttons.
  locationMapRect.x = 0;
  locationMapRect.y = ScaleY(24);
  GetDisplayExtent(&locationDisplayWidth, &locationDisplayHeight);
  locationMapRect.width = locationDisplayWidth - locationMapRect.x;
  locationMapRect.height = locationDisplayHeight - ScaleY(22) - locationMapRect.y;
  locationMapMode = 0;
  PushFormHistory(kLocationFormId);
  // A return from the chooser keeps the copy from the first opening, so Cancel still restores the
  // place from before the visit.
  if (!locationKeepSnapshot) {
    locationAtOpen = currentLocation;
    locationSlotAtOpen = locationSlotIndex;
    zoneOfMoment = currentLocation.gmtOffset;
  }
  locationKeepSnapshot = 0;
  ShowFieldViewControls(form, 1);
  for (int id : {kLocOkButton, kLocCancelButton, kLocListButton, kLocMapButton, kLocGpsButton}) Show(form, id, 1);
  LocationSelect();
  // LocationSelect has used the chooser record; clearing it stops a later select from applying it
  // again.
  chosenLocationIndex = -1;
}

int LocationHandleControl(int ctlId) {
  HWND form = Form();
  switch (ctlId) {
    case kLocOkButton:
      // Map view: the tapped fields are applied and saved, and the form goes back to the field
      // view and stays open.
      if (locationMapMode != 0) {
        locationMapMode = 0;
        EraseForm(form);
        LocationApplyFields();
        LocationSaveFields();
        LocationSetView();
        locationMapRecentre = -1;
        SaveBlob();
        UnderlineAndSave(form);
      } else {
        // Field view: the form goes back whether or not every field was valid; the invalid ones
        // keep their old values.
        LocationSaveFields();
        SaveBlob();
        GoBackForm();
      }
      return 1;
    case kLocListButton:
      // The form reloads when the chooser returns, so LocationSelect picks up the chosen record.
      locationFormLoaded = 0;
      locationKeepSnapshot = 1;
      SwitchToForm(kLocationListFormId);
      locationMapRecentre = -1;
      return 1;
    case kLocGpsButton:
      // The next field view runs LocationSelect again.
      locationFormLoaded = 0;
      LocationReadGps();
      locationMapRecentre = -1;
      return 1;
    case kLocConditionList: {
      PopupCtl* p = GetPopupCtl(form, kLocConditionTrigger);
      const int row = p && p->selection >= 0 && p->selection <= 4 ? p->selection : 0;
      // The condition is written to both the saved site and the place in use at once, without
      // waiting for Ok.
      currentLocation.savedSlots[LocationSavedSlot()].siteCondition = static_cast<int16_t>(row);
      currentLocation.siteCondition = static_cast<int16_t>(row);
      SetPopupList(kLocConditionTrigger, kLocConditionList, row);
      return 1;
    }
    case kLocSiteList: {
      PopupCtl* p = GetPopupCtl(form, kLocSiteTrigger);
      const int chosen = p && p->selection >= 0 && p->selection <= 2 ? p->selection : 0;
      // Before another site is switched in, the fields are saved into the site being left (only if
      // they are complete).
      if (chosen != locationSlotIndex) {
        LocationSaveFields();
        locationSlotIndex = chosen;
      }
      SetPopupList(kLocSiteTrigger, kLocSiteList, chosen);
      // Makes LocationSelect load the site picked instead of keeping the place in use.
      siteJustChosen = true;
      LocationSelect();
      return 1;
    }
    case kLocInfButton:
      ShowAlert("\x95 If your location is not on the list, enter the coordinates, tap on the map, or use GPS if "
                "you have it.",
                "\x95 Save several settings using site1, 2 and 3.\n\x95 Set location conditions for an accurate "
                "object-visibility estimate.");
      return 1;
    case kLocDayLightBox: {
      const int on = GetCheck(form, kLocDayLightBox) ? 1 : 0;
      // Moves the stored offset by an hour in step with the box, so the GMT field, which shows the
      // offset without daylight saving, keeps its value.
      if (on != (currentLocation.daylightSaving ? 1 : 0)) {
        currentLocation.gmtOffset = static_cast<int16_t>(currentLocation.gmtOffset + (on ? 60 : -60));
        currentLocation.daylightSaving = static_cast<int16_t>(on);
      }
      return 1;
    }
    case kLocCancelButton:
      // Map view: the field view rewrites the fields from the place in use, which drops any map
      // taps.
      if (locationMapMode != 0) {
        locationMapMode = 0;
        LocationSetView();
        locationMapRecentre = -1;
      } else {
        // Nothing of this visit is kept: the location goes back to what it was.
        currentLocation = locationAtOpen;
        locationSlotIndex = locationSlotAtOpen;
        GoBackForm();
      }
      return 1;
    case kLocMapButton:
      locationMapMode = 1;
      LocationSetView();
      ShowPlaceOnMap();
      return 1;
    default:
      return 0;
  }
}

// Keeps the field block centred as the window grows, and raises it by ScaleY(40) on screens no
// taller than ScaleY(240). The Inf button follows the right edge, and the bottom buttons follow
// the bottom edge. Returns 0 when no layout change can be worked out.
int LocationFormLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return 0;
  const int ey = height <= ScaleY(240) ? dy - ScaleY(40) : dy;
  // Moves every id in each range, whether or not it is used.
  for (int id = 1225; id <= 1241; ++id) MoveObject(form, id, dx / 2, ey, 0, 0);
  for (int id = kLocLatField; id <= kLocHumidityField; ++id) MoveObject(form, id, dx / 2, ey, 0, 0);
  for (int id : {kLocConditionTrigger, kLocConditionList, kLocDayLightBox}) MoveObject(form, id, dx / 2, ey, 0, 0);
  MoveObject(form, kLocInfButton, dx, 0, 0, 0);
  for (int id : {kLocOkButton, kLocCancelButton, kLocListButton}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kLocMapButton, kLocGpsButton}) MoveObject(form, id, dx, dy, 0, 0);
  return 1;
}

void LocationFormReleaseControls(HWND form) {
  for (int id : {static_cast<int>(kLocTitleCtl), static_cast<int>(kLocInfButton),
                 static_cast<int>(kLocSiteTrigger), static_cast<int>(kLocConditionTrigger),
                 static_cast<int>(kLocNameField), static_cast<int>(kLocOkButton), static_cast<int>(kLocCancelButton),
                 static_cast<int>(kLocGpsButton), static_cast<int>(kLocListButton), static_cast<int>(kLocMapButton)})
    ReleaseControl(form, id);
  for (int id = kLocLatField; id <= kLocHumidityField; ++id) ReleaseControl(form, id);
  // Tells the framework to redraw the form.
  locationRedraw = 1;
}

namespace {

// Title and maximum length passed to the edit dialog for a field.
struct FieldBox {
  int id;
  const char* title;
  int length;
};
const FieldBox kFieldBoxes[] = {
    {kLocNameField, "Location:", 12}, {kLocLatField, "Latitude (N unless S):", 12},
    {kLocLonField, "Longitude (W unless E):", 12},
    {kLocHeightField, "Height:", 6},  {kLocGmtField, "GMT (min):", 5},   {kLocTempField, "T\xB0 (C\xB0):", 4},
    {kLocPressureField, "P (mbar):", 5}, {kLocHumidityField, "Humidity (%):", 4},
};

void InitLocationControls(HWND form) {
  InitButton(form, kLocInfButton, 5076, 0, 0);
  InitButton(form, kLocOkButton, 5074, 0, 0);
  for (int id : {kLocCancelButton, kLocGpsButton, kLocListButton, kLocMapButton}) InitButton(form, id, -1, 0, 0);
  for (int i = 2; i >= 0; --i) AddListItem(form, kLocSiteList, kSiteNames[i]);
  // The site list opens on the site in use, and the condition list on the stored condition (0 when
  // out of range).
  InitPopup(form, kLocSiteTrigger, kLocSiteList, 3, 3, LocationSavedSlot());
  for (int i = 4; i >= 0; --i) AddListItem(form, kLocConditionList, kConditionNames[i]);
  const int condition = currentLocation.siteCondition >= 0 && currentLocation.siteCondition <= 4
                            ? currentLocation.siteCondition
                            : 0;
  InitPopup(form, kLocConditionTrigger, kLocConditionList, 5, 5, condition);
  InitLabel(form, kLocNameField, 0);
  for (int id = kLocLatField; id <= kLocHumidityField; ++id) InitLabel(form, id, 0);
  // "Humidity (in %)" is wider than the label column in the dialog's font;
  // in the small font it is shown whole on its one line.
  if (HWND humidity = GetDlgItem(form, kLocHumidityLabel); humidity != nullptr && smallFont != nullptr)
    SendMessage(humidity, WM_SETFONT, reinterpret_cast<WPARAM>(smallFont), 0);
}

// Edits a field in a dialog, but only for ids listed in kFieldBoxes. For coordinates, changed text
// is checked and put back if refused, then applied and shown in the form's own format. The other
// fields wait for Ok.
void EditLabel(HWND form, int id) {
  for (const FieldBox& box : kFieldBoxes) {
    if (box.id != id) continue;
    BindForm(form);
    SaveScreen();
    char before[64];
    GetField(id, before, sizeof before);
    EditFieldInDialog(form, id, box.title, box.length);
    // The form can be closed while the dialog is open.
    if (!IsWindow(form)) return;
    if (id == kLocLatField || id == kLocLonField) {
      char typed[64];
      GetField(id, typed, sizeof typed);
      std::string why;
      if (std::strcmp(typed, before) != 0 && !(why = CoordinateTextFault(typed, id == kLocLatField)).empty()) {
        SetField(id, before);  // the place stays as it was
        ShowAlert(why.c_str(), id == kLocLatField ? "The latitude is unchanged." : "The longitude is unchanged.");
      }
      BindForm(form);
      RestoreSavedScreen(0);
      LocationApplyFields();
      ShowCoordinateFields();  // what was typed, as the form writes an angle
      UnderlineAndSave(form);
    }
    return;
  }
}

bool LocationCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  switch (id) {
    // A tap on the title acts as Ok. Erasing before and underlining after give the form a clean
    // redraw.
    case cmdTitleTap:
    case kLocOkButton:
    case kLocListButton:
    case kLocCancelButton:
    case kLocMapButton: {
      BindForm(form);
      EraseForm(form);
      LocationHandleControl(id == cmdTitleTap ? kLocOkButton : id);
      UnderlineAndSave(form);
      return true;
    }
    case kLocInfButton:
    case kLocDayLightBox:
      LocationHandleControl(id);
      return true;
    // After a GPS reading the form is fitted and saved again, but only if it is still the current
    // form.
    case kLocGpsButton:
      BindForm(form);
      LocationHandleControl(id);
      if (IsWindow(form) && currentFormWnd == form) {
        FormFitScreen(form);
        BindForm(form);
        SaveScreen();
      }
      return true;
    case kLocConditionTrigger:
      // The popups act only on the notice from their own list.
      if (listId == kLocConditionList) LocationHandleControl(kLocConditionList);
      return true;
    case kLocSiteTrigger:
      if (listId == kLocSiteList) {
        BindForm(form);
        EraseForm(form);
        UnderlineAndSave(form);
        LocationHandleControl(kLocSiteList);
        UnderlineAndSave(form);
      }
      return true;
    default:
      return false;
  }
}

// The pen on the map: a drag moves the marked place.
bool LocationPen(HWND form, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      locationPenDown = LocationMapDragStart(GetXLParam(lParam), GetYLParam(lParam));
      *result = 1;
      return true;
    case WM_MOUSEMOVE:
      *result = 0;
      // The drag follows only while the left button is held and the pen went down on this form.
      if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && locationPenDown) {
        BindForm(form);
        LocationMapDrag(GetXLParam(lParam), GetYLParam(lParam));
        SaveScreen();
        *result = 1;
      }
      return true;
    case WM_LBUTTONUP:
      BindForm(form);
      LocationPenUp(GetXLParam(lParam), GetYLParam(lParam));
      if (IsWindow(form)) SaveScreen();
      locationPenDown = 0;
      *result = 1;
      return true;
    default:
      return false;
  }
}

void LocationRelease(HWND form) {
  // The map buffer is freed before the controls are released.
  LocationFreeMap();
  LocationFormReleaseControls(form);
}

// Ties the handlers above to the form framework: LocationFormInit draws the form, EditLabel
// handles taps on fields, and LocationPen handles the pen.
const FormDesc kLocationForm{
    .formId = kLocationFormId,
    .dialog = &kLocationTemplate,
    .titleId = kLocTitleCtl,
    .title = "Location",
    .redraw = &locationRedraw,
    .activate = &locationActivateInfo,
    .setUp = InitLocationControls,
    .layout = [](HWND form, int width, int height) { LocationFormLayout(form, width, height); },
    .draw = LocationFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = LocationCommand,
    .labelTap = EditLabel,
    .message = LocationPen,
    .release = LocationRelease,
    .shows = kShowsPlace,
};

}  // namespace

void RegisterLocationForm() { RegisterForm(kLocationForm); }
