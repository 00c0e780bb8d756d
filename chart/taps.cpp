// Taps, drags and hit tests of the sky chart.
#include "chart/taps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "state/alert.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "app/services.h"
#include "assist/objinfo.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/fixtrig.h"
#include "catalog/database.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/catalogplot.h"
#include "chart/draworder.h"
#include "chart/chartform.h"
#include "chart/colors.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/skyframe.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/view.h"
#include "scope/dispatch.h"

int chartPenX = 0, chartPenY = 0;
int chartPenDownX = 0, chartPenDownY = 0;
int chartTapStarted = 0;
int chartDistanceMode = 0;
float fieldDragLon = 0.0f, fieldDragLat = 0.0f;
const float zoomDragPixels[14] = {100, 100, 110, 110, 130, 140, 150, 155, 160, 160, 160, 160, 160, 170};

namespace {

constexpr int kCatBrightStarName = kCatBrightStars;
constexpr int kCatCatalogStar = kCatHip;
constexpr int kKindStar = 30;
// Catalog stars are named by prefix and number below this many stars in the
// open catalog, by their Tycho designation from it on.
constexpr int kCatalogStarNameLimit = 140000;
constexpr int kPictureIcon = 1941;  // a photograph of the object is on hand
// Further identifiers a tap looks through: one on the chart, two on the sky fields.
constexpr int kChartCrossRefs = 1;
constexpr int kFieldCrossRefs = 2;

void RedrawChart() {
  if (chartForm.tapRedraw)
    chartForm.tapRedraw();
  else
    DrawSkyChart();
}

int CurrentLevel() { return chartZoom < 0 ? 0 : (chartZoom > kMaxZoomLevel ? kMaxZoomLevel : chartZoom); }

bool IsHorizonView() { return prefs.chartType == chartHorizonView; }

// |dx| < r, also one full turn either way on the Horizon View.
bool WithinX(int dx, int r, int wrap) {
  if (std::abs(dx) < r) return true;
  if (IsHorizonView() && wrap > 0) return std::abs(dx + wrap) < r || std::abs(dx - wrap) < r;
  return false;
}

// The square of a tap's distance from a point (dx, dy) away; on the Horizon
// View (wrap > 0) the nearest of the point's turns.
int64_t TapDistance(int dx, int dy, int wrap) {
  int64_t x = std::abs(dx);
  if (IsHorizonView() && wrap > 0) x = std::min({x, static_cast<int64_t>(std::abs(dx + wrap)), static_cast<int64_t>(std::abs(dx - wrap))});
  return x * x + static_cast<int64_t>(dy) * dy;
}

// The bright star a drawn catalog star is (its place within an arc minute
// of the bright star's), -1 when it is none: a tap on it names the star as
// a tap on the bright star does.
int BrightStarOfCatalogStar(uint32_t index) {
  PackedStar packed;
  if (NumStars() == 0 || !PackedStarByNumber(index, &packed)) return -1;
  UnpackedStar star;
  UnpackStar(packed, &star);
  const double arcMinute = degToFix / 60.0, turn = 360.0 * degToFix;
  const double across = std::cos(star.dec / degToFix * M_PI / 180.0);
  for (int i = 0; i < 1646 && i < kBrightStarListSize; ++i) {
    const BrightStar& s = brightStarList[i];
    if (s.hidden < 0) continue;
    const double dRa = std::remainder(static_cast<double>(s.ra) - star.ra, turn);
    if (std::fabs(static_cast<double>(s.dec) - star.dec) < arcMinute && std::fabs(dRa) * across < arcMinute) return i;
  }
  return -1;
}

// What a tap reaches of each kind of thing drawn: the nearest one's index
// among its kind, the square of its distance from the pen and its
// magnitude in tenths. Of two kinds at one distance an entry of the list
// (the user's own choice) wins, then the kind found first: a bright star, a
// drawn catalog star, a drawn deep-sky object. A nebula lit by a star is
// catalogued at the star's place with about the star's brightness (NGC 1990
// round Alnilam, vdB 107 round Antares): the star is taken. Only a later
// kind brighter by half a magnitude or more wins at one distance: a cluster
// or nebula round a fainter star at its middle (M42 round the Trapezium).
constexpr long kClearlyBrighter = 5;  // tenths of a magnitude
enum ReachKind { kReachEntry, kReachBrightStar, kReachCatalogStar, kReachObject, kReachKinds, kReachNone = kReachKinds };
struct Reached {
  int index = -1;
  int64_t distance = INT64_MAX;
  long tenths = 0;  // the magnitude, to the tenth the catalogs keep
};
void KeepNearer(Reached* reached, int index, int64_t distance) {
  if (index >= 0 && distance < reached->distance) *reached = Reached{index, distance};
}
// The magnitude of what each kind reached; a drawn catalog star that is a
// bright star weighs as that star, and a deep-sky object without a
// magnitude is stored as 99.9, fainter than any.
void WeighReached(Reached (&reached)[kReachKinds]) {
  auto tenths = [](double magnitude) { return std::lround(magnitude * 10.0); };
  reached[kReachEntry].tenths = LONG_MIN;
  if (const int i = reached[kReachBrightStar].index; i >= 0)
    reached[kReachBrightStar].tenths = tenths(brightStarList[i].magnitude / 16.0);
  PackedStar packed;
  if (const int i = reached[kReachCatalogStar].index; i >= 0 && PackedStarByNumber(GetStarMark(i).star, &packed)) {
    UnpackedStar star;
    UnpackStar(packed, &star);
    const int bright = BrightStarOfCatalogStar(GetStarMark(i).star);
    reached[kReachCatalogStar].tenths = tenths((bright >= 0 ? brightStarList[bright].magnitude : star.magnitude) / 16.0);
  }
  ObjectRecord object;
  if (const int i = reached[kReachObject].index; i >= 0 && GetObjectRecord(GetObjectMark(i).record, &object))
    reached[kReachObject].tenths = tenths(object.magnitude);
}
// The kind whose nearest one is nearest the pen, kReachNone when none is in reach.
int NearestKind(const Reached (&reached)[kReachKinds]) {
  int best = kReachNone;
  for (int k = 0; k < kReachKinds; ++k) {
    const Reached& r = reached[k];
    if (r.index < 0) continue;
    if (best == kReachNone || r.distance < reached[best].distance ||
        (r.distance == reached[best].distance && r.tenths + kClearlyBrighter <= reached[best].tenths))
      best = k;
  }
  return best;
}

// Whether bright star i has a name in the name file.
bool HasStarName(int i) {
  BrightStarNameRecord name;
  return i >= 0 && FindBrightStarName(brightStarList[i].hr, &name) >= 0 && name.name[0] != '\0';
}

int HorizonWrapWidth() {
  return std::abs(static_cast<int>(static_cast<double>(chartScaleX) / 16777216.0 * 92160.0));
}

void ShowEntryInPopup(int position) {
  if (chartForm.setListSelection) chartForm.setListSelection(position);
}

// The catalog prefix of a catalog row ("" for rows outside the table).
const char* CatalogPrefix(int catalog) {
  if (catalog < 0 || catalog >= kCatalogCount) return "";
  return catalogTable[catalog].prefix;
}

// Makes bright star i the chart object.
void ChartObjectFromBrightStar(int i, ObjectRecord* out, float size) {
  const BrightStar& s = brightStarList[i];
  *out = ObjectRecord{};
  BrightStarNameRecord nameRec;
  const int named = FindBrightStarName(s.hr, &nameRec);
  if (named >= 0 && nameRec.name[0]) {
    // A named star is known by its record in the name file, as the Finder,
    // the list files and Object Info know it.
    out->catalog = kCatBrightStarName;
    out->number = named;
    SetObjectName(out, nameRec.name);
  } else {
    out->catalog = kCatHr;
    out->number = s.hr;
  }
  out->ra = static_cast<float>(s.ra / hourToFix);
  out->dec = static_cast<float>(s.dec / degToFix);
  out->constellation = s.constellation;
  out->kind = kKindStar;
  out->magnitude = s.magnitude / 16.0f;
  out->typeCode = s.colour;
  out->size1 = out->size2 = size;
}

// Adds the chart object to the list and puts the new entry at the cursor.
// The entry keeps the cursor less the origin of the area its positions are
// counted from (the sky fields count them from the top left of chartRect).
void AddChartObjectAtCursor(int originX, int originY) {
  const int position = AddObjectToSelection(&chartObject, -1);
  ShowEntryInPopup(position);
  // The entry of the object itself: when its place projects off the chart it
  // has no list position, and the record at `position` is another entry.
  const int record = selectionPtr ? FindSelectionRecord(selectionPtr, &chartObject) : -1;
  if (record >= 0 && selectionPtr) {
    selectionPtr[record].screenX = chartCursorX - originX;
    selectionPtr[record].screenY = chartCursorY - originY;
  }
  chartCentredSelection = -2;
}

// Replaces the object's catalog and number (and name, when the cross
// references give one) by the first further identifier among the `wanted`
// first ones. 1 when replaced.
int CrossReferenceObject(ObjectRecord* obj, int wanted) {
  int16_t catalogs[3] = {0, 0, 0};
  int32_t numbers[3] = {0, 0, 0};
  char name[20] = {};
  CrossRefSearch(obj->catalog, obj->number, catalogs, numbers, wanted, name, sizeof name);
  for (int i = 0; i < wanted && i < 3; ++i) {
    if (catalogs[i] <= 0) continue;
    obj->catalog = catalogs[i];
    obj->number = numbers[i];
    if (name[0]) SetObjectName(obj, name);
    return 1;
  }
  return 0;
}

// Reads the object of a mark into chartObject, cross-referenced. The object
// database and its cross references count Messier and Caldwell objects from
// 1 where the program's lists of them count their entries from 0: with
// listsFromZero the number is brought to the list's count, whether the
// designation is the record's own or a cross reference.
bool ChartObjectFromMark(int mark, int wanted, bool listsFromZero) {
  const ObjectMarkView m = GetObjectMark(mark);
  ObjectRecord obj;
  if (!GetObjectRecord(m.record, &obj)) return false;
  CrossReferenceObject(&obj, wanted);
  if (listsFromZero && (obj.catalog == kCatMessier || obj.catalog == kCatCaldwell)) obj.number -= 1;
  chartObject = obj;
  return true;
}

// A selection record hit by a tap becomes the current entry and the chart
// object, with the cursor at (cursorX, cursorY).
void MakeSelectionCurrent(int record, int cursorX, int cursorY) {
  const int position = FindInSelection(record);
  currentSelection = position >= 0 ? position : record;
  ShowEntryInPopup(currentSelection);
  SetChartObjectFromSelection(&selectionPtr[record]);
  chartCursorX = cursorX;
  chartCursorY = cursorY;
}

// Positions of date (the bodies, comets and minor planets) go through the
// of-date view matrix, all others through the J2000 one.
bool IsPlaceOfDate(const ObjectRecord& object) {
  return PlaceIsOfDate(object.catalog, object.kind);
}

// Centres the sky field on the chart object: its longitude (0..360) and
// latitude in the field's frame, degrees.
void CentreFieldOnChartObject() {
  const bool ofDate = IsPlaceOfDate(chartObject);
  if (ofDate) UseDateMatrix();
  int32_t vx = 0, vy = 0, vz = 0;
  EqToHorFixed(static_cast<FixAngle>(chartObject.ra * hourToFix), static_cast<FixAngle>(chartObject.dec * degToFix),
               &vx, &vy, &vz);
  if (ofDate) UseJ2000Matrix();
  float lon = static_cast<float>(FixAtan2(vx, vy) / degToFix);
  if (lon >= 360.0f) lon -= 360.0f;
  chartFieldLon = lon;
  chartFieldLat = static_cast<float>(FixAsinSlow(vz) / degToFix);
}

}  // namespace

int ChartHitRadius(int level) { return GetScreenScale() * (level < 10 ? 7 : 3); }

void FormatCatalogStarName(char* out, int size, const char* prefix, long number, long catalogStars, long limit) {
  if (catalogStars < limit)
    std::snprintf(out, static_cast<size_t>(size), "%s%ld", prefix, number);
  else if (number == 0)
    std::snprintf(out, static_cast<size_t>(size), "%s", kTychoStarName);
  else
    std::snprintf(out, static_cast<size_t>(size), "TYC%ld-%ld-1", number / 100000, number % 100000);
}

int ChartObjectFromStarIndex(unsigned index, ObjectRecord* out) {
  UnpackedStar star;
  PackedStar packed;
  if (NumStars() == 0) {
    GetStarByIndex(index, &star);  // says that no catalog is open
    return 0;
  }
  if (!PackedStarByNumber(index, &packed)) return 0;
  UnpackStar(packed, &star);
  const uint32_t id = packed.id;
  const long stars = NumStars();
  // A Tycho star keeps being a star without its Tycho number (the catalogs
  // built from a source without numbers); in the smaller catalogs number 0
  // is no star.
  if (id == 0 && stars < kCatalogStarNameLimit) return 0;
  *out = ObjectRecord{};
  out->catalog = stars < kCatalogStarNameLimit ? kCatCatalogStar : kCatTycho;
  out->number = static_cast<int32_t>(id);
  out->ra = static_cast<float>(star.ra / hourToFix);
  out->dec = static_cast<float>(star.dec / degToFix);
  out->kind = kKindStar;
  out->magnitude = star.magnitude / 16.0f;
  out->typeCode = star.colour;
  char name[32];
  FormatCatalogStarName(name, sizeof name, CatalogPrefix(kCatCatalogStar), static_cast<long>(id), stars,
                        kCatalogStarNameLimit);
  SetObjectName(out, name);
  return 1;
}

int FindSelectionAt(const SelectionRecord* records, int count, int originX, int originY, int x, int y,
                    int radius) {
  if (!records) return -1;
  const int px = x - originX, py = y - originY;
  Reached nearest;
  for (int i = 0; i < count; ++i) {
    const SelectionRecord& r = records[i];
    if (r.offChart) continue;
    if (r.screenX < px - radius || r.screenX > px + radius) continue;
    if (r.screenY < py - radius || r.screenY > py + radius) continue;
    if (!IsOfCurrentCategory(i)) continue;
    KeepNearer(&nearest, i, TapDistance(px - r.screenX, py - r.screenY, 0));
  }
  return nearest.index;
}

int FindObjectMarkAt(int x, int y, int radius) {
  const int n = CountObjectMarks();
  Reached nearest;
  for (int i = 0; i < n; ++i) {
    const ObjectMarkView m = GetObjectMark(i);
    if (m.x < x - radius || m.x > x + radius || m.y < y - radius || m.y > y + radius) continue;
    KeepNearer(&nearest, i, TapDistance(x - m.x, y - m.y, 0));
  }
  return nearest.index;
}

int FindStarMarkAt(int x, int y, int radius) {
  const int n = CountStarMarks();
  Reached nearest;
  for (int i = 0; i < n; ++i) {
    const StarMarkView m = GetStarMark(i);
    if (m.x < x - radius || m.x > x + radius || m.y < y - radius || m.y > y + radius) continue;
    KeepNearer(&nearest, i, TapDistance(x - m.x, y - m.y, 0));
  }
  return nearest.index;
}

int FindBrightStarAt(int originX, int originY, int x, int y, int radius) {
  const int px = x - originX, py = y - originY;
  const int limit = 2 * GetScreenScale() * radius;
  int best = -1, bestDistance = limit;
  for (int i = 0; i < 1646 && i < kBrightStarListSize; ++i) {
    const BrightStar& s = brightStarList[i];
    if (s.hidden) continue;
    const int d = std::abs(s.screenX - px) + std::abs(s.screenY - py);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

int AddObjectToSelection(ObjectRecord* object, int category) {
  if (!object) return -1;
  if (selectionRecordCount < 0) {
    selectionRecordCount = 0;
    selectionListCount = 0;
  }
  // The criteria go back to "any object" as for a search that another form
  // starts. A list the chart's filter shows empty still holds its records:
  // the preparation must not take it for an empty list and clear the slots.
  if (formServices.initSelectionContext) {
    const int listCount = selectionListCount;
    if (selectionListCount < 1 && selectionRecordCount > 0) selectionListCount = selectionRecordCount;
    formServices.initSelectionContext(0, 0, 0);
    selectionListCount = listCount;
  }
  const bool known = selectionPtr && FindSelectionRecord(selectionPtr, object) >= 0;
  const int position = AppendObjectToSelection(object, category);
  const int record = GetSelectionItem(position);
  if (record < 0 || record >= selectionRecordCount || !selectionPtr) {
    if (chartForm.rebuildListPopups) chartForm.rebuildListPopups();
    return position;
  }
  // The entry is projected at once so that its below-horizon flag and plane
  // position are right before the next full drawing.
  if (prefs.chartType <= chartHorizonView)
    ProjectListRecord(&selectionPtr[record], chartLst);
  else
    ProjectObjectList(&selectionPtr[record], 1);
  // A new entry: the chart's list is rebuilt by its own filter (category and
  // visibility) with the entry kept whatever its category, and it is current.
  if (!known) RebuildChartList(record);
  if (chartForm.rebuildListPopups) chartForm.rebuildListPopups();
  return currentSelection;
}

namespace {

// What a drawn catalog star makes the chart object: the bright star it is,
// named as a tap on that star names it (its index in *bright), else the
// catalog star (*bright -1). false when the star cannot be read.
bool ObjectOfStarMark(int mark, ObjectRecord* out, float brightSize, int* bright) {
  *bright = BrightStarOfCatalogStar(GetStarMark(mark).star);
  if (*bright >= 0) {
    ChartObjectFromBrightStar(*bright, out, brightSize);
    return true;
  }
  return ChartObjectFromStarIndex(GetStarMark(mark).star, out) != 0;
}

}  // namespace

int ChartHitTest(int x, int y, int r) {
  chartCentreBelowHorizon = 0;  // the tap chooses the centre
  const int wrap = IsHorizonView() ? HorizonWrapWidth() : 0;
  const int half = r / 2;
  // What lies under the pen, each kind within its reach: the list's entries
  // and the drawn objects within r, the bright stars and (above level 4) the
  // first drawn catalog stars within half of it. The one drawn nearest the
  // pen is taken: a tap on a star beside a nebula's or another entry's mark
  // chooses the star.
  Reached reached[kReachKinds];
  if (selectionPtr) {
    for (int i = 0; i < selectionRecordCount; ++i) {
      const SelectionRecord& rec = selectionPtr[i];
      if (!IsOfCurrentCategory(i) || rec.offChart) continue;
      if (std::abs(y - rec.screenY) >= r || !WithinX(x - rec.screenX, r, wrap)) continue;
      KeepNearer(&reached[kReachEntry], i, TapDistance(x - rec.screenX, y - rec.screenY, wrap));
    }
  }
  for (int i = 0; i < 1646 && i < kBrightStarListSize; ++i) {
    const BrightStar& s = brightStarList[i];
    if (s.hidden || (s.magnitude >> 4) > chartStarLimitInt) continue;
    if (std::abs(y - s.screenY) >= half || !WithinX(x - s.screenX, half, wrap)) continue;
    // Of a named star and a companion at its place, the name is the pair's.
    const int64_t d = TapDistance(x - s.screenX, y - s.screenY, wrap);
    Reached& bright = reached[kReachBrightStar];
    if (d == bright.distance && !HasStarName(bright.index) && HasStarName(i)) bright.index = i;
    KeepNearer(&bright, i, d);
  }
  if (CurrentLevel() > 4) {
    const int n = std::min(CountStarMarks(), kMaxTestedStarMarks);
    for (int i = 0; i < n; ++i) {
      const StarMarkView m = GetStarMark(i);
      if (std::abs(x - m.x) >= half || std::abs(y - m.y) >= half) continue;
      KeepNearer(&reached[kReachCatalogStar], i, TapDistance(x - m.x, y - m.y, 0));
    }
  }
  const int mark = FindObjectMarkAt(x, y, r);
  if (mark >= 0) KeepNearer(&reached[kReachObject], mark, TapDistance(x - GetObjectMark(mark).x, y - GetObjectMark(mark).y, 0));
  WeighReached(reached);

  // The nearest; one whose record cannot be read gives way to the next.
  for (int kind = NearestKind(reached); kind != kReachNone; reached[kind] = Reached{}, kind = NearestKind(reached)) {
    const int i = reached[kind].index;
    if (kind == kReachEntry) {
      const SelectionRecord& rec = selectionPtr[i];
      MakeSelectionCurrent(i, rec.screenX, rec.screenY);
      chartCentredSelection = -2;
      return 1;
    }
    if (kind == kReachBrightStar) {
      const BrightStar& s = brightStarList[i];
      ChartObjectFromBrightStar(i, &chartObject, 0.0f);
      chartCursorX = s.screenX;
      chartCursorY = s.screenY;
      AddChartObjectAtCursor(0, 0);
      return 1;
    }
    if (kind == kReachCatalogStar) {
      const StarMarkView m = GetStarMark(i);
      ObjectRecord star;
      int bright = -1;
      if (!ObjectOfStarMark(i, &star, 0.0f, &bright)) continue;
      chartObject = star;
      chartCursorX = m.x;
      chartCursorY = m.y;
      AddChartObjectAtCursor(0, 0);
      return 1;
    }
    if (!ChartObjectFromMark(i, kChartCrossRefs, true)) continue;
    const ObjectMarkView m = GetObjectMark(i);
    chartCursorX = m.x;
    chartCursorY = m.y;
    const int position = AddObjectToSelection(&chartObject, CategoryOfKind(chartObject.kind));
    ShowEntryInPopup(position);
    // The object's own entry (the one at `position` can be another when the
    // object has no list position).
    const int record = selectionPtr ? FindSelectionRecord(selectionPtr, &chartObject) : -1;
    if (record >= 0) {
      selectionPtr[record].screenX = m.x;
      selectionPtr[record].screenY = m.y;
    }
    chartCentredSelection = -2;
    return 1;
  }
  // Nothing: the sky point under the pen.
  chartCursorX = x;
  chartCursorY = y;
  ShowEntryInPopup(-1);
  float ra = 0, dec = 0;
  ScreenToEq(x, y, &ra, &dec);
  chartObject = ObjectRecord{};
  chartObject.ra = ra;
  chartObject.dec = dec;
  currentSelection = -1;
  chartCentredSelection = -2;
  return 1;
}

void ChartPenDown(int x, int y) {
  chartPenX = chartPenDownX = x;
  chartPenY = chartPenDownY = y;
  chartTapStarted = 1;
}

double RaDecSeparation(double ra1, double dec1, double ra2, double dec2) {
  const double d1 = dec1 * M_PI / 180.0, d2 = dec2 * M_PI / 180.0;
  const double r1 = ra1 * 0.2617993877991494, r2 = ra2 * 0.2617993877991494;
  double h = ((1.0 - std::cos(d1 - d2)) + std::cos(d1) * std::cos(d2) * (1.0 - std::cos(r1 - r2))) / 2.0;
  if (h < 0) h = 0;
  if (h > 1) h = 1;
  return 2.0 * std::asin(std::sqrt(h)) * 180.0 / M_PI;
}

int ChartHandleTap(int x, int y) {
  if (!chartTapStarted) return 0;
  chartTapStarted = 0;
  const int top = static_cast<int>(21 * screenScaleY);
  if (x < 0 || x >= chartWidth || y < top || y >= chartHeight) return 0;
  const int bx = static_cast<int>(15 * screenScaleX);
  const int by = static_cast<int>(static_cast<int>(21 * screenScaleY) * screenScaleY);
  const int bw = static_cast<int>(40 * screenScaleX), bh = static_cast<int>(30 * screenScaleY);
  if (chartScopeTracking && !UsesEncoderBox(prefs.scopeDrive) && x >= bx && x < bx + bw && y >= by &&
      y < by + bh) {
    ShowAlert("Please use Palm Keys to control your scope", "");
    return 1;
  }
  // The cursor moves: the screen under the old one, kept when it was drawn,
  // comes back first, so that only the new one shows.
  if (cursorSaveWindow != nullptr && cursorSaveRect.width > 0 && GetDrawWindow() != nullptr)
    RestoreCursorArea(cursorSaveRect.x, cursorSaveRect.y, &chartClipRect, GetDrawWindow());
  ChartHitTest(x, y, ChartHitRadius(CurrentLevel()));
  const int record = GetSelectionItem(currentSelection);
  if (record >= 0 && selectionPtr) selectionPtr[record].forceShown = 1;
  // Update in place, in the order of the full drawing: the compass, then the
  // info bar (its lines start right of the compass's box; drawn the other way
  // round the box would cover their start), then the cursor with the screen
  // under it kept. The compass shows the new place's direction.
  ComputeCentrePlace(&chartObject);
  DrawAzAltCompass(0, ChartCompassTop(chartBottom),
                   static_cast<FixAngle>(centreAzimuth * degToFix), static_cast<FixAngle>(centreAltitude * degToFix));
  DrawChartInfoBar(chartLst, &chartObject);
  // The compass took the lower left corner: the legend moves above it.
  if (skyChartForm != nullptr) DrawChartFovLegendAt(prefs.chartHideCompass == 0);
  if (chartForm.drawObjectPicture) chartForm.drawObjectPicture();
  const int s = GetScreenScale();
  SaveCursorArea(GetDrawWindow(), chartCursorX - 8 * s, chartCursorY - 8 * s);
  DrawCursorMark(chartCursorX, chartCursorY);
  if (chartDistanceMode) {
    char text[32];
    DegToStr(text, sizeof text, RaDecSeparation(lastCentreRa, lastCentreDec, chartObject.ra, chartObject.dec));
    DrawChars(text, static_cast<int>(std::strlen(text)), chartCursorX + static_cast<int>(4 * screenScaleX),
              chartCursorY - static_cast<int>(16 * screenScaleY));
  }
  lastCentreRa = chartObject.ra;
  lastCentreDec = chartObject.dec;
  const bool starOrPoint = chartObject.kind == 30 || chartObject.kind == 0;
  switch (prefs.chartRedrawMode) {
    case 0:
      ChartShowInfo();
      if (starOrPoint) RedrawChart();
      break;
    case 2:
      RedrawChart();
      break;
    default: {
      const int edge = 15 * GetScreenScale();
      if (chartCursorX < edge || chartCursorX > chartWidth - edge || chartCursorY < top + edge ||
          chartCursorY > chartHeight - edge) {
        chartCentredSelection = -2;
        RedrawChart();
      }
      break;
    }
  }
  return 1;
}

namespace {

// What a sky field, or another form's sky view, drew within reach of the pen
// at (x, y), the field's own places counted from (originX, originY): the
// nearest entry of records within entryRadius, the nearest bright star,
// drawn catalog star and (with objects) drawn deep-sky object within radius.
void ReachOnField(Reached (&reached)[kReachKinds], const SelectionRecord* records, int count, int originX,
                  int originY, int x, int y, int entryRadius, int radius, bool objects) {
  for (Reached& r : reached) r = Reached{};
  const int px = x - originX, py = y - originY;
  if (const int i = FindSelectionAt(records, count, originX, originY, x, y, entryRadius); i >= 0)
    KeepNearer(&reached[kReachEntry], i, TapDistance(px - records[i].screenX, py - records[i].screenY, 0));
  if (const int i = FindBrightStarAt(originX, originY, x, y, radius); i >= 0)
    KeepNearer(&reached[kReachBrightStar], i,
               TapDistance(px - brightStarList[i].screenX, py - brightStarList[i].screenY, 0));
  if (const int i = FindStarMarkAt(x, y, radius); i >= 0)
    KeepNearer(&reached[kReachCatalogStar], i, TapDistance(x - GetStarMark(i).x, y - GetStarMark(i).y, 0));
  if (objects)
    if (const int i = FindObjectMarkAt(x, y, radius); i >= 0)
      KeepNearer(&reached[kReachObject], i, TapDistance(x - GetObjectMark(i).x, y - GetObjectMark(i).y, 0));
  WeighReached(reached);
}

}  // namespace

int FieldChartTap(int x, int y) {
  chartTapStarted = 0;
  const int oldCursorX = chartCursorX, oldCursorY = chartCursorY;
  const int scale = GetScreenScale();
  const int base = CurrentLevel() < 10 ? 7 : 3;
  const int records = selectionPtr && selectionRecordCount > 0 ? selectionRecordCount : 0;
  bool hit = false;
  // A first pass at the tap radius, a second at three times it; in each the
  // entry, bright star, catalog star or deep-sky object drawn nearest the pen.
  for (int m = 1; m <= 3 && !hit; m += 2) {
    Reached reached[kReachKinds];
    ReachOnField(reached, selectionPtr, records, chartRect.x, chartRect.y, x, y, scale * m * base, scale * m * 3, true);
    for (int kind = NearestKind(reached); kind != kReachNone && !hit;
         reached[kind] = Reached{}, kind = NearestKind(reached)) {
      const int i = reached[kind].index;
      if (kind == kReachEntry) {
        MakeSelectionCurrent(i, selectionPtr[i].screenX, chartRect.y + selectionPtr[i].screenY);
        hit = true;
        break;
      }
      if (kind == kReachObject) {
        hit = ChartObjectFromMark(i, kFieldCrossRefs, true);
      } else if (kind == kReachBrightStar) {
        ChartObjectFromBrightStar(i, &chartObject, 0.1f);
        hit = true;
      } else {
        ObjectRecord obj;
        int bright = -1;
        if (ObjectOfStarMark(i, &obj, 0.1f, &bright)) {
          if (bright < 0)
            obj.constellation = GetConstellation(
                obj.ra, obj.dec,
                DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond, currentLocation.gmtOffset));
          chartObject = obj;
          hit = true;
        }
      }
      if (hit) {
        chartCursorX = x;
        chartCursorY = y;
        AddChartObjectAtCursor(chartRect.x, chartRect.y);
      }
    }
  }
  if (!hit) {
    // Nothing near: the sky point under the pen.
    FixAngle ra = 0, dec = 0;
    chartObject = ObjectRecord{};
    if (ScreenToSkyFixed(x, y, &ra, &dec)) {
      chartObject.ra = static_cast<float>(ra / hourToFix);
      chartObject.dec = static_cast<float>(dec / degToFix);
    }
    chartObject.number = -1;
    currentSelection = -1;
    chartCursorX = x;
    chartCursorY = y;
    // A sky field without an entry names nothing, as after a drag.
    ShowEntryInPopup(kObjPopupEmpty);
  }
  if (prefs.chartRedrawMode == 1) {
    // The screen under the old cursor is put back before the field moves.
    if (cursorSaveWindow && GetDrawWindow())
      RestoreCursorArea(oldCursorX - 8 * scale, oldCursorY - 8 * scale, &chartRect, GetDrawWindow());
    CentreFieldOnChartObject();
    RedrawChart();
  }
  return 1;
}

void SetFieldDragAnchor() {
  fieldDragLon = chartFieldLon + 2.0f;
  fieldDragLat = chartFieldLat - 2.0f;
}

int ChartDrag(int x, int y) {
  if (!chartDragging) {
    if (!chartTapStarted) return 0;
    if (std::abs(x - chartPenDownX) < kDragThreshold && std::abs(y - chartPenDownY) < kDragThreshold) return 0;
    chartDragging = 1;
    chartTapStarted = 0;
    chartShiftX = chartShiftY = 0;
    if (prefs.chartType > chartHorizonView) {
      // A centre far from the anchor starts from the anchor.
      float lon = chartFieldLon, lat = chartFieldLat;
      auto near = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d < 0.5f || d > 359.5f;
      };
      if (near(lon, fieldDragLon) || near(lat, fieldDragLat)) {
        chartFieldLon = fieldDragLon;
        chartFieldLat = fieldDragLat;
      }
    }
  }
  const int dx = x - chartPenX, dy = y - chartPenY;
  chartPenX = x;
  chartPenY = y;
  if (prefs.chartType <= chartHorizonView) {
    chartShiftX += dx;
    chartShiftY += dy;
    return 1;
  }
  const int level = CurrentLevel();
  const double fov = ChartZoomFov(level);
  const int px = static_cast<int>(zoomDragPixels[level] * screenScaleX);
  const int py = static_cast<int>(zoomDragPixels[level] * screenScaleY);
  double stepX = px > 0 ? chartFlipX / static_cast<double>(px) * fov : 0.0;
  const double stepY = py > 0 ? chartFlipY / static_cast<double>(py) * fov : 0.0;
  const double c = std::fabs(std::cos(chartFieldLat * 2 * 0.006981317007977318));
  if (c > 1e-6) stepX /= c;
  double lon = chartFieldLon + dx * stepX;
  double lat = chartFieldLat + dy * stepY;
  lon = std::fmod(lon, 360.0);
  if (lon < 0) lon += 360.0;
  const double minLat = prefs.chartType == chartVisibleSky ? 0.0 : -90.0;
  if (lat < minLat) lat = minLat;
  if (lat > 90.0) lat = 90.0;
  chartFieldLon = static_cast<float>(lon);
  chartFieldLat = static_cast<float>(lat);
  if (chartOffscreen) {
    currentSelection = DrawSkyField(selectionPtr, selectionRecordCount < 0 ? 0 : selectionRecordCount, &chartRect,
                                    chartOffscreen, level, chartFieldLon, chartFieldLat, 0);
    if (currentSelection < 0) {
      chartObject.number = -1;
      ShowEntryInPopup(kObjPopupEmpty);
    }
  }
  return 1;
}

int ChartEndDrag(int x, int y) {
  chartTapStarted = 0;
  if (!chartDragging) return 0;
  chartPenX = x;
  chartPenY = y;
  if (prefs.chartType > chartHorizonView) {
    fieldDragLon = chartFieldLon;
    fieldDragLat = chartFieldLat;
  }
  chartDragging = 0;
  if (chartScopeTracking) FreeScopeBoxBitmaps();
  RedrawChart();
  return 1;
}

void ChartShowInfo() {
  if (currentSelection < 0) {
    // A sky point (number -1) is not added; the form opens all the same.
    if (chartObject.number != -1) {
      AddObjectToSelection(&chartObject, -1);
      SetSelectedObject(&chartObject, 6);
    }
  } else {
    const int record = GetSelectionItem(currentSelection);
    const int index = record >= 0 ? record : currentSelection;
    if (!selectionPtr || index < 0 || index >= selectionRecordCount) return;
    const SelectionRecord& e = selectionPtr[index];
    UnpackSelectionRecord(&chartObject, &e);
    switch (e.category) {
      // Entries of the information form's own pages open there at their entry.
      case 1: case 2: case 3: case 7: case 9: case 11: case 12: case 13: case 14: case 15:
        chartObject.number = e.index + 1;
        SetInfoObject(&chartObject, e.category);
        break;
      default: {
        chartObject.number = e.number;
        const int c = e.catalog;
        ObjectRecord own;
        // A user object shows its whole name, not the list's 14 characters.
        if (c == kCatUser && e.number >= 0 && e.number < NumUserObjects() &&
            GetUserObjectRecord(e.number, &own) && std::strncmp(own.name, e.label, std::strlen(e.label)) == 0)
          SetObjectName(&chartObject, own.name);
        else if (c == kCatUser || c == 0 || c == kCatMeteor || c == kCatTycho || c == kCatHip)
          SetObjectName(&chartObject, e.label);
        else if (c > 0 && c < kCatalogCount)
          SetObjectName(&chartObject, catalogTable[c].name);
        SetSelectedObject(&chartObject, 10);
        break;
      }
    }
    selectionListCount = selectionRecordCount;
  }
  if (chartForm.openForm) chartForm.openForm(kObjectInfoFormId);
}

int EntryPictureName(const SelectionRecord& entry, char* name, int size) {
  if (entry.category == 1 || entry.category == 2) {
    std::snprintf(name, static_cast<size_t>(size), "%.*s", static_cast<int>(sizeof entry.label), entry.label);
    return entry.category == 1 ? kCatPlanet : kCatMessier;
  }
  std::snprintf(name, static_cast<size_t>(size), "%s%d", CatalogPrefix(entry.catalog), static_cast<int>(entry.number));
  return entry.catalog;
}

void DrawEntryBadges(DrawWindow* target, int x, int y, int row) {
  if (!selectionPtr || row < 0 || row >= selectionListCount) return;
  const int record = GetSelectionItem(row);
  if (record < 0 || record >= selectionRecordCount) return;
  const SelectionRecord& e = selectionPtr[record];
  int picture = 0;
  if (e.category == 2 && e.index < 111) {
    picture = 3000 + e.index;
  } else if (e.category != 1) {
    char text[64];
    const unsigned example = ObjTypeToStr(text, static_cast<uint8_t>(e.typeCode));
    if (example != 0) picture = 2999 + static_cast<int>(example);
  }
  DrawWindow* previous = SetDrawWindow(target);
  if (picture > 0 && GetScreenScale() != 1) DrawResBitmap(picture, x, y);
  // The photograph's icon in the box's lower right corner when there is one.
  char name[48];
  const int catalog = EntryPictureName(e, name, sizeof name);
  if (GetObjectImage(name, 0, catalog))
    DrawResBitmap(kPictureIcon, x + static_cast<int>(24 * screenScaleX), y + static_cast<int>(24 * screenScaleY));
  SetDrawWindow(previous);
}

namespace {

// Where FindObjectAt put its marker last (none at first).
int findMarkX = 0, findMarkY = 0;
bool findMarkShown = false;

// Shows a FindObjectAt hit at (x, y): the screen under the previous marker
// put back and the new one kept, a leader line with the label (a bright
// star's designation, else the chart object's name) at its end, the cursor
// mark, and the field's info bar with the object's place.
void ShowFoundObject(const Rectangle* rect, int x, int y, int brightStarHr, const SelectionRecord* entry = nullptr) {
  DrawWindow* window = GetDrawWindow();
  if (window == nullptr) return;
  const int scale = GetScreenScale();
  Rectangle clip = rect ? *rect : Rectangle{0, 0, chartWidth, chartHeight};
  if (findMarkShown && cursorSaveWindow) RestoreCursorArea(findMarkX - 8 * scale, findMarkY - 8 * scale, &clip, window);
  SaveCursorArea(window, x - 8 * scale, y - 8 * scale);
  findMarkX = x;
  findMarkY = y;
  findMarkShown = true;
  const int previousFont = SetDrawFont(4);
  // An entry of the view's list is named by its label, anything else by the
  // chart object's name.
  char label[sizeof chartObject.name + 1];
  if (entry != nullptr)
    std::snprintf(label, sizeof label, "%.*s", static_cast<int>(sizeof entry->label), entry->label);
  else
    std::snprintf(label, sizeof label, "%.*s", static_cast<int>(sizeof chartObject.name), chartObject.name);
  const int width = brightStarHr > 0 ? StarNameWidth(brightStarHr, 1) : CharsWidth(label, static_cast<int>(std::strlen(label)));
  const int height = GetDrawDC() != nullptr ? platform::GetTextExtent(GetDrawDC(), "M", 1).cy : 0;
  // The leader line goes up and to the right, or toward the field's inside
  // where the label would pass its edge: the label stays whole on the field.
  const int dx = static_cast<int>(10 * screenScaleX), dy = static_cast<int>(10 * screenScaleY);
  const bool left = x + dx + 1 + width > clip.x + clip.width && x - dx - 1 - width >= clip.x;
  const bool down = y - dy - static_cast<int>(6 * screenScaleY) < clip.y;
  const int ex = left ? x - dx : x + dx, ey = down ? y + dy : y - dy;
  const int tx = left ? ex - 1 - width : ex + 1, ty = down ? ey : ey - static_cast<int>(6 * screenScaleY);
  const platform::ColorRef previousColour = SetForeColor(chartTextColor != 0 ? chartTextColor : 1);
  DrawLine(x, y, ex, ey);
  SetForeColor(previousColour);
  if (brightStarHr > 0)
    DrawStarName(brightStarHr, tx, std::min(ty, clip.y + clip.height - height), 1);
  else
    DrawChars(label, static_cast<int>(std::strlen(label)), tx, std::min(ty, clip.y + clip.height - height));
  SetDrawFont(previousFont);
  DrawCursorMark(x, y);
  // The place: right ascension and declination, or with the alt-az grid the
  // object's place in the view frame.
  DrawFieldPlaceInfoBar(&clip, chartObject.ra, chartObject.dec, IsPlaceOfDate(chartObject));
}

}  // namespace

void ForgetFoundMark() { findMarkShown = false; }

int FindObjectAt(const SelectionRecord* records, int count, const Rectangle* rect, int x, int y, int level) {
  const int scale = GetScreenScale();
  const int base = level < 10 ? 7 : 3;
  const int ox = rect ? rect->x : 0, oy = rect ? rect->y : 0;
  for (int m = 1; m <= 5; m += 2) {
    const int r = scale * m * base;
    Reached reached[kReachKinds];
    ReachOnField(reached, records, count, ox, oy, x, y, r, r, prefs.chartObjDrilldown != 0);
    for (int kind = NearestKind(reached); kind != kReachNone; reached[kind] = Reached{}, kind = NearestKind(reached)) {
      const int i = reached[kind].index;
      if (kind == kReachEntry) {
        SetChartObjectFromSelection(&records[i]);
        ShowFoundObject(rect, x, y, 0, &records[i]);
        return i;
      }
      if (kind == kReachObject) {
        if (!ChartObjectFromMark(i, kChartCrossRefs, false)) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", CatalogPrefix(chartObject.catalog), chartObject.number);
        SetObjectName(&chartObject, name);
        currentObject = chartObject;
        ShowFoundObject(rect, x, y, 0);
        return -1;
      }
      ObjectRecord obj;
      if (kind == kReachBrightStar) {
        ChartObjectFromBrightStar(i, &obj, 0.0f);
        SetChartObject(&obj);
        ShowFoundObject(rect, x, y, brightStarList[i].hr);
        return -1;
      }
      int bright = -1;
      if (ObjectOfStarMark(i, &obj, 0.0f, &bright)) {
        SetChartObject(&obj);
        ShowFoundObject(rect, x, y, bright >= 0 ? brightStarList[bright].hr : 0);
      }
      return -1;
    }
  }
  return -1;
}
