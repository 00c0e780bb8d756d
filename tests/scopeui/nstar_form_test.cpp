// The N-star alignment form through the real program: stars added from the
// chart, Sync on typed readings, Calc with both methods, Delete, the error
// plots' scale and the star log across a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "catalog/tables.h"
#include "chart/chartform.h"
#include "chart/view.h"
#include "platform/fs/fs.h"
#include "drawing/formstyle.h"
#include "scope/align.h"
#include "scope/nstar.h"
#include "scope/pointmodel.h"
#include "scope/starlog.h"
#include "scope/ui/nstar_form.h"
#include "tests/scope/mount_sim.h"
#include "tests/scopeui/scope_fixture.h"

using namespace platform;
using namespace scopetest;

namespace {

bool PointingModelValid() {
  for (double c : pointingModelCoef)
    if (c != 0.0) return true;
  return false;
}

class NStarFormTest : public ScopeProgramTest {
 protected:
  void SetUp() override {
    ScopeProgramTest::SetUp();
    ClearAlignment();
    ClearPointingModel();
    prefs.alignMethod = 1;  // External: no 2-star alignment needed
    prefs.mountType = 0;
  }
  void TearDown() override {
    ClearAlignment();
    ClearPointingModel();
    alignStarCount = 0;
    nstarSelected = -1;
    ScopeProgramTest::TearDown();
  }
  void Start() {
    StartProgram();
    prefs.scopeDrive = 0;
    alignStarCount = 0;
    nstarSelected = -1;
  }
  // Add, then the chart is left on the selection entry of that label.
  void AddFromChart(const char* label) {
    formtest::Open(kNStarAlignFormId);
    formtest::Tap(kNStarAdd);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    // A tap on the star makes it the chart's object and the current entry.
    currentSelection = PositionOf(label);
    ASSERT_GE(currentSelection, 0) << label;
    SetChartObjectFromSelection(&selectionPtr[GetSelectionItem(currentSelection)]);
    formtest::Open(kNStarAlignFormId);
  }
  void FillFour() {
    FillSelection({StarAt("Vega", 1, 40, 60), StarAt("Deneb", 2, 45, 150), StarAt("Altair", 3, 30, 200),
                   StarAt("Arcturus", 4, 35, 280), StarAt("Capella", 5, 50, 330)});
  }
};

// At 96 and 192 dpi, with a star selected (its sky field drawn): the Ok
// button shows in the bottom band, the field ends above it, and both error
// plots lie whole inside the screen: its last column stays bare beside them.
TEST_F(NStarFormTest, OkShowsBelowTheFieldAndThePlotsStayInsideTheScreen) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    prefs.scopeDrive = 0;
    alignStarCount = 0;
    FillFour();
    AddFromChart("Vega");
    ASSERT_EQ(nstarSelected, 0);
    const Rect screen = GetWindowRect(currentFormWnd);
    const Rect ok = GetWindowRect(formtest::Control(kNStarOk));
    EXPECT_GE(ok.top, screen.bottom - 22 * dpi / 96) << "Ok sits above the bottom band";
    EXPECT_GT(formtest::ColoursIn(kNStarOk), 1) << "Ok is covered";
    const int x = static_cast<int>(screen.right) - 1, plotTop = screen.top + 130 * dpi / 96;
    EXPECT_EQ(formtest::ColoursIn(Rect{x, plotTop, x + 1, plotTop + 84 * dpi / 96}), 1);
    StopProgram();
  }
}

TEST_F(NStarFormTest, AddFromTheChartNamesTheStarAndRefusesTheTwentyFirst) {
  Start();
  FillFour();
  AddFromChart("Vega");
  AddFromChart("Deneb");
  ASSERT_EQ(alignStarCount, 2);
  EXPECT_STREQ(alignStarListPtr[0].name, "Vega");
  EXPECT_EQ(nstarSelected, 1);
  EXPECT_EQ(ListRowText(kNStarList, 0), "");  // rows are drawn by the form
  EXPECT_NE(formtest::Text(kNStarObsRa), "");
  // An object of the chart that is no entry of the selection: prefix and number.
  FillSelection({});
  formtest::Tap(kNStarAdd);
  RunUntilIdle();
  ObjectRecord m31{};
  m31.catalog = kCatMessier;
  m31.number = 31;
  m31.kind = 1;
  m31.ra = 0.712f;
  m31.dec = 41.27f;
  SetChartObject(&m31);
  currentSelection = -1;
  formtest::Open(kNStarAlignFormId);
  ASSERT_EQ(alignStarCount, 3);
  EXPECT_STREQ(alignStarListPtr[2].name, "M31");
  char name[10];
  NStarObjectName(kCatMessier, 123456789, name);
  EXPECT_STREQ(name, "M12345678");
  // A full set takes nothing more, silently.
  for (int i = 3; i < kAlignStarMax; ++i) {
    alignStarListPtr[i] = alignStarListPtr[0];
    alignStarListPtr[i].ra = 10.0 * i;
  }
  alignStarCount = kAlignStarMax;
  formtest::ClearAlerts();
  formtest::Tap(kNStarAdd);
  RunUntilIdle();
  m31.ra = 20.0f;
  SetChartObject(&m31);
  formtest::Open(kNStarAlignFormId);
  EXPECT_EQ(alignStarCount, kAlignStarMax);
  EXPECT_TRUE(formtest::Alerts().empty());
  EXPECT_EQ(nstarAddPending, -1);
}

// The pixels of a control as the screen shows it, from its row top on.
std::vector<uint16_t> ShownPixels(int id, int top = 0) {
  const Rect r = GetWindowRect(formtest::Control(id));
  const Surface* screen = Framebuffer();
  std::vector<uint16_t> out;
  for (int y = r.top + top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(GetSurfacePixel(screen, x, y));
  return out;
}

// The star added from the chart is on the screen as the form comes back
// through the chart's back button, without a drive and with a telescope that answers: the list shows its row
// and the fields its place, the same pixels as when each is painted again on
// its own.
TEST_F(NStarFormTest, TheStarAddedFromTheChartShowsAsTheFormComesBack) {
  AnswerAsLx200();
  for (int step = 0; step < 10; ++step) {
    const int drive = step & 1 ? 5 : 0, dpi = step & 2 ? 192 : 96;
    const bool night = (step & 4) != 0;
    sim.SetSilent(step >= 8);  // a telescope switched off: its boxes come over the form
    SCOPED_TRACE(testing::Message() << "drive " << drive << ", " << dpi << " dpi" << (night ? ", night" : ""));
    prefs.nightMode = night ? 1 : 0;
    StartWithDrive(drive, dpi);
    alignStarCount = 0;
    nstarSelected = -1;
    FillFour();
    formtest::Open(kNStarAlignFormId);
    for (const char* star : {"Vega", "Deneb"}) {
      SCOPED_TRACE(star);
      formtest::Tap(kNStarAdd);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
      // A tap on the star makes it the chart's object, then back.
      currentSelection = PositionOf(star);
      SetChartObjectFromSelection(&selectionPtr[GetSelectionItem(currentSelection)]);
      formtest::Tap(chartBackButton);
      AdvanceTime(100);  // a telescope's reading comes once the form is drawn
      ASSERT_EQ(GetActiveFormId(), kNStarAlignFormId);
      ASSERT_NE(formtest::Text(kNStarObsRa), "");
      EXPECT_NE(formtest::Text(kAlignErrorField), "No stars");
      for (int id : {kNStarList, kNStarObsRa, kNStarObsDec, kAlignErrorField}) {
        SCOPED_TRACE(id);
        // The list's first rows lie under the title's underline.
        const int top = id == kNStarList ? SY(3) : 0;
        const std::vector<uint16_t> shown = ShownPixels(id, top);
        InvalidateRect(formtest::Control(id), nullptr, true);
        RunUntilIdle();
        EXPECT_EQ(shown, ShownPixels(id, top)) << "the screen showed something else than the control holds";
      }
    }
    StopProgram();
  }
}

// Sync without a drive takes the typed reading: hours on an equatorial mount.
TEST_F(NStarFormTest, SyncWithoutADriveReadsTheTypedFields) {
  prefs.alignMethod = 0;
  Start();
  FillFour();
  // The own method needs the 2-star alignment: Add and Sync refuse without it.
  formtest::Open(kNStarAlignFormId);
  formtest::Tap(kNStarAdd);
  EXPECT_TRUE(formtest::AlertShown("Please do 2 stars alignment first\n"));
  prefs.alignMethod = 1;
  AddFromChart("Vega");
  formtest::Type(kNStarTrue1, "10:30:00");
  formtest::Type(kNStarTrue2, "45");
  formtest::Tap(kNStarSync);
  EXPECT_NEAR(alignStarListPtr[0].readAxis1, 157.5, 1e-9);
  EXPECT_NEAR(alignStarListPtr[0].readAxis2, 45.0, 1e-9);
  // With the External method the Sync is followed by a Calc: the model is fitted.
  EXPECT_TRUE(PointingModelValid());
}

TEST_F(NStarFormTest, CalcNeedsFourStarsWithTheOwnMethodOneWithExternal) {
  Start();
  FillFour();
  AddFromChart("Vega");
  AddFromChart("Deneb");
  AddFromChart("Altair");
  prefs.alignMethod = 0;
  formtest::ClearAlerts();
  formtest::Tap(kNStarCalc);
  EXPECT_TRUE(formtest::AlertShown("Please add at least 4 stars to do correction.\n"));
  // Sync refuses without a selection-worthy alignment too.
  formtest::Tap(kNStarSync);
  EXPECT_TRUE(formtest::AlertShown("Please do 2 stars alignment first\n"));
  prefs.alignMethod = 1;
  ClearPointingModel();
  formtest::ClearAlerts();
  alignStarCount = 1;
  alignStarListPtr[0].readAxis1 += 0.5;
  formtest::Tap(kNStarCalc);
  EXPECT_TRUE(formtest::Alerts().empty()) << ::testing::PrintToString(formtest::Alerts());
  EXPECT_TRUE(PointingModelValid());
}

TEST_F(NStarFormTest, DeletingTheSelectedLastStarMovesTheSelectionUp) {
  Start();
  formtest::Open(kNStarAlignFormId);
  formtest::Tap(kNStarDelete);
  EXPECT_TRUE(formtest::AlertShown("Sorry, there is no more star to delete.\n"));
  EXPECT_EQ(alignStarCount, 0);
  FillFour();
  AddFromChart("Vega");
  AddFromChart("Deneb");
  AddFromChart("Altair");
  ASSERT_EQ(nstarSelected, 2);
  formtest::Tap(kNStarDelete);
  EXPECT_EQ(alignStarCount, 2);
  EXPECT_EQ(nstarSelected, 1);
  EXPECT_EQ(GetListSelection(kNStarList), 1);
  // A middle star: the later ones move up.
  SetListSelection(kNStarList, 0);
  SendMessage(currentFormWnd, WM_COMMAND, kNStarList, 0);
  formtest::Tap(kNStarDelete);
  ASSERT_EQ(alignStarCount, 1);
  EXPECT_STREQ(alignStarListPtr[0].name, "Deneb");
}

// The plots: a reading 1 deg off on the "1 deg" row lies on the outer circle
// (half a plot from the centre, the plot's edge); further out it is not drawn,
// as it would land beside the plot.
TEST_F(NStarFormTest, PlotScaleRowsPlaceTheMarkers) {
  const int size = 83;
  const struct {
    int row;
    double error1, error2;
    bool drawn;
    int dx, dy;
  } cases[] = {{3, 1.0, 0.0, true, 41, 0},   {3, 2.0, 0.0, false, 83, 0},  {3, 0.0, -1.0, true, 0, -41},
               {0, 10.0, 0.0, true, 41, 0},  {6, 0.125, 0.0, true, 41, 0}, {6, 0.5, 0.0, false, 166, 0},
               {3, -1.9, 1.9, false, -78, 78}, {3, 1.2, 0.0, false, 49, 0}, {3, -0.9, 0.9, true, -37, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row * 100 + c.error1);
    AlignStar s;
    s.readAxis1 = 100.0;
    s.readAxis2 = 20.0;
    s.axis1 = s.corrAxis1 = 100.0 + c.error1;
    s.axis2 = s.corrAxis2 = 20.0 + c.error2;
    for (int plot : {0, 1}) {
      int dx = 0, dy = 0;
      EXPECT_EQ(NStarPlotOffset(s, plot, c.row, size, &dx, &dy), c.drawn);
      EXPECT_EQ(dx, c.dx);
      EXPECT_EQ(dy, c.dy);
    }
  }
  // The popup rows choose the scales.
  Start();
  formtest::Open(kNStarAlignFormId);
  formtest::Pick(kNStarLeftScaleTrigger, kNStarLeftScaleList, 3);
  formtest::Pick(kNStarRightScaleTrigger, kNStarRightScaleList, 6);
  EXPECT_EQ(nstarLeftScaleIndex, 3);
  EXPECT_EQ(nstarRightScaleIndex, 6);
  std::vector<std::string> rows;
  for (int i = 0; i < 7; ++i) rows.push_back(ListRowText(kNStarLeftScaleList, i));
  EXPECT_EQ(rows, (std::vector<std::string>{"10\xB0", "5\xB0", "3\xB0", "1\xB0", "30'", "15'", "7'"}));
}

// Save, a new run, Load: the three stars come back (the rest of the record
// is marked unused by a sidereal time of 0).
TEST_F(NStarFormTest, SavedStarsComeBackAfterARestart) {
  Start();
  FillFour();
  AddFromChart("Vega");
  AddFromChart("Deneb");
  AddFromChart("Altair");
  formtest::Tap(kNStarSave);
  StopProgram();
  alignStarCount = 0;
  Start();
  ASSERT_EQ(alignStarCount, 0);
  formtest::Open(kNStarAlignFormId);
  formtest::Tap(kNStarLoad);
  ASSERT_EQ(alignStarCount, 3);
  EXPECT_STREQ(alignStarListPtr[0].name, "Vega");
  EXPECT_STREQ(alignStarListPtr[2].name, "Altair");
  ASSERT_EQ(StarLogOpen(), 1);
  ASSERT_EQ(StarLogLoad(0), 1);
  StarLogClose();
  for (int i = 3; i < kAlignStarMax; ++i) EXPECT_EQ(alignStarListPtr[i].siderealTime, 0.0) << i;
}

// A file in the star log's place that is no star log: Load sets it aside
// with a message and leaves the set as it was.
TEST_F(NStarFormTest, AForeignStarLogIsSetAsideAndTheSetKept) {
  Start();
  FillFour();
  AddFromChart("Vega");
  const std::string path = platform::ProgramPath("usercatalogs\\data\\noctivane_starlog.ppc", true);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFile(path, std::vector<uint8_t>(100, 'x'));
  formtest::ClearAlerts();
  formtest::Tap(kNStarLoad);
  EXPECT_FALSE(formtest::Alerts().empty());
  EXPECT_EQ(alignStarCount, 1);
  EXPECT_STREQ(alignStarListPtr[0].name, "Vega");
  EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
}

// A mount with the three mount errors, read by hand at each star: Calc fits
// the terms and the mean error drops.
TEST_F(NStarFormTest, CalcWithTheOwnMethodLowersTheMeanErrorOfAnErringMount) {
  prefs.mountType = 1;
  prefs.alignMethod = 0;
  Start();
  const double clock = 15.0 * (21 + 30 / 60.0 + 17 / 3600.0);
  mountsim::AltAzMount mount;
  mount.latitude = currentLocation.latitude;
  mount.lst0 = ClockLst() * 15.0 - mountsim::kRate * clock;
  mount.z[0] = 0.4 * mountsim::kD2R;
  mount.z[1] = -0.3 * mountsim::kD2R;
  mount.z[2] = 0.25 * mountsim::kD2R;
  FillSelection({StarAt("s1", 1, 35, 40), StarAt("s2", 2, 50, 110), StarAt("s3", 3, 30, 170),
                 StarAt("s4", 4, 45, 230), StarAt("s5", 5, 25, 290), StarAt("s6", 6, 55, 340)});
  // The 2-star alignment on two of them, read on the same mount.
  alignWorkStar1 = mount.Star(selectionPtr[0].ra * 15.0, selectionPtr[0].dec, clock);
  alignWorkStar2 = mount.Star(selectionPtr[2].ra * 15.0, selectionPtr[2].dec, clock);
  std::snprintf(alignTimeText, sizeof alignTimeText, "21:30:17");
  ASSERT_EQ(TwoStarAlign(alignTimeText, &alignWorkStar1, &alignWorkStar2), 1);
  for (const char* label : {"s1", "s2", "s3", "s4", "s5", "s6"}) AddFromChart(label);
  ASSERT_EQ(alignStarCount, 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    SetListSelection(kNStarList, i);
    SendMessage(currentFormWnd, WM_COMMAND, kNStarList, 0);
    double a1 = 0, a2 = 0;
    mount.Read(alignStarListPtr[i].ra, alignStarListPtr[i].dec, alignStarListPtr[i].time, &a1, &a2);
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", a1);
    formtest::Type(kNStarTrue1, text);
    std::snprintf(text, sizeof text, "%.6f", a2);
    formtest::Type(kNStarTrue2, text);
    formtest::Tap(kNStarSync);
    EXPECT_NEAR(alignStarListPtr[i].readAxis1, a1, 1e-5);
  }
  const double before = MeanAlignmentError(alignStarListPtr, 6);
  formtest::ClearAlerts();
  formtest::Tap(kNStarCalc);
  // The fit reports its terms, and nothing else is said.
  ASSERT_EQ(formtest::Alerts().size(), 1u) << ::testing::PrintToString(formtest::Alerts());
  EXPECT_TRUE(formtest::AlertContaining("Converge in"));
  double after = 0;
  for (int i = 0; i < 6; ++i) {
    const AlignStar& s = alignStarListPtr[i];
    after += std::hypot(mountsim::AngleDiff(s.corrAxis1, s.readAxis1), s.corrAxis2 - s.readAxis2) / 6;
  }
  double beforeDeg = 0;
  for (int i = 0; i < 6; ++i) {
    const AlignStar& s = alignStarListPtr[i];
    beforeDeg += std::hypot(mountsim::AngleDiff(s.axis1, s.readAxis1), s.axis2 - s.readAxis2) / 6;
  }
  EXPECT_GT(before, 0.0);
  EXPECT_GT(beforeDeg, 0.1);
  EXPECT_LT(after, beforeDeg / 3) << beforeDeg;
}

}  // namespace

// A star added from the chart with a drive: the form is drawn whole before
// the telescope is read (opening the port waits seconds for the line to
// settle); the reading joins the set right after.
TEST_F(NStarFormTest, TheFormIsDrawnBeforeTheTelescopeIsRead) {
  AnswerAsLx200();
  StartWithDrive(5);
  alignStarCount = 0;
  nstarSelected = -1;
  FillFour();
  formtest::Open(kNStarAlignFormId);
  formtest::Tap(kNStarAdd);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  currentSelection = PositionOf("Vega");
  SetChartObjectFromSelection(&selectionPtr[GetSelectionItem(currentSelection)]);
  sim.ClearRecord();
  const uint32_t before = TickCountMs();
  formtest::Open(kNStarAlignFormId);
  EXPECT_EQ(TickCountMs() - before, 0u) << "the first paint waited on the telescope";
  EXPECT_EQ(sim.Received(), "");
  for (int id : {kNStarTitle, kNStarAdd, kNStarSync, kNStarList}) EXPECT_GT(formtest::ColoursIn(id), 1) << id;
  AdvanceTime(100);
  ASSERT_EQ(alignStarCount, 1);
  EXPECT_STREQ(alignStarListPtr[0].name, "Vega");
  EXPECT_NEAR(alignStarListPtr[0].readAxis1, (5 + 34 / 60.0 + 33 / 3600.0) * 15.0, 1e-6);  // the controller's RA
  EXPECT_EQ(nstarAddPending, -1);
}
