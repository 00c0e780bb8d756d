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

bool KeyHeld() { return satSearchUi.keyHeld != nullptr && satSearchUi.keyHeld(); }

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

void CopyName(char* out, const SatelliteRecord& record) {
  std::memset(out, 0, sizeof(SatPassRecord::name));
  std::memcpy(out, record.nameLine, strnlen(record.nameLine, 20));
}

int Rounded(double v) { return static_cast<int>(v + 0.5); }

// "Visible" (the first entry of the minimum-elevation list) asks for passes
// that can be seen: the satellite sunlit in a dark sky.
bool VisibleChosen() { return minElevationIndex <= 0 || minElevationIndex > 9; }

void FillPassTimes(SatPassRecord* row, double aosJd, double losJd, int zoneMinutes) {
  row->aosLocal = aosJd + zoneMinutes / 1440.0;
  row->losLocal = losJd + zoneMinutes / 1440.0;
  row->durationSec = Rounded((losJd - aosJd) * 86400.0);
  row->eventLocal = row->aosLocal;
  row->angleDeg = 0.0;
  row->magnitude = 0;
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
  double jd = jdFrom;
  const bool longSearch = jdTo - jdFrom > 1.0;
  for (int step = 1; elements->elevDeg <= 0.0 && elements->altKm > 0.0; ++step) {
    jd -= 0.00035 * ((elements->altKm / 8400.0 + 0.46) * elements->elevDeg - 2.0);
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
  const double aos = Crossing(jd, -1.0, 1.1574074074074074e-9);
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
  // Rows of several satellites (a Next or a Flare list) are not this search's.
  if (passCount >= 2 && passList[0].satIndex != passList[1].satIndex) passCount = 0;
  if (passCount > 0) return 1;
  if (satIndex < 0 || !GetSatelliteRecord(static_cast<uint16_t>(satIndex), currentSatellite)) return 0;
  ConvertTLEToElements(currentSatellite, satelliteElements);
  satelliteElements->aosJd = satelliteElements->losJd = 0.0;
  SetObserverFromSite(site, 0.0);
  ForgetSatelliteReports();
  const double ageDays = DateTimeToJD(year, month, day, hour, minute, second, 0) - satelliteElements->epochJd;
  if (std::abs(static_cast<int>(ageDays)) > 120)
    ShowAlert(currentSatellite->nameLine,
              "This TLE date is too far from selected date of simulation. Computation will be wrong. Other TLE "
              "data need to be synchronized.");
  if (!CanRiseAtLocation(satelliteElements, site.latitudeDeg * kDeg)) {
    ShowAlert("This satellite is not visible from your location.", "");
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
    ComputeSatelliteLook((aosJd + losJd) / 2.0, site, satelliteElements);
    row.maxElevDeg = static_cast<int>(satelliteElements->elevDeg + 0.5);
    jd = NextPassSearchStart(aosJd, losJd, satelliteElements, site);
    CopyName(row.name, *currentSatellite);
    if (IsSatelliteEclipsed(aosJd, site, satelliteElements) && IsSatelliteEclipsed(losJd, site, satelliteElements))
      continue;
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
    } else if (row.maxElevDeg < MinElevationThreshold() ||
               (VisibleChosen() && !IsPassVisible(aosJd, losJd, site, satelliteElements))) {
      continue;
    }
    ++passCount;
    if (transitMode) break;
  }
  HideWaitCursor(0);
  return 1;
}

void SearchFlares(int year, int month, int day) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  const double jdStart = DateTimeToJD(year, month, day, 0, 0, 0, 0);
  if (passList == nullptr || currentSatellite == nullptr || satelliteElements == nullptr) return;
  // A Pass list (rows of one satellite) is replaced.
  if (passCount >= 2 && passList[0].satIndex == passList[1].satIndex) passCount = 0;
  if (passCount > 0) return;
  ForgetSatelliteReports();
  const int perSatellite = flareMode ? 3 : 5;
  const int count = NumSatellites();
  for (int s = 0; s < count && passCount < kMaxPassRows; ++s) {
    if (!GetSatelliteRecord(static_cast<uint16_t>(s), currentSatellite)) continue;
    const char* name = currentSatellite->nameLine;
    if (flareMode != (IsIridiumName(name) ? 1 : 0)) continue;
    ConvertTLEToElements(currentSatellite, satelliteElements);
    satelliteElements->aosJd = satelliteElements->losJd = 0.0;
    SetObserverFromSite(site, 0.0);
    if (!CanRiseAtLocation(satelliteElements, site.latitudeDeg * kDeg)) continue;
    passSelection = 0;
    int found = 0;
    double jd = jdStart;
    for (;;) {
      ShowWaitCursor(1);
      if (satSearchUi.progress != nullptr) satSearchUi.progress(name, 10, 0);
      double aosJd = 0.0, losJd = 0.0;
      if (!FindNextPass(jd, jdStart + 1.3, &aosJd, &losJd, satelliteElements, site, 0, 0)) break;
      if (KeyHeld()) break;
      SatPassRecord& row = passList[passCount];
      std::memset(&row, 0, sizeof row);
      row.satIndex = s;
      FillPassTimes(&row, aosJd, losJd, site.zoneMinutes);
      CopyName(row.name, *currentSatellite);
      ComputeSatelliteLook((aosJd + losJd) / 2.0, site, satelliteElements);
      row.maxElevDeg = static_cast<int>(satelliteElements->elevDeg + 0.5);
      double next = NextPassSearchStart(aosJd, losJd, satelliteElements, site);
      bool keep = false;
      if (!flareMode) {
        keep = row.maxElevDeg >= MinElevationThreshold() &&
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
      if (keep) {
        ++found;
        ++passCount;
        if (passCount > 1) std::qsort(passList, passCount, sizeof(SatPassRecord), CompareEventRows);
      }
      if (passCount >= kMaxPassRows || found >= perSatellite || next - jdStart >= 8.0) break;
      jd = next;
    }
  }
  HideWaitCursor(0);
}
