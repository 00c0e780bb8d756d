// The searches and lists of the program that come back empty say why, on one
// line where the rows would be, whole and clear of the other texts: each list
// reached as a user reaches it, with inputs that give nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "state/formids.h"
#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/locchooser.h"
#include "app/location.h"
#include "assist/ui/obslog_form.h"
#include "assist/ui/orbit_form.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog/ui/criteria_form.h"
#include "catalog/ui/listmanager.h"
#include "catalog/ui/tripper_form.h"
#include "platform/win/headless.h"
#include "satellite/ui/sat_form.h"
#include "solarsys/ui/planetview.h"
#include "tests/satui/sat_fixture.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"

namespace {

using namespace platform;


// A satellite on an equatorial low orbit: it never comes above Lyon's horizon.
SatelliteRecord Equatorial() {
  const auto set = sattest::Synthetic(90001, "  0.0100", "15.50000000");
  return sattest::Record("EQUATORIAL", set[0], set[1]);
}

class EmptyLists : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePreset("lyon");
    SetClock({2008, 9, 20, 13, 0, 0});
    std::filesystem::create_directories(Path("home/data"));
    sattest::WriteSatelliteFile(Path("home/data/") + kSatelliteFile, {Equatorial()});
    // A comet database with no record.
    std::vector<uint8_t> comets(16, 0);
    DbHeaderToBytes({1, DbTypeCode("pl11"), 0, kCometRecordSize}, comets.data());
    WriteFile(Path("home/data/") + kCometFile, comets);
    // A location database with no place.
    std::vector<uint8_t> places(kDbHeaderSize, 0);
    DbHeaderToBytes({1, kLocationDbType, 0, kLocationRecordSize}, places.data());
    WriteFile(Path("home/data/noctivane_location.ppc"), places);
  }
};

// The texts drawn when the open form is painted afresh, in their order, one
// space between each.
std::string ScreenText() {
  std::string all;
  for (const TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); }))
    all += (all.empty() ? "" : " ") + t.text;
  return all;
}

TEST_F(EmptyLists, SayWhyTheyAreEmpty) {
  struct Case {
    const char* list;
    std::function<void()> reach;
    const char* reason;
  } cases[] = {
      {"satellite passes",
       [] {
         formtest::Tap(homeSatellite);
         formtest::Pick(kSatViewTrigger, kSatViewList, kSatViewPass);
         formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 0);
       },
       "Never rises at your location."},
      {"next passes",
       [] {
         formtest::Tap(homeSatellite);
         formtest::Pick(kSatViewTrigger, kSatViewList, kSatViewNext);
       },
       "No visible pass until"},
      {"flares",
       [] {
         formtest::Tap(homeSatellite);
         formtest::Pick(kSatViewTrigger, kSatViewList, kSatViewFlare);
       },
       "No Iridium satellite in the database."},
      {"observer logs", [] { formtest::Open(kObserverLogFormId); }, "No log yet: tap + to start one."},
      {"observing list",
       [] {
         formtest::Open(kVazevOzerperFormId);
         formtest::Tap(kTripEmpty);  // Clr, and Yes to its question
       },
       "The observing list is empty: add objects from the chart or the Finder."},
      {"observing list, one category",
       [] {
         formtest::Tap(homePlanets);
         formtest::Open(kVazevOzerperFormId);
         formtest::Pick(kTripCategoryTrigger, kTripCategoryList, 4);
       },
       "No Galaxy in the observing list."},
      {"criteria search",
       [] {
         formtest::Open(kSelectionCriteriaFormId);
         formtest::Pick(kCritCatalogTrigger, kCritCatalogList, 1);  // the first catalog: no object of it here
         formtest::Tap(kCritNew);  // N: a new list of the objects that match
       },
       "No object matches the criteria."},
      {"location list",
       [] {
         formtest::Open(kLocationFormId);
         formtest::Tap(kLocListButton);
       },
       "No place in the location database."},
      {"list manager's locations",
       [] {
         formtest::Open(kListManagerFormId);
         formtest::Pick(kLmPageTrigger, kLmPageList, 2);
       },
       "No location list yet: name one, tap @."},
      {"moons' events",
       [] {
         formtest::Tap(homeSaturn);
         formtest::Pick(kPvPageTrigger, kPvPageList, 2);
         formtest::Pick(kPvSaturnTrigger, kPvSaturnList, 5);
       },
       "No event of Titan this day."},
      {"comet ephemeris",
       [] {
         formtest::Open(kOrbitAssistantFormId);
         formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 2);
       },
       "No comet or minor planet in the database."},
  };
  for (int dpi : {96, 192}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.list) + " at " + std::to_string(dpi) + " dpi");
      if (running_) StopProgram();
      StartProgram(dpi);
      c.reach();
      EXPECT_NE(ScreenText().find(c.reason), std::string::npos) << ScreenText();
      EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()), "");
    }
  }
}

}  // namespace
