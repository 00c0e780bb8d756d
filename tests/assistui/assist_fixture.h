// The real program on the shipped data (Lyon, 2024-03-05 21:30:17 by the
// harness clock) for the observing assistants' forms. The shipped Dreyer
// database is empty: the program folder gets a small one of its own; a test
// may leave the comet database out.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "assist/objinfo.h"
#include "catalog/object.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/tables.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/mkdata/mkdata_real_fixture.h"
#include "tests/support/forms/harness.h"
#include "tests/support/source_packages.h"

namespace assisttest {

namespace fs = std::filesystem;

struct RealData : MkdataReal {
  static void Build() { SetUpTestSuite(); }
  static const std::string& Home() { return home; }
  static bool Built() { return built; }
  static const std::string& Error() { return error; }
};

// A Dreyer database: record 0 unused, then sorted by catalog and number.
inline void WriteDreyerFixture(const std::string& path) {
  struct Rec {
    int32_t catalog, number;
    const char* text;
  } recs[] = {{0, 0, ""}, {kCatNgc, 224, "eB, eL, vmE, N"}};
  constexpr uint32_t kSize = 72;
  const uint32_t count = sizeof recs / sizeof recs[0];
  std::vector<uint8_t> bytes(16 + count * kSize, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, 1);
  put(4, DbTypeCode("pl10"));
  put(8, count);
  put(12, kSize);
  for (uint32_t i = 0; i < count; ++i) {
    DreyerRecord d;
    d.catalog = recs[i].catalog;
    d.number = recs[i].number;
    std::snprintf(d.text, sizeof d.text, "%s", recs[i].text);
    DreyerRecordToBytes(d, bytes.data() + 16 + i * kSize, kSize);
  }
  WriteFile(path, bytes);
}

// PyEphem's Sun (body 0) and Moon (1) at Paris on twelve local days a week
// apart from 2026-12-14 (data/moon_sun_table_reference.py): rise, transit
// and set in local hours (-1 for a day without that event), the altitude at
// transit in degrees.
struct MoonSunReference {
  int body, year, month, day;
  double rise, transit, set, altitude;
};
inline const std::vector<MoonSunReference>& MoonSunReferences() {
  static const std::vector<MoonSunReference> references = {
#include "data/moon_sun_table_reference.inc"
  };
  return references;
}

// The program's place at Paris as that table has it, before the start.
inline void PlaceAtParis() {
  std::snprintf(currentLocation.name, sizeof currentLocation.name, "Paris");
  SetLocationLatitude(48.8566f);
  currentLocation.longitude = -2.3522f;  // west positive
  currentLocation.height = 35;
}

// The text a popup trigger of the open form shows ("" for none or a blank).
inline std::string PopupText(int trigger) {
  const PopupCtl* p = GetPopupCtl(GetActiveForm(), trigger);
  if (p == nullptr) return "<no popup>";
  const std::string label = p->label;
  if (label == " ") return "";
  if (!label.empty() || p->selection < 0) return label;
  // No label of its own: the list's entry.
  char text[64] = {};
  platform::ListViewGetItemText(p->list, p->selection, text, sizeof text);
  return text;
}

class AssistTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() { RealData::Build(); }
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    if (RealData::Home().empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(RealData::Built()) << RealData::Error();
    LinkData(true);
    // The assistants' state lives for the whole run: as at a program start.
    ClearSelectedObject();
    objInfoPage = objInfoMessier;
    objInfoIndex = objInfoNumber = 0;
    objInfoValid = 0;
  }
  // The shipped files, the Dreyer database replaced by the small one; the
  // comet database left out when withComets is false.
  void LinkData(bool withComets) {
    const std::string data = Path("home/data");
    fs::remove_all(data);
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(RealData::Home() + "/data")) {
      const std::string name = e.path().filename().string();
      if (name == kDreyerFile || (!withComets && name == "noctivane_comet.ppc")) continue;
      fs::create_symlink(e.path(), data + "/" + name);
    }
    WriteDreyerFixture(data + "/" + kDreyerFile);
    for (const char* d : {"maps", "img"})
      if (fs::exists(RealData::Home() + "/" + d) && !fs::exists(Path("home/") + d))
        fs::create_directory_symlink(RealData::Home() + "/" + d, Path("home/") + d);
  }
};

}  // namespace assisttest
