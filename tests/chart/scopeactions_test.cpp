// GoTo refuses the Sun however it is described; the N-star addition needs a
// current entry, fills the alignment star from the computed place and hands
// it to the N-star set, which it then refits.
#include <cmath>
#include <cstring>

#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "assist/objinfo.h"
#include "astro/altaz.h"
#include "catalog/selection.h"
#include "chart/scopeactions.h"
#include "chart/view.h"
#include "chart_fixture.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/encoder.h"
#include "scope/nstar.h"
#include "scope/pointmodel.h"

namespace {

class ChartScopeActions : public charttest::ChartTest {
 protected:
  AlignStar set[kAlignStarMax];
  void SetUp() override {
    ChartTest::SetUp();
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    platform::UseManualClock({2024, 3, 20, 22, 30, 15}, 1000000);
    for (AlignStar& a : set) a = AlignStar();
    alignStarListPtr = set;
    alignStarCount = 0;
    ClearPointingModel();
    AllocSelection();
    ClearAlignment();
  }
  void TearDown() override {
    alignStarListPtr = nullptr;
    alignStarCount = 0;
    ClearPointingModel();
    prefs.scopeDrive = 0;
    prefs.mountType = 0;
    prefs.alignMethod = 0;
    FreeSelection();
    platform::ResetClock();
    ChartTest::TearDown();
  }
  // One selection entry for Arcturus as the current entry and chart object.
  void SelectArcturus() {
    SelectionRecord& e = selectionPtr[0];
    e = SelectionRecord{};
    std::strcpy(e.label, "Arcturus long");
    e.number = 5340;
    e.catalog = 28;
    e.kind = 30;
    selectionListIndexPtr[0] = 0;
    selectionRecordCount = selectionListCount = 1;
    currentSelection = 0;
    chartObject = ObjectRecord{};
    chartObject.ra = 14.261f;
    chartObject.dec = 19.18f;
  }
};

TEST_F(ChartScopeActions, SunRefusedEitherWay) {
  ObjectRecord sunAsPlanet;
  sunAsPlanet.kind = 27;
  sunAsPlanet.catalog = 45;
  ObjectRecord sunByCatalog;
  sunByCatalog.catalog = 45;
  sunByCatalog.kind = 0;
  for (const ObjectRecord* sun : {&sunAsPlanet, &sunByCatalog}) {
    platform::ClearRecordedBoxes();
    GotoChartObject(sun);
    ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedBoxes()[0].text.find("Sorry, GoTo to Sun is disable."), 0u);
  }
  // The Moon goes on to the drive layer (which here asks for an alignment).
  ObjectRecord moon;
  moon.kind = 27;
  moon.catalog = 45;
  moon.number = 1;
  platform::ClearRecordedBoxes();
  prefs.alignMethod = 0;
  GotoChartObject(&moon);
  for (const auto& b : platform::RecordedBoxes()) EXPECT_EQ(b.text.find("Sorry, GoTo to Sun"), std::string::npos);
}

// Through an encoder box the GoTo target shows the place mode: positions of
// date (catalog 0 kind 19) go unchanged, catalog places are reduced to the
// apparent place (24 years of precession move RA by far more than 1e-4 h),
// and a planet is aimed at where it is seen now (Jupiter is not at 10 h).
TEST_F(ChartScopeActions, GotoPlaceModeByObject) {
  prefs.scopeDrive = 21;
  prefs.alignMethod = 0;
  alignValid = 1;
  const struct {
    int catalog, kind, number;
    bool unchanged;
  } cases[] = {{45, 27, 5, false}, {0, 19, 3, true}, {42, 1, 224, false}, {28, 30, 5340, false}};
  for (const auto& c : cases) {
    ObjectRecord o;
    o.catalog = c.catalog;
    o.kind = c.kind;
    o.number = c.number;
    o.ra = 10.0f;
    o.dec = 20.0f;
    encoderTargetRa = encoderTargetDec = kEncoderNoTarget;
    GotoChartObject(&o);
    if (c.unchanged)
      EXPECT_NEAR(encoderTargetRa, 10.0, 1e-9) << c.catalog << "/" << c.kind;
    else
      EXPECT_GT(std::fabs(encoderTargetRa - 10.0), 1e-4) << c.catalog << "/" << c.kind;
  }
  ClearAlignment();
  prefs.scopeDrive = 0;
}

TEST_F(ChartScopeActions, NStarNeedsCurrentEntry) {
  currentSelection = -1;
  AddChartObjectToNStar();
  EXPECT_EQ(alignStarCount, 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text.find("No Object or Star selected."), 0u);
}

// Alt-az mount, no drive, own alignment not made yet: the chart's record has
// the computed azimuth and altitude as observed axes and 0 as expected axes,
// and the N-star set refuses it until the 2-star alignment exists.
TEST_F(ChartScopeActions, NStarOwnMethodWithoutAlignmentIsRefused) {
  prefs.scopeDrive = 0;
  prefs.mountType = 1;
  prefs.alignMethod = 0;
  SelectArcturus();
  AddChartObjectToNStar();
  double ra = 0, dec = 0, alt = 0, az = 0;
  ApparentAltAz(14.261f, 19.18f, &ra, &dec, &alt, &az, 3, 2024, 3, 20, 22, 30, 15);
  const AlignStar& star = chartAlignStar;
  EXPECT_DOUBLE_EQ(star.readAxis1, az);
  EXPECT_DOUBLE_EQ(star.readAxis2, alt);
  EXPECT_DOUBLE_EQ(star.ra, ra * 15.0);
  EXPECT_DOUBLE_EQ(star.axis1, 0.0);
  EXPECT_DOUBLE_EQ(star.axis2, 0.0);
  EXPECT_DOUBLE_EQ(star.time, (15 / 3600.0 + 30 / 60.0 + 22) * 15.0);
  EXPECT_EQ(star.number, 5340);
  EXPECT_EQ(star.catalog, 28);
  EXPECT_STREQ(star.name, "Arcturus long");
  EXPECT_EQ(alignStarCount, 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Please do 2 stars alignment first.\n");
}

// External alignment on an alt-az mount without a drive: the entry joins the
// set with the computed azimuth and altitude as its reading, and the refit
// of the pointing model from that one star puts its corrected place on the
// reading (the index terms are the reading minus the model place).
TEST_F(ChartScopeActions, NStarExternalAddsAndRefits) {
  prefs.scopeDrive = 0;
  prefs.mountType = 1;
  prefs.alignMethod = 1;
  SelectArcturus();
  AddChartObjectToNStar();
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  ASSERT_EQ(alignStarCount, 1);
  EXPECT_EQ(currentObject.number, chartObject.number);  // the chart object became the current object
  EXPECT_FLOAT_EQ(currentObject.ra, chartObject.ra);
  double ra = 0, dec = 0, alt = 0, az = 0;
  ApparentAltAz(14.261f, 19.18f, &ra, &dec, &alt, &az, 3, 2024, 3, 20, 22, 30, 15);
  const AlignStar& s = set[0];
  EXPECT_EQ(s.number, 5340);
  EXPECT_EQ(s.catalog, 28);
  EXPECT_STREQ(s.name, "Arcturus ");
  EXPECT_DOUBLE_EQ(s.ra, ra * 15.0);
  EXPECT_DOUBLE_EQ(s.readAxis1, az);
  EXPECT_DOUBLE_EQ(s.readAxis2, alt);
  // The model place comes from the same refracted place through the mean
  // sidereal time of the add: it agrees with the computed reading to the
  // equation of the equinoxes and rounding, well within 0.01 deg.
  EXPECT_NEAR(s.axis1, s.readAxis1, 0.01);
  EXPECT_NEAR(s.axis2, s.readAxis2, 0.01);
  EXPECT_NEAR(pointingModelCoef[1], (s.readAxis2 - s.axis2) * 0.0174532925199433, 1e-12);
  EXPECT_NEAR(s.corrAxis1, s.readAxis1, 1e-9);
  EXPECT_NEAR(s.corrAxis2, s.readAxis2, 1e-9);
}

}  // namespace
