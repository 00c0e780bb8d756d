// The eclipse list: walks successive lunations through MoonPhaseEclipse.
#include "eclipse/eclipselist.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "astro/busy.h"
#include "astro/calendar.h"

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

}  // namespace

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
    if (type != kEclipseNone && (filter == 0.0 || filter == type) && eclipseTime >= startJd) {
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
