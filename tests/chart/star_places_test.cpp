// Where the Sky Map and the Horizon View draw a catalog star, against its
// apparent place from ERFA (data/star_places_reference.py): the chart turns
// the catalogs' J2000 places to the equator of the moment before it applies
// the sidereal time, on the fixed and the floating path, as a list entry.
#include <cmath>

#include "astro/calendar.h"
#include "astro/precnut.h"
#include "chart/draworder.h"
#include "chart_fixture.h"
#include "state/moment.h"

using charttest::ChartTest;

namespace {

struct Reference {
  const char* name;
  int year, month, day, hour, minute;  // UTC
  double raHours, decDeg;              // J2000
  double azimuth, altitude;            // degrees, north through east
};

const Reference kReferences[] = {
#include "data/star_places_reference.inc"
};

constexpr double kDeg = M_PI / 180.0;
// One chart plane unit of the Horizon View is 64 degrees.
constexpr double kRectPlaneDeg = 64.0;

// Angle in degrees between two horizontal directions.
double Separation(double az1, double alt1, double az2, double alt2) {
  const double c = std::sin(alt1 * kDeg) * std::sin(alt2 * kDeg) +
                   std::cos(alt1 * kDeg) * std::cos(alt2 * kDeg) * std::cos((az1 - az2) * kDeg);
  return std::acos(std::fmin(1.0, std::fmax(-1.0, c))) / kDeg;
}

// The azimuth and altitude a chart plane pair stands for (no view rotation).
void PlaneToHorizontal(int32_t planeY, int32_t planeX, double* az, double* alt) {
  const double y = planeY / 16777216.0, x = planeX / 16777216.0;
  if (prefs.chartType == chartHorizonView) {
    *az = x * kRectPlaneDeg;
    *alt = y * kRectPlaneDeg;
    return;
  }
  // The Sky Map: stereographic from the zenith, r = tan((90 - alt) / 2).
  *alt = 90.0 - 2.0 * std::atan(std::hypot(x, y)) / kDeg;
  *az = std::atan2(x, y) / kDeg;
  if (*az < 0) *az += 360.0;
}

class StarPlaces : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // Lyon; the chart's clock is the site's local time (UT + 1 h).
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    ChartTakeProgramState();
  }
};

// The aberration the chart leaves out (up to 20.5"), the fixed-point
// arithmetic and the float path's single precision stay well inside 0.02
// degree; a J2000 place against the sidereal time of the moment is
// 0.1 to 0.4 degree off in 2026 and 0.7 in 2050.
TEST_F(StarPlaces, CatalogStarsStandAtTheirApparentPlaceOfTheMoment) {
  for (int type : {chartSkyMap, chartHorizonView}) {
    for (int floatMath : {0, 1}) {
      prefs.chartType = type;
      prefs.chartFloatMath = floatMath;
      for (const Reference& r : kReferences) {
        SCOPED_TRACE(testing::Message() << r.name << " " << r.year << "-" << r.month << "-" << r.day << " type "
                                        << type << " float " << floatMath);
        int y = r.year, mo = r.month, d = r.day, h = r.hour, mi = r.minute;
        AddMinutes(&y, &mo, &d, &h, &mi, currentLocation.gmtOffset);
        SetProgramMoment(y, mo, d, h, mi, 0);
        CentreChartOn(nullptr);
        SelectionRecord rec{};
        rec.catalog = 28;  // the HR stars
        rec.ra = static_cast<float>(r.raHours);
        rec.dec = static_cast<float>(r.decDeg);
        ProjectListRecord(&rec, chartLst);
        ASSERT_EQ(rec.offChart, 0);
        double az = 0, alt = 0;
        PlaneToHorizontal(rec.viewX, rec.viewY, &az, &alt);
        EXPECT_LT(Separation(az, alt, r.azimuth, r.altitude), 0.02) << "drawn at az " << az << " alt " << alt;
      }
    }
  }
}

// A planet's place is already of date: it is drawn where its own place
// stands, next to the stars around it.
TEST_F(StarPlaces, APlanetsPlaceOfDateIsNotTurnedAgain) {
  prefs.chartType = chartHorizonView;
  SetProgramMoment(2050, 6, 1, 22, 30, 0);
  CentreChartOn(nullptr);
  // Vega's apparent place at that moment (ERFA's geocentric apparent place
  // without aberration is within 20" of it) given as a place of date.
  const Reference& vega = kReferences[3];
  ASSERT_STREQ(vega.name, "Vega");
  SelectionRecord star{}, planet{};
  star.catalog = 28;
  star.ra = static_cast<float>(vega.raHours);
  star.dec = static_cast<float>(vega.decDeg);
  ProjectListRecord(&star, chartLst);
  double ra = vega.raHours, dec = vega.decDeg;
  PrecessNutateRADec(DateTimeToJD(2050, 6, 1, 22, 30, 0, 60), &ra, &dec);
  planet.catalog = 45;
  planet.ra = static_cast<float>(ra);
  planet.dec = static_cast<float>(dec);
  ProjectListRecord(&planet, chartLst);
  double az1 = 0, alt1 = 0, az2 = 0, alt2 = 0;
  PlaneToHorizontal(star.viewX, star.viewY, &az1, &alt1);
  PlaneToHorizontal(planet.viewX, planet.viewY, &az2, &alt2);
  EXPECT_LT(Separation(az1, alt1, az2, alt2), 0.01);
}

}  // namespace
