/*
 * Shows a satellite's path across the sky on a chart field with the Sun and the Moon, drawn into
 * an offscreen window. DrawSatelliteSkyView sets the form's date fields, reads the record, builds
 * the path once and centres and draws it; the pan, tap and zoom handlers then move, label and
 * rescale that path. The globals carry the path, zoom, span and centre between calls. SatSkyOpen
 * must run before drawing, and SatSkyClose restores the catalog's selection filter.
 */
#include "satellite/ui/sat_sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/observer.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "astro/calendar.h"
#include "astro/fixtrig.h"
#include "catalog/criteria.h"
#include "catalog/database.h"
#include "catalog/object.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "chart/colors.h"
#include "chart/fields.h"
#include "chart/projection.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "ephem/bodydata.h"
#include "satellite/satpos.h"
#include "satellite/ui/sat_form.h"
#include "satellite/ui/sat_search.h"

SelectionRecord satSkyPath[kSatSkyPathSize];
int satSkyPathCount = 0;
int satSkyZoom = 1;
int satSkySpanEntry = 0;
int satSkySpanMode = -1;
float satSkyCentreAz = 0.0f;
float satSkyCentreAlt = 0.0f;
int satSkyFocusPoint = -1;

namespace {

DrawWindow* skyOffscreen = nullptr;
Rectangle skyRect{};
// The last tap in the view (form coordinates); the view's middle when unset.
bool skyTapped = false;
int skyTapX = 0, skyTapY = 0;

constexpr double kPi = 3.14159265358979323846;

void SkyRectangle() {
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  // The field starts SY(46) below the top; by default it ends SY(22) above the display's bottom.
  int bottom = height - SY(22);
  // The field and the text lines at its foot end above the bottom row of
  // controls, wherever the form's layout put that row.
  Rectangle back{};
  if (currentFormWnd != nullptr) GetObjectBounds(currentFormWnd, kSatBackButton, &back);
  if (back.height > 0 && back.y > SY(46)) bottom = std::min(bottom, back.y - 1);
  skyRect = Rectangle{0, SY(46), width, bottom - SY(46)};
}

// Entries 0 and 1 hold the Sun and the Moon; the later entries hold the satellite at evenly spaced
// times from the form's instant, span/39 days apart.
void MakePath(int index) {
  const Site site = ProgramSite();
  const Instant start = ProgramInstant(satYear, satMonth, satDay, satHour, satMinute, satSecond);
  // Clears stale labels and fields so that each entry starts from zeros.
  std::memset(static_cast<void*>(satSkyPath), 0, sizeof satSkyPath);
  ComputeSatellitePosition(site, start, satelliteElements);
  const int span = SatSkySpanMinutes(satSkySpanEntry, satSkySpanMode, satelliteElements->periodMin);
  const double step = span / 39.0 / 1440.0;
  // The Sun and the Moon where the observer sees them, whatever correction
  // the chart is set to.
  Options topocentric = ProgramOptions();
  topocentric.correctionMode = kCorrectionTopocentric;
  for (int b = 0; b < 2; ++b) {
    BodyData data{};
    GetBodyData(&data, b == 0 ? kBodySun : kBodyMoon, site, start, topocentric);
    SelectionRecord& s = satSkyPath[b];
    std::snprintf(s.label, sizeof s.label, "%s", b == 0 ? "Sun" : "Moon");
    s.number = b;
    s.index = static_cast<int16_t>(b);
    s.catalog = 45;
    s.kind = 27;
    s.ra = static_cast<float>(data.ra);
    s.dec = static_cast<float>(data.dec);
    s.size1 = s.size2 = static_cast<int16_t>(data.diameter);
  }
  // Positions are computed in UT, but each label shows local time, so the zone offset is added
  // only to the label's date.
  const double zone = site.zoneMinutes / 1440.0;
  Instant instant = start;
  for (int k = 2; k < kSatSkyPathSize; ++k, instant.jdUT += step) {
    ShowWaitCursor(1);
    const double jd = instant.jdUT;
    ComputeSatellitePosition(site, instant, satelliteElements);
    SelectionRecord& s = satSkyPath[k];
    SatSkyLabel(jd + zone, s.label, sizeof s.label);
    s.number = index;
    s.index = static_cast<int16_t>(index);
    s.catalog = 63;
    s.kind = 15;
    s.ra = static_cast<float>(satelliteElements->raHours);
    s.dec = static_cast<float>(satelliteElements->decDeg);
  }
  HideWaitCursor(0);
  // The loop left the elements at the path's last instant; this puts them back at the start
  // instant for the rest of the form.
  ComputeSatellitePosition(site, start, satelliteElements);
  satSkyPathCount = kSatSkyPathSize;
  // Zero az and alt marks the centre as unset, so the next draw centres on an entry again.
  satSkyCentreAz = satSkyCentreAlt = 0.0f;
}

// Points the view at a record: the horizon vector's components are fixed point, 16777216 being one
// unit, so azimuth comes from atan2(x, y) and altitude from the asin of z scaled back.
void CentreOn(const SelectionRecord& r) {
  int32_t x = 0, y = 0, z = 0;
  EqToHorFixed(static_cast<FixAngle>(r.ra * hourToFix), static_cast<FixAngle>(r.dec * degToFix), &x, &y, &z);
  double az = std::atan2(static_cast<double>(x), static_cast<double>(y)) * 180.0 / kPi;
  if (az < 0) az += 360.0;
  satSkyCentreAz = static_cast<float>(az);
  satSkyCentreAlt = static_cast<float>(std::asin(std::clamp(z / 16777216.0, -1.0, 1.0)) * 180.0 / kPi);
}

// Returns the entry DrawSkyField reports, or the current focus when there is no path yet.
int DrawField(int withStars) {
  if (satSkyPathCount == 0) return satSkyFocusPoint;
  // The chart's selection list is pointed at the path while the view is up; SatSkyClose points it
  // back at the catalog selection.
  selectionListCount = SetKindFilter(0, satSkyPath, satSkyPathCount);
  // The field's date line is the time the chart was set to: the form's.
  return DrawSkyField(satSkyPath, satSkyPathCount, &skyRect, skyOffscreen, satSkyZoom, satSkyCentreAz,
                      satSkyCentreAlt, withStars);
}

}  // namespace

// A chosen span entry wins, then an explicit argument, then one orbital period. For example, entry
// 0, argument -1 and a period of 92.7 minutes give 92.
int SatSkySpanMinutes(int spanEntry, int spanArgument, double periodMin) {
  static const int kSpans[] = {0, 30, 60, 120, 180};
  if (spanEntry >= 1 && spanEntry <= 4) return kSpans[spanEntry];
  if (spanArgument >= 0) return spanArgument;
  return static_cast<int>(periodMin);
}

void SatSkyLabel(double jdLocal, char* out, int size) {
  int y, mo, d, h, mi, s;
  JDToDateCarry(jdLocal, &y, &mo, &d, &h, &mi, &s);
  std::snprintf(out, size, "%d %02d:%02d:%02d", d, h, mi, s);
}

// Any earlier offscreen window is freed first. A zero path count makes the next draw rebuild the
// path.
void SatSkyOpen() {
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  if (skyOffscreen != nullptr) DeleteDrawWindow(skyOffscreen);
  int error = 0;
  skyOffscreen = CreateDibWindow(width, height, 16, &error);
  if (skyOffscreen == nullptr) ShowAlert("Can't allocate offscreen window", "");
  satSkyPathCount = 0;
}

void SatSkyClose() {
  if (skyOffscreen != nullptr) DeleteDrawWindow(skyOffscreen);
  skyOffscreen = nullptr;
  satSkyPathCount = 0;
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
}

void DrawSatelliteSkyView(int index, double jdUT, int spanArgument) {
  const Site site = ProgramSite();
  int second = 0;
  // The UT instant becomes the form's local date and time, so the path starts there.
  JDToDateCarry(jdUT + site.zoneMinutes / 1440.0, &satYear, &satMonth, &satDay, &satHour, &satMinute, &second);
  satSecond = second;
  satSkySpanMode = spanArgument;
  ComputeLimitingMagnitudes();
  // If the record cannot be read, the date fields are still updated but nothing is drawn.
  if (index < 0 || currentSatellite == nullptr || satelliteElements == nullptr ||
      !GetSatelliteRecord(static_cast<uint16_t>(index), currentSatellite))
    return;
  ConvertTLEToElements(currentSatellite, satelliteElements);
  SkyRectangle();
  // The path is reused as long as its count is nonzero, so a new instant or span needs the count
  // cleared first (SatSkyOpen does that).
  if (satSkyPathCount == 0) MakePath(index);
  SetChartTime(1, satYear, satMonth, satDay, satHour, satMinute, satSecond, 0);
  ProjectObjectList(satSkyPath, satSkyPathCount);
  if (satSkyCentreAz == 0.0f && satSkyCentreAlt == 0.0f)
    CentreOn(satSkyPath[satSkyFocusPoint >= 0 && satSkyFocusPoint < kSatSkyPathSize ? satSkyFocusPoint : 20]);
  DrawField(1);
  skyTapped = false;
}

// Turns an event row into the view's start instant in UT and a span in minutes. Views 5 and 4
// start 30 and 6 seconds before the event, with spans of 1 and 2 minutes. Any other view starts at
// the rise, with the duration rounded to minutes: 425 s gives (425+30)/60 = 7.
void SatSkyEventStart(int view, int row, double* jdUT, int* spanArgument) {
  const SatPassRecord& r = passList[row];
  const double zone = ProgramSite().zoneMinutes / 1440.0;
  if (view == 5) {
    *jdUT = r.eventLocal - 30.0 / 86400.0 - zone;
    *spanArgument = 1;
  } else if (view == 4) {
    *jdUT = r.eventLocal - 6.0 / 86400.0 - zone;
    *spanArgument = 2;
  } else {
    *jdUT = r.aosLocal - zone;
    *spanArgument = (r.durationSec + 30) / 60;
  }
}

// A drag of 120 scaled pixels moves the centre by one field of view: with a 60 degree field at
// scale 1, dx 12 moves 6 degrees of azimuth. Stars are drawn only once the pen is lifted.
int SatSkyPan(int dx, int dy, bool lifted) {
  if (satSkyPathCount == 0) return 0;
  const float fov = ChartZoomFov(satSkyZoom);
  satSkyCentreAz += dx * fov / std::max(1, static_cast<int>(120 * screenScaleX));
  satSkyCentreAlt += dy * fov / std::max(1, static_cast<int>(120 * screenScaleY));
  if (satSkyCentreAz >= 360.0f) satSkyCentreAz -= 360.0f;
  if (satSkyCentreAz < 0.0f) satSkyCentreAz += 360.0f;
  satSkyCentreAlt = std::clamp(satSkyCentreAlt, -90.0f, 90.0f);
  satSkyFocusPoint = DrawField(lifted ? 1 : 0);
  return 1;
}

// Returns the path entry under the tap, or a negative value. The tap point is kept so the next
// zoom centres there.
int SatSkyTap(int x, int y) {
  if (satSkyPathCount == 0) return -1;
  satSkyFocusPoint = FindObjectAt(satSkyPath, satSkyPathCount, &skyRect, x, y, satSkyZoom);
  if (satSkyFocusPoint >= 0 && satSkyFocusPoint < satSkyPathCount) {
    // A path entry has no catalog name: the chart object takes its label
    // ("Sun", "Moon" or the position's day and time), written at the end of
    // the chart's pointer line.
    const char* label = satSkyPath[satSkyFocusPoint].label;
    SetObjectName(&chartObject, label);
    const int previousFont = SetDrawFont(fontMedium);
    SetTextColorRef(chartTextColor != 0 ? chartTextColor : GetForeColor());
    DrawChars(label, static_cast<int>(std::strlen(label)), x + SX(10) + 1, y - SY(10) - SY(6));
    SetDrawFont(previousFont);
  }
  skyTapped = true;
  skyTapX = x;
  skyTapY = y;
  return satSkyFocusPoint;
}

// Before the zoom changes, the view is recentred on the last tap, or on the field's middle if
// there was none. Points that fall outside the sky leave the centre as it was.
void SatSkyZoomTo(int zoom) {
  if (satSkyPathCount > 0) {
    const int x = skyTapped ? skyTapX : skyRect.x + skyRect.width / 2;
    const int y = skyTapped ? skyTapY : skyRect.y + skyRect.height / 2;
    // The drawn field's centre is kept in form coordinates.
    FixAngle ra = 0, dec = 0;
    if (ScreenToSkyFixed(x, y, &ra, &dec)) {
      int32_t hx = 0, hy = 0, hz = 0;
      EqToHorFixed(ra, dec, &hx, &hy, &hz);
      double az = std::atan2(static_cast<double>(hx), static_cast<double>(hy)) * 180.0 / kPi;
      if (az > 360.0) az -= 360.0;
      if (az < 0.0) az += 360.0;
      satSkyCentreAz = static_cast<float>(az);
      satSkyCentreAlt = static_cast<float>(std::asin(std::clamp(hz / 16777216.0, -1.0, 1.0)) * 180.0 / kPi);
    }
  }
  satSkyZoom = zoom;
  skyTapped = false;
}
