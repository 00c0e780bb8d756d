// The Moon assistant's Features and Terminator pages and the row drawers of
// its feature lists (shared with the Moon map).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/calendar.h"
#include "astro/numtext.h"
#include "catalog/database.h"
#include "catalog/images.h"
#include "catalog/services.h"
#include "ephem/moon_seleno.h"
#include "platform/gfx/surface.h"
#include "solarsys/moon_features.h"
#include "solarsys/ui/moon_assistant.h"
#include "solarsys/ui/moon_image.h"

using namespace platform;

namespace {

// First of nine consecutive resource bitmaps that tile the Moon map three by three;
// DrawTilesAround draws id kMoonTileFirst + 3 * row + column.
constexpr int kMoonTileFirst = 6025;
// The bitmap drawn in the phase box when no lit picture of the Moon can be made.
constexpr int kMoonPlain = 6036;
const platform::ColorRef kMarker = MakeColorRef(255, 255, 0);

// The length comes from strlen, so the text must be NUL-terminated.
void Text(const char* text, int x, int y) { DrawChars(text, static_cast<int>(std::strlen(text)), x, y); }

// The Terminator list's rows when it holds no feature.
constexpr int kTerminatorReasonRows = 2;
// The size filter is clamped to 0..3 and scaled by 40, so filter 2 gives "None over 80 km" and
// filter 0 gives "No feature"; the second line never changes.
void TerminatorEmptyReason(char (&lines)[kTerminatorReasonRows][40]) {
  const int minSize = std::clamp(moonSizeFilter, 0, 3) * 40;
  if (minSize > 0)
    std::snprintf(lines[0], sizeof lines[0], "None over %d km", minSize);
  else
    std::snprintf(lines[0], sizeof lines[0], "No feature");
  std::snprintf(lines[1], sizeof lines[1], "on the terminator");
}

void DrawFeatureRow(const MoonFeatureRecord& rec, const Rectangle* bounds) {
  Text(MoonFeatureTypeAbbrev(rec.type), bounds->x + SX(2), bounds->y);
  // The record's name field is copied into a zeroed buffer one byte longer, so it ends in a NUL
  // even when the field is full.
  char name[sizeof rec.name + 1] = {};
  std::memcpy(name, rec.name, sizeof rec.name);
  Text(name, bounds->x + SX(20), bounds->y);
}

// Both labels come from the Moon date globals, not from the program's moment.
void ShowDateLabels() {
  char text[32];
  FormatDate(text, sizeof text, moonDay, moonMonth, moonYear);
  SetField(kMoonDateLabel, text);
  FormatFootTime(text, sizeof text, moonYear, moonMonth, moonDay, moonHour, moonMinute);
  SetField(kMoonTimeLabel, text);
}

// Latitude, longitude and diameter of a feature: labels at x, values at vx.
void DrawFeatureFigures(const MoonFeatureRecord& rec, int x, int vx, int y0, int line) {
  // Latitude is shown negated, the same sign the projections and terminator searches below use;
  // each suffix is appended with strncat limited to the room left in the 32-byte buffer.
  const char* labels[] = {"Latitude", "Longitude", "Diameter"};
  char values[3][32];
  FormatDouble(values[0], sizeof values[0], -rec.latitude, 1);
  std::strncat(values[0], "\xB0", sizeof values[0] - std::strlen(values[0]) - 1);
  FormatDouble(values[1], sizeof values[1], rec.longitude, 1);
  std::strncat(values[1], "\xB0", sizeof values[1] - std::strlen(values[1]) - 1);
  FormatDouble(values[2], sizeof values[2], rec.diameter, 0);
  std::strncat(values[2], " km", sizeof values[2] - std::strlen(values[2]) - 1);
  for (int i = 0; i < 3; ++i) {
    Text(labels[i], x, y0 + i * line);
    Text(values[i], vx, y0 + i * line);
  }
}

// The Moon map's tiles in a box, the map point (px, py) at its centre.
void DrawTilesAround(const Rectangle& box, int px, int py, int tileW, int tileH) {
  // (ox, oy) is the map point at the box's top-left corner, and each tile is placed relative to
  // it. For example, a box 100 wide with px 500 gives ox 450, so tile column 1 (tileW 320) starts
  // at box.x - 130; the caller's clip keeps the drawing inside the box.
  const int ox = px - box.width / 2, oy = py - box.height / 2;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) DrawResBitmap(kMoonTileFirst + 3 * r + c, box.x - ox + c * tileW, box.y - oy + r * tileH);
}

void FillBlack(const Rectangle& box) {
  // The foreground colour is saved and restored, so the caller's drawing colour is unchanged.
  const platform::ColorRef old = SetForeColor(MakeColorRef(0, 0, 0));
  FillRectangle(&box, 0);
  SetForeColor(old);
}

void Marker(const Rectangle& box, int radius) {
  const platform::ColorRef old = SetForeColor(kMarker);
  DrawCircle(box.x + box.width / 2, box.y + box.height / 2, radius, 0);
  SetForeColor(old);
}

// The picture of the lit Moon copied into a box with the point (px, py) of
// the picture at its centre.
void CopyPictureAround(DrawWindow* picture, const Rectangle& box, int px, int py) {
  // The source is a box-sized rectangle of the picture centred on (px, py), copied to the box's
  // corner in the current window.
  const Rectangle src{px - box.width / 2, py - box.height / 2, box.width, box.height};
  CopyRectangle(picture, GetDrawWindow(), &src, box.x, box.y, 0);
}

void LocalDate(double jd, char* date, size_t dateSize, char* time, size_t timeSize) {
  int y, m, d, h, mi, s;
  // gmtOffset is divided by 1440, the minutes in a day, to shift the Julian date to local time;
  // seconds are dropped from the HH:MM text.
  JDToDate(jd + currentLocation.gmtOffset / 1440.0, &y, &m, &d, &h, &mi, &s);
  FormatDate(date, dateSize, d, m, y);
  std::snprintf(time, timeSize, "%02d:%02d", h, mi);
}

}  // namespace

// out must hold sizeof rec.name + 1 bytes. An empty name, or one holding a slash, a backslash or
// "..", returns false, so callers never pass it on as a picture name.
bool MoonFeaturePictureName(const MoonFeatureRecord& rec, char out[25]) {
  std::memcpy(out, rec.name, sizeof rec.name);
  out[sizeof rec.name] = '\0';
  return out[0] != '\0' && std::strpbrk(out, "/\\") == nullptr && std::strstr(out, "..") == nullptr;
}

bool MoonFeatureHasPicture(const MoonFeatureRecord& rec) {
  char name[sizeof rec.name + 1];
  // True only when the name passes the check and the image lookup returns non-zero.
  return MoonFeaturePictureName(rec, name) && GetObjectImage(name, kImageMoon, 0) != 0;
}

int ShowMoonFeaturePicture(const MoonFeatureRecord& rec, int width, int height) {
  char name[sizeof rec.name + 1];
  // Returns 0 when the name is refused or no showObjectImage service is set; otherwise it returns
  // the service's result.
  if (!MoonFeaturePictureName(rec, name) || selectionServices.showObjectImage == nullptr) return 0;
  return selectionServices.showObjectImage(name, 0, 0, width, height, 1, kImageMoon, 0);
}

void DrawMoonFeatureIndexRow(int16_t row, const Rectangle* bounds, int /*selected*/) {
  // This list callback draws nothing for rows outside the filtered index or when the index is
  // empty.
  if (bounds == nullptr || row < 0 || row >= moonIndexCount || moonFeatureIndex.empty()) return;
  MoonFeatureRecord rec;
  if (GetIndexedMoonFeature(row, &rec)) DrawFeatureRow(rec, bounds);
}

void DrawTerminatorListRow(int16_t row, const Rectangle* bounds, int /*selected*/) {
  if (bounds == nullptr || row < 0) return;
  // With no feature found, the list was sized to kTerminatorReasonRows, so each row shows one line
  // of the reason.
  if (terminatorFound == 0) {
    // No feature: the rows say why.
    char lines[kTerminatorReasonRows][40];
    TerminatorEmptyReason(lines);
    if (row < kTerminatorReasonRows) {
      ClipRectangle(bounds);
      Text(lines[row], bounds->x + SX(2), bounds->y);
      ClipToWindow();
    }
    return;
  }
  // terminatorList is padded with zeros up to kTerminatorListSize, so terminatorFound is the real
  // bound and the size check is a second guard.
  if (row >= terminatorFound || row >= static_cast<int>(terminatorList.size())) return;
  MoonFeatureRecord rec;
  if (!GetMoonRecord(terminatorList[static_cast<size_t>(row)], &rec)) return;
  // The clip keeps a long name from spilling into the neighbouring rows.
  ClipRectangle(bounds);
  DrawFeatureRow(rec, bounds);
  ClipToWindow();
}

void DrawMoonFeaturePage() {
  HWND form = currentFormWnd;
  const int n = NumMoonFeatures();
  if (form != nullptr) {
    // The list and popup counts are synced to the filtered index before the selection is checked
    // against it.
    SetListChoices(GetDlgItem(form, kMoonFeatureList), nullptr, moonIndexCount);
    if (PopupCtl* p = GetPopupCtl(form, kMoonFeatureTrigger)) p->count = static_cast<int16_t>(moonIndexCount);
  }
  // A selection above the total feature count wraps modulo that count.
  if (n > 0 && moonFeatureSel > n) moonFeatureSel %= n;
  // Nothing chosen yet (the map's "none"): the first feature of the list.
  if (moonFeatureSel < 0 && moonIndexCount > 0) moonFeatureSel = 0;
  SetPopupList(kMoonTypeTrigger, kMoonTypeList, moonTypeFilter);
  ShowDateLabels();
  MoonFeatureRecord rec;
  // With no index or a failed lookup, the label is cleared and an alert is shown, and nothing more
  // of the page is drawn.
  if (moonFeatureIndex.empty() || moonFeatureSel < 0 || moonFeatureSel >= moonIndexCount ||
      !GetIndexedMoonFeature(moonFeatureSel, &rec)) {
    SetPopupLabel(kMoonFeatureTrigger, "");
    ShowAlert("Can't find data", "");
    return;
  }
  char name[sizeof rec.name + 1] = {};
  std::memcpy(name, rec.name, sizeof rec.name);
  SetPopupList(kMoonFeatureTrigger, kMoonFeatureList, moonFeatureSel);
  SetPopupLabel(kMoonFeatureTrigger, name);
  if (form != nullptr && MoonFeatureHasPicture(rec)) ShowObject(form, kMoonPictureButton);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  const int line = SY(13), top = SY(24);
  const int oldFont = SetDrawFont(fontBold);
  Text("Information", SX(2), top + line + SX(6));
  SetDrawFont(fontStd);
  DrawFeatureFigures(rec, SX(2), SX(62), top + 2 * line + SX(6), line);

  // Close-up of the map.
  const Rectangle closeUp{SX(130), top + line + SX(8), moonFormWidth - SX(2) - SX(130), SY(88)};
  // Orthographic projection onto the 960-pixel map, centre 480 scaled by the screen: x = (1 +
  // sin(lon)cos(-lat)) * 480 and y = (1 - sin(-lat)) * 480. For example, lon 0 lat 0 gives (480,
  // 480), the centre, and lon 90 lat 0 gives (960, 480), the right edge.
  const int px = static_cast<int>((1 + std::sin(rec.longitude * M_PI / 180) * std::cos(-rec.latitude * M_PI / 180)) *
                                  static_cast<int>(480 * screenScaleX));
  const int py = static_cast<int>((1 - std::sin(-rec.latitude * M_PI / 180)) * static_cast<int>(480 * screenScaleY));
  ClipRectangle(&closeUp);
  FillBlack(closeUp);
  DrawTilesAround(closeUp, px, py, SX(320), SY(320));
  // The radius is the feature's radius plus 4 per screen-scale step, never below 10.
  Marker(closeUp, std::max(10, rec.radius + 4 * GetScreenScale()));
  ClipToWindow();

  // The feature on the Moon lit for the Moon date.
  const Rectangle phaseBox{SX(2), SY(136), moonFormWidth - SX(4), moonFormHeight - SY(22) - SY(136)};
  // The same projection on the 320-pixel lit picture, centre 160: lon 30 lat 0 gives sx = 1.5 *
  // 160 = 240.
  const int sx = static_cast<int>((1 + std::sin(rec.longitude * M_PI / 180) * std::cos(-rec.latitude * M_PI / 180)) * 160);
  const int sy = static_cast<int>((1 - std::sin(-rec.latitude * M_PI / 180)) * 160);
  ClipRectangle(&phaseBox);
  FillBlack(phaseBox);
  // The lit picture is made once and reused while moonPagePicture is non-null.
  if (moonPagePicture == nullptr)
    moonPagePicture = DrawMoonImage(1, moonYear, moonMonth, moonDay, moonHour, moonMinute, 0, 0);
  // The plain bitmap is drawn at the box's corner, not centred on the feature.
  if (moonPagePicture == nullptr) DrawResBitmap(kMoonPlain, phaseBox.x, phaseBox.y);
  else CopyPictureAround(moonPagePicture, phaseBox, sx, sy);
  Marker(phaseBox, std::max(10, rec.radius / 2));
  ClipToWindow();

  // When the Sun next rises and sets over it.
  SetDrawFont(fontBold);
  Text("Terminator dates", SX(2), top + 5 * line + SX(8));
  SetDrawFont(fontStd);
  const double jd = DateTimeToJD(moonYear, moonMonth, moonDay, moonHour, moonMinute, 0, currentLocation.gmtOffset);
  const double rise = MoonFeatureSunrise(jd, rec.longitude, -rec.latitude);
  // The sunset search starts 0.05 days (72 minutes) after the sunrise, so the set it finds follows
  // that rise.
  const double set = MoonFeatureSunset(rise + 0.05, rec.longitude, -rec.latitude);
  char date[32], time[16];
  LocalDate(rise, date, sizeof date, time, sizeof time);
  Text("Rise", SX(2), top + 6 * line + SX(8));
  Text(date, SX(26), top + 6 * line + SX(8));
  Text(time, SX(94), top + 6 * line + SX(8));
  LocalDate(set, date, sizeof date, time, sizeof time);
  Text("Set", SX(2), top + 7 * line + SX(8));
  Text(date, SX(26), top + 7 * line + SX(8));
  Text(time, SX(94), top + 7 * line + SX(8));
  SetDrawFont(oldFont);
}

void UnmarkTerminatorList() {
  HWND list = currentFormWnd != nullptr ? GetDlgItem(currentFormWnd, kMoonTerminatorList) : nullptr;
  if (list == nullptr) return;
  // Item -1 clears the selected and focused state of every item, so an empty-reason list shows no
  // highlighted row.
  ListViewSetSelectionMark(list, -1);
  ListViewSetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void DrawMoonTerminatorPage() {
  HWND form = currentFormWnd;
  const Rectangle right{SX(140), SY(24), moonFormWidth - SX(140), moonFormHeight - SY(46)};
  EraseRectangle(&right, 0);
  FreeMoonFeatureIndex();
  SetPopupList(kMoonSizeTrigger, kMoonSizeList, moonSizeFilter);
  const int minSize = std::clamp(moonSizeFilter, 0, 3) * 40;
  ShowDateLabels();
  // The terminator search runs only when no row is chosen or the list is empty; otherwise the
  // cached list and row are reused.
  if (terminatorRow < 0 || terminatorList.empty()) {
    terminatorRow = 0;
    terminatorList.assign(kTerminatorListSize, 0);
    const double jd = DateTimeToJD(moonYear, moonMonth, moonDay, moonHour, moonMinute, 0, currentLocation.gmtOffset);
    const int count = FindTerminatorFeatures(jd, terminatorList.data(), kTerminatorListSize, minSize, 5);
    // The list is cut to the found count and then padded back with zeros: for example, 7 found
    // leaves 7 ids followed by zeros, and terminatorFound marks the real ones.
    terminatorList.resize(static_cast<size_t>(count));
    terminatorList.resize(kTerminatorListSize, 0);
    terminatorFound = count;
    if (form != nullptr) {
      HWND list = GetDlgItem(form, kMoonTerminatorList);
      // With none found, the list holds the reason rows instead of features.
      SetListChoices(list, nullptr, count > 0 ? count : kTerminatorReasonRows);
      if (count > 0) {
        SelectListItem(list, terminatorRow);
        EnsureListItemVisible(list, terminatorRow);
      } else {
        UnmarkTerminatorList();
      }
    }
  }
  MoonFeatureRecord rec;
  // An empty list selects nothing: the right part stays blank.
  if (terminatorRow >= terminatorFound || !GetMoonRecord(terminatorList[static_cast<size_t>(terminatorRow)], &rec)) return;
  // The chosen record's id from the terminator list becomes moonFeatureSel.
  moonFeatureSel = terminatorList[static_cast<size_t>(terminatorRow)];
  if (form != nullptr && MoonFeatureHasPicture(rec)) ShowObject(form, kMoonPictureButton);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  const int x = SX(140), line = SY(13);
  const int y0 = SY(24) + SY(13) + SY(5);
  DrawFeatureFigures(rec, x, x + SX(58), y0, line);

  Rectangle list{};
  if (form != nullptr) GetObjectBounds(form, kMoonTerminatorList, &list);
  // The close-up box runs from 3 pixels right of the list to 3 pixels short of the form's edge,
  // and from under the figures down to the list's bottom. With no form, the list bounds stay zero.
  const int left = list.x + list.width + SX(3);
  const int top = y0 + 3 * line;
  const Rectangle box{left, top, moonFormWidth - SX(3) - left, list.y + list.height - top};
  if (box.width <= 0 || box.height <= 0) return;
  // These are unscaled 960-map coordinates, the same frame as the unscaled tiles and the mode-2
  // picture.
  const int px = static_cast<int>((1 + std::sin(rec.longitude * M_PI / 180) * std::cos(-rec.latitude * M_PI / 180)) * 480);
  const int py = static_cast<int>((1 - std::sin(-rec.latitude * M_PI / 180)) * 480);
  ClipRectangle(&box);
  FillBlack(box);
  bool drawn = false;
  // The lit mode-2 picture is used only above screen scale 1. Otherwise, or if it cannot be made,
  // unscaled 320-pixel tiles are drawn.
  if (GetScreenScale() > 1) {
    if (moonPagePicture == nullptr)
      moonPagePicture = DrawMoonImage(2, moonYear, moonMonth, moonDay, moonHour, moonMinute, 0, 0);
    if (moonPagePicture != nullptr) {
      CopyPictureAround(moonPagePicture, box, px, py);
      drawn = true;
    }
  }
  if (!drawn) DrawTilesAround(box, px, py, 320, 320);
  Marker(box, std::max(10, rec.radius + 4 * GetScreenScale()));
  ClipToWindow();
}
