#include "satellite/ui/sat_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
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
#include "astro/calendar.h"
#include "astro/numtext.h"
#include "catalog/database.h"
#include "catalog/memo.h"
#include "catalog/records.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "satellite/flare.h"
#include "satellite/satpos.h"
#include "satellite/ui/sat_search.h"
#include "satellite/ui/sat_sky.h"
#include "chart/colors.h"
#include "chart/helpers.h"
#include "chart/view.h"
#include "satellite/ui/sat_update.h"
#include "solarsys/sphere.h"
#include "app/widgets.h"

using namespace platform;

int satelliteViewMode = 0;
int currentSatelliteIndex = -1;
int satYear = -1, satMonth = 1, satDay = 1, satHour = 0, satMinute = 0, satSecond = 0;
int satClockMode = 0;
int satGlobeLon = 0, satGlobeLat = 0;

void FormatDayAndMonth(int day, int month, char* out, int size);

namespace {

int satRedraw = 0;
ShellActivateInfo satActivate;
bool clockRunning = false;  // a view, date or clock choice started the clock
// The form's date and time is its own (set in its date box, by its Now or
// its clock, or brought to a chosen event): it stays until the program's
// moment, place or preferences change. Otherwise it is the program's moment,
// taken again at each opening.
bool ownMoment = false;
// What the rows in passList were searched for: the view, and for the Pass
// and Transit views the satellite (-1: nothing).
int listView = -1, listSatellite = -1;
SatelliteRecord formSatellite;
SatElements formElements;
SatPassRecord formRows[kMaxPassRows];

constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

const char* const kViewRows[] = {"Info", "Sky View", "Pass", "Next", "Flare", "Transit", "Globe", "Data"};
const char* const kClockRows[] = {"Clock", "Track", "+1'", "+2'", "+5'", "+10'"};
const char* const kFieldRows[] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0", "45\xB0", "30\xB0",
                                  "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0"};
const char* const kSpanRows[] = {"Auto", "30s", "1mn", "2mn", "3mn"};
// Every entry asks for the satellite in sunlight at the pass's rise or set;
// "Visible" also for a dark sky.
const char* const kElevationRows[] = {"Visible",        "Sunlit >5\xB0",  "Sunlit >10\xB0", "Sunlit >15\xB0",
                                      "Sunlit >20\xB0", "Sunlit >25\xB0", "Sunlit >30\xB0", "Sunlit >35\xB0",
                                      "Sunlit >40\xB0", "Sunlit >45\xB0"};
const char* const kHelp[8][2] = {
    {"\x95 Display the position and the path of the selected satellite on the earth.\n",
     "All displayed times are local times."},
    {"\x95 Display the position and the path of the selected satellite in the sky.", ""},
    {"\x95 List the next passage of one satellite over your location.", ""},
    {"\x95 List the next satellites visible over your location.", ""},
    {"\x95 List, if any, the visible Iridium satellite Flares visible from your location in the next 24h.\n",
     "\x95 Computation can take several minutes."},
    {"\x95 List, if any, the transit of a satellite in front of the moon and visible from your location in the "
     "next 20 days.\n",
     "\x95 Computation can take several minutes."},
    {"\x95 Display the position and path of the selected satellite on the earth.", ""},
    {"\x95 Display the TLE information of the selected satellite.", ""},
};

const DialogItem kSatItems[] = {
    {kButtonClass, "SatellitesAssistant", kSatTitle, kVis, 0, 0, 80, 10},
    {kButtonClass, "", kSatViewTrigger, kVis, 84, 0, 40, 10},
    {kListViewClass, "", kSatViewList, kListStyle, 84, 0, 40, 80},
    {kButtonClass, "Inf", kSatInfoButton, kVis, 126, 0, 11, 10},
    {kButtonClass, "", kSatSatelliteTrigger, kVis, 2, 15, 80, 10},
    {kListViewClass, "", kSatSatelliteList, kRowListStyle, 2, 15, 90, 120},
    {kButtonClass, "", kSatElevationTrigger, 0, 84, 15, 52, 10},
    {kListViewClass, "", kSatElevationList, kListStyle, 84, 15, 52, 90},
    {kListViewClass, "", kSatRowList, kRowListStyle, 1, 33, 136, 100},
    {kStaticClass, "", kSatLine1Label, kField, 2, 36, 134, 20},
    {kStaticClass, "", kSatLine2Label, kField, 2, 88, 134, 20},
    // The bottom row, in the bottom band; its popup lists open above it.
    // The back button, the sky view's field and span, the date and the local
    // time ("21:30 LT") share the row up to the Now button: each as wide as
    // its widest text.
    {kButtonClass, "<", kSatBackButton, kVis, 1, 184, 11, 11},
    {kButtonClass, "", kSatClockTrigger, kVis, 17, 184, 26, 10},
    {kListViewClass, "", kSatClockList, kListStyle, 17, 124, 30, 60},
    {kButtonClass, "", kSatFieldTrigger, 0, 12, 184, 23, 10},
    {kListViewClass, "", kSatFieldList, kListStyle, 12, 94, 30, 90},
    {kButtonClass, "", kSatSpanTrigger, 0, 35, 184, 22, 10},
    {kListViewClass, "", kSatSpanList, kListStyle, 35, 134, 30, 50},
    {kButtonClass, "Sky", kSatRowButton, 0, 17, 184, 16, 11},
    {kStaticClass, "", kSatDateLabel, kField, 57, 184, 38, 10},
    {kStaticClass, "", kSatTimeLabel, kField, 96, 184, 30, 10},
    {kButtonClass, "Now", kSatNowButton, kVis, 127, 184, 10, 11},
    {kButtonClass, "Memo", kSatMemoButton, 0, 17, 184, 26, 11},
    {kButtonClass, "Sync", kSatSyncButton, 0, 46, 184, 26, 11},
    {kButtonClass, "Import", kSatImportButton, 0, 75, 184, 29, 11},
    {kButtonClass, "Delete", kSatDeleteButton, 0, 107, 184, 29, 11},
};
const DialogTemplate kSatTemplate{kSatellitesAssistantFormId, 0, 0, 0, 138, 180, "SatellitesAssistant", kSatItems,
                                  static_cast<int>(sizeof kSatItems / sizeof kSatItems[0])};

const int kButtons[] = {kSatInfoButton, kSatBackButton, kSatRowButton, kSatNowButton,
                        kSatSyncButton, kSatImportButton, kSatDeleteButton, kSatMemoButton};
const int kLabels[] = {kSatDateLabel, kSatTimeLabel, kSatLine1Label, kSatLine2Label};
const int kPopups[][2] = {{kSatViewTrigger, kSatViewList},           {kSatSatelliteTrigger, kSatSatelliteList},
                          {kSatElevationTrigger, kSatElevationList}, {kSatClockTrigger, kSatClockList},
                          {kSatFieldTrigger, kSatFieldList},         {kSatSpanTrigger, kSatSpanList}};

HWND Form() { return currentFormWnd; }

void Show(int id, bool on) {
  if (on)
    ShowObject(Form(), id);
  else
    HideObject(Form(), id);
}

void EraseForm() {
  HWND form = Form();
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
  // The popups of the title band open over it: what they left goes too.
  const Rect client = GetClientRect(form);
  const Rectangle band{SX(150), 0, client.right - SX(150), SY(24)};
  EraseRectangle(&band, 0);
  for (int id : {kSatViewTrigger, kSatInfoButton}) RedrawObject(form, id);
  BindFormAsDrawTarget(form);
}

// In the form's own colours.
void Text(const char* text, int x, int y) {
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  DrawChars(text, static_cast<int>(std::strlen(text)), x, y);
}

void ShowDateTimeLabels() {
  char date[32], time[16];
  FormatDate(date, sizeof date, satDay, satMonth, satYear);
  FormatFootTime(time, sizeof time, satYear, satMonth, satDay, satHour, satMinute);
  SetField(kSatDateLabel, date);
  SetField(kSatTimeLabel, time);
}

Instant FormInstant() { return ProgramInstant(satYear, satMonth, satDay, satHour, satMinute, satSecond); }

bool ReadCurrent() {
  if (currentSatelliteIndex < 0 || currentSatelliteIndex >= NumSatellites()) return false;
  if (!GetSatelliteRecord(static_cast<uint16_t>(currentSatelliteIndex), currentSatellite)) return false;
  ConvertTLEToElements(currentSatellite, satelliteElements);
  return true;
}

// The event list is searched again at its next showing.
void ForgetEventList() {
  passCount = 0;
  passSelection = -1;
  listView = listSatellite = -1;
}

// The form's moment brought to one the user chose in the form.
void SetOwnMoment(int year, int month, int day, int hour, int minute, int second) {
  satYear = year, satMonth = month, satDay = day, satHour = hour, satMinute = minute, satSecond = second;
  ownMoment = true;
}

// An empty event list says why in as many rows as its words need.
constexpr int kReasonRows = 4;
char emptyEventsReason[kReasonRows][96];
int emptyEventsRows = 1;
bool eventSearchRunning = false;  // the list waits for the search under way
void EmptyEventsReason(char* out, int size);
void WrapReason(const char* text);

void SetRowCount() {
  HWND form = Form();
  if (form == nullptr) return;
  if (passCount == 0) {
    passSelection = -1;
    char reason[192];
    EmptyEventsReason(reason, sizeof reason);
    WrapReason(reason);
  }
  // An empty list has the rows of the reason it is empty.
  SetListChoices(GetDlgItem(form, kSatRowList), nullptr, passCount > 0 ? passCount : emptyEventsRows);
  SetListSelection(kSatRowList, passCount > 0 ? passSelection : -1);
  RedrawObject(form, kSatRowList);
  BindFormAsDrawTarget(form);  // the rows were drawn on the list's own
}

void ShowControlsOf(int view) {
  const bool events = view >= kSatViewPass && view <= kSatViewTransit;
  const bool data = view == kSatViewData;
  Show(kSatSatelliteTrigger, view != kSatViewNext && view != kSatViewFlare);
  Show(kSatClockTrigger, view == kSatViewInfo || view == kSatViewGlobe);
  Show(kSatFieldTrigger, view == kSatViewSky);
  Show(kSatSpanTrigger, view == kSatViewSky);
  Show(kSatElevationTrigger, events);
  Show(kSatRowList, events);
  Show(kSatRowButton, events);
  for (int id : {kSatLine1Label, kSatLine2Label, kSatSyncButton, kSatImportButton, kSatDeleteButton, kSatMemoButton})
    Show(id, data);
  for (int id : {kSatDateLabel, kSatTimeLabel, kSatNowButton}) Show(id, !data);
}

void DrawEventListHeader() {
  const int y = SY(41);
  if (satelliteViewMode == kSatViewTransit) {
    // The moment of the closest approach, the body, the distance from its
    // centre and whether the satellite crosses its disc.
    Text("Date", SX(2), y);
    Text("Time (LT)", SX(42), y);
    Text("Body", SX(97), y);
    Text("Dist", SX(130), y);
    Text("Disc", SX(178), y);
  } else if (satelliteViewMode == kSatViewPass) {
    // The rows' times are local, as everywhere on the form.
    Text("Date", SX(2), y);
    Text("Aos (LT)", SX(42), y);
    Text("Los (LT)", SX(97), y);
    Text("Alt", SX(154), y);
    Text("Durat", SX(178), y);
  } else {
    // The rows' times are local, as everywhere on the form.
    Text("Name", SX(2), y);
    Text(satelliteViewMode == kSatViewFlare ? "Date (local)" : "Time (local)",
         SX(satelliteViewMode == kSatViewFlare ? 107 : 124), y);
    if (satelliteViewMode == kSatViewNext) Text("Alt", SX(202), y);
  }
}

// The end of the Next and Flare searches, local: "09/22 01:12", the two
// joined by a no-break space (a reason's rows keep them together).
void EventSearchEnd(char* out, int size) {
  const int zone = ProgramSite().zoneMinutes;
  const double end = DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, zone) +
                     kEventSearchDays + zone / 1440.0;
  int y, mo, d, h, mi, s;
  JDToDateCarry(end, &y, &mo, &d, &h, &mi, &s);
  char day[16];
  FormatDayAndMonth(d, mo, day, sizeof day);
  std::snprintf(out, size, "%s\xA0%02d:%02d", day, h, mi);
}

// Why the event list of the view has nothing to show.
void EmptyEventsReason(char* out, int size) {
  char passes[32];
  if (minElevationIndex <= 0 || minElevationIndex > 9)
    std::snprintf(passes, sizeof passes, "visible pass");
  else
    std::snprintf(passes, sizeof passes, "sunlit pass above %d\xB0", MinElevationThreshold());
  const bool flares = satelliteViewMode == kSatViewFlare;
  const char* events = flares ? "flare" : satelliteViewMode == kSatViewTransit ? "transit" : "pass";
  if (eventSearchRunning) {
    std::snprintf(out, size, "Searching...");
  } else if (NumSatellites() == 0) {
    std::snprintf(out, size, "No satellite in the database.");
  } else if (SatSearchStopped()) {
    // Stopped by a key: nothing is known of what the search had not reached.
    std::snprintf(out, size, "Search stopped before a %s was found.", events);
  } else if (satelliteViewMode == kSatViewNext || flares) {
    bool any = false;  // a satellite the search takes (Iridium ones for flares)
    SatelliteRecord record;
    for (int i = 0; i < NumSatellites() && !any; ++i)
      any = GetSatelliteRecord(static_cast<uint16_t>(i), &record) && IsIridiumName(record.nameLine) == flares;
    char end[32];
    EventSearchEnd(end, sizeof end);
    if (!any)
      std::snprintf(out, size, flares ? "No Iridium satellite in the database." : "Only Iridium satellites here: see Flare.");
    else if (flares)
      std::snprintf(out, size, "No flare above %d\xB0 until %s.", MinElevationThreshold(), end);
    else
      std::snprintf(out, size, "No %s until %s.", passes, end);
  } else if (!ReadCurrent()) {
    std::snprintf(out, size, "No satellite chosen.");
  } else if (IsGeostationary(satelliteElements)) {
    std::snprintf(out, size, "Geostationary: it makes no pass.");
  } else if (!CanRiseAtLocation(satelliteElements, ProgramSite().latitudeDeg * (M_PI / 180.0))) {
    std::snprintf(out, size, "Never rises at your location.");
  } else if (satelliteViewMode == kSatViewTransit) {
    std::snprintf(out, size, "No transit above %d\xB0 in 30 days.", MinElevationThreshold());
  } else {
    std::snprintf(out, size, "No %s in 30 days.", passes);
  }
}

// The reason's words in the rows of the list, as many to a row as fit in
// the list's own font, in which its rows are drawn.
void WrapReason(const char* text) {
  HWND list = GetDlgItem(Form(), kSatRowList);
  Dc* dc = list != nullptr ? platform::GetDC(list) : nullptr;
  if (dc != nullptr) SelectFont(dc, reinterpret_cast<platform::Font*>(SendMessage(list, WM_GETFONT, 0, 0)));
  const int room = list != nullptr ? RectWidth(GetClientRect(list)) - SX(4) : 0;
  auto width = [dc](const char* p, int n) { return dc != nullptr ? GetTextExtent(dc, p, n).cx : 0; };
  emptyEventsRows = 0;
  const char* p = text;
  while (*p != 0 && emptyEventsRows < kReasonRows) {
    char* line = emptyEventsReason[emptyEventsRows++];
    int length = 0;
    // Whole words while they fit; a word wider than the row alone on it.
    for (const char* word = p; *word != 0;) {
      const char* end = word;
      while (*end != 0 && *end != ' ') ++end;
      const int n = static_cast<int>(end - p);
      if (length > 0 && width(p, n) > room) break;
      length = n;
      word = *end == ' ' ? end + 1 : end;
    }
    std::snprintf(line, sizeof emptyEventsReason[0], "%.*s", length, p);
    p += length;
    while (*p == ' ') ++p;
  }
  if (emptyEventsRows == 0) emptyEventsReason[emptyEventsRows++][0] = 0;
  if (dc != nullptr) platform::ReleaseDC(list, dc);
}

void DrawEventRow(int16_t row, const Rectangle* bounds, int selected) {
  if (bounds != nullptr && passCount == 0) {
    if (row < 0 || row >= emptyEventsRows) return;
    DrawChars(emptyEventsReason[row], static_cast<int>(std::strlen(emptyEventsReason[row])), bounds->x + SX(2),
              bounds->y);
    return;
  }
  if (bounds == nullptr || row < 0 || row >= passCount) return;
  char text[96];
  FormatEventRow(row, text, sizeof text);
  // Even rows not chosen are shaded; the others keep the list's colours, in
  // which the row's text is written (the list set them on the row).
  if (selected == 0 && row % 2 == 0) {
    const ColorRef shade = prefs.nightMode != 0 ? MakeColorRef(40, 0, 0) : MakeColorRef(220, 220, 220);
    const ColorRef saved = SetForeColor(shade);
    FillRectangle(bounds, 0);
    SetForeColor(saved);
    SetBackColor(shade);
  }
  // The columns are tab-separated in the text; each goes to its place.
  const bool passView = satelliteViewMode == kSatViewPass || satelliteViewMode == kSatViewTransit;
  static const int kPassX[] = {2, 42, 97, 154, 178};
  static const int kTransitX[] = {2, 42, 97, 130, 178};
  static const int kNextX[] = {2, 124, 202};
  static const int kFlareX[] = {2, 107};
  const int* xs = satelliteViewMode == kSatViewTransit ? kTransitX : passView ? kPassX : flareMode ? kFlareX : kNextX;
  const int columns = passView ? 5 : flareMode ? 2 : 3;
  char* start = text;
  for (int c = 0; c < columns && start != nullptr; ++c) {
    char* tab = std::strchr(start, '\t');
    if (tab != nullptr) *tab = 0;
    DrawChars(start, static_cast<int>(std::strlen(start)), bounds->x + SX(xs[c]), bounds->y);
    start = tab != nullptr ? tab + 1 : nullptr;
  }
}

// The details of a row; a row the user chose also brings the form's date
// and time to its start. The row a search selects leaves them: only the
// user moves the form's clock.
void DrawEventDetails(int row, bool chosen) {
  if (row < 0 || row >= passCount) return;
  char lines[3][96];
  if (!FormatEventDetails(row, lines)) return;
  if (chosen) {
    int y, mo, d, h, mi, s;
    JDToDateCarry(passList[row].aosLocal, &y, &mo, &d, &h, &mi, &s);
    SetOwnMoment(y, mo, d, h, mi, 0);
    ShowDateTimeLabels();
  }
  // Three lines between the list and the bottom row.
  Rectangle list{}, back{};
  GetObjectBounds(Form(), kSatRowList, &list);
  GetObjectBounds(Form(), kSatBackButton, &back);
  const int base = std::max(list.y + list.height + SY(2), back.y - SY(13) * 3 - SY(2));
  for (int k = 0; k < 3; ++k) Text(lines[k], SX(2), base + SY(13) * k);
}

void SaveAfterDrawing();
void ShowSatelliteGlobeTurned();
void SelectSatellite(int index);
bool globeCentred = false;  // the globe turned to the satellite or by the pen
bool rowChosen = false;     // the event list's row was just chosen by the user

void DrawMarker(int x, int y) {
  const ColorRef saved = SetForeColor(MakeColorRef(255, 0, 0));
  DrawCircle(x, y, SX(5), 0);
  DrawCircle(x, y, SX(2), 0);
  SetForeColor(saved);
}

// The figures at the form's date and time. False when they are not to be
// drawn: refusal holds the refusal's message then, or nothing when the form
// went away during the position's report (the views draw nothing more). An
// empty database gives the zeroed figures.
bool FormFigures(SatFigures* figures, int raChars, char* refusal, int size) {
  refusal[0] = 0;
  if (satelliteElements == nullptr) return false;
  if (currentSatellite == nullptr || currentSatellite->nameLine[0] == 0 || NumSatellites() == 0) {
    FillSatelliteFigures(SatElements{}, 0.0, 0.0, raChars, figures);
    return true;
  }
  const SatStatus status = ComputeSatellitePosition(ProgramSite(), FormInstant(), satelliteElements);
  // The position's report may show an alert, and a stop asked for while it
  // is open closes the form: nothing is left to show.
  if (satelliteElements == nullptr) return false;
  // The alert's own loop painted other windows: draw on the form again.
  if (status != kSatOk && Form() != nullptr) BindFormAsDrawTarget(Form());
  if (status != kSatOk) {
    std::snprintf(refusal, size, "%s", SatStatusText(status));
    return false;
  }
  const double formJd = DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, 0);
  FillSatelliteFigures(*satelliteElements, satVelocity.magnitude, formJd, raChars, figures);
  return true;
}

// Lines in the small font, or the medium one on a dense screen.
int FigureFont() { return GetScreenScale() > 1 ? fontMedium : fontSmall; }

int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

// A block of figures of the Globe view: its heading in the medium bold font,
// then a line a label with its value at valueDx, or right after a wider label.
void DrawFigureBlock(const char* heading, const SatFigure* lines, int count, int x, int y, int valueDx) {
  const int previous = SetDrawFont(fontMediumBold);
  Text(heading, x, y);
  SetDrawFont(FigureFont());
  for (int i = 0; i < count; ++i) {
    const int ly = y + (i + 1) * SY(13);
    Text(lines[i].label, x, ly);
    Text(lines[i].value, x + std::max(SX(valueDx), TextWidth(lines[i].label) + SX(3)), ly);
  }
  SetDrawFont(previous);
}

// A column of the Info view: its heading and its lines, each value at its
// own offset (design pixels) from the column's left edge; labels, when set,
// stand in for the lines' own.
struct FigureColumn {
  const char* heading;
  const SatFigure* lines;
  int count;
  const int* valueDx;
  const char* const* labels = nullptr;
  const char* Label(int i) const { return labels != nullptr ? labels[i] : lines[i].label; }
};

// Where a line's value starts from its column's left edge, in the figures'
// font: at its offset, or right after a wider label. Within a room (above 0)
// it moves left toward its label to end inside; when it does not fit even
// right after its label it goes on the next line, ending at the room's edge
// (wrapped).
int FigureValueX(const char* label, const char* value, int valueDx, int room, bool* wrapped) {
  const int labelEnd = TextWidth(label) + SX(3), width = TextWidth(value);
  int x = std::max(SX(valueDx), labelEnd);
  *wrapped = false;
  if (room > 0 && x + width > room) {
    x = std::max(labelEnd, room - width);
    if (x + width > room) {
      *wrapped = true;
      x = std::max(0, room - width);
    }
  }
  return x;
}

// The column's width with every value on its label's line.
int FigureColumnWidth(const FigureColumn& column, int headingFont) {
  const int previous = SetDrawFont(headingFont);
  int widest = TextWidth(column.heading);
  SetDrawFont(FigureFont());
  for (int i = 0; i < column.count; ++i) {
    bool wrapped = false;
    const int x = FigureValueX(column.Label(i), column.lines[i].value, column.valueDx[i], 0, &wrapped);
    widest = std::max(widest, x + TextWidth(column.lines[i].value));
  }
  SetDrawFont(previous);
  return widest;
}

// The column's lines below its heading within the room, wrapped values
// counted.
int FigureColumnRows(const FigureColumn& column, int room) {
  const int previous = SetDrawFont(FigureFont());
  int rows = column.count;
  for (int i = 0; i < column.count; ++i) {
    bool wrapped = false;
    FigureValueX(column.Label(i), column.lines[i].value, column.valueDx[i], room, &wrapped);
    rows += wrapped;
  }
  SetDrawFont(previous);
  return rows;
}

void DrawFigureColumn(const FigureColumn& column, int headingFont, int x, int y, int room) {
  const int previous = SetDrawFont(headingFont);
  Text(column.heading, x, y);
  SetDrawFont(FigureFont());
  int ly = y;
  for (int i = 0; i < column.count; ++i) {
    ly += SY(13);
    Text(column.Label(i), x, ly);
    bool wrapped = false;
    const int valueX = FigureValueX(column.Label(i), column.lines[i].value, column.valueDx[i], room, &wrapped);
    if (wrapped) ly += SY(13);
    Text(column.lines[i].value, x + valueX, ly);
  }
  SetDrawFont(previous);
}

// The chart's compass box for the satellite's azimuth and elevation, at the
// right edge, its foot 21 pixels above the "Dec" line; drawn in the chart's
// white-background colours, the user's chart colours put back afterwards.
void DrawGlobeCompass(const SatElements& at, int decLineY) {
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  const int32_t background = prefs.chartBackground;
  prefs.chartBackground = 2;
  SetChartColours();
  DrawAzAltCompass(width - SX(60), decLineY - SY(21), static_cast<FixAngle>(at.azDeg * degToFix),
                   static_cast<FixAngle>(at.elevDeg * degToFix));
  prefs.chartBackground = background;
  SetChartColours();
}

// A portrait screen has the room for the lines below the first ones.
bool TallScreen() {
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  return height > SY(240);
}

void DrawInfoView() {
  SatFigures figures{};
  char refusal[160];
  const int top = SY(46);
  if (!FormFigures(&figures, 6, refusal, sizeof refusal)) {
    if (refusal[0] != 0) Text(refusal, SX(4), top);  // the refusal's message, no track
    return;
  }
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  const MapFrame map{(width - SX(240)) / 2, top, SX(240), SY(120)};
  DrawResBitmap(GetScreenScale() == 1 ? 1221 : 6010, map.left, map.top);
  const SatElements now = *satelliteElements;
  if (satelliteElements->periodMin > 0.0) {
    const Site site = ProgramSite();
    const int period = static_cast<int>(std::lround(satelliteElements->periodMin));
    const int step = std::max(1, static_cast<int>(satelliteElements->periodMin * 0.04));
    double jd = DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, site.zoneMinutes) -
                2.0 * step / 1440.0;
    const ColorRef saved = SetForeColor(MakeColorRef(255, 0, 0));
    int px = 0, py = 0;
    bool have = false;
    for (int i = 0; i < period; i += step, jd += step / 1440.0) {
      if (ComputeSatelliteGroundPoint(jd, satelliteElements) != kSatOk) break;
      int x = 0, y = 0;
      MapPoint(map, satelliteElements->latDeg, satelliteElements->lonDeg, &x, &y);
      if (have)
        for (const MapLine& l : MapTrackLines(map, px, py, x, y)) DrawLine(l.x1, l.y1, l.x2, l.y2);
      px = x, py = y, have = true;
    }
    SetForeColor(saved);
  }
  *satelliteElements = now;
  satGlobeLon = static_cast<int>(now.lonDeg);
  satGlobeLat = static_cast<int>(now.latDeg);
  int mx = 0, my = 0;
  MapPoint(map, satGlobeLat, satGlobeLon, &mx, &my);
  DrawMarker(mx, my);
  // Earth Location, Sky Location and Information under the map; the last
  // lines of the two right columns on a portrait screen only.
  const bool tall = TallScreen();
  const int y = SY(168);
  static const int kEarthValueDx[] = {20, 20, 20}, kSkyValueDx[] = {20, 20, 20, 20};
  static const int kInfoValueDx[] = {50, 40, 60, 60, 60};
  static const char* const kShortInfoLabels[] = {"Vel.", "Range", "Period", "Incl.", "Age"};
  // The places, fonts and labels are chosen for the widest figures the view
  // shows, so that they stay the same from one drawing to the next: the
  // columns keep their places while those fit; wider ones push the Sky
  // Location column left as far as the Earth Location column allows and the
  // Information column left as far as the Sky Location column allows. Then,
  // as long as a line of Information does not fit, the headings take the
  // small bold font and the Information labels their short forms. A value
  // wider still goes on the next line.
  SatFigures widest = figures;
  const char* const kWidest[3][5] = {{"89.9\xB0N", "179.9\xB0W", "99999.9km"},
                                     {"359.9\xB0", "-89.9\xB0", "23h59m", "-89\xB0" "59"},
                                     {"10.9km/s", "99999.9km", "9999min", "179.9\xB0", "-9999.9 days"}};
  SatFigure* const columns[3] = {widest.earth, widest.sky, widest.info};
  const int counts[3] = {3, 4, 5};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < counts[c]; ++i) std::snprintf(columns[c][i].value, sizeof columns[c][i].value, "%s", kWidest[c][i]);
  const FigureColumn earthWidest{"Earth Location", widest.earth, 3, kEarthValueDx};
  const FigureColumn skyWidest{"Sky Location", widest.sky, tall ? 4 : 2, kSkyValueDx};
  FigureColumn infoWidest{"Information", widest.info, tall ? 5 : 3, kInfoValueDx};
  const FigureColumn earth{"Earth Location", figures.earth, 3, kEarthValueDx};
  const FigureColumn sky{"Sky Location", figures.sky, tall ? 4 : 2, kSkyValueDx};
  const int right = width - SX(1), gap = SX(3);
  struct Choice {
    int headingFont;
    const char* const* infoLabels;
  };
  const int linesBold = GetScreenScale() > 1 ? fontMediumBold : fontSmallBold;
  const Choice choices[] = {{linesBold, nullptr}, {fontSmallBold, nullptr}, {fontSmallBold, kShortInfoLabels}};
  int headingFont = linesBold, skyX = 0, infoX = 0;
  for (const Choice& choice : choices) {
    headingFont = choice.headingFont;
    infoWidest.labels = choice.infoLabels;
    const int earthWidth = FigureColumnWidth(earthWidest, headingFont);
    const int skyWidth = FigureColumnWidth(skyWidest, headingFont);
    const int infoWidth = FigureColumnWidth(infoWidest, headingFont);
    skyX = std::max(map.left + earthWidth + gap, std::min(map.left + SX(77), right - infoWidth - gap - skyWidth));
    infoX = std::max(skyX + skyWidth + gap, std::min(map.left + SX(147), right - infoWidth));
    if (FigureColumnRows(infoWidest, right - infoX) == infoWidest.count) break;
  }
  FigureColumn info{"Information", figures.info, tall ? 5 : 3, kInfoValueDx, infoWidest.labels};
  // Drawn on the cleared form: the text needs no box of its own.
  const BkMode mode = SetBkMode(GetDrawDC(), BkMode::Transparent);
  DrawFigureColumn(earth, headingFont, map.left, y, 0);
  DrawFigureColumn(sky, headingFont, skyX, y, 0);
  DrawFigureColumn(info, headingFont, infoX, y, right - infoX);
  SetBkMode(GetDrawDC(), mode);
}

// The globe's geometry for the screen.
void GlobeGeometry(int* cx, int* cy, int* radius) {
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  if (height > SX(240)) {
    *radius = SX(100);
    *cx = width - *radius;
    *cy = SY(46) + SX(15) + *radius;
  } else {
    *radius = SX(80);
    *cx = width / 2;
    *cy = SY(46) + *radius;
  }
}

void DrawGlobeView() {
  SatFigures figures{};
  char refusal[160];
  if (!FormFigures(&figures, 5, refusal, sizeof refusal)) {
    if (refusal[0] != 0) Text(refusal, SX(4), SY(46));
    return;
  }
  const SatElements now = *satelliteElements;
  int cx = 0, cy = 0, radius = 0;
  GlobeGeometry(&cx, &cy, &radius);
  if (!globeCentred) {
    satGlobeLon = static_cast<int>(now.lonDeg);
    satGlobeLat = static_cast<int>(now.latDeg);
    globeCentred = true;
  }
  // Turned to the satellite when it is behind the globe; once only.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ColorRef disk = prefs.nightMode > 0 ? MakeColorRef(20, 0, 0) : MakeColorRef(102, 102, 153);
    DrawMapOnSphere(GetDrawDC(), 6042, 6043, cx, cy, 1, static_cast<float>(satGlobeLon), 0.0f,
                    static_cast<float>(satGlobeLat), static_cast<float>(radius), 0, disk);
    int x = 0, y = 0;
    if (SpherePointToScreen(&x, &y, cx, cy, static_cast<float>(now.lonDeg), static_cast<float>(now.latDeg)) ||
        attempt == 1)
      break;
    satGlobeLon = static_cast<int>(now.lonDeg);
    satGlobeLat = static_cast<int>(now.latDeg);
  }
  // The track, backwards then forwards from the satellite, until it goes
  // behind the globe or has made one revolution.
  const Site site = ProgramSite();
  const double jd0 = DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, site.zoneMinutes);
  const int steps = std::max(1, static_cast<int>(now.periodMin / 5.0));
  const ColorRef saved = SetForeColor(MakeColorRef(255, 0, 0));
  for (int direction : {-1, 1}) {
    int px = 0, py = 0;
    bool have = false;
    for (int k = 0; k <= steps; ++k) {
      if (ComputeSatelliteGroundPoint(jd0 + direction * k * 5.0 / 1440.0, satelliteElements) != kSatOk) break;
      int x = 0, y = 0;
      if (!SpherePointToScreen(&x, &y, cx, cy, static_cast<float>(satelliteElements->lonDeg),
                               static_cast<float>(satelliteElements->latDeg)))
        break;
      if (have) DrawLine(px, py, x, y);
      px = x, py = y, have = true;
    }
  }
  SetForeColor(saved);
  *satelliteElements = now;
  int x = 0, y = 0;
  if (SpherePointToScreen(&x, &y, cx, cy, static_cast<float>(now.lonDeg), static_cast<float>(now.latDeg)))
    DrawMarker(x, y);
  // Earth at the top left; Sky below the globe's middle (one and a half
  // radii down in portrait, one in landscape). A high orbit's altitude in
  // whole kilometres keeps clear of the globe ("20365km").
  if (now.altKm >= 10000.0)
    std::snprintf(figures.earth[2].value, sizeof figures.earth[2].value, "%.0fkm", now.altKm);
  DrawFigureBlock("Earth", figures.earth, 3, SX(1), SY(43), 20);
  // Its four lines stay above the bottom row of controls.
  const int globeTop = cy - radius;
  int skyY = globeTop + (TallScreen() ? radius * 3 / 2 : radius) + SY(13);
  Rectangle back{};
  if (Form() != nullptr) GetObjectBounds(Form(), kSatBackButton, &back);
  if (back.height > 0) skyY = std::min(skyY, back.y - SY(13) * 5 - SY(2));
  DrawFigureBlock("Sky", figures.sky, 4, SX(1), skyY, 20);
  DrawGlobeCompass(now, skyY + 4 * SY(13));
}

// The pen on the globe: a drag of more than 3 pixels turns it, one degree a
// pixel, drawn again when the pen is lifted.
struct GlobeDrag {
  int lastX = 0, lastY = 0;
  bool down = false, armed = false;
} globeDrag;

// Page Up and the down arrow show the next satellite, Page Down and the up
// arrow the previous one; nothing while the Flare list's mode holds. The
// Next and Flare lists, of every satellite, are walked with the keys
// instead: the form leaves them to the list, whose row choice shows the
// row without a new search.
bool SatKey(HWND form, WPARAM key) {
  if (key != VK_PRIOR && key != VK_NEXT && key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT)
    return false;
  if (satelliteViewMode == kSatViewNext || satelliteViewMode == kSatViewFlare)
    return key == VK_LEFT || key == VK_RIGHT;
  if (flareMode || key == VK_LEFT || key == VK_RIGHT) return true;
  const int count = NumSatellites();
  int index = currentSatelliteIndex;
  if (key == VK_PRIOR || key == VK_DOWN)
    index = std::min(index + 1, count - 1);
  else
    index = std::max(index - 1, 0);
  if (index < 0 || index == currentSatelliteIndex) return true;
  globeCentred = false;
  EraseForm();
  SelectSatellite(index);
  SaveAfterDrawing();
  (void)form;
  return true;
}

bool SatPen(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_KEYDOWN) {
    *result = 0;
    return SatKey(form, wParam);
  }
  if (msg != WM_LBUTTONDOWN && msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP) return false;
  if (satelliteViewMode != kSatViewGlobe && satelliteViewMode != kSatViewSky) return false;
  const int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  *result = 0;
  if (satelliteViewMode == kSatViewSky) {
    if (msg == WM_LBUTTONDOWN) {
      globeDrag = GlobeDrag{x, y, true, false};
      return false;
    }
    if (!globeDrag.down) return false;
    if (!globeDrag.armed && std::abs(x - globeDrag.lastX) < SX(4) && std::abs(y - globeDrag.lastY) < SY(4)) {
      if (msg != WM_LBUTTONUP) return false;
      // A tap: the object under the pen is named.
      globeDrag.down = false;
      BindFormAsDrawTarget(form);
      SatSkyTap(x, y);
      SaveAfterDrawing();
      return true;
    }
    globeDrag.armed = true;
    BindFormAsDrawTarget(form);
    SatSkyPan(x - globeDrag.lastX, y - globeDrag.lastY, msg == WM_LBUTTONUP);
    globeDrag.lastX = x;
    globeDrag.lastY = y;
    if (msg == WM_LBUTTONUP) {
      globeDrag = GlobeDrag{};
      SaveAfterDrawing();
    }
    return true;
  }
  if (msg == WM_LBUTTONDOWN) {
    globeDrag = GlobeDrag{x, y, true, false};
    return false;
  }
  if (!globeDrag.down) return false;
  if (!globeDrag.armed) {
    globeDrag.armed = std::abs(x - globeDrag.lastX) > SX(3) || std::abs(y - globeDrag.lastY) > SY(3);
    if (!globeDrag.armed) {
      if (msg == WM_LBUTTONUP) globeDrag.down = false;
      return false;
    }
  }
  satGlobeLon = TurnGlobeAngle(satGlobeLon, x - globeDrag.lastX);
  satGlobeLat = TurnGlobeAngle(satGlobeLat, y - globeDrag.lastY);
  globeDrag.lastX = x;
  globeDrag.lastY = y;
  if (msg == WM_LBUTTONUP) {
    globeDrag = GlobeDrag{};
    EraseForm();
    BindFormAsDrawTarget(form);
    ShowSatelliteGlobeTurned();
    SaveAfterDrawing();
  }
  return true;
}

void ShowDataView() {
  if (!ReadCurrent()) {
    SetField(kSatLine1Label, "");
    SetField(kSatLine2Label, "");
    return;
  }
  SetPopupLabel(kSatSatelliteTrigger, currentSatellite->nameLine);
  char text[64];
  const double age =
      DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, 0) - satelliteElements->epochJd;
  std::snprintf(text, sizeof text, "Age Of TLE: %.1fd", age);
  // On a line of its own between the satellite's popup and the first line.
  Rectangle trigger{};
  GetObjectBounds(Form(), kSatSatelliteTrigger, &trigger);
  Text(text, SX(50), trigger.y + trigger.height + SY(2));
  SetField(kSatLine1Label, currentSatellite->line1);
  SetField(kSatLine2Label, currentSatellite->line2);
}

// Positions from elements far from the form's date are wrong: every view
// computed from them says so in red on the satellite popup's line, at the
// screen's right edge (the Pass and Transit searches say it in a box of
// their own).
void DrawOldElementsWarning() {
  double age = 0.0;
  bool several = false;
  if (satelliteViewMode == kSatViewNext || satelliteViewMode == kSatViewFlare) {
    age = searchedElementsAgeDays;
    several = true;
  } else if (satelliteViewMode != kSatViewPass && satelliteViewMode != kSatViewTransit && satelliteElements != nullptr &&
             currentSatellite != nullptr && currentSatellite->nameLine[0] != 0 && NumSatellites() > 0) {
    age = std::fabs(DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, 0) -
                    satelliteElements->epochJd);
  }
  if (age <= kOldElementsDays || Form() == nullptr) return;
  char text[64];
  std::snprintf(text, sizeof text, several ? "Some TLE %d d old!" : "TLE %d d old!", static_cast<int>(age));
  Rectangle trigger{};
  GetObjectBounds(Form(), kSatSatelliteTrigger, &trigger);
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  const int previous = SetDrawFont(fontSmallBold);
  const ColorRef saved = SetTextColorRef(MakeColorRef(255, 0, 0));
  SetBackColor(GetBackColor());
  // At the right edge, whole; the satellite's name rarely reaches it.
  const int x = several ? SX(2) : width - SX(2) - TextWidth(text);
  DrawChars(text, static_cast<int>(std::strlen(text)), x, trigger.y);
  SetTextColorRef(saved);
  SetDrawFont(previous);
}

// Before a search of the event list: the page shows its headings and an
// empty list that says the search is under way, nothing of the list or the
// details before (another satellite's, another view's), and that page is the
// one a box shown during the search uncovers.
void ClearEventsForSearch() {
  if (passCount > 0 || Form() == nullptr) return;
  eventSearchRunning = true;
  passSelection = -1;
  EraseForm();
  DrawEventListHeader();
  SetRowCount();
  for (int id : {kSatSatelliteTrigger, kSatElevationTrigger, kSatRowButton, kSatDateLabel, kSatTimeLabel,
                 kSatNowButton, kSatBackButton})
    if (IsWindowVisible(GetDlgItem(Form(), id))) RedrawObject(Form(), id);
  BindFormAsDrawTarget(Form());
  SaveAfterDrawing();
}

void ShowSatelliteView(int index) {
  ShowControlsOf(satelliteViewMode);
  switch (satelliteViewMode) {
    case kSatViewPass:
    case kSatViewTransit:
      flareMode = 0;
      transitMode = satelliteViewMode == kSatViewTransit ? 1 : 0;
      // The list is this view's of this satellite, or searched anew.
      if (listView != satelliteViewMode || listSatellite != index) passCount = 0;
      ClearEventsForSearch();
      SearchPasses(index, satYear, satMonth, satDay, satHour, satMinute, satSecond);
      listView = satelliteViewMode, listSatellite = index;
      eventSearchRunning = false;
      // A box of the search (old elements, the end of the search) painted
      // the form again from its saved screen, the page before: it goes.
      EraseForm();
      DrawEventListHeader();
      SetRowCount();
      DrawEventDetails(passSelection, rowChosen);
      // The satellite's name as the other views of one satellite show it.
      if (ReadCurrent()) SetPopupLabel(kSatSatelliteTrigger, currentSatellite->nameLine);
      break;
    case kSatViewNext:
    case kSatViewFlare:
      transitMode = 0;
      flareMode = satelliteViewMode == kSatViewFlare ? 1 : 0;
      // The list is this view's, whatever satellites its rows are of, or
      // searched anew.
      if (listView != satelliteViewMode) passCount = 0;
      ClearEventsForSearch();
      // The events from the form's moment on, not from the start of its day.
      SearchFlares(satYear, satMonth, satDay, satHour, satMinute, satSecond);
      listView = satelliteViewMode, listSatellite = -1;
      eventSearchRunning = false;
      EraseForm();  // as after the pass search
      DrawEventListHeader();
      SetRowCount();
      DrawEventDetails(passSelection, rowChosen);
      break;
    case kSatViewData: ShowDataView(); break;
    case kSatViewGlobe:
      if (ReadCurrent()) SetPopupLabel(kSatSatelliteTrigger, currentSatellite->nameLine);
      DrawGlobeView();
      satSkySpanMode = -1;
      break;
    case kSatViewSky: {
      if (ReadCurrent()) SetPopupLabel(kSatSatelliteTrigger, currentSatellite->nameLine);
      const int zone = ProgramSite().zoneMinutes;
      DrawSatelliteSkyView(index, DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, zone),
                           satSkySpanMode);
      ShowDateTimeLabels();
      break;
    }
    default:
      if (ReadCurrent()) SetPopupLabel(kSatSatelliteTrigger, currentSatellite->nameLine);
      DrawInfoView();
      satSkySpanMode = -1;
      break;
  }
  DrawOldElementsWarning();
  // The drawing cleared the form under the controls that stay: they paint again.
  HWND form = Form();
  if (form == nullptr) return;
  for (int id : {kSatSatelliteTrigger, kSatClockTrigger, kSatFieldTrigger, kSatSpanTrigger, kSatElevationTrigger,
                 kSatRowButton, kSatDateLabel, kSatTimeLabel, kSatNowButton, kSatBackButton, kSatLine1Label,
                 kSatLine2Label, kSatSyncButton, kSatImportButton, kSatDeleteButton, kSatMemoButton})
    if (IsWindowVisible(GetDlgItem(form, id))) RedrawObject(form, id);
  BindFormAsDrawTarget(form);
}

void SelectSatellite(int index) {
  currentSatelliteIndex = index;
  satSkyPathCount = 0;
  satSkySpanMode = -1;
  SetPopupList(kSatSatelliteTrigger, kSatSatelliteList, index);
  ReadCurrent();
  ForgetEventList();
  ForgetSatelliteReports();
  ShowSatelliteView(index);
}

void DrawSatelliteListItem(int16_t index, const Rectangle* bounds, int /*selected*/) {
  SatelliteRecord record;
  // An empty database has no row to draw (the trigger asks for row 0).
  if (bounds == nullptr || index < 0 || index >= NumSatellites() ||
      !GetSatelliteRecord(static_cast<uint16_t>(index), &record))
    return;
  Text(record.nameLine, bounds->x + SX(2), bounds->y);
}

// A satellite's name, which typing in the drop-down list searches.
void SatelliteListText(int index, char* text, int size) {
  SatelliteRecord record;
  if (index < 0 || index >= NumSatellites() || !GetSatelliteRecord(static_cast<uint16_t>(index), &record)) return;
  snprintf(text, static_cast<size_t>(size), "%s", record.nameLine);
}

void SatSetUp(HWND form) {
  // Help, back, the row's Sky View and the clock have pictures; Sync,
  // Import and Delete are text buttons.
  InitButton(form, kSatInfoButton, 5076, 0, 0);
  InitButton(form, kSatBackButton, 5074, 0, 0);
  InitButton(form, kSatRowButton, prefs.nightMode != 0 ? 5138 : 5094, 0, 0);
  InitButton(form, kSatNowButton, 120, 0, 0);
  for (int id : {kSatSyncButton, kSatImportButton, kSatDeleteButton, kSatMemoButton}) InitButton(form, id, -1, 0, 0);
  for (int id : kLabels) InitLabel(form, id, 0);  // tappable: the date box, the element lines' text box
  auto fill = [&](int trigger, int list, const char* const* rows, int count, int selection) {
    for (int i = count - 1; i >= 0; --i) AddListItem(form, list, rows[i]);
    InitPopup(form, trigger, list, -1, count, 0);
    SetPopupList(trigger, list, selection);
  };
  fill(kSatViewTrigger, kSatViewList, kViewRows, 8, satelliteViewMode);
  fill(kSatClockTrigger, kSatClockList, kClockRows, 6, satClockMode);
  fill(kSatFieldTrigger, kSatFieldList, kFieldRows, 13, 1);
  fill(kSatSpanTrigger, kSatSpanList, kSpanRows, 5, 0);
  fill(kSatElevationTrigger, kSatElevationList, kElevationRows, 10, minElevationIndex);
  InitPopup(form, kSatSatelliteTrigger, kSatSatelliteList, NumSatellites(), 18, 0);
  SetPopupDrawFunc(form, kSatSatelliteTrigger, DrawSatelliteListItem);
  InitList(form, kSatRowList, 0, -1, 1);
  clockRunning = false;
}

void SatLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kSatInfoButton, kSatViewTrigger, kSatElevationTrigger}) MoveObject(form, id, dx, 0, 0, 0);
  for (int id : {kSatBackButton, kSatRowButton, kSatClockTrigger, kSatSpanTrigger, kSatFieldTrigger, kSatMemoButton})
    MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kSatTimeLabel, kSatDateLabel, kSatNowButton, kSatImportButton, kSatSyncButton, kSatDeleteButton})
    MoveObject(form, id, dx, dy, 0, 0);
  MoveObject(form, kSatRowList, 0, 0, dx, dy);
  for (int id : {kSatLine1Label, kSatLine2Label}) MoveObject(form, id, 0, 0, dx, 0);
}

int savedChartType = 0, savedChartObjNames = 0;
bool chartSettingsSaved = false;

// At every opening: after a change of the program's moment, place or
// preferences the form lets go of its own moment and of what it worked out
// (the event list and its chosen row, the Sky View's path) and takes the
// program's moment. Without one it keeps its own moment, or takes the
// program's again (the clock's now while the time is the clock's), the
// list going when that moved it.
void SatRefresh(bool changed) {
  if (changed) {
    ownMoment = false;
    ForgetEventList();
    satSkyPathCount = 0;
    satSkyCentreAz = satSkyCentreAlt = 0.0f;
    satSkyFocusPoint = -1;
    globeCentred = false;
  }
  if (ownMoment && satYear != -1) return;
  const CivilTime m = ProgramMoment();
  if (m.year != satYear || m.month != satMonth || m.day != satDay || m.hour != satHour || m.minute != satMinute) {
    ForgetEventList();
    satSkyPathCount = 0;
  }
  satYear = m.year, satMonth = m.month, satDay = m.day, satHour = m.hour, satMinute = m.minute, satSecond = m.second;
}

void SatFirstPaint() {
  if (!chartSettingsSaved) {
    savedChartType = prefs.chartType;
    savedChartObjNames = prefs.chartObjNames;
    chartSettingsSaved = true;
  }
  prefs.chartType = 2;
  prefs.chartObjNames = 0;
  SetChartTracks(1);
  SetChartStandalone(0);
  SatSkyOpen();
  PushFormHistory(kSatellitesAssistantFormId);
  const int count = NumSatellites();
  if (currentSatelliteIndex == -1 && count > 0)
    currentSatelliteIndex = prefs.lastSatelliteIndex >= 0 && prefs.lastSatelliteIndex < count ? prefs.lastSatelliteIndex : 0;
  currentSatellite = &formSatellite;
  satelliteElements = &formElements;
  // The event list and its chosen row stay from the last opening unless
  // the refresh let them go.
  passList = formRows;
  formSatellite = SatelliteRecord{};
  formElements = SatElements{};
  ReadCurrent();
  if (satYear == -1) ProgramMoment(&satYear, &satMonth, &satDay, &satHour, &satMinute, &satSecond);
  satSecond = 0;
  if (currentSatelliteIndex >= 0) SetPopupList(kSatSatelliteTrigger, kSatSatelliteList, currentSatelliteIndex);
  ShowDateTimeLabels();
  ForgetSatelliteReports();
  ShowSatelliteView(currentSatelliteIndex);
}

void SaveAfterDrawing() {
  if (UnderlineOpenForm(Form())) SaveScreen();
}

void ShowSatelliteGlobeTurned() {
  DrawGlobeView();
  HWND form = Form();
  for (int id : {kSatSatelliteTrigger, kSatClockTrigger, kSatDateLabel, kSatTimeLabel, kSatNowButton,
                 kSatBackButton})
    RedrawObject(form, id);
  BindFormAsDrawTarget(form);
}

void Redraw() {
  EraseForm();
  ShowSatelliteView(currentSatelliteIndex);
}

void HandleControl(int id) {
  HWND form = Form();
  globeCentred = false;
  switch (id) {
    case kSatViewList: {
      const int view = GetListSelection(kSatViewList);
      if (view < 0 || view > 7 || view == satelliteViewMode) return;
      satelliteViewMode = view;
      SetPopupList(kSatViewTrigger, kSatViewList, view);
      Redraw();
      clockRunning = satClockMode != 0;
      return;
    }
    case kSatSatelliteList: {
      const int index = GetListSelection(kSatSatelliteList);
      if (index < 0) return;
      if (index == currentSatelliteIndex) {
        if (ReadCurrent()) SetPopupLabel(kSatSatelliteTrigger, currentSatellite->nameLine);
        return;
      }
      EraseForm();
      SelectSatellite(index);
      return;
    }
    case kSatElevationList: {
      const int index = GetListSelection(kSatElevationList);
      if (index < 0 || index == minElevationIndex) return;
      minElevationIndex = index;
      SetPopupList(kSatElevationTrigger, kSatElevationList, index);
      ForgetEventList();
      Redraw();
      return;
    }
    case kSatClockList:
      satClockMode = GetListSelection(kSatClockList);
      if (satClockMode < 0) satClockMode = 0;
      SetPopupList(kSatClockTrigger, kSatClockList, satClockMode);
      clockRunning = satClockMode != 0;
      return;
    case kSatRowList:
      // The rows of an empty list's reason choose nothing.
      if (passCount == 0) {
        passSelection = -1;
        SetListSelection(kSatRowList, -1);
        ListViewSetSelectionMark(GetDlgItem(form, kSatRowList), -1);
        RedrawObject(form, kSatRowList);
        BindFormAsDrawTarget(form);
        return;
      }
      passSelection = GetListSelection(kSatRowList);
      rowChosen = true;
      Redraw();
      rowChosen = false;
      return;
    case kSatRowButton: {
      if (passSelection < 0 || passSelection >= passCount) return;
      const int view = satelliteViewMode;
      double jd = 0.0;
      int span = 0;
      SatSkyEventStart(view, passSelection, &jd, &span);
      currentSatelliteIndex = passList[passSelection].satIndex;
      SetPopupList(kSatSatelliteTrigger, kSatSatelliteList, currentSatelliteIndex);
      satSkyPathCount = 0;
      satSkyFocusPoint = 22;
      satelliteViewMode = kSatViewSky;
      SetPopupList(kSatViewTrigger, kSatViewList, kSatViewSky);
      EraseForm();
      ShowControlsOf(kSatViewSky);
      DrawSatelliteSkyView(currentSatelliteIndex, jd, span);
      ownMoment = true;  // the event's
      ShowDateTimeLabels();
      for (int id : {kSatSatelliteTrigger, kSatFieldTrigger, kSatSpanTrigger, kSatDateLabel, kSatTimeLabel,
                     kSatNowButton, kSatBackButton})
        RedrawObject(form, id);
      BindFormAsDrawTarget(form);
      return;
    }
    case kSatFieldList: {
      const int zoom = GetListSelection(kSatFieldList);
      if (zoom < 0 || zoom == satSkyZoom) return;
      SatSkyZoomTo(zoom);
      SetPopupList(kSatFieldTrigger, kSatFieldList, zoom);
      Redraw();
      return;
    }
    case kSatSpanList:
      satSkySpanEntry = std::max(0, GetListSelection(kSatSpanList));
      SetPopupList(kSatSpanTrigger, kSatSpanList, satSkySpanEntry);
      ForgetEventList();
      satSkyPathCount = 0;
      Redraw();
      return;
    case kSatNowButton:
      GetLocalDateTime(&satYear, &satMonth, &satDay, &satHour, &satMinute, &satSecond);
      // Now is the program's moment while its time is the clock's.
      ownMoment = !ProgramMomentIsNow();
      satSkyPathCount = 0;
      satSkyCentreAz = satSkyCentreAlt = 0.0f;
      ShowDateTimeLabels();
      ForgetEventList();
      Redraw();
      return;
    case kSatMemoButton:
      ExportSatelliteMemo();
      return;
    case kSatSyncButton:
    case kSatImportButton:
      // Without the network a memo may still stand in for the element files.
      if (!CheckInternetConnection() && ListMemoFiles().empty()) {
        ShowNetworkProblem(
            "Without it, Import reads element sets from a memo, or the mksatellites tool (see the README) builds "
            "the satellite database from a text file of element sets.");
      } else {
        UpdateTLEs(id == kSatSyncButton ? 2 : 3);
      }
      SetNetworkUp(0);
      return;
    case kSatDeleteButton: {
      // The record goes for good: the user says so first.
      if (currentSatelliteIndex < 0 || !ReadCurrent()) return;
      char question[96];
      int nameLength = static_cast<int>(std::strlen(currentSatellite->nameLine));
      while (nameLength > 0 && currentSatellite->nameLine[nameLength - 1] == ' ') --nameLength;
      std::snprintf(question, sizeof question, "Delete %.*s?", nameLength, currentSatellite->nameLine);
      if (AskYesNo(question, "")) return;
      if (DeleteSatelliteRecord(currentSatelliteIndex)) {
        const int count = NumSatellites();
        if (currentSatelliteIndex >= count) currentSatelliteIndex = count > 0 ? count - 1 : 0;
        SetListChoices(GetDlgItem(form, kSatSatelliteList), nullptr, count);
        SetPopupList(kSatSatelliteTrigger, kSatSatelliteList, currentSatelliteIndex);
        ForgetEventList();
        Redraw();
      }
      return;
    }
    case kSatInfoButton: ShowAlert(kHelp[satelliteViewMode][0], kHelp[satelliteViewMode][1]); return;
    case kSatBackButton: GoBackForm(); return;
    default: return;
  }
}

bool SatCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kSatBackButton;
  BindFormAsDrawTarget(form);
  HandleControl(listId != 0 ? listId : id);
  SaveAfterDrawing();
  return true;
}

void SatLabelTap(HWND form, int labelId) {
  if (labelId == kSatDateLabel || labelId == kSatTimeLabel) {
    const CivilTime before{satYear, satMonth, satDay, satHour, satMinute, satSecond};
    if (DateTimeDialog(&satYear, &satMonth, &satDay, &satHour, &satMinute, &satSecond)) {
      const bool moved = before.year != satYear || before.month != satMonth || before.day != satDay ||
                         before.hour != satHour || before.minute != satMinute || before.second != satSecond;
      if (!DateTimeDialogCancelled() && (moved || DateTimeDialogTookNow())) {
        // A time typed or chosen is the form's own; Now in the box is the
        // program's moment while its time is the clock's.
        ownMoment = !(DateTimeDialogTookNow() && ProgramMomentIsNow());
        ForgetEventList();
        satSkyPathCount = 0;
      }
      ShowDateTimeLabels();
      Redraw();
      clockRunning = satClockMode != 0;
    }
  } else if (labelId == kSatLine1Label || labelId == kSatLine2Label) {
    EditFieldInDialog(form, labelId, labelId == kSatLine1Label ? "TLE1" : "TLE2", 71);
  }
  SaveAfterDrawing();
}

void SatTimer(HWND form) {
  // Under a dialog of its own (the date box) the form is not the one its
  // controls are looked up on: the clock waits for the tick after the dialog.
  if (!clockRunning || GetActiveForm() != form) return;
  BindFormAsDrawTarget(form);
  SatellitesTimerTick();
  SaveAfterDrawing();
}

void SatRelease(HWND form) {
  for (int id : kButtons) ReleaseControl(form, id);
  for (int id : kLabels) ReleaseControl(form, id);
  for (const auto& p : kPopups) ReleaseControl(form, p[0]);
  ReleaseControl(form, kSatRowList);
  ReleaseControl(form, kSatTitle);
  satRedraw = 1;
}

void SatClosing(HWND) {
  SetChartTracks(0);
  SetChartStandalone(1);
  if (chartSettingsSaved) {
    prefs.chartType = savedChartType;
    prefs.chartObjNames = savedChartObjNames;
    chartSettingsSaved = false;
  }
  SatSkyClose();
  FreeSphereMap();
  prefs.lastSatelliteIndex = currentSatelliteIndex;
  satelliteViewMode = 0;
  clockRunning = false;
  currentSatellite = nullptr;
  satelliteElements = nullptr;
  passList = nullptr;
}

// A long search stops, with the rows found so far, on Escape or a held arrow
// or page key, as the other long searches do, or when the program is asked
// to stop. The Escape is taken from the queue: it does not close the form.
bool SearchStopAsked() {
  if (IsArrowKeyDown() || platform::StopRequested()) return true;
  MSG m;
  if (!PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) || m.wParam != static_cast<WPARAM>(VK_ESCAPE))
    return false;
  PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
  return true;
}

const FormListRows kSatRows[] = {{kSatRowList, DrawEventRow}, {kSatSatelliteList, nullptr, SatelliteListText}};

const FormDesc kSatForm{
    .formId = kSatellitesAssistantFormId,
    .dialog = &kSatTemplate,
    .titleId = kSatTitle,
    .title = "SatellitesAssistant",
    .redraw = &satRedraw,
    .activate = &satActivate,
    .setUp = SatSetUp,
    .layout = SatLayout,
    .draw = SatFirstPaint,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = SatCommand,
    .labelTap = SatLabelTap,
    .timerId = 1,
    .timerPeriod = [] { return 1000u; },
    .timer = SatTimer,
    .listRows = kSatRows,
    .message = SatPen,
    .release = SatRelease,
    .closing = SatClosing,
    // The satellites' places and passes at the form's moment (the program's
    // unless set in the form), seen from the program's place, the Sun and
    // the Moon with the program's Delta T.
    .shows = kShowsProgramState,
    .refresh = SatRefresh,
};

}  // namespace

void SatellitesTimerTick() {
  if (satelliteViewMode != kSatViewInfo && satelliteViewMode != kSatViewSky && satelliteViewMode != kSatViewGlobe)
    return;
  static const int kStep[] = {0, 0, 1, 2, 5, 10};
  if (satClockMode < 1 || satClockMode > 5) return;
  // "Track" follows the clock while the program's time is the clock's and
  // runs on from the form's own time otherwise; the steps move the form's
  // time on: then it is its own.
  if (satClockMode == 1 && ProgramMomentIsNow()) {
    GetLocalDateTime(&satYear, &satMonth, &satDay, &satHour, &satMinute, &satSecond);
    ownMoment = false;
  } else if (satClockMode == 1) {
    if (++satSecond >= 60) {
      satSecond = 0;
      AddMinutes(&satYear, &satMonth, &satDay, &satHour, &satMinute, 1);
    }
    ownMoment = true;
  } else {
    AddMinutes(&satYear, &satMonth, &satDay, &satHour, &satMinute, kStep[satClockMode]);
    ownMoment = true;
  }
  if (Form() == nullptr || currentSatellite == nullptr) return;
  ShowDateTimeLabels();
  if (satelliteViewMode == kSatViewSky) {
    satSkyPathCount = 0;
    satSkySpanMode = 10;
  }
  Redraw();
}

const char* AzimuthPoint(double azDeg) {
  static const char* const kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  const int az = static_cast<int>(std::lround(azDeg)) % 360;
  return kPoints[(az < 0 ? az + 360 : az) / 45];
}

const char* TransitBodyName(int body) { return body == 0 ? "Moon" : "Sun"; }

bool CrossesTheDisc(const SatPassRecord& row) { return row.angleDeg <= row.bodyRadiusDeg; }

void FormatPassDuration(int seconds, char* out, int size) {
  if (seconds < 3600)
    std::snprintf(out, size, "%dm%02ds", seconds / 60, seconds % 60);
  else
    std::snprintf(out, size, "%dh%02dm", seconds / 3600, seconds / 60 % 60);
}

// A day and its month, in the order the form's date shows them.
void FormatDayAndMonth(int day, int month, char* out, int size) {
  if (MonthFirst())
    std::snprintf(out, size, "%02d/%02d", month, day);
  else
    std::snprintf(out, size, "%02d/%02d", day, month);
}

void FormatEventRow(int row, char* out, int size) {
  out[0] = 0;
  if (passList == nullptr || row < 0 || row >= passCount) return;
  const SatPassRecord& r = passList[row];
  int y, mo, d, h, mi, s, y2, mo2, d2, h2, mi2, s2;
  if (satelliteViewMode == kSatViewTransit) {
    JDToDateCarry(r.eventLocal, &y, &mo, &d, &h, &mi, &s);
    char date[16];
    FormatDayAndMonth(d, mo, date, sizeof date);
    std::snprintf(out, size, "%s\t%02d:%02d:%02d\t%s\t%.2f\xB0\t%s", date, h, mi, s, TransitBodyName(r.body),
                  r.angleDeg, CrossesTheDisc(r) ? "crosses" : "beside");
  } else if (satelliteViewMode == kSatViewPass) {
    JDToDateCarry(r.aosLocal, &y, &mo, &d, &h, &mi, &s);
    JDToDateCarry(r.losLocal, &y2, &mo2, &d2, &h2, &mi2, &s2);
    char duration[24];
    FormatPassDuration(r.durationSec, duration, sizeof duration);
    char date[16];
    FormatDayAndMonth(d, mo, date, sizeof date);
    std::snprintf(out, size, "%s\t%02d:%02d:%02d\t%02d:%02d:%02d\t%d\xB0\t%s", date, h, mi, s, h2, mi2, s2,
                  r.maxElevDeg, duration);
  } else if (!flareMode) {
    // The Next list's time is the rise, as on the Pass page, after its day
    // of the month: the list runs on into the next day.
    JDToDateCarry(r.aosLocal, &y, &mo, &d, &h, &mi, &s);
    std::snprintf(out, size, "%s\t%d %02d:%02d:%02d\t%d\xB0", r.name, d, h, mi, s, r.maxElevDeg);
  } else {
    JDToDateCarry(r.eventLocal, &y, &mo, &d, &h, &mi, &s);
    char date[16];
    FormatDayAndMonth(d, mo, date, sizeof date);
    std::snprintf(out, size, "%s\t%s %02d:%02d:%02d", r.name, date, h, mi, s);
  }
}

bool FormatEventDetails(int row, char (*lines)[96]) {
  for (int k = 0; k < 3; ++k) lines[k][0] = 0;
  if (passList == nullptr || row < 0 || row >= passCount || currentSatellite == nullptr ||
      satelliteElements == nullptr)
    return false;
  const SatPassRecord& r = passList[row];
  if (!GetSatelliteRecord(static_cast<uint16_t>(r.satIndex), currentSatellite)) return false;
  ConvertTLEToElements(currentSatellite, satelliteElements);
  const Site site = ProgramSite();
  const double zone = site.zoneMinutes / 1440.0;
  if (flareMode || transitMode) {
    SetFlareObserver(site, ProgramOptions());
    // The body's place that the search kept is of its last pass, not this one,
    // and the body is the row's.
    flareTargetRa = flareTargetDec = 0.0;
    if (transitMode) transitBody = r.body;
    const double angle = ComputeFlare(r.eventLocal - zone) * 57.29577951308232;
    ComputeSatelliteLook(r.eventLocal - zone, site, satelliteElements);
    const int alt = static_cast<int>(std::lround(satelliteElements->elevDeg));
    const int az = static_cast<int>(std::lround(satelliteElements->azDeg));
    if (flareMode) {
      std::snprintf(lines[0], 96, "Intensity: %d (%.3f\xB0)", (2 * (-14 - static_cast<int>(-10 * angle))) / 3,
                    angle);
      std::snprintf(lines[1], 96, "Alt: %d\xB0", alt);
      std::snprintf(lines[2], 96, "Azt: %d\xB0 %s", az, AzimuthPoint(satelliteElements->azDeg));
      return true;
    }
    // The closest approach to the tenth of a second: a transit lasts about one.
    const double seconds = std::floor(std::fmod(r.eventLocal + 0.5, 1.0) * 864000.0 + 0.5) / 10.0;
    const int h = static_cast<int>(seconds / 3600.0) % 24, mi = static_cast<int>(seconds / 60.0) % 60;
    std::snprintf(lines[0], 96, "Closest to the %s: %02dh%02dm%04.1f LT", TransitBodyName(r.body), h, mi,
                  std::fmod(seconds, 60.0));
    std::snprintf(lines[1], 96, "%.2f\xB0 from its center: %s", angle,
                  CrossesTheDisc(r) ? "crosses the disc" : "passes beside it");
    std::snprintf(lines[2], 96, "Radius %.2f\xB0  Alt: %d\xB0  Azt: %d\xB0 %s", r.bodyRadiusDeg, alt, az,
                  AzimuthPoint(satelliteElements->azDeg));
    return true;
  }
  const double at[3] = {r.aosLocal, r.topLocal, r.losLocal};
  // The times are local: the first line says so for the three.
  const char* const names[3] = {"AOS (LT)", "Max", "LOS"};
  for (int k = 0; k < 3; ++k) {
    int y, mo, d, h, mi, s;
    ComputeSatelliteLook(at[k] - zone, site, satelliteElements);
    JDToDateCarry(at[k], &y, &mo, &d, &h, &mi, &s);
    const int n = std::snprintf(lines[k], 96, "%s: %02dh%02dm%02d  Az: %d\xB0 %s", names[k], h, mi, s,
                                static_cast<int>(std::lround(satelliteElements->azDeg)),
                                AzimuthPoint(satelliteElements->azDeg));
    if (satelliteElements->elevDeg > 1.0 && n > 0 && n < 96)
      std::snprintf(lines[k] + n, 96 - n, "  Alt: %d\xB0", static_cast<int>(std::lround(satelliteElements->elevDeg)));
  }
  return true;
}

void FormatSatelliteFigures(char* out, int size) {
  out[0] = 0;
  SatFigures figures{};
  if (!FormFigures(&figures, 6, out, size)) return;
  int used = 0;
  auto put = [&](const SatFigure* lines, int count) {
    for (int i = 0; i < count && used < size; ++i)
      used += std::snprintf(out + used, size - used, "%s: %s\n", lines[i].label, lines[i].value);
  };
  put(figures.earth, 3);
  put(figures.sky, 4);
  put(figures.info, 5);
}

void FillSatelliteFigures(const SatElements& e, double speedKms, double formJd, int raChars, SatFigures* out) {
  auto number = [](char* value, double x, const char* unit) {
    char text[kFormatDoubleSize];
    FormatDouble(text, x, 1);
    std::snprintf(value, sizeof(SatFigure::value), "%s%s", text, unit);
  };
  *out = SatFigures{};
  out->earth[0].label = "Lat";
  number(out->earth[0].value, std::fabs(e.latDeg), e.latDeg >= 0.0 ? "\xB0N" : "\xB0S");
  out->earth[1].label = "Lon";
  number(out->earth[1].value, std::fabs(e.lonDeg), e.lonDeg >= 0.0 ? "\xB0W" : "\xB0" "E");
  out->earth[2].label = "Alt";
  number(out->earth[2].value, e.altKm, "km");
  out->sky[0].label = "Az";
  number(out->sky[0].value, e.azDeg, "\xB0");
  out->sky[1].label = "Alt";
  number(out->sky[1].value, e.elevDeg, "\xB0");
  char angle[64];
  out->sky[2].label = "RA";
  HMSToStr(angle, sizeof angle, e.raHours);
  std::snprintf(out->sky[2].value, sizeof out->sky[2].value, "%.*s", raChars, angle);
  out->sky[3].label = "Dec";
  DegToStr(angle, sizeof angle, e.decDeg);
  std::snprintf(out->sky[3].value, sizeof out->sky[3].value, "%.*s", e.decDeg > 0.0 ? 5 : 6, angle);
  out->info[0].label = "Velocity";
  number(out->info[0].value, speedKms, "km/s");
  out->info[1].label = "Range";
  number(out->info[1].value, e.rangeKm, "km");
  out->info[2].label = "Orbit period";
  std::snprintf(out->info[2].value, sizeof out->info[2].value, "%dmin", static_cast<int>(std::lround(e.periodMin)));
  out->info[3].label = "Inclination";
  number(out->info[3].value, e.inclination * 57.29577951308232, "\xB0");
  out->info[4].label = "Age Of TLE";
  number(out->info[4].value, formJd - e.epochJd, " days");
}

void SatellitesFormReload() {
  // The rows name their satellites by record: the list kept goes.
  ForgetEventList();
  HWND form = Form();
  if (form == nullptr || GetActiveFormId() != kSatellitesAssistantFormId || currentSatellite == nullptr) return;
  const int count = NumSatellites();
  if (currentSatelliteIndex >= count) currentSatelliteIndex = count > 0 ? count - 1 : 0;
  SetListChoices(GetDlgItem(form, kSatSatelliteList), nullptr, count);
  SetPopupList(kSatSatelliteTrigger, kSatSatelliteList, currentSatelliteIndex);
  BindFormAsDrawTarget(form);
  Redraw();
  SaveAfterDrawing();
}

void MapPoint(const MapFrame& map, double latDeg, double lonWestDeg, int* x, int* y) {
  *x = map.left + static_cast<int>((180.0 - lonWestDeg) * map.width / 360.0);
  *y = map.top + static_cast<int>((90.0 - latDeg) * map.height / 180.0);
}

std::vector<MapLine> MapTrackLines(const MapFrame& map, int x0, int y0, int x1, int y1) {
  if (std::abs(x1 - x0) <= map.width / 2) return {{x0, y0, x1, y1}};
  const int leftEdge = map.left, rightEdge = map.left + map.width, middle = map.left + map.width / 2;
  if (x1 < middle && x0 >= middle) return {{x1, y1, leftEdge, y0}, {rightEdge, y1, x0, y0}};
  return {{leftEdge, y1, x0, y0}, {x1, y1, rightEdge, y0}};
}

int TurnGlobeAngle(int angle, int delta) {
  int sum = angle + delta;
  if (sum < 0) sum += 360;
  return ((sum % 360) + 360) % 360;
}

void RegisterSatellitesForm() {
  RegisterForm(kSatForm);
  satSearchUi.keyHeld = SearchStopAsked;
}
