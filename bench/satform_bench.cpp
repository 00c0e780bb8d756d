// The satellites form's speed targets: a 30-day Pass search of the ISS (all
// 30 days walked) or of a GPS satellite under 100 ms, a Next search over 150
// satellites under 1 s (as over the 979 shipped sets in proportion: under
// 6.5 s), and the Info view's position and figures of one clock tick under
// 10 ms. The satellites are written to a database in a temporary program
// folder; as among the shipped sets, about one in six is a high orbit of the
// deep-space kind (GPS, geostationary, Molniya).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "astro/calendar.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "satellite/flare.h"
#include "satellite/satpos.h"
#include "satellite/ui/sat_form.h"
#include "satellite/ui/sat_search.h"

namespace {

std::string WithChecksum(std::string line) {
  line.resize(68, ' ');
  int sum = 0;
  for (char c : line) sum += c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : 0;
  return line + static_cast<char>('0' + sum % 10);
}

SatelliteRecord Satellite(int number, double raan, double meanMotion, const char* inclination = " 51.6416",
                          const char* eccentricity = "0006703") {
  SatelliteRecord r;
  std::snprintf(r.nameLine, sizeof r.nameLine, "SAT %d", number);
  char l1[80], l2[80];
  std::snprintf(l1, sizeof l1, "1 %05dU 98067A   08264.51782528  .00000100  00000-0  10000-4 0  999", number);
  std::snprintf(l2, sizeof l2, "2 %05d %8s %8.4f %7s 130.5360 325.0288 %11.8f56353", number, inclination, raan,
                eccentricity, meanMotion);
  std::snprintf(r.line1, sizeof r.line1, "%s", WithChecksum(l1).c_str());
  std::snprintf(r.line2, sizeof r.line2, "%s", WithChecksum(l2).c_str());
  return r;
}

SatelliteRecord theSatellite;
SatElements theElements;
SatPassRecord theRows[kMaxPassRows];

// The high orbits of the mix, in turn: GPS, geostationary, Molniya.
SatelliteRecord HighOrbit(int number, double raan) {
  switch (number % 3) {
    case 0: return Satellite(number, raan, 2.00563000, " 55.0000", "0050000");
    case 1: return Satellite(number, raan, 1.00270000, "  0.0500", "0002000");
    default: return Satellite(number, raan, 2.00600000, " 63.4000", "7000000");
  }
}

// A program folder with count satellites, the first the ISS (or a GPS
// satellite), every sixth a high orbit, opened as the satellite database;
// Lyon as the location.
bool OpenSatellites(int count, bool gpsFirst = false) {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/satformbenchXXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    folder = pattern;
  }
  platform::SetProgramFolder(folder);
  std::vector<uint8_t> bytes(kDbHeaderSize + count * kSatelliteRecordSize, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 1);
  put(4, DbTypeCode("pl12"));
  put(8, static_cast<uint32_t>(count));
  put(12, kSatelliteRecordSize);
  for (int i = 0; i < count; ++i) {
    SatelliteRecord r = i % 6 == 1 ? HighOrbit(20000 + i, 247.4627 + i * 2.4)
                                   : Satellite(20000 + i, 247.4627 + i * 2.4, 15.72125391 - (i % 10) * 0.05);
    if (i == 0) {
      if (gpsFirst) r = HighOrbit(20001, 247.4627);
      std::snprintf(r.nameLine, sizeof r.nameLine, gpsFirst ? "GPS" : "ISS (ZARYA)");
    }
    SatelliteRecordToBytes(r, bytes.data() + kDbHeaderSize + i * kSatelliteRecordSize);
  }
  const std::string name = "satbench.ppc";
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  DbClose(&satelliteDatabasePtr);
  if (!DbOpen(&satelliteDatabasePtr, DbTypeCode("pl12"), kCreatorQRW1, kDbReadOnly, "", name.c_str())) return false;
  currentLocation.latitude = 45.75f;
  currentLocation.longitude = -4.85f;
  currentLocation.gmtOffset = 120;
  currentSatellite = &theSatellite;
  satelliteElements = &theElements;
  passList = theRows;
  return NumSatellites() == count;
}

// The 30 days are walked to their end: the list's cap of 30 rows would end
// the search early, so the passes listed are those over 45 degrees seen from
// Honolulu (21.3 N), about one every two days (Lyon has one a day or more).
void BM_PassSearch30Days(benchmark::State& state) {
  if (!OpenSatellites(1)) {
    state.SkipWithError("the satellite database could not be written");
    return;
  }
  currentLocation.latitude = 21.31f;
  currentLocation.longitude = 157.86f;  // west
  currentLocation.gmtOffset = -600;
  flareMode = transitMode = 0;
  minElevationIndex = 9;  // over 45 degrees
  int rows = 0;
  for (auto _ : state) {
    passCount = 0;
    SearchPasses(0, 2008, 9, 20, 14, 0, 0);
    rows = passCount;
  }
  state.counters["rows"] = rows;
  // Days from the start to the last pass listed.
  const double start = DateTimeToJD(2008, 9, 20, 14, 0, 0, 0);
  state.counters["last_pass_day"] = rows > 0 ? passList[rows - 1].losLocal - start : 0.0;
  if (rows >= kMaxPassRows) state.SkipWithError("the list filled up before the 30 days were walked");
}
BENCHMARK(BM_PassSearch30Days)->Unit(benchmark::kMillisecond);

void BM_PassSearch30DaysGps(benchmark::State& state) {
  if (!OpenSatellites(1, true)) {
    state.SkipWithError("the satellite database could not be written");
    return;
  }
  flareMode = transitMode = 0;
  minElevationIndex = 0;
  int rows = 0;
  for (auto _ : state) {
    passCount = 0;
    SearchPasses(0, 2008, 9, 20, 14, 0, 0);
    rows = passCount;
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_PassSearch30DaysGps)->Unit(benchmark::kMillisecond);

void NextSearch(benchmark::State& state, int count, int elevationIndex) {
  if (!OpenSatellites(count)) {
    state.SkipWithError("the satellite database could not be written");
    return;
  }
  flareMode = transitMode = 0;
  minElevationIndex = elevationIndex;
  int rows = 0;
  for (auto _ : state) {
    passCount = 0;
    SearchFlares(2008, 9, 20, 2, 0, 0);  // 0h UT at Lyon (summer time)
    rows = passCount;
  }
  state.counters["rows"] = rows;
}

void BM_NextSearch150Satellites(benchmark::State& state) { NextSearch(state, 150, 0); }
BENCHMARK(BM_NextSearch150Satellites)->Unit(benchmark::kMillisecond);

// Over 45 degrees only, so that the search walks every set rather than
// stopping at the list's 30 rows.
void BM_NextSearch979Satellites(benchmark::State& state) { NextSearch(state, 979, 9); }
BENCHMARK(BM_NextSearch979Satellites)->Unit(benchmark::kMillisecond);

void BM_InfoTick(benchmark::State& state) {
  if (!OpenSatellites(1) || !GetSatelliteRecord(0, currentSatellite)) {
    state.SkipWithError("the satellite database could not be written");
    return;
  }
  satYear = 2008, satMonth = 9, satDay = 20, satHour = 14, satMinute = 0, satSecond = 0;
  char figures[512];
  for (auto _ : state) {
    ConvertTLEToElements(currentSatellite, satelliteElements);
    FormatSatelliteFigures(figures, sizeof figures);
    // The track over one revolution, as the view walks it.
    const SatElements now = *satelliteElements;
    const int step = static_cast<int>(now.periodMin * 0.04);
    for (int i = 0; i < static_cast<int>(now.periodMin + 0.5); i += step)
      ComputeSatelliteGroundPoint(now.posJd + i / 1440.0, satelliteElements);
    *satelliteElements = now;
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(BM_InfoTick)->Unit(benchmark::kMicrosecond);

}  // namespace
