// The satellites form through the real program on the shipped satellite
// database (gpredict's 979 element sets of January 2018).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/observer.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "catalog/database.h"
#include "mkdata_real_fixture.h"
#include "satellite/flare.h"
#include "satellite/ui/sat_form.h"
#include "satellite/ui/sat_search.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/source_packages.h"

namespace {

class SatellitesShipped : public RealDataProgram {
 protected:
  void SetUp() override {
    RealDataProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    satelliteViewMode = 0;
    currentSatelliteIndex = -1;
    satYear = -1;
    minElevationIndex = 0;
    passCount = 0;
    flareMode = transitMode = 0;
  }
};

// Columbus (Ohio) on the evening of 2018-01-26: the ISS rises a minute after
// 0 h UT of the 27th (19:00 local, the time set in the form, from which the
// Next page lists), and passes nearly overhead, sunlit in a dark sky
// (tests/satellite/make_iss_transits.py, python3-sgp4 and PyEphem). Among the
// visible passes of all 979 satellites it is one of the first: the Next page
// lists it with that rise.
TEST_F(SatellitesShipped, TheNextPageListsTheIssWhereItPassesOver) {
  std::vector<std::string> next;
  std::ifstream in(std::string(NOCT_SOURCE_DIR) + "/tests/satellite/data/iss_transits.csv");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("next,", 0) == 0) {
      std::stringstream fields(line);
      for (std::string field; std::getline(fields, field, ',');) next.push_back(field);
    }
  ASSERT_EQ(next.size(), 9u) << "tests/satellite/data/iss_transits.csv unread";
  ASSERT_EQ(next[8], "1");  // sunlit
  ASSERT_LT(std::stod(next[7]), -6.0);  // a dark sky
  SetClock({2018, 1, 27, 17, 0, 0});  // UT
  StartProgram();
  ASSERT_EQ(NumSatellites(), 979);
  currentLocation.latitude = static_cast<float>(std::stod(next[1]));
  currentLocation.longitude = -static_cast<float>(std::stod(next[2]));  // west positive
  currentLocation.gmtOffset = -300;
  formtest::Tap(5028);
  ASSERT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
  // The form's date box: the Julian date of 0 h UT typed, JD, Ok.
  uitest::ModalProbe probe([] {
    platform::HWND date = GetActiveForm();
    if (date == nullptr || platform::GetDlgItem(date, dtJdField) == nullptr) return;
    SetField(dtJdField, "2458145.5");
    platform::SendMessage(date, platform::WM_COMMAND, dtJdButton, 0);
    platform::SendMessage(date, platform::WM_COMMAND, dtOkButton, 0);
  });
  formtest::Tap(kSatTimeLabel);
  ASSERT_EQ(satDay * 100 + satHour, 2619);
  formtest::Pick(kSatViewTrigger, kSatViewList, kSatViewNext);
  ASSERT_EQ(passCount, kMaxPassRows);
  const double zone = ProgramSite().zoneMinutes / 1440.0;
  int iss = -1;
  for (int i = 0; i < passCount; ++i) {
    if (std::string(passList[i].name) == "ISS (ZARYA)") iss = i;
    if (i > 0) {
      EXPECT_LE(passList[i - 1].aosLocal, passList[i].aosLocal);
    }
  }
  ASSERT_GE(iss, 0) << "the ISS is not on the Next page; its first row: " << passList[0].name;
  EXPECT_NEAR((passList[iss].aosLocal - zone - std::stod(next[4])) * 86400.0, 0.0, 10.0);
  EXPECT_NEAR(passList[iss].maxElevDeg, std::stod(next[6]), 1.0);
}

}  // namespace
