#include "satellite/ui/sat_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "astro/calendar.h"
#include "astro/search.h"
#include "catalog/database.h"
#include "catalog/records.h"
#include "satellite/flare.h"
#include "satellite/satpos.h"

SatPassRecord* passList = nullptr;
int passCount = 0;
double searchedElementsAgeDays = 0.0;
int passSelection = -1;
int minElevationIndex = 0;
const int passElevationThresholds[10] = {2, 5, 10, 15, 20, 25, 30, 35, 40, 45};
SatSearchUi satSearchUi;

namespace {

constexpr double kTwentyMinutes = 0.013888888888888888;
constexpr double kDeg = 0.0174532925199433;

SatElements* searchElements = nullptr;
Site searchSite;

double SatElevationAt(double jd) {
  if (ComputeSatelliteLook(jd, searchSite, searchElements) != kSatOk) return -90.0;
  return searchElements->elevDeg;
}

// The root finder's tolerance grows with the size of its abscissa (some 13 s
// at today's Julian dates): it works on the time from a base instant instead.
double searchBase = 0.0;
double SatElevationFromBase(double days) { return SatElevationAt(searchBase + days); }

// Once the user asked to stop, the whole search ends: the satellites after
// the one searched then are not begun.
bool searchStopped = false;
bool KeyHeld() {
  if (!searchStopped) searchStopped = satSearchUi.keyHeld != nullptr && satSearchUi.keyHeld();
  return searchStopped;
}

}  // namespace

bool SatSearchStopped() { return searchStopped; }

namespace {

// A root of the elevation between a and b, where b is above the horizon and
// the side of a is widened away from it (20 minutes at a time, up to 2 hours
// or, for the high orbits whose passes last for hours, up to one period)
// until the satellite is below there. 0 when none is found.
double Crossing(double above, double direction, double tolerance) {
  const int widest = std::max(6, static_cast<int>(std::ceil(searchElements->periodMin / 20.0)));
  for (int widen = 1; widen <= widest; ++widen) {
    const double other = above + direction * kTwentyMinutes * widen;
    if (SatElevationAt(other) <= 0.0) {
      searchBase = above;
      const double offset = direction * kTwentyMinutes * widen;
      const double root = FindRoot(SatElevationFromBase, std::min(0.0, offset), std::max(0.0, offset), tolerance);
      return root == 0.0 ? 0.0 : above + root;
    }
  }
  return 0.0;
}

// What bounds how fast the satellite can come up: its orbit's nearest and
// farthest distances from the Earth's centre, and its greatest speed and
// greatest turn about the centre (both at perigee), from the osculating
// orbit of the state last propagated.
struct ClimbBound {
  double perigeeKm = 0.0;  // 0: no bound known (the smallest step only)
  double apogeeKm = 0.0;
  double speedKms = 0.0;   // the satellite's greatest speed plus the observer's
  double turnRads = 0.0;   // its greatest turn about the centre plus the Earth's
  double siteRadiusKm = 0.0;
};

constexpr double kMuKm3s2 = 398600.8;  // WGS-72
constexpr double kEarthRotationRads = 7.292115e-5;
constexpr double kPolarRadiusKm = 6356.75;
constexpr double kSmallestStep = 10.0 / 86400.0;
// The osculating orbit wanders from the mean one by some kilometres, drag
// lowers it over the days of a search, and the site's vertical leans from
// the geocentric one by up to 0.2 degrees: the bounds are widened by these.
constexpr double kOrbitMarginKm = 30.0;
constexpr double kSpeedMargin = 1.02;
constexpr double kVerticalMarginDeg = 0.25;

ClimbBound ClimbBoundOfState(const Site& site) {
  ClimbBound b;
  const SatVector& r = satPosition;
  const SatVector& v = satVelocity;
  const double rKm = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const double vKms = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const double hx = r.y * v.z - r.z * v.y, hy = r.z * v.x - r.x * v.z, hz = r.x * v.y - r.y * v.x;
  const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double inverseA = 2.0 / rKm - vKms * vKms / kMuKm3s2;
  if (!(rKm > 0.0) || !(h > 0.0) || !(inverseA > 0.0)) return b;
  const double p = h * h / kMuKm3s2;
  const double e = std::sqrt(std::max(0.0, 1.0 - p * inverseA));
  if (!(e < 1.0)) return b;
  const double perigee = p / (1.0 + e);
  b.siteRadiusKm = 6378.135 + std::max(0.0, site.heightM / 1000.0);
  b.perigeeKm = perigee - kOrbitMarginKm;
  b.apogeeKm = p / (1.0 - e) + kOrbitMarginKm;
  b.speedKms = h / perigee * kSpeedMargin + kEarthRotationRads * b.siteRadiusKm;
  if (b.perigeeKm > 0.0) b.turnRads = h / (b.perigeeKm * b.perigeeKm) * kSpeedMargin + kEarthRotationRads;
  return b;
}

// Two lower bounds of the time (days) the satellite needs to come up from
// elevDeg, below the horizon, at rKm from the Earth's centre; the search
// steps by the larger, never less than kSmallestStep.
//
// Along the line of sight: while it is below, its distance from the site is
// at least that of a point at its perigee distance seen at that elevation,
// so the direction turns no faster than speed / distance, plus the turn of
// the site's vertical with the Earth. The time is the integral of the
// inverse rate, summed here from below (each slice at its upper end, where
// the distance is least).
//
// About the Earth's centre: the satellite is up only within the angle
// acos(R / r) of the site, at most that of its apogee; the angle between
// them closes no faster than the satellite turns about the centre plus the
// Earth. This one keeps the steps of a low orbit long near the horizon.
double ClimbDays(double elevDeg, double rKm, const ClimbBound& b) {
  const double top = (elevDeg + kVerticalMarginDeg) * kDeg;
  if (!(top < 0.0) || b.perigeeKm <= 0.0) return kSmallestStep;
  const double r2 = b.siteRadiusKm * b.siteRadiusKm;
  const double beyond = b.perigeeKm * b.perigeeKm - r2;
  constexpr int kSlices = 16;
  const double slice = -top / kSlices;
  double sight = 0.0;
  for (int i = 1; i <= kSlices; ++i) {
    const double s = std::sin(-(top + slice * i));
    const double distance = b.siteRadiusKm * s + std::sqrt(std::max(0.0, r2 * s * s + beyond));
    if (distance <= 0.0) continue;
    sight += slice / (b.speedKms / distance + kEarthRotationRads);
  }
  double centre = 0.0;
  if (rKm > b.siteRadiusKm && b.turnRads > 0.0) {
    const double apart = std::acos(std::min(1.0, b.siteRadiusKm * std::cos(top) / rKm)) - top;
    const double reach = std::acos(std::min(1.0, kPolarRadiusKm / b.apogeeKm)) + kVerticalMarginDeg * kDeg;
    if (apart > reach) centre = (apart - reach) / b.turnRads;
  }
  return std::max(kSmallestStep, std::max(sight, centre) / 86400.0);
}

double NegatedElevationFromBase(double days) { return -SatElevationAt(searchBase + days); }

void CopyName(char* out, const SatelliteRecord& record) {
  std::memset(out, 0, sizeof(SatPassRecord::name));
  std::memcpy(out, record.nameLine, strnlen(record.nameLine, 20));
}

int Rounded(double v) { return static_cast<int>(v + 0.5); }

// "Visible" (the first entry of the minimum-elevation list) asks for passes
// that can be seen: the satellite sunlit in a dark sky.
bool VisibleChosen() { return minElevationIndex <= 0 || minElevationIndex > 9; }

// Every entry of the list asks for the satellite sunlit at the pass's rise
// or at its set (the entries say so); a pass in the Earth's shadow from end
// to end is not listed, by day or by night, whatever the satellite.
bool SunlitPass(double aosJd, double losJd, const Site& site) {
  return !(IsSatelliteEclipsed(aosJd, site, satelliteElements) && IsSatelliteEclipsed(losJd, site, satelliteElements));
}

void FillPassTimes(SatPassRecord* row, double aosJd, double losJd, int zoneMinutes) {
  row->aosLocal = aosJd + zoneMinutes / 1440.0;
  row->losLocal = losJd + zoneMinutes / 1440.0;
  row->durationSec = Rounded((losJd - aosJd) * 86400.0);
  row->eventLocal = row->aosLocal;
  row->angleDeg = 0.0;
  row->magnitude = 0;
}

// The row's highest elevation (shown rounded) and its instant; the
// elevation as computed, which the minimum elevation is held to.
double SetCulmination(SatPassRecord* row, double aosJd, double losJd, const Site& site) {
  double top = 0.0;
  const double elev = PassCulmination(aosJd, losJd, satelliteElements, site, &top);
  row->topLocal = top + site.zoneMinutes / 1440.0;
  row->maxElevDeg = static_cast<int>(std::floor(elev + 0.5));
  return elev;
}

}  // namespace

bool IsIridiumName(const char* name) {
  // Read within the 71-byte name slot; leading blanks do not count.
  constexpr size_t kSlot = sizeof(SatelliteRecord::nameLine);
  size_t i = 0;
  while (i < kSlot && name[i] == ' ') ++i;
  return i + 7 <= kSlot && std::memcmp(name + i, "IRIDIUM", 7) == 0;
}

int MinElevationThreshold() {
  const int index = minElevationIndex < 0 || minElevationIndex > 9 ? 0 : minElevationIndex;
  return passElevationThresholds[index];
}

int FindNextPass(double jdFrom, double jdTo, double* aosOut, double* losOut, SatElements* elements,
                 const Site& site, int x, int y) {
  *aosOut = 0.0;
  *losOut = 0.0;
  searchElements = elements;
  searchSite = site;
  if (!CanRiseAtLocation(elements, site.latitudeDeg * kDeg) || IsGeostationary(elements)) return 0;
  // The step below grows with the height: take this satellite's own, not the
  // one a search of another satellite left in the block.
  if (ComputeSatelliteGroundPoint(jdFrom, elements) != kSatOk) return 0;
  if (ComputeSatelliteLook(jdFrom, site, elements) != kSatOk) return 0;
  ResetIdleTimer();
  const ClimbBound climb = ClimbBoundOfState(site);
  double jd = jdFrom;
  double below = 0.0;  // the last instant below the horizon, 0 when up at the start
  const bool longSearch = jdTo - jdFrom > 1.0;
  for (int step = 1; elements->elevDeg <= 0.0 && elements->altKm > 0.0; ++step) {
    below = jd;
    const double rKm = std::sqrt(satPosition.x * satPosition.x + satPosition.y * satPosition.y +
                                 satPosition.z * satPosition.z);
    jd += ClimbDays(elements->elevDeg, rKm, climb);
    if (jd > jdTo) return 0;
    if (ComputeSatelliteLook(jd, site, elements) != kSatOk) return 0;
    if (longSearch && satSearchUi.progress != nullptr) {
      int yy, mo, d, h, mi, s;
      JDToDateCarry(jd, &yy, &mo, &d, &h, &mi, &s);
      char text[32];
      std::snprintf(text, sizeof text, "%d %02d:%02d", d, h, mi);
      satSearchUi.progress(text, x + 70, y);
    }
    if (step % 5 == 0 || !longSearch) {
      if (KeyHeld()) return 0;
      ShowWaitCursor(1);
    }
  }
  if (!(elements->altKm > 0.0)) return 0;
  // The rise is between the last step below and the first above.
  double aos = 0.0;
  if (below != 0.0) {
    searchBase = jd;
    const double root = FindRoot(SatElevationFromBase, below - jd, 0.0, 1.1574074074074074e-9);
    aos = root == 0.0 ? 0.0 : jd + root;
  } else {
    aos = Crossing(jd, -1.0, 1.1574074074074074e-9);
  }
  const double los = Crossing(jd, 1.0, 3.4722222222222225e-10);
  ResetIdleTimer();
  // A pass without its rise or its set is not one to list.
  if (aos == 0.0 || los == 0.0) return 0;
  *aosOut = aos;
  *losOut = los;
  elements->aosJd = aos;
  elements->losJd = los;
  return 1;
}

double PassCulmination(double aosJd, double losJd, SatElements* elements, const Site& site, double* topJd) {
  searchElements = elements;
  searchSite = site;
  *topJd = (aosJd + losJd) / 2.0;
  // Samples two minutes apart at most (a long pass's elevation turns over hours,
  // a short one's in seconds: at least 24 samples), never more than 240.
  const double span = losJd - aosJd;
  const int samples = std::clamp(static_cast<int>(std::ceil(span * 720.0)), 24, 240);
  const double h = span / samples;
  int best = -1;
  double bestElev = -90.0;
  for (int i = 1; i < samples; ++i) {
    if (ComputeSatelliteLook(aosJd + h * i, site, elements) != kSatOk) return -90.0;
    if (elements->elevDeg > bestElev) {
      bestElev = elements->elevDeg;
      best = i;
    }
  }
  if (best < 0) return -90.0;
  // Refined between its neighbours, on the time from the rise.
  searchBase = aosJd;
  double x = h * best;
  const double top = -FindMinimum(&x, h * (best - 1), h * best, h * (best + 1), 1e-6, NegatedElevationFromBase);
  if (top >= bestElev && x > 0.0 && x < span) {
    *topJd = aosJd + x;
    return top;
  }
  *topJd = aosJd + h * best;
  return bestElev;
}

double NextPassSearchStart(double aosJd, double losJd, SatElements* elements, const Site& site) {
  // A high orbit can come up again well within a period of its set: the
  // search goes on from the set itself.
  if (elements->deepSpace) return losJd + 1.0 / 1440.0;
  const double lambda = std::acos(5740.3215 / (elements->altKm + 6378.135));
  ComputeSatelliteGroundPoint((aosJd + losJd) / 2.0 + elements->periodMin / 1440.0, elements);
  const double l = site.longitudeWestDeg;
  if (elements->lonDeg > lambda * 57.29577951308232 - l) {
    const double x = ((90.0 - elements->lonDeg) * kDeg + 1.570796326794897 - l * kDeg - lambda) * 0.5 *
                     (elements->meanMotion * 229.1831180523293) * (-0.31744076215618655);
    const int k = std::max(1, 1 - static_cast<int>(x));
    return losJd + (elements->periodMin * k - 5.0) / 1440.0;
  }
  return losJd + (elements->periodMin - 5.0) / 1440.0;
}

int FlareMagnitude(double angleDeg) {
  const double a = std::max(angleDeg, 0.047);
  return static_cast<int>(4.742 * std::log10(a) - 1.737 - 0.5);
}

int CompareEventRows(const void* a, const void* b) {
  const auto* ra = static_cast<const SatPassRecord*>(a);
  const auto* rb = static_cast<const SatPassRecord*>(b);
  if (flareMode) return ra->eventLocal < rb->eventLocal ? -1 : ra->eventLocal > rb->eventLocal ? 1 : 0;
  if (ra->aosLocal != rb->aosLocal) return ra->aosLocal < rb->aosLocal ? -1 : 1;
  return ra->maxElevDeg - rb->maxElevDeg;
}

int SearchPasses(int satIndex, int year, int month, int day, int hour, int minute, int second) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  const double jdStart = DateTimeToJD(year, month, day, hour, minute, second, site.zoneMinutes);
  if (passList == nullptr || currentSatellite == nullptr || satelliteElements == nullptr) return 0;
  if (passCount > 0) return 1;
  searchStopped = false;
  if (satIndex < 0 || !GetSatelliteRecord(static_cast<uint16_t>(satIndex), currentSatellite)) return 0;
  ConvertTLEToElements(currentSatellite, satelliteElements);
  satelliteElements->aosJd = satelliteElements->losJd = 0.0;
  SetObserverFromSite(site, 0.0);
  ForgetSatelliteReports();
  const double ageDays = DateTimeToJD(year, month, day, hour, minute, second, 0) - satelliteElements->epochJd;
  if (std::abs(static_cast<int>(ageDays)) > kOldElementsDays)
    ShowAlert(currentSatellite->nameLine,
              "This TLE date is too far from selected date of simulation. Computation will be wrong. Other TLE "
              "data need to be synchronized.");
  if (!CanRiseAtLocation(satelliteElements, site.latitudeDeg * kDeg)) {
    ShowAlert("This satellite is not visible from your location.", "");
    return 1;
  }
  // A geostationary satellite has no passes: it stands still in the sky.
  if (IsGeostationary(satelliteElements)) {
    if (ComputeSatelliteLook(jdStart, site, satelliteElements) != kSatOk) return 1;
    char text[96];
    if (satelliteElements->elevDeg > 0.0)
      std::snprintf(text, sizeof text, "Geostationary: always above the horizon (Az %d\xB0, Alt %d\xB0).",
                    static_cast<int>(std::lround(satelliteElements->azDeg)) % 360,
                    static_cast<int>(std::lround(satelliteElements->elevDeg)));
    else
      std::snprintf(text, sizeof text, "Geostationary: never rises at your location (Alt %d\xB0).",
                    static_cast<int>(std::lround(satelliteElements->elevDeg)));
    ShowAlert(currentSatellite->nameLine, text);
    return 1;
  }
  passSelection = -1;
  double jd = jdStart;
  const double window = transitMode ? 35.0 : 5.0;
  while (passCount < kMaxPassRows) {
    if (jd - jdStart > 30.0) {
      if (transitMode) {
        int y, mo, d, h, mi, s;
        JDToDateCarry(jd, &y, &mo, &d, &h, &mi, &s);
        char date[32], line[64];
        FormatDate(date, sizeof date, d, mo, y);
        std::snprintf(line, sizeof line, "End of search: %s", date);
        ShowAlert(line, "");
      }
      break;
    }
    ShowWaitCursor(1);
    if (satSearchUi.progress != nullptr) satSearchUi.progress("Press any key to stop.", 10, 10);
    double aosJd = 0.0, losJd = 0.0;
    if (!FindNextPass(jd, jd + window, &aosJd, &losJd, satelliteElements, site, 0, 0)) break;
    SatPassRecord& row = passList[passCount];
    std::memset(&row, 0, sizeof row);
    row.satIndex = satIndex;
    FillPassTimes(&row, aosJd, losJd, site.zoneMinutes);
    jd = NextPassSearchStart(aosJd, losJd, satelliteElements, site);
    CopyName(row.name, *currentSatellite);
    if (!SunlitPass(aosJd, losJd, site)) continue;
    const double highest = SetCulmination(&row, aosJd, losJd, site);
    if (transitMode) {
      double t = 0.0, angle = 0.0;
      transitBody = 0;
      if (!FindClosestApproach(site, options, aosJd, &t, &angle)) {
        transitBody = 1;
        if (!FindClosestApproach(site, options, aosJd, &t, &angle)) continue;
      }
      ComputeSatelliteLook(t, site, satelliteElements);
      if (satelliteElements->elevDeg < MinElevationThreshold()) continue;
      row.eventLocal = t + site.zoneMinutes / 1440.0;
      row.angleDeg = angle;
      row.body = transitBody;
      row.bodyRadiusDeg = TransitBodyRadiusDeg(transitBody, site, options, t);
    } else if (highest < MinElevationThreshold() ||
               (VisibleChosen() && !IsPassVisible(aosJd, losJd, site, satelliteElements))) {
      continue;
    }
    ++passCount;
    if (transitMode) break;
  }
  HideWaitCursor(0);
  return 1;
}

void SearchFlares(int year, int month, int day, int hour, int minute, int second) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  const double jdStart = DateTimeToJD(year, month, day, hour, minute, second, site.zoneMinutes);
  if (passList == nullptr || currentSatellite == nullptr || satelliteElements == nullptr) return;
  if (passCount > 0) return;
  searchStopped = false;
  ForgetSatelliteReports();
  searchedElementsAgeDays = 0.0;
  const int perSatellite = flareMode ? 3 : 5;
  const int count = NumSatellites();
  // The list keeps the earliest events over all the satellites: once it is
  // full, a satellite is searched only up to the rise of its last row (a
  // flare comes after its pass's rise), and an earlier event takes that
  // row's place.
  const double zone = site.zoneMinutes / 1440.0;
  auto searchEnd = [&]() {
    if (passCount < kMaxPassRows) return jdStart + kEventSearchDays;
    const SatPassRecord& last = passList[kMaxPassRows - 1];
    return std::min(jdStart + kEventSearchDays, (flareMode ? last.eventLocal : last.aosLocal) - zone);
  };
  for (int s = 0; s < count && !searchStopped; ++s) {
    if (!GetSatelliteRecord(static_cast<uint16_t>(s), currentSatellite)) continue;
    const char* name = currentSatellite->nameLine;
    if (flareMode != (IsIridiumName(name) ? 1 : 0)) continue;
    ConvertTLEToElements(currentSatellite, satelliteElements);
    satelliteElements->aosJd = satelliteElements->losJd = 0.0;
    SetObserverFromSite(site, 0.0);
    if (!CanRiseAtLocation(satelliteElements, site.latitudeDeg * kDeg)) continue;
    searchedElementsAgeDays = std::max(searchedElementsAgeDays, std::abs(jdStart - satelliteElements->epochJd));
    passSelection = 0;
    int found = 0;
    double jd = jdStart;
    for (;;) {
      ShowWaitCursor(1);
      if (satSearchUi.progress != nullptr) satSearchUi.progress(name, 10, 0);
      double aosJd = 0.0, losJd = 0.0;
      if (!FindNextPass(jd, searchEnd(), &aosJd, &losJd, satelliteElements, site, 0, 0)) break;
      if (KeyHeld()) break;
      SatPassRecord row;
      std::memset(&row, 0, sizeof row);
      row.satIndex = s;
      FillPassTimes(&row, aosJd, losJd, site.zoneMinutes);
      CopyName(row.name, *currentSatellite);
      double next = NextPassSearchStart(aosJd, losJd, satelliteElements, site);
      bool keep = false;
      if (!flareMode) {
        // The next passes are those that rise from the start on: a satellite
        // already up then (a high orbit's pass lasts for hours) rose before.
        const double highest = SetCulmination(&row, aosJd, losJd, site);
        keep = aosJd >= jdStart && highest >= MinElevationThreshold() && SunlitPass(aosJd, losJd, site) &&
               (!VisibleChosen() || IsPassVisible(aosJd, losJd, site, satelliteElements));
      } else {
        int y, mo, d, h, mi, sec;
        JDToDateCarry(aosJd, &y, &mo, &d, &h, &mi, &sec);
        double rise[2], set[2];
        for (int k = 0; k < 2; ++k) {
          // The day after is taken through the Julian date, so a month end carries.
          int yk = y, mk = mo, dk = d;
          if (k == 1) {
            int hh, mm, ss;
            JDToDateCarry(DateTimeToJD(y, mo, d, 12, 0, 0, 0) + 1.0, &yk, &mk, &dk, &hh, &mm, &ss);
          }
          double r = 0, t = 0, st = 0, dusk = 0;
          SunRiseSet(yk, mk, dk, &r, &t, &st, &dusk);
          const double midnight = DateTimeToJD(yk, mk, dk, 0, 0, 0, site.zoneMinutes);
          rise[k] = midnight + r / 24.0;
          set[k] = midnight + st / 24.0;
        }
        bool daylight = false;
        for (int k = 0; k < 2 && !daylight; ++k)
          if (aosJd > rise[k] && losJd < set[k]) {
            next = set[k] + 0.003472222222222222;
            daylight = true;
          }
        double t = 0.0, angle = 0.0;
        if (!daylight && FindClosestApproach(site, options, aosJd, &t, &angle) &&
            !(t > rise[0] && t < set[0]) && !(t > rise[1] && t < set[1]) &&
            !IsSatelliteEclipsed(t, site, satelliteElements)) {
          ComputeSatelliteLook(t, site, satelliteElements);
          const double e = satelliteElements->elevDeg + 0.5;
          if (e >= MinElevationThreshold()) {
            row.maxElevDeg = static_cast<int>(e);
            row.eventLocal = t + site.zoneMinutes / 1440.0;
            row.angleDeg = angle;
            row.magnitude = FlareMagnitude(angle);
            keep = true;
          }
        }
      }
      if (keep && passCount == kMaxPassRows && CompareEventRows(&row, &passList[kMaxPassRows - 1]) >= 0) keep = false;
      if (keep) {
        ++found;
        passList[passCount < kMaxPassRows ? passCount++ : kMaxPassRows - 1] = row;
        if (passCount > 1) std::qsort(passList, passCount, sizeof(SatPassRecord), CompareEventRows);
      }
      if (found >= perSatellite || next - jdStart >= 8.0) break;
      jd = next;
    }
  }
  HideWaitCursor(0);
}
