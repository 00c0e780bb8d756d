// The "Map" page of the Mars mode: the kind filter, the feature list, the
// chosen feature brought on screen, the pick by tap and the pan by drag.
#include <cstdlib>
#include <cstring>

#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "catalog/database.h"
#include "catalog/objects.h"
#include "platform/win/win.h"
#include "solarsys/ui/marsview.h"
#include "solarsys/ui/planetview.h"

using namespace platform;

// Pan offsets of the map relative to the page rectangle; DrawMapBitmap clamps them on each draw.
int marsMapOffsetX = 0, marsMapOffsetY = 0;
// The filter is a row of the kind list and indexes marsKindOfRow. The run start is the record
// index of the list's first row, and -1 means no feature selected.
int marsFeatureFilter = 0, marsFeatureRunStart = 0, marsSelectedFeature = -1;
// Kind list row to feature kind; row 0 passes -1 to FindMarsFeatureRun.
const int marsKindOfRow[11] = {-1, kMarsCatena, kMarsCavus, kMarsChasma, kMarsCrater, kMarsLanding,
                               kMarsMons, kMarsPlanitia, kMarsPlanum, kMarsRupes, kMarsTerra};

namespace {

int featureRunCount = 0;
int listedStart = -1;  // the run the feature list holds
int panLastX = 0, panLastY = 0;
// Only a pen-down inside the map rectangle starts a pan, so drags elsewhere do not move the map.
bool panning = false;  // a drag that began inside the map

void FindRun() {
  int first = 0, count = 0;
  FindMarsFeatureRun(marsKindOfRow[marsFeatureFilter], &first, &count);
  marsFeatureRunStart = first;
  featureRunCount = count;
  // An unchanged run keeps its rows and the user's selection; rebuilding only happens when the
  // start or count differs.
  if (GetListItemCount(kPvFeatureList) == count && listedStart == first) return;  // the same run: its selection stays
  listedStart = first;
  // The list holds the whole run, one empty row per record (the rows draw
  // the records' names).
  PopupCtl* popup = currentFormWnd != nullptr ? GetPopupCtl(currentFormWnd, kPvFeatureTrigger) : nullptr;
  if (popup == nullptr) return;
  static const char* const kNone[1] = {""};
  // The list is emptied, then given count blank rows; DrawMarsFeatureItem draws each row from
  // record marsFeatureRunStart + row.
  SetListChoices(popup->list, kNone, 0);
  for (int i = count - 1; i >= 0; --i) AddListItem(currentFormWnd, kPvFeatureList, "");
  popup->count = static_cast<int16_t>(count);
}

void DrawMap() {
  const Rectangle r = PlanetPageRect();
  // The map is drawn first because DrawMapBitmap clamps the offsets, and the names use the clamped
  // values.
  DrawMapBitmap(kMarsMapBitmap, &r, &marsMapOffsetX, &marsMapOffsetY);
  DrawMarsFeatureNames(&r, marsMapOffsetX, marsMapOffsetY);
}

void BlankFeatureTrigger() { SetPopupLabel(kPvFeatureTrigger, ""); }

void ShowFeatureName(const MarsFeatureRecord& rec) {
  char name[21];
  MarsFeatureName(rec, name);
  SetPopupLabel(kPvFeatureTrigger, name);
}

// False when nothing is selected or the record cannot be read.
bool SelectedRecord(MarsFeatureRecord* rec) { return marsSelectedFeature >= 0 && GetMarsRecord(marsSelectedFeature, rec); }

}  // namespace

void MarsMapPageSetUp() {
  SetPopupList(kPvKindTrigger, kPvKindList, marsFeatureFilter);
  // Without the database every access says so once here; the list stays empty.
  if (NumMarsRecords() == 0) {
    MarsFeatureRecord probe;
    GetMarsRecord(0, &probe);
  }
  DrawMap();
  MarsFeatureRecord rec;
  if (SelectedRecord(&rec)) {
    const Rectangle r = PlanetPageRect();
    MarsFeatureInfo(&rec, marsMapOffsetX, marsMapOffsetY, &r);
    ShowFeatureName(rec);
  }
  if (currentFormWnd != nullptr) {
    Show(currentFormWnd, kPvFeatureTrigger, 1);
    Show(currentFormWnd, kPvKindTrigger, 1);
  }
  FindRun();
}

int MarsMapOnKind() {
  const int row = GetListSelection(kPvKindList);
  // Rows outside the eleven kinds are ignored.
  if (row < 0 || row > 10) return 1;
  if (row != marsFeatureFilter) {
    SetListSelection(kPvFeatureList, -1);
    BlankFeatureTrigger();
    // The new filter is stored before the page is redrawn so the redraw uses it; the old selection
    // and label are cleared because the run changes.
    marsFeatureFilter = row;
    ShowPlanetViewPage();
  }
  marsFeatureFilter = row;
  SetPopupList(kPvKindTrigger, kPvKindList, row);
  FindRun();
  return 1;
}

int MarsMapOnFeature() {
  const int row = GetListSelection(kPvFeatureList);
  if (row < 0 || row >= featureRunCount) return 1;
  SetListSelection(kPvFeatureList, row);
  marsSelectedFeature = marsFeatureRunStart + row;
  MarsFeatureRecord rec;
  if (!GetMarsRecord(marsSelectedFeature, &rec)) return 1;
  // The feature in the middle of the map rectangle, as far as the map's
  // limits let it.
  const Rectangle r = PlanetPageRect();
  // Centres the feature in the page. For example, width 320, mapX 100 and scale 1 give offset 60;
  // DrawMap then clamps it to the map's limits.
  marsMapOffsetX = r.width / 2 - static_cast<int>(rec.mapX * screenScaleX);
  marsMapOffsetY = r.height / 2 - static_cast<int>(rec.mapY * screenScaleY);
  DrawMap();
  ShowFeatureName(rec);
  MarsFeatureInfo(&rec, marsMapOffsetX, marsMapOffsetY, &r);
  FlushPenEvents();
  return 1;
}

int MarsMapOnPicture() {
  MarsFeatureRecord rec;
  if (!SelectedRecord(&rec)) return 1;
  ShowMarsFeaturePicture(&rec);
  // After the picture is shown, the form is bound as draw target again and the map and label are
  // redrawn.
  if (currentFormWnd != nullptr) {
    BindFormAsDrawTarget(currentFormWnd);
    const Rectangle r = PlanetPageRect();
    DrawMap();
    MarsFeatureInfo(&rec, marsMapOffsetX, marsMapOffsetY, &r);
  }
  return 1;
}

void MarsMapPanStart() {
  panning = false;
  const Rectangle r = PlanetPageRect();
  if (!PtInRectangle(planetPenX, planetPenY, &r)) return;
  if (currentFormWnd != nullptr) Show(currentFormWnd, kPvPicture, 0);
  // Starting a pan drops the selection, its label and the picture button.
  marsSelectedFeature = -1;
  BlankFeatureTrigger();
  panLastX = planetPenX;
  panLastY = planetPenY;
  panning = true;
}

// Returns 0 when no pan is active so the caller can treat the move otherwise.
int MarsMapPanTo(int x, int y) {
  if (!panning) return 0;
  marsMapOffsetY += y - panLastY;
  marsMapOffsetX += x - panLastX;
  DrawMap();
  panLastX = x;
  panLastY = y;
  return 1;
}

int MarsMapPick(int x, int y) {
  const int span = static_cast<int>(640 * screenScaleX), unit = static_cast<int>(screenScaleX);
  int mx = x - marsMapOffsetX;
  // Wraps the tap into one map width (640 scaled units) so either copy of the tiled map picks the
  // same feature.
  if (mx < 0) mx += span;
  if (mx > span) mx -= span;
  mx /= unit;
  // Map units below the page top, which starts SY(24) down the screen.
  const int my = (y - marsMapOffsetY - SY(24)) / unit;
  const int count = NumMarsRecords();
  int best = -1;
  // A feature farther than about 1732 map units, the square root of this limit, is never picked;
  // with no record nearer, -1 is returned.
  long bestD2 = 3000000;
  for (int i = 0; i < count; ++i) {
    MarsFeatureRecord rec;
    if (!GetMarsRecord(i, &rec)) continue;
    const long dx = rec.mapX - mx, dy = rec.mapY - my;
    const long d2 = dx * dx + dy * dy;
    if (d2 < bestD2) {
      bestD2 = d2;
      best = i;
    }
  }
  return best;
}

// Every pen-up ends a pan; one inside the map then selects the feature nearest that point,
// including at the end of a drag.
int MarsMapPenUp(int x, int y) {
  panning = false;
  const Rectangle r = PlanetPageRect();
  if (!PtInRectangle(x, y, &r)) return 0;
  const int found = MarsMapPick(x, y);
  MarsFeatureRecord rec;
  if (found >= 0 && GetMarsRecord(found, &rec)) {
    marsSelectedFeature = found;
    DrawMap();
    ShowFeatureName(rec);
    MarsFeatureInfo(&rec, marsMapOffsetX, marsMapOffsetY, &r);
  }
  return 1;
}

void DrawMarsFeatureItem(int index, const Rectangle* bounds) {
  MarsFeatureRecord rec;
  // index is the list row; the record is found by adding the run start.
  if (bounds == nullptr || !GetMarsRecord(marsFeatureRunStart + index, &rec)) return;
  char name[21];
  MarsFeatureName(rec, name);
  DrawChars(name, static_cast<int>(std::strlen(name)), bounds->x + 1, bounds->y);
}
