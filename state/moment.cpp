#include "state/moment.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "astro/calendar.h"
#include "platform/hooks.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"

namespace {

// The kept copy of the moment (curYear .. curSecond read it).
CivilTime kept{2000, 1, 1, 0, 0, 0};

uint32_t stateChanges = 0;

// What the count last saw of the preferences and the place: a change made
// anywhere (a preference page, a place form, a load) moves the count when it
// is next read.
uint64_t preferencesSeen = 0, placeSeen = 0;

uint64_t Mix(uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

// The preferences a result may depend on: the whole block but the words the
// program keeps there for itself (the moment saved at the stop, the last form,
// the last satellite and zoom, the telescope's alignment) and the night mode,
// which changes the colours and no result.
uint64_t PreferencesDigest() {
  static const char* const kOwn[] = {"savedDateTime", "currentFormId", "lastSatelliteIndex", "savedChartZoom",
                                     "alignmentJD",   "alignStar1",    "alignStar2",         "encoderOffsetAlt",
                                     "encoderOffsetAz", "nightMode"};
  PrefsBlob blob;
  BuildPrefsBlob(&blob);
  std::size_t count = 0;
  const PrefsField* fields = PrefsFieldTable(&count);
  uint64_t hash = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < count; ++i) {
    bool own = false;
    for (const char* name : kOwn) own = own || std::strcmp(fields[i].name, name) == 0;
    if (own) continue;
    const std::size_t element = fields[i].type == PrefType::I16 ? 2 : fields[i].type == PrefType::F64 ? 8
                                : fields[i].type == PrefType::Bytes ? 1 : 4;
    hash = Mix(hash, blob.bytes + kCurrentLocationSize + fields[i].offset, element * fields[i].count);
  }
  return hash;
}

uint64_t PlaceDigest() {
  const CurrentLocationRecord& l = currentLocation;
  uint64_t hash = Mix(0xCBF29CE484222325ull, l.name, sizeof l.name);
  for (float v : {l.latitude, l.longitude}) hash = Mix(hash, &v, sizeof v);
  for (int16_t v : {l.height, l.gmtOffset, l.temperature, l.pressure, l.humidity, l.siteCondition, l.daylightSaving})
    hash = Mix(hash, &v, sizeof v);
  return hash;
}

CivilTime ClockMoment() {
  CivilTime now;
  GetLocalDateTime(&now.year, &now.month, &now.day, &now.hour, &now.minute, &now.second);
  return now;
}

CivilTime KeptMoment() { return kept; }

bool SameMoment(const CivilTime& a, const CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

// The kept copy of the moment and the list's criteria, which are the same
// moment to the minute.
void Keep(const CivilTime& m) {
  kept = m;
  SelectionCriteria& c = selectionCriteria;
  c.year = static_cast<int16_t>(m.year), c.month = static_cast<int16_t>(m.month), c.day = static_cast<int16_t>(m.day);
  c.hour = static_cast<int16_t>(m.hour), c.minute = static_cast<int16_t>(m.minute);
}

bool ValidSaved(const int32_t* m) {
  return m[0] >= 1 && m[0] <= 9999 && m[1] >= 1 && m[1] <= 12 && m[2] >= 1 && m[2] <= DaysInMonth(m[0], m[1]) &&
         m[3] >= 0 && m[3] <= 23 && m[4] >= 0 && m[4] <= 59;
}

}  // namespace

// ---- reading ---------------------------------------------------------------------

const int& curYear = kept.year;
const int& curMonth = kept.month;
const int& curDay = kept.day;
const int& curHour = kept.hour;
const int& curMinute = kept.minute;
const int& curSecond = kept.second;

bool ProgramMomentIsNow() { return prefs.timeUpdate == 0; }

CivilTime ProgramMoment() {
  if (ProgramMomentIsNow() || curYear == 0) return ClockMoment();
  return KeptMoment();
}

void ProgramMoment(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  const CivilTime m = ProgramMoment();
  *year = m.year, *month = m.month, *day = m.day, *hour = m.hour, *minute = m.minute, *second = m.second;
}

uint32_t ProgramStateChanges() {
  const uint64_t preferences = PreferencesDigest(), place = PlaceDigest();
  if (preferences != preferencesSeen || place != placeSeen) {
    preferencesSeen = preferences, placeSeen = place;
    ++stateChanges;
  }
  return stateChanges;
}

// ---- changing ----------------------------------------------------------------------

void SetProgramMoment(const CivilTime& moment) {
  const bool changed = ProgramMomentIsNow() || !SameMoment(moment, KeptMoment());
  prefs.timeUpdate = 1;
  Keep(moment);
  if (changed) ++stateChanges;
}

void SetProgramMoment(int year, int month, int day, int hour, int minute, int second) {
  SetProgramMoment(CivilTime{year, month, day, hour, minute, second});
}

void SetProgramMomentToClock() {
  prefs.timeUpdate = 0;
  Keep(ClockMoment());
  ++stateChanges;
}

void FollowProgramClock() {
  if (ProgramMomentIsNow() || curYear == 0) Keep(ClockMoment());
}

void ProgramPlaceChanged(int previousZone) {
  const int shift = currentLocation.gmtOffset - previousZone;
  if (shift != 0 && curYear != 0) {
    // A time set by hand that still runs with the clock (within a few minutes
    // of it) is the clock's as well.
    bool clocks = ProgramMomentIsNow();
    if (!clocks) {
      const platform::UtcDateTime now = platform::UtcNow();
      const double clockJd = DateTimeToJD(now.year, now.month, now.day, now.hour, now.minute, now.second, 0);
      const double keptJd = DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond, previousZone);
      clocks = std::fabs(clockJd - keptJd) * 1440.0 <= 3.0;
    }
    if (clocks) {
      CivilTime m = KeptMoment();
      AddMinutes(&m.year, &m.month, &m.day, &m.hour, &m.minute, shift);
      Keep(m);
    }
  }
  FollowProgramClock();
  ++stateChanges;
}

void StartProgramMoment(const int32_t saved[5]) {
  if (ProgramMomentIsNow() || saved[0] == 0 || !ValidSaved(saved))
    Keep(ClockMoment());
  else
    Keep(CivilTime{saved[0], saved[1], saved[2], saved[3], saved[4], 0});
  ++stateChanges;
}

// ---- telling --------------------------------------------------------------------------

bool MomentIsNow(const CivilTime& m) {
  const CivilTime now = ClockMoment();
  const double minutes = (DateTimeToJD(m.year, m.month, m.day, m.hour, m.minute, 0, 0) -
                          DateTimeToJD(now.year, now.month, now.day, now.hour, now.minute, 0, 0)) *
                         1440.0;
  return std::fabs(minutes) < 1.5;
}

void FormatFootTime(char* out, int size, const CivilTime& m, bool withDate) {
  if (out == nullptr || size <= 0) return;
  const char* which = MomentIsNow(m) ? "LT" : "set";
  if (withDate) {
    char date[kDateTextSize];
    FormatDate(date, sizeof date, m.day, m.month, m.year);
    std::snprintf(out, static_cast<size_t>(size), "%s %02d:%02d %s", date, m.hour, m.minute, which);
  } else {
    std::snprintf(out, static_cast<size_t>(size), "%02d:%02d %s", m.hour, m.minute, which);
  }
}

void FormatFootTime(char* out, int size, int year, int month, int day, int hour, int minute, bool withDate) {
  FormatFootTime(out, size, CivilTime{year, month, day, hour, minute, 0}, withDate);
}
