#include "solarsys/ui/planetassist_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/angleprefs.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "astro/calendar.h"
#include "astro/interp.h"
#include "astro/search.h"
#include "eclipse/phases.h"

PlanetEvent* eventRecords = nullptr;
int eventCount = 0;
int eventFilter = 0;
const int eventPeriodMonths[4] = {1, 3, 6, 12};
const char* const eclipseTypeNames[6] = {"", "Penumbral", "Partial", "Annular", "Total", "Hybrid"};

namespace {

PlanetEvent chosenEvent{};
bool eventChosen = false;

constexpr double kDeg = M_PI / 180.0;
// Days within which two finds of one body's conjunction or opposition are one
// event: Mercury stays within the search's 3 degrees for some five days.
constexpr double kSameEventDays = 20.0;

bool FilterTakes(int filter, int kind) {
  switch (filter) {
    case 1: return kind == kEventConjunction;
    case 2: return kind == kEventMoonPhase;
    case 3: return kind == kEventOpposition;
    case 4: return kind == kEventLunarEclipse || kind == kEventSolarEclipse;
    default: return true;
  }
}

int16_t Diff(int a, int b) { return static_cast<int16_t>(a - b); }

int CompareForSort(const void* a, const void* b) {
  return CompareEvents(static_cast<const PlanetEvent*>(a), static_cast<const PlanetEvent*>(b));
}

// Separation in degrees from right ascensions (hours) and declinations
// (degrees); the cosine is held in [-1, 1] so a near-zero angle is no NaN.
double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double c = std::sin(dec1 * kDeg) * std::sin(dec2 * kDeg) +
                   std::cos(dec1 * kDeg) * std::cos(dec2 * kDeg) * std::cos((ra1 - ra2) * 15.0 * kDeg);
  return std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
}

// The local date and clock time of a UT Julian date at the program's place.
void LocalDateOf(double jdUT, int* year, int* month, int* day, int* hour, int* minute) {
  int second = 0;
  JDToDateCarry(jdUT + ProgramSite().zoneMinutes / 1440.0, year, month, day, hour, minute, &second);
}

// The full or new Moons of the span [start, end) (UT Julian dates) and their
// eclipses. The lunation the start date gives may begin up to half a month
// before it: the search starts one lunation earlier and keeps what falls in.
void AddMoonPhases(int year, int month, int day, double start, double end, bool full, void (*progress)()) {
  int lunation = 0;
  EclipseType type = kEclipseNone;
  double eclipseTime = -1.0;
  MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &lunation, true, day, month, year, 0, 0, nullptr);
  for (--lunation;; ++lunation) {
    if (progress) progress();
    const double jd = MoonPhaseEclipse(full ? kPhaseFull : kPhaseNew, 1, &type, &eclipseTime, &lunation, false, day,
                                       month, year, 0, 0, nullptr);
    if (jd >= end) break;
    if (jd < start) continue;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    LocalDateOf(jd, &y, &mo, &d, &h, &mi);
    AddPlanetEvent(0, 0, 0, 0, kEventMoonPhase, full ? 100.0f : 0.0f, y, mo, d, h, mi, 1, 0);
    if (type != kEclipseNone) {
      LocalDateOf(eclipseTime, &y, &mo, &d, &h, &mi);
      AddPlanetEvent(0, 0, 0, 0, full ? kEventLunarEclipse : kEventSolarEclipse, static_cast<float>(type), y, mo, d,
                     h, mi, 1, 0);
    }
  }
}

// The zero of a longitude difference sampled a day apart (f1 at 0): days
// from the middle sample, by Newton's steps on the parabola through the three.
double LongitudeCrossing(double f0, double f1, double f2) {
  double n = 0.0;
  for (int i = 0; i < 20; ++i) {
    const double slope = (f2 - f0) / 2.0 + n * (f0 + f2 - 2.0 * f1);
    if (slope == 0.0) break;
    const double step = Interpolate3(f0, f1, f2, n) / slope;
    n -= step;
    if (std::fabs(step) < 1e-6) break;
  }
  return std::clamp(n, -2.0, 2.0);
}

void RemoveEvent(int i) {
  std::memmove(&eventRecords[i], &eventRecords[i + 1], sizeof(PlanetEvent) * (eventCount - i - 1));
  --eventCount;
}

// The closest approach of every conjunction record from three days of the
// full ephemeris; a record that stays too wide is removed.
void RefineConjunctions(void (*progress)()) {
  for (int i = 0; i < eventCount;) {
    PlanetEvent& e = eventRecords[i];
    if (e.kind != kEventConjunction) {
      ++i;
      continue;
    }
    if (progress) progress();
    // Times counted in local days: the places at 0:00 local time of the day
    // before, the day and the day after give the local moment of the least
    // separation.
    double t[3], ra1[3], dec1[3], ra2[3], dec2[3];
    bool placed = true;  // a body outside its theory makes no conjunction
    for (int k = 0; k < 3; ++k) {
      int y = e.year, mo = e.month, d = e.day;
      AddDays(&y, &mo, &d, k - 1);
      t[k] = JulianDay(y, mo, d);
      BodyData a{}, b{};
      placed = GetBodyData(&a, static_cast<BodyId>(e.body1), y, mo, d, 0, 0, 0) && placed;
      placed = GetBodyData(&b, static_cast<BodyId>(e.body2), y, mo, d, 0, 0, 0) && placed;
      ra1[k] = a.ra * M_PI / 12.0;
      dec1[k] = a.dec * kDeg;
      ra2[k] = b.ra * M_PI / 12.0;
      dec2[k] = b.dec * kDeg;
    }
    if (!placed) {
      RemoveEvent(i);
      continue;
    }
    double sep = 0.0, tMin = t[1];
    MinimumSeparation(t, ra1, dec1, ra2, dec2, &sep, &tMin);
    e.value = static_cast<float>(sep / 3600.0);
    const double limit = e.body2 != 0 ? 3.0 : 0.5;
    if (e.value < limit) {
      int s = 0;
      JDToDate(tMin, &e.year, &e.month, &e.day, &e.hour, &e.minute, &s);
      ++i;
    } else {
      RemoveEvent(i);
    }
  }
}

}  // namespace

void AddPlanetEvent(int reserved0, int body1, int reserved2, int body2, int kind, float value, int year, int month,
                    int day, int hour, int minute, int one, int zero) {
  if (eventRecords == nullptr)
    eventRecords = static_cast<PlanetEvent*>(std::calloc(kMaxPlanetEvents, sizeof(PlanetEvent)));
  if (eventRecords == nullptr || eventCount > kMaxPlanetEvents - 1) return;
  if (body1 != 0) {
    // The daily search finds a planet's conjunction or opposition on each of
    // the few days it stays in the window, with other planets' records in
    // between: a record of the same body and kind within kSameEventDays is the
    // same event. Two conjunctions of one planet with the Sun are months apart.
    const bool pair = kind == kEventConjunction && body2 != 0;
    const double jd = JulianDay(year, month, day);
    for (int i = 0; i < eventCount; ++i) {
      PlanetEvent& e = eventRecords[i];
      if (e.body1 != body1 || e.kind != kind || e.reserved2 != reserved2 || e.body2 != body2) continue;
      if (!pair && std::fabs(JulianDay(e.year, e.month, e.day) - jd) > kSameEventDays) continue;
      if (e.value > value) {
        e.value = value;
        e.year = year;
        e.month = month;
        e.day = day;
        e.hour = hour;
        e.minute = minute;
        e.one = one;
        e.zero = zero;
      }
      return;
    }
  }
  eventRecords[eventCount++] =
      PlanetEvent{reserved0, body1, reserved2, body2, kind, value, year, month, day, hour, minute, one, zero};
}

int CompareEvents(const PlanetEvent* a, const PlanetEvent* b) {
  if (eventFilter > 0 && a->kind != b->kind) return Diff(a->kind, b->kind);
  if (a->year != b->year) return Diff(a->year, b->year);
  if (a->month != b->month) return Diff(a->month, b->month);
  return Diff(a->day, b->day);
}

int SortEventRecords() {
  if (eventRecords == nullptr) return 0;
  std::qsort(eventRecords, static_cast<size_t>(eventCount), sizeof(PlanetEvent), CompareForSort);
  if (eventFilter == 0) return eventCount;
  int rows = 0;
  for (int i = 0; i < eventCount; ++i) rows += FilterTakes(eventFilter, eventRecords[i].kind);
  return rows;
}

int FirstFilteredEvent() {
  if (eventFilter == 0 || eventRecords == nullptr) return 0;
  for (int i = 0; i < eventCount; ++i)
    if (FilterTakes(eventFilter, eventRecords[i].kind)) return i;
  return eventCount;
}

void ChooseEventRow(int row) {
  const int e = FirstFilteredEvent() + row;
  eventChosen = row >= 0 && eventRecords != nullptr && e < eventCount;
  if (eventChosen) chosenEvent = eventRecords[e];
}

int ChosenEventRow() {
  if (!eventChosen || eventRecords == nullptr) return -1;
  for (int i = 0; i < eventCount; ++i)
    if (std::memcmp(&eventRecords[i], &chosenEvent, sizeof chosenEvent) == 0)
      return FilterTakes(eventFilter, chosenEvent.kind) ? i - FirstFilteredEvent() : -1;
  return -1;
}

void FreeEventList() {
  eventChosen = false;
  eventFilter = 0;
  std::free(eventRecords);
  eventRecords = nullptr;
  eventCount = 0;
}

void SearchPlanetEvents(int year, int month, int day, int months, void (*progress)()) {
  // The span in local time: from 0:00 of the first day to 0:00 of the same
  // day `months` later (a day the month lacks runs on into the next).
  int endYear = year, endMonth = month + months;
  endYear += (endMonth - 1) / 12;
  endMonth = (endMonth - 1) % 12 + 1;
  const double start = JulianDay(year, month, day), end = JulianDay(endYear, endMonth, day);
  const double zoneDays = ProgramSite().zoneMinutes / 1440.0;
  AddMoonPhases(year, month, day, start - zoneDays, end - zoneDays, true, progress);
  AddMoonPhases(year, month, day, start - zoneDays, end - zoneDays, false, progress);
  SortEventRecords();
  // The planets sampled a day beyond either end, so that an event in the
  // span's first or last hours has a sample near it; what the samples find
  // outside the span is dropped below.
  const int days = static_cast<int>(std::lround(end - start));
  float xyz[11][3] = {}, radec[11][2] = {};
  for (int j = -1; j <= days; ++j) {
    if (progress) progress();
    int y = year, mo = month, d = day;
    AddDays(&y, &mo, &d, j);
    PlanetKeplerApprox(y, mo, d, 0, 0, xyz, radec, 2, 2, 10);
    double ux[11] = {}, uy[11] = {};
    for (int b = 2; b <= 10; ++b) {
      const double n = std::hypot(xyz[b][0], xyz[b][1]);
      ux[b] = n > 0 ? xyz[b][0] / n : 0.0;
      uy[b] = n > 0 ? xyz[b][1] / n : 0.0;
    }
    for (int b = 2; b <= 9; ++b) {
      const double a = std::acos(std::clamp(ux[10] * ux[b] + uy[10] * uy[b], -1.0, 1.0)) / kDeg;
      // Mercury gains up to five degrees a day on the Earth: a one-degree
      // window between daily samples would miss half its conjunctions.
      const double window = b == 2 ? 3.0 : 1.0;
      // Mercury and Venus behind the Sun (a superior conjunction): the
      // planet's longitude passes the Sun's as at an inferior one; only a
      // close approach is kept (the refinement's limit).
      const bool superior = b < 4 && a > 180.0 - window;
      if (a >= window && !superior) continue;
      // The moment of the event: the planet's geocentric ecliptic longitude
      // passes the Sun's (an inner planet's inferior conjunction) or the
      // point opposite it (an opposition). The least elongation comes hours
      // off it when the planet stands north or south of the ecliptic.
      const double target = b < 4 ? 0.0 : 180.0;
      double f[3];
      bool placed = true;  // a planet outside its theory has no opposition
      for (int k = 0; k < 3; ++k) {
        int yy = y, mm = mo, dd = d;
        AddDays(&yy, &mm, &dd, k - 1);
        BodyData planet{}, sun{};
        placed = GetBodyData(&planet, static_cast<BodyId>(b), yy, mm, dd, 0, 0, 0) && placed;
        GetBodyData(&sun, kBodySun, yy, mm, dd, 0, 0, 0);
        f[k] = std::remainder(planet.eclipticLongitude - sun.eclipticLongitude - target, 360.0);
      }
      if (!placed) continue;
      const double n = LongitudeCrossing(f[0], f[1], f[2]);
      int ey = y, em = mo, ed = d, hour = 0, minute = 0;
      AddMinutes(&ey, &em, &ed, &hour, &minute, static_cast<int>(std::lround(n * 1440.0)));
      if (!superior) AddPlanetEvent(0, b, 0, 0, kEventOpposition, static_cast<float>(a), ey, em, ed, hour, minute, 1, 0);
      if (b < 4) {
        const double s = Separation(radec[b][0], radec[b][1], radec[10][0], radec[10][1]);
        AddPlanetEvent(0, b, 0, 0, kEventConjunction, static_cast<float>(s), ey, em, ed, hour, minute, 1, 0);
      }
    }
    for (int i = 2; i <= 9; ++i)
      for (int k = i + 1; k <= 9; ++k) {
        const double s = Separation(radec[i][0], radec[i][1], radec[k][0], radec[k][1]);
        if (s < 2.0) AddPlanetEvent(0, i, 0, k, kEventConjunction, static_cast<float>(s), y, mo, d, 0, 0, 1, 0);
      }
  }
  RefineConjunctions(progress);
  for (int i = 0; i < eventCount;) {
    const PlanetEvent& e = eventRecords[i];
    const double t = DateTimeToJD(e.year, e.month, e.day, e.hour, e.minute, 0, 0);
    if (t < start || t >= end)
      RemoveEvent(i);
    else
      ++i;
  }
  SortEventRecords();
}

void EventRowText(const PlanetEvent& e, char* out, int outSize) {
  const size_t n = static_cast<size_t>(std::max(outSize, 0));
  switch (e.kind) {
    case kEventOpposition:
      std::snprintf(out, n, e.body1 < 4 ? "%04d/%02d/%02d Inf. Conj." : "%04d/%02d/%02d Opp. ", e.year, e.month,
                    e.day);
      return;
    case kEventConjunction: {
      char deg[40];
      DegToStr(deg, sizeof deg, e.value);
      std::snprintf(out, n, "%04d/%02d/%02d Conj. %s", e.year, e.month, e.day, deg);
      return;
    }
    case kEventMoonPhase:
      std::snprintf(out, n, e.value > 0.9f ? "%04d/%02d/%02d Full Moon" : "%04d/%02d/%02d New Moon", e.year, e.month,
                    e.day);
      return;
    case kEventLunarEclipse:
    case kEventSolarEclipse: {
      const int t = std::clamp(static_cast<int>(e.value), 0, 5);
      std::snprintf(out, n, e.kind == kEventLunarEclipse ? "%04d/%02d/%02d %s lunar eclipse"
                                                         : "%04d/%02d/%02d %s solar eclipse",
                    e.year, e.month, e.day, eclipseTypeNames[t]);
      return;
    }
    default: std::snprintf(out, n, "Unknown event"); return;
  }
}
