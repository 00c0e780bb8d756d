// The observer log's speed targets: filling a new log from the sky (the Moon,
// the Sun's altitude and the limiting magnitude) under 5 ms, and exporting
// 1,000 stored logs to text under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "state/alert.h"
#include "state/prefs.h"
#include "assist/obslog.h"
#include "catalog/obslogfile.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

namespace {

struct TempHome {
  std::string path;
  TempHome() {
    char tmpl[] = "/tmp/noct-bench-XXXXXX";
    path = mkdtemp(tmpl);
    platform::SetProgramFolder(path);
  }
  ~TempHome() {
    platform::SetProgramFolder("");
    std::filesystem::remove_all(path);
  }
};

void Lyon() {
  SetDefaultPrefs();
  std::snprintf(currentLocation.name, sizeof currentLocation.name, "Lyon");
  currentLocation.latitude = 45.75f;
  currentLocation.longitude = -4.85f;
  currentLocation.gmtOffset = 60;
}

}  // namespace

// Target: < 5 ms for a new log (its sky values computed, no remembered limit).
static void BM_FillNewObserverLog(benchmark::State& state) {
  Lyon();
  obsLogLastVisualLimit = -1;
  ObserverLogRecord record;
  int minute = 0;
  for (auto _ : state) {
    // A new minute each time: nothing is served from a cache of the last call.
    ObsLogFillRecord(&record, ObsLogMoment{2024, 3, 5, 21, minute, 0}, true, false);
    minute = (minute + 1) % 60;
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_FillNewObserverLog)->Unit(benchmark::kMicrosecond);

// Target: < 100 ms for 1,000 stored logs into their text parts.
static void BM_ExportThousandLogs(benchmark::State& state) {
  TempHome home;
  Lyon();
  platform::SetBoxEcho(false);
  const std::string folder = ObsLogFolder();
  for (int i = 0; i < 1000; ++i) {
    ObserverLogRecord r{};
    r.ident = kObserverLogIdent;
    std::snprintf(r.objectName, sizeof r.objectName, "NGC %d", i);
    r.year = 2024;
    r.month = 3;
    r.day = 5;
    r.ra = static_cast<float>(i % 24);
    r.dec = static_cast<float>(i % 90);
    std::snprintf(r.logText, sizeof r.logText, "%s", "a faint glow with a brighter core, seen with averted vision");
    uint8_t bytes[kObserverLogRecordSize];
    ObserverLogRecordToBytes(r, bytes);
    platform::WriteFileAtomic(ObsLogFilePath(ObsLogFileName(r.objectName)), bytes, sizeof bytes);
  }
  for (auto _ : state) {
    platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
    benchmark::DoNotOptimize(ObsLogExport());
    platform::ClearRecordedBoxes();
  }
}
BENCHMARK(BM_ExportThousandLogs)->Unit(benchmark::kMillisecond);
