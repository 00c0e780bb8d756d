// The eclipse list: walks successive lunations through MoonPhaseEclipse.
#include "eclipse/eclipselist.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "astro/busy.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "ephem/eclipsectx.h"

EclipseRecord* eclipseList = nullptr;
int eclipseCount = 0;

namespace {

// A filter above this many lunations without its type is not a listed value;
// every listed type occurs many times over such a span.
constexpr int kMaxLunations = 100000;

void FillDate(EclipseRecord* rec, double jd) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  JDToDateCarry(jd, &y, &mo, &d, &h, &mi, &s);
  rec->year = y;
  rec->month = mo;
  rec->day = d;
  rec->hour = h;
  rec->minute = mi;
  rec->second = s;
}

// Whole seconds between two contacts, 0 when either is not a number.
int32_t PhaseSeconds(double start, double end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return 0;
  const double hours = std::fmod((end - start + 1.0) * 24.0, 24.0);
  return static_cast<int32_t>(3600.0 * hours);
}

int32_t LunarDuration(const LunarEclipseData& d) {
  if (d.u3 > 0.0 && std::isfinite(d.u2)) return PhaseSeconds(d.u2, d.u3);
  if (d.u4 > 0.0 && std::isfinite(d.u1)) return PhaseSeconds(d.u1, d.u4);
  return PhaseSeconds(d.p1, d.p4);
}

struct PhaseDate {
  int year, month, day;
};

// The date of a phase of a lunation, so that each eclipse takes the delta T
// of its own date (the start date's delta T places it well within a day).
PhaseDate DateOfPhase(double phase, int lunation, int year, int month, int day) {
  int k = lunation;
  const double jd = MoonPhaseEclipse(phase, 0, nullptr, nullptr, &k, false, day, month, year, 0, 0, nullptr);
  PhaseDate d{};
  int h = 0, mi = 0, s = 0;
  JDToDate(jd, &d.year, &d.month, &d.day, &h, &mi, &s);
  return d;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusAu = 6378.137 / 149597870.7;
constexpr double kSunSemidiameterAt1Au = 959.63 / 206264.80624709636;
constexpr double kSolarParallaxAt1Au = 8.794 / 206264.80624709636;

// The Moon and the centre of the Earth's shadow from the apparent places of
// the long series at a Julian date (UT): their distance, the umbral radius
// less the Moon's semidiameter (the greatest distance of a total phase) and
// the Moon's diameter (radians), by the rules of the published lunar eclipse
// catalogs (Danjon's: the Earth's radius at latitude 45 degrees enlarged by
// 1/85 for its atmosphere; lunar radius 0.272488 Earth radii).
struct UmbraGeometry {
  double separation, totalLimit, moonDiameter;
};

UmbraGeometry UmbraAt(double jd) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  JDToDate(jd, &y, &mo, &d, &h, &mi, &sec);
  const double T = (jd + DeltaT(y, mo, d) / 86400.0 - 2451545.0) / 36525.0;
  // Right after a reset the context converts with a zero obliquity: the
  // places come out as ecliptic longitude and latitude, which serve the
  // separation as well.
  EclipseResetContext(0);
  double sunLon = 0, sunLat = 0, sunDist = 0, moonLon = 0, moonLat = 0, moonDist = 0;
  EclipseSunApparent(T, &sunLon, &sunLat, &sunDist);
  EclipseMoonApparent(T, &moonLon, &moonLat, &moonDist);
  const double shadowLon = sunLon + kPi, shadowLat = -sunLat;
  const double c = std::sin(moonLat) * std::sin(shadowLat) +
                   std::cos(moonLat) * std::cos(shadowLat) * std::cos(moonLon - shadowLon);
  const double moonParallax = std::asin(kEarthRadiusAu / moonDist);
  const double moonRadius = 0.272488 * moonParallax;
  const double umbra = (1.0 + 1.0 / 85.0) * 0.998340 * moonParallax - kSunSemidiameterAt1Au / sunDist +
                       kSolarParallaxAt1Au / sunDist;
  return {std::acos(std::fmax(-1.0, std::fmin(1.0, c))), umbra - moonRadius, 2.0 * moonRadius};
}

// Least distance of the Moon from the shadow's centre within an hour and a
// half of the lunation series' greatest eclipse (golden-section search to a
// second).
double LeastSeparationTime(double jd) {
  constexpr double kGolden = 0.6180339887498949;
  double a = jd - 1.5 / 24.0, b = jd + 1.5 / 24.0;
  double c = b - kGolden * (b - a), e = a + kGolden * (b - a);
  double fc = UmbraAt(c).separation, fe = UmbraAt(e).separation;
  while (b - a > 1.0 / 86400.0) {
    if (fc < fe) {
      b = e;
      e = c;
      fe = fc;
      c = b - kGolden * (b - a);
      fc = UmbraAt(c).separation;
    } else {
      a = c;
      c = e;
      fc = fe;
      e = a + kGolden * (b - a);
      fe = UmbraAt(e).separation;
    }
  }
  return 0.5 * (a + b);
}

// The moment between inside and outside (Julian dates) at which the Moon's
// whole disc enters or leaves the umbra, by bisection to a second.
double TotalityContact(double inside, double outside) {
  while (std::fabs(outside - inside) > 1.0 / 86400.0) {
    const double mid = 0.5 * (inside + outside);
    const UmbraGeometry g = UmbraAt(mid);
    (g.separation <= g.totalLimit ? inside : outside) = mid;
  }
  return 0.5 * (inside + outside);
}

}  // namespace

void RefineLunarEclipse(EclipseType* type, LunarEclipseData* data) {
  const double m = data->umbralMagnitude;
  if (!(std::fabs(m - 1.0) < 0.03 || std::fabs(m) < 0.03)) return;
  const double jd = LeastSeparationTime(data->greatest);
  const UmbraGeometry g = UmbraAt(jd);
  // Magnitude: the fraction of the Moon's diameter inside the umbra.
  const double umbral = (g.totalLimit + g.moonDiameter - g.separation) / g.moonDiameter;
  data->umbralMagnitude = umbral;
  const bool total = umbral >= 1.0;
  *type = total ? kEclipseTotal : (umbral > 0.0 ? kEclipsePartial : kEclipsePenumbral);
  if (total) {
    data->u2 = TotalityContact(jd, jd - 0.05);
    data->u3 = TotalityContact(jd, jd + 0.05);
  } else {
    data->u2 = data->u3 = NAN;
  }
}

void FreeEclipseList(EclipseRecord** list) {
  if (!list) return;
  std::free(*list);
  *list = nullptr;
}

int BuildEclipseList(EclipseRecord** list, int count, int year, int month, int day, double filter) {
  if (!list) return 0;
  FreeEclipseList(list);
  if (count <= 0) return 0;
  auto* records = static_cast<EclipseRecord*>(std::calloc(static_cast<std::size_t>(count), sizeof(EclipseRecord)));
  if (!records) return -1;

  // The lunation derived from the date is the one whose new moon lies nearest
  // to it; its full moon, or the previous lunation's, may come after the
  // date, so the walk starts one lunation earlier and drops what lies before.
  const double startJd = JulianDay(year, month, day);
  int lunation = 0;
  MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &lunation, true, day, month, year, 0, 0, nullptr);
  lunation -= 1;

  int made = 0;
  for (int walked = 0; made < count && walked < kMaxLunations; ++walked, ++lunation) {
    BusyStep();
    EclipseType type = kEclipseNone;
    double eclipseTime = -1.0;
    PhaseDate date = DateOfPhase(kPhaseNew, lunation, year, month, day);
    MoonPhaseEclipse(kPhaseNew, 1, &type, &eclipseTime, &lunation, false, date.day, date.month, date.year, 0, 0,
                     nullptr);
    // A hybrid eclipse is total along most of its path: the filter of the
    // total eclipses keeps it.
    const bool kept = filter == 0.0 || filter == type || (filter == kEclipseTotal && type == kEclipseHybrid);
    if (type != kEclipseNone && kept && eclipseTime >= startJd) {
      EclipseRecord* rec = &records[made++];
      rec->body = 1;
      rec->type = type;
      FillDate(rec, eclipseTime);
      rec->duration = 0;
      rec->separation = -1;
    }
    if (made >= count) break;

    LunarEclipseData data{};
    date = DateOfPhase(kPhaseFull, lunation, year, month, day);
    MoonPhaseEclipse(kPhaseFull, 1, &type, &eclipseTime, &lunation, false, date.day, date.month, date.year, 0, 0,
                     &data);
    if (type != kEclipseNone) RefineLunarEclipse(&type, &data);
    if (type != kEclipseNone && (filter == 0.0 || type == -filter) && eclipseTime >= startJd) {
      EclipseRecord* rec = &records[made++];
      rec->body = 0;
      rec->type = type;
      FillDate(rec, eclipseTime);
      rec->duration = LunarDuration(data);
      rec->separation = -1;
    }
  }
  BusyEnd();
  *list = records;
  return made;
}
