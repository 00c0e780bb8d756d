// The compass chart.
#include "assist/ui/compass_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/home.h"
#include "assist/objinfo.h"
#include "app/form_moment.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/services.h"
#include "catalog/tables.h"
#include "chart/helpers.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/view.h"
#include "ephem/bodies.h"
#include "ephem/bodydata.h"
#include "platform/win/controls.h"

using namespace platform;

// Minus one means no entry is chosen; CompassDraw shows the third body and fills the entry popup
// only while this is zero or more.
float compassObjectRa = -1.0f;
float compassObjectDec = 0;
// Index into selectionPtr of the chosen entry, or -1; DrawEntryRow draws this record when it is
// asked for row -1, the popup trigger's own label.
int32_t compassRecordIndex = -1;
int32_t compassObjectKind = 0, compassObjectIndex = 0, compassObjectCategory = 0;
char compassObjectName[30] = {};
// Set to 1 when the form's init takes an entry; while it is still 0 after init, the entry's right
// ascension goes back to -1 and the highlight to the Sun.
int32_t compassObjectSet = 0;
// Set just before the finder opens from this form; the next init then takes the finder's selected
// object and clears the flag.
int32_t compassFromFinder = 0;
// Index into the three chart bodies (0 Sun, 1 Moon, 2 entry). The highlighted body gets the
// altitude bar, the azimuth line, both readouts and the panorama. TakeEntry sets 2, and
// CompassDraw drops back to 0 when that body is not shown.
int32_t compassHighlight = 0;
// Geometry of the last drawing: rose centre and radius, body points and panorama state.
// CompassDraw resets it at the start of each drawing.
CompassDrawing compassDrawing{};

namespace {

// Handed to the form description as its redraw flag; setup and release both set it back to 1.
int firstPaint = 1;
ShellActivateInfo activateInfo;
// The moment the chart shows: the program's until the user sets another with
// the date box or the clock button.
FormMoment compassMoment;
const CivilTime& M() { return compassMoment.moment; }
// The chosen entry as the selection holds it, placed anew for the chart's
// moment when it is a planet or a comet.
ObjectRecord compassEntry;
// Fallback extent; init and each drawing overwrite it with GetDisplayExtent.
int screenWidth = 240, screenHeight = 320;
// Callback installed by SetCompassSharedOffscreenRelease and called when the form closes; while
// null, closing frees nothing.
void (*sharedOffscreenRelease)() = nullptr;

constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;
constexpr double kRad = 0.0174532925199433;
constexpr int kPlanetKind = 27, kCometKind = 13, kMinorPlanetKind = 18;

const DialogItem kCompassItems[] = {
    {kButtonClass, "CompassChart", kCompassTitle, kVis, 0, 0, 62, 10},
    {kButtonClass, "", kCompassEntryTrigger, kVis, 70, 0, 55, 10},
    {kListViewClass, "", kCompassEntryList, kPopupListStyle | LVS_OWNERDATA, 40, 10, 90, 120},
    {kButtonClass, "", kCompassHelpButton, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kCompassBackButton, 0, 1, 184, 12, 10},
    {kButtonClass, "", kCompassFinderButton, 0, 14, 184, 12, 10},
    {kButtonClass, "", kCompassInfoButton, 0, 27, 184, 12, 10},
    {kButtonClass, "", kCompassChartButton, 0, 40, 184, 12, 10},
    {kButtonClass, "", kCompassPictureButton, 0, 53, 184, 12, 10},
    // The date with its year's last two digits, as at the chart's foot, and
    // the local time ("21:30 LT"): tapping either opens the date and time box.
    {kStaticClass, "", kCompassDateField, SS_NOTIFY | WS_BORDER, 66, 184, 30, 10},
    {kStaticClass, "", kCompassTimeField, SS_NOTIFY | WS_BORDER, 97, 184, 29, 10},
    {kButtonClass, "", kCompassClockButton, 0, 127, 184, 10, 10},
};
const DialogTemplate kCompassTemplate{kCompassChartFormId, 0, 0, 0, 138, 180, "CompassChart", kCompassItems,
                                      static_cast<int>(sizeof kCompassItems / sizeof kCompassItems[0])};

// Whole-pixel scale, never below 1, so frame and ring widths never vanish: screenScaleX 1.5 gives
// 1, 2.0 gives 2, 0.75 gives 1.
int WholeScale() { return std::max(1, static_cast<int>(screenScaleX)); }

ColorRef Rgb(int r, int g, int b) {
  const RgbColor c{0, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  return RgbToColorRef(&c);
}
// In night mode the ink is the night red level, the background black and the ring half as bright
// as the frame, so the chart keeps red on black.
ColorRef Black() { return prefs.nightMode ? Rgb(GetNightRedLevel(), 0, 0) : Rgb(0, 0, 0); }
ColorRef Background() { return prefs.nightMode ? Rgb(0, 0, 0) : Rgb(255, 255, 255); }
ColorRef FrameColour() { return prefs.nightMode ? Rgb(GetNightRedLevel(), 0, 0) : Rgb(0x9C, 0xC8, 0xF0); }
ColorRef RingColour() { return prefs.nightMode ? Rgb(GetNightRedLevel() / 2, 0, 0) : Rgb(0x9C, 0xC8, 0xF0); }

void Text(const char* text, int x, int y) { DrawTextPlain(text, static_cast<int>(std::strlen(text)), x, y); }
int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

// Restores the previous fore colour afterwards, so callers' drawing colour is left as it was.
void FillBox(int x, int y, int w, int h, ColorRef colour) {
  const ColorRef old = SetForeColor(colour);
  const Rectangle r{x, y, w, h};
  FillRectangle(&r, 0);
  SetForeColor(old);
}

// Fills by horizontal scan lines of half-width sqrt(r² − dy²): with r 5 and dy 3 the row spans
// cx−4 to cx+4.
void FillDisc(int cx, int cy, int r, ColorRef colour) {
  for (int dy = -r; dy <= r; ++dy) {
    const int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
    DrawLineColor(cx - half, cy + dy, cx + half, cy + dy, colour);
  }
}

// Traces 72 chords of 5°, starting at the top and going clockwise (x from sin, y minus cos); the
// step at 360° brings it back to the start point.
void Circle(int cx, int cy, int r, ColorRef colour) {
  int px = cx, py = cy - r;
  for (int a = 5; a <= 360; a += 5) {
    const int x = cx + static_cast<int>(std::lround(r * std::sin(a * kRad)));
    const int y = cy - static_cast<int>(std::lround(r * std::cos(a * kRad)));
    DrawLineColor(px, py, x, y, colour);
    px = x, py = y;
  }
}

// The frame of the altitude scale and of the panorama: light blue with a
// white inside four pixels (times the scale) in.
void Frame(int x, int y, int w, int h) {
  const int s = WholeScale();
  FillBox(x, y, w, h, FrameColour());
  FillBox(x + 4 * s, y + 4 * s, w - 8 * s, h - 8 * s, Background());
}

// One of the three chart bodies; kind and subtype go unchanged to DrawObjectSymbol.
struct Body {
  bool shown = false;
  double ra = 0, dec = 0;
  int kind = 27, subtype = 0;
};

// Seconds are taken as zero; longitude and GMT offset come from the current location.
double LocalSidereal(int year, int month, int day, int hour, int minute) {
  return LocalSiderealTime(year, month, day, hour, minute, 0, currentLocation.longitude, currentLocation.gmtOffset);
}

// Vertical scale as tall as the rose's diameter, +90° at the top and −90° at the foot: a row is y
// + (90 − a)·h/180, so with h 200, 45° lands 50 pixels down. Ticks every 10° run from −80° to 80°
// on both inner edges.
void DrawAltitudeScale(int m, int R, const Body* bodies, double lst) {
  const int x = SX(m + 32), y = SY(36), w = SX(40), h = 2 * R;
  Frame(x, y, w, h);
  const ColorRef ink = Black();
  for (int a = -80; a <= 80; a += 10) {
    const int ty = y + (90 - a) * h / 180;
    DrawLineColor(x, ty, x + SX(4), ty, ink);
    DrawLineColor(x + w - SX(4), ty, x + w, ty, ink);
  }
  const int horizon = y + h / 2;
  DrawLineColor(x, horizon, x + w, horizon, ink);
  SetTextColorRef(ink);
  char text[16];
  // Labels are clamped between SY(24) and SY(10) above the foot, so the ±90° texts stay inside the
  // band.
  for (int a : {90, 45, -45, -90}) {
    std::snprintf(text, sizeof text, "%d\xB0", a);
    const int ty = y + (90 - a) * h / 180 - SY(6);
    Text(text, x - TextWidth(text) - 1, std::clamp(ty, SY(24), y + h - SY(10)));
  }
  Text("0\xB0", x - TextWidth("0\xB0") - 1, horizon - SY(6));
  // Each shown body sits in one fixed column at its altitude; only the highlighted one gets the
  // crossbar and the "Alt" readout, its altitude truncated toward zero.
  for (int i = 0; i < 3; ++i) {
    if (!bodies[i].shown) continue;
    const double alt = AltitudeFromEQ(lst, bodies[i].ra, bodies[i].dec, currentLocation.latitude);
    const int by = y + static_cast<int>((90 - alt) * h / 180);
    const int bx = SX(m + 52);
    if (i == compassHighlight) {
      DrawLineColor(bx - SX(24), by, bx + SX(24), by, ink);
      std::snprintf(text, sizeof text, "Alt %d\xB0", static_cast<int>(alt));
      Text(text, SX(m + 78), SY(24));
    }
    DrawObjectSymbol(bodies[i].kind, bodies[i].subtype, bx, by);
  }
}

// The rose takes its centre from the design width and its radius from CompassDraw, and stores both
// in compassDrawing. North is up and azimuth turns clockwise (x from sin, y minus cos), which is
// why East is written on the right.
void DrawRose(int designWidth, int R, const Body* bodies, double lst) {
  const int s = WholeScale();
  const int cx = SX((designWidth - 240) / 4.0 + 32 - 2) + 2 * R / 3 + R;
  const int cy = SY(36) + R;
  compassDrawing.centreX = cx;
  compassDrawing.centreY = cy;
  compassDrawing.radius = R;
  const ColorRef ink = Black();
  // The outer band is a ring-coloured disc crossed by 10° ticks; a background disc painted over it
  // afterwards leaves only the band, 4·scale wide, showing.
  FillDisc(cx, cy, R, RingColour());
  for (int a = 0; a < 360; a += 10) {
    const double sa = std::sin(a * kRad), ca = std::cos(a * kRad);
    DrawLineColor(cx + static_cast<int>(sa * (R - 4 * s)), cy - static_cast<int>(ca * (R - 4 * s)),
                  cx + static_cast<int>(sa * R), cy - static_cast<int>(ca * R), ink);
  }
  FillDisc(cx, cy, R - 4 * s, Background());
  Circle(cx, cy, R - 4 * s, ink);
  // Short diagonals at 45°, 135°, 225° and 315° run from 20 to 4 scaled pixels inside the rim.
  for (int a = 45; a < 360; a += 90) {
    const double sa = std::sin(a * kRad), ca = std::cos(a * kRad);
    DrawLineColor(cx + static_cast<int>(sa * (R - 20 * s)), cy - static_cast<int>(ca * (R - 20 * s)),
                  cx + static_cast<int>(sa * (R - 4 * s)), cy - static_cast<int>(ca * (R - 4 * s)), ink);
  }
  DrawLineColor(cx - R, cy, cx + R, cy, ink);
  DrawLineColor(cx, cy - R, cx, cy + R, ink);
  SetTextColorRef(ink);
  SetBackColor(Background());
  Text(" W ", cx - R + 4 * s, cy - SY(7));
  Text(" E ", cx + R - 4 * s - TextWidth(" E "), cy - SY(7));
  Text("N", cx - TextWidth("N") / 2, cy - R + 4 * s);
  Text("S", cx - TextWidth("S") / 2, cy + R - 4 * s - SY(13));
  char text[16];
  // Bodies are placed by azimuth alone, 10 design pixels inside the rim. Their points go to
  // compassDrawing, where a hidden body keeps -1; the highlighted body also gets a line from the
  // centre to the rim and an "Az" readout.
  for (int i = 0; i < 3; ++i) {
    if (!bodies[i].shown) continue;
    const double az = AzimuthFromEQ(lst, bodies[i].ra, bodies[i].dec, currentLocation.latitude);
    const int r = R - SX(10);
    const int bx = cx + static_cast<int>(std::lround(r * std::sin(az * kRad)));
    const int by = cy - static_cast<int>(std::lround(r * std::cos(az * kRad)));
    compassDrawing.bodyX[i] = bx;
    compassDrawing.bodyY[i] = by;
    if (i == compassHighlight) {
      DrawLineColor(cx, cy, cx + static_cast<int>(R * std::sin(az * kRad)),
                    cy - static_cast<int>(R * std::cos(az * kRad)), ink);
      std::snprintf(text, sizeof text, "Az %d\xB0", static_cast<int>(az));
      Text(text, SX((designWidth - 240) / 4.0 + 32 + 165), SY(24));
    }
    DrawObjectSymbol(bodies[i].kind, bodies[i].subtype, bx, by);
  }
}

// The entry as the popup row draws it: a star's sprite and name, any other
// entry its symbol and label.
void DrawEntryRow(int16_t row, const Rectangle* bounds, int) {
  if (bounds == nullptr || selectionPtr == nullptr) return;
  const int record = row < 0 ? compassRecordIndex : GetSelectionItem(row);
  if (record < 0 || record >= selectionRecordCount) return;
  const SelectionRecord& r = selectionPtr[record];
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  if (r.kind == 30) {
    DrawStar(GetDrawWindow(), 2, r.magnitude / 16, static_cast<uint8_t>(r.extra), bounds->x + SX(6),
             bounds->y + SY(6));
    if (r.catalog == kCatHr) DrawStarName(r.number, bounds->x + SX(18), bounds->y, 1);
    return;
  }
  // The symbol grows with the screen's density, its place with it.
  DrawObjectSymbol(r.kind, r.index, bounds->x + SX(7), bounds->y + SY(8));
  Text(r.label, bounds->x + SX(18), bounds->y);
}

// Takes record r of the selection as the chosen entry.
void TakeEntry(int r) {
  if (selectionPtr == nullptr || r < 0 || r >= selectionRecordCount) return;
  const SelectionRecord& rec = selectionPtr[r];
  compassObjectRa = rec.ra;
  compassObjectDec = rec.dec;
  compassRecordIndex = r;
  compassObjectKind = rec.kind;
  std::snprintf(compassObjectName, sizeof compassObjectName, "%.29s", rec.label);
  compassObjectIndex = rec.index;
  compassHighlight = 2;
  UnpackSelectionRecord(&currentObject, &rec);
  // Kept whole so CompassDraw can place a moving entry again for each new moment.
  compassEntry = currentObject;
  compassEntry.number = rec.number;  // the body or the comet's record
  compassObjectCategory = rec.category;
}

// Fills both foot fields from the chart's moment; Foot writes the time text into the same buffer
// after the date has been set.
void WriteClock() {
  char text[kFootTimeSize];
  FormatDateShort(text, sizeof text, M().day, M().month, M().year);
  SetField(kCompassDateField, text);
  compassMoment.Foot(text, sizeof text);
  SetField(kCompassTimeField, text);
}

void FreeOffscreen() {
  if (sharedOffscreenRelease != nullptr) sharedOffscreenRelease();
}

}  // namespace

void SetCompassSharedOffscreenRelease(void (*release)()) { sharedOffscreenRelease = release; }

// Draws a day's altitude path of one body: rows cover 135°, from +90° down to −45°, via rowOf = y
// + (90 − alt)·height/135, so with height 85 the horizon sits 56 pixels down. Columns are azimuth,
// wrapped through 360° across the width.
void CompassDrawPanorama(int x, int y, int width, int height, double ra, double dec, int year, int month, int day,
                         int hour, int minute) {
  // pathPoints counts the hourly samples plotted below, so it starts from zero on each call.
  compassDrawing.panorama = true;
  compassDrawing.pathPoints = 0;
  // The target's own font is whatever the last drawing on it left.
  SetDrawFont(fontStd);
  Frame(x, y, width, height);
  const ColorRef ink = Black();
  SetTextColorRef(ink);
  SetBackColor(Background());
  auto rowOf = [&](double alt) { return y + static_cast<int>((90 - alt) * height / 135); };
  for (int a : {90, 45, 0, -45}) DrawLineColor(x, rowOf(a), x + width, rowOf(a), ink);
  // The texts stand inside the frame.
  const int inLeft = x + 4 * WholeScale(), inRight = x + width - 4 * WholeScale();
  Text("45\xB0", inLeft + 1, rowOf(45) - SY(12));
  Text("T", inLeft + 1, rowOf(0) - SY(12));
  // The axis starts at the body's azimuth two hours before, cut to tens.
  int y0 = year, mo0 = month, d0 = day, h0 = hour, mi0 = minute;
  AddMinutes(&y0, &mo0, &d0, &h0, &mi0, -120);
  const double startAz = AzimuthFromEQ(LocalSidereal(y0, mo0, d0, h0, mi0), ra, dec, currentLocation.latitude);
  const int az0 = static_cast<int>(startAz) / 10 * 10;
  // Offset from az0, normalised into [0, 360) and scaled: with width 230, az0 130 and az 40, d =
  // 270 and the column is 172.
  auto colOf = [&](double az) {
    double d = std::fmod(az - az0, 360.0);
    if (d < 0) d += 360;
    return static_cast<int>(d * width / 360.0);
  };
  char text[16];
  // The points' names stay whole inside the frame: one at either end is
  // moved in from its tick, and one that would then cover another is left out.
  int spans[8][2], spanCount = 0;
  for (int a = 0; a < 360; a += 10) {
    const int cx = x + colOf(a);
    DrawLineColor(cx, rowOf(-45) - SY(3), cx, rowOf(-45), ink);
    if (a % 45 != 0) continue;
    // Multiples of 90 take their letter from "NESW" by a/90; the other multiples of 45 are written
    // in degrees.
    if (a % 90 == 0)
      std::snprintf(text, sizeof text, "%c", "NESW"[a / 90]);
    else
      std::snprintf(text, sizeof text, "%d\xB0", a);
    const int w = TextWidth(text);
    const int left = std::max(inLeft, std::min(cx - w / 2, inRight - w));
    const bool covers = std::any_of(spans, spans + spanCount, [&](const int* s) {
      return left < s[1] && s[0] < left + w;
    });
    if (covers || spanCount == 8) continue;
    spans[spanCount][0] = left;
    spans[spanCount][1] = left + w;
    ++spanCount;
    Text(text, left, rowOf(-45) - SY(14));
  }
  // There are 25 hour ticks, one every width/24, with the tick two hours back on the left edge.
  // Every second hour is labelled except the last, and the hour wraps even below zero: hour 1 with
  // k = −2 gives 23.
  for (int k = -2; k <= 22; ++k) {
    const int cx = x + (k + 2) * width / 24;
    DrawLineColor(cx, rowOf(0) - SY(2), cx, rowOf(0) + SY(2), ink);
    if ((k + 2) % 2 == 0 && k < 22) {
      std::snprintf(text, sizeof text, "%02d", ((hour + k) % 24 + 24) % 24);
      // The first, two hours before, would stand on the frame.
      if (cx + 1 >= inLeft) Text(text, cx + 1, rowOf(0) + 1);
    }
  }
  // Samples run hourly on the whole hour (minutes zeroed), from two hours back to 24 ahead.
  // Samples below −45° break the line, and jumps of SX(40) or more, where the azimuth wraps across
  // the axis ends, are left unjoined.
  int lastX = -1, lastY = 0;
  bool have = false;
  for (int k = -2; k <= 24; ++k) {
    int yy = year, mo = month, d = day, h = hour, mi = 0;
    AddMinutes(&yy, &mo, &d, &h, &mi, 60 * k);
    const double lst = LocalSidereal(yy, mo, d, h, mi);
    const double alt = AltitudeFromEQ(lst, ra, dec, currentLocation.latitude);
    if (alt < -45) {
      have = false;
      continue;
    }
    const double az = AzimuthFromEQ(lst, ra, dec, currentLocation.latitude);
    const int px = x + colOf(az) % width, py = rowOf(alt);
    ++compassDrawing.pathPoints;
    if (have && std::abs(px - lastX) < SX(40)) DrawLineColor(lastX, lastY, px, py, ink);
    lastX = px, lastY = py;
    have = true;
  }
}

// Each call rebuilds the whole chart from the chart's moment. The radius is a third of the shorter
// side minus 3, so 240×320 gives 77; m shifts the altitude scale right by a third of the design
// width beyond 240.
void CompassDraw() {
  GetDisplayExtent(&screenWidth, &screenHeight);
  const int W = screenWidth, H = screenHeight;
  compassDrawing = CompassDrawing{};
  for (int i = 0; i < 3; ++i) compassDrawing.bodyX[i] = compassDrawing.bodyY[i] = -1;
  const CivilTime& t = M();
  const double lst = LocalSidereal(t.year, t.month, t.day, t.hour, t.minute);
  const int R = std::min(W, H) / 3 - 3;
  const int designWidth = static_cast<int>(W / screenScaleX);
  const int m = (designWidth - 240) / 3;
  HWND form = currentFormWnd;
  const int catalog = currentObject.catalog;
  // The picture button shows only when an entry name exists and an image is found for it.
  Show(form, kCompassPictureButton, compassObjectName[0] != '\0' && GetObjectImage(compassObjectName, 0, catalog));
  WriteClock();
  // For a kCatHr star the trigger text is cleared, since DrawEntryRow already writes that star's
  // name.
  if (compassObjectRa >= 0 && currentSelection >= 0) {
    SetPopupList(kCompassEntryTrigger, kCompassEntryList, currentSelection);
    if (compassObjectKind == 30 && currentObject.catalog == kCatHr) SetPopupLabel(kCompassEntryTrigger, "");
  }

  int error = 0;
  // The band from SY(24) to SY(224) is drawn offscreen and copied back in one step. If the 16-bit
  // DIB cannot be made, drawing goes straight to the current window.
  DrawWindow* offscreen = CreateDibWindow(W, std::max(W, SY(224)), 16, &error);
  DrawWindow* previous = offscreen != nullptr ? SetDrawWindow(offscreen) : nullptr;
  FillBox(0, SY(24), W, SY(200), Background());

  Body bodies[3];
  bodies[0].shown = true;
  ComputeSunPosition(&bodies[0].ra, &bodies[0].dec, t.year, t.month, t.day, t.hour, t.minute, t.second);
  // The Moon seen from the site.
  BodyData moon{};
  const Site site = ProgramSite();
  Options fromSite = ProgramOptions();
  fromSite.correctionMode = kCorrectionTopocentric;
  GetBodyData(&moon, kBodyMoon, site, LocalInstant(site, t.year, t.month, t.day, t.hour, t.minute, t.second, fromSite),
              fromSite);
  bodies[1] = Body{true, moon.ra, moon.dec, 27, 1};
  // The stored position is used as it is for fixed objects; planets, comets and minor planets are
  // placed again for the chart's moment.
  if (compassObjectRa >= 0) {
    // A planet or a comet of the list moves: it is placed for the chart's
    // moment and the program's options.
    ObjectRecord entry = compassEntry;
    entry.ra = compassObjectRa;
    entry.dec = compassObjectDec;
    if (compassObjectKind == kPlanetKind || compassObjectKind == kCometKind || compassObjectKind == kMinorPlanetKind)
      PlaceObjectAt(&entry, t, ProgramOptions());
    bodies[2] = Body{true, entry.ra, entry.dec, compassObjectKind, compassObjectIndex};
  }
  if (!bodies[compassHighlight].shown) compassHighlight = 0;

  SetBackColor(Background());
  // The scale and rose go into the band first. The panorama starts at SY(205), so it is drawn
  // after the copy-back, which would otherwise cover its top.
  DrawAltitudeScale(m, R, bodies, lst);
  DrawRose(designWidth, R, bodies, lst);
  if (offscreen != nullptr) {
    SetDrawWindow(previous);
    const Rectangle band{0, SY(24), W, SY(200)};
    CopyRectangle(offscreen, previous, &band, 0, SY(24), 0);
    DeleteDrawWindow(offscreen);
  }
  // Only screens at least SX(320) high get the panorama, which follows whichever body is
  // highlighted.
  if (H >= SX(320)) {
    const Body& b = bodies[compassHighlight];
    CompassDrawPanorama(0, SY(205), W - SX(10), SY(85), b.ra, b.dec, t.year, t.month, t.day, t.hour, t.minute);
  }
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
}

// Returns 1 when it redrew this form, so the caller ends the paint cycle, and 0 after an alert or
// a switch to another form.
int CompassFormHandleControl(int id) {
  switch (id) {
    case kCompassHelpButton:
      ShowAlert("\x95 Display object azimuth and altitude.\n\n\x95 Evolution of altitude of the object during the next "
                "hours is also displayed on wide screens.",
                "");
      return 0;
    case kCompassBackButton: GoBackForm(); return 0;
    case kCompassFinderButton:
      compassFromFinder = 1;
      OpenFinder(kCompassChartFormId, -1);
      return 0;
    case kCompassDateField:
    case kCompassTimeField:
      // false: the form went while the box was up, and another form is open now.
      if (!compassMoment.Edit()) return 1;
      // The moon bitmap is fetched for the new moment before the redraw.
      GetMoonBitmap(M().year, M().month, M().day, M().hour);
      CompassDraw();
      return 1;
    case kCompassClockButton:
      compassMoment.SetToClock();
      GetMoonBitmap(M().year, M().month, M().day, M().hour);
      CompassDraw();
      return 1;
    case kCompassEntryList: {
      // With no row selected the Sun becomes the highlight and the label is emptied; the entry's
      // stored position is kept.
      currentSelection = GetListSelection(kCompassEntryList);
      if (currentSelection < 0) {
        compassHighlight = 0;
        SetPopupLabel(kCompassEntryTrigger, "");
      } else {
        TakeEntry(GetSelectionItem(currentSelection));
      }
      CompassDraw();
      return 1;
    }
    case kCompassInfoButton:
      // Depending on the catalogue's list index, the object goes either to the info form or to the
      // selection, before switching to the info form.
      if (CatalogToListIndex(&currentObject) != 10)
        SetInfoObject(&currentObject, CatalogToCategory(&currentObject));
      else
        SetSelectedObject(&currentObject, 10);
      SwitchToForm(kObjectInfoFormId);
      return 0;
    case kCompassPictureButton:
      // The image service is optional; when it is not installed the button does nothing.
      if (selectionServices.showObjectImage != nullptr)
        selectionServices.showObjectImage(compassObjectName, 0, 0, 160, 160, 1, 0, currentObject.catalog);
      return 0;
    case kCompassChartButton: SwitchToForm(kSkyChartFormId); return 0;
    default: return 0;
  }
}

namespace {

// Runs as the form's draw hook. It refills the entry list from the selection, or from the finder
// after a return from it, and clamps currentSelection: an empty list gives −1, a value past the
// end gives 0. The count is then given to both the list and its popup, the entry is taken, and the
// buttons the template leaves hidden are shown before drawing.
void CompassFormInit() {
  HWND form = currentFormWnd;
  PushFormHistory(kCompassChartFormId);
  GetMoonBitmap(M().year, M().month, M().day, M().hour);
  ObjectRecord found{};
  if (compassFromFinder && IsObjectSelected()) {
    compassObjectCategory = GetSelectedObject(&found, nullptr);
    AddSelectedObjectToList();
  } else if (selectionRecordCount <= 0) {
    SelectObjects(7, 45, 27);
  }
  const int count = selectionListCount > 0 ? selectionListCount : 0;
  if (count == 0) currentSelection = -1;
  if (currentSelection >= count) currentSelection = 0;
  SetListChoices(GetDlgItem(form, kCompassEntryList), nullptr, count);
  if (PopupCtl* p = GetPopupCtl(form, kCompassEntryTrigger)) p->count = static_cast<int16_t>(count);
  if (count > 0 && currentSelection >= 0) {
    TakeEntry(GetSelectionItem(currentSelection));
    compassObjectSet = 1;
  } else {
    SetPopupLabel(kCompassEntryTrigger, "");
  }
  compassFromFinder = 0;
  GetDisplayExtent(&screenWidth, &screenHeight);
  if (!compassObjectSet) {
    compassObjectRa = -1.0f;
    compassHighlight = 0;
  }
  for (int id : {kCompassBackButton, kCompassFinderButton, kCompassInfoButton, kCompassChartButton,
                 kCompassDateField, kCompassTimeField, kCompassClockButton})
    ShowObject(form, id);
  CompassDraw();
}

void CompassSetUp(HWND form) {
  // Wires the popup to its list and its row drawer, and sets each button's bitmap, choosing
  // night-mode variants for the finder and chart buttons.
  InitPopup(form, kCompassEntryTrigger, kCompassEntryList, 0, 12, -1);
  SetPopupDrawFunc(form, kCompassEntryTrigger, DrawEntryRow);
  InitButton(form, kCompassHelpButton, 5076, 1, 0);
  InitButton(form, kCompassBackButton, 5074, 1, 0);
  InitButton(form, kCompassFinderButton, prefs.nightMode ? 5134 : 5124, prefs.nightMode ? 0 : 1, 0xFFFFFF);
  InitButton(form, kCompassInfoButton, 5125, 1, 0);
  InitButton(form, kCompassChartButton, prefs.nightMode ? 5138 : 5094, 1, 0);
  InitButton(form, kCompassPictureButton, 1941, 1, 0);
  InitButton(form, kCompassClockButton, 120, 1, 0);
  InitLabel(form, kCompassDateField, 0);
  InitLabel(form, kCompassTimeField, 0);
  firstPaint = 1;
}

// Nothing moves when GetLayoutDelta reports no change. Help moves right; the foot buttons move
// down, and the date, time and clock also move right. The popup list grows by any height beyond
// SY(240).
void CompassLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kCompassHelpButton, dx, 0, 0, 0);
  MoveObject(form, kCompassBackButton, 0, dy, 0, 0);
  for (int id : {kCompassDateField, kCompassTimeField, kCompassClockButton}) MoveObject(form, id, dx, dy, 0, 0);
  for (int id : {kCompassFinderButton, kCompassInfoButton, kCompassPictureButton, kCompassChartButton})
    MoveObject(form, id, 0, dy, 0, 0);
  MoveObject(form, kCompassEntryList, 0, 0, 0, height - SY(240) > 0 ? height - SY(240) : 0);
}

// Releases every control the template lists, and sets the redraw flag for the next opening.
void CompassRelease(HWND form) {
  firstPaint = 1;
  for (const DialogItem& item : kCompassItems) ReleaseControl(form, item.id);
}

void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

// A title tap or id 1 acts as Back. A trigger tap without a list id is left unhandled, and one
// with a list id is treated as that list. The date and time fields arrive through CompassLabelTap
// instead.
bool CompassCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap || id == 1) id = kCompassBackButton;
  if (id == kCompassEntryTrigger) {
    if (listId == 0) return false;
    id = listId;
  }
  switch (id) {
    case kCompassEntryList:
    case kCompassClockButton:
    case kCompassHelpButton:
    case kCompassBackButton:
    case kCompassFinderButton:
    case kCompassInfoButton:
    case kCompassPictureButton:
    case kCompassChartButton:
      BindFormAsDrawTarget(form);
      if (CompassFormHandleControl(id)) PaintCycleEnd(form);
      return true;
    default: return false;
  }
}

// Only the date and time fields are handled; the paint cycle is always ended, even when the edit
// box left for another form.
void CompassLabelTap(HWND form, int labelId) {
  if (labelId != kCompassDateField && labelId != kCompassTimeField) return;
  BindFormAsDrawTarget(form);
  CompassFormHandleControl(labelId);
  PaintCycleEnd(form);
}

// The chart's moment at each activation: the program's after a change of
// the program's state or while it follows it. The chosen entry is the
// selection's and stays.
void CompassRefresh(bool changed) { compassMoment.Refresh(changed); }

const FormListRows kCompassRows[] = {{kCompassEntryList, DrawEntryRow}};

// Because the draw hook is CompassFormInit, every draw re-reads the selection. Closing frees the
// shared offscreen through the installed callback.
const FormDesc kCompassForm{
    .formId = kCompassChartFormId,
    .dialog = &kCompassTemplate,
    .titleId = kCompassTitle,
    .title = "CompassChart",
    .redraw = &firstPaint,
    .activate = &activateInfo,
    .setUp = CompassSetUp,
    .layout = CompassLayout,
    .draw = CompassFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = CompassCommand,
    .labelTap = CompassLabelTap,
    .listRows = kCompassRows,
    .release = CompassRelease,
    .closing = [](HWND) { FreeOffscreen(); },
    .shows = kShowsProgramState,
    .refresh = CompassRefresh,
};

}  // namespace

void RegisterCompassChartForm() { RegisterForm(kCompassForm); }
