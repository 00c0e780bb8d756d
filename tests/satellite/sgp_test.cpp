#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "satellite/sgp.h"
#include "satellite/tle.h"
#include "sat_fixtures.h"

namespace {

struct StateRow {
  double t;
  double x, y, z, vx, vy, vz;
};

SatElements Elements(const std::string& l1, const std::string& l2) {
  SatElements el{};
  ConvertTLELinesToElements(l1.c_str(), l2.c_str(), &el);
  return el;
}

using Propagator = SatStatus (*)(double, SatVector*, SatVector*, const SatElements*);

void CheckRows(Propagator propagate, const SatElements& el, const StateRow* rows, int count,
               double posTolKm, double velTolKms) {
  for (int i = 0; i < count; ++i) {
    const StateRow& row = rows[i];
    SatVector p{}, v{};
    SCOPED_TRACE(row.t);
    ASSERT_EQ(propagate(row.t, &p, &v, &el), kSatOk);
    ConvertSatState(&p, &v);
    EXPECT_NEAR(p.x, row.x, posTolKm);
    EXPECT_NEAR(p.y, row.y, posTolKm);
    EXPECT_NEAR(p.z, row.z, posTolKm);
    EXPECT_NEAR(v.x, row.vx, velTolKms);
    EXPECT_NEAR(v.y, row.vy, velTolKms);
    EXPECT_NEAR(v.z, row.vz, velTolKms);
    EXPECT_NEAR(p.magnitude, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1e-9);
  }
}

// The report's test output was printed from single-precision arithmetic, so
// double-precision results agree to about 10 m and 1e-5 km/s.
TEST(Sgp4, ReportTestSet88888) {
  static const StateRow rows[] = {
      {0, 2328.97048951, -5995.22076416, 1719.97067261, 2.91207230, -0.98341546, -7.09081703},
      {360, 2456.10705566, -6071.93853760, 1222.89727783, 2.67938992, -0.44829041, -7.22879231},
      {720, 2567.56195068, -6112.50384522, 713.96397400, 2.44024599, 0.09810869, -7.31995916},
      {1080, 2663.09078980, -6115.48229980, 196.39640427, 2.19611958, 0.65241995, -7.36282432},
      {1440, 2742.55133057, -6079.67144775, -326.38095856, 1.94850229, 1.21106251, -7.35619372},
  };
  CheckRows(PropagateSGP4, Elements(satfix::Line1_88888(), satfix::Line2_88888()), rows, 5,
            0.02, 2e-5);
}

TEST(Sgp, ReportTestSet88888) {
  static const StateRow rows[] = {
      {0, 2328.96594238, -5995.21600342, 1719.97894287, 2.91110113, -0.98164053, -7.09049922},
      {360, 2456.00610352, -6071.94232177, 1222.95977784, 2.67852119, -0.44705850, -7.22800565},
      {720, 2567.39477539, -6112.49725342, 713.97710419, 2.43952477, 0.09884824, -7.31889641},
      {1080, 2663.03179932, -6115.37414551, 195.73919105, 2.19531813, 0.65333930, -7.36169147},
      {1440, 2742.85470581, -6079.13580322, -328.86091614, 1.94707947, 1.21346101, -7.35499924},
  };
  CheckRows(PropagateSGP, Elements(satfix::Line1_88888(), satfix::Line2_88888()), rows, 5, 0.02,
            2e-5);
}

// Published double-precision output for Vanguard 1; the same formulas in
// double precision agree to well under a metre.
TEST(Sgp4, NearEarthCase00005) {
  static const StateRow rows[] = {
      {0, 7022.46529266, -1400.08296755, 0.03995155, 1.893841015, 6.405893759, 4.534807250},
      {360, -7154.03120202, -3783.17682504, -3536.19412294, 4.741887409, -4.151817765,
       -2.093935425},
      {720, -7134.59340119, 6531.68641334, 3260.27186483, -4.113793027, -2.911922039,
       -2.557327851},
      {1080, 5568.53901181, 4492.06992591, 3863.87641983, -4.209106476, 5.159719888,
       2.744852980},
      {1440, -938.55923943, -6268.18748831, -4294.02924751, 7.536105209, -0.427127707,
       0.989878080},
  };
  CheckRows(PropagateSGP4, Elements(satfix::kLine1_00005, satfix::kLine2_00005), rows, 5, 1e-3,
            1e-6);
}

// Element sets at the edges of the near-earth formulas: a circular orbit, very
// low perigees (simplified drag, altered density constants) and an SGP orbit
// decayed below its perigee distance. The radius is
// checked against the orbit's own size; the short-period terms move it by at
// most a few km (20 km allowed).
TEST(Propagators, EdgeOrbitsStayFiniteAndOnTheirOrbit) {
  struct Case {
    const char* what;
    double revPerDay, ecc, bstar, ndot2;
    double t;
    double expectedRadiusKm;  // 0: only finite
  };
  const double re = 6378.135;
  auto semiMajorKm = [&](double n) {
    return re * std::cbrt(std::pow(0.0743669161331734 / (n * 2 * M_PI / 1440.0), 2.0));
  };
  // Perigee heights at n = 16.2 (a ~ 6598 km): e = 0.005 about 186 km,
  // e = 0.01 about 154 km, e = 0.02 about 88 km.
  const Case cases[] = {
      {"circular", 15.5, 0.0, 1e-4, 0.0, 300.0, semiMajorKm(15.5)},
      {"perigee below 220 km", 16.2, 0.005, 1e-4, 0.0, 0.0, semiMajorKm(16.2) * 0.995},
      {"perigee below 156 km", 16.2, 0.01, 1e-4, 0.0, 0.0, semiMajorKm(16.2) * 0.99},
      {"perigee below 98 km", 16.2, 0.02, 1e-4, 0.0, 0.0, semiMajorKm(16.2) * 0.98},
      {"backwards", 15.5, 0.001, 1e-4, 0.0, -2880.0, semiMajorKm(15.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SatElements el{};
    ConvertTLELinesToElements(satfix::kLine1_ISS, satfix::kLine2_ISS, &el);
    el.meanMotion = c.revPerDay * 2 * M_PI / 1440.0;
    el.eccentricity = c.ecc;
    el.meanAnomaly = 0.0;  // at perigee at the epoch
    el.bstar = c.bstar;
    SatVector p{}, v{};
    ASSERT_EQ(PropagateSGP4(c.t, &p, &v, &el), kSatOk);
    ConvertSatState(&p, &v);
    EXPECT_TRUE(std::isfinite(p.magnitude) && std::isfinite(v.magnitude));
    EXPECT_NEAR(p.magnitude, c.expectedRadiusKm, c.t == 0.0 ? 20.0 : semiMajorKm(c.revPerDay) * c.ecc + 20.0);
  }
}

TEST(Propagators, SgpDecayBelowPerigeeDistance) {
  // A strong first derivative shrinks the SGP semi-major axis below the
  // perigee distance: the eccentricity falls back to 1e-6 and the orbit stays
  // round at the decayed size.
  SatElements el{};
  ConvertTLELinesToElements(satfix::kLine1_ISS, satfix::kLine2_ISS, &el);
  el.eccentricity = 0.001;
  el.qo = el.ao * (1.0 - el.eccentricity);
  el.ndot2 = 0.05 * 2 * M_PI / (1440.0 * 1440.0);  // n grows 0.1 rev/day a day
  SatVector p{}, v{};
  ASSERT_EQ(PropagateSGP(1440.0, &p, &v, &el), kSatOk);
  ConvertSatState(&p, &v);
  const double n = el.meanMotion + 2.0 * el.ndot2 * 1440.0;
  const double a = el.ao * std::pow(el.meanMotion / n, 2.0 / 3.0) * 6378.135;
  EXPECT_LT(a, el.qo * 6378.135);
  EXPECT_NEAR(p.magnitude, a, 5.0);
  // Circular: the speed is the circular speed for that radius within 0.5 %.
  EXPECT_NEAR(v.magnitude, std::sqrt(398600.8 / p.magnitude), 0.005 * v.magnitude);
}

// The space station's element set with other values in the fixed columns of
// its second line (inclination 9-16, eccentricity 27-33, argument of perigee
// 35-42, mean motion 53-63), converted as the program converts it.
SatElements IssWith(const char* ecc, const char* argPerigee, const char* revPerDay,
                    const char* inclination = " 51.6416") {
  std::string line2 = satfix::kLine2_ISS;
  line2.replace(8, 8, inclination);
  line2.replace(26, 7, ecc);
  line2.replace(34, 8, argPerigee);
  line2.replace(52, 11, revPerDay);
  return Elements(satfix::kLine1_ISS, line2);
}

// Where the models have no valid answer the position is refused with its
// reason and NaN is written, never a place.
TEST(Propagators, RefusedWithTheirReason) {
  struct Case {
    const char* what;
    SatElements el;
    double t;
    SatStatus sgp4, sgp;
  };
  SatElements noMotion = IssWith("0006703", "130.5360", "00.00000000");
  SatElements parabolic = Elements(satfix::kLine1_ISS, satfix::kLine2_ISS);
  parabolic.eccentricity = 1.0;
  // SGP: the mean motion falls to zero after a day, or quadruples (the orbit
  // shrinks inside the Earth).
  SatElements braking = Elements(satfix::kLine1_ISS, satfix::kLine2_ISS);
  braking.ndot2 = -braking.meanMotion / (2.0 * 1000.0);
  SatElements falling = Elements(satfix::kLine1_ISS, satfix::kLine2_ISS);
  falling.ndot2 = 3.0 * falling.meanMotion / (2.0 * 1440.0);
  const Case cases[] = {
      // SGP has no deep-space terms; SGP4 computes these orbits.
      {"geostationary", IssWith("0002000", "130.5360", " 1.00270000"), 0.0, kSatOk,
       kSatDeepSpace},
      {"Molniya", IssWith("7000000", "270.0000", " 2.00600000"), 60.0, kSatOk, kSatDeepSpace},
      {"no mean motion", noMotion, 0.0, kSatNoMeanMotion, kSatNoMeanMotion},
      {"eccentricity 1", parabolic, 0.0, kSatBadEccentricity, kSatOk},
      // A 90-minute orbit of e = 0.995 (at the inclination where J2 leaves the
      // mean motion alone): the long-period terms carry the eccentricity
      // vector past 1.
      {"semi-latus rectum", IssWith("9950000", " 90.0000", "16.00000000", " 54.7356"), 0.0,
       kSatNegativeSemiLatus, kSatNegativeSemiLatus},
      {"SGP mean motion gone", braking, 1440.0, kSatOk, kSatNoMeanMotion},
      {"SGP decayed", falling, 1440.0, kSatOk, kSatDecayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SatVector p{}, v{};
    EXPECT_EQ(PropagateSGP4(c.t, &p, &v, &c.el), c.sgp4);
    EXPECT_EQ(std::isnan(p.x) && std::isnan(p.magnitude) && std::isnan(v.y), c.sgp4 != kSatOk);
    EXPECT_EQ(PropagateSGP(c.t, &p, &v, &c.el), c.sgp);
    EXPECT_EQ(std::isnan(p.z) && std::isnan(v.x) && std::isnan(v.magnitude), c.sgp != kSatOk);
  }
  EXPECT_STREQ(SatStatusText(kSatDeepSpace), "deep-space orbit, not computed");
}

// Valid element sets keep the results the propagators gave before the
// refusals, the eccentricity floor and the faster evaluation: within 1 mm and
// 1 mm/s. Space station, Vanguard 1, a decaying low orbit (06251), a nearly
// round polar one (28057) and one with a perigee below 220 km (29238); SGP4
// (model 0) and SGP (model 1).
TEST(Propagators, ValidSetsKeepTheirResults) {
  struct Row {
    const char* set;
    int model;
    double t, x, y, z, vx, vy, vz;
  };
  static const Row rows[] = {
      {"iss", 0, -1440.0, 1121.392434752, 6541.559688594, -1120.952388277,
       -4.940430043547, -0.153942824566, -5.902529968038},
      {"iss", 0, 0.0, 4083.902462761, -993.631999135, 5243.603664963,
       2.512837295491, 7.259888526483, -0.583778536765},
      {"iss", 0, 720.0, 832.513343999, -5440.636687191, 3865.863515704,
       5.335354371526, 3.745046229512, 4.100770505387},
      {"iss", 0, 2000.0, -102.391783785, -5754.836975706, 3482.557623968,
       5.633072200836, 2.655163403503, 4.529144298491},
      {"iss", 0, 5000.0, -5392.528397536, -2216.330122582, -3380.088795268,
       -0.386740253046, -6.120087073620, 4.635080107305},
      {"iss", 0, 10000.0, 5497.185607111, 3851.822549759, -462.806554706,
       -3.080852377085, 3.688935553924, -6.018604641764},
      {"iss", 1, -1440.0, 1122.292734512, 6541.565272781, -1120.023592895,
       -4.938418332515, -0.151533116235, -5.900977423168},
      {"iss", 1, 0.0, 4083.902313159, -993.631921374, 5243.602586922,
       2.513163816171, 7.261670994647, -0.584260671007},
      {"iss", 1, 720.0, 832.831761326, -5440.441733622, 3866.069931547,
       5.335365724432, 3.743477414208, 4.101688869556},
      {"iss", 1, 2000.0, -101.695280288, -5754.585421810, 3483.004380883,
       5.632446848951, 2.653856861556, 4.529434847366},
      {"iss", 1, 5000.0, -5392.440764324, -2216.747611240, -3380.062595535,
       -0.384435084840, -6.118612190100, 4.635714749720},
      {"iss", 1, 10000.0, 5499.127504582, 3849.515453261, -458.045284957,
       -3.074177661987, 3.691558622825, -6.017061067579},
      {"vanguard", 0, -2000.0, 6112.060933251, -3121.383905026, -1601.352184399,
       4.236622601648, 5.630318590858, 4.162066196980},
      {"vanguard", 0, 0.0, 7022.465292595, -1400.082968707, 0.039950775,
       1.893841015152, 6.405893758806, 4.534807249772},
      {"vanguard", 0, 360.0, -7154.031210929, -3783.176820907, -3536.194111326,
       4.741887402457, -4.151817766240, -2.093935435411},
      {"vanguard", 0, 1440.0, -938.559286175, -6268.187478462, -4294.029253604,
       7.536105215242, -0.427127724331, 0.989878019337},
      {"vanguard", 0, 4320.0, -9060.473688950, 4658.709572801, 813.686977481,
       -2.232832879747, -4.110453449284, -3.157345417138},
      {"vanguard", 0, 10000.0, 1960.434450066, 6967.570849976, 4717.436196736,
       -5.887998227415, 3.373672994812, -0.223544835349},
      {"vanguard", 1, -2000.0, 6112.072168340, -3121.478218546, -1601.106072758,
       4.235324876335, 5.629273149484, 4.161420925670},
      {"vanguard", 1, 0.0, 7022.461093854, -1400.085230043, 0.037881368,
       1.893672245422, 6.404279278191, 4.533707577464},
      {"vanguard", 1, 360.0, -7154.041731497, -3783.188820855, -3536.148540703,
       4.740638233709, -4.150765715419, -2.093460407066},
      {"vanguard", 1, 1440.0, -938.613290915, -6268.162577441, -4294.042071067,
       7.535424785215, -0.426607259506, 0.989851358177},
      {"vanguard", 1, 4320.0, -9060.520029585, 4658.450375475, 814.554965686,
       -2.231725960311, -4.108713976033, -3.155904500502},
      {"vanguard", 1, 10000.0, 1960.771842597, 6967.225222534, 4717.860807708,
       -5.887254053110, 3.372931604299, -0.222076573971},
      {"06251", 0, 0.0, 3988.310227845, 5498.966571408, 0.900556793,
       -3.290032737312, 2.357652820821, 6.496623474396},
      {"06251", 0, 720.0, 3692.600298207, -976.242642345, -5623.364479623,
       3.897257209378, 6.415554971509, 1.429112173110},
      {"06251", 0, 1440.0, -2777.146766930, -5663.160356078, -2462.548865988,
       4.915493127962, 0.123329026701, -5.896495104116},
      {"06251", 0, 2880.0, 1159.277945943, 5056.601807633, 4353.494145410,
       -5.968060264572, -2.314790509716, 4.230722722120},
      {"06251", 1, 0.0, 3988.309411335, 5498.966767259, 0.901800589,
       -3.289088046344, 2.356969543896, 6.494751029899},
      {"06251", 1, 720.0, 3692.806459599, -975.901009403, -5623.268541548,
       3.897859973131, 6.418156955991, 1.431020182685},
      {"06251", 1, 1440.0, -2776.765069516, -5663.123060033, -2463.127858666,
       4.914213853554, 0.122259011310, -5.895954012223},
      {"06251", 1, 2880.0, 1158.322880074, 5056.145789386, 4354.276793056,
       -5.968581316437, -2.314029894376, 4.231904634012},
      {"28057", 0, 0.0, -2715.282374280, -6619.264368543, -0.013417136,
       -1.008587273932, 0.422782001507, 7.385272941557},
      {"28057", 0, 1440.0, 688.160605544, 4124.876238535, 5794.559903476,
       2.810973675773, 5.479585513026, -4.224866376667},
      {"28057", 0, 2880.0, 1788.423320017, 1990.505174376, -6640.593426061,
       -2.074169168491, -6.683381314419, -2.562777642414},
      {"28057", 1, 0.0, -2715.281259132, -6619.258195323, -0.004574089,
       -1.008467017239, 0.422734991464, 7.384395323908},
      {"28057", 1, 1440.0, 688.098070878, 4124.921644149, 5794.534277327,
       2.811834206215, 5.480350434590, -4.229195827548},
      {"28057", 1, 2880.0, 1788.327886491, 1990.522442249, -6640.604307314,
       -2.074708524331, -6.687083922779, -2.566225850553},
      {"29238", 0, 0.0, -5566.595128842, -3789.759910391, 67.603820757,
       2.873759365958, -3.825340523444, 6.023253924848},
      {"29238", 0, 720.0, -5776.813700483, -118.641568641, -3641.220550124,
       -2.539917200097, -5.622701604033, 4.403125379273},
      {"29238", 0, 1440.0, -2629.550098840, 3400.980403825, -5344.382179254,
       -6.368548417099, -3.998963567601, 0.577252990076},
      {"29238", 1, 0.0, -5566.595585677, -3789.759201076, 67.602747237,
       2.872738818083, -3.823969192081, 6.021102468635},
      {"29238", 1, 720.0, -5776.738085130, -119.267391419, -3640.718243678,
       -2.537417774054, -5.622553343700, 4.404372383144},
      {"29238", 1, 1440.0, -2628.945605411, 3400.659735231, -5343.766079017,
       -6.370577304071, -4.001012218553, 0.577141804126},
  };
  const std::map<std::string, std::pair<std::string, std::string>> sets = {
      {"iss", {satfix::kLine1_ISS, satfix::kLine2_ISS}},
      {"vanguard", {satfix::kLine1_00005, satfix::kLine2_00005}},
      {"06251",
       {"1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
        "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"}},
      {"28057",
       {"1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
        "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"}},
      {"29238",
       {"1 29238U 06022G   06177.28732010  .00766286  10823-4  13334-2 0   101",
        "2 29238  51.5595 213.7903 0202579  95.2503 267.9010 15.73823839  1061"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.set) + (row.model ? " SGP " : " SGP4 ") + std::to_string(row.t));
    const auto& lines = sets.at(row.set);
    const SatElements el = Elements(lines.first, lines.second);
    SatVector p{}, v{};
    ASSERT_EQ((row.model ? PropagateSGP : PropagateSGP4)(row.t, &p, &v, &el), kSatOk);
    ConvertSatState(&p, &v);
    EXPECT_NEAR(p.x, row.x, 1e-6);
    EXPECT_NEAR(p.y, row.y, 1e-6);
    EXPECT_NEAR(p.z, row.z, 1e-6);
    EXPECT_NEAR(v.x, row.vx, 1e-6);
    EXPECT_NEAR(v.y, row.vy, 1e-6);
    EXPECT_NEAR(v.z, row.vz, 1e-6);
  }
}

}  // namespace

namespace {

// A deep-space propagation from nothing carried over: another element set
// propagated first starts the next one afresh.
void FreshDeepState(double t, const SatElements& el, SatVector* p, SatVector* v) {
  static const SatElements other = Elements(
      "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
      "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
  SatVector op, ov;
  PropagateSGP4(0.0, &op, &ov, &other);
  ASSERT_EQ(PropagateSGP4(t, p, v, &el), kSatOk);
}

}  // namespace

// The resonance integrator carries its state and its rates from call to call:
// a search stepping by minutes, jumping back past the epoch or going
// backwards in time gets the states of fresh propagations to the bit.
// Molniya (12-hour resonance) and geostationary (24-hour).
TEST(Sgp4, DeepSpaceStatesDoNotDependOnTheOrderOfCalls) {
  const SatElements sets[] = {
      Elements("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
               "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"),
      Elements("1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
               "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891")};
  const double times[] = {0.0,    1.0,    2.0,    719.0,  720.0,  721.0,   1441.0, 1442.0, 5000.0, 5001.0,
                          4999.0, 2000.0, -1.0,   -2.0,   -721.0, -720.0,  -3000.0, 3000.0, 3000.5, 10.0};
  for (const SatElements& el : sets) {
    ASSERT_EQ(el.deepSpace, 1);
    std::map<double, std::pair<SatVector, SatVector>> fresh;
    for (double t : times) FreshDeepState(t, el, &fresh[t].first, &fresh[t].second);
    SatVector p{}, v{};
    PropagateSGP4(0.0, &p, &v, &el);
    for (double t : times) {
      SCOPED_TRACE(t);
      ASSERT_EQ(PropagateSGP4(t, &p, &v, &el), kSatOk);
      const auto& [fp, fv] = fresh[t];
      EXPECT_EQ(p.x, fp.x);
      EXPECT_EQ(p.y, fp.y);
      EXPECT_EQ(p.z, fp.z);
      EXPECT_EQ(v.x, fv.x);
      EXPECT_EQ(v.z, fv.z);
    }
  }
}
