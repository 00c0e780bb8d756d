// The day's events of Jupiter's and Saturn's moons: transits, shadows,
// eclipses and occultations with their first and last minute, from a coarse
// scan of the local day refined minute by minute.
#pragma once

#include <cstdint>

struct MoonEvent {
  int32_t moon;  // row 0..4
  int32_t kind;  // MoonEventKind 1..5
  int32_t startDay, startHour, startMinute;
  int32_t endDay, endHour, endMinute;  // startDay 0: an empty record
};
static_assert(sizeof(MoonEvent) == 32, "eight int32");

constexpr int kMoonEventRecords = 25;  // moon x kind

// What gives the moons' codes at a moment: minutes from local midnight of
// the scanned day (negative before it, 1440 and more after it).
class MoonEventSource {
 public:
  virtual ~MoonEventSource() = default;
  virtual void Codes(int minute, int codes[5]) = 0;
};

// Jupiter's four moons for a local date of a zone (minutes east of UT).
class JupiterEventSource : public MoonEventSource {
 public:
  JupiterEventSource(int year, int month, int day, int zoneMinutes);
  void Codes(int minute, int codes[5]) override;

 private:
  int year_, month_, day_, zone_;
};

// Saturn's five moons from the sampled satellite theory; deltaT in seconds.
// The samples cover the scanned day; a walk leaving them samples again
// around its moment. The store is freed with the source.
class SaturnEventSource : public MoonEventSource {
 public:
  SaturnEventSource(int year, int month, int day, int zoneMinutes, int deltaT);
  ~SaturnEventSource() override;
  void Codes(int minute, int codes[5]) override;

 private:
  void Sample(double first, double step);
  double jd0_, first_ = 0, last_ = -1;
};

// Fills table (cleared first) with the events of a day: samples every step
// minutes from step on, the last one the first in hour 23; refines each start
// and end minute by minute and sorts the records. day is the startDay and
// endDay written. -> false when a code out of 1..5 came (a "Bad event": not
// recorded).
bool ScanMoonEvents(MoonEventSource* source, int moons, int scanStep, int day, MoonEvent table[kMoonEventRecords]);

// Moves each record's start back and its end forward while the code holds,
// a minute a step, at most a day each way; then sorts the records.
void RefineMoonEvents(MoonEventSource* source, MoonEvent table[kMoonEventRecords]);

int CompareMoonEvents(const MoonEvent* a, const MoonEvent* b);

// "Transit", "Transit+Shadow", "Shadow", "Eclipse", "Occultation"; "" else.
const char* MoonEventText(int kind);
