// The two-star alignment form through the real program (Lyon, 2024-03-05
// 21:30:17 by the device clock): picks from a selection filled by the test,
// the paper alignment without a drive, Align and its messages, and the
// restore offer at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "catalog/object.h"
#include "catalog/tables.h"
#include "chart/chartform.h"
#include "chart/view.h"
#include "chart/scopeactions.h"
#include "scope/align.h"
#include "scope/encoder.h"
#include "scope/nstar.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/two_star.h"
#include "drawing/draw.h"
#include "chart/chartform.h"
#include "chart/view.h"
#include "tests/scopeui/scope_fixture.h"
#include "tests/support/angles.h"
#include "tests/support/forms/chart_finder.h"

using namespace platform;

using namespace scopetest;

namespace {

std::vector<std::string> SelectionLabels() {
  std::vector<std::string> out;
  for (int i = 0; i < selectionRecordCount; ++i) out.push_back(selectionPtr[i].label);
  return out;
}

class TwoStarTest : public ScopeProgramTest {
 protected:
  void SetUp() override {
    ScopeProgramTest::SetUp();
    ClearAlignment();
    EncoderReset();
    std::memset(alignTimeText, 0, sizeof alignTimeText);
    alignWorkStar1 = AlignStar{};
    alignWorkStar2 = AlignStar{};
  }
  void TearDown() override {
    ClearAlignment();
    EncoderReset();
    ScopeProgramTest::TearDown();
  }
  // Star n (1 or 2) picked on the chart: the chart leaves the entry current.
  void Pick(int n, const char* label) {
    formtest::Open(kTwoStarAlignFormId);
    formtest::Tap(n == 1 ? kTwoStarPick1 : kTwoStarPick2);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    currentSelection = PositionOf(label);
    ASSERT_GE(currentSelection, 0) << label;
    formtest::Open(kTwoStarAlignFormId);
  }
};

TEST_F(TwoStarTest, PickingStarOneClearsEverythingStarTwoKeepsStarOne) {
  prefs.mountType = 0;
  StartProgram();
  FillSelection({StarAt("Vega", 1, 40, 60), StarAt("Deneb", 2, 40, 150), StarAt("Altair", 3, 30, 160)});
  Pick(1, "Vega");
  EXPECT_STREQ(alignWorkStar1.name, "Vega");
  Pick(2, "Deneb");
  EXPECT_STREQ(alignWorkStar2.name, "Deneb");
  EXPECT_STREQ(alignWorkStar1.name, "Vega");
  ASSERT_NE(formtest::Text(kTwoStarRa1), "");
  ASSERT_NE(formtest::Text(kTwoStarRa2), "");
  formtest::Tap(kTwoStarAlign);
  ASSERT_TRUE(IsAligned());
  // A new star 1: both stars and the alignment go first.
  Pick(1, "Vega");
  EXPECT_FALSE(IsAligned());
  EXPECT_EQ(alignWorkStar2.ra, 0.0);
  EXPECT_EQ(alignWorkStar2.number, -1);
  EXPECT_EQ(formtest::Text(kTwoStarRa2), "");
  EXPECT_EQ(formtest::Text(kTwoStarAxis1Caption), "Scope RA");
}

// The pixels of a control as the screen shows it.
std::vector<uint16_t> ShownFieldPixels(int id) {
  const Rect r = GetWindowRect(formtest::Control(id));
  const Surface* screen = Framebuffer();
  std::vector<uint16_t> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(GetSurfacePixel(screen, x, y));
  return out;
}

// The star picked on the chart is on the screen as the form comes back
// through the chart's back button, without a drive and with a telescope that
// answers: each field of the star shows what it holds (the same pixels as
// when the field is painted again on its own), not the empty field it was.
TEST_F(TwoStarTest, TheStarPickedOnTheChartShowsAsTheFormComesBack) {
  AnswerAsLx200();
  for (int step = 0; step < 10; ++step) {
    const int drive = step & 1 ? 5 : 0, dpi = step & 2 ? 192 : 96;
    const bool night = (step & 4) != 0;
    sim.SetSilent(step >= 8);  // a telescope switched off: its boxes come over the form
    SCOPED_TRACE(testing::Message() << "drive " << drive << ", " << dpi << " dpi" << (night ? ", night" : ""));
    prefs.mountType = 0;
    prefs.nightMode = night ? 1 : 0;
    StartWithDrive(drive, dpi);
    ClearAlignment();
    std::memset(alignTimeText, 0, sizeof alignTimeText);
    alignWorkStar1 = AlignStar{};
    alignWorkStar2 = AlignStar{};
    FillSelection({StarAt("Vega", 1, 40, 60), StarAt("Deneb", 2, 40, 150)});
    formtest::Open(kTwoStarAlignFormId);
    const std::vector<uint16_t> empty = ShownFieldPixels(kTwoStarRa1);
    for (int n : {1, 2}) {
      SCOPED_TRACE(n);
      formtest::Tap(n == 1 ? kTwoStarPick1 : kTwoStarPick2);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
      // A tap on the star makes it the chart's object, then back.
      currentSelection = PositionOf(n == 1 ? "Vega" : "Deneb");
      SetChartObjectFromSelection(&selectionPtr[GetSelectionItem(currentSelection)]);
      formtest::Tap(chartBackButton);
      AdvanceTime(100);  // a telescope's reading comes once the form is drawn
      ASSERT_EQ(GetActiveFormId(), kTwoStarAlignFormId);
      const int fields[] = {n == 1 ? kTwoStarRa1 : kTwoStarRa2, n == 1 ? kTwoStarDec1 : kTwoStarDec2,
                            n == 1 ? kTwoStarTime1 : kTwoStarTime2, n == 1 ? kTwoStarAxis1Of1 : kTwoStarAxis1Of2};
      for (int id : fields) {
        SCOPED_TRACE(id);
        ASSERT_NE(formtest::Text(id), "");
        const std::vector<uint16_t> shown = ShownFieldPixels(id);
        EXPECT_NE(shown, empty) << "the field shows nothing";
        InvalidateRect(formtest::Control(id), nullptr, true);
        RunUntilIdle();
        EXPECT_EQ(shown, ShownFieldPixels(id)) << "the field showed something else than its text";
      }
    }
    StopProgram();
  }
}

// Without a drive, an equatorial Read copies the star's place into the
// axes: the alignment made on paper is the identity.
TEST_F(TwoStarTest, PaperAlignmentOnAnEquatorialMountIsTheIdentity) {
  prefs.mountType = 0;
  prefs.alignMethod = 1;
  StartProgram();
  prefs.scopeDrive = 0;
  FillSelection({StarAt("Vega", 1, 40, 60), StarAt("Deneb", 2, 40, 150)});
  Pick(1, "Vega");
  Pick(2, "Deneb");
  EXPECT_EQ(formtest::Text(kTwoStarAxis1Of1), formtest::Text(kTwoStarRa1));
  EXPECT_EQ(formtest::Text(kTwoStarAxis2Of2), formtest::Text(kTwoStarDec2));
  formtest::ClearAlerts();
  formtest::Tap(kTwoStarAlign);
  RunUntilIdle();
  ASSERT_TRUE(IsAligned());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(alignMatrix[i][j], i == j ? 1.0 : 0.0, 1e-3) << i << j;
  // The method becomes the program's own, said once and stored.
  EXPECT_TRUE(formtest::AlertShown("Align method is now set to to 'Noctivane 2 Stars' into Pref 1/7.\n"));
  EXPECT_EQ(prefs.alignMethod, 0);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_GT(prefs.alignmentJD, 2460000.0);
  EXPECT_STREQ(AlignStarFromBytes(prefs.alignStar1).name, "Vega");
  EXPECT_STREQ(AlignStarFromBytes(prefs.alignStar2).name, "Deneb");
}

TEST_F(TwoStarTest, ParallelReadingsFailWithAMessage) {
  prefs.mountType = 0;
  StartProgram();
  prefs.scopeDrive = 0;
  FillSelection({StarAt("Vega", 1, 40, 60), StarAt("Deneb", 2, 40, 150)});
  Pick(1, "Vega");
  Pick(2, "Deneb");
  // Star 2 typed onto star 1's place.
  formtest::Type(kTwoStarRa2, formtest::Text(kTwoStarRa1));
  formtest::Type(kTwoStarDec2, formtest::Text(kTwoStarDec1));
  formtest::Type(kTwoStarAxis1Of2, formtest::Text(kTwoStarAxis1Of1));
  formtest::Type(kTwoStarAxis2Of2, formtest::Text(kTwoStarAxis2Of1));
  formtest::ClearAlerts();
  formtest::Tap(kTwoStarAlign);
  EXPECT_EQ(formtest::Alerts(),
            (std::vector<std::string>{"Please, fill all values\n", "Fail to compute align matrix\nPlease verify inputs."}));
  EXPECT_FALSE(IsAligned());
  EXPECT_EQ(GetActiveFormId(), kTwoStarAlignFormId);
}

// After star 1 the selection keeps, of the single stars, those 60..120
// degrees of azimuth away on either side and 15..65 degrees high.
TEST_F(TwoStarTest, StarTwoCandidatesAreAQuarterTurnAwayAndMidHigh) {
  prefs.mountType = 1;
  StartProgram();
  prefs.scopeDrive = 0;
  const struct {
    const char* label;
    double alt, az;
    bool kept;
  } cases[] = {
      {"east90", 40, 100, true},    {"west90", 40, 280, true},  {"near", 40, 40, false},
      {"east57", 40, 67, false},    {"east63", 40, 73, true},   {"east117", 40, 127, true},
      {"east123", 40, 133, false},  {"west63", 40, 307, true},  {"west117", 40, 253, true},
      {"low", 12, 100, false},      {"lowOk", 18, 100, true},   {"high", 68, 100, false},
      {"highOk", 62, 100, true},    {"opposite", 40, 190, false},
  };
  std::vector<SelectionRecord> records{StarAt("first", 1, 40, 10)};
  std::vector<std::string> kept{"first"};
  int number = 2;
  for (const auto& c : cases) {
    records.push_back(StarAt(c.label, number++, c.alt, c.az));
    if (c.kept) kept.push_back(c.label);
  }
  FillSelection(records);
  Pick(1, "first");
  EXPECT_EQ(SelectionLabels(), kept);
  EXPECT_EQ(formtest::Text(kTwoStarAxis1Caption), "Scope Azt");
  EXPECT_NEAR(alignWorkStar1.axis1, 10.0, 0.5);  // the reading computed from the place
  EXPECT_NEAR(alignWorkStar1.axis2, 40.0, 0.5);
}

// Star 1 on an empty selection: the bright stars are selected again and only
// those 20..60 degrees high stay (an empty search here leaves it empty).
TEST_F(TwoStarTest, StarOneOnAnEmptySelectionOpensTheChart) {
  StartProgram();
  FillSelection({});
  formtest::Open(kTwoStarAlignFormId);
  formtest::Tap(kTwoStarPick1);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(prefs.chartType, 3);
  EXPECT_EQ(alignPickPending, 1);
  for (int i = 0; i < selectionRecordCount; ++i) {
    const double alt = AltitudeFromEQ(ClockLst(), selectionPtr[i].ra, selectionPtr[i].dec, currentLocation.latitude);
    EXPECT_TRUE(selectionPtr[i].kind != 30 || (alt >= 20 && alt <= 60)) << selectionPtr[i].label;
  }
  // Back without a pick of a star: the chart object is no star.
  currentSelection = -1;
  formtest::Open(kTwoStarAlignFormId);
  EXPECT_EQ(alignPickPending, -1);
}

// The alignment stored by a run is offered at the next start when it is
// younger than half a day; the answer restores or forgets it.
TEST_F(TwoStarTest, TheStoredAlignmentIsOfferedWithinHalfADay) {
  prefs.mountType = 0;
  // Two stars read on an equatorial mount 11 hours before the clock.
  AlignStar s1, s2;
  s1.time = 15.0 * 10.5;
  s1.ra = s1.axis1 = 80.0;
  s1.dec = s1.axis2 = 20.0;
  s2.time = 15.0 * 10.6;
  s2.ra = s2.axis1 = 200.0;
  s2.dec = s2.axis2 = -10.0;
  const double now = DateTimeToJD(2024, 3, 5, 21, 30, 17, currentLocation.gmtOffset);
  const struct {
    double hours;
    BoxAnswer answer;
    bool asked, aligned;
  } cases[] = {{11, BoxAnswer::Yes, true, true}, {11, BoxAnswer::No, true, false}, {13, BoxAnswer::Yes, false, false},
               {-1, BoxAnswer::Yes, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hours);
    UsePreset("lyon");
    prefs.mountType = 0;
    prefs.alignmentJD = now - c.hours / 24.0;
    AlignStarToBytes(s1, prefs.alignStar1);
    AlignStarToBytes(s2, prefs.alignStar2);
    prefs.encoderOffsetAlt = 12;
    prefs.encoderOffsetAz = 34;
    ClearAlignment();
    formtest::Answer(c.answer);
    StartProgram();
    EXPECT_EQ(formtest::AlertContaining("Would you want to restore your last alignment?"), c.asked);
    EXPECT_EQ(IsAligned() != 0, c.aligned);
    if (c.asked && c.aligned) {
      EXPECT_STREQ(alignTimeText, "10:30:00");  // star 1's reading time
      EXPECT_EQ(encoderSyncAlt, 12);
    }
    if (c.asked && !c.aligned) {
      EXPECT_EQ(prefs.alignmentJD, 0.0);
      EXPECT_EQ(prefs.encoderOffsetAlt, 0);
      EXPECT_EQ(prefs.encoderOffsetAz, 0);
      EXPECT_EQ(encoderSyncAlt, 0);
    }
    // Once per run: the form does not ask again.
    formtest::ClearAlerts();
    ClearAlignment();
    formtest::Open(kTwoStarAlignFormId);
    EXPECT_FALSE(formtest::AlertContaining("restore"));
    StopProgram();
    formtest::ClearAlerts();
  }
}

TEST_F(TwoStarTest, PlatformButtonsOnlyOnAnAltAzMountWithAPlatform) {
  for (int mount : {0, 1, 2}) {
    SCOPED_TRACE(mount);
    prefs.mountType = mount;
    StartProgram();
    SetPlatformMode(0);
    formtest::Open(kTwoStarAlignFormId);
    EXPECT_EQ(IsWindowVisible(formtest::Control(kTwoStarPlatformOn)), mount == 2);
    EXPECT_FALSE(IsWindowVisible(formtest::Control(kTwoStarPlatformOff)));
    if (mount == 2) {
      formtest::Tap(kTwoStarPlatformOn);
      EXPECT_EQ(GetPlatformMode(), 1);
      EXPECT_TRUE(IsWindowVisible(formtest::Control(kTwoStarPlatformOff)));
      EXPECT_TRUE(IsWindowVisible(formtest::Control(kTwoStarPlatformReset)));
      EXPECT_FALSE(IsWindowVisible(formtest::Control(kTwoStarPlatformOn)));
      formtest::Tap(kTwoStarPlatformOff);
      EXPECT_EQ(GetPlatformMode(), 0);
    }
    StopProgram();
  }
}

}  // namespace

// Coming back from the chart with a star picked, the form is drawn whole
// before the telescope is asked anything: opening the port waits for the line
// to settle (seconds on the program's clock) and a silent telescope adds its
// time-outs. The reading follows at once, answered or not.
TEST_F(TwoStarTest, TheFormIsDrawnBeforeTheTelescopeIsRead) {
  prefs.mountType = 0;
  AnswerAsLx200();
  StartWithDrive(5);
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent telescope" : "answering telescope");
    FillSelection({StarAt("Vega", 1, 40, 60), StarAt("Deneb", 2, 40, 150)});
    formtest::Open(kTwoStarAlignFormId);
    formtest::Tap(kTwoStarPick1);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    currentSelection = PositionOf("Vega");
    sim.SetSilent(silent);
    sim.ClearRecord();
    formtest::ClearAlerts();
    const uint32_t before = TickCountMs();
    formtest::Open(kTwoStarAlignFormId);
    EXPECT_EQ(TickCountMs() - before, 0u) << "the first paint waited on the telescope";
    EXPECT_EQ(sim.Received(), "");
    for (int id : {kTwoStarTitle, kTwoStarPick1, kTwoStarRead1, kTwoStarAlign, kTwoStarClear})
      EXPECT_GT(formtest::ColoursIn(id), 1) << id;
    AdvanceTime(100);
    EXPECT_STREQ(alignWorkStar1.name, "Vega");
    EXPECT_NE(formtest::Text(kTwoStarRa1), "");
    if (silent) {
      EXPECT_TRUE(formtest::AlertContaining("Failed to get Meade RA and Dec")) << ::testing::PrintToString(formtest::Alerts());
    } else {
      EXPECT_EQ(formtest::Text(kTwoStarAxis1Of1), "05h34m33");  // the controller's RA
      EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts().front();
    }
    EXPECT_GT(formtest::ColoursIn(kTwoStarRead1), 1);
  }
}

// An encoder box is told its resolutions once, after the form is drawn; a
// box already set up costs the form no opening of the port.
TEST_F(TwoStarTest, AnEncoderBoxIsSetUpAfterTheFirstPaintAndOnlyOnce) {
  prefs.encoderStepsAz = prefs.encoderStepsAlt = 8192;
  sim.OnTerminated("Z", '\n', "R");
  StartWithDrive(3);
  for (bool ready : {false, true}) {
    SCOPED_TRACE(ready ? "ready box" : "new box");
    sim.ClearRecord();
    uint32_t before = TickCountMs();
    formtest::Open(kTwoStarAlignFormId);
    EXPECT_EQ(TickCountMs() - before, 0u) << "the first paint waited on the telescope";
    EXPECT_EQ(sim.Received(), "");
    EXPECT_GT(formtest::ColoursIn(kTwoStarRead1), 1);
    before = TickCountMs();
    AdvanceTime(100);
    EXPECT_EQ(encoderReady, 1);
    if (ready) {
      EXPECT_EQ(TickCountMs() - before, 100u) << "the port was opened again";
      EXPECT_EQ(sim.Received(), "");
    } else {
      EXPECT_EQ(sim.Commands(), std::vector<std::string>{"Z08192 08192\n"});
    }
    formtest::Open(kHomeFormId);
  }
}

namespace {
std::vector<std::string>* placeTexts = nullptr;
void KeepPlaceText(DrawWindow*, const std::string& text, const Rectangle&) {
  if (placeTexts) placeTexts->push_back(text);
}
}  // namespace

// The Visible Sky of the star pick following an alt-azimuth telescope (an
// LX200 at RA 5h34m33s, Dec +22 01'): the field's foot gives the telescope's
// right ascension and declination, or under the alt-az grid its altitude and
// azimuth, never an azimuth where the declination is read.
TEST_F(TwoStarTest, TheFollowedTelescopesPlaceIsPrintedInTheGridsFrame) {
  prefs.mountType = 1;
  AnswerAsLx200();
  StartWithDrive(5);
  FillSelection({StarAt("a", 1, 40, 315), StarAt("b", 2, 30, 200)});
  // Where the controller points, by the spherical triangle at the clock's
  // sidereal time (hour angle from the south, azimuth from the north).
  const double ra = 5 + 34 / 60.0 + 33 / 3600.0, dec = 22 + 1 / 60.0;
  const double ha = (ClockLst() - ra) * 15 * kD2R, d = dec * kD2R, lat = currentLocation.latitude * kD2R;
  const double alt = std::asin(std::sin(lat) * std::sin(d) + std::cos(lat) * std::cos(d) * std::cos(ha)) / kD2R;
  double az = std::atan2(-std::cos(d) * std::sin(ha), std::cos(lat) * std::sin(d) -
                                                          std::sin(lat) * std::cos(d) * std::cos(ha)) / kD2R;
  if (az < 0) az += 360;
  ASSERT_GT(alt, 10);
  for (int grid : {0, 1}) {
    SCOPED_TRACE(grid ? "alt-az grid" : "equatorial grid");
    prefs.chartAltAzGrid = grid;
    formtest::Open(kTwoStarAlignFormId);
    formtest::Tap(kTwoStarPick1);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    ASSERT_EQ(prefs.chartType, 3);
    std::vector<std::string> texts;
    placeTexts = &texts;
    const TextWatcher previous = SetTextWatcher(KeepPlaceText);
    formtest::Pick(chartScopeTrigger, chartScopeList, 5);  // "Sky Chart Control"
    AdvanceTime(1000);
    SetTextWatcher(previous);
    placeTexts = nullptr;
    ASSERT_EQ(chartScopeTracking, 1);
    // The place line follows the date line of the telescope's bar.
    std::string line;
    for (size_t k = 0; k + 1 < texts.size(); ++k)
      if (texts[k].find("LST:") != std::string::npos) line = texts[k + 1];
    int a = 0, b = 0, c = 0, e = 0, f = 0, g = 0;
    if (grid == 0) {
      ASSERT_EQ(std::sscanf(line.c_str(), "of date %dh%dm%d %d\xB0%d'%d", &a, &b, &c, &e, &f, &g), 6) << line;
      EXPECT_NEAR(a + b / 60.0 + c / 3600.0, ra, 2 / 3600.0) << line;
      EXPECT_NEAR(e + f / 60.0 + g / 3600.0, dec, 2 / 3600.0) << line;
    } else {
      ASSERT_EQ(std::sscanf(line.c_str(), "Alt %d\xB0%d'%d Az %d\xB0%d'%d", &a, &b, &c, &e, &f, &g), 6) << line;
      // Refraction and the place of date against the mean place: within 0.3 deg.
      EXPECT_NEAR(a + b / 60.0 + c / 3600.0, alt, 0.3) << line;
      EXPECT_NEAR(e + f / 60.0 + g / 3600.0, az, 0.3) << line;
    }
    formtest::Pick(chartScopeTrigger, chartScopeList, 5);  // following off
    ASSERT_EQ(chartScopeTracking, 0);
  }
}

namespace {

// Jupiter low over Lyon, where it is seen (PyEphem, refracted topocentric,
// of date; ../ephem/data/seen_bodies_reference.py).
struct SeenCase {
  int body;
  int year, month, day, hour, minute, second;  // UT
  double ra, dec, altitude;
};
const SeenCase kSeen[] = {
#include "../assistui/data/goto_bodies_reference.inc"
};

using testangles::SeparationArcsec;

}  // namespace

// An alignment star picked on Jupiter, by the two-star form, the N-star form
// and the chart's telescope menu, takes the place where Jupiter is seen, as
// GoTo does, whatever the Correction: the list's place of Jupiter is of date
// already and was precessed a second time (about 20' in 2024).
TEST_F(TwoStarTest, AStarPickedOnJupiterTakesWhereItIsSeen) {
  const SeenCase* jupiter = nullptr;
  for (const SeenCase& c : kSeen)
    if (c.body == 5) jupiter = &c;
  ASSERT_NE(jupiter, nullptr);
  for (int road = 0; road < 3; ++road)
    for (int correction : {3, 0}) {
      SCOPED_TRACE(testing::Message() << (road == 0 ? "two-star form" : road == 1 ? "N-star form" : "chart menu")
                                      << ", Correction " << correction);
      if (running_) {
        TearDown();
        SetUp();
      }
      SetClock({jupiter->year, jupiter->month, jupiter->day, jupiter->hour, jupiter->minute, jupiter->second});
      prefs.mountType = 0;
      prefs.alignMethod = 1;
      StartProgram();
      prefs.scopeDrive = 0;
      prefs.correctionMode = correction;
      // Lyon's air as the reference has it: sea level, 10 C, 1010 mbar.
      currentLocation.height = 0;
      currentLocation.temperature = 10;
      currentLocation.pressure = 1010;
      alignStarCount = 0;
      // Jupiter chosen on the chart as a user chooses it: the Finder's
      // planets, Jupiter (their sixth row), OK.
      const auto pickJupiterFrom = [](int form, int button) {
        formtest::Open(form);
        formtest::Tap(button);
        RunUntilIdle();
        ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
        chartfinder::Choose(kCatPlanet, 5);
        ASSERT_EQ(selectedObject.number, 5);
        formtest::Tap(chartBackButton);
        ASSERT_EQ(GetActiveFormId(), form);
      };
      AlignStar picked;
      if (road == 0) {
        pickJupiterFrom(kTwoStarAlignFormId, kTwoStarPick1);
        picked = alignWorkStar1;
      } else if (road == 1) {
        pickJupiterFrom(kNStarAlignFormId, kNStarAdd);
        ASSERT_EQ(alignStarCount, 1);
        picked = alignStarListPtr[0];
      } else {
        formtest::Open(kSkyChartFormId);
        chartfinder::Choose(kCatPlanet, 5);
        ASSERT_EQ(selectedObject.number, 5);
        chartAlignStar = AlignStar{};
        formtest::Pick(chartScopeTrigger, chartScopeList, 6);  // add to the N-star set
        picked = chartAlignStar;
      }
      if (HasFatalFailure()) return;
      EXPECT_LE(SeparationArcsec(picked.ra / 15.0, picked.dec, jupiter->ra, jupiter->dec), 60.0)
          << picked.ra / 15.0 << " h " << picked.dec << " deg";
    }
}
