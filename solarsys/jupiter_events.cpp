/*
 * Turns per-minute event codes for each moon into one record per moon and event kind, with its
 * first and last minute. A scan samples the local day at a fixed step, opening a record at the
 * first sighting of a code and moving its end at each later one. The refinement then walks each
 * start and end outward a minute at a time and sorts the table. The Saturn source keeps a sampled
 * store and resamples it whenever a requested moment leaves it.
 */
#include "solarsys/jupiter_events.h"

#include <cstdlib>
#include <cstring>

#include "astro/calendar.h"
#include "ephem/bodies.h"
#include "ephem/saturn_events.h"
#include "ephem/saturn_moons.h"
#include "solarsys/jupiter_moons.h"

JupiterEventSource::JupiterEventSource(int year, int month, int day, int zoneMinutes)
    : year_(year), month_(month), day_(day), zone_(zoneMinutes) {}

void JupiterEventSource::Codes(int minute, int codes[5]) {
  JupiterMoonScene scene;
  JupiterMoonsAt(year_, month_, day_, 0, minute, zone_, &scene);
  // Jupiter has four moons, so the fifth slot is always 0.
  for (int k = 0; k < 4; ++k) codes[k] = scene.code[k];
  codes[4] = 0;
}

SaturnEventSource::SaturnEventSource(int year, int month, int day, int zoneMinutes, int deltaT)
    : jd0_(DateTimeToJD(year, month, day, 0, 0, deltaT, zoneMinutes)) {
  // From five minutes before midnight past the last scan sample (23:06).
  Sample(jd0_ - 5.0 / 1440, (1396.0 / 1440) / (kSaturnSampleCount - 1));
}

SaturnEventSource::~SaturnEventSource() { FreeSaturnMoonSamples(); }

void SaturnEventSource::Sample(double first, double step) {
  if (SampleSaturnMoons(first, step, kBodySaturn)) {
    first_ = first;
    last_ = first + step * (kSaturnSampleCount - 1);
  } else {
    // first_ = 0 with last_ = -1 puts every moment outside the range, so each later Codes call
    // tries sampling again.
    first_ = 0;
    last_ = -1;
  }
}

void SaturnEventSource::Codes(int minute, int codes[5]) {
  const double jd = jd0_ + minute / 1440.0;
  // A moment outside the store is resampled over a whole day centred on it, from jd - 0.5 to jd +
  // 0.5.
  if (jd < first_ || jd > last_) Sample(jd - 0.5, 1.0 / (kSaturnSampleCount - 1));
  ClassifySaturnMoonEvents(jd, codes);
}

namespace {

void ClockOf(int minute, int32_t* hour, int32_t* min) {
  // Folds any minute into 0..1439: -30 becomes 1410 (23:30), and 1500 becomes 60 (1:00).
  const int m = ((minute % 1440) + 1440) % 1440;
  *hour = m / 60;
  *min = m % 60;
}

int Short(int v) { return static_cast<int16_t>(v); }

int CompareRecords(const void* a, const void* b) {
  return CompareMoonEvents(static_cast<const MoonEvent*>(a), static_cast<const MoonEvent*>(b));
}

}  // namespace

int CompareMoonEvents(const MoonEvent* a, const MoonEvent* b) {
  // Orders by moon, then start day, hour and minute. Cleared records have moon 0 and startDay 0,
  // so when day is positive they sort ahead of moon 0's real records.
  if (int d = Short(a->moon - b->moon)) return d;
  if (int d = Short(a->startDay - b->startDay)) return d;
  if (int d = Short(a->startHour - b->startHour)) return d;
  return Short(a->startMinute - b->startMinute);
}

bool ScanMoonEvents(MoonEventSource* source, int moons, int scanStep, int day, MoonEvent table[kMoonEventRecords]) {
  std::memset(table, 0, sizeof(MoonEvent) * kMoonEventRecords);
  bool good = true;
  for (int t = scanStep;; t += scanStep) {
    int codes[5] = {};
    source->Codes(t, codes);
    for (int m = 0; m < moons; ++m) {
      const int c = codes[m];
      if (c == 0) continue;
      if (c < 1 || c > 5) {
        good = false;
        continue;
      }
      // One slot per moon and kind: moon 2 with code 3 goes to slot 12.
      MoonEvent& e = table[m * 5 + c - 1];
      // A record counts as empty while startDay is 0, so day must be nonzero or every sighting
      // restarts the record.
      if (e.startDay == 0) {
        e.moon = m;
        e.kind = c;
        e.startDay = day;
        ClockOf(t, &e.startHour, &e.startMinute);
      }
      e.endDay = day;
      ClockOf(t, &e.endHour, &e.endMinute);
    }
    // Stops after the first sample in hour 23: with a step of 10, the last t is 1380.
    if (t / 60 >= 23) break;
  }
  RefineMoonEvents(source, table);
  return good;
}

void RefineMoonEvents(MoonEventSource* source, MoonEvent table[kMoonEventRecords]) {
  for (int i = 0; i < kMoonEventRecords; ++i) {
    MoonEvent& e = table[i];
    if (e.startDay == 0) continue;
    const int m = e.moon, c = e.kind;
    int codes[5];
    // The scan's times are of its day: a start may go back into the evening
    // before and an end forward past midnight.
    const int start = e.startHour * 60 + e.startMinute;
    for (int t = start - 1; t >= start - 1440; --t) {
      source->Codes(t, codes);
      if (codes[m] != c) break;
      ClockOf(t, &e.startHour, &e.startMinute);
    }
    const int end = e.endHour * 60 + e.endMinute;
    for (int t = end + 1; t <= end + 1440; ++t) {
      source->Codes(t, codes);
      if (codes[m] != c) break;
      ClockOf(t, &e.endHour, &e.endMinute);
    }
  }
  std::qsort(table, kMoonEventRecords, sizeof(MoonEvent), CompareRecords);
}

const char* MoonEventText(int kind) {
  static const char* const kTexts[5] = {"Transit", "Transit+Shadow", "Shadow", "Eclipse", "Occultation"};
  return kind >= 1 && kind <= 5 ? kTexts[kind - 1] : "";
}
