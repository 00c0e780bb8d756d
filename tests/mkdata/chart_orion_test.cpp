// An end-to-end chart with the shipped data: the data folder built from the
// real packages is opened as the program opens it, the Sky Map and the
// Horizon View are drawn headlessly for a winter evening at Paris, and
// Orion's brightest stars must sit in the star hit buffer at the pixel that
// an independent computation of their altitude and azimuth gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../chart/chart_fixture.h"
#include "state/moment.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/controls.h"
#include "app/startup.h"
#include "astro/altaz.h"
#include "astro/precnut.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/catalogplot.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "mkdata_real_fixture.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/chart_finder.h"
#include "tests/support/screens/reference.h"
#include "tests/support/chart_target.h"

namespace {

// The moment and the place: 2025 January 15, 22:00 CET (21:00 UT), at
// 48 N 2 E. Orion stands near the meridian, 35 to 50 degrees up.
constexpr int kYear = 2025, kMonth = 1, kDay = 15, kHour = 22;
constexpr int kZoneMinutes = 60;
constexpr double kLatitude = 48.0;
constexpr double kEastLongitude = 2.0;
constexpr double kJdUt = 2460691.375;  // 2025-01-15 21:00 UT
// The "30°" level: the Hipparcos 32k catalog, stars to magnitude 6.5 by
// default; the whole constellation fits on the screen in both chart types.
constexpr int kZoom = 6;

struct OrionStar {
  const char* name;
  uint32_t hip;
  double raHours, decDeg;  // J2000 (ICRS, Hipparcos)
};
double Hms(int h, int m, double s) { return h + m / 60.0 + s / 3600.0; }
double Dms(int d, int m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60.0 + s / 3600.0); }
const OrionStar kOrion[] = {
    {"Betelgeuse", 27989, Hms(5, 55, 10.305), Dms(7, 24, 25.43)},
    {"Rigel", 24436, Hms(5, 14, 32.272), Dms(-8, 12, 5.90)},
    {"Bellatrix", 25336, Hms(5, 25, 7.863), Dms(6, 20, 58.93)},
    {"Mintaka", 25930, Hms(5, 32, 0.400), -Dms(0, 17, 56.74)},
    {"Alnilam", 26311, Hms(5, 36, 12.813), Dms(-1, 12, 6.91)},
    {"Alnitak", 26727, Hms(5, 40, 45.527), Dms(-1, 56, 33.26)},
};

// Local mean sidereal time from the IAU 1982 expression of Greenwich mean
// sidereal time (Meeus, Astronomical Algorithms, 12.4), hours.
double IndependentLst() {
  const double d = kJdUt - 2451545.0;
  const double t = d / 36525.0;
  double gmst = 280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0;
  gmst = std::fmod(gmst + kEastLongitude, 360.0);
  if (gmst < 0) gmst += 360.0;
  return gmst / 15.0;
}

struct Horizontal {
  double alt, az;  // radians
};
Horizontal AltAz(double lst, double ra, double dec) {
  return {AltitudeFromEQ(lst, ra, dec, kLatitude) * M_PI / 180.0, AzimuthFromEQ(lst, ra, dec, kLatitude) * M_PI / 180.0};
}

// The chart-plane point of a horizontal position: the polar stereographic
// Sky Map turned by rho (radians), or the azimuth/altitude rectangle.
void PlanePoint(int chartType, Horizontal h, double rho, double* X, double* Y) {
  if (chartType == chartSkyMap) {
    const double r = std::tan((M_PI / 2 - h.alt) / 2);
    *X = r * std::sin(h.az - rho);
    *Y = r * std::cos(h.az - rho);
  } else {
    *X = h.az * 0.8952465548;
    *Y = h.alt * 0.8952465548;
  }
}

class ChartOrion : public MkdataReal {
 protected:
  DrawWindow* target = nullptr;
  PrefsBlock savedPrefs{};
  CurrentLocationRecord savedLocation{};

  void SetUp() override {
    MkdataReal::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    savedPrefs = prefs;
    savedLocation = currentLocation;
    SetDefaultPrefs();
    charttest::ResetChartState();
    platform::SetProgramFolder(home);
    target = charttarget::Open({kYear, kMonth, kDay, kHour - kZoneMinutes / 60, 0, 0},  // the clock keeps UT
                               std::string(NOCT_BINARY_DIR) + "/res");
    SetLocationLatitude(static_cast<float>(kLatitude));
    currentLocation.longitude = static_cast<float>(-kEastLongitude);  // west positive
    currentLocation.gmtOffset = kZoneMinutes;
    ASSERT_EQ(OpenDatabases(), 0);
    ASSERT_EQ(LoadDefaultStars(0), 1);
    prefs.starCatalog = 4;  // up to the Hipparcos 110k catalog
    prefs.chartStarsMode = 0;
    prefs.chartObjNames = 1;
    prefs.chartBackground = 0;  // black
    prefs.nightMode = 0;
    SetProgramMoment(kYear, kMonth, kDay, kHour, 0, 0);
    chartClockTick = 0;
    UpdateChartClock(1);
    // The chart centres on Alnilam, the middle of the belt.
    ObjectRecord centre{};
    centre.ra = static_cast<float>(kOrion[4].raHours);
    centre.dec = static_cast<float>(kOrion[4].decDeg);
    centre.magnitude = 1.7f;
    SetChartObject(&centre);
    currentSelection = -1;
  }
  void TearDown() override {
    if (target == nullptr) return;
    CloseAllDatabases();
    charttarget::Close(target);
    platform::SetProgramFolder("");
    charttest::ResetChartState();
    prefs = savedPrefs;
    currentLocation = savedLocation;
  }
  void Draw(int chartType, int redrawMode, int zoom = kZoom) {
    prefs.chartType = chartType;
    prefs.chartRedrawMode = redrawMode;
    ASSERT_EQ(SetChartZoom(zoom), zoom);
    ASSERT_EQ(openStarCatalogRow, StarCatalogRowForZoom(zoom));
    chartTimeValid = chartListProjected = 0;
    DrawSkyChart();
  }
  // The chart's picture written and compared with its reviewed reference.
  void Shot(const std::string& name) { EXPECT_TRUE(formtest::WritePictureAndMatch(target->bitmap, name)); }
  // The hit-buffer entry of a Hipparcos number, false when absent.
  static bool FindMark(uint32_t hip, StarMarkView* out) {
    const int n = CountStarMarks();
    for (int i = 0; i < n; ++i) {
      const StarMarkView m = GetStarMark(i);
      UnpackedStar s{};
      if (GetStarByIndex(m.star, &s) == hip) {
        *out = m;
        return true;
      }
    }
    return false;
  }
};

}  // namespace

TEST_F(ChartOrion, BrightStarsSitWhereTheirAltitudeAndAzimuthPutThem) {
  const double lst = IndependentLst();
  // The chart's own sidereal time agrees with the published expression to
  // 0.7 s (both are mean sidereal time; the chart keeps it as a float, good
  // to about 1e-6 h, and the expressions differ by well under 0.1 s).
  EXPECT_NEAR(chartLst, lst, 2e-4);
  // The Sky Map as it opens (north up) and turned to the centre (redraw
  // mode 0), and the Horizon View.
  struct Case {
    int type, redrawMode;
    const char* shot;
  };
  const Case cases[] = {{chartSkyMap, 1, "chart_orion"},
                        {chartSkyMap, 0, "chart_orion_turned"},
                        {chartHorizonView, 1, "chart_orion_horizon"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shot);
    const int type = k.type;
    Draw(type, k.redrawMode);
    const int marks = CountStarMarks();
    // A full buffer would have dropped stars: the check needs room to spare.
    ASSERT_GT(marks, 50);
    ASSERT_LT(marks, kStarMarkSlots - 1);
    Shot(k.shot);

    // Turned, the Sky Map puts the centre above the zenith; the projection
    // takes the turn in whole degrees.
    // Alnilam's place of date: the chart turns the catalogs' J2000 places to
    // the equator of the moment.
    double centreRa = kOrion[4].raHours, centreDec = kOrion[4].decDeg;
    PrecessNutateRADec(kJdUt, &centreRa, &centreDec);
    const Horizontal c = AltAz(lst, centreRa, centreDec);
    const double rho =
        type == chartSkyMap && k.redrawMode != 1 ? static_cast<int>(c.az * 180.0 / M_PI - 180.0) * M_PI / 180.0 : 0.0;
    double cX, cY;
    PlanePoint(type, c, rho, &cX, &cY);
    const double sx = chartScaleX / 65536.0 * 64.0, sy = chartScaleY / 65536.0 * 64.0;
    // The centre object lands in the middle of the display.
    EXPECT_NEAR(chartCursorX, chartWidth / 2, 1);
    EXPECT_NEAR(chartCursorY, chartHeight / 2, 1);

    for (const OrionStar& star : kOrion) {
      SCOPED_TRACE(star.name);
      StarMarkView mark{};
      ASSERT_TRUE(FindMark(star.hip, &mark));
      // Its sprite is on the screen there: the middle of a bright star's disk
      // is not the black background.
      EXPECT_NE(platform::GetSurfacePixel(target->bitmap, mark.x, mark.y), 0);
      // The chart plots catalog places at their place of date: within 1.5 px
      // of that projection: the truncation to whole pixels (up to 1 px, for
      // the star and for the centre) and the Q24 fixed-point sines and tangent
      // (1e-4 of a plane unit, under 0.1 px here); whole packed seconds are
      // under 0.05 px at this scale. The 25 years of precession and nutation
      // since J2000 (about 0.33 degrees) would be 3 px and more.
      double ra = star.raHours, dec = star.decDeg;
      PrecessNutateRADec(kJdUt, &ra, &dec);
      double X, Y;
      PlanePoint(type, AltAz(lst, ra, dec), rho, &X, &Y);
      const double px = chartWidth / 2 - (X - cX) * sx, py = chartHeight / 2 - (Y - cY) * sy;
      EXPECT_NEAR(mark.x, px, 1.5);
      EXPECT_NEAR(mark.y, py, 1.5);
    }
  }
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// From the 20-degree level on, the bright stars carry their names: drawn with
// the object names on, the strip right of Betelgeuse, Rigel and Sirius holds
// text that the same chart without names lacks, and the name the program
// finds for each HR number is the star's.
TEST_F(ChartOrion, BrightStarsAreNamedFromTheTwentyDegreeLevel) {
  struct Named {
    const char* name;
    int hr;
    double raHours, decDeg;
  } stars[] = {{"Betelgeuse", 2061, Hms(5, 55, 10.305), Dms(7, 24, 25.43)},
               {"Rigel", 1713, Hms(5, 14, 32.272), Dms(-8, 12, 5.90)},
               {"Sirius", 2491, Hms(6, 45, 8.917), Dms(-16, 42, 58.02)}};
  constexpr int kNamedZoom = 7;
  prefs.chartStarSymbols = 0;  // no Flamsteed numbers beside the stars
  for (const Named& star : stars) {
    SCOPED_TRACE(star.name);
    char name[24] = {};
    ASSERT_EQ(CrossRefSearch(kCatHr, star.hr, nullptr, nullptr, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, star.name);
    ObjectRecord centre{};
    centre.ra = static_cast<float>(star.raHours);
    centre.dec = static_cast<float>(star.decDeg) + 2.0f;  // the star below the middle, clear of the cursor
    centre.magnitude = 1.0f;
    SetChartObject(&centre);
    const BrightStar* drawn = nullptr;
    for (const BrightStar& b : brightStarList)
      if (b.hr == star.hr) drawn = &b;
    ASSERT_NE(drawn, nullptr);
    std::vector<uint16_t> strip[2];
    for (int names = 0; names < 2; ++names) {
      prefs.chartObjNames = names;
      Draw(chartSkyMap, 0, kNamedZoom);
      ASSERT_EQ(drawn->hidden, 0);
      for (int y = drawn->screenY - 4; y <= drawn->screenY + 14; ++y)
        for (int x = drawn->screenX + 4; x <= drawn->screenX + 60; ++x)
          strip[names].push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    }
    int differing = 0;
    for (size_t i = 0; i < strip[0].size(); ++i) differing += strip[0][i] != strip[1][i];
    EXPECT_GT(differing, 20);
    if (std::string(star.name) == "Betelgeuse") Shot("chart_named_betelgeuse");
  }
}

namespace {

// A bright star and the deep-sky object beside it, J2000 (Hipparcos, and the
// objects' catalogued middles), with a local time at Lyon when both are up.
struct StarAndObject {
  const char* star;
  uint32_t hip;
  const char* hr;  // as typed in the Finder
  double starRa, starDec;
  const char* object;  // its Messier number, as typed in the Finder
  double ra, dec;
  int year, month, day, hour;
};
const StarAndObject kPairs[] = {
    {"Rigel", 24436, "1713", Hms(5, 14, 32.272), Dms(-8, 12, 5.90), "42", Hms(5, 35, 17.3), Dms(-5, 23, 28), 2024, 3, 5, 20},
    {"Sirius", 32349, "2491", Hms(6, 45, 8.917), Dms(-16, 42, 58.02), "41", Hms(6, 46, 1), Dms(-20, 45, 24), 2024, 3, 5, 20},
    {"Antares", 80763, "6134", Hms(16, 29, 24.46), Dms(-26, 25, 55.2), "4", Hms(16, 23, 35.2), Dms(-26, 31, 32), 2024, 6, 15, 23},
};

// The real program on the shipped catalogs, its sky chart opened.
class ChartTapsOnShippedCatalogs : public RealDataProgram {
 protected:
  void OpenChart(int type, int zoom, const StarAndObject& p) {
    prefs.chartType = type;
    StartProgram();
    SetProgramMoment(p.year, p.month, p.day, p.hour, 0, 0);
    formtest::Open(kSkyChartFormId);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    Choose(chartZoomTrigger, chartZoomList, zoom);
  }
  static void Choose(int trigger, int list, int row) {
    SetListSelection(list, row);
    platform::SendMessage(GetActiveForm(), platform::WM_COMMAND, platform::MakeWParam(trigger, list), 0);
    platform::RunUntilIdle();
  }
  // Where the chart drew a place: a star by its catalog mark (or, where the
  // chart draws it from the bright stars, there), anything else by its
  // object mark or its entry of the list. False when it is not drawn.
  static bool DrawnAt(double ra, double dec, uint32_t hip, int* x, int* y) {
    int ox = 0, oy = 0;
    if (prefs.chartType > chartHorizonView) {
      Rectangle field{};
      GetChartFieldCentre(nullptr, nullptr, &field);
      ox = field.x;
      oy = field.y;
    }
    auto near = [&](double r, double d) { return std::fabs(r - ra) * 15.0 < 0.05 && std::fabs(d - dec) < 0.05; };
    if (hip != 0) {
      for (int i = 0; i < CountStarMarks(); ++i) {
        UnpackedStar s{};
        if (GetStarByIndex(GetStarMark(i).star, &s) == hip) return *x = GetStarMark(i).x, *y = GetStarMark(i).y, true;
      }
      for (const BrightStar& b : brightStarList)
        if (b.hidden == 0 && near(b.ra / hourToFix, b.dec / degToFix))
          return *x = b.screenX + ox, *y = b.screenY + oy, true;
      return false;
    }
    for (int i = 0; i < CountObjectMarks(); ++i) {
      const ObjectMarkView m = GetObjectMark(i);
      if (near(m.ra / hourToFix, m.dec / degToFix)) return *x = m.x, *y = m.y, true;
    }
    for (int i = 0; i < selectionRecordCount; ++i) {
      const SelectionRecord& e = selectionPtr[i];
      if (e.offChart == 0 && near(e.ra, e.dec)) return *x = e.screenX + ox, *y = e.screenY + oy, true;
    }
    return false;
  }
  // A tap exactly where the place is drawn; the place of the entry it chose
  // is expected there, a star's or another object's.
  static void TapAndExpect(double ra, double dec, uint32_t hip) {
    int x = 0, y = 0;
    ASSERT_TRUE(DrawnAt(ra, dec, hip, &x, &y)) << "not drawn";
    ASSERT_TRUE(x >= 0 && x < chartWidth && y > static_cast<int>(21 * screenScaleY) && y < chartHeight) << x << "," << y;
    platform::AdvanceTime(1000);  // a tap of its own, no double tap with the last one
    formtest::TapAt(x, y);
    const int entry =
        currentSelection >= 0 && currentSelection < selectionListCount ? GetSelectionItem(currentSelection) : -1;
    ASSERT_GE(entry, 0) << "the sky point at " << x << "," << y;
    const SelectionRecord& e = selectionPtr[entry];
    const std::string label(e.label, strnlen(e.label, sizeof e.label));
    EXPECT_NEAR(e.ra, ra, 0.05 / 15.0) << label << " at " << x << "," << y;
    EXPECT_NEAR(e.dec, dec, 0.05) << label << " at " << x << "," << y;
    EXPECT_EQ(e.kind == 30, hip != 0) << label;
  }
};

}  // namespace

// A tap chooses what is drawn nearest it, in every chart type: right on
// Rigel, Sirius and Antares the star, not M42, M41 or M4 beside it, found
// with the Finder and current; right on the object, the object, not the star
// current beside it nor a star at its middle (the Trapezium in M42) or a
// nebula catalogued at the star's place (vdB 107 round Antares).
TEST_F(ChartTapsOnShippedCatalogs, ATapChoosesWhatIsDrawnNearestIt) {
  for (int type = chartSkyMap; type <= chartEquatorialSky; ++type)
    for (int zoom : {2, 4, 6})
      for (const StarAndObject& p : kPairs)
        for (bool objectFound : {true, false}) {
          SCOPED_TRACE(testing::Message() << "chart type " << type << ", zoom " << zoom << ", " << p.star << " and M"
                                          << p.object << ", " << (objectFound ? "the object" : "the star")
                                          << " found first");
          if (running_) {
            TearDown();
            SetUp();
          }
          OpenChart(type, zoom, p);
          if (objectFound) {
            chartfinder::Find(kCatMessier, p.object);
            TapAndExpect(p.starRa, p.starDec, p.hip);
            TapAndExpect(p.ra, p.dec, 0);
          } else {
            chartfinder::Find(kCatHr, p.hr);
            TapAndExpect(p.ra, p.dec, 0);
            TapAndExpect(p.starRa, p.starDec, p.hip);
          }
        }
}
