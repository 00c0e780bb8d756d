// The real program (Lyon, 2008-09-20 14:00 local by the harness clock) with a
// satellite database written by the test: the ISS near its epoch and the
// other sets a test asks for.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "satellite/flare.h"
#include "satellite/ui/sat_form.h"
#include "satellite/ui/sat_search.h"
#include "satellite/ui/sat_sky.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

namespace sattest {

// The rows of a reference file of tests/satellite/data: its fields split at
// the commas.
inline std::vector<std::vector<std::string>> CsvRows(const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(NOCT_SOURCE_DIR) + "/tests/satellite/data/" + name);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (!f.empty()) rows.push_back(f);
  }
  return rows;
}

// The ISS in September 2008 (epoch 2008-09-20 12:25:40 UT).
constexpr const char* kIss1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
constexpr const char* kIss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

// A 69-column line with its checksum (column 69) made right.
inline std::string WithChecksum(std::string line) {
  line.resize(68, ' ');
  int sum = 0;
  for (char c : line) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return line + static_cast<char>('0' + sum % 10);
}

// A set of the given number, inclination (degrees) and mean motion
// (revolutions a day) at the ISS's epoch; the node and the mean anomaly
// (degrees, 8 columns) place it on its orbit.
inline std::vector<std::string> Synthetic(int number, const char* incl, const char* meanMotion,
                                          const char* ecc = "0001000", const char* node = "247.4627",
                                          const char* meanAnomaly = "325.0288") {
  char l1[80], l2[80];
  std::snprintf(l1, sizeof l1, "1 %05dU 98067A   08264.51782528  .00000100  00000-0  10000-4 0  999", number);
  std::snprintf(l2, sizeof l2, "2 %05d %8s %8s %7s 130.5360 %8s %11s56353", number, incl, node, ecc, meanAnomaly,
                meanMotion);
  return {WithChecksum(l1), WithChecksum(l2)};
}

inline SatelliteRecord Record(const std::string& name, const std::string& l1, const std::string& l2) {
  SatelliteRecord r;
  std::snprintf(r.nameLine, sizeof r.nameLine, "%s", name.c_str());
  std::snprintf(r.line1, sizeof r.line1, "%s", l1.c_str());
  std::snprintf(r.line2, sizeof r.line2, "%s", l2.c_str());
  return r;
}

inline SatelliteRecord Iss() { return Record("ISS (ZARYA)", kIss1, kIss2); }

// An Iridium-like orbit placed so that the Flare search from the fixture's
// date lists a bright flare over Lyon (high in the sky, about 0.2 degrees).
inline SatelliteRecord FlaringIridium() {
  const auto set = Synthetic(24051, " 86.3980", "14.34218000", "0001000", "100.0000", "240.0000");
  return Record("IRIDIUM 51", set[0], set[1]);
}

inline void WriteSatelliteFile(const std::string& path, const std::vector<SatelliteRecord>& records) {
  std::vector<uint8_t> bytes(16 + records.size() * kSatelliteRecordSize, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 1);
  put(4, DbTypeCode("pl12"));
  put(8, static_cast<uint32_t>(records.size()));
  put(12, kSatelliteRecordSize);
  for (size_t i = 0; i < records.size(); ++i) SatelliteRecordToBytes(records[i], bytes.data() + 16 + i * kSatelliteRecordSize);
  WriteFile(path, bytes);
}

// The date box a tap on the control opens, with the Julian date (UT) typed in
// its JD field, JD, then Ok, as a user sets a moment to the minute.
inline void EnterJdInTheDateBox(platform::HWND control, const char* jd) {
  bool seen = false;
  uitest::ModalProbe probe([&] {
    platform::HWND date = GetActiveForm();
    if (date == nullptr || platform::GetDlgItem(date, dtJdField) == nullptr) return;
    seen = true;
    SetField(dtJdField, jd);
    platform::SendMessage(date, platform::WM_COMMAND, dtJdButton, 0);
    platform::SendMessage(date, platform::WM_COMMAND, dtOkButton, 0);
  });
  platform::InjectTapOn(control);
  platform::RunUntilIdle();
  EXPECT_TRUE(seen) << "no date box";
}

class SatTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePreset("lyon");
    SetClock({2008, 9, 20, 13, 0, 0});  // 14:00 at Lyon
    // The form's state lives for the whole run: as at a program start.
    satelliteViewMode = 0;
    currentSatelliteIndex = -1;
    satYear = -1;
    satClockMode = 0;
    minElevationIndex = 0;
    passCount = 0;
    flareMode = transitMode = 0;
    // The Sky view's field and span popups.
    satSkyZoom = 1;
    satSkySpanEntry = 0;
    satSkySpanMode = -1;
    satSkyPathCount = 0;
    satSkyFocusPoint = -1;  // the path's middle, not the entry a chosen row or a tap left
    satSkyCentreAz = satSkyCentreAlt = 0.0f;
  }
  // The program started on these satellites.
  void Start(const std::vector<SatelliteRecord>& records, int dpi = 96) {
    namespace fs = std::filesystem;
    // The writable copy of an earlier start would be read instead.
    std::vector<fs::path> copies;
    if (fs::exists(Path("home")))
      for (const auto& e : fs::recursive_directory_iterator(Path("home")))
        if (e.path().filename() == kSatelliteFile) copies.push_back(e.path());
    for (const auto& c : copies) fs::remove(c);
    fs::create_directories(Path("home/data"));
    // The drawn resources (the world maps and the globe's halves).
    const fs::path res = fs::path(NOCT_BINARY_DIR) / "res";
    if (fs::exists(res) && !fs::exists(Path("home/res"))) fs::create_directory_symlink(res, Path("home/res"));
    WriteSatelliteFile(Path("home/data/") + kSatelliteFile, records);
    StartProgram(dpi);
    formtest::ClearAlerts();
  }
  // The form opened from the home form's "Satellite" button.
  void OpenForm() {
    formtest::Tap(homeSatelliteId());
    ASSERT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
  }
  static int homeSatelliteId() { return 5028; }
  void ChooseView(int view) { formtest::Pick(kSatViewTrigger, kSatViewList, view); }
};

}  // namespace sattest
