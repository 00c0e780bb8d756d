// The satellites form's speed targets: a 30-day Pass search of the ISS (all
// 30 days walked) or of a GPS satellite under 100 ms, a Next search over 150
// satellites under 1 s (as over the 979 shipped sets in proportion: under
// 6.5 s), and the Info view's position and figures of one clock tick under
// 10 ms. The satellites are written to a database in a temporary program
// folder; as among the shipped sets, about one in six is a high orbit of the
// deep-space kind (GPS, geostationary, Molniya).
//
// Beside a peer: the 30-day ISS search (BM_PassSearch30Days, Honolulu, over
// 45 degrees) in at most 0.05 of the CPU time of the same search written
// plainly with satellite.js (bench/peer/pass_search.mjs: a minute step, each
// rise and set bisected to our tolerances, a golden-section culmination).
// Run both on the same core:
//
//   cmake --build build --target bench_satform
//   taskset -c 1 build/bench/bench_satform --benchmark_filter=PassSearch30Days$
//   (cd bench/peer && npm install && taskset -c 1 node pass_search.mjs)
//
// and divide our CPU time by the peer's "ms CPU per search". Both list the
// same passes over 45 degrees but for the ones we drop in the Earth's shadow.
//
// With the shipped data (the 979 element sets of January 2018, read from
// the program folder named by NOCTIVANE_DATA, e.g. the one scripts/run.sh
// builds in ~/.local/share/noctivane, else from the copy the mkdata tests
// build in build/tests/mkdata/real-*: ctest -R MkdataReal makes it): the
// 30-day Pass search of every shipped set from Honolulu over 45 degrees
// (BM_PassSearch30DaysShipped, at most 2 s) and the Next search over them
// all (BM_NextSearchShipped).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "astro/calendar.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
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

// The ISS in September 2008, the set of the pass tables in tests/satellite/data.
SatelliteRecord Iss() {
  SatelliteRecord r;
  std::snprintf(r.line1, sizeof r.line1, "%s", "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927");
  std::snprintf(r.line2, sizeof r.line2, "%s", "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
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
// satellite), the others made from its orbit, every sixth a high orbit, opened as the satellite database;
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
      r = gpsFirst ? HighOrbit(20001, 247.4627) : Iss();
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

// Honolulu (21.3 N, zone -10 h), where the 45-degree passes of the ISS do not
// fill the list's 30 rows in 30 days (Lyon has one a day or more).
void AtHonolulu() {
  currentLocation.latitude = 21.31f;
  currentLocation.longitude = 157.86f;  // west
  currentLocation.gmtOffset = -600;
}

// The 30 days are walked to their end: the list's cap of 30 rows would end
// the search early, so the passes listed are those over 45 degrees seen from
// Honolulu, about one every two days.
void BM_PassSearch30Days(benchmark::State& state) {
  if (!OpenSatellites(1)) {
    state.SkipWithError("the satellite database could not be written");
    return;
  }
  AtHonolulu();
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

// The shipped satellite database (the 979 element sets of January 2018) from
// the program folder named by NOCTIVANE_DATA, else from a copy the tests
// built; the program folder, or empty when none holds it.
std::string ShippedHome() {
  namespace fs = std::filesystem;
  const std::string file = "/data/noctivane_satellites.ppc";
  const char* env = std::getenv("NOCTIVANE_DATA");
  if (env != nullptr && env[0] != 0) return fs::exists(env + file) ? env : std::string();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(std::string(NOCT_BINARY_DIR) + "/tests/mkdata", ec))
    if (e.path().filename().string().rfind("real", 0) == 0 && fs::exists(e.path().string() + file, ec))
      return e.path().string();
  return std::string();
}

bool OpenShipped(benchmark::State& state) {
  const std::string home = ShippedHome();
  if (home.empty()) {
    state.SkipWithError(
        "no shipped data: set NOCTIVANE_DATA to a program folder holding data/, or run ctest -R MkdataReal to "
        "build build/tests/mkdata/real-test_mkdata");
    return false;
  }
  platform::SetProgramFolder(home);
  DbClose(&satelliteDatabasePtr);
  if (!DbOpen(&satelliteDatabasePtr, DbTypeCode("pl12"), kCreatorQRW1, kDbReadOnly, "data\\",
              "noctivane_satellites.ppc")) {
    state.SkipWithError(("the satellite database in " + home + "/data did not open").c_str());
    return false;
  }
  currentSatellite = &theSatellite;
  satelliteElements = &theElements;
  passList = theRows;
  // What the searches say of a set (too old, geostationary, never up here)
  // goes to the recorded boxes, emptied after each search.
  platform::SetBoxEcho(false);
  return true;
}

// The 30-day Pass search of every shipped set from Honolulu, over 45 degrees,
// from a date among their epochs. Counters: the sets, the rows listed in all,
// and what the searches said (a geostationary set's place, a set that cannot
// come up at this latitude, elements over 120 days old).
void BM_PassSearch30DaysShipped(benchmark::State& state) {
  if (!OpenShipped(state)) return;
  AtHonolulu();
  flareMode = transitMode = 0;
  minElevationIndex = 9;
  const int count = NumSatellites();
  int rows = 0, said = 0;
  for (auto _ : state) {
    rows = 0;
    for (int s = 0; s < count; ++s) {
      passCount = 0;
      SearchPasses(s, 2018, 1, 21, 14, 0, 0);
      rows += passCount;
    }
    said = static_cast<int>(platform::RecordedBoxes().size());
    platform::ClearRecordedBoxes();
  }
  state.counters["sets"] = count;
  state.counters["rows"] = rows;
  state.counters["said"] = said;
}
BENCHMARK(BM_PassSearch30DaysShipped)->Unit(benchmark::kMillisecond);

// The Next search over the shipped sets (Honolulu, over 45 degrees, so that
// every set is searched rather than stopping at the list's 30 rows).
void BM_NextSearchShipped(benchmark::State& state) {
  if (!OpenShipped(state)) return;
  AtHonolulu();
  flareMode = transitMode = 0;
  minElevationIndex = 9;
  int rows = 0;
  for (auto _ : state) {
    passCount = 0;
    SearchFlares(2018, 1, 21, 14, 0, 0);
    rows = passCount;
    platform::ClearRecordedBoxes();
  }
  state.counters["sets"] = NumSatellites();
  state.counters["rows"] = rows;
}
BENCHMARK(BM_NextSearchShipped)->Unit(benchmark::kMillisecond);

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
