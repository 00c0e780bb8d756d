#include "eclipse/ui/eclipse_form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/location.h"
#include "astro/angletext.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/numtext.h"
#include "astro/observer.h"
#include "astro/search.h"
#include "astro/sidereal.h"
#include "astro/skybright.h"
#include "chart/symbols.h"
#include "eclipse/besselian.h"
#include "eclipse/centralline.h"
#include "eclipse/eclipselist.h"
#include "eclipse/localcirc.h"
#include "eclipse/shadow.h"
#include "ephem/bodies.h"
#include "ephem/bodydata.h"
#include "ephem/eclipsectx.h"
#include "ephem/moon_short.h"
#include "ephem/samplecache.h"
#include "platform/win/controls.h"
#include "solarsys/sphere.h"

using namespace platform;

EclipseFormState eclipseForm;
const double eclipseFilterValues[kEclipseFilterRows] = {0, 4, 5, 3, 2, -4, -2, -1};

namespace {

int eclRedraw = 0;
EclipseMapLabels pathLabels;
ShellActivateInfo eclActivate;

// The map's buffers: made at the first drawing, freed when the form closes.
struct MapBuffers {
  DrawWindow* offscreen = nullptr;
  DrawWindow* west = nullptr;
  DrawWindow* east = nullptr;
  int picturesNight = -1;           // night mode the pictures were loaded in
  DrawWindow* infoBoxPicture = nullptr;  // the page area after the last Map drawing
  std::vector<ShadowTrackEntry> track;
  int trackCount = 0;
  std::vector<EclipseTrackLabel> trackLabels;  // the times beside the track
};
MapBuffers mapBuffers;

constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;
// Fields that tell the form when tapped; shown by the pages that use them.
constexpr uint32_t kTapField = SS_NOTIFY;

const char* const kPageRows[] = {"List", "Info", "Path", "Map", "Diagram"};
const char* const kFilterRows[kEclipseFilterRows] = {"All",         "Sun Total",   "Sun Hybrid",   "Sun Annular",
                                                    "Sun Partial", "Moon Total",  "Moon Partial", "Moon Penumbral"};
const char* const kTypeNames[] = {"", "Penumbral", "Partial", "Annular", "Total", "Hybrid"};

const DialogItem kEclItems[] = {
    {kButtonClass, "EclipseAssistant", kEclTitle, kVis, 0, 0, 45, 9},
    {kButtonClass, "", kEclPageTrigger, kVis, 70, 1, 40, 10},
    {kListViewClass, "", kEclPageList, kListStyle, 70, 10, 60, 6},
    {kButtonClass, "i", kEclHelp, kVis, 124, 1, 10, 10},
    {kStaticClass, "Time UT", kEclTimeLabel, 0, 2, 15, 29, 10},
    {kStaticClass, "", kEclTime, kTapField, 32, 15, 32, 10},
    {kButtonClass, "Set", kEclSetTime, 0, 116, 15, 20, 10},
    {kStaticClass, "Location", kEclPlaceLabel, 0, 1, 25, 30, 10},
    {kStaticClass, "", kEclLongitude, kTapField, 32, 25, 40, 10},
    {kStaticClass, "", kEclLatitude, kTapField, 76, 25, 40, 10},
    {kButtonClass, "Set", kEclSetPlace, 0, 116, 25, 20, 10},
    {kListViewClass, "", kEclList, kRowListStyle, 0, 14, 137, 71},
    {kButtonClass, "", kEclBack, 0, 2, 184, 10, 10},
    {kButtonClass, "", kEclListButton, 0, 16, 184, 10, 10},
    {kButtonClass, "", kEclInfoButton, 0, 16, 184, 10, 10},
    {kButtonClass, "", kEclTapInfo, 0, 30, 184, 10, 10},
    {kButtonClass, "", kEclMapButton, 0, 30, 184, 26, 10},
    {kButtonClass, "", kEclFilterTrigger, 0, 45, 184, 60, 10},
    {kListViewClass, "", kEclFilterList, kListStyle, 70, 10, 60, 6},
    {kButtonClass, "", kEclClock, 0, 126, 184, 10, 10},
    {kStaticClass, "", kEclYear, kTapField, 108, 184, 18, 10},
};
const DialogTemplate kEclTemplate{kEclipseAssistantFormId, 0, 0, 0, 138, 180, "EclipseAssistant", kEclItems,
                                  static_cast<int>(sizeof kEclItems / sizeof kEclItems[0])};

const int kBitmapButtons[][2] = {{kEclHelp, 5076},    {kEclBack, 5074},     {kEclListButton, 2252},
                                 {kEclInfoButton, 5125}, {kEclTapInfo, 5125}, {kEclMapButton, 2725},
                                 {kEclClock, 120}};
const int kLabels[] = {kEclTime, kEclLongitude, kEclLatitude, kEclYear};
const int kInfoControls[] = {kEclTimeLabel, kEclTime, kEclSetTime, kEclPlaceLabel, kEclLongitude, kEclLatitude,
                             kEclSetPlace};
const int kListControls[] = {kEclFilterTrigger, kEclYear, kEclClock, kEclList, kEclInfoButton};

HWND Form() { return currentFormWnd; }

const EclipseRecord* Selected() {
  if (eclipseList == nullptr || eclipseForm.selected < 0 || eclipseForm.selected >= eclipseCount) return nullptr;
  return &eclipseList[eclipseForm.selected];
}
bool SolarSelected() {
  const EclipseRecord* r = Selected();
  return r != nullptr && r->body == 1;
}
bool LunarSelected() {
  const EclipseRecord* r = Selected();
  return r != nullptr && r->body == 0;
}

// The decimal format of degree texts for the time being; the user's returns
// on every way out.
struct DecFormatScope {
  int kept;
  explicit DecFormatScope(int format) : kept(prefs.decFormat) { prefs.decFormat = format; }
  ~DecFormatScope() { prefs.decFormat = kept; }
  DecFormatScope(const DecFormatScope&) = delete;
  DecFormatScope& operator=(const DecFormatScope&) = delete;
};

// "64\xB0" "53'" from 64.883: whole degrees and arc minutes to the nearest
// minute, with the minus sign of an angle below zero ("-0\xB0" "30'").
void FormatDegreesMinutes(char* out, std::size_t size, double degrees) {
  const long minutes = std::lround(std::fabs(degrees) * 60.0);
  std::snprintf(out, size, "%s%ld\xB0%02ld'", degrees < 0 && minutes > 0 ? "-" : "", minutes / 60, minutes % 60);
}

void DrawText(const char* text, int x, int y) { DrawChars(text, static_cast<int>(std::strlen(text)), x, y); }

int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

// Where a page's texts end at the latest: they never touch the screen's
// edge, with a pixel to spare for a glyph's ink beyond its advance.
int PageRight() { return eclipseForm.pageWidth - SX(2) - 1; }

// A text at its column, or as far left as keeps it whole on the screen.
void DrawTextInPage(const char* text, int x, int y) {
  DrawText(text, std::max(0, std::min(x, PageRight() - TextWidth(text))), y);
}

// A label and its value at their columns on a line whose left part ends at
// leftEnd: both move left as far as keeps the value whole on the screen, and
// when the label would then reach the left part both take the small font.
void DrawLabelledValue(const char* label, const char* value, int labelX, int valueX, int y, int leftEnd) {
  int lx = 0, vx = 0;
  auto place = [&] {
    vx = std::min(valueX, PageRight() - TextWidth(value));
    lx = std::min(labelX, vx - TextWidth(label));
  };
  place();
  const int font = lx < leftEnd + TextWidth(" ") ? SetDrawFont(fontSmall) : -1;
  if (font >= 0) place();
  DrawText(label, lx, y);
  DrawText(value, vx, y);
  if (font >= 0) SetDrawFont(font);
}

// Texts in the form's own colours (red on black at night).
void UseFormColours() {
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
}

void ShowMany(const int* ids, std::size_t n, int show) {
  for (std::size_t i = 0; i < n; ++i) Show(Form(), ids[i], show);
}

void ShowControlsFor(int page) {
  HWND form = Form();
  const bool sun = SolarSelected();
  ShowMany(kListControls, std::size(kListControls), page == kEclPageListIdx);
  ShowMany(kInfoControls, std::size(kInfoControls), page == kEclPageInfo);
  Show(form, kEclListButton, page != kEclPageListIdx);
  Show(form, kEclTapInfo, page == kEclPageMap);
  Show(form, kEclMapButton, page != kEclPageMap && sun);
}

void EraseArea(int x, int y, int width, int height) {
  const Rectangle r{x, y, width, height};
  EraseRectangle(&r, 0);
}

// The bottom of the page area: above the bottom row of buttons.
int PageBottom() {
  Rectangle back{};
  GetObjectBounds(Form(), kEclBack, &back);
  const int band = eclipseForm.pageHeight - SY(22);
  return back.height > 0 && back.y < band ? back.y - 1 : band;
}

void ErasePageArea() { EraseArea(0, SY(24), eclipseForm.pageWidth, PageBottom() - SY(24)); }

// Delta T on the line of the time field, between the field and its "Set"
// button: at its column when it fits there, else nearer the field and, if
// need be, in the small font.
void DrawDeltaTBesideTime(double deltaT, int x, int y) {
  // Ephemeris time runs ahead of UT by delta T.
  char text[32];
  std::snprintf(text, sizeof text, "(ET-UT=%.3fs)", deltaT);
  Rectangle field{}, button{};
  GetObjectBounds(Form(), kEclTime, &field);
  GetObjectBounds(Form(), kEclSetTime, &button);
  const int n = static_cast<int>(std::strlen(text));
  const int left = field.x + field.width + SX(2), right = button.x - SX(2);
  if (button.width <= 0 || CharsWidth(text, n) > right - left) SetDrawFont(fontSmall);
  const int width = CharsWidth(text, n);
  if (button.width > 0) x = std::max(left, std::min(x, right - width));
  DrawChars(text, n, x, y);
  SetDrawFont(fontStd);
}

// Texts of a page set down within the screen's width, in the current font.
// A text goes at its column, or a space after the text before it on the
// same line when that one reaches further; a text that would run past the
// right edge starts a new line at the indent, and every line after it moves
// down by one line step.
class PageLines {
 public:
  explicit PageLines(int step) : step_(step) {}
  // The text at (x, y) of the page as designed, moved down by the lines
  // added so far. With shrink, a text too long for the rest of its line is
  // drawn there in the small font when that fits.
  void Put(const char* text, int x, int y, int indent, bool shrink = false) {
    const int right = eclipseForm.pageWidth - SX(2);
    const int n = static_cast<int>(std::strlen(text));
    int width = CharsWidth(text, n);
    if (y + shift_ != lineY_) {
      lineY_ = y + shift_;
      end_ = -1;
    }
    if (end_ >= 0) x = std::max(x, end_ + CharsWidth(" ", 1));
    int font = -1;
    if (shrink && x + width > right) {
      font = SetDrawFont(fontSmall);
      if (x + CharsWidth(text, n) <= right) {
        width = CharsWidth(text, n);
      } else {
        SetDrawFont(font);
        font = -1;
      }
    }
    if (end_ >= 0 && x + width > right) {
      shift_ += step_;
      lineY_ += step_;
      x = indent;
    }
    if (x + width > right) x = std::max(0, right - width);
    DrawChars(text, n, x, lineY_);
    if (font >= 0) SetDrawFont(font);
    end_ = x + width;
  }
  // Texts in columns step apart from indent on the line at y, as many on a
  // line as fit, then on the lines below.
  void Flow(const char* text, int indent, int step, int y) {
    const int right = eclipseForm.pageWidth - SX(2);
    const int width = CharsWidth(text, static_cast<int>(std::strlen(text)));
    step = std::max(step, width + CharsWidth(" ", 1));
    int x = indent;
    if (y + shift_ == lineY_ && end_ >= 0) {
      while (x < end_) x += step;
      if (x + width > right) {
        shift_ += step_;
        x = indent;
      }
    }
    lineY_ = y + shift_;
    DrawChars(text, static_cast<int>(std::strlen(text)), x, lineY_);
    end_ = x + width;
  }
  // The lines added so far (in pixels), and a new count of them.
  int Shift() const { return shift_; }
  void SetShift(int shift) {
    shift_ = shift;
    lineY_ = -1;
  }

 private:
  int step_;
  int shift_ = 0;
  int lineY_ = -1;
  int end_ = -1;
};

int MapBitmap() { return static_cast<int>(screenScaleX) == 2 ? 6010 : 1221; }

// ---- summary under the list ------------------------------------------------------------

double DeltaTOf(const EclipseRecord& rec) { return DeltaT(rec.year, rec.month, rec.day); }

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The Moon's geocentric right ascension (hours) and declination (degrees).
void SubLunarPoint(double jd, double* ra, double* dec) {
  Options options;
  ComputeMoonPositionGeocentric(InstantFromJD(jd, options), ra, dec);
}

void DrawBestPlace(int x0, int y, double lat, double lon) {
  char text[32];
  DrawText("Best place", x0, y);
  FormatAngleHemisphere(text, sizeof text, lat, 'N', 'S');
  DrawText(text, x0 + SX(65), y);
  FormatAngleHemisphere(text, sizeof text, lon, 'W', 'E');
  DrawText(text, x0 + SX(130), y);
}

void EclipseCentralTable(const EclipseRecord& rec, double* lat, double* lon) {
  const int x0 = static_cast<int>(screenScaleX);
  Rectangle list{};
  GetObjectBounds(Form(), kEclList, &list);
  const int y1 = list.y + list.height;
  EraseArea(0, y1, eclipseForm.pageWidth, PageBottom() - y1);
  SetDrawFont(0);
  UseFormColours();
  char text[96];
  FormatEclipseSummary(text, sizeof text, rec);
  // In the small font where the page's is too wide for the line, and
  // without its "At " and "duration " where even that is too wide (a long
  // lunar eclipse: "06h58'46UT 04h36m Moon-shadow 57'22"").
  auto fits = [&] { return x0 + CharsWidth(text, static_cast<int>(std::strlen(text))) <= eclipseForm.pageWidth; };
  if (!fits()) SetDrawFont(fontSmall);
  if (!fits()) {
    std::string brief = text;
    for (const char* word : {"duration ", "At "})
      if (const std::size_t at = brief.find(word); at != std::string::npos) brief.erase(at, std::strlen(word));
    std::snprintf(text, sizeof text, "%s", brief.c_str());
  }
  DrawText(text, x0, y1);
  SetDrawFont(0);
  if (rec.body == 1 && rec.type == kEclipsePartial) return;
  const int s = GetScreenScale();
  const int y2 = y1 + SY(13);
  const int mapLeft = eclipseForm.pageWidth / 2 - 120 * s / 2 + x0 - x0;
  DrawResBitmap(MapBitmap(), mapLeft, y2);
  const double W = 120.0 * s, mapH = 60.0 * s;
  auto column = [&](double lonW) { return mapLeft + static_cast<int>((180.0 - lonW) * W / 360.0); };
  auto row = [&](double latN) { return y2 + static_cast<int>((90.0 - latN) * mapH / 180.0); };
  if (rec.body == 1) {
    const ColorRef kept = SetForeColor(MakeColorRef(255, 0, 0));
    const int cx = column(*lon), cy = row(*lat), half = SX(8);
    DrawLine(cx - half, cy, cx + half, cy);
    DrawLine(cx, cy - half, cx, cy + half);
    SetForeColor(kept);
  } else {
    // The region from which the Moon is below the horizon, and the
    // sub-lunar point.
    const double jd = DateTimeToJD(rec.year, rec.month, rec.day, rec.hour, rec.minute, rec.second, 0);
    double ra = 0, dec = 0;
    SubLunarPoint(jd, &ra, &dec);
    const double gha = std::fmod(std::fmod(LocalSiderealTimeJD(jd, 0) - ra, 24.0) + 24.0, 24.0) * 15.0;
    const ColorRef kept = SetForeColor(prefs.nightMode ? MakeColorRef(153, 0, 0) : MakeColorRef(153, 153, 153));
    const int w = static_cast<int>(W);
    const double sinDec = std::sin(dec * kDegToRad), cosDec = std::cos(dec * kDegToRad);
    for (int c = 0; c < w; ++c) {
      const double H = (gha + 360.0 * c / w - 180.0) * kDegToRad;
      const double phi = std::atan(-std::cos(H) * cosDec / sinDec) / kDegToRad;
      const int edge = dec >= 0 ? y2 + static_cast<int>(mapH) : y2;
      DrawLine(mapLeft + c, edge, mapLeft + c, row(phi));
    }
    SetForeColor(kept);
    *lat = dec;
    *lon = std::remainder(gha, 360.0);
    DrawIcon(1, 0, column(*lon), row(*lat));
  }
  DrawBestPlace(x0, std::min(y2 + static_cast<int>(mapH) + SY(1), PageBottom() - SY(13)), *lat, *lon);
}

// ---- list page --------------------------------------------------------------------------

void SetYearField() {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", eclipseForm.year);
  SetField(kEclYear, text);
}

void SetTimeField() {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", eclipseForm.hour, eclipseForm.minute, eclipseForm.second);
  SetField(kEclTime, text);
}

void RebuildList() {
  eclipseCount = BuildEclipseList(&eclipseList, 12, eclipseForm.year, eclipseForm.month, eclipseForm.day,
                                  eclipseFilterValues[eclipseForm.filterIndex]);
  if (eclipseCount < 0) {
    eclipseCount = 0;
    ShowAlert("Can't allocate eclipse buffer.", "");
  }
  HWND list = GetDlgItem(Form(), kEclList);
  if (list != nullptr) SetListChoices(list, nullptr, eclipseCount);
}

void EclipseListRowDraw(int16_t index, const Rectangle* bounds, int /*selected*/) {
  if (bounds == nullptr || eclipseList == nullptr || index < 0 || index >= eclipseCount) return;
  const EclipseRecord& rec = eclipseList[index];
  char text[48];
  if (rec.body != 0 && rec.body != 1) {
    DrawText("Unknown event", bounds->x, bounds->y);
    return;
  }
  std::snprintf(text, sizeof text, rec.body == 1 ? "%04d/%02d/%02d Sun" : "%04d/%02d/%02d Moon", rec.year, rec.month,
                rec.day);
  DrawText(text, bounds->x + 2, bounds->y);
  const int type = static_cast<int>(rec.type);
  if (type >= 0 && type <= 5) DrawText(kTypeNames[type], bounds->x + SX(105), bounds->y);
  if (GetScreenScale() >= 2 && type >= 1 && type <= 5) {
    if (rec.body == 1)
      DrawIconScaled(4072 + std::min(type, 4), bounds->x + SX(200), bounds->y + 2, 0);  // a hybrid: the total's icon
    else
      DrawIconScaled(4076 + type, bounds->x + SX(200), bounds->y + SY(2), 0);
  }
}

// ---- the lunar pages ----------------------------------------------------------------------

struct LunarRow {
  const char* label;
  const char* tag;
  double jd;
  bool shown;
};

// The Moon's altitude and azimuth (whole degrees) at a UT Julian date from a
// place (degrees, west positive).
void MoonAltAz(double jd, double lat, double lon, int* alt, int* az) {
  Site site;
  site.latitudeDeg = lat;
  site.longitudeWestDeg = lon;
  site.zoneMinutes = 0;
  Options options;
  const Instant instant = InstantFromJD(jd, options);
  double ra = 0, dec = 0;
  ComputeMoonPosition(site, instant, &ra, &dec);
  const double lst = LocalSiderealTimeJD(jd, lon);
  *alt = static_cast<int>(AltitudeFromEQ(lst, ra, dec, lat));
  *az = static_cast<int>(AzimuthFromEQ(lst, ra, dec, lat));
}

// "%02d:%02d UT" of a contact: its date plus half a second, seconds dropped.
void ContactTime(char* out, std::size_t size, double jd) {
  int y, mo, d, h, mi, sec;
  JDToDateCarry(jd + 1.0 / 172800.0, &y, &mo, &d, &h, &mi, &sec);
  std::snprintf(out, size, "%02d:%02d UT", h, mi);
}

// The lunar Info page: the eclipse's figures and the contacts seen from the
// chosen place (passed with zone 0: the program's location is not touched).
void LunarEclipseInfo(const EclipseRecord& rec, double lat, double lon) {
  const int S = GetScreenScale();
  const int lh = SY(13);
  EraseArea(0, SY(68), eclipseForm.pageWidth, PageBottom() - SY(68));
  char text[96], num[kFormatDoubleSize], num2[kFormatDoubleSize];
  PageLines lines(lh);
  const double dT = DeltaTOf(rec);
  DrawDeltaTBesideTime(dT, SX(120), SY(3) + SY(24));
  SetTimeField();
  EclipseShowLatLong(lon, lat);
  LunarEclipseData d{};
  if (!LunarEclipseOf(rec, &d)) return;
  int y = SY(68);
  if (S >= 2) {
    // Where the Moon and the shadow stand at the chosen time, from the
    // Earth's centre; the hour taken within 12 hours of greatest eclipse.
    int h = eclipseForm.hour;
    if (h - rec.hour >= 12) h -= 24;
    if (rec.hour - h > 12) h += 24;
    const double jd = DateTimeToJD(rec.year, rec.month, rec.day, h, eclipseForm.minute, eclipseForm.second, 0);
    Site centre;
    Options options;
    const Instant instant = InstantFromJD(jd, options);
    BodyData moon{}, shadow{};
    GetBodyData(&moon, kBodyMoon, centre, instant, options);
    GetBodyData(&shadow, kBodyEarthShadow, centre, instant, options);
    char a[32], b[32];
    SetDrawFont(fontMediumBold);
    lines.Put("Current Positions", SX(2), y, SX(7));
    SetDrawFont(fontMedium);
    DegToStr(a, sizeof a, AngularSeparation(moon.ra, moon.dec, shadow.ra, shadow.dec) / kDegToRad);
    std::snprintf(text, sizeof text, "(Visual separation %s)", a);
    lines.Put(text, SX(102), y, SX(7), true);
    const struct {
      const char* name;
      const BodyData& body;
    } rows[] = {{"Moon", moon}, {"Earth Shadow", shadow}};
    for (const auto& r : rows) {
      y += lh;
      lines.Put(r.name, SX(7), y, SX(7));
      lines.Put(HMSToStr(a, sizeof a, r.body.ra), SX(117), y, SX(7));
      lines.Put(DegToStr(b, sizeof b, r.body.dec), SX(177), y, SX(7));
    }
    y += lh;
  }
  SetDrawFont(S >= 2 ? fontMediumBold : fontStd);
  lines.Put("Eclipse Information", SX(2), y + 4, SX(7));
  if (S >= 2) SetDrawFont(fontMedium);
  FormatDouble(num, sizeof num, d.gamma + 0.0005, 3);
  FormatDouble(num2, sizeof num2, rec.separation / 3600.0, 3);
  if (S >= 2)
    std::snprintf(text, sizeof text, "(Gamma %s, Axis %s\xB0)", num, num2);
  else
    std::snprintf(text, sizeof text, "(Axis %s\xB0)", num2);
  lines.Put(text, SX(102), y + 4, SX(7), true);
  y += lh;
  lines.Put("Penumbral Magnitude", SX(7), y + 4, SX(7));
  FormatDouble(num, sizeof num, d.penumbralMagnitude + 0.005, 2);
  lines.Put(num, SX(117), y + 4, SX(7));
  lines.Put("Radius", SX(157), y + 4, SX(7));
  FormatDouble(num, sizeof num, d.penumbraRadius, 3);
  lines.Put(num, SX(197), y + 4, SX(7));
  y += lh;
  lines.Put("Umbral Magnitude", SX(7), y + 4, SX(7));
  if (d.umbralMagnitude >= 0)
    FormatDouble(num, sizeof num, d.umbralMagnitude + 0.005, 2);
  else
    std::snprintf(num, sizeof num, "-");
  lines.Put(num, SX(117), y + 4, SX(7));
  lines.Put("Radius", SX(157), y + 4, SX(7));
  FormatDouble(num, sizeof num, d.umbraRadius, 3);
  lines.Put(num, SX(197), y + 4, SX(7));
  y += lh + (S == 1 ? 2 : 0);
  SetDrawFont(S >= 2 ? fontMediumBold : fontStd);
  lines.Put("Local Circumstances of Eclipse", SX(2), y + 4, SX(7));
  if (S >= 2) SetDrawFont(fontMedium);
  const double greatestJd =
      DateTimeToJD(rec.year, rec.month, rec.day, rec.hour, rec.minute, 0, 0) - 1.0 / 172800.0;
  const int c = 4;
  if (eclipseForm.pageHeight > SY(240)) {
    lines.Put("Alt", SX(179), y + 4, SX(7));
    // The azimuth heads the last column: no column of values stands under
    // a heading "Axis".
    if (S >= 2) lines.Put("Azt", SX(197), y + 4, SX(7));
    const LunarRow rows[] = {{"Penumbra Start", ": P1=", d.p1, true},  {"Umbra Start", ": U1=", d.u1, d.u1 > 0},
                             {"Total start", ": U2=", d.u2, d.u2 > 0}, {"Greatest", " ", greatestJd, true},
                             {"Total End", ": U3=", d.u3, d.u3 > 0},   {"Umbra End", ": U4=", d.u4, d.u1 > 0},
                             {"Penumbra End", ": P4=", d.p4, true}};
    for (const LunarRow& r : rows) {
      if (!r.shown || !std::isfinite(r.jd)) continue;
      y += lh;
      lines.Put(r.label, SX(7), y + 4, SX(7));
      lines.Put(r.tag, SX(87), y + 4, SX(7));
      ContactTime(text, sizeof text, r.jd);
      lines.Put(text, SX(117 + c), y + 4, SX(7));
      int alt = 0, az = 0;
      MoonAltAz(r.jd, lat, lon, &alt, &az);
      std::snprintf(text, sizeof text, "%d\xB0", alt);
      lines.Put(text, SX(167 + 3 * c), y + 4, SX(7));
      if (S >= 2) {
        std::snprintf(text, sizeof text, "%d\xB0", az);
        lines.Put(text, SX(197 + c), y + 4, SX(7));
      }
    }
    SetDrawFont(fontStd);
    return;
  }
  std::snprintf(text, sizeof text, "(Greatest at %02d:%02d UT)", rec.hour, rec.minute);
  lines.Put(text, SX(162 + c), y + 4, SX(7));
  const struct {
    const char *label, *tag1, *tag2;
    double t1, t2;
    bool shown;
  } rows[] = {{"Penumbra", ": P1=", " P4=", d.p1, d.p4, std::isfinite(d.p1) && std::isfinite(d.p4)},
              {"Umbra", ": U1=", " U4=", d.u1, d.u4, d.u1 > 0},
              {"Total", ": U2=", " U3=", d.u2, d.u3, d.u2 > 0}};
  for (const auto& r : rows) {
    if (!r.shown) continue;
    y += lh;
    lines.Put(r.label, SX(7), y + 4, SX(7));
    lines.Put(r.tag1, SX(67), y + 4, SX(7));
    ContactTime(text, sizeof text, r.t1);
    lines.Put(text, SX(97 + c), y + 4, SX(7));
    lines.Put(r.tag2, SX(157), y + 4, SX(7));
    ContactTime(text, sizeof text, r.t2);
    lines.Put(text, SX(197 + c), y + 4, SX(7));
  }
  SetDrawFont(fontStd);
}

// The lunar Path page: the world map with the visibility curves and the
// contacts in UT.
void LunarEclipseContacts(const EclipseRecord& rec) {
  const int S = GetScreenScale();
  ErasePageArea();
  char text[64], date[32];
  FormatDate(date, sizeof date, rec.day, rec.month, rec.year);
  std::snprintf(text, sizeof text, "Path of %s Moon Eclipse", date);
  DrawText(text, 1, SY(24));
  const int mapW = static_cast<int>(240 * screenScaleY), mapH = static_cast<int>(120 * screenScaleY);
  const int x0 = eclipseForm.pageWidth / 2 - mapW / 2;
  const int top = SY(37);
  DrawResBitmap(MapBitmap(), x0, top);
  LunarEclipseData d{};
  const bool found = LunarEclipseOf(rec, &d);
  int y = top + mapH + SY(2);
  DrawText("Contacts:", x0 + 1, y);
  if (S >= 2) SetDrawFont(fontMedium);
  const struct {
    const char *label, *tag1, *tag2;
    double t1, t2;
    bool shown;
  } rows[] = {{"Penumbra", ": P1=", "P4=", d.p1, d.p4, std::isfinite(d.p1) && d.p1 > 0},
              {"Umbra", ": U1=", "U4=", d.u1, d.u4, d.u1 > 0},
              {"Total Phase", ": U2=", "U3=", d.u2, d.u3, d.u2 > 0}};
  for (const auto& r : rows) {
    if (!found || !r.shown) continue;
    y += SY(13);
    DrawText(r.label, x0 + 1, y);
    DrawText(r.tag1, x0 + SX(60), y);
    ContactTime(text, sizeof text, r.t1);
    DrawText(text, x0 + SX(91), y);
    DrawText(r.tag2, x0 + SX(148), y);
    ContactTime(text, sizeof text, r.t2);
    DrawText(text, x0 + SX(170), y);
  }
  SetDrawFont(fontStd);
  if (found) EclipseVisibility(rec, d, x0, top, mapW, mapH, &pathLabels);
}

// The Diagram page of a lunar eclipse: the Moon's passage through the
// shadow, seen from the Earth's centre.
void LunarEclipsePath(const EclipseRecord& rec) {
  ErasePageArea();
  LunarEclipseData d{};
  if (!LunarEclipseOf(rec, &d)) return;
  const int S = GetScreenScale();
  const int m = (eclipseForm.pageWidth - SX(240)) / 2;
  const int left = m + SX(70), top = (eclipseForm.pageHeight - SX(320)) / 2 + SY(130);
  const int size = SX(100);
  const int cx = left + size / 2, cy = top + size / 2;
  char text[64], date[32], num[kFormatDoubleSize];
  FormatDate(date, sizeof date, rec.day, rec.month, rec.year);
  DrawText(date, 0, SY(37));
  if (S >= 2) SetDrawFont(fontMedium);
  std::snprintf(text, sizeof text, "(Greatest at %02dh%02dm%02ds UT)", rec.hour, rec.minute, rec.second);
  DrawTextInPage(text, 2 * m + SX(112), SY(24));
  Site site;  // the Earth's centre
  Options options;
  options.correctionMode = kCorrectionGeocentric;
  auto bodies = [&](double jd, BodyData* sun, BodyData* moon) {
    const Instant instant = InstantFromJD(jd, options);
    GetBodyData(sun, kBodySun, site, instant, options);
    GetBodyData(moon, kBodyMoon, site, instant, options);
  };
  const double greatestJd = DateTimeToJD(rec.year, rec.month, rec.day, rec.hour, rec.minute, rec.second, 0);
  BodyData sun{}, moon{};
  bodies(greatestJd, &sun, &moon);
  const double ratio = moon.distance / sun.distance;
  const bool total = rec.type >= 3;
  const double Rp = 6378.14 + 701378.14 * ratio, Ru = 6378.14 - 688621.86 * ratio;
  const int pd = static_cast<int>(Rp / 1738 * (14 * S) * 1.04 * (total ? 1.04 : 1.0));
  const int ud = static_cast<int>(Ru / 1738 * (14 * S) * 1.0308 * (total ? 1.07 : 1.0));
  // At night the shadow is dim red, darker than the texts and the Moon's
  // marks over it: no bright area on the dark screen.
  const ColorRef kept = SetForeColor(prefs.nightMode ? MakeColorRef(0x31, 0, 0) : MakeColorRef(0xC9, 0xC9, 0xFF));
  const Rectangle penumbra{cx - pd / 2, cy - pd / 2, pd, pd};
  FillRectangle(&penumbra, pd);
  SetForeColor(prefs.nightMode ? MakeColorRef(0x52, 0, 0) : MakeColorRef(0xFF, 0x99, 0x99));
  const Rectangle umbra{cx - ud / 2, cy - ud / 2, ud, ud};
  FillRectangle(&umbra, ud);
  SetForeColor(MakeColorRef(0, 0, 0));
  auto line = [&](int n) { return SY(24) + SY(13) * n; };
  FormatDouble(num, sizeof num, Rp / 1738 * moon.diameter / 120 + 0.005, 2);
  std::snprintf(text, sizeof text, "P. Radius=%s\xB0", num);
  DrawTextInPage(text, 2 * m + SX(157), line(1));
  FormatDouble(num, sizeof num, Ru / 1738 * moon.diameter / 120 + 0.005, 2);
  std::snprintf(text, sizeof text, "U. Radius=%s\xB0", num);
  DrawTextInPage(text, 2 * m + SX(157), line(2));
  const int k = static_cast<int>(28 * screenScaleX);
  // The offset of a place from the shadow's centre, in pixels, for a body
  // of apparent diameter D (arc minutes).
  auto offset = [&](const BodyData& s, double ra, double dec, double D, int* dx, int* dy) {
    double shadowRa = s.ra + 12;
    if (shadowRa > 24) shadowRa -= 24;
    LunarMarkOffset(ra, dec, shadowRa, -s.dec, D, k, dx, dy);
  };
  {
    // The ecliptic through the shadow: its centre two days before and after.
    int ex[2], ey[2];
    for (int i = 0; i < 2; ++i) {
      BodyData s{}, mo{};
      bodies(greatestJd + (i == 0 ? -2 : 2), &s, &mo);
      double shadowRa = s.ra + 12;
      if (shadowRa > 24) shadowRa -= 24;
      offset(sun, shadowRa, -s.dec, s.diameter, &ex[i], &ey[i]);
    }
    DrawLine(cx - ex[0], cy + ey[0], cx - ex[1], cy + ey[1]);
  }
  const struct {
    const char* tag;
    double jd;
    double shift;  // seconds
  } marks[] = {{"P1", d.p1, 0}, {"U1", d.u1, 0}, {"U2", d.u2, -360}, {"G", greatestJd, 0},
               {"U3", d.u3, 360}, {"U4", d.u4, 0}, {"P4", d.p4, 0}};
  for (const auto& mark : marks) {
    if (!std::isfinite(mark.jd) || mark.jd <= 0) continue;
    BodyData s{}, mo{};
    bodies(mark.jd + mark.shift / 86400.0, &s, &mo);
    int dx = 0, dy = 0;
    offset(s, mo.ra, mo.dec, mo.diameter, &dx, &dy);
    const int px = static_cast<int>(cx - (k + 0.5) / 2 - dx), py = static_cast<int>(cy - (k + 0.5) / 2 + dy);
    DrawIconScaled(S < 2 ? 6057 : 6087, px, py, 0);
    const int len = static_cast<int>(std::strlen(mark.tag));
    DrawText(mark.tag, px + k / 2 - 3 * len, py + k / 2 - 4);
  }
  // The directions last, just outside the penumbra, where neither the
  // shadow nor the Moon's marks hide them.
  if (S >= 2) SetDrawFont(fontMediumBold);
  {
    const int h = SY(11), gap = SX(2);
    DrawText("N", cx - TextWidth("N") / 2, cy - pd / 2 - h - gap);
    DrawText("S", cx - TextWidth("S") / 2, cy + pd / 2 + gap);
    DrawText("E", cx - pd / 2 - TextWidth("E") - gap, cy - h / 2);
    DrawText("W", cx + pd / 2 + gap, cy - h / 2);
  }
  if (S >= 2) SetDrawFont(fontMedium);
  const struct {
    const char* tag;
    double jd;
  } list[] = {{"P1=", d.p1}, {"U1=", d.u1}, {"U2=", d.u2}, {"U3=", d.u3}, {"U4=", d.u4}, {"P4=", d.p4}};
  int n = 2;
  for (const auto& c : list) {
    if (!std::isfinite(c.jd) || c.jd <= 0) continue;
    int y, mo, dd, h, mi, sec;
    JDToDateCarry(c.jd, &y, &mo, &dd, &h, &mi, &sec);
    DrawText(c.tag, 2, line(n));
    std::snprintf(text, sizeof text, "%02d:%02d", h, mi);
    DrawText(text, SX(27), line(n));
    ++n;
  }
  SetForeColor(kept);
  SetDrawFont(fontStd);
}

// ---- the solar pages ----------------------------------------------------------------------

// The least distance of the centres of the Sun and the Moon seen from the
// Earth's centre (arcseconds), from places an hour before, at and after the
// list's time.
double SolarSeparation(const EclipseRecord& rec) {
  const double dT = DeltaTOf(rec);
  const double jd0 = DateTimeToJD(rec.year, rec.month, rec.day, rec.hour - 1, rec.minute, rec.second, 0);
  const double T0 = (jd0 + dT / 86400.0 - 2451545.0) / 36525.0;
  EclipseResetContext(0);
  double t[3], raSun[3], decSun[3], raMoon[3], decMoon[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = jd0 + i / 24.0;
    const double T = T0 + i / (24.0 * 36525.0);
    double dist = 0;
    EclipseSunApparent(T, &raSun[i], &decSun[i], &dist);
    EclipseMoonApparent(T, &raMoon[i], &decMoon[i], &dist);
  }
  double sep = 0, when = 0;
  MinimumSeparation(t, raSun, decSun, raMoon, decMoon, &sep, &when);
  return sep;
}

// The magnitude of the eclipse at its greatest at a place (degrees, west
// positive), from the greatest eclipse of the whole (UT hours) on; 0 where
// the penumbra does not reach. The Sun's altitude then into *altitude.
double PlaceMagnitude(double lat, double lon, double dT, double from, double* altitude) {
  double t = from, magnitude = 0, altitudeThen = NAN;
  for (int i = 0; i < 8; ++i) {
    double central, partial, position, vertex, az, width, obscuration;
    SolarLocalCircumstances(&besselianSet, 0, lat, lon, 0, dT, &t, &central, &partial, &magnitude, &position,
                            &vertex, &altitudeThen, &az, &width, &obscuration);
    if (!std::isfinite(t)) {
      if (altitude) *altitude = NAN;
      return 0.0;
    }
  }
  // The values written are those of the time before the last step.
  double central, partial, position, vertex, az, width, obscuration;
  double last = t;
  SolarLocalCircumstances(&besselianSet, 0, lat, lon, 0, dT, &last, &central, &partial, &magnitude, &position,
                          &vertex, &altitudeThen, &az, &width, &obscuration);
  if (altitude) *altitude = altitudeThen;
  return std::isfinite(magnitude) && magnitude > 0 ? magnitude : 0.0;
}

// Colours of the Path page's curves: the central line stands out from the
// limits.
ColorRef PathLimitColour() { return prefs.nightMode ? MakeColorRef(160, 0, 0) : MakeColorRef(255, 255, 255); }
ColorRef PathCentreColour() { return prefs.nightMode ? MakeColorRef(255, 0, 0) : MakeColorRef(255, 255, 0); }

// A curve over the world map from its points in order: a point that is none
// (NaN) ends a piece, and so does a step that goes round the map's edge or
// jumps by more than a sixth of the map; pieces are never joined.
class MapCurve {
 public:
  MapCurve(int left, int top, int width, int height) : left_(left), top_(top), width_(width), height_(height) {}
  void Add(double latN, double lonW) {
    if (!std::isfinite(latN) || !std::isfinite(lonW) || std::fabs(latN) >= 89.9) {
      open_ = false;
      return;
    }
    const double lon = std::remainder(lonW, 360.0);
    const int x = std::clamp(static_cast<int>((180.0 - lon) * width_ / 360.0), 0, width_ - 1);
    const int y = std::clamp(static_cast<int>((90.0 - latN) * height_ / 180.0), 0, height_ - 1);
    if (open_ && std::abs(x - x_) < width_ / 6 && std::abs(y - y_) < height_ / 6)
      DrawLine(left_ + x_, top_ + y_, left_ + x, top_ + y);
    else
      DrawLine(left_ + x, top_ + y, left_ + x, top_ + y);
    open_ = true;
    x_ = x;
    y_ = y;
  }
  void Break() { open_ = false; }

 private:
  int left_, top_, width_, height_;
  int x_ = 0, y_ = 0;
  bool open_ = false;
};

// The world map with the northern and southern limits of the partial
// eclipse and of the central path, the central line and the cross on the
// greatest eclipse; the map's left edge into *leftOut. The limits are
// followed by longitude, where they have a point; the central line by time,
// from the first to the last contact of the axis with the Earth.
void DrawSolarPathMap(const EclipseRecord& rec, int top, int* leftOut) {
  const int s = GetScreenScale();
  const int W = 120 * s, H = 60 * s;
  const int left = (eclipseForm.pageWidth - W) / 2;
  *leftOut = left;
  DrawResBitmap(MapBitmap(), left, top);
  const double dT = DeltaTOf(rec);
  const ColorRef kept = SetForeColor(PathLimitColour());
  const double greatest = rec.hour + rec.minute / 60.0 + rec.second / 3600.0;
  // The limits of the partial eclipse by longitude: a point is kept where
  // the Sun, up, is eclipsed a degree and a half inside it and not outside.
  for (const int side : {-1, 1}) {
    MapCurve curve(left, top, W, H);
    for (int L = -180; L <= 180; L += 2) {
      const double lat = LimitLatitude(&besselianSet, L, 0.0, dT, side);
      double altitude = NAN;
      const bool real = std::fabs(lat) < 88.0 &&
                        PlaceMagnitude(lat - 1.5 * side, L, dT, greatest, &altitude) > 0.02 && altitude > 0 &&
                        !(PlaceMagnitude(lat + 1.5 * side, L, dT, greatest, &altitude) > 0.02 && altitude > 0);
      curve.Add(real ? lat : NAN, L);
    }
  }
  double start = 0, end = 0;
  CentralLineTimes(&besselianSet, dT, &start, &end);
  if (std::isfinite(start) && std::isfinite(end) && end > start) {
    // The central line by time, and the limits of the central path half its
    // width to either side of it, across its way.
    const int steps = std::max(2, static_cast<int>((end - start) * 60.0));
    std::vector<std::array<double, 3>> line;  // latitude, longitude, width (km)
    for (int i = 0; i <= steps; ++i) {
      const double t = start + 1 / 7200.0 + (end - start - 1 / 3600.0) * i / steps;
      double lat = NAN, lon = NAN, dur, width = NAN;
      CentralLinePoint(&besselianSet, t, dT, &lat, &lon, &dur, &width);
      line.push_back({lat, lon, width});
    }
    constexpr double kDeg = 0.017453292519943295;
    for (const int side : {-1, 1}) {
      MapCurve curve(left, top, W, H);
      for (std::size_t i = 0; i < line.size(); ++i) {
        const auto& a = line[i > 0 ? i - 1 : i];
        const auto& b = line[i + 1 < line.size() ? i + 1 : i];
        const auto& p = line[i];
        const double east = -std::remainder(b[1] - a[1], 360.0) * std::cos(p[0] * kDeg), north = b[0] - a[0];
        const double length = std::hypot(east, north);
        if (!(length > 0) || !std::isfinite(p[2])) {
          curve.Break();
          continue;
        }
        const double half = side * p[2] / 2.0 / 111.2;
        // Across the way: north of an eastward path for side +1.
        const double lat = p[0] + half * east / length;
        const double lon = p[1] + half * north / length / std::max(0.05, std::cos(p[0] * kDeg));
        curve.Add(lat, lon);
      }
    }
    SetForeColor(PathCentreColour());
    MapCurve curve(left, top, W, H);
    for (const auto& p : line) curve.Add(p[0], p[1]);
  }
  SetForeColor(MakeColorRef(255, 0, 0));
  const int cx = left + static_cast<int>((180.0 - eclipseForm.greatestLongitude) * W / 360.0);
  const int cy = top + static_cast<int>((90.0 - eclipseForm.greatestLatitude) * H / 180.0);
  DrawLine(cx - 5 * s, cy, cx + 5 * s, cy);
  DrawLine(cx, cy - 5 * s, cx, cy + 5 * s);
  SetForeColor(kept);
}

void EclipseShowSolarPath() {
  const EclipseRecord* rec = Selected();
  ErasePageArea();
  if (rec == nullptr) {
    ShowAlert("Please select an eclipse!", "");
    return;
  }
  char date[32], text[96];
  FormatDate(date, sizeof date, rec->day, rec->month, rec->year);
  std::snprintf(text, sizeof text, "Central Path of %s Sun Eclipse", date);
  const int top = SY(24) + SY(13);
  int left = 0;
  DrawText(text, (eclipseForm.pageWidth - SX(240)) / 2 + 1, SY(24));
  DrawSolarPathMap(*rec, top, &left);
  if (GetScreenScale() > 1) SetDrawFont(fontMedium);
  const double dT = DeltaTOf(*rec);
  double start = 0, end = 0;
  CentralLineTimes(&besselianSet, dT, &start, &end);
  const double greatest = rec->hour + rec->minute / 60.0 + rec->second / 3600.0;
  const struct {
    const char* label;
    double t;
  } rows[] = {{"Start", start + 1 / 7200.0}, {"Greatest", greatest}, {"End", end - 1 / 7200.0}};
  struct RowTexts {
    char time[24], lon[32], lat[32];
  } texts[3];
  for (int i = 0; i < 3; ++i) {
    const double t = rows[i].t;
    double lat = NAN, lon = NAN, dur, width;
    CentralLinePoint(&besselianSet, t, dT, &lat, &lon, &dur, &width);
    const double shown = t == greatest ? greatest : std::fmod(t + 24.0, 24.0);
    const int h = static_cast<int>(shown), mi = static_cast<int>(std::fmod(shown * 60.0, 60.0));
    const int tenths = static_cast<int>(std::fmod(shown * 3600.0, 60.0)) * 10 / 60;
    std::snprintf(texts[i].time, sizeof texts[i].time, ": %02dh%02d.%d UT", h, mi, tenths);
    FormatAngleHemisphere(texts[i].lon, sizeof texts[i].lon, lon, 'W', 'E');
    FormatAngleHemisphere(texts[i].lat, sizeof texts[i].lat, lat, 'N', 'S');
  }
  // Each column at its place, or a space after the widest text of the
  // column before it; in the small font when the rows would not fit the
  // screen's width otherwise.
  const int labelX = left + static_cast<int>(screenScaleX);
  int timeX = 0, lonX = 0, latX = 0;
  auto columns = [&] {
    int labels = 0, times = 0, lons = 0, lats = 0;
    for (int i = 0; i < 3; ++i) {
      labels = std::max(labels, TextWidth(rows[i].label));
      times = std::max(times, TextWidth(texts[i].time));
      lons = std::max(lons, TextWidth(texts[i].lon));
      lats = std::max(lats, TextWidth(texts[i].lat));
    }
    const int space = TextWidth(" ");
    timeX = std::max(left + SX(36), labelX + labels);
    lonX = std::max(left + SX(120), timeX + times + space);
    latX = std::max(left + SX(182), lonX + lons + space);
    return latX + lats <= PageRight();
  };
  if (!columns()) {
    SetDrawFont(fontSmall);
    columns();
  }
  int y = top + GetScreenScale() * 60 + SY(2);
  for (int i = 0; i < 3; ++i) {
    DrawText(rows[i].label, labelX, y);
    DrawText(texts[i].time, timeX, y);
    DrawText(texts[i].lon, lonX, y);
    DrawText(texts[i].lat, latX, y);
    y += SY(13);
  }
  if (eclipseForm.pageHeight > SY(240)) {
    const long d = rec->duration;
    std::snprintf(text, sizeof text, "At Greatest time:Central duration: %ldm%lds", d / 60, d % 60);
    DrawText(text, left + static_cast<int>(screenScaleX), y);
  }
  SetDrawFont(fontStd);
}

// The local circumstances of a solar eclipse: the ground shadow at the
// chosen time and the local eclipse at the chosen place (or at the shadow's
// ground point).
void EclipseShowAtTime() {
  const EclipseRecord* rec = Selected();
  if (rec == nullptr) return;
  const double dT = DeltaTOf(*rec);
  const int lh = SY(2) + SY(13);
  auto line = [&](int n) { return n * lh; };
  const int x1 = static_cast<int>(screenScaleX);
  EraseArea(0, SY(68), eclipseForm.pageWidth, PageBottom() - SY(68));
  const int h = EclipseHourAround(eclipseForm.hour, rec->hour);
  EclipseResetContext(1);
  char text[320];
  if (!EclipseGroundShadow(&eclipseShadow, rec->year, rec->month, rec->day, h, eclipseForm.minute,
                           eclipseForm.second)) {
    std::snprintf(text, sizeof text,
                  "No central eclipse at this time.\n\nThe maximum of this eclipse is at %02d:%02d UT, so please "
                  "select a time closer to this time or check with the Path module the start and the end of the "
                  "central eclipse.",
                  rec->hour, rec->minute);
    DrawTextInRect(text, 0, SY(68), eclipseForm.pageWidth, PageBottom() - SY(68));
    eclipseShadow.observerLatitude = eclipseShadow.pointLatitude;
    eclipseShadow.observerLongitude = eclipseShadow.pointLongitude;
    SetTimeField();
    return;
  }
  if (eclipseShadow.observerLatitude < -490) {
    eclipseShadow.observerLatitude = eclipseShadow.pointLatitude;
    eclipseShadow.observerLongitude = eclipseShadow.pointLongitude;
  }
  DrawDeltaTBesideTime(dT, SX(120), SY(3) + SY(24));
  SetTimeField();
  EclipseShowLatLong(eclipseShadow.observerLongitude, eclipseShadow.observerLatitude);
  // The eclipse at the place, found afresh at every drawing from the same
  // start: the same figures on every redraw. The record keeps the axis'
  // ground shadow; the place's contacts go with it.
  EclipseShadowResult local = eclipseShadow;
  const bool seen = FindLocalEclipse(&local, rec->year, rec->month, rec->day, rec->hour, rec->minute,
                                     eclipseShadow.observerLatitude, eclipseShadow.observerLongitude) == 0;
  eclipseShadow.greatestTime = local.greatestTime;
  eclipseShadow.partialStart = local.partialStart;
  eclipseShadow.partialEnd = local.partialEnd;
  eclipseShadow.centralStart = local.centralStart;
  eclipseShadow.centralEnd = local.centralEnd;
  eclipseShadow.obscuration = local.obscuration;
  eclipseForm.placeMagnitude = seen ? local.magnitude : 0.0;
  int r = 4;
  PageLines lines(lh);
  // The central phase on the axis: the same computation as the list's, at
  // the shadow's ground point of the chosen time. Near an end of the line
  // the shadow's ellipse and speed do not exist (the Moon on the horizon).
  const double chosen = h + eclipseForm.minute / 60.0 + eclipseForm.second / 3600.0;
  eclipseForm.centreDuration =
      CentralPhaseDuration(&besselianSet, eclipseShadow.pointLatitude, eclipseShadow.pointLongitude, dT, chosen);
  const bool ellipse = eclipseShadow.speed > 0 && eclipseShadow.semiMajor > 0 && eclipseShadow.semiMinor > 0 &&
                       std::isfinite(eclipseShadow.centralDuration);
  if (!ellipse) eclipseForm.centreDuration = NAN;
  if (eclipseShadow.centralStart >= 0) {
    SetDrawFont(1);
    char alt[16], azimuth[16];
    FormatDegreesMinutes(alt, sizeof alt, eclipseShadow.moonAltitude);
    FormatDegreesMinutes(azimuth, sizeof azimuth, eclipseShadow.moonAzimuth);
    // The azimuth from north through east says the side itself: no compass
    // letter after it.
    std::snprintf(text, sizeof text, "Alt %s  Azimuth %s", alt, azimuth);
    lines.Put(text, x1, line(4), x1);
    SetDrawFont(0);
    FormatCentreLine(text, sizeof text, eclipseForm.centreDuration, eclipseShadow.speed);
    lines.Put(text, x1, line(5), x1);
    SetDrawFont(2);
    const bool wide = eclipseForm.pageWidth > SX(240);
    // As many durations on a line as fit, in columns 77 apart; the ellipse
    // below moves down when they take more lines than the page leaves them.
    const int before = lines.Shift();
    for (int i = 0; ellipse && i < kShadowLevels && eclipseShadow.levelDuration[i] != 0; ++i) {
      std::snprintf(text, sizeof text, " %ds (%dkm, %ds)", eclipseShadow.levelDuration[i],
                    eclipseShadow.levelOffset[i], eclipseShadow.levelShift[i]);
      lines.Flow(text, x1, SX(77), line(6));
    }
    SetDrawFont(1);
    const int e = wide ? 8 : 9;
    const int levelLines = (lines.Shift() - before) / lh + 1;
    lines.SetShift(before + std::max(0, 6 + levelLines - e) * lh);
    if (!ellipse) {
      lines.Put("Ellipse umbra: not on the central line", x1, line(e), x1);
      r = e + 1;
    } else {
      lines.Put("Ellipse umbra", x1, line(e), x1);
      if (GetScreenScale() > 1) SetDrawFont(4);
      // The direction of motion beta: its letter from the symbol font.
      const int lead = CharsWidth("  ", 2);
      DrawSymbolChar('b', x1 + lead, line(e + 1) + lines.Shift());
      std::snprintf(text, sizeof text, ": %d\xB0", eclipseShadow.direction);
      lines.Put(text, x1 + lead + CharsWidth("b", 1) + 1, line(e + 1), x1);
      std::snprintf(text, sizeof text, "  a: %dkm (%d\xB0)", eclipseShadow.semiMajor, eclipseShadow.moonAzimuthHalfTurn);
      lines.Put(text, SX(51), line(e + 1), x1);
      std::snprintf(text, sizeof text, "  b: %dkm", eclipseShadow.semiMinor);
      lines.Put(text, SX(141), line(e + 1), x1);
      std::snprintf(text, sizeof text, "  L: %dkm", eclipseShadow.northSouthExtent);
      lines.Put(text, x1, line(e + 2), x1);
      std::snprintf(text, sizeof text, "  half Diam: %dkm", eclipseShadow.halfWidth);
      lines.Put(text, SX(51), line(e + 2), x1);
      SetDrawFont(1);
      r = e + 3;
    }
  }
  lines.Put("Umbra transit (UT)", 1, line(r), x1);
  SetDrawFont(4);
  // The magnitude at the place, never rounded up to 1 outside the path.
  const double placeM = eclipseForm.placeMagnitude;
  const bool inPath = seen && eclipseShadow.centralStart >= 0 && std::isfinite(eclipseShadow.centralStart);
  const long m = std::lround(inPath ? placeM * 10000.0 : std::floor(placeM * 10000.0));
  if (!seen)
    std::snprintf(text, sizeof text, "(No eclipse at this place)");
  else if (inPath)
    std::snprintf(text, sizeof text, "(%s Eclipse in the path, m=%ld.%04ld)", placeM >= 1.0 ? "Total" : "Annular",
                  m / 10000, m % 10000);
  else
    std::snprintf(text, sizeof text, "(Partial Eclipse at %d%%, m=%ld.%04ld)",
                  std::min(eclipseShadow.obscuration, 99), m / 10000, m % 10000);
  lines.Put(text, SX(95), line(r), x1);
  // A contact while the Sun is below the place's horizon is marked.
  bool belowHorizon = false;
  auto contact = [&](char* out, std::size_t size, double t) {
    HMSToStr(out, size, t);
    double tt = t, central, partial, magnitude, position, vertex, alt = 0, az, width, obscuration;
    SolarLocalCircumstances(&besselianSet, 0, eclipseShadow.observerLatitude, eclipseShadow.observerLongitude, 0, dT,
                            &tt, &central, &partial, &magnitude, &position, &vertex, &alt, &az, &width,
                            &obscuration);
    if (alt < 0) {
      belowHorizon = true;
      std::strncat(out, "*", size - std::strlen(out) - 1);
    }
    return out;
  };
  char a[24], b[24];
  if (seen && eclipseShadow.partialStart >= 0) {
    lines.Put("  Partial from", x1, line(r + 1), x1);
    lines.Put(contact(a, sizeof a, eclipseShadow.partialStart), SX(86), line(r + 1), x1);
    lines.Put(contact(b, sizeof b, eclipseShadow.partialEnd), SX(146), line(r + 1), x1);
  }
  if (inPath) {
    // A hybrid eclipse is total at some places and annular at others.
    lines.Put(placeM >= 1.0 ? "  Total from" : "  Annular from ", x1, line(r + 2), x1);
    lines.Put(contact(a, sizeof a, eclipseShadow.centralStart), SX(86), line(r + 2), x1);
    lines.Put(contact(b, sizeof b, eclipseShadow.centralEnd), SX(146), line(r + 2), x1);
  }
  if (belowHorizon) {
    lines.Put("  * Sun below the horizon", x1, line(r + 3), x1);
    ++r;
  }
  // The map under it, centred on the place, with the shadow at that time;
  // the Map page centres itself on the place at its next drawing.
  eclipseForm.mapRecentre = 1;
  // Below the last line of text.
  const int mapTop = std::max(SX(224), line(r + 3) + lines.Shift());
  const Rectangle small{0, mapTop, eclipseForm.pageWidth, PageBottom() - mapTop};
  eclipseForm.infoMapRect = small;
  if (small.height > 0) EclipseDrawMap(0, small);
  eclipseForm.mapRecentre = 1;
  SetDrawFont(0);
}

int GlobeRadius() { return eclipseForm.pageHeight > SX(240) ? SX(100) : SX(80); }
int GlobePageTop() { return eclipseForm.pageHeight > SX(240) ? SY(55) + SY(24) : SY(35) + SY(24); }

void GlobeCentre(int* cx, int* cy) {
  const int radius = GlobeRadius();
  const int left = (eclipseForm.pageWidth - 2 * radius) / 2;
  *cx = left + radius + SX(3);
  *cy = GlobePageTop() + radius + SY(3);
}

void DrawDiagramPage() {
  const EclipseRecord* rec = Selected();
  ErasePageArea();
  if (rec == nullptr || rec->body != 1) return;
  const int S = GetScreenScale();
  const double dT = DeltaTOf(*rec);
  const int radius = GlobeRadius();
  int cx = 0, cy = 0;
  GlobeCentre(&cx, &cy);
  const RgbColor disc = prefs.nightMode ? RgbColor{0, 20, 0, 0} : RgbColor{0, 102, 102, 153};
  Dc* dc = GetDrawDC();
  if (dc != nullptr)
    DrawMapOnSphere(dc, S > 1 ? 6042 : 6044, S > 1 ? 6043 : 6045, cx, cy, S > 1 ? 1 : 0,
                    static_cast<float>(eclipseForm.viewLongitude), 0, static_cast<float>(eclipseForm.viewLatitude),
                    static_cast<float>(radius), 0, RgbToColorRef(&disc));
  const int x1 = static_cast<int>(screenScaleX);
  const int W = eclipseForm.pageWidth;
  char text[96], date[32], place[32];
  SetDrawFont(fontMediumBold);
  FormatDate(date, sizeof date, rec->day, rec->month, rec->year);
  std::snprintf(text, sizeof text, "%s Solar Eclipse %s", kTypeNames[static_cast<int>(rec->type)], date);
  DrawText(text, x1, SY(24));
  SetDrawFont(fontMedium);
  std::snprintf(text, sizeof text, "Greatest at %02dh%02dm%02ds UT", rec->hour, rec->minute, rec->second);
  DrawText(text, x1, SY(13) + SY(24));
  FormatAngleHemisphere(place, sizeof place, eclipseForm.greatestLongitude, 'W', 'E');
  DrawLabelledValue("Long=", place, W - SX(85), W - SX(55), SY(13) + SY(24), x1 + TextWidth(text));
  // A value goes a space after its label where the label is wider than its
  // column.
  auto labelled = [&](const char* label, const char* value, int y) {
    DrawText(label, x1, y);
    const int x = std::max(SX(85), x1 + TextWidth(label) + TextWidth(" "));
    DrawText(value, x, y);
    return x + TextWidth(value);
  };
  int partialEnd = x1;
  if (eclipseForm.pageHeight > 160) {
    double t = rec->hour + rec->minute / 60.0 + rec->second / 3600.0;
    double central, partial = 0, magnitude, position, vertex, alt, az, width, obscuration;
    SolarLocalCircumstances(&besselianSet, 0, eclipseForm.greatestLatitude, eclipseForm.greatestLongitude, 0, dT, &t,
                            &central, &partial, &magnitude, &position, &vertex, &alt, &az, &width, &obscuration);
    FormatDiagramDuration(text, sizeof text, std::isfinite(partial) ? partial : 0, true);
    partialEnd = labelled("Partial Duration:", text, SY(24) + SY(26));
    FormatDiagramDuration(text, sizeof text, rec->duration, false);
    labelled("Central Duration:", text, SY(24) + SY(39));
  }
  FormatAngleHemisphere(place, sizeof place, eclipseForm.greatestLatitude, 'N', 'S');
  DrawLabelledValue("Lat=", place, W - SX(75), W - SX(47), SY(24) + SY(26), partialEnd);
  SetDrawFont(fontStd);
  EclipseComputePath(&besselianSet, cx, cy, eclipseForm.viewLongitude, eclipseForm.viewLatitude, radius, dT);
}

// ---- dispatch -------------------------------------------------------------------------------

bool PartialSunSelected() {
  const EclipseRecord* r = Selected();
  return r != nullptr && r->body == 1 && r->type == kEclipsePartial;
}

void PlaceStep() {
  eclipseShadow.observerLatitude = eclipseShadow.pointLatitude = eclipseForm.placeLatitude;
  eclipseShadow.observerLongitude = eclipseShadow.pointLongitude = eclipseForm.placeLongitude;
  const EclipseRecord* rec = Selected();
  if (rec != nullptr && rec->body == 1) {
    eclipseShadow.partialStart = -1;
    if (FindLocalEclipse(&eclipseShadow, rec->year, rec->month, rec->day, rec->hour, rec->minute,
                         eclipseForm.placeLatitude, eclipseForm.placeLongitude) == 0 &&
        std::isfinite(eclipseShadow.greatestTime)) {
      const long t = std::lround(std::fmod(eclipseShadow.greatestTime + 48.0, 24.0) * 3600.0) % 86400;
      eclipseForm.hour = static_cast<int>(t / 3600);
      eclipseForm.minute = static_cast<int>(t / 60 % 60);
      eclipseForm.second = static_cast<int>(t % 60);
    }
  }
  EclipseDrawPage();
}

// Reads a place field: degrees, negated when the text ends with the letter.
bool ReadPlaceField(int id, char negative, double limit, double* out) {
  char text[32] = "";
  GetField(id, text, sizeof text);
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  if (n == 0) return false;
  const char last = text[n - 1];
  double v = DMSStrToDeg(text);
  if (last == negative || last == negative + ('a' - 'A')) v = -v;
  if (!std::isfinite(v) || std::fabs(v) > limit) return false;
  *out = v;
  return true;
}

void SetPage(int page) {
  eclipseForm.page = page;
  SetPopupList(kEclPageTrigger, kEclPageList, page);
  EclipseDrawPage();
}

}  // namespace

void FormatAngleHemisphere(char* out, std::size_t size, double value, char positive, char negative) {
  DecFormatScope scope(3);
  char text[32];
  DegToStr(text, sizeof text, std::fabs(value));
  std::snprintf(out, size, "%s %c", text, value >= 0 ? positive : negative);
}

void EclipseShowLatLong(double lon, double lat) {
  char text[32];
  FormatAngleHemisphere(text, sizeof text, lat, 'N', 'S');
  SetField(kEclLatitude, text);
  FormatAngleHemisphere(text, sizeof text, lon, 'W', 'E');
  SetField(kEclLongitude, text);
}

void FormatEclipseSummary(char* out, std::size_t size, const EclipseRecord& rec) {
  // The least distance of the centres seen from the Earth's centre: the
  // Sun's and the Moon's, or the Moon's and the Earth's shadow's.
  const int sep = rec.separation < 0 ? 0 : rec.separation;
  char least[40];
  std::snprintf(least, sizeof least, "%s %02d'%02d\"", rec.body == 1 ? "Sun-Moon" : "Moon-shadow", sep / 60, sep % 60);
  if (rec.body == 1 && rec.type == kEclipsePartial) {
    std::snprintf(out, size, "At %02dh%02d'%02dUT No Central Line %s", rec.hour, rec.minute, rec.second, least);
    return;
  }
  char duration[16];
  FormatEclipseDuration(duration, sizeof duration, rec.duration);
  std::snprintf(out, size, "At %02dh%02d'%02dUT duration %s %s", rec.hour, rec.minute, rec.second, duration, least);
}

void FormatCentreLine(char* out, std::size_t size, double seconds, int speedKmH) {
  if (!std::isfinite(seconds) || seconds < 0 || speedKmH <= 0) {
    std::snprintf(out, size, "not on the central line");
    return;
  }
  const long d = std::lround(seconds);
  std::snprintf(out, size, "%02ldm%02lds on center %dkm/h", d / 60, d % 60, speedKmH);
}

void FormatEclipseDuration(char* out, std::size_t size, int seconds) {
  if (seconds >= 3600)
    std::snprintf(out, size, "%02dh%02dm", seconds / 3600, seconds / 60 % 60);
  else
    std::snprintf(out, size, "%02dm%02ds", seconds / 60, seconds % 60);
}

bool LunarEclipseOf(const EclipseRecord& record, LunarEclipseData* data) {
  const double jd = DateTimeToJD(record.year, record.month, record.day, record.hour, record.minute, record.second, 0);
  int lunation = 0;
  MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &lunation, true, record.day, record.month, record.year, 0, 0,
                   nullptr);
  for (int k = lunation - 1; k <= lunation + 1; ++k) {
    int kk = k;
    EclipseType type = kEclipseNone;
    double when = -1;
    LunarEclipseData d{};
    MoonPhaseEclipse(kPhaseFull, 1, &type, &when, &kk, false, record.day, record.month, record.year, 0, 0, &d);
    if (type != kEclipseNone && std::fabs(when - jd) < 1.0) {
      RefineLunarEclipse(&type, &d);
      *data = d;
      return true;
    }
  }
  return false;
}

// The Sun and Moon sample caches that the fast mode of the eclipse
// computations reads: five samples each, centred on greatest eclipse, a fifth
// of the central phase plus a quarter hour apart. The samples are the series'
// own places: the context adds the nutation at each conversion, so the
// samples carry no offset of their own (it would count twice).
static void FillEclipseCaches(const EclipseRecord& rec, double dT) {
  double start = NAN, end = NAN;
  CentralLineTimes(&besselianSet, dT, &start, &end);
  double span = end - start;
  if (!std::isfinite(span) || span <= 0.0 || span > 12.0) span = 3.0;  // no central line: a partial eclipse
  const double step = (span + 0.25) * 0.2 / 24.0 / 36525.0;
  const double T = (DateTimeToJD(rec.year, rec.month, rec.day, rec.hour, rec.minute, rec.second, 0) + dT / 86400.0 -
                    2451545.0) /
                   36525.0;
  FillSunCache(T - 2.0 * step, step, 0.0);
  FillMoonCache(T - 2.0 * step, step, 0.0);
}

void EclipseSolarCompute() {
  if (eclipseList == nullptr || eclipseCount <= 0) {
    eclipseForm.selected = -1;
    return;
  }
  int row = GetListSelection(kEclList);
  if (row < 0 || row >= eclipseCount) {
    row = 0;
    SetListSelection(kEclList, 0);
  }
  if (row != eclipseForm.selected) {
    eclipseShadow.partialStart = -1;
    eclipseForm.mapRecentre = 1;
    mapBuffers.trackCount = 0;
    eclipseForm.selected = row;
    EclipseRecord& rec = eclipseList[row];
    if (rec.body == 0) {
      Show(Form(), kEclMapButton, 0);
      if (rec.separation < 0) {
        double sep = 0;
        const double jd = GreatestEclipseTime(rec.year, rec.month, rec.day, rec.hour, rec.minute, rec.second, &sep);
        rec.separation = static_cast<int32_t>(std::fabs(sep));
        JDToDateCarry(jd, &rec.year, &rec.month, &rec.day, &rec.hour, &rec.minute, &rec.second);
      }
    } else {
      Show(Form(), kEclMapButton, 1);
      if (rec.separation < 0) {
        rec.separation = static_cast<int32_t>(std::fabs(SolarSeparation(rec)));
      }
      const double dT = DeltaTOf(rec);
      BesselianPolynomials(&besselianSet, rec.year, rec.month, rec.day, rec.hour + (rec.minute + 30) / 60);
      // Greatest eclipse: the least distance of the shadow axis from the
      // Earth's centre, found on the fitted elements, built as a Julian date
      // so that a time past midnight moves the date.
      const double tau0 = rec.hour + rec.minute / 60.0 + rec.second / 3600.0 + dT / 3600.0 - besselianSet.t0;
      double tau = tau0;
      for (int i = 0; i < 4; ++i) {
        const double x = BesselX(&besselianSet, tau), y = BesselY(&besselianSet, tau);
        const double xd = BesselXDot(&besselianSet, tau), yd = BesselYDot(&besselianSet, tau);
        const double n2 = xd * xd + yd * yd;
        if (n2 <= 0) break;
        tau -= (x * xd + y * yd) / n2;
      }
      if (std::isfinite(tau) && std::fabs(tau - tau0) < 2.0) {
        const double jd0 = DateTimeToJD(rec.year, rec.month, rec.day, 0, 0, 0, 0);
        const double jd = jd0 + (tau + besselianSet.t0 - dT / 3600.0) / 24.0;
        JDToDateCarry(jd, &rec.year, &rec.month, &rec.day, &rec.hour, &rec.minute, &rec.second);
      }
      const double tg = tau + besselianSet.t0 - dT / 3600.0;
      double lat = NAN, lon = NAN, duration = NAN, width = NAN;
      CentralLinePoint(&besselianSet, tg, dT, &lat, &lon, &duration, &width);
      // The one central duration of every page: the umbral contacts solved
      // at the point of greatest eclipse.
      duration = CentralPhaseDuration(&besselianSet, lat, lon, dT, tg);
      if (!std::isfinite(duration)) duration = 0;
      if (rec.type == kEclipsePartial || !std::isfinite(lat)) {
        // No central line: the best place is where the axis passes nearest
        // to the Earth; the ground point is not defined, keep the centre.
        lat = 0;
        lon = 0;
        duration = 0;
      }
      eclipseForm.greatestLatitude = eclipseShadow.pointLatitude = eclipseShadow.observerLatitude = lat;
      eclipseForm.greatestLongitude = eclipseShadow.pointLongitude = eclipseShadow.observerLongitude = lon;
      eclipseShadow.centralDuration = duration;
      rec.duration = static_cast<int32_t>(std::lround(duration));
      eclipseForm.viewLongitude = static_cast<int>(lon);
      eclipseForm.viewLatitude = static_cast<int>(lat);
      FillEclipseCaches(rec, dT);
    }
    eclipseForm.hour = rec.hour;
    eclipseForm.minute = rec.minute;
    eclipseForm.second = rec.second;
  }
  if (eclipseForm.selected < 0) eclipseForm.selected = 0;
  const EclipseRecord& rec = eclipseList[eclipseForm.selected];
  if (rec.body == 1) {
    double lat = eclipseForm.greatestLatitude, lon = eclipseForm.greatestLongitude;
    EclipseCentralTable(rec, &lat, &lon);
  } else {
    EclipseCentralTable(rec, &eclipseShadow.pointLatitude, &eclipseShadow.pointLongitude);
  }
  eclipseShadow.observerLatitude = eclipseShadow.pointLatitude;
  eclipseShadow.observerLongitude = eclipseShadow.pointLongitude;
}

void EclipseDrawPage() {
  if (eclipseList == nullptr) RebuildList();
  if (PartialSunSelected() && eclipseForm.page != kEclPageListIdx) {
    ShowAlert("Sorry, this function does not work for Partial Eclipse.", "Please select Annular or Total Eclipse.");
    eclipseForm.page = kEclPageListIdx;
    SetPopupList(kEclPageTrigger, kEclPageList, kEclPageListIdx);
    return;
  }
  SetPopupList(kEclPageTrigger, kEclPageList, eclipseForm.page);
  ShowControlsFor(eclipseForm.page);
  UseFormColours();
  const EclipseRecord* rec = Selected();
  switch (eclipseForm.page) {
    case kEclPageListIdx:
      SetYearField();
      {
        HWND list = GetDlgItem(Form(), kEclList);
        if (list != nullptr && GetListCount(list) != eclipseCount) SetListChoices(list, nullptr, eclipseCount);
      }
      EclipseSolarCompute();
      Show(Form(), kEclMapButton, SolarSelected());
      break;
    case kEclPageInfo:
      ErasePageArea();
      if (rec == nullptr) break;
      SetTimeField();
      if (rec->body == 0) {
        LunarEclipseInfo(*rec, eclipseShadow.observerLatitude, eclipseShadow.observerLongitude);
      } else {
        EclipseShowAtTime();
      }
      break;
    case kEclPagePath:
      if (rec != nullptr && rec->body == 0) {
        LunarEclipseContacts(*rec);
      } else {
        EclipseShowSolarPath();
      }
      break;
    case kEclPageMap:
      if (rec != nullptr && rec->body == 0) {
        ShowAlert("This module is not available for moon eclipse", "");
        break;
      }
      EclipseDrawMap(1, eclipseForm.mapRect);
      EclipseMapTap(eclipseForm.tapX, eclipseForm.tapY);
      break;
    case kEclPageDiagram:
      if (rec != nullptr && rec->body == 0)
        LunarEclipsePath(*rec);
      else
        DrawDiagramPage();
      break;
    default: break;
  }
}

int EclipseShowPage(int commandId) {
  switch (commandId) {
    case kEclFilterList: {
      if (eclipseForm.page != kEclPageListIdx) return 0;
      const int row = GetListSelection(kEclFilterList);
      if (row >= 0 && row < kEclipseFilterRows) eclipseForm.filterIndex = row;
      RebuildList();
      eclipseForm.selected = -1;
      SetListSelection(kEclList, 0);
      EclipseDrawPage();
      return 0;
    }
    case kEclHelp: {
      static const char* const kHelp[][2] = {
          {"\x95 Display the list of the next 12 eclipses.\n\x95 Tap on one to get its best location and greatest "
           "time.",
           "\x95 Type on the year field to select an other range."},
          {"\x95 Display the local circumstance information.",
           "\x95 Set Time or Location and then press the linked Set button."},
          {"\x95 Display the global path of the eclipse on a world map.", "\x95 "},
          {"\x95 Display the detailed path of the eclipse on a world map.\x95 Scroll the map with your stylus.",
           "\x95 Tap on the map to get local circumstance information."},
          {"\x95 Display the path of the eclipse on the globe.",
           "\x95 Rotate the globe using your stylus to adjust the view."},
      };
      const int page = eclipseForm.page >= 0 && eclipseForm.page < 5 ? eclipseForm.page : 0;
      ShowAlert(kHelp[page][0], kHelp[page][1]);
      return 1;
    }
    case kEclPageList: {
      const int choice = GetListSelection(kEclPageList);
      if (choice < 0 || choice > 4) return 1;
      if (LunarSelected() && choice == kEclPageMap) {
        ShowAlert("This module is not available for moon eclipse", "");
        // The page shown stays, and the popup names it again.
        EclipseDrawPage();
        if (HWND trigger = GetDlgItem(Form(), kEclPageTrigger)) UpdateWindow(trigger);
        return 1;
      }
      eclipseForm.page = choice;
      EclipseDrawPage();
      return 1;
    }
    case kEclList: EclipseSolarCompute(); return 1;
    case kEclBack: GoBackForm(); return 1;
    case kEclListButton: SetPage(kEclPageListIdx); return 1;
    case kEclInfoButton: SetPage(kEclPageInfo); return 1;
    case kEclYear: {
      char text[16] = "";
      GetField(kEclYear, text, sizeof text);
      const int year = std::atoi(text);
      if (year != 0) eclipseForm.year = year;
      eclipseForm.selected = -1;
      eclipseForm.month = eclipseForm.day = 1;
      eclipseForm.hour = eclipseForm.minute = 0;
      int second = 0;
      if (DateTimeDialog(&eclipseForm.year, &eclipseForm.month, &eclipseForm.day, &eclipseForm.hour,
                         &eclipseForm.minute, &second)) {
        SetYearField();
        RebuildList();
        SetListSelection(kEclList, 0);
      }
      EclipseDrawPage();
      return 1;
    }
    case kEclClock: {
      int second = 0;
      GetLocalDateTime(&eclipseForm.year, &eclipseForm.month, &eclipseForm.day, &eclipseForm.hour,
                       &eclipseForm.minute, &second);
      eclipseForm.month = eclipseForm.day = 1;
      SetYearField();
      if (eclipseForm.page == kEclPageListIdx) {
        RebuildList();
        eclipseForm.selected = -1;
        SetListSelection(kEclList, 0);
      }
      EclipseDrawPage();
      return 1;
    }
    case kEclSetTime: {
      char text[16] = "";
      GetField(kEclTime, text, sizeof text);
      int h = 0, m = 0, s = 0;
      ParseSexagesimal(text, ':', &h, &m, &s);
      if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        ShowAlert("Please enter a valid time.", "");
        SetTimeField();
        return 1;
      }
      eclipseShadow.partialStart = -1;
      eclipseForm.hour = h;
      eclipseForm.minute = m;
      eclipseForm.second = s;
      if (SolarSelected()) eclipseShadow.observerLatitude = -500;
      EclipseDrawPage();
      return 1;
    }
    case kEclSetPlace: {
      double lat = 0, lon = 0;
      if (!ReadPlaceField(kEclLatitude, 'S', 90, &lat) || !ReadPlaceField(kEclLongitude, 'E', 180, &lon)) {
        ShowAlert("Please enter a valid location.", "");
        // The fields show again the place the page's figures are for.
        EclipseShowLatLong(eclipseShadow.observerLongitude, eclipseShadow.observerLatitude);
        return 1;
      }
      eclipseForm.placeLatitude = lat;
      eclipseForm.placeLongitude = lon;
      PlaceStep();
      return 1;
    }
    case kEclMapButton: SetPage(kEclPageMap); return 1;
    case kEclTapInfo:
      eclipseForm.page = kEclPageInfo;
      SetPopupList(kEclPageTrigger, kEclPageList, kEclPageInfo);
      PlaceStep();
      return 1;
    default: return 0;
  }
}

int EclipseHourAround(int hour, int greatestHour) {
  int h = hour;
  if (h > greatestHour) h -= 24;
  if (greatestHour - h > 12) h += 24;
  return h;
}

void LunarMarkOffset(double ra, double dec, double shadowRa, double shadowDec, double diameter, int k, int* dx,
                     int* dy) {
  double dra = ra - shadowRa;
  if (dra > 12) dra -= 24;
  if (dra < -12) dra += 24;
  // Whole pixels toward zero; a hair added so that an exact whole number
  // reached through a rounded hour does not drop a pixel.
  auto whole = [](double v) { return static_cast<int>(v + std::copysign(1e-9, v)); };
  *dx = whole(dra * 900 * k / diameter);
  *dy = whole((shadowDec - dec) * 60 * k / diameter);
}

int EclipseVisibility(const EclipseRecord& rec, const LunarEclipseData& d, int x0, int y0, int width, int height,
                      EclipseMapLabels* labels) {
  const ColorRef colour = prefs.nightMode ? MakeColorRef(0xE7, 0, 0) : MakeColorRef(0xE7, 0xE7, 0xE7);
  const ColorRef keptFore = SetForeColor(colour);
  // The curves are light on the dark map; the texts over it, on boxes of
  // their own, must show on those: the form's text colour on its background
  // (black on white by day, red on black at night).
  const ColorRef keptText = SetTextColorRef(GetForeColor());
  const ColorRef keptBack = SetBackColor(GetBackColor());
  if (labels != nullptr) labels->count = 0;
  std::vector<Rectangle> drawn;
  // A text near a side of the map stays whole on it.
  auto label = [&](const char* text, int x, int y) {
    const int n = static_cast<int>(std::strlen(text));
    const int w = CharsWidth(text, n);
    x = std::max(x0, std::min(x, x0 + width - w));
    Dc* dc = GetDrawDC();
    const int h = dc != nullptr ? GetTextExtent(dc, text, n).cy : SY(11);
    // Below the labels already drawn that it would cover or touch (a gap
    // of a few pixels keeps "All Eclipse" apart from a tag beside it).
    const int gap = SX(3);
    for (bool moved = true; moved;) {
      moved = false;
      for (const Rectangle& b : drawn) {
        if (x < b.x + b.width + gap && b.x < x + w + gap && y < b.y + b.height && b.y < y + h) {
          y = b.y + b.height;
          moved = true;
        }
      }
    }
    DrawText(text, x, y);
    drawn.push_back(Rectangle{x, y, w, h});
    if (labels == nullptr || labels->count >= static_cast<int>(std::size(labels->boxes))) return;
    labels->boxes[labels->count++] = Rectangle{x, y, w, h};
  };
  const struct {
    const char* tag;
    double jd;
    bool lower;
  } contacts[] = {{"P1", d.p1, true}, {"U1", d.u1, false}, {"U2", d.u2, true},
                  {"U3", d.u3, false}, {"U4", d.u4, true}, {"P4", d.p4, false}};
  Options options;
  const int middle = y0 + height / 2;
  int curves = 0;
  for (const auto& c : contacts) {
    if (!std::isfinite(c.jd) || c.jd <= 0) continue;
    int y, mo, dd, h, mi, sec;
    JDToDateCarry(c.jd, &y, &mo, &dd, &h, &mi, &sec);
    const double jd = DateTimeToJD(y, mo, dd, h, mi, 0, 0);
    double ra = 0, dec = 0;
    ComputeMoonPositionGeocentric(InstantFromJD(jd, options), &ra, &dec);
    const double theta = LocalSiderealTime(y, mo, dd, h, mi, 0, 0, 0);
    const double H0 = NormalizeHours(theta - ra) * 15.0;
    const double k = -std::cos(dec * kDegToRad) / std::sin(dec * kDegToRad);
    int px = x0, py = 0, first = -1, last = -1;
    for (int i = 0; i < width; ++i) {
      const double H = (i * 360.0 / width + H0) * kDegToRad;
      const double phi = std::atan(std::cos(H) * k) / kDegToRad;
      const int yy = static_cast<int>(y0 + height + (phi - 90.0) * height / 180.0);
      if (i == 0) py = yy;
      DrawLine(px, py, x0 + i, yy);
      // Where the curve meets the map's middle line, however steeply.
      if (i > 0 && (py - middle < 0) != (yy - middle < 0)) {
        if (first < 0)
          first = i;
        else
          last = i;
      }
      px = x0 + i;
      py = yy;
    }
    ++curves;
    const int back = std::strcmp(c.tag, "P4") == 0 ? 2 : 3;
    const int ty = middle + (c.lower ? SY(10) : 0);
    if (first >= 0) label(c.tag, x0 + first - back, ty);
    if (last >= 0) label(c.tag, x0 + last - back, ty);
  }
  // The point under the Moon at greatest eclipse.
  const double jd = DateTimeToJD(rec.year, rec.month, rec.day, rec.hour, rec.minute, 0, 0);
  double ra = 0, dec = 0;
  ComputeMoonPositionGeocentric(InstantFromJD(jd, options), &ra, &dec);
  const double theta = LocalSiderealTime(rec.year, rec.month, rec.day, rec.hour, rec.minute, 0, 0, 0);
  double lambda = 180.0 - (theta - ra) * 15.0;
  lambda = std::fmod(lambda, 360.0);
  if (lambda < 0) lambda += 360.0;
  const int half = height / 2;
  const int x = static_cast<int>(x0 + width * lambda / 360.0 - 2);
  const int y = static_cast<int>(y0 + half - half * dec / 90.0 - 2);
  const int type = static_cast<int>(rec.type);
  DrawIconScaled(4076 + type, x, y, 0);
  label("All Eclipse", x - SX(10), y + SY(8));
  label("Visible", x - SX(5), y + SY(16));
  SetForeColor(keptFore);
  SetTextColorRef(keptText);
  SetBackColor(keptBack);
  return curves;
}

void FormatDiagramDuration(char* out, std::size_t size, double seconds, bool partial) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (partial) {
    const long minutes = std::lround(seconds / 60.0);
    std::snprintf(out, size, "%ldh%02ldm", minutes / 60, minutes % 60);
    return;
  }
  // Read as a duration: "4m05s", "3h01m".
  const long s = static_cast<long>(seconds);
  if (s < 3600)
    std::snprintf(out, size, "%ldm%02lds", s / 60, s % 60);
  else
    std::snprintf(out, size, "%ldh%02ldm", s / 3600, s / 60 % 60);
}

int EclipseComputePath(const BesselianPolynomialSet* set, int cx, int cy, double lon0, double lat0, double radius,
                       double deltaT) {
  const double R = static_cast<int>(radius);
  const double sinLat0 = std::sin(lat0 * kDegToRad), cosLat0 = std::cos(lat0 * kDegToRad);
  auto project = [&](double L, double B, int* x, int* y) {
    const double b = B * kDegToRad, dl = (lon0 - L) * kDegToRad;
    const double cosB = std::cos(b), sinB = std::sin(b);
    if (cosLat0 * cosB * std::cos(dl) + sinLat0 * sinB < 0) return false;
    *x = cx + static_cast<int>(R * cosB * std::sin(dl));
    *y = cy - static_cast<int>(R * (cosLat0 * sinB - sinLat0 * cosB * std::cos(dl)));
    return true;
  };
  double start = 0, end = 0;
  CentralLineTimes(set, deltaT, &start, &end);
  double lat, lonS = NAN, lonE = NAN, dur, width;
  CentralLinePoint(set, start + 1 / 7200.0, deltaT, &lat, &lonS, &dur, &width);
  CentralLinePoint(set, end - 1 / 7200.0, deltaT, &lat, &lonE, &dur, &width);
  if (!std::isfinite(lonS) || !std::isfinite(lonE)) return 0;
  if (lonS < lonE) lonE -= 360;
  struct Curve {
    bool has = false;
    int firstX = 0, firstY = 0, lastX = 0, lastY = 0;
  } curves[10];
  const double magnitudes[5] = {0, 0.25, 0.5, 0.75, 1};
  const ColorRef kept = GetForeColor();
  // The limits grey by day; at night a dim red, below the central line's.
  const ColorRef limit = prefs.nightMode ? MakeColorRef(120, 0, 0) : MakeColorRef(203, 203, 203);
  int lines = 0;
  for (int L = static_cast<int>(lonS); L >= static_cast<int>(lonE); L -= 6) {
    for (int j = 0; j < 10; ++j) {
      const int side = j < 5 ? -1 : 1;
      const double m = magnitudes[j % 5];
      SetForeColor(m == 1 ? MakeColorRef(255, 0, 0) : limit);
      const double B = static_cast<int>(LimitLatitude(set, L, m, deltaT, side));
      int x = 0, y = 0;
      if (!project(L, B, &x, &y)) continue;
      Curve& c = curves[j];
      if (!c.has) {
        c.has = true;
        c.firstX = x;
        c.firstY = y;
      } else if (std::abs(c.lastX - x) < 80 && std::abs(c.lastY - y) < 80) {
        DrawLine(c.lastX, c.lastY, x, y);
        ++lines;
      }
      c.lastX = x;
      c.lastY = y;
    }
  }
  SetForeColor(limit);
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 4; ++k) {
      const Curve& a = curves[side * 5 + k];
      const Curve& b = curves[side * 5 + k + 1];
      if (!a.has || !b.has) continue;
      if (std::abs(a.firstX - b.firstX) < 80) DrawLine(a.firstX, a.firstY, b.firstX, b.firstY);
      if (std::abs(a.lastX - b.lastX) < 80) DrawLine(a.lastX, a.lastY, b.lastX, b.lastY);
    }
  SetForeColor(kept);
  return lines;
}

EclipseLocalContacts EclipseContactsAt(double lat, double lon) {
  EclipseLocalContacts out{NAN, NAN, NAN, 0};
  const EclipseRecord* rec = Selected();
  if (rec == nullptr || rec->body != 1) return out;
  const double dT = DeltaTOf(*rec);
  auto refine = [&](int contact, double t, double* obscuration) {
    double central, partial, magnitude, position, vertex, alt, az, width, obsc = 0;
    for (int i = 0; i < 5 && std::isfinite(t); ++i)
      SolarLocalCircumstances(&besselianSet, contact, lat, lon, 0, dT, &t, &central, &partial, &magnitude,
                              &position, &vertex, &alt, &az, &width, &obsc);
    if (obscuration != nullptr) *obscuration = obsc;
    return t;
  };
  out.start = refine(-1, rec->hour, nullptr);
  out.greatest = refine(0, besselianSet.t0, &out.obscuration);
  out.end = refine(1, rec->hour, nullptr);
  return out;
}

EclipseSunMoonPicture EclipseSunMoonAt(double lat, double lon, double t) {
  EclipseSunMoonPicture out{0, 0, 0, 0};
  const EclipseRecord* rec = Selected();
  if (rec == nullptr || !std::isfinite(t)) return out;
  const double jd = DateTimeToJD(rec->year, rec->month, rec->day, 0, 0, 0, 0) + t / 24.0;
  Site site;
  site.latitudeDeg = lat;
  site.longitudeWestDeg = lon;
  Options options;
  options.correctionMode = kCorrectionTopocentric;
  const Instant instant = InstantFromJD(jd, options);
  BodyData sun{}, moon{};
  GetBodyData(&sun, kBodySun, site, instant, options);
  GetBodyData(&moon, kBodyMoon, site, instant, options);
  const double lst = LocalSiderealTimeJD(jd, lon);
  auto polar = [&](const BodyData& b, double* A, double* r) {
    const double h = AltitudeFromEQ(lst, b.ra, b.dec, lat);
    *A = AzimuthFromEQ(lst, b.ra, b.dec, lat) * kDegToRad;
    *r = std::tan((90.0 - h) / 2.0 * kDegToRad);
  };
  double As, rs, Am, rm;
  polar(sun, &As, &rs);
  polar(moon, &Am, &rm);
  out.dx = static_cast<int>(-6840.0 * (std::cos(As) * rs - std::cos(Am) * rm) * screenScaleX);
  out.dy = static_cast<int>(6840.0 * (std::sin(As) * rs - std::sin(Am) * rm) * screenScaleY);
  out.sunDiameter = static_cast<int>((sun.diameter + 0.5) * screenScaleX);
  out.moonDiameter = static_cast<int>((moon.diameter + 0.5) * screenScaleX);
  return out;
}

namespace {

// The large map: the western (180 W .. 0) and eastern (0 .. 180 E) land
// masks side by side, 2415 x 1207 pixels, land copied over the sea colour.
constexpr int kMapWidth = 2 * kLargeMapHalf + 1;

int MapX(double lonWest) { return static_cast<int>((180.0 - lonWest) * kLargeMapPixelsPerDegLon); }
int MapY(double latNorth) { return static_cast<int>((90.0 - latNorth) * kLargeMapPixelsPerDegLat); }


void FreeMapBuffers() {
  for (DrawWindow** w : {&mapBuffers.offscreen, &mapBuffers.west, &mapBuffers.east, &mapBuffers.infoBoxPicture}) {
    DeleteDrawWindow(*w);
    *w = nullptr;
  }
  mapBuffers.picturesNight = -1;
  mapBuffers.trackLabels.clear();
  mapBuffers.track.clear();
  mapBuffers.track.shrink_to_fit();
  mapBuffers.trackCount = 0;
}

// The offscreen of the page's size and the two land masks in the current
// night mode; false when one of them cannot be made.
bool MapBuffersReady(const Rectangle& rect) {
  if (mapBuffers.track.empty()) {
    mapBuffers.track.assign(kShadowTrackSize, ShadowTrackEntry{});
    mapBuffers.trackCount = 0;
  }
  DrawWindow*& off = mapBuffers.offscreen;
  if (off != nullptr && (off->width < rect.width || off->height < rect.height)) {
    DeleteDrawWindow(off);
    off = nullptr;
  }
  if (off == nullptr)
    off = CreateDibWindow(std::max(eclipseForm.pageWidth, rect.width), std::max(eclipseForm.pageHeight, rect.height),
                          16, nullptr);
  if (mapBuffers.picturesNight != prefs.nightMode) {
    DeleteDrawWindow(mapBuffers.west);
    DeleteDrawWindow(mapBuffers.east);
    mapBuffers.west = LoadBitmapWindow16(kWestMapBitmap);
    mapBuffers.east = LoadBitmapWindow16(kEastMapBitmap);
    mapBuffers.picturesNight = prefs.nightMode;
  }
  if (off == nullptr || mapBuffers.west == nullptr || mapBuffers.east == nullptr) {
    // Try again at the next drawing.
    mapBuffers.picturesNight = -1;
    return false;
  }
  // The sea is black in the masks: only the land is copied.
  mapBuffers.west->transparentColour = mapBuffers.east->transparentColour = MakeColorRef(0, 0, 0);
  return true;
}

// A land mask at (x, y) of the offscreen, cut to (0, 0, width, height).
void PlaceMapPicture(DrawWindow* picture, int x, int y, int width, int height) {
  Rectangle src{std::max(0, -x), std::max(0, -y), 0, 0};
  const int dx = std::max(0, x), dy = std::max(0, y);
  src.width = std::min(picture->width - src.x, width - dx);
  src.height = std::min(picture->height - src.y, height - dy);
  if (src.width <= 0 || src.height <= 0) return;
  CopyTransparent16(picture, mapBuffers.offscreen, &src, dx, dy);
}

// Sea and land of the map on the offscreen at the form's offsets, which it
// keeps within the map: the western mask's place within -1207..1207 and the
// map's top edge no lower than the area's top nor its bottom edge higher.
// The two masks make 2414 pixels of the map's 2415: a column of sea closes
// the turn, so that a scroll by a whole turn shows the same pixels.
void ComposeMap(const Rectangle& rect) {
  const ColorRef kept = SetForeColor(prefs.nightMode ? MakeColorRef(0, 0, 0) : MakeColorRef(153, 153, 203));
  const Rectangle area{0, 0, rect.width, rect.height};
  FillRectangle(&area, 0);
  SetForeColor(kept);
  int& offX = eclipseForm.mapOffsetX;
  int& offY = eclipseForm.mapOffsetY;
  offY = std::max(std::min(offY, 0), rect.height - kLargeMapHalf);
  offX = (offX % kMapWidth + kMapWidth) % kMapWidth;
  if (offX > kLargeMapHalf) offX -= kMapWidth;
  for (int turn : {-kMapWidth, 0, kMapWidth}) {
    PlaceMapPicture(mapBuffers.west, offX + turn, offY, rect.width, rect.height);
    PlaceMapPicture(mapBuffers.east, offX + kLargeMapHalf + turn, offY, rect.width, rect.height);
  }
}

// The column of a map point, x as MapX plus the offset, taken round the world
// by whole turns to the one nearest the middle of an area width wide: the
// offset is kept within a turn, so a place east of it comes out a turn right.
int NearestTurn(int x, int width) {
  const int centre = width / 2;
  while (x - centre > kLargeMapHalf) x -= kMapWidth;
  while (centre - x > kLargeMapHalf) x += kMapWidth;
  return x;
}

// The umbra's edge as the map shows it: its places in pixels from the
// shadow's centre, each taken round the world to the turn nearest the
// centre (east is right, north down the screen's y).
struct MapOutline {
  int count = 0;
  double x[kUmbraOutlinePoints]{}, y[kUmbraOutlinePoints]{};
  // How far it reaches from its centre along the unit direction (dx, dy).
  double Extent(double dx, double dy) const {
    double far = 0.0;
    for (int i = 0; i < count; ++i) far = std::max(far, x[i] * dx + y[i] * dy);
    return far;
  }
  // Whether the offset (dx, dy) from its centre lies within it.
  bool Holds(double dx, double dy) const {
    bool in = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
      if ((y[i] > dy) != (y[j] > dy) && dx < x[j] + (x[i] - x[j]) * (dy - y[j]) / (y[i] - y[j])) in = !in;
    return in;
  }
};

MapOutline OutlineOnMap(const double* lat, const double* lon, int count, double centreLat, double centreLon) {
  MapOutline out;
  out.count = std::clamp(count, 0, kUmbraOutlinePoints);
  const int cx = MapX(centreLon), cy = MapY(centreLat);
  for (int i = 0; i < out.count; ++i) {
    int dx = MapX(lon[i]) - cx;
    while (dx > kLargeMapHalf) dx -= kMapWidth;
    while (dx < -kLargeMapHalf) dx += kMapWidth;
    out.x[i] = dx;
    out.y[i] = MapY(lat[i]) - cy;
  }
  return out;
}

// The umbra's edge round its centre at (x, y) of the screen. Two places on
// either side of the map's edge (an umbra round a pole) are not joined.
void DrawOutline(int x, int y, const MapOutline& o) {
  for (int i = 0; i < o.count; ++i) {
    const int j = (i + 1) % o.count;
    if (std::fabs(o.x[j] - o.x[i]) > kLargeMapHalf) continue;
    DrawLine(x + static_cast<int>(o.x[i]), y + static_cast<int>(o.y[i]), x + static_cast<int>(o.x[j]),
             y + static_cast<int>(o.y[j]));
  }
}

}  // namespace

int EclipseComputeTrack(const EclipseRecord& rec, ShadowTrackEntry* track, int size, bool showProgress) {
  if (track == nullptr || size <= 0) return 0;
  const double dT = DeltaTOf(rec);
  // The last pair is the central path's limits: the umbra's edge (1), as
  // far out as the antumbra's of an annular eclipse, where 0.99 would run
  // inside the shadow.
  static const double kLevels[] = {0, 0.25, 0.5, 0.75, 1.0};
  EclipseShadowResult shadow = eclipseShadow;
  char text[48];
  int count = 0;
  // Backward from greatest eclipse, then forward; the backward run is
  // turned round so that the entries follow in time.
  for (int step : {-5, 5}) {
    int year = rec.year, month = rec.month, day = rec.day, hour = rec.hour, minute = rec.minute;
    const int first = count;
    // UT hours of the step on the record's day (past midnight above 24).
    double t = rec.hour + rec.minute / 60.0;
    while (count < size) {
      if (showProgress) ShowWaitCursor(1);
      if (!EclipseGroundShadow(&shadow, year, month, day, hour, minute, 0)) break;
      if (showProgress) {
        std::snprintf(text, sizeof text, "%02d:%02d UT position computed      ", hour, minute);
        DrawText(text, 0, SY(73));
      }
      ShadowTrackEntry& e = track[count++];
      e = ShadowTrackEntry{};
      e.latitude = shadow.pointLatitude;
      e.longitude = shadow.pointLongitude;
      e.time = shadow.time;
      if (UmbraOutline(&besselianSet, t, dT, kUmbraOutlinePoints, e.outlineLat, e.outlineLon))
        e.outlineCount = kUmbraOutlinePoints;
      e.beta = shadow.direction;
      e.hour = hour;
      e.minute = minute;
      // The limits by time: the places abreast of the shadow now, across
      // its way, which may run north-south where a limit has no one
      // latitude at a longitude.
      for (int q = 0; q < 5; ++q)
        for (int side = 0; side < 2; ++side) {
          double lat = NAN, lon = NAN;
          const bool on = LimitPointAtTime(&besselianSet, t, dT, kLevels[q], side == 0 ? -1 : 1, &lat, &lon);
          e.limitX[2 * q + side] = on ? MapX(lon) : kNoLimitPoint;
          e.limitY[2 * q + side] = on ? MapY(lat) : 0;
        }
      AddMinutes(&year, &month, &day, &hour, &minute, step);
      t += step / 60.0;
    }
    if (step < 0) std::reverse(track + first, track + count);
  }
  return count;
}

const EclipseMapLabels& EclipsePathLabels() { return pathLabels; }

const ShadowTrackEntry* EclipseTrack() { return mapBuffers.track.empty() ? nullptr : mapBuffers.track.data(); }
int EclipseTrackCount() { return mapBuffers.trackCount; }

const std::vector<EclipseTrackLabel>& EclipseTrackLabels() { return mapBuffers.trackLabels; }

int EclipseDrawMap(int mode, const Rectangle& rect) {
  const EclipseRecord* rec = Selected();
  if (rect.width <= 0 || rect.height <= 0) return -1;
  if (!MapBuffersReady(rect)) {
    ShowAlert("Can't allocate offscreen Buffer to draw map", "");
    return -1;
  }
  DrawWindow* screen = SetDrawWindow(mapBuffers.offscreen);
  if (eclipseForm.mapRecentre) {
    eclipseForm.mapOffsetX = (rect.x + rect.width) / 2 - MapX(eclipseShadow.observerLongitude);
    eclipseForm.mapOffsetY = rect.height / 2 - MapY(eclipseShadow.observerLatitude);
    eclipseForm.mapRecentre = 0;
    // A stylus point of the map before it moved is no place on this one.
    eclipseForm.tapX = eclipseForm.tapY = -1;
  }
  ComposeMap(rect);
  if (mode == 1 && rec != nullptr && rec->body == 1 && mapBuffers.trackCount == 0) {
    SetDrawWindow(screen);
    EraseArea(rect.x, rect.y, rect.width, rect.height);
    UseFormColours();
    EclipseResetContext(1);
    ShowWaitCursor(1);
    DrawText("Please wait until positions are computed.", 0, SY(40));
    mapBuffers.trackCount = EclipseComputeTrack(*rec, mapBuffers.track.data(), kShadowTrackSize, true);
    HideWaitCursor(0);
    SetDrawWindow(mapBuffers.offscreen);
  }
  const Rectangle area{0, 0, rect.width, rect.height};
  const int top = mode == 1 ? rect.y : 0;
  if (mode == 1) {
    SetDrawWindow(screen);
    CopyRectangle(mapBuffers.offscreen, screen, &area, rect.x, rect.y, 0);
    ClipRectangle(&rect);
  }
  UseFormColours();
  const ColorRef kept = SetForeColor(MakeColorRef(0, 0, 0));
  int segments = 0;
  if (mode == 0) {
    const int x = NearestTurn(MapX(eclipseShadow.pointLongitude) + eclipseForm.mapOffsetX, rect.width);
    const int y = MapY(eclipseShadow.pointLatitude) + eclipseForm.mapOffsetY;
    SetForeColor(prefs.nightMode ? MakeColorRef(150, 0, 0) : MakeColorRef(0, 0, 0));
    double lat[kUmbraOutlinePoints], lon[kUmbraOutlinePoints];
    if (x > 0 && y > 0 && rec != nullptr &&
        UmbraOutline(&besselianSet, eclipseShadow.time, DeltaTOf(*rec), kUmbraOutlinePoints, lat, lon))
      DrawOutline(x, y, OutlineOnMap(lat, lon, kUmbraOutlinePoints, eclipseShadow.pointLatitude,
                                     eclipseShadow.pointLongitude));
  } else if (rec != nullptr && rec->body == 1) {
    ShadowTrackEntry* track = mapBuffers.track.data();
    mapBuffers.trackLabels.clear();
    const int n = mapBuffers.trackCount;
    for (int i = 0; i < n; ++i) {
      ShadowTrackEntry& e = track[i];
      e.x = NearestTurn(MapX(e.longitude) + eclipseForm.mapOffsetX, rect.width);
      e.y = MapY(e.latitude) + eclipseForm.mapOffsetY + top;
    }
    auto shown = [&](const ShadowTrackEntry& e) { return e.x > 0 && e.y > 0; };
    auto outline = [](const ShadowTrackEntry& e) {
      return OutlineOnMap(e.outlineLat, e.outlineLon, e.outlineCount, e.latitude, e.longitude);
    };
    for (int i = 0; i < n; ++i) {
      const ShadowTrackEntry& e = track[i];
      SetForeColor(prefs.nightMode ? MakeColorRef(150, 0, 0) : MakeColorRef(0, 0, 0));
      if (shown(e)) DrawOutline(e.x, e.y, outline(e));
      if (i > 0) {
        const ShadowTrackEntry& p = track[i - 1];
        SetForeColor(prefs.nightMode ? MakeColorRef(100, 0, 0) : MakeColorRef(0, 0, 0));
        // Two steps on either side of the map's edge are not joined.
        if (std::abs(e.x - p.x) < 80) {
          const int base = eclipseForm.mapOffsetY + top;
          for (int k = 0; k < 10; ++k) {
            if (e.limitX[k] == kNoLimitPoint || p.limitX[k] == kNoLimitPoint) continue;
            const int x1 = NearestTurn(e.limitX[k] + eclipseForm.mapOffsetX, rect.width);
            const int x0 = NearestTurn(p.limitX[k] + eclipseForm.mapOffsetX, rect.width);
            if (std::abs(x1 - x0) < 80) DrawLine(x1, e.limitY[k] + base, x0, p.limitY[k] + base);
          }
          ++segments;
        }
      }
    }
    // The times of the steps ten minutes apart (on the clock's tens when the
    // steps fall on its fives), each beside its own umbra, across the
    // track to the right of its way. A time that would run off the map,
    // cover another time or another umbra is left out: never set down
    // elsewhere.
    SetForeColor(prefs.nightMode ? MakeColorRef(150, 0, 0) : MakeColorRef(0, 0, 0));
    const int offset = (rec->hour * 60 + rec->minute) % 5;
    Dc* dc = GetDrawDC();
    const Rectangle& area = rect;
    for (int i = 0; i < n; ++i) {
      const ShadowTrackEntry& e = track[i];
      if (!shown(e) || (i > 0 && track[i - 1].time == e.time)) continue;
      if (((e.hour * 60 + e.minute - offset) % 10 + 10) % 10 != 0) continue;
      const ShadowTrackEntry& from = track[i > 0 ? i - 1 : i];
      const ShadowTrackEntry& to = track[i + 1 < n ? i + 1 : i];
      double dx = to.x - from.x, dy = to.y - from.y;
      const double length = std::hypot(dx, dy);
      if (length < 1.0 || std::abs(to.x - from.x) > 80) continue;
      dx /= length;
      dy /= length;
      // Across the way: (dy, -dx) is the right-hand side on the screen.
      const double px = -dy, py = dx;
      char label[16];
      std::snprintf(label, sizeof label, "%02d:%02d", e.hour, e.minute);
      const int len = static_cast<int>(std::strlen(label));
      const int w = CharsWidth(label, len), h = dc != nullptr ? GetTextExtent(dc, label, len).cy : SY(11);
      const double along = outline(e).Extent(px, py) + SX(3) + std::fabs(px) * w / 2.0 + std::fabs(py) * h / 2.0;
      const int cx = e.x + static_cast<int>(std::lround(px * along));
      const int cy = e.y + static_cast<int>(std::lround(py * along));
      const Rectangle box{cx - w / 2, cy - h / 2, w, h};
      bool covers = box.x < area.x || box.y < area.y || box.x + box.width > std::min(PageRight(), area.x + area.width) ||
                    box.y + box.height > area.y + area.height;
      for (const EclipseTrackLabel& o : mapBuffers.trackLabels)
        covers = covers || (box.x < o.box.x + o.box.width && o.box.x < box.x + box.width &&
                            box.y < o.box.y + o.box.height && o.box.y < box.y + box.height);
      for (int j = 0; j < n && !covers; ++j) {
        const ShadowTrackEntry& o = track[j];
        if (j == i || !shown(o)) continue;
        // The point of the box nearest the other umbra's centre.
        const int nx = std::clamp(o.x, box.x, box.x + box.width), ny = std::clamp(o.y, box.y, box.y + box.height);
        const MapOutline shape = outline(o);
        covers = shape.Holds(nx - o.x, ny - o.y);
        // A long umbra may cross the box away from the point nearest its centre.
        for (int k = 0; k < shape.count && !covers; ++k) {
          const double ex = o.x + shape.x[k], ey = o.y + shape.y[k];
          covers = ex >= box.x && ex <= box.x + box.width && ey >= box.y && ey <= box.y + box.height;
        }
      }
      if (covers) continue;
      DrawText(label, box.x, box.y);
      mapBuffers.trackLabels.push_back({box, i});
    }
  }
  SetForeColor(kept);
  if (mode == 1) {
    ClipToWindow();
    DeleteDrawWindow(mapBuffers.infoBoxPicture);
    mapBuffers.infoBoxPicture = SaveRectangle(&rect, nullptr);
  } else {
    SetDrawWindow(screen);
    CopyRectangle(mapBuffers.offscreen, screen, &area, rect.x, rect.y, 0);
  }
  return segments;
}

int EclipsePenMove(int x, int y) {
  if (eclipseForm.page != kEclPageMap || !SolarSelected()) return 0;
  if (!eclipseForm.mapDragging) {
    if (std::abs(x - eclipseForm.tapX) <= 3 && std::abs(y - eclipseForm.tapY) <= 3) return 1;
    eclipseForm.mapDragging = 1;
  }
  eclipseForm.mapOffsetX += x - eclipseForm.tapX;
  eclipseForm.mapOffsetY += y - eclipseForm.tapY;
  EclipseDrawMap(1, eclipseForm.mapRect);
  eclipseForm.tapX = x;
  eclipseForm.tapY = y;
  return 1;
}

int EclipseMapTap(int x, int y) {
  if (eclipseForm.page != kEclPageMap) return 0;
  if (eclipseForm.mapDragging) {
    EclipseDrawMap(1, eclipseForm.mapRect);
    eclipseForm.mapDragging = 0;
    return 1;
  }
  const Rectangle& r = eclipseForm.mapRect;
  // Outside the map nothing changes (the page's own controls lie there).
  if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) return 0;
  eclipseForm.tapX = x;
  eclipseForm.tapY = y;
  eclipseForm.placeLongitude = 180.0 - (x - eclipseForm.mapOffsetX) * 360.0 / kMapWidth;
  eclipseForm.placeLatitude = 90.0 - (y - SY(24) - eclipseForm.mapOffsetY) * 180.0 / kLargeMapHalf;
  if (eclipseForm.placeLongitude > 180) eclipseForm.placeLongitude -= 360;
  if (eclipseForm.placeLongitude <= -180) eclipseForm.placeLongitude += 360;
  const int S = GetScreenScale();
  Rectangle box{1, eclipseForm.pageHeight - SY(76) - 4, SY(222) + 4, SY(52) + 4};
  if (S == 1) {
    box.y -= 3;
    box.width += 25;
    box.height += 3;
  }
  // Within the page, above the bottom row of buttons.
  box.width = std::min(box.width, eclipseForm.pageWidth - 2);
  box.y = std::min(box.y, PageBottom() - box.height - 1);
  // The previous box goes with the page area as the map drawing left it.
  if (mapBuffers.infoBoxPicture != nullptr) {
    const Rectangle area{0, 0, r.width, r.height};
    CopyRectangle(mapBuffers.infoBoxPicture, GetDrawWindow(), &area, r.x, r.y, 0);
  }
  const bool night = prefs.nightMode != 0;
  UseFormColours();
  const ColorRef kept = SetForeColor(night ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255));
  FillRectangle(&box, 0);
  SetForeColor(night ? MakeColorRef(255, 0, 0) : MakeColorRef(0, 0, 0));
  DrawRectangleFrame(0, &box);
  // The pointer from the place to the box.
  if (y < box.y - SY(24) || x < box.x + box.width)
    DrawLine(x, y, box.x + box.width / 2, box.y - 1);
  else
    DrawLine(x, y, box.x + box.width, box.y + box.height / 2);
  SetForeColor(kept);
  if (S > 1) SetDrawFont(4);
  char text[64], angle[24];
  const int tx = SX(5), ty = box.y + 1;
  DrawText("At ", tx, ty);
  FormatAngleHemisphere(angle, sizeof angle, eclipseForm.placeLongitude, 'W', 'E');
  // Each after the text before it where that one is wider than its column.
  const int lonX = std::max(SX(17), tx + TextWidth("At "));
  DrawText(angle, lonX, ty);
  const int latX = std::max(SX(80), lonX + TextWidth(angle) + TextWidth(" "));
  FormatAngleHemisphere(angle, sizeof angle, eclipseForm.placeLatitude, 'N', 'S');
  DrawText(angle, latX, ty);
  EclipseShowLatLong(eclipseForm.placeLongitude, eclipseForm.placeLatitude);
  const EclipseLocalContacts c = EclipseContactsAt(eclipseForm.placeLatitude, eclipseForm.placeLongitude);
  auto hms = [](double t, int* h, int* m, int* s) {
    t = std::fmod(t + 24.0, 24.0);
    *h = static_cast<int>(t);
    *m = static_cast<int>(std::fmod(t * 60.0, 60.0));
    *s = static_cast<int>(std::fmod(t * 3600.0, 60.0));
  };
  int h, m, s;
  if (!std::isfinite(c.greatest)) {
    DrawText("No Eclipse found!", tx, ty + SY(13));
    SetDrawFont(fontStd);
    return 1;
  }
  if (std::isfinite(c.start)) {
    hms(c.start, &h, &m, &s);
    std::snprintf(text, sizeof text, "Partial Start at %dh%02dm%02d UT", h, m, s);
    DrawText(text, tx, ty + SY(13));
  }
  hms(c.greatest, &h, &m, &s);
  std::snprintf(text, sizeof text, "Greatest at %dh%02dm%02d UT, %d%%", h, m, s,
                static_cast<int>(std::lround(c.obscuration)));
  DrawText(text, tx, ty + SY(26));
  if (std::isfinite(c.end)) {
    hms(c.end, &h, &m, &s);
    std::snprintf(text, sizeof text, "Partial End at %dh%02dm%02d UT", h, m, s);
    DrawText(text, tx, ty + SY(39));
  }
  // The Sun and the Moon at greatest eclipse, in a black square at the
  // box's right end.
  const EclipseSunMoonPicture pic = EclipseSunMoonAt(eclipseForm.placeLatitude, eclipseForm.placeLongitude, c.greatest);
  const int side = SY(52) + 4;
  const Rectangle square{box.x + box.width - side, box.y, side, side};
  const ColorRef before = SetForeColor(MakeColorRef(0, 0, 0));
  FillRectangle(&square, 0);
  ClipRectangle(&square);
  const int scx = square.x + side / 2, scy = square.y + side / 2;
  SetForeColor(night ? MakeColorRef(255, 0, 0) : MakeColorRef(255, 255, 0));
  const Rectangle sunDisc{scx - pic.sunDiameter / 2, scy - pic.sunDiameter / 2, pic.sunDiameter, pic.sunDiameter};
  FillRectangle(&sunDisc, pic.sunDiameter / 2);
  SetForeColor(MakeColorRef(53, 53, 53));
  const Rectangle moonDisc{scx + pic.dx - pic.moonDiameter / 2, scy + pic.dy - pic.moonDiameter / 2, pic.moonDiameter,
                           pic.moonDiameter};
  FillRectangle(&moonDisc, pic.moonDiameter / 2);
  ClipToWindow();
  SetForeColor(before);
  SetDrawFont(fontStd);
  return 1;
}

void EclipseClose() {
  FreeSunCache();
  FreeMoonCache();
  FreeSphereMap();
  FreeMapBuffers();
  FreeEclipseList(&eclipseList);
  eclipseCount = 0;
}

namespace {

// The program's moment the list's year was taken from: now (the clock's),
// or the moment set by hand.
bool eclipseTookNow = true;
CivilTime eclipseTookMoment;

// At every opening: once the program's moment changed (set by hand, or
// given back to the clock) the form lets go of its own choices (the year
// stepped in it, the eclipse chosen, the Info page's time and place, the
// map's and the globe's views) and lists from January 1 of the program's
// year; the type filter stays. A new place or new preferences leave them:
// the list and the Info page's circumstances do not depend on them (the
// pages' angle and time formats are applied at each drawing).
void EclipseRefresh(bool changed) {
  const bool now = ProgramMomentIsNow();
  const CivilTime moment = ProgramMoment();
  const CivilTime& took = eclipseTookMoment;
  const bool moved = now != eclipseTookNow ||
                     (!now && (moment.year != took.year || moment.month != took.month || moment.day != took.day ||
                               moment.hour != took.hour || moment.minute != took.minute));
  if (eclipseForm.year != -1 && !(changed && moved)) return;
  const int filter = eclipseForm.filterIndex;
  eclipseForm = EclipseFormState{};
  eclipseForm.filterIndex = filter;
  eclipseForm.year = moment.year;
  eclipseTookNow = now;
  eclipseTookMoment = moment;
}

void EclipsePaint() {
  eclipseForm.mapRect.y = SY(24);
  eclipseForm.page = kEclPageListIdx;
  if (eclipseForm.year == -1) {
    eclipseForm.year = ProgramMoment().year;
    eclipseForm.month = eclipseForm.day = 1;
    eclipseForm.hour = eclipseForm.minute = 0;
  }
  GetDisplayExtent(&eclipseForm.pageWidth, &eclipseForm.pageHeight);
  eclipseForm.mapRect.x = 0;
  eclipseForm.mapRect.width = eclipseForm.pageWidth;
  // The map fills the page down to the bottom row of buttons.
  eclipseForm.mapRect.height = PageBottom() - eclipseForm.mapRect.y;
  RebuildList();
  const int keep = eclipseForm.selected;
  SetListSelection(kEclList, keep < 0 ? 0 : keep);
  eclipseForm.selected = -1;
  for (int id : {kEclBack, kEclMapButton, kEclYear}) Show(Form(), id, 1);
  EclipseDrawPage();
}

// The list shows whole rows only: the part of a row below its last whole
// one would be cut by the summary under it.
void FitListToRows(HWND form) {
  HWND list = GetDlgItem(form, kEclList);
  if (list == nullptr) return;
  const int row = static_cast<int>(SendMessage(list, LVM_GETROWHEIGHT, 0, 0));
  const int rest = row > 0 ? RectHeight(GetClientRect(list)) % row : 0;
  if (rest > 0) MoveObject(form, kEclList, 0, 0, 0, -rest);
}

void EclSetUp(HWND form) {
  for (const auto& b : kBitmapButtons) InitButton(form, b[0], b[1], 1, 0);
  for (int id : kLabels) InitLabel(form, id, 0);
  for (int i = 4; i >= 0; --i) AddListItem(form, kEclPageList, kPageRows[i]);
  InitPopup(form, kEclPageTrigger, kEclPageList, -1, 5, eclipseForm.page);
  for (int i = kEclipseFilterRows - 1; i >= 0; --i) AddListItem(form, kEclFilterList, kFilterRows[i]);
  InitPopup(form, kEclFilterTrigger, kEclFilterList, -1, kEclipseFilterRows, eclipseForm.filterIndex);
  InitList(form, kEclList, 0, 0, 1);
  FitListToRows(form);
}

void EclLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kEclBack, kEclListButton, kEclInfoButton, kEclFilterTrigger, kEclTapInfo, kEclMapButton})
    MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kEclYear, kEclClock}) MoveObject(form, id, dx, dy, 0, 0);
  MoveObject(form, kEclHelp, dx, 0, 0, 0);
  MoveObject(form, kEclList, 0, 0, dx, dy);
  FitListToRows(form);
}

void EclRelease(HWND form) {
  for (const auto& b : kBitmapButtons) ReleaseControl(form, b[0]);
  for (int id : kLabels) ReleaseControl(form, id);
  for (int id : {kEclTitle, kEclPageTrigger, kEclFilterTrigger, kEclList}) ReleaseControl(form, id);
  eclRedraw = 1;
}

void EclEraseForm(HWND form) {
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

// The page was drawn under the shown controls of the bottom row and of the
// Info page's time and place lines: they draw themselves again.
void RedrawBottomButtons(HWND form) {
  for (int id : {kEclBack, kEclListButton, kEclInfoButton, kEclTapInfo, kEclMapButton, kEclFilterTrigger, kEclYear,
                 kEclClock, kEclTimeLabel, kEclTime, kEclSetTime, kEclPlaceLabel, kEclLongitude, kEclLatitude,
                 kEclSetPlace}) {
    HWND control = GetDlgItem(form, id);
    if (control != nullptr && IsWindowVisible(control)) {
      InvalidateRect(control, nullptr, true);
      UpdateWindow(control);
    }
  }
}

void EclPaintEnd(HWND form) {
  if (!IsWindow(form) || currentFormWnd != form) return;
  RedrawBottomButtons(form);
  if (UnderlineOpenForm(form)) SaveScreen();
}

bool EclCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kEclBack;
  if (listId != 0) {
    EclEraseForm(form);
    EclipseShowPage(listId);
    EclPaintEnd(form);
    return true;
  }
  BindFormAsDrawTarget(form);
  if (id == kEclBack || id == kEclHelp) return EclipseShowPage(id) != 0;
  if (id == kEclList) {
    EclipseShowPage(id);
    EclPaintEnd(form);
    return true;
  }
  EclEraseForm(form);
  if (!EclipseShowPage(id)) return false;
  EclPaintEnd(form);
  return true;
}

// The text entry box on a field of the Info page; a text changed there goes
// to the page through the field's Set button.
void EditAndApply(HWND form, int id, const char* title, int length, int setButton) {
  char before[32] = "", after[32] = "";
  GetField(id, before, sizeof before);
  EditFieldInDialog(form, id, title, length);
  if (!IsWindow(form) || currentFormWnd != form) return;
  GetField(id, after, sizeof after);
  if (std::strcmp(before, after) == 0) return;
  LRESULT result = 0;
  EclCommand(form, setButton, 0, &result);
}

void EclLabelTap(HWND form, int id) {
  switch (id) {
    case kEclYear:
      EclipseShowPage(kEclYear);
      EclEraseForm(form);
      EclipseDrawPage();
      EclPaintEnd(form);
      break;
    // A time or a place typed is applied at once, as its Set button does:
    // the page never shows a typed value beside the results of another.
    case kEclTime: EditAndApply(form, id, "Time (UT):", 10, kEclSetTime); break;
    case kEclLongitude: EditAndApply(form, id, "Longitude:", 12, kEclSetPlace); break;
    case kEclLatitude: EditAndApply(form, id, "Latitude:", 12, kEclSetPlace); break;
    default: break;
  }
}

bool EclMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  if (msg == WM_LBUTTONDOWN) {
    eclipseForm.mapDragging = 0;
    eclipseForm.globeDragging = 0;
    eclipseForm.tapX = x;
    eclipseForm.tapY = y;
    return false;
  }
  if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && eclipseForm.page == kEclPageDiagram && SolarSelected()) {
    // One pixel of drag turns the globe by one degree.
    if (!eclipseForm.globeDragging &&
        (std::abs(x - eclipseForm.tapX) > SX(3) || std::abs(y - eclipseForm.tapY) > SY(3)))
      eclipseForm.globeDragging = 1;
    if (eclipseForm.globeDragging) {
      eclipseForm.viewLongitude = ((eclipseForm.viewLongitude + x - eclipseForm.tapX) % 360 + 360) % 360;
      eclipseForm.viewLatitude = ((eclipseForm.viewLatitude + y - eclipseForm.tapY) % 360 + 360) % 360;
      eclipseForm.tapX = x;
      eclipseForm.tapY = y;
    }
    *result = 0;
    return true;
  }
  if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && eclipseForm.page == kEclPageMap) {
    BindFormAsDrawTarget(form);
    if (eclipseForm.mapDragging || std::abs(x - eclipseForm.tapX) > 3 || std::abs(y - eclipseForm.tapY) > 3) {
      EclipsePenMove(x, y);
      RedrawBottomButtons(form);
    }
    *result = 0;
    return true;
  }
  if (msg == WM_LBUTTONUP && eclipseForm.page == kEclPageDiagram && eclipseForm.globeDragging) {
    eclipseForm.globeDragging = 0;
    BindFormAsDrawTarget(form);
    DrawDiagramPage();
    EclPaintEnd(form);
    *result = 0;
    return true;
  }
  if (msg == WM_LBUTTONUP && eclipseForm.page == kEclPageMap) {
    BindFormAsDrawTarget(form);
    if (EclipseMapTap(x, y)) EclPaintEnd(form);
    *result = 0;
    return true;
  }
  return false;
}

const FormListRows kEclRows[] = {{kEclList, EclipseListRowDraw}};

const FormDesc kEclipseForm{
    .formId = kEclipseAssistantFormId,
    .dialog = &kEclTemplate,
    .titleId = kEclTitle,
    .title = "EclipseAssistant",
    .redraw = &eclRedraw,
    .activate = &eclActivate,
    .setUp = EclSetUp,
    .layout = EclLayout,
    .history = true,
    .draw = EclipsePaint,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = EclCommand,
    .labelTap = EclLabelTap,
    .listRows = kEclRows,
    .message = EclMessage,
    .release = EclRelease,
    .closing = [](HWND) { EclipseClose(); },
    // The list starts in the program's year; the Info page's circumstances
    // are for the form's own place and time, their angles and times in the
    // program's formats.
    .shows = kShowsMoment | kShowsPreferences,
    .refresh = EclipseRefresh,
};

}  // namespace

void RegisterEclipseForm() { RegisterForm(kEclipseForm); }
