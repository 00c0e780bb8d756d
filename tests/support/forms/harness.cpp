#include "tests/support/forms/harness.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "state/arrays.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "catalog/listfile.h"
#include "catalog/criteria.h"
#include "catalog/ui/tripper_form.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "main/program.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/taps.h"
#include "assist/ephemeris.h"
#include "assist/ui/ephemeris_form.h"
#include "catalog/tables.h"
#include "catalog/ui/tripper_form.h"
#include "chart/draworder.h"
#include "chart/scopemark.h"
#include "chart/skyframe.h"
#include "chart/view.h"
#include "satellite/flare.h"
#include "eclipse/ui/eclipse_form.h"
#include "satellite/ui/sat_form.h"
#include "satellite/ui/sat_search.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/planetview.h"
#include "platform/fs/fs.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "platform/win/controls.h"
#include "solarsys/ui/planetview.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/telescope_state.h"

namespace fs = std::filesystem;

// ---- AppTest -------------------------------------------------------------------------

void AppTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Per test program and test: ctest runs the tests of every program in
  // parallel processes.
  root_ = std::string(NOCT_BINARY_DIR) + "/tests/tmp/" + program_invocation_short_name + "/" +
          info->test_suite_name() + "." + info->name();
  fs::remove_all(root_);
  fs::create_directories(root_ + "/home/userlists");
  runtime_ = MakeRuntimeFolder("/tmp/noct-app-XXXXXX", root_ + "/run");
  prefsPath_ = root_ + "/config/noctivane/prefs.bin";
  SetPrefsFilePath(prefsPath_);
  platform::SetProgramFolder(root_ + "/home");
  platform::SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  platform::UseManualClock(clock_);
  SetStartupAllocFailure(0);
  ForgetProgramStop();
}

void AppTest::SetClock(const platform::UtcDateTime& now) {
  clock_ = now;
  platform::UseManualClock(clock_);
}

void AppTest::StartHeadless(int dpi) {
  platform::HeadlessOptions options;
  options.display.width = 240 * dpi / 96;
  options.display.height = 320 * dpi / 96;
  options.display.dpiX = options.display.dpiY = dpi;
  options.start = clock_;
  platform::HeadlessStart(options);
  headless_ = true;
}

void AppTest::TearDown() {
  if (headless_) {
    if (platform::IsWindow(mainWindow)) HeadlessProgramStop();
    platform::HeadlessStop();
  }
  SetStartupAllocFailure(0);
  SetPrefsFilePath("");
  platform::SetProgramFolder("");
  platform::ResetClock();
  std::error_code ec;
  if (runtime_.rfind("/tmp/noct-app-", 0) == 0) fs::remove_all(runtime_, ec);
}

std::vector<std::string> AppTest::Alerts() const { return formtest::Alerts(); }

// ---- StandInHomeTest -----------------------------------------------------------------

namespace {

platform::LRESULT StandInHomeProc(platform::HWND form, platform::UINT msg, platform::WPARAM wParam,
                                  platform::LPARAM) {
  if (msg == platform::WM_INITDIALOG) {
    currentFormWnd = form;
    SetActiveForm(form);
    PushFormHistory(kHomeFormId);
    return 1;
  }
  if (msg == platform::WM_COMMAND && static_cast<int>(platform::LoWord(wParam)) == cmdCloseForm) {
    DestroyOpenForm();
    return 1;
  }
  return 0;
}

}  // namespace

void StandInHomeTest::SetUp() {
  AppTest::SetUp();
  homeProc_ = RegisteredFormProc(kHomeFormId);
  RegisterFormProc(kHomeFormId, StandInHomeProc);
}

void StandInHomeTest::TearDown() {
  if (headless_) BindFormAsDrawTarget(nullptr);
  AppTest::TearDown();
  RegisterFormProc(kHomeFormId, homeProc_);
}

// ---- ProgramTest ---------------------------------------------------------------------

namespace {

struct ObserverPreset {
  const char* name;
  const char* file;  // a stored preference file (under the source tree), else the place below
  const char* place;
  float latitude;
  float longitude;  // degrees, west positive
  int16_t zone;     // minutes east of UT
};

const ObserverPreset kPresets[] = {
    {"lyon", nullptr, "Lyon", 45.75f, -4.85f, 60},
    {"santiago", nullptr, "Santiago", -33.45f, 70.67f, -240},
    {"48n2e", nullptr, "48N 2E", 48.0f, -2.0f, 60},
    {"paris", "tests/support/fixtures/prefs_paris.bin", nullptr, 0, 0, 0},
    {"none", nullptr, nullptr, 0, 0, 0},
};

}  // namespace

void ProgramTest::SetUp() {
  AppTest::SetUp();
  UsePreset("lyon");
}

void ProgramTest::UsePreset(const std::string& name) {
  const ObserverPreset* preset = nullptr;
  for (const ObserverPreset& p : kPresets)
    if (name == p.name) preset = &p;
  ASSERT_NE(preset, nullptr) << "no observer preset " << name;
  storedPreset_ = preset->file != nullptr || preset->place != nullptr;
  if (preset->file != nullptr) {
    const std::vector<uint8_t> bytes = ReadFile(std::string(NOCT_SOURCE_DIR) + "/" + preset->file);
    ASSERT_EQ(LoadPrefsFromBytes(bytes.data(), bytes.size()), static_cast<int>(kPrefsBlobSize)) << preset->file;
    return;
  }
  LoadPrefsFromBytes(nullptr, 0);
  if (preset->place == nullptr) return;
  std::snprintf(currentLocation.name, sizeof currentLocation.name, "%s", preset->place);
  SetLocationLatitude(preset->latitude);
  currentLocation.longitude = preset->longitude;
  currentLocation.gmtOffset = preset->zone;
  // The saved observing moment is the clock's, at that place's local time.
  int second = 0;
  GetLocalDateTime(&prefs.savedDateTime[0], &prefs.savedDateTime[1], &prefs.savedDateTime[2],
                   &prefs.savedDateTime[3], &prefs.savedDateTime[4], &second);
}

void ProgramTest::StartProgram(int dpi) {
  ASSERT_FALSE(running_) << "the program runs already";
  std::error_code ec;
  if (storedPreset_) {
    SavePrefs();
    firstRunPending = 0;  // a stored value, not a first run
  } else {
    fs::remove(prefsPath_, ec);
  }
  // What noctivane's main does before its start-up.
  InstallModuleHooks();
  StartHeadless(dpi);
  ASSERT_EQ(HeadlessProgramStart(), 1);
  running_ = true;
  platform::RunUntilIdle();
}

void ProgramTest::StopProgram() {
  if (!headless_) return;
  BindFormAsDrawTarget(nullptr);
  if (platform::IsWindow(mainWindow)) {
    EXPECT_TRUE(HeadlessProgramStop());
  }
  platform::HeadlessStop();
  headless_ = running_ = false;
}

void ProgramTest::StartIn(const formtest::ScreenMode& mode) {
  StopProgram();
  // A new start draws as a new process would: no fonts, colours or text mode
  // kept from the screen mode before.
  ResetDrawingState();
  prefs.nightMode = mode.night ? 1 : 0;
  StartProgram(mode.dpi);
}

void ProgramTest::TearDown() {
  StopProgram();
  ResetProgramState();
  AppTest::TearDown();
}

namespace {
// The catalogs' record ranges as compiled in: a start on a small deep-sky
// database narrows them for the rest of its run (and a data build in the same
// process would then lay out a small database too).
const std::vector<CatalogEntry> kCompiledCatalogRanges(std::begin(catalogTable), std::end(catalogTable));
}  // namespace

void ResetProgramState() {
  ResetAllServices();
  ForgetProgramStop();
  // A main window that cannot be made (NOCTIVANE_FAULT=window, which the
  // program's main reads) belongs to the run that asked for it.
  SetStartupWindowFailure(false);
  BindFormAsDrawTarget(nullptr);
  activeFormId = 0;
  activeFormPtr = nullptr;
  currentFormWnd = nullptr;
  openFormPending = 0;
  ResetFormHistory();
  // The forms the modules registered (a later test without the modules would
  // open them instead of the generic form); the frame registers its own again
  // at its start.
  ForgetRegisteredForms();
  controlRegistry.count = 0;
  LoadPrefsFromBytes(nullptr, 0);
  ResetDrawingState();
  // The search's criteria, which a program keeps from one search to the next,
  // and the list's moment, the program's again.
  selectionCriteria = SelectionCriteria{};
  ListMomentFollowsProgram();
  // The moment the list's body places were worked out for, and the choice
  // the ephemeris assistant would give back to its opener.
  ForgetSelectionPositions();
  ForgetEphemerisOpener();
  listManagerPage = 0;
  // The star catalogs' zone indexes and mappings kept for the run: a later
  // test's file may come back at the same path and inode.
  ForgetStarZones();
  // Nor the default stars the last run read: a start whose data folder has
  // none (or other ones) would draw those.
  std::fill(std::begin(brightStarList), std::end(brightStarList), BrightStar{});
  defaultStarsLoaded = 0;
  // Nor the count of the bright stars' names it read (none without the file).
  brightStarNameCount = -1;
  // FindObjectAt's last marker belongs to the last run's screen.
  ForgetFoundMark();
  // The ephemeris assistant as it first opens: the planets' first row, its
  // Rise/Set page at 7 days a step.
  ephemerisObject = ObjectRecord{};
  ephemerisCatalog = kCatPlanet;
  ephemerisIndex = 0;
  ephemerisStart = EphemerisStart{};
  ephemerisMode = ephemerisRiseSet;
  ephemerisStepIndex = 3;
  listManagerSelection = -1;
  // The observing list sorted by name, on its list view, as it first opens.
  tripperSortOrder = tripperTimeView = tripperRecord = tripperMaxItems = tripperShowsSun = 0;
  tripperSearchFoundNothing = false;
  // The satellites form as a new program opens it: its Info view, no
  // satellite chosen, no event list, passes of any elevation that can be seen.
  satelliteViewMode = 0;
  currentSatelliteIndex = -1;
  satYear = -1;
  passCount = 0;
  passSelection = -1;
  minElevationIndex = 0;
  flareMode = transitMode = 0;
  std::copy(kCompiledCatalogRanges.begin(), kCompiledCatalogRanges.end(), std::begin(catalogTable));
  // The date and time form as a new program opens it: in local time (a
  // random user's UT choice made the next test's times UT).
  dateTimeFormUT = 0;
  // The eclipse form as a new program opens it: the year not yet taken,
  // every kind of eclipse listed, none chosen.
  eclipseForm = EclipseFormState{};
  // The kind filter of the last category tab: a new program has none, so the
  // charts plot no object of the object index until a tab or a list applies
  // one; the selection list's tab is the first.
  for (ObjectKindEntry& kind : objectKindTable) kind.enabled = 0;
  selectionCategory = 0;
  selectionEditedByUser = false;
  // The chart opens on its own first centre, not where the last one was left,
  // and builds its view and projects the stars this start loaded.
  chartObject = ObjectRecord{};
  std::fill(std::begin(chartTimeCache), std::end(chartTimeCache), 0);
  chartFrame = 0;
  chartTimeSecond = -1;
  lastChartLst = -1.0f;
  chartTimeValid = chartListProjected = 0;
  // Nor does it keep the last run's view: the Sky Map unturned (the turn
  // toward a centre would otherwise start from the last one's), no zoom level
  // chosen yet, no mirrored axis, no centre below the horizon, not following
  // the telescope.
  chartRotation = 0.0f;
  chartRotCos = 1.0f;
  chartRotSin = 0.0f;
  chartRotCosFix = kQ24One;
  chartRotSinFix = 0;
  chartZoom = skyChartZoom = horizonZoom = -1;
  chartFlipX = chartFlipY = 1;
  chartStarLimit = 13.0f;
  chartObjectLimit = 100.0f;
  chartFieldLon = chartFieldLat = 0.0f;
  chartCentredSelection = -1;
  chartCentreBelowHorizon = 0;
  chartCentreNoPlace[0] = '\0';
  chartTracks = chartScopeTracking = chartDragging = 0;
  chartStandalone = 1;
  chartCursorX = chartCursorY = chartShiftX = chartShiftY = 0;
  lastCentreRa = lastCentreDec = 0.0;
  // No object selected, and the Finder on its first catalog.
  selectedObject = ObjectRecord{};
  selectedObjectName[0] = '\0';
  selectedObjectIndex = 0;
  objectSelected = 0;
  selectedListCode = 0;
  finderCatalog = finderRow = finderObjectChosen = 0;
  finderNumberText[0] = '\0';
  // The planet view as it first opens: Jupiter's view, its first page, unturned
  // and unmirrored at its first zoom, the moons' strip over its first span,
  // no moon filtered. (The dates of the planet and Moon forms are taken again
  // at their first opening, as in a new run.)
  planetViewMode = planetViewPage = planetViewOrientation = 0;
  planetViewFlipX = planetViewFlipY = 1;
  planetViewZoom = 4.0;
  planetStripSpan = 2;
  saturnMoonFilter = 0;
  // The planet assistant's date not taken yet, on its first page.
  assistantYear = assistantDay = -1;
  planetPage = 0;
  // The telescope's run: no alignment, no pointing model, the encoder box not
  // set up, the drives' emulations and the telescope forms as they first show.
  ResetTelescopeState();
  platform::ClearRecordedBoxes();
}

namespace {
// The zoom levels' pixel scales as a new process has them, before its first
// chart drawing multiplies them by the screen's density.
struct StartZoomPixelScales {
  int32_t at[kZoomLevels];
  StartZoomPixelScales() { std::copy(std::begin(zoomPixelScale), std::end(zoomPixelScale), at); }
};
const StartZoomPixelScales startZoomPixelScales;
}  // namespace

void ResetDrawingState() {
  // The density goes into the zoom levels' pixel scales once in a run: a
  // start at another dpi after them would draw its chart at the first
  // screen's scale.
  std::copy(std::begin(startZoomPixelScales.at), std::end(startZoomPixelScales.at), zoomPixelScale);
  ReleaseFonts();
  DeleteColorSet();
  screenScaleX = screenScaleY = 0;
  screenScaleInt = -1;
  std::fill(std::begin(sysColorSaved), std::end(sysColorSaved), platform::ColorRef{0});
  sysColorSavedValid = 0;
  platform::ResetSysColors();
  SetTransparentText(1);
  // No screen kept under the chart's cursor or telescope marks: a new
  // process has none to put back (a kept one holds another test's pixels,
  // at its scale, and a found object's marker would put those back).
  FreeScopeBoxBitmaps();
}

// ---- helpers -------------------------------------------------------------------------

std::string MakeRuntimeFolder(const char* pattern, const std::string& fallback) {
  std::string buf(pattern);
  std::string folder = mkdtemp(buf.data()) ? buf : fallback;
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return folder;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> out;
  platform::ReadWholeFile(path, &out);
  return out;
}

// ---- the form driver -----------------------------------------------------------------

namespace formtest {

using namespace platform;

namespace {
constexpr int kEntryBoxField = 137;  // the text entry box's edit field
}  // namespace

HWND Open(int formId) {
  SwitchToForm(formId);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), formId);
  EXPECT_TRUE(IsWindow(currentFormWnd));
  return currentFormWnd;
}

HWND Control(int id) { return GetDlgItem(GetActiveForm(), id); }

void Tap(int id) {
  HWND control = Control(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  InjectTapOn(control);
  RunUntilIdle();
}

void TapAt(int x, int y) {
  InjectTapAt(GetActiveForm(), x, y);
  RunUntilIdle();
}

void TapRow(int listId, int row) {
  HWND list = Control(listId);
  ASSERT_NE(list, nullptr) << "no list " << listId;
  ListViewEnsureVisible(list, row, false);
  Rect r;
  ASSERT_TRUE(ListViewGetItemRect(list, row, &r)) << "no row " << row;
  const Point screen = ClientToScreen(list, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  InjectTap(screen.x, screen.y);
  RunUntilIdle();
}

void Pick(int trigger, int list, int row) {
  HWND t = Control(trigger), l = Control(list);
  ASSERT_NE(t, nullptr) << "no trigger " << trigger;
  ASSERT_NE(l, nullptr) << "no list " << list;
  ASSERT_TRUE(row >= 0 && row < ListViewGetItemCount(l)) << "no row " << row << " in list " << list;
  // The drop-down runs a loop of its own that ends when no event waits, so
  // the whole gesture is queued first: the trigger tapped (lifting the pen on
  // it chooses nothing, the list stays open), then, for a row the open list
  // does not show, the arrow keys that walk its selection there (the list
  // scrolls with it), then the row where the list then shows it. The list
  // opens scrolled to its selection; walking to the row scrolls it exactly as
  // far as bringing the row into view does, whichever the start.
  const PopupCtl* popup = GetPopupCtl(GetActiveForm(), trigger);
  const int from = popup != nullptr ? popup->selection : -1;
  if (from >= 0) ListViewEnsureVisible(l, from, false);
  const int top = ListViewGetTopIndex(l), shown = ListViewGetCountPerPage(l);
  int keys = 0;
  if (row < top || row >= top + shown) {
    ListViewEnsureVisible(l, row, false);
    keys = row - from;
  }
  Rect r;
  ASSERT_TRUE(ListViewGetItemRect(l, row, &r)) << "no row " << row << " in list " << list;
  const Point p = ClientToScreen(l, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const Rect tr = GetWindowRect(t);
  const int tx = (tr.left + tr.right) / 2, ty = (tr.top + tr.bottom) / 2;
  InjectPenDown(tx, ty);
  InjectPenUp(tx, ty, 10);
  for (int k = 0; k < (keys < 0 ? -keys : keys); ++k) InjectKey(keys < 0 ? VK_UP : VK_DOWN, 10);
  InjectPenDown(p.x, p.y, 50);
  InjectPenUp(p.x, p.y, 10);
  RunUntilIdle();
  AdvanceTime(200);
  EXPECT_FALSE(IsWindowVisible(l)) << "the popup of " << trigger << " is still open";
}

void Type(int field, const std::string& text) {
  HWND control = Control(field);
  ASSERT_NE(control, nullptr) << "no field " << field;
  HWND form = GetActiveForm();
  bool boxSeen = false;
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveWindow();
    if (box == nullptr || box == form || GetDlgItem(box, kEntryBoxField) == nullptr) return;
    boxSeen = true;
    SetWindowText(GetDlgItem(box, kEntryBoxField), text.c_str());
    InjectTapOn(GetDlgItem(box, IDOK));
  });
  InjectTapOn(control);
  RunUntilIdle();
  EXPECT_TRUE(boxSeen) << "no text entry box for field " << field;
}

std::string Text(int id) { return GetWindowTextString(Control(id)); }

int ColoursIn(const Rect& screen) {
  const Surface* composed = Framebuffer();  // the screen composed once, not once a pixel
  std::set<uint16_t> colours;
  for (int y = screen.top; y < screen.bottom; ++y)
    for (int x = screen.left; x < screen.right; ++x) colours.insert(GetSurfacePixel(composed, x, y));
  return static_cast<int>(colours.size());
}

int ColoursIn(int id) {
  HWND control = Control(id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control != nullptr ? ColoursIn(GetWindowRect(control)) : 0;
}

namespace {

// The pixels of a screen rectangle, row by row.
std::vector<uint16_t> PixelsIn(const Rect& r) {
  const Surface* composed = Framebuffer();
  std::vector<uint16_t> pixels;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) pixels.push_back(GetSurfacePixel(composed, x, y));
  return pixels;
}

}  // namespace

std::string RulesAgainstText(int labelId) {
  HWND label = Control(labelId);
  if (label == nullptr || !IsWindowVisible(label)) return "no label " + std::to_string(labelId) + " on the screen";
  // The label's own area, inside any border.
  const Rect client = GetClientRect(label);
  const Point origin = ClientToScreen(label, Point{0, 0});
  const Rect r{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  const int width = RectWidth(r), height = RectHeight(r);
  // Both pictures are of the label's own painting (a neighbour overlapping
  // its edge would paint over it otherwise).
  const std::string text = GetWindowTextString(label);
  auto painted = [&](const std::string& shownText) {
    SetWindowText(label, shownText.c_str());
    InvalidateRect(label, nullptr, false);
    RunUntilIdle();
    return PixelsIn(r);
  };
  const std::vector<uint16_t> rules = painted("");
  const std::vector<uint16_t> shown = painted(text);
  // The empty label's top-left pixel is its background.
  const uint16_t background = rules.at(0);
  std::vector<bool> ruleRow(static_cast<size_t>(height), false), inkRow(static_cast<size_t>(height), false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t k = static_cast<size_t>(y * width + x);
      if (rules[k] != background) ruleRow[static_cast<size_t>(y)] = true;
      if (shown[k] != rules[k]) inkRow[static_cast<size_t>(y)] = true;
    }
  std::string faults;
  int lowestInk = -1, lowestRule = -1;
  for (int y = 0; y < height; ++y) {
    if (inkRow[static_cast<size_t>(y)]) lowestInk = y;
    if (!ruleRow[static_cast<size_t>(y)]) continue;
    lowestRule = y;
    const bool above = y > 0 && inkRow[static_cast<size_t>(y - 1)];
    const bool below = y + 1 < height && inkRow[static_cast<size_t>(y + 1)];
    if (inkRow[static_cast<size_t>(y)] || above || below)
      faults += "a rule runs through or against the text at row " + std::to_string(y) + "; ";
  }
  if (lowestInk < 0) faults += "no text drawn; ";
  if (lowestRule < 0) faults += "no rule drawn; ";
  if (lowestInk >= 0 && lowestRule >= 0 && lowestRule < lowestInk)
    faults += "text at row " + std::to_string(lowestInk) + " below the last rule (row " + std::to_string(lowestRule) +
              "); ";
  if (height > 0 && inkRow[static_cast<size_t>(height - 1)]) faults += "the text is cut by the label's bottom edge; ";
  if (!faults.empty()) faults = "label " + std::to_string(labelId) + " \"" + text + "\": " + faults;
  return faults;
}

void Answer(BoxAnswer answer) { QueueBoxAnswer(answer); }

std::vector<std::string> Alerts() {
  std::vector<std::string> out;
  for (const RecordedBox& box : RecordedBoxes()) out.push_back(box.text);
  return out;
}

bool AlertShown(const std::string& text) {
  for (const RecordedBox& box : RecordedBoxes())
    if (box.text == text) return true;
  return false;
}

bool AlertContaining(const std::string& part) {
  for (const RecordedBox& box : RecordedBoxes())
    if (box.text.find(part) != std::string::npos) return true;
  return false;
}

void ClearAlerts() { ClearRecordedBoxes(); }

// ---- screenshots ---------------------------------------------------------------------

const std::vector<ScreenMode>& ScreenModes() {
  static const std::vector<ScreenMode> modes = {{false, 96}, {true, 96}, {false, 192}, {true, 192}};
  return modes;
}

std::string ScreenshotPath(const std::string& form, const std::string& page, const ScreenMode& mode) {
  const std::string folder = std::string(NOCT_BINARY_DIR) + "/screens";
  fs::create_directories(folder);
  return folder + "/" + form + "_" + page + "_" + (mode.night ? "night" : "day") + "_" + std::to_string(mode.dpi) +
         "dpi.png";
}

bool WriteScreenshotOf(const std::string& form, const std::string& page) {
  const ScreenMode mode{prefs.nightMode != 0, GetDisplayMetrics().dpiX};
  const std::string path = ScreenshotPath(form, page, mode);
  const bool written = WriteScreenshot(path);
  MatchesReference(path);
  return written;
}

void Screenshot(const std::string& form, const std::string& page,
                const std::function<void(const ScreenMode& mode, const Shoot& shoot)>& show) {
  for (const ScreenMode& mode : ScreenModes()) {
    SCOPED_TRACE(ScreenshotPath(form, page, mode));
    bool written = false;
    const Shoot shoot = [&](const std::string& shot) {
      const std::string path = ScreenshotPath(form, shot, mode);
      EXPECT_TRUE(WriteScreenshot(path)) << shot;
      MatchesReference(path);
      if (shot == page) written = true;
    };
    show(mode, shoot);
    if (::testing::Test::HasFatalFailure()) return;
    if (!written) shoot(page);
  }
}

}  // namespace formtest
