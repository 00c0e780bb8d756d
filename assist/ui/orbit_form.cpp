/*
 * Runs the orbit assistant form, six pages (3D view, sky view, ephemeris, best dates, brightest,
 * orbital data) over the comet and asteroid database. All pages share one working date (orbitYear
 * to orbitSecond), the chosen record orbitCometIndex and the date step. OrbitFormUpdate is the
 * hub: it refreshes the popups, the date and time, the diagram rectangle and the page's controls,
 * then calls the page's drawing routine. Keys, pen moves, list picks and label taps change the
 * shared state and then call OrbitFormUpdate or redraw one view, each between BindFormAsDrawTarget
 * and PaintCycleEnd. OrbitFormInit saves the chart preferences and allocates the sky records and
 * offscreen window, and OrbitFormRelease restores and frees them, so the drawing code checks those
 * pointers before use.
 */
#include "assist/ui/orbit_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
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
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "assist/objinfo.h"
#include "assist/orbitstate.h"
#include "app/form_moment.h"
#include "assist/ui/objinfo_form.h"
#include "assist/ui/orbit_update.h"
#include "state/moment.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/fixtrig.h"
#include "astro/numtext.h"
#include "catalog/database.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/symbols.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "ephem/bodies.h"
#include "ephem/bodydata.h"
#include "ephem/comet.h"
#include "platform/gfx/dc.h"
#include "platform/win/controls.h"

using namespace platform;

// orbitYear -1 marks a date never set: OrbitRefresh then treats the assistant as following the
// program's moment, so the first activation takes that moment.
int orbitYear = -1, orbitMonth = 1, orbitDay = 1, orbitHour = 0, orbitMinute = 0, orbitSecond = 0;
// Index into orbitDateSteps; the starting 3 selects 7 days. DateStep clamps it, so an index of 12
// would read as 90 days.
int dateStepIndex = 3;
// Step lengths in days, in the same order as kStepNames; the step list's selected row is stored as
// dateStepIndex.
const int orbitDateSteps[9] = {1, 2, 5, 7, 10, 14, 30, 60, 90};
// 1 shows comet elements (perihelion time, q) and 0 shows asteroid elements (epoch, a, M).
// OrbitElementMode sets it and OrbitSaveComet passes it on as the comet flag.
int orbitElementMode = 1;
// Kept within 1..7 by OrbitInit3D and Orbit3DZoomStep; SceneZoom adds one step for each doubling
// of screen density.
int orbit3DZoom = 5;
// View angles in degrees, wrapped into 0..359. In this code a drag turns only the first (vertical
// moves) and the third (horizontal moves).
int orbitViewAngles[3] = {0, 0, 0};
// Index into kFovNames, where 0 is the widest field; SkyViewZoom clamps it to 0..kFovCount-1.
int skyZoom = 0;
// Centre of the sky field in degrees. Both zero means "not centred yet", and OrbitSkyView then
// centres on a record.
float skyAzimuth = 0, skyAltitude = 0;
// Record index returned by DrawSkyField. OrbitSkyView centres on it when it is within 0..14,
// otherwise on record 6, the comet's fifth dated position.
int skyFoundIndex = -1;
// OrbitKeyDown clears this while it handles a key, so pages 0 and 1 redraw over the old picture
// without erasing the form first.
int orbitEraseOnUpdate = 1;
// Rows of the Brightest or Best Dates list, rebuilt by ShowMagList; the row drawer and
// CometMagEntrySelected index it by list row.
std::vector<CometMagEntry> cometMagList;

namespace {

// Handed to the form description and set back to 1 when the controls are released.
int orbitRedraw = 1;
ShellActivateInfo orbitActivate;
// Set in OrbitSetUp and reset to null on release; while it is null, EraseForm and OrbitFormUpdate
// return at once.
HWND orbitForm = nullptr;
// A 16-bit window the size of the screen, created anew by each OrbitFormInit and deleted on
// release. The 3D and sky drawings render into it.
DrawWindow* orbitOffscreen = nullptr;
// Fifteen records for the sky field: the Sun (0), the Moon (1) and 13 dated positions of the
// chosen object (2..14).
SelectionRecord* skyRecords = nullptr;
// Allocated on first use by OrbitInit3D and freed on release. Index 1 is drawn as the object: its
// own colours, icon 11 and the distance line.
Orbit3DObject* orbit3DObjects = nullptr;
// The record that the Data page shows and saves from. Its kind, epoch, a and M also seed a new
// record.
CometRecord workRecord;
// Recomputed by each OrbitFormUpdate: full screen width from SY(46) down, leaving SY(68) of the
// height for the controls.
Rectangle orbitDiagramRect{};
// The point SkyViewZoom keeps as the new centre. A tap without a drag sets it; each sky draw or
// zoom resets it to the diagram's middle.
int orbitTapX = 0, orbitTapY = 0;
// Last pen position. Every move handler advances it, so each move applies only the distance since
// the previous one.
int dragX0 = 0, dragY0 = 0;
// penMoved turns true once a sky drag passes the tap threshold. penDown is set only by this form's
// button-down, so moves that began elsewhere are ignored.
bool penMoved = false, penDown = false;
// The chart settings the form replaces while it is open.
int savedChartType = 0, savedChartObjNames = 0;
// Makes OrbitFormInit save the preferences only once until release, so a second draw cannot save
// the form's own values (type 2, no names) over the user's.
bool settingsSaved = false;
// 3 means Best Dates and 4 means Brightest; it selects the row layout and the reason drawn for an
// empty list.
int magListPage = 4;  // the page the list 2547 was built for

// Static ids of the Data page's element labels. They are shown, hidden and given the small font as
// one range.
constexpr int kDataLabelFirst = 138, kDataLabelLast = 154;
// Order matches orbitPage values 0..5, which also index the help texts.
const char* const kPageNames[] = {"3D View", "Sky View", "Ephemeris", "Best Dates", "Brightest", "Data"};
const char* const kStepNames[] = {"1d", "2d", "5d", "7d", "10d", "14d", "30d", "60d", "90d"};
const char* const kFovNames[] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0", "45\xB0",  "30\xB0",
                                 "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0", "0.5\xB0"};
// Must equal the number of kFovNames entries; it bounds skyZoom and the list fill loop.
constexpr int kFovCount = 14;

// Owner-data, owner-drawn: SetListChoices gives these lists only a row count, and kOrbitRows
// supplies the functions that draw each row.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Some controls share a place because only one of each group is shown: the Comet and Asteroid
// buttons by mode, the zoom buttons and field-of-view popup by page.
const DialogItem kOrbitItems[] = {
    {kButtonClass, "OrbitAssistant", kOrbitTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kOrbitPageTrigger, kVis, 62, 0, 40, 10},
    {kListViewClass, "", kOrbitPageList, kListStyle, 62, 0, 44, 70},
    {kButtonClass, "i", kOrbitInfo, kVis, 114, 0, 11, 10},
    {kButtonClass, "?", kOrbitHelp, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kOrbitCometTrigger, kVis, 1, 13, 136, 10},
    {kListViewClass, "", kOrbitCometList, kRowListStyle, 1, 13, 136, 140},
    {kListViewClass, "", kOrbitMagList, kRowListStyle, 1, 26, 136, 140},
    {kEditClass, "", kOrbitNameField, kVis, 1, 25, 100, 9},
    {kStaticClass, "Time of perihelion", 138, kVis, 1, 36, 62, 9},
    {kEditClass, "", kOrbitYearField, kVis, 64, 36, 22, 9},
    {kEditClass, "", kOrbitMonthField, kVis, 88, 36, 13, 9},
    {kEditClass, "", kOrbitDayField, kVis, 103, 36, 34, 9},
    {kStaticClass, "q", 139, kVis, 1, 47, 8, 9},
    {kStaticClass, "Perihelion Distance", 140, kVis, 10, 47, 53, 9},
    {kEditClass, "", kOrbitDistanceField, kVis, 64, 47, 40, 9},
    {kStaticClass, "AU", 141, kVis, 106, 47, 12, 9},
    {kStaticClass, "M", 142, kVis, 1, 58, 8, 9},
    {kStaticClass, "Mean Anomaly", 143, kVis, 10, 58, 53, 9},
    {kEditClass, "", kOrbitMeanAnomalyField, kVis, 64, 58, 40, 9},
    {kStaticClass, "\xB0", 144, kVis, 106, 58, 6, 9},
    {kStaticClass, "e", 145, kVis, 1, 69, 8, 9},
    {kStaticClass, "Orbit Eccentricity", 146, kVis, 10, 69, 53, 9},
    {kEditClass, "", kOrbitEField, kVis, 64, 69, 40, 9},
    {kStaticClass, "Argmt. of Perihelion", 147, kVis, 1, 80, 62, 9},
    {kEditClass, "", kOrbitPeriField, kVis, 64, 80, 40, 9},
    {kStaticClass, "\xB0", 148, kVis, 106, 80, 6, 9},
    {kStaticClass, "Longitude Asc. Node", 149, kVis, 1, 91, 62, 9},
    {kEditClass, "", kOrbitNodeField, kVis, 64, 91, 40, 9},
    {kStaticClass, "\xB0", 150, kVis, 106, 91, 6, 9},
    {kStaticClass, "i", 151, kVis, 1, 102, 8, 9},
    {kStaticClass, "Inclination", 152, kVis, 10, 102, 53, 9},
    {kEditClass, "", kOrbitInclField, kVis, 64, 102, 40, 9},
    {kStaticClass, "\xB0", 153, kVis, 106, 102, 6, 9},
    {kStaticClass, "Absolute Magnitude", 154, kVis, 1, 113, 62, 9},
    {kEditClass, "", kOrbitMagField, kVis, 64, 113, 40, 9},
    {kButtonClass, "Comet", kOrbitCometMode, kVis, 105, 124, 32, 10},
    {kButtonClass, "Asteroid", kOrbitAsteroidMode, kVis, 105, 124, 32, 10},
    {kButtonClass, "+", kOrbitZoomIn, kVis, 99, 184, 8, 10},
    {kButtonClass, "-", kOrbitZoomOut, kVis, 108, 184, 8, 10},
    {kButtonClass, "", kOrbitFovTrigger, kVis, 99, 184, 18, 10},
    {kListViewClass, "", kOrbitFovList, kListStyle, 95, 70, 30, 100},
    // The date and the local time ("21:30 LT"), each as wide as its text.
    {kStaticClass, "", kOrbitDate, kVis | SS_NOTIFY, 12, 184, 38, 10},
    {kStaticClass, "", kOrbitTime, kVis | SS_NOTIFY, 51, 184, 30, 10},
    {kButtonClass, "Now", kOrbitClock, kVis, 82, 184, 16, 10},
    {kButtonClass, "", kOrbitStepTrigger, kVis, 118, 184, 19, 10},
    {kListViewClass, "", kOrbitStepList, kListStyle, 105, 70, 32, 100},
    {kButtonClass, "X", kOrbitClose, kVis, 1, 184, 10, 10},
    {kButtonClass, "Save", kOrbitSave, kVis, 15, 184, 18, 10},
    {kButtonClass, "New", kOrbitNew, kVis, 35, 184, 16, 10},
    {kButtonClass, "Del", kOrbitDelete, kVis, 53, 184, 16, 10},
    {kButtonClass, "Sync", kOrbitSync, kVis, 80, 184, 24, 10},
    {kButtonClass, "Import", kOrbitImport, kVis, 106, 184, 31, 10},
};
// The form template is 138 by 180 dialog units; the item count comes from the array size.
const DialogTemplate kOrbitTemplate{kOrbitAssistantFormId, 0, 0, 0, 138, 180, "OrbitAssistant", kOrbitItems,
                                    static_cast<int>(sizeof kOrbitItems / sizeof kOrbitItems[0])};

// These are labels rather than edit controls: OrbitLabelTap opens a text box for them, limited to
// 31 characters for the name and 15 for numbers.
const int kEditFields[] = {kOrbitNameField, kOrbitYearField, kOrbitMonthField, kOrbitDayField,
                           kOrbitDistanceField, kOrbitMeanAnomalyField, kOrbitEField, kOrbitPeriField,
                           kOrbitNodeField, kOrbitInclField, kOrbitMagField};
// Each is initialised in OrbitSetUp and released in OrbitReleaseControls.
const int kButtons[] = {kOrbitHelp, kOrbitInfo,   kOrbitClose,   kOrbitZoomIn, kOrbitZoomOut,
                        kOrbitClock, kOrbitSave,  kOrbitNew,     kOrbitDelete, kOrbitSync,
                        kOrbitImport, kOrbitCometMode, kOrbitAsteroidMode};
// Everything a page may show or hide.
const int kPageControls[] = {kOrbitDate,   kOrbitTime,   kOrbitClock,         kOrbitStepTrigger, kOrbitFovTrigger,
                             kOrbitZoomIn, kOrbitZoomOut, kOrbitMagList,      kOrbitSave,        kOrbitNew,
                             kOrbitDelete, kOrbitSync,    kOrbitImport,       kOrbitCometMode,   kOrbitAsteroidMode,
                             kOrbitNameField, kOrbitYearField, kOrbitMonthField, kOrbitDayField, kOrbitDistanceField,
                             kOrbitMeanAnomalyField, kOrbitEField, kOrbitPeriField, kOrbitNodeField,
                             kOrbitInclField, kOrbitMagField};

HWND Form() { return orbitForm; }

// Sets the foreground from an RGB triple with a zero first byte; Ref below makes the same colour
// reference without setting it.
void Colour(uint8_t r, uint8_t g, uint8_t b) {
  const RgbColor rgb{0, r, g, b};
  SetForeColor(RgbToColorRef(&rgb));
}
ColorRef Ref(uint8_t r, uint8_t g, uint8_t b) {
  const RgbColor rgb{0, r, g, b};
  return RgbToColorRef(&rgb);
}

// The working date in the site's time zone; the seconds are not passed on.
OrbitDate AssistantDate() {
  return OrbitDate{orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, currentLocation.gmtOffset};
}
// The clamp keeps an index out of 0..8 from reading past the table.
int DateStep() { return orbitDateSteps[std::clamp(dateStepIndex, 0, 8)]; }

void ScreenSize(int* width, int* height) { GetDisplayExtent(width, height); }

// The assistant's date follows the program's moment until the user sets
// another (its date box, a step, a drag, a row of its lists).
bool orbitFollows = true;

// Packs the working moment for FormMoment; SetOrbitMoment unpacks one and also takes its follow
// flag.
CivilTime OrbitMoment() { return CivilTime{orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, orbitSecond}; }
void SetOrbitMoment(const FormMoment& m) {
  orbitYear = m.moment.year, orbitMonth = m.moment.month, orbitDay = m.moment.day;
  orbitHour = m.moment.hour, orbitMinute = m.moment.minute, orbitSecond = m.moment.second;
  orbitFollows = m.follows;
}

void ShowDate() {
  char text[32];
  FormatDate(text, sizeof text, orbitDay, orbitMonth, orbitYear);
  SetField(kOrbitDate, text);
}
void ShowTime() {
  char text[kFootTimeSize];
  FormatFootTime(text, sizeof text, orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute);
  SetField(kOrbitTime, text);
}

// Zero azimuth and altitude tell OrbitSkyView to recentre at the next draw.
void ResetSkyCentre() { skyAzimuth = skyAltitude = 0; }

// A record of the database; an index outside it (an empty database, a record
// just deleted) reads as none without the database layer's message.
bool ReadRecord(int index, CometRecord* rec) {
  // The cast to uint16_t happens only after the range check, so a negative index never wraps into
  // a valid one.
  return index >= 0 && index < NumComets() && GetCometData(static_cast<uint16_t>(index), rec);
}

// Reads every record in database order, so vector index equals record index; a failed read leaves
// a default record in its slot.
std::vector<CometRecord> AllRecords() {
  std::vector<CometRecord> records(NumComets());
  for (size_t i = 0; i < records.size(); ++i) GetCometData(static_cast<uint16_t>(i), &records[i]);
  return records;
}

// Binds the form as the draw target before erasing, so the erase reaches the form even when
// another window was bound.
void EraseForm() {
  HWND form = Form();
  if (!form) return;
  BindFormAsDrawTarget(form);
  if (Dc* dc = GetDrawDC()) EraseBelowTitle(dc);
}

// Saves the screen when UnderlineOpenForm returns true for the form.
void PaintCycleEnd() {
  if (UnderlineOpenForm(Form())) SaveScreen();
}

// ---- Data page ----------------------------------------------------------------------

void OrbitElementMode(int comet) {
  // Switches the element labels between comet and asteroid wording. Labels 142 to 144 and the mean
  // anomaly field show only for asteroids, and only the button naming the current mode shows.
  // OrbitFormUpdate calls this after ShowPageControls, so these settings override it.
  HWND form = Form();
  orbitElementMode = comet ? 1 : 0;
  SetField(139, comet ? "q" : "a");
  SetField(140, comet ? "Perihelion Distance" : "Semi Major Axis");
  SetField(138, comet ? "Time of perihelion" : "Epoch");
  for (int id : {142, 143, 144, static_cast<int>(kOrbitMeanAnomalyField)}) Show(form, id, comet ? 0 : 1);
  Show(form, kOrbitCometMode, comet ? 1 : 0);
  Show(form, kOrbitAsteroidMode, comet ? 0 : 1);
}

void SetNumber(int id, double value, int decimals) {
  char text[kFormatDoubleSize];
  FormatDouble(text, sizeof text, value, decimals);
  SetField(id, text);
}

void OrbitEditComet(int index) {
  // A negative index builds a fresh record. Kind 0 (nothing shown before) counts as a comet, so
  // NewCometRecord gets true and the kind becomes kKindComet.
  if (index < 0) {
    CometRecord fresh = NewCometRecord(workRecord.kind == kKindComet || workRecord.kind == 0);
    // The mode, and the epoch, a and M of an asteroid, follow the record shown before.
    fresh.kind = workRecord.kind == 0 ? kKindComet : workRecord.kind;
    fresh.epochJD = workRecord.epochJD;
    fresh.workA = workRecord.workA;
    fresh.meanAnomaly = workRecord.meanAnomaly;
    workRecord = fresh;
  } else if (!ReadRecord(index, &workRecord)) {
    return;
  }
  OrbitElementMode(workRecord.kind == kKindComet);
  SetField(kOrbitNameField, workRecord.name);
  char text[16];
  // Asteroid mode splits the epoch into year, month and fractional day: day 15 at 18:00 becomes 15
  // + 18/24 = 15.7500. The distance field then holds a.
  if (orbitElementMode == 0) {
    int y, mo, d, h, mi, s;
    JDToDate(workRecord.epochJD, &y, &mo, &d, &h, &mi, &s);
    std::snprintf(text, sizeof text, "%04d", y);
    SetField(kOrbitYearField, text);
    std::snprintf(text, sizeof text, "%02d", mo);
    SetField(kOrbitMonthField, text);
    SetNumber(kOrbitDayField, d + h / 24.0 + mi / 1440.0, 4);
    SetNumber(kOrbitDistanceField, workRecord.workA, 5);
    SetNumber(kOrbitMeanAnomalyField, workRecord.meanAnomaly, 5);
  } else {
    std::snprintf(text, sizeof text, "%04d", workRecord.perihelionYear);
    SetField(kOrbitYearField, text);
    std::snprintf(text, sizeof text, "%02d", workRecord.perihelionMonth);
    SetField(kOrbitMonthField, text);
    SetNumber(kOrbitDayField, workRecord.perihelionDay, 4);
    SetNumber(kOrbitDistanceField, workRecord.q, 5);
  }
  SetNumber(kOrbitEField, workRecord.e, 5);
  SetNumber(kOrbitPeriField, workRecord.peri, 5);
  SetNumber(kOrbitNodeField, workRecord.node, 5);
  SetNumber(kOrbitInclField, workRecord.incl, 5);
  SetNumber(kOrbitMagField, workRecord.h, 2);
}

// Reads at most 63 characters of a field as a number.
double FieldNumber(int id) {
  char text[64];
  GetField(id, text, sizeof text);
  return StrToDouble(text);
}

void OrbitSaveComet() {
  // Reads every field in either mode; ApplyElementFields decides from the comet flag whether the
  // distance field is q or a, and whether M applies.
  ElementFields f;
  char text[64];
  GetField(kOrbitNameField, text, sizeof text);
  std::snprintf(f.name, sizeof f.name, "%.31s", text);
  GetField(kOrbitYearField, text, sizeof text);
  f.year = StrToInt(text);
  GetField(kOrbitMonthField, text, sizeof text);
  f.month = StrToInt(text);
  f.day = FieldNumber(kOrbitDayField);
  f.value = FieldNumber(kOrbitDistanceField);
  f.e = FieldNumber(kOrbitEField);
  f.meanAnomaly = FieldNumber(kOrbitMeanAnomalyField);
  f.peri = FieldNumber(kOrbitPeriField);
  f.node = FieldNumber(kOrbitNodeField);
  f.incl = FieldNumber(kOrbitInclField);
  f.h = FieldNumber(kOrbitMagField);
  // A save keeps the record's other fields (slope, designation, number).
  CometRecord rec = workRecord;
  ApplyElementFields(f, orbitElementMode != 0, &rec);
  // A new record (index -1) is appended, an existing one overwritten in place. workRecord changes
  // only when the write succeeds.
  const uint16_t index = orbitCometIndex < 0 ? kDbAppend : static_cast<uint16_t>(orbitCometIndex);
  if (WriteCometRecord(index, &rec)) workRecord = rec;
  if (orbitCometIndex < 0) orbitCometIndex = 0;
  OrbitFormUpdate(orbitCometIndex);
}

void OrbitNewComet() {
  // Index -1 makes OrbitFormUpdate label the popup "<New>", makes OrbitEditComet build a fresh
  // record, and makes ShowPageControls show the name field.
  orbitCometIndex = -1;
  OrbitFormUpdate(-1);
}

void OrbitDeleteComet() {
  // Deletes the chosen record, or the list's selection when no record is chosen. It then refreshes
  // the count and clamps the index: deleting record 4 of 5 leaves count 4, so index 3 is shown. An
  // emptied database falls back to a new record.
  int i = GetListSelection(kOrbitCometList);
  if (orbitCometIndex >= 0) i = orbitCometIndex;
  DeleteCometRecord(i);
  const int count = NumComets();
  SetListChoices(GetDlgItem(Form(), kOrbitCometList), nullptr, count);
  if (i >= count) i = count - 1;
  SetPopupList(kOrbitCometTrigger, kOrbitCometList, i);
  CometRecord rec;
  if (ReadRecord(i, &rec)) {
    orbitCometIndex = i;
    ResetSkyCentre();
    OrbitFormUpdate(orbitCometIndex);
  } else {
    orbitCometIndex = 0;
    OrbitFormUpdate(-1);
  }
}

// ---- Brightest and Best Dates -----------------------------------------------------

void ShowMagList(int page) {
  // Page 3 builds Best Dates and any other page Brightest, both from all records at the working
  // date, under a wait cursor.
  magListPage = page;
  const std::vector<CometRecord> records = AllRecords();
  SetWaitCursorMode(1);
  ShowWaitCursor(1);
  cometMagList = page == 3 ? BuildBestDatesList(records, AssistantDate()) : BuildBrightestList(records, AssistantDate());
  HideWaitCursor(0);
  SetWaitCursorMode(0);
  HWND list = GetDlgItem(Form(), kOrbitMagList);
  // An empty list has one row: the reason it is empty.
  SetListChoices(list, nullptr, std::max(1, static_cast<int>(cometMagList.size())));
  // The comet chosen stays the assistant's: its row is marked where the list
  // has it.
  int chosenRow = -1;
  // Looks for the first row of the chosen record; if there is none, the selection is cleared with
  // -1.
  for (size_t i = 0; i < cometMagList.size() && chosenRow < 0; ++i)
    if (cometMagList[i].record == orbitCometIndex) chosenRow = static_cast<int>(i);
  SetListSelection(kOrbitMagList, chosenRow);
  RedrawList(list);
  ShowTime();
}

// Why the Brightest or the Best Dates list has nothing to show.
const char* EmptyMagListReason(int page) {
  // The reason depends on the database being empty before the page. The Brightest text is built
  // into a static buffer reused by every call.
  if (NumComets() == 0) return "No comet in the database.";
  if (page == 3) return "No perihelion from a month ago on.";
  static char brightest[64];
  std::snprintf(brightest, sizeof brightest, "No comet brighter than mag %g now.", kListMagnitudeLimit);
  return brightest;
}

void DrawCometMagRow(int16_t row, const Rectangle* bounds, int) {
  // Row 0 of an empty list carries the reason, matching the single row that ShowMagList gives an
  // empty list.
  if (bounds != nullptr && row == 0 && cometMagList.empty()) {
    const char* reason = EmptyMagListReason(magListPage);
    DrawTextPlain(reason, static_cast<int>(std::strlen(reason)), bounds->x + 2, bounds->y);
    return;
  }
  if (!bounds || row < 0 || row >= static_cast<int>(cometMagList.size())) return;
  const CometMagEntry& e = cometMagList[static_cast<size_t>(row)];
  CometRecord rec;
  // A row whose record can no longer be read is left blank.
  if (!ReadRecord(e.record, &rec)) return;
  const int y = bounds->y;
  int x0 = 2;
  // Best Dates rows begin with the date, and the name then starts one pixel past the width of
  // "00/00/000".
  if (magListPage == 3) {
    char date[32];
    FormatDateShort(date, sizeof date, e.day, e.month, e.year);
    DrawTextPlain(date, static_cast<int>(std::strlen(date)), bounds->x + 1, y);
    x0 = CharsWidth("00/00/000", 9) + 1;
  }
  char mag[kFormatDoubleSize];
  FormatDouble(mag, sizeof mag, e.magnitude, 1);
  // The magnitude ends at a fixed column: the name width plus a time width, SX(50) further on
  // Brightest. It is pulled in to two pixels inside the row.
  int right = x0 + CharsWidth("AAAAAAAAAAAAAAA", 15) + CharsWidth("-00h00", 6);
  if (magListPage == 4) right += SX(50);
  right = std::min(right, bounds->width - 2);
  const int n = static_cast<int>(std::strlen(mag));
  const int magLeft = right - CharsWidth(mag, n);
  DrawTextPlain(mag, n, bounds->x + magLeft, y);
  // The name ends before the magnitude: a longer one is shortened, and says so.
  char name[sizeof rec.name + 4];
  // Trailing spaces are dropped, so a padded name neither triggers shortening nor pushes the tail
  // into blanks.
  int length = static_cast<int>(strnlen(rec.name, sizeof rec.name));
  while (length > 0 && rec.name[length - 1] == ' ') --length;
  std::memcpy(name, rec.name, static_cast<size_t>(length));
  const int room = magLeft - SX(4) - x0;
  if (CharsWidth(name, length) > room) {
    // Cut in the middle: the number before and the fragment's letter after
    // ("73P/Schwas...mann-B") keep two pieces of one comet apart.
    const int tailLength = std::min(6, length / 3);
    char tail[8];
    std::memcpy(tail, name + length - tailLength, static_cast<size_t>(tailLength));
    const int fixed = CharsWidth("...", 3) + CharsWidth(tail, tailLength);
    int head = length - tailLength;
    while (head > 0 && CharsWidth(name, head) + fixed > room) --head;
    std::memcpy(name + head, "...", 3);
    std::memcpy(name + head + 3, tail, static_cast<size_t>(tailLength));
    length = head + 3 + tailLength;
  }
  DrawTextPlain(name, length, bounds->x + x0, y);
}

void CometMagEntrySelected() {
  // Picking a row makes its record the assistant's and moves the working date to the row's local
  // moment, which stops following the program. The Earth distance is drawn on the bottom line.
  const int row = GetListSelection(kOrbitMagList);
  if (row < 0 || row >= static_cast<int>(cometMagList.size())) return;
  const CometMagEntry e = cometMagList[static_cast<size_t>(row)];
  orbitCometIndex = e.record;
  // The record index is set before the read, so an unreadable row still changes orbitCometIndex.
  if (!ReadRecord(e.record, &workRecord)) return;
  SetPopupList(kOrbitCometTrigger, kOrbitCometList, e.record);
  CometRecord rec = workRecord;
  PrepareCometElements(&rec);
  // The Earth's distance at the row's moment (a best date's: the closest).
  float ra, dec, delta = 0, r, el, ph;
  ComputeCometPosition(&rec, DateTimeToJD(e.year, e.month, e.day, e.hour, e.minute, 0, currentLocation.gmtOffset),
                       rec.perihelionYear, &ra, &dec, &delta, &r, &el, &ph);
  ResetSkyCentre();
  // A row's date and time are local (a best date is the closest approach's
  // moment in local time): the assistant takes both.
  orbitYear = e.year, orbitMonth = e.month, orbitDay = e.day, orbitHour = e.hour, orbitMinute = e.minute;
  orbitFollows = false;
  ShowDate();
  ShowTime();
  char text[64];
  char number[kFormatDoubleSize];
  FormatDouble(number, sizeof number, delta, 3);
  std::snprintf(text, sizeof text, "Earth: %s (AU)   ", number);
  int width = 0, height = 0;
  ScreenSize(&width, &height);
  // In night mode the current colours are set again before the text is drawn.
  if (prefs.nightMode > 0) {
    SetForeColor(GetForeColor());
    SetBackColor(GetBackColor());
  }
  DrawTextPlain(text, static_cast<int>(std::strlen(text)), 1, height - SY(35));
}

// ---- Ephemeris ------------------------------------------------------------------------

void DrawRightAligned(const char* text, int right, int y) {
  // Right-aligns text in the small font by its measured width.
  const int n = static_cast<int>(std::strlen(text));
  DrawTextSmall(text, n, right - CharsWidth(text, n), y);
}

void OrbitDrawEphemeris() {
  // Erases only the header band SY(43) to SY(58); each data row fills its own band from SY(58) on,
  // SY(20) high.
  ShowTime();
  int width = 0, height = 0;
  ScreenSize(&width, &height);
  const Rectangle header{0, SY(43), width, SY(15)};
  EraseRectangle(&header, 0);
  if (!ReadRecord(orbitCometIndex, &workRecord)) {
    // No rows: the first says why.
    static const char kNone[] = "No comet or minor planet in the database.";
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
    DrawTextSmall(kNone, static_cast<int>(sizeof kNone - 1), SX(2), SY(58));
    return;
  }
  SetDrawFont(4);
  const int rowHeight = SY(20);
  const int count = EphemerisRowCount(height, screenScaleY);
  // Rows start at the working date and advance by DateStep; EphemerisRowCount decides how many fit
  // the screen height.
  const std::vector<OrbitEphemerisRow> rows =
      BuildEphemerisRows(workRecord, AssistantDate(), DateStep(), count, currentLocation.gmtOffset);
  const bool night = prefs.nightMode > 0;
  // The columns' right edges, measured in the font they are drawn in; when
  // the font grows faster than the screen they are drawn closer together so
  // that the last one ends inside it.
  int ends[7] = {CharsWidth("00/00/000", 9) + 1, CharsWidth(" 00h00", 6), CharsWidth(" -00h00", 7),
                 CharsWidth("-0.00 ", 6),          CharsWidth("  180\xB0", 6), CharsWidth("  Www", 5),
                 CharsWidth(" 0000.00", 8) - SX(10)};
  // Running sums turn the column widths into right edges.
  for (int k = 1; k < 7; ++k) ends[k] += ends[k - 1];
  const int lastRight = width - SX(2);
  if (ends[6] > lastRight)
    for (int k = 1; k < 7; ++k) ends[k] = ends[0] + (ends[k] - ends[0]) * (lastRight - ends[0]) / (ends[6] - ends[0]);
  const int x2 = ends[1], x3 = ends[2], x4 = ends[3], x5 = ends[4], x6 = ends[5], x7 = ends[6];
  for (size_t i = 0; i < rows.size(); ++i) {
    const OrbitEphemerisRow& row = rows[i];
    const int y = SY(58) + static_cast<int>(i) * rowHeight;
    const bool even = i % 2 == 0;
    // Alternate rows are banded: light blue by day, and half the night red level at night.
    if (night)
      Colour(even ? static_cast<uint8_t>(GetNightRedLevel() / 2) : 0, 0, 0);
    else
      Colour(even ? 180 : 255, even ? 180 : 255, even ? 250 : 255);
    const Rectangle band{0, y, width, rowHeight};
    FillRectangle(&band, 0);
    // SetForeColor returns the previous colour, which is restored at the end of the row.
    const ColorRef background = SetForeColor(night ? GetForeColor() : Ref(0, 0, 0));
    SetTextColorRef(night ? GetForeColor() : Ref(0, 0, 0));
    char text[64];
    FormatDateShort(text, sizeof text, row.day, row.month, row.year);
    DrawTextSmall(text, static_cast<int>(std::strlen(text)), 1, y);
    if (row.placed) {
      HMSToStr(text, sizeof text, row.ra);
      const size_t n = std::strlen(text);
      // Keeps all but the last three characters; text shorter than that becomes empty instead of
      // being cut before its start.
      text[n >= 3 ? n - 3 : 0] = '\0';
      DrawRightAligned(text, x2, y);
      DegToStr(text, sizeof text, row.dec);
      const size_t m = std::strlen(text);
      text[m >= 3 ? m - 3 : 0] = '\0';
      DrawRightAligned(text, x3, y);
      FormatDouble(text, sizeof text, row.magnitude, 1);
      DrawRightAligned(text, x4, y);
      FormatElongation(row.elongation, text, sizeof text);
      DrawRightAligned(text, x5, y);
      // Checked against the table size, so a row without a valid constellation leaves that column
      // blank.
      if (row.constellation >= 0 && row.constellation < kConstellationCount)
        DrawRightAligned(constellationTable[row.constellation].abbr, x6, y);
      // Three decimals below 10 AU, two above: the figure keeps the width
      // of "0.000", a space clear of the constellation ("Hya 34.25").
      FormatDouble(text, sizeof text, row.delta, row.delta >= 10.0 ? 2 : 3);
      DrawRightAligned(text, x7, y);
    }
    // Headings are drawn once, with the first row, inside the header band erased above.
    if (i == 0) {
      // Each heading ends with its column; the date's stands over the date.
      const char* const heads[] = {"Date", "Ra", "Dec", "Mag", "Elon", "Cnst", "Dist"};
      const int dateWidth = CharsWidth("00/00/00", 8);
      DrawTextSmall(heads[0], 4, 1 + std::max(0, (dateWidth - CharsWidth(heads[0], 4)) / 2), SY(45));
      for (int k = 1; k < 7; ++k) DrawRightAligned(heads[k], ends[k], SY(45));
    }
    // A day bar appears only on screens wider than SX(240) and on rows with a position. Rise,
    // transit and set are computed for the row's date at the site, and the working time is marked:
    // 21:30 gives 21.5.
    if (width > SX(240) && row.placed) {
      double rise = 0, transit = 0, set = 0;
      QuickRiseSet(row.year, row.month, row.day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
                   currentLocation.height, GetHorizonDeg(), row.ra, row.dec, &rise, &transit, &set);
      SetDrawFont(fontStd);
      const int left = x7 + 10;
      DrawDayTimeBar(left, y, std::max(1, width - 5 - left), rowHeight, static_cast<float>(orbitHour + orbitMinute / 60.0),
                     static_cast<float>(rise), static_cast<float>(transit), static_cast<float>(set));
      SetDrawFont(4);
    }
    SetForeColor(background);
  }
  SetDrawFont(fontStd);
}

// ---- 3D view ----------------------------------------------------------------------

// The scene's zoom: a display of double density shows it one step closer, so
// that the planets keep their places between names drawn twice as large.
int SceneZoom() {
  // Each doubling of horizontal screen scale adds one step: scale 2.0 adds 1, 4.0 adds 2, and 1.5
  // adds none.
  int zoom = orbit3DZoom;
  for (double scale = screenScaleX; scale >= 1.99; scale /= 2) ++zoom;
  return zoom;
}

void OrbitInit3D(int zoom) {
  // The object array is allocated once and reused until release. If allocation fails, the alert is
  // shown and the array stays null, so DrawOrbitDiagram returns without drawing.
  orbit3DZoom = std::clamp(zoom, 1, 7);
  if (!orbit3DObjects) orbit3DObjects = new (std::nothrow) Orbit3DObject[kOrbit3DCount];
  if (!orbit3DObjects) {
    ShowAlert("Can't allocate memory during initialization of 3D objects", "");
    return;
  }
  CometRecord rec;
  // With no readable record the scene is built with a null record.
  const bool have = ReadRecord(orbitCometIndex, &rec);
  float points[11][3] = {}, radec[11][2] = {};
  PlanetKeplerApprox(orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, points, radec, 2, 2, 10);
  const double jd = DateTimeToJD(orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, 0, currentLocation.gmtOffset);
  BuildOrbit3DScene(have ? &rec : nullptr, jd, points, SceneZoom(), orbit3DObjects);
}

// A double matrix as the chart's orbit pieces take it: Q24, each entry held
// within +-1.
void ToQ24(const double in[9], int32_t out[9]) {
  // Clamping first keeps rounding from pushing an entry past plus or minus one, so the conversion
  // to int32_t cannot overflow.
  for (int k = 0; k < 9; ++k) out[k] = static_cast<int32_t>(std::lround(std::clamp(in[k], -1.0, 1.0) * kQ24One));
}

void Product(const double a[9], const double b[9], double out[9]) {
  // Row-major 3 by 3 product a times b.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
}

// Clamps to plus or minus 1048576 before rounding, so a large orbit at high zoom still converts to
// int without overflow.
int Pixels(double v) { return static_cast<int>(std::lround(std::clamp(v, -1048576.0, 1048576.0))); }

}  // namespace

// The name boxes placed in the last diagram, cleared at the start of each draw.
std::vector<OrbitLabelBox> orbitLabelBoxes;

namespace {

bool Overlap(const OrbitLabelBox& a, const OrbitLabelBox& b) {
  // Edges are half-open, so boxes that only touch do not count as overlapping.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A place for an object's name on its outer side: beside it, else half a line
// lower or higher, inside the diagram and clear of the bodies and of the names
// already placed.
// Further away it would name another object: then it is left out.
bool PlaceLabel(int x, int y, int width, bool right, const Rectangle& area, const std::vector<OrbitLabelBox>& icons,
                OrbitLabelBox* out) {
  const int height = SY(12);
  // The box starts SX(6) right of the point on the right side, or ends SX(6) left of it on the
  // left. At scale 1 the tries are dy 0, +6 and -6.
  const int side = right ? x + SX(6) : x - SX(6) - width;
  for (int dy : {0, height / 2, -height / 2}) {
    const OrbitLabelBox box{side, y + dy, width, height};
    // Inside the diagram and above its line of distances.
    if (box.x < area.x || box.x + box.width > area.x + area.width || box.y < area.y ||
        box.y + box.height > area.y + area.height - SY(13))
      continue;
    bool free = true;
    // Icons are all collected before any name is placed, so a name never covers a body drawn
    // later.
    for (const OrbitLabelBox& placed : orbitLabelBoxes) free = free && !Overlap(box, placed);
    for (const OrbitLabelBox& icon : icons) free = free && !Overlap(box, icon);
    if (!free) continue;
    *out = box;
    return true;
  }
  return false;
}

}  // namespace

void DrawOrbitDiagram(DrawWindow* offscreen, const Rectangle* rectIn, const Orbit3DObject* objects, int count,
                      int angle1, int angle2, int angle3, int zoom) {
  if (!objects || !rectIn) return;
  orbitLabelBoxes.clear();
  const Rectangle rect = *rectIn;
  // Draws into the offscreen window when one is given, then copies the rectangle back to the
  // window that was current.
  DrawWindow* target = offscreen ? offscreen : GetDrawWindow();
  DrawWindow* previous = SetDrawWindow(target);
  const bool night = prefs.nightMode > 0;
  const uint8_t red = static_cast<uint8_t>(GetNightRedLevel());
  // The background is black at night and dark blue by day.
  Colour(night ? 0 : 0, 0, night ? 0 : 70);
  FillRectangle(&rect, 0);
  const int cx = (rect.x + rect.width) / 2, cy = (rect.y + rect.height) / 2;
  // The places on the screen (ProjectOrbitPoint) have the ecliptic's north up
  // at the starting angles; the orbit pieces take the same view as a turn
  // into screen x right, y down and the depth away from the viewer, which is
  // the view turned half a turn about its x axis.
  double view[9], screen[9];
  ViewMatrix(angle1, angle2, angle3, view);
  ViewMatrix(angle1 + 180.0, angle2, angle3, screen);
  const ColorRef label = night ? Ref(red, 0, 0) : Ref(200, 200, 200);
  const ColorRef planetFar = night ? Ref(203, 0, 0) : Ref(0, 0, 133);
  const ColorRef planetNear = night ? Ref(255, 0, 0) : Ref(0, 0, 203);
  const ColorRef objectFar = Ref(133, 0, 0), objectNear = Ref(204, 0, 0);
  int32_t axes[9];
  ToQ24(screen, axes);
  DrawAxisTriad(axes, SX(20), SX(70), SY(20), 0, 0, 0, 0, 0, label);
  SetTextColorRef(label);
  // The scale doubles with each zoom step: zoom 5 gives 32.
  const double scale = std::ldexp(1.0, std::clamp(zoom, 1, kOrbitSceneZoomMax));
  struct Shown {
    int index, x, y;
  };
  std::vector<Shown> shown;
  std::vector<OrbitLabelBox> icons;
  // Objects for which Orbit3DDrawn is false get no orbit, no icon and no name.
  for (int i = 0; i < std::min(count, kOrbit3DCount); ++i) {
    const Orbit3DObject& o = objects[i];
    if (!Orbit3DDrawn(o, i)) continue;
    // Object 0 has only its icon; every other object also gets its orbit, turned by the screen
    // matrix.
    if (i > 0) {
      double turned[9];
      Product(screen, o.matrix, turned);
      int32_t m[9];
      ToQ24(turned, m);
      const ColorRef far = i == 1 ? objectFar : planetFar, near = i == 1 ? objectNear : planetNear;
      if (o.kind == kOrbitEllipse && o.a > 0 && o.b > 0) {
        // The ellipse's centre lies a e from the Sun, away from the perihelion.
        const int ex = cx + Pixels(-turned[0] * o.focus * scale), ey = cy + Pixels(-turned[3] * o.focus * scale);
        // The semi-axes are capped at INT32_MAX before narrowing to int.
        const int a = static_cast<int>(std::min<int64_t>(o.a, INT32_MAX));
        const int b = static_cast<int>(std::min<int64_t>(o.b, INT32_MAX));
        // The circle's radius and the parabola's q are both passed scaled by 4096 (a << 12).
        if (a == b)
          DrawOrbitCircle(m, ex, ey, int64_t{a} << 12, 0, angle1, angle2, angle3, far, near);
        else
          DrawOrbitEllipse(m, ex, ey, a, b, 0, angle1, angle2, angle3, far, near);
      } else if (o.kind == kOrbitNearParabolic) {
        // Near e = 1 the parabola of the same perihelion follows the orbit
        // through the inner solar system, where the object is seen.
        DrawOrbitParabola(m, cx, cy, std::llround(std::min(o.q * scale * 4096.0, 1e15)), 0, angle1, angle2, angle3,
                          far, near);
      }
    }
    int x = 0, y = 0;
    // Places use the view matrix, whose ecliptic north is up at the starting angles, not the
    // screen matrix used for the orbits.
    ProjectOrbitPoint(view, o.pos, zoom, cx, cy, &x, &y);
    // Object 1 uses icon 11; the others use the icon numbered like their index.
    DrawIcon(i == 1 ? 11 : i, 0, x, y);
    // Icon boxes are 16 pixels square for object 0 and 10 for the others at scale 1; names must
    // keep clear of them.
    const int half = i == 0 ? SX(8) : SX(5);
    icons.push_back({x - half, y - half, 2 * half, 2 * half});
    shown.push_back({i, x, y});
  }
  // The names once every body is drawn, clear of the bodies and of each other.
  for (const Shown& body : shown) {
    const Orbit3DObject& o = objects[body.index];
    const int n = static_cast<int>(strnlen(o.name, sizeof o.name));
    OrbitLabelBox box{};
    // A name goes on the side away from the centre: the right side when x is at or past cx.
    if (n > 0 && PlaceLabel(body.x, body.y, CharsWidth(o.name, n), body.x >= cx, rect, icons, &box)) {
      orbitLabelBoxes.push_back(box);
      DrawTextSmall(o.name, n, box.x, box.y);
    }
  }
  // The bottom line shows object 1's distances; PlaceLabel keeps names SY(13) above it.
  const Orbit3DObject& obj = objects[1];
  char number[kFormatDoubleSize], text[64];
  FormatDouble(number, sizeof number, obj.earthDistance, 3);
  std::snprintf(text, sizeof text, "Earth (AU):%s", number);
  DrawTextPlain(text, static_cast<int>(std::strlen(text)), SX(5), rect.y + rect.height - SY(13));
  FormatDouble(number, sizeof number, obj.sunDistance, 3);
  std::snprintf(text, sizeof text, "Sun (AU):%s", number);
  DrawTextPlain(text, static_cast<int>(std::strlen(text)), SX(120), rect.y + rect.height - SY(13));
  SetDrawWindow(previous);
  if (offscreen && previous) CopyRectangle(offscreen, previous, &rect, rect.x, rect.y, 0);
}

namespace {

void DrawOrbitDiagram() {
  // Draws with the form's own offscreen window, rectangle, objects, angles and density-adjusted
  // zoom.
  DrawOrbitDiagram(orbitOffscreen, &orbitDiagramRect, orbit3DObjects, kOrbit3DCount, orbitViewAngles[0],
                   orbitViewAngles[1], orbitViewAngles[2], SceneZoom());
}

// ---- Sky view -----------------------------------------------------------------------

void CentreOn(const SelectionRecord& r) {
  int32_t x = 0, y = 0, z = 0;
  // The azimuth is measured from the y axis toward x: x 0 with y positive gives 0, and x negative
  // with y 0 gives -90, stored as 270.
  EqToHorFixed(static_cast<FixAngle>(r.ra * hourToFix), static_cast<FixAngle>(r.dec * degToFix), &x, &y, &z);
  // The field's longitude as the chart measures it.
  double az = std::atan2(static_cast<double>(x), static_cast<double>(y)) * 180.0 / 3.14159265358979323846;
  if (az < 0) az += 360.0;
  skyAzimuth = static_cast<float>(az);
  // z divided by 2^24 gives the altitude's sine, clamped to plus or minus one so asin stays
  // defined.
  skyAltitude = static_cast<float>(std::asin(std::clamp(z / 16777216.0, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
}

void OrbitSkyView(int index) {
  CometRecord rec;
  // Does nothing without a readable record or the sky record buffer.
  if (!ReadRecord(index, &rec) || !skyRecords) return;
  // The Sun and the Moon seen from the site.
  const Site site = ProgramSite();
  Options fromSite = ProgramOptions();
  fromSite.correctionMode = kCorrectionTopocentric;
  for (int b = 0; b < 2; ++b) {
    BodyData data{};
    // The Sun and Moon are computed topocentrically, at local midnight of the working date.
    GetBodyData(&data, b, site, LocalInstant(site, orbitYear, orbitMonth, orbitDay, 0, 0, 0, fromSite), fromSite);
    SelectionRecord& s = skyRecords[b];
    s = SelectionRecord{};
    std::snprintf(s.label, sizeof s.label, "%s", b == 0 ? "Sun" : "Moon");
    s.number = b;
    s.index = static_cast<int16_t>(b);
    s.catalog = 45;
    s.kind = 27;
    s.ra = static_cast<float>(data.ra);
    s.dec = static_cast<float>(data.dec);
    s.size1 = s.size2 = static_cast<int16_t>(data.diameter);
  }
  PrepareCometElements(&rec);
  int y = orbitYear, mo = orbitMonth, d = orbitDay;
  // Thirteen comet positions at local midnight, DateStep days apart: with a 7-day step they cover
  // days 0 to 84. Labels keep at most 14 characters of the date.
  for (int k = 0; k < 13; ++k) {
    SelectionRecord& s = skyRecords[2 + k];
    s = SelectionRecord{};
    float ra = 0, dec = 0, delta, r, el, ph;
    const double jd = DateTimeToJD(y, mo, d, 0, 0, 0, currentLocation.gmtOffset);
    ComputeCometPosition(&rec, jd, y, &ra, &dec, &delta, &r, &el, &ph);
    char date[32];
    FormatDate(date, sizeof date, d, mo, y);
    std::snprintf(s.label, sizeof s.label, "%.14s", date);
    s.number = index;
    s.index = 11;
    s.catalog = 12;
    s.kind = static_cast<int16_t>(rec.kind);
    s.constellation = static_cast<int16_t>(GetConstellation(ra, dec, jd));
    s.ra = ra;
    s.dec = dec;
    s.category = 12;
    AddDays(&y, &mo, &d, DateStep());
  }
  // Centres only when no centre is set, so a dragged or zoomed view keeps its place between
  // updates.
  if (skyAzimuth == 0 && skyAltitude == 0) CentreOn(skyRecords[skyFoundIndex >= 0 && skyFoundIndex < 15 ? skyFoundIndex : 6]);
  ProjectObjectList(skyRecords, 15);
  selectionListCount = SetKindFilter(0, skyRecords, 15);
  prefs.chartObjDrilldown = 1;
  Rectangle area = orbitDiagramRect;
  // The final argument is 1 here and in OrbitPenUp, and 0 during a drag.
  skyFoundIndex = DrawSkyField(skyRecords, 15, &area, orbitOffscreen, skyZoom, skyAzimuth, skyAltitude, 1);
  orbitTapX = orbitDiagramRect.x + orbitDiagramRect.width / 2;
  orbitTapY = orbitDiagramRect.y + orbitDiagramRect.height / 2;
}

void SkyViewZoom(int level) {
  // Before zooming, the sky point under the tap, or under the centre, becomes the new centre. If
  // ScreenToSkyFixed fails, the old centre stays.
  FixAngle ra = 0, dec = 0;
  if (ScreenToSkyFixed(orbitTapX, orbitTapY, &ra, &dec)) {
    int32_t x = 0, y = 0, z = 0;
    EqToHorFixed(ra, dec, &x, &y, &z);
    double az = std::atan2(static_cast<double>(x), static_cast<double>(y)) * 180.0 / 3.14159265358979323846;
    if (az < 0) az += 360.0;
    skyAzimuth = static_cast<float>(az);
    skyAltitude = static_cast<float>(std::asin(std::clamp(z / 16777216.0, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
  }
  skyZoom = std::clamp(level, 0, kFovCount - 1);
  SetChartFontSizes(skyZoom);
  OrbitFormUpdate(orbitCometIndex);
  orbitTapX = orbitDiagramRect.x + orbitDiagramRect.width / 2;
  orbitTapY = orbitDiagramRect.y + orbitDiagramRect.height / 2;
}

// ---- pages --------------------------------------------------------------------------

void ShowPageControls(int page) {
  // Hides every page control and data label, then shows the page's set. The Data page shows the
  // name field only for a new record.
  HWND form = Form();
  for (int id : kPageControls) Show(form, id, 0);
  for (int id = kDataLabelFirst; id <= kDataLabelLast; ++id) Show(form, id, 0);
  std::vector<int> shown;
  switch (page) {
    case 0: shown = {kOrbitDate, kOrbitTime, kOrbitClock, kOrbitStepTrigger, kOrbitZoomIn, kOrbitZoomOut}; break;
    case 1: shown = {kOrbitDate, kOrbitTime, kOrbitClock, kOrbitStepTrigger, kOrbitFovTrigger}; break;
    case 2: shown = {kOrbitDate, kOrbitTime, kOrbitClock, kOrbitStepTrigger}; break;
    case 3:
    case 4: shown = {kOrbitMagList, kOrbitDate, kOrbitTime, kOrbitClock, kOrbitStepTrigger}; break;
    default:
      shown = {kOrbitYearField, kOrbitMonthField, kOrbitDayField, kOrbitDistanceField, kOrbitEField,
               kOrbitPeriField, kOrbitNodeField, kOrbitInclField, kOrbitMagField, kOrbitSave,
               kOrbitDelete,    kOrbitNew,        kOrbitSync,     kOrbitImport};
      for (int id = kDataLabelFirst; id <= kDataLabelLast; ++id) shown.push_back(id);
      if (orbitCometIndex < 0) shown.push_back(kOrbitNameField);
      break;
  }
  for (int id : shown) Show(form, id, 1);
}

}  // namespace

bool WithinTapThreshold(int dx, int dy) {
  // The limit is 4 times the scale truncated to int: at scales 1 and 1.5 it is 4, so moves of up
  // to 3 pixels each way still count as a tap.
  const int limit = 4 * static_cast<int>(screenScaleX);
  return std::abs(dx) < limit && std::abs(dy) < limit;
}

int OrbitFormUpdate(int index) {
  // Always returns 1; without a form it changes nothing.
  HWND form = Form();
  if (!form) return 1;
  SetListChoices(GetDlgItem(form, kOrbitCometList), nullptr, NumComets());
  CometRecord rec;
  // The popup shows "<New>" for a negative index and the record for a readable one; otherwise its
  // label is left as it was.
  if (index < 0)
    SetPopupLabel(kOrbitCometTrigger, "<New>");
  else if (ReadRecord(index, &rec))
    SetPopupList(kOrbitCometTrigger, kOrbitCometList, index);
  SetPopupList(kOrbitPageTrigger, kOrbitPageList, orbitPage);
  ShowDate();
  ShowTime();
  int width = 0, height = 0;
  ScreenSize(&width, &height);
  orbitDiagramRect = Rectangle{0, SY(46), width, height - SY(68)};
  const int page = std::clamp(static_cast<int>(orbitPage), 0, 5);
  // Pages 3 and 4 always erase, pages 0 and 1 only when orbitEraseOnUpdate is set. The ephemeris
  // erases its own header and the Data page is left as drawn.
  if ((page <= 1 && orbitEraseOnUpdate) || page >= 3) EraseForm();
  BindFormAsDrawTarget(form);
  ShowPageControls(page);
  if (page <= 4) SetPopupList(kOrbitStepTrigger, kOrbitStepList, dateStepIndex);
  if (page == 1) SetPopupList(kOrbitFovTrigger, kOrbitFovList, skyZoom);
  switch (page) {
    case 0:
      OrbitInit3D(orbit3DZoom);
      DrawOrbitDiagram();
      break;
    case 1:
      // The chart's time is set to the working moment before the sky field is computed.
      SetChartTime(1, orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, orbitSecond, 0);
      OrbitSkyView(index);
      break;
    case 2: OrbitDrawEphemeris(); break;
    case 3:
    case 4: ShowMagList(page); break;
    default: OrbitEditComet(index); break;
  }
  return 1;
}

void OrbitStepDate(int days) {
  // Repeats the step while an arrow key is held, redrawing each time, then flushes key events so
  // the queued repeats do not step again.
  orbitFollows = false;
  do {
    AddDays(&orbitYear, &orbitMonth, &orbitDay, days);
    ShowDate();
    ResetSkyCentre();
    OrbitFormUpdate(orbitCometIndex);
  } while (IsArrowKeyDown());
  FlushKeyEvents();
}

void OrbitKeyDown(int key) {
  // Keys are Windows virtual keys: Page Up (33) and Down arrow (40) go to the next record, Page
  // Down (34) and Up arrow (38) to the previous one, Left (37) and Right (39) step the date.
  orbitEraseOnUpdate = 0;
  // With an empty database last is 0, so the index stays at 0.
  const int last = std::max(0, NumComets() - 1);
  switch (key) {
    case 33:
    case 40:
      orbitCometIndex = std::min(orbitCometIndex + 1, last);
      OrbitFormUpdate(orbitCometIndex);
      break;
    case 34:
    case 38:
      orbitCometIndex = std::max(orbitCometIndex - 1, 0);
      OrbitFormUpdate(orbitCometIndex);
      break;
    case 37:
      ResetSkyCentre();
      OrbitStepDate(-DateStep());
      break;
    case 39:
      ResetSkyCentre();
      OrbitStepDate(DateStep());
      break;
    default: break;
  }
  orbitEraseOnUpdate = 1;
}

void OrbitPenDown(int x, int y) {
  // A press inside the diagram on pages 0 and 1 resets the zoom anchor to the diagram's middle;
  // every press clears penMoved.
  dragX0 = x, dragY0 = y;
  if (orbitPage <= 1 && x >= orbitDiagramRect.x && x < orbitDiagramRect.x + orbitDiagramRect.width &&
      y >= orbitDiagramRect.y && y < orbitDiagramRect.y + orbitDiagramRect.height) {
    orbitTapX = orbitDiagramRect.x + orbitDiagramRect.width / 2;
    orbitTapY = orbitDiagramRect.y + orbitDiagramRect.height / 2;
  }
  penMoved = false;
}

void Orbit3DDrag(int x, int y) {
  // Two degrees per pixel, wrapped into 0..359: 350 + 20 gives 10, and -20 gives (-20 % 360 + 360)
  // % 360 = 340.
  orbitViewAngles[0] = ((orbitViewAngles[0] + 2 * (y - dragY0)) % 360 + 360) % 360;
  orbitViewAngles[2] = ((orbitViewAngles[2] + 2 * (x - dragX0)) % 360 + 360) % 360;
  dragX0 = x, dragY0 = y;
  DrawOrbitDiagram();
}

void SkyViewDrag(int x, int y) {
  // Moves stay ignored until the first move past the tap threshold; after that every move drags.
  if (WithinTapThreshold(x - dragX0, y - dragY0) && !penMoved) return;
  const double fov = ChartZoomFov(skyZoom);
  // The rate is the field of view per 120 scaled pixels: a 60-degree field at scale 1 moves 0.5
  // degrees per pixel.
  const double rateX = fov / std::max(1, static_cast<int>(120 * screenScaleX));
  const double rateY = fov / std::max(1, static_cast<int>(120 * screenScaleY));
  double az = skyAzimuth + (x - dragX0) * rateX;
  while (az >= 360.0) az -= 360.0;
  while (az < 0.0) az += 360.0;
  skyAzimuth = static_cast<float>(az);
  skyAltitude = static_cast<float>(std::clamp(skyAltitude + (y - dragY0) * rateY, -90.0, 90.0));
  dragX0 = x, dragY0 = y;
  penMoved = true;
  Rectangle area = orbitDiagramRect;
  if (skyRecords) skyFoundIndex = DrawSkyField(skyRecords, 15, &area, orbitOffscreen, skyZoom, skyAzimuth, skyAltitude, 0);
}

void EphemerisDrag(int x, int y) {
  (void)x;
  // Only a non-zero day count changes the date and stops following; the row origin advances on
  // every move.
  const int days = EphemerisDragDays(DateStep(), dragY0, y);
  if (days != 0) {
    AddDays(&orbitYear, &orbitMonth, &orbitDay, days);
    orbitFollows = false;
  }
  dragY0 = y;
  ShowDate();
  OrbitDrawEphemeris();
}

void OrbitPenMove(int x, int y) {
  switch (orbitPage) {
    case 0: Orbit3DDrag(x, y); break;
    case 1: SkyViewDrag(x, y); break;
    case 2: EphemerisDrag(x, y); break;
    case 5:
      // On the Data page a horizontal drag of 4 pixels or more steps one record, right to the next
      // and left to the previous, clamped to the database.
      if (std::abs(x - dragX0) >= 4) {
        const int last = NumComets() - 1;
        const int next = std::clamp(orbitCometIndex + (x > dragX0 ? 1 : -1), 0, std::max(0, last));
        dragX0 = x, dragY0 = y;
        if (next != orbitCometIndex) {
          orbitCometIndex = next;
          OrbitFormUpdate(orbitCometIndex);
        }
      }
      break;
    default: break;
  }
}

bool OrbitPenUp(int x, int y) {
  // The return value tells OrbitMessage whether to end the paint cycle. On the sky page a drag
  // ends with a full redraw, while a tap hit-tests and becomes the zoom anchor.
  if (orbitPage == 1 && skyRecords) {
    if (penMoved) {
      Rectangle area = orbitDiagramRect;
      skyFoundIndex = DrawSkyField(skyRecords, 15, &area, orbitOffscreen, skyZoom, skyAzimuth, skyAltitude, 1);
      return true;
    }
    skyFoundIndex = FindObjectAt(skyRecords, 15, &orbitDiagramRect, x, y, skyZoom);
    orbitTapX = x, orbitTapY = y;
    return true;
  }
  return penMoved;
}

void Orbit3DZoomStep(int delta) {
  // Rebuilds the scene at the new zoom before drawing, since the scene is built for one zoom.
  orbit3DZoom = std::clamp(orbit3DZoom + delta, 1, 7);
  OrbitInit3D(orbit3DZoom);
  DrawOrbitDiagram();
}

namespace {

void OrbitHelp() {
  static const char* const kHelp[6][2] = {
      {"\x95 Drag your stylus on the screen to change 3D view,\n\x95 Use + and - button to zoom in and out,",
       "\x95 Select date step and use left/right keys to animate the chart."},
      {"\x95 Drag your stylus on the screen to rotate the view,\n\x95 Use the Field Of View list to zoom in and out.",
       ""},
      {"\x95 Select a comet in the list to display its ephemeris,\n\x95 Use Up and Down keys to change comet,",
       "\x95 Select date step and use left/right PDA keys to change the start date."},
      {"\x95 Display for each Comet and Asteroid display the date when they are the brightest.", ""},
      {"\x95 Display the Comets and Asteroid list sorted from the brightest to faintest magnitude computed for the "
       "selected date.",
       ""},
      {"\x95 Select a comet in the list to display its orbital information.", ""},
  };
  // Clamped so an out-of-range page cannot index past the texts.
  const int page = std::clamp(static_cast<int>(orbitPage), 0, 5);
  ShowAlert(kHelp[page][0], kHelp[page][1]);
}

void OrbitUpdateFromNetwork(int mode) {
  // The form redraws only when UpdateComets reports success; the network flag is cleared either
  // way.
  if (CheckInternetConnection()) {
    if (UpdateComets(mode)) OrbitFormUpdate(orbitCometIndex);
  } else {
    ShowNetworkProblem();
  }
  SetNetworkUp(0);
}

}  // namespace

void OrbitFormHandleEvent(int id) {
  switch (id) {
    case kOrbitPageList: {
      const int page = GetListSelection(kOrbitPageList);
      // An invalid selection keeps the page but still redraws it.
      if (page >= 0 && page <= 5) orbitPage = page;
      OrbitFormUpdate(orbitCometIndex);
      break;
    }
    case kOrbitCometList: {
      const int row = GetListSelection(kOrbitCometList);
      CometRecord rec;
      // A row counts only if its record reads, so an empty database leaves the choice unchanged.
      if (ReadRecord(row, &rec)) {
        orbitCometIndex = row;
        ResetSkyCentre();
        OrbitFormUpdate(orbitCometIndex);
      }
      break;
    }
    case kOrbitStepList: {
      const int row = GetListSelection(kOrbitStepList);
      if (row >= 0 && row < 9) dateStepIndex = row;
      ResetSkyCentre();
      OrbitFormUpdate(orbitCometIndex);
      break;
    }
    case kOrbitFovList: {
      const int row = GetListSelection(kOrbitFovList);
      // A negative row or the current zoom is ignored.
      if (row >= 0 && row != skyZoom) SkyViewZoom(row);
      break;
    }
    case kOrbitMagList: CometMagEntrySelected(); break;
    case kOrbitZoomIn: Orbit3DZoomStep(1); break;
    case kOrbitZoomOut: Orbit3DZoomStep(-1); break;
    case kOrbitDate:
    case kOrbitTime: {
      FormMoment m{OrbitMoment(), orbitFollows};
      // false: the form went while the box was up.
      if (!m.Edit()) break;
      SetOrbitMoment(m);
      SetChartTime(prefs.chartType > 2 ? 1 : 0, orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, orbitSecond, 1);
      ResetSkyCentre();
      if (id == kOrbitTime) ShowTime();
      OrbitFormUpdate(orbitCometIndex);
      break;
    }
    // Takes the clock's moment into the assistant and the chart, then redraws.
    case kOrbitClock: {
      FormMoment m;
      m.SetToClock();
      SetOrbitMoment(m);
      SetChartTime(prefs.chartType > 2 ? 1 : 0, orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, orbitSecond, 1);
      ShowDate();
      OrbitFormUpdate(orbitCometIndex);
      break;
    }
    case kOrbitInfo: {
      // The object information shows the comet at the assistant's date, as
      // its own moment.
      HandObjInfoMoment(OrbitMoment());
      currentSelection = -1;
      ObjectRecord object{};
      object.catalog = 12;
      // The number is the comet list's selected row plus one: row 0 gives number 1.
      object.number = GetListSelection(kOrbitCometList) + 1;
      object.kind = 13;
      SetInfoObject(&object, 12);
      SwitchToForm(kObjectInfoFormId);
      break;
    }
    case kOrbitImport: OrbitUpdateFromNetwork(3); break;
    case kOrbitSync: OrbitUpdateFromNetwork(2); break;
    case kOrbitHelp: OrbitHelp(); break;
    case kOrbitClose: GoBackForm(); break;
    case kOrbitSave: OrbitSaveComet(); break;
    case kOrbitNew: OrbitNewComet(); break;
    case kOrbitDelete: OrbitDeleteComet(); break;
    default: break;
  }
}

namespace {

void DrawCometListRow(int16_t index, const Rectangle* bounds, int) {
  CometRecord rec;
  // Draws the kind's symbol and the name; an unreadable index leaves the row blank.
  if (!bounds || !ReadRecord(index, &rec)) return;
  DrawObjectSymbol(static_cast<int>(rec.kind), 0, bounds->x + SX(8), bounds->y + SY(8));
  DrawTextPlain(rec.name, static_cast<int>(strnlen(rec.name, sizeof rec.name)), bounds->x + SX(18), bounds->y);
}

// The page popup is as wide as its longest name and the arrow before it, up
// to the info button.
void FitPageTrigger(HWND form) {
  // Needs (arrow width + 2) times the scale, plus the widest name, plus SX(4): arrow 7, scale 2,
  // widest 80 and SX(4) 8 give 106. The popup only grows, never past the info button.
  HWND trigger = GetDlgItem(form, kOrbitPageTrigger);
  HWND info = GetDlgItem(form, kOrbitInfo);
  if (trigger == nullptr || info == nullptr) return;
  Dc* dc = GetDC(trigger);
  if (dc == nullptr) return;
  int widest = 0;
  for (const char* name : kPageNames)
    widest = std::max(widest, static_cast<int>(GetTextExtent(dc, name, static_cast<int>(std::strlen(name))).cx));
  ReleaseDC(trigger, dc);
  const DrawWindow* arrow = KeptResourcePicture(kPopupArrowBitmap);
  const Rect r = GetWindowRect(trigger);
  const int need = static_cast<int>(((arrow ? arrow->width : 0) + 2) * screenScaleX) + widest + SX(4);
  const int room = GetWindowRect(info).left - SX(2) - r.left;
  const int width = std::min(need, room);
  if (width > RectWidth(r)) MoveObject(form, kOrbitPageTrigger, 0, 0, width - RectWidth(r), 0);
}

void OrbitSetUp(HWND form) {
  // Each list is filled from its last name to its first. Selected rows are read back as orbitPage,
  // dateStepIndex and skyZoom, so the list order must match the arrays.
  orbitForm = form;
  for (int i = 5; i >= 0; --i) AddListItem(form, kOrbitPageList, kPageNames[i]);
  InitPopup(form, kOrbitPageTrigger, kOrbitPageList, -1, 6, 0);
  FitPageTrigger(form);
  InitPopup(form, kOrbitCometTrigger, kOrbitCometList, 110, 12, 1);
  SetPopupDrawFunc(form, kOrbitCometTrigger, DrawCometListRow);
  for (int id : kButtons) InitButton(form, id, -1, 0, 0);
  for (int i = kFovCount - 1; i >= 0; --i) AddListItem(form, kOrbitFovList, kFovNames[i]);
  InitPopup(form, kOrbitFovTrigger, kOrbitFovList, -1, 7, 0);
  for (int i = 8; i >= 0; --i) AddListItem(form, kOrbitStepList, kStepNames[i]);
  InitPopup(form, kOrbitStepTrigger, kOrbitStepList, -1, 9, 0);
  for (int id : kEditFields) InitLabel(form, id, 0);  // a tap opens the text entry box
  InitLabel(form, kOrbitDate, 0);
  InitLabel(form, kOrbitTime, 0);
  InitList(form, kOrbitMagList, 0, -1, 1);
  // The element names in the small font, so that the longest fit beside their fields.
  if (smallFont != nullptr)
    for (int id = kDataLabelFirst; id <= kDataLabelLast; ++id)
      if (HWND label = GetDlgItem(form, id)) SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(smallFont), 0);
}

void OrbitLayout(HWND form, int width, int height) {
  // Bottom buttons move down by dy, and bottom controls on the right move by both. Popup lists and
  // the top buttons move right, the comet list grows by half the height beyond SY(240), and the
  // magnitude list grows by both deltas.
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kOrbitClose, kOrbitSync, kOrbitImport, kOrbitSave, kOrbitNew, kOrbitDelete}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kOrbitDate, kOrbitStepTrigger, kOrbitFovTrigger, kOrbitTime, kOrbitClock, kOrbitZoomIn, kOrbitZoomOut})
    MoveObject(form, id, dx, dy, 0, 0);
  for (int id : {kOrbitStepList, kOrbitFovList, kOrbitHelp, kOrbitInfo}) MoveObject(form, id, dx, 0, 0, 0);
  MoveObject(form, kOrbitCometList, 0, 0, 0, std::max(0, height - SY(240)) / 2);
  MoveObject(form, kOrbitMagList, 0, 0, dx, dy);
}

void OrbitFormInit() {
  // Runs as the form's draw. It saves the chart preferences once, forces chart type 2 without
  // object names while open, and allocates zeroed sky records. It recreates the offscreen window
  // at screen size on every call, then draws.
  SetChartTracks(1);
  if (!settingsSaved) {
    savedChartType = prefs.chartType;
    savedChartObjNames = prefs.chartObjNames;
    settingsSaved = true;
  }
  SetChartTime(prefs.chartType > 2 ? 1 : 0, orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, 0, 1);
  prefs.chartType = 2;
  prefs.chartObjNames = 0;
  ResetSkyCentre();
  SetChartFontSizes(skyZoom);
  if (!skyRecords) skyRecords = new (std::nothrow) SelectionRecord[15]();
  int width = 0, height = 0;
  ScreenSize(&width, &height);
  if (orbitOffscreen) DeleteDrawWindow(orbitOffscreen);
  int error = 0;
  orbitOffscreen = CreateDibWindow(width, height, 16, &error);
  if (!orbitOffscreen) ShowAlert("Can't allocate offscreen window", "");
  ShowObject(Form(), kOrbitClose);
  OrbitFormUpdate(orbitCometIndex);
}

void OrbitFormRelease() {
  // Restores the saved preferences, frees the buffers, and reapplies the program's own selection
  // filter, which OrbitSkyView replaced.
  SetChartTracks(0);
  if (settingsSaved) {
    prefs.chartObjNames = savedChartObjNames;
    prefs.chartType = savedChartType;
    settingsSaved = false;
  }
  if (orbitOffscreen) DeleteDrawWindow(orbitOffscreen);
  orbitOffscreen = nullptr;
  delete[] orbit3DObjects;
  orbit3DObjects = nullptr;
  delete[] skyRecords;
  skyRecords = nullptr;
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
}

void OrbitReleaseControls(HWND form) {
  // Clears orbitForm last, so later updates see no form and return.
  OrbitFormRelease();
  for (int id : kButtons) ReleaseControl(form, id);
  for (int id : kEditFields) ReleaseControl(form, id);
  for (int id : {static_cast<int>(kOrbitTitle), static_cast<int>(kOrbitPageTrigger),
                 static_cast<int>(kOrbitCometTrigger), static_cast<int>(kOrbitFovTrigger),
                 static_cast<int>(kOrbitStepTrigger), static_cast<int>(kOrbitMagList),
                 static_cast<int>(kOrbitDate), static_cast<int>(kOrbitTime)})
    ReleaseControl(form, id);
  orbitRedraw = 1;
  orbitForm = nullptr;
}

bool OrbitCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as Close.
  if (id == cmdTitleTap) id = kOrbitClose;
  if (listId != 0) {
    // A magnitude list pick draws only the distance line over the current view. Other list picks
    // free the saved screen and erase first, because the whole form redraws.
    if (listId == kOrbitMagList) {
      BindFormAsDrawTarget(form);
      OrbitFormHandleEvent(listId);
      PaintCycleEnd();
      return true;
    }
    FreeSavedScreen();
    EraseForm();
    OrbitFormHandleEvent(listId);
    PaintCycleEnd();
    return true;
  }
  BindFormAsDrawTarget(form);
  OrbitFormHandleEvent(id);
  PaintCycleEnd();
  return true;
}

void OrbitLabelTap(HWND form, int labelId) {
  // Edit labels save the screen and open a text box: 31 characters for the name, 15 for a number.
  // Date and time labels open the moment box.
  if (std::find(std::begin(kEditFields), std::end(kEditFields), labelId) != std::end(kEditFields)) {
    BindFormAsDrawTarget(form);
    SaveScreen();
    EditFieldInDialog(form, labelId, labelId == kOrbitNameField ? "Name:" : "Value:",
                      labelId == kOrbitNameField ? 31 : 15);
    return;
  }
  if (labelId != kOrbitDate && labelId != kOrbitTime) return;
  EraseForm();
  OrbitFormHandleEvent(labelId);
  PaintCycleEnd();
}

bool OrbitMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Only Page Up, Page Down and the four arrows are taken; other keys are left to the default
      // handling.
      if (key != 33 && key != 34 && (key < 37 || key > 40)) return false;
      BindFormAsDrawTarget(form);
      OrbitKeyDown(key);
      PaintCycleEnd();
      *result = 0;
      return true;
    }
    case WM_LBUTTONDOWN:
      OrbitPenDown(GetXLParam(lParam), GetYLParam(lParam));
      penDown = true;
      *result = 0;
      return true;
    case WM_MOUSEMOVE:
      // A move counts only while a press that began in this form is held.
      if (!penDown || !(wParam & MK_LBUTTON)) return false;
      BindFormAsDrawTarget(form);
      OrbitPenMove(GetXLParam(lParam), GetYLParam(lParam));
      PaintCycleEnd();
      *result = 0;
      return true;
    case WM_LBUTTONUP:
      if (penDown) {
        BindFormAsDrawTarget(form);
        if (OrbitPenUp(GetXLParam(lParam), GetYLParam(lParam))) PaintCycleEnd();
      }
      penDown = false;
      *result = 0;
      return true;
    default: return false;
  }
}

// The assistant's date at each activation: the program's moment after a
// change of the program's state or while it follows it; a date of its own
// stays. The page, the record, the step and the views are the user's.
void OrbitRefresh(bool changed) {
  // A year of -1 forces following, so the first activation takes the program's moment.
  FormMoment m{OrbitMoment(), orbitFollows || orbitYear == -1};
  m.Refresh(changed, true);
  SetOrbitMoment(m);
}

// Row drawers for the two owner-data lists.
const FormListRows kOrbitRows[] = {{kOrbitMagList, DrawCometMagRow}, {kOrbitCometList, DrawCometListRow}};

// Connects the form's hooks: set-up, layout, draw, commands, label taps, messages, release and
// refresh.
const FormDesc kOrbitForm{
    .formId = kOrbitAssistantFormId,
    .dialog = &kOrbitTemplate,
    .titleId = kOrbitTitle,
    .title = "OrbitAssistant",
    .redraw = &orbitRedraw,
    .activate = &orbitActivate,
    .setUp = OrbitSetUp,
    .layout = OrbitLayout,
    .history = true,
    .draw = OrbitFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = OrbitCommand,
    .labelTap = OrbitLabelTap,
    .listRows = kOrbitRows,
    .message = OrbitMessage,
    .release = OrbitReleaseControls,
    .shows = kShowsProgramState,
    .refresh = OrbitRefresh,
};

}  // namespace

// Registers the orbit assistant's description with the form manager.
void RegisterOrbitAssistantForm() { RegisterForm(kOrbitForm); }
