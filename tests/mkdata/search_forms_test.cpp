// The criteria form and the observing list through the real program, with the
// data folder built from the real packages, at Lyon: the night trip started in
// daylight, and the screenshots of both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/home.h"
#include "assist/obslog.h"
#include "astro/constellation.h"
#include "assist/ui/obslog_form.h"
#include "catalog/criteria.h"
#include "catalog/search.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "catalog/ui/criteria_form.h"
#include "catalog/ui/tripper_form.h"
#include "chart/draworder.h"
#include "chart/taps.h"
#include "assist/objinfo.h"
#include "assist/ui/objinfo_form.h"
#include "chart/view.h"
#include "drawing/colors.h"
#include "ephem/bodies.h"
#include "ephem/sun.h"
#include "astro/angletext.h"
#include "astro/numtext.h"
#include "mkdata_real_fixture.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/records.h"
#include "tools/mkdata/mkdata.h"
#include "platform/gfx/dc.h"
#include "platform/hooks.h"
#include "platform/serial/serial_port.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "scope/serial.h"
#include "tests/support/csv.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/scope_sim.h"
#include "tests/support/source_packages.h"

namespace {

using namespace platform;

class SearchForms : public RealDataProgram {
 protected:
  void SetUp() override {
    RealDataProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directory_symlink(RealData::home + "/img", Path("home/img"));
    prefs.maxSelectedItems = 10;  // 500 objects
    prefs.chartType = 0;          // Sky Map: the selections keep what is up
  }
};

// Each selection button of the home form, at Lyon on a March evening: a list
// of its kinds only, and the chart centred on its first entry. The Cave Nebula
// (C9) and the Hyades (C41) are Caldwell objects the object database holds
// under the Caldwell catalog: they come as their Caldwell entries, not as the
// entries after them (NGC 663, an open cluster; NGC 7006, a globular).
TEST_F(SearchForms, EveryHomeSelectionButtonListsItsKindsAndCentresTheChartOnTheFirst) {
  const struct {
    int button, group, kind;
    const char* listed;
  } buttons[] = {
      {homeSky, 0, 0, "M42"},
      {homePlanets, kGroupPlanet, 27, "Jupiter"},
      {homeGalaxies, kGroupGalaxy, 0, "M81"},
      {homeNebulae, kGroupNebula, 0, "C9"},
      {homeGlobulars, kGroupCluster, 2, "M3"},
      {homeOpenClusters, kGroupCluster, 6, "C41"},
  };
  StartProgram();
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    formtest::Open(kHomeFormId);
    selectionListCount = selectionRecordCount = 0;  // the Sky button searches only for an empty list
    formtest::Tap(b.button);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    ASSERT_GT(selectionRecordCount, 0);
    bool listed = false;
    for (int i = 0; i < selectionRecordCount; ++i) {
      const SelectionRecord& r = selectionPtr[i];
      listed = listed || std::string(r.label) == b.listed;
      ASSERT_TRUE(r.kind >= 0 && r.kind < kObjectKindCount) << i;
      if (b.group != 0) {
        EXPECT_EQ(objectKindTable[r.kind].group, b.group) << i << " " << r.label;
      }
      if (b.kind != 0) {
        EXPECT_EQ(r.kind, b.kind) << i << " " << r.label;
      }
    }
    EXPECT_TRUE(listed) << b.listed;
    EXPECT_FLOAT_EQ(chartObject.ra, selectionPtr[0].ra);
    EXPECT_FLOAT_EQ(chartObject.dec, selectionPtr[0].dec);
  }
}

// The user catalog of the preferences, under usercatalogs/, holding these objects.
void WriteUserCatalog(const std::string& path, const std::vector<ObjectRecord>& objects) {
  std::vector<uint8_t> bytes(16 + kObjectRecordSize * objects.size(), 0);
  DbHeaderToBytes({26, DbTypeCode("pl13"), static_cast<uint32_t>(objects.size()), kObjectRecordSize}, bytes.data());
  for (size_t i = 0; i < objects.size(); ++i) ObjectRecordToBytes(objects[i], bytes.data() + 16 + i * kObjectRecordSize);
  WriteFile(path, bytes);
}

// A user object: the user catalog and its place in the file.
ObjectRecord UserObject(int number, const char* name, double ra, double dec) {
  ObjectRecord o{};
  o.catalog = kCatUser;
  o.number = number;
  o.kind = 16;
  o.ra = static_cast<float>(ra);
  o.dec = static_cast<float>(dec);
  o.magnitude = 9.0f;
  o.size1 = o.size2 = 2.0f;
  std::snprintf(o.name, sizeof o.name, "%s", name);
  return o;
}

// The RA at which a place of that declination, rising in the east, stands
// `altitude` degrees high at the device clock's moment.
double RaAtAltitude(double dec, double altitude) {
  // East of the meridian the altitude falls as the RA grows past the sidereal time.
  double low = 0, high = 0;
  for (double ra = 0; ra < 24.0; ra += 0.05)
    if (AltitudeNowByDeviceClock(ra, dec) > altitude && AltitudeNowByDeviceClock(ra + 0.05, dec) <= altitude) {
      low = ra;
      high = ra + 0.05;
    }
  for (int i = 0; i < 40; ++i) {
    const double mid = (low + high) / 2;
    (AltitudeNowByDeviceClock(mid, dec) > altitude ? low : high) = mid;
  }
  return std::fmod(low, 24.0);
}

// The row of a list control whose text starts with `text`, -1 when none does.
int RowStartingWith(int listId, const std::string& text) {
  HWND list = formtest::Control(listId);
  char entry[64];
  for (int row = 0; row < ListViewGetItemCount(list); ++row) {
    ListViewGetItemText(list, row, entry, sizeof entry);
    if (std::string(entry).rfind(text, 0) == 0) return row;
  }
  return -1;
}

// The list position of the first record with that label, -1 when none has it.
int ListRowOf(const char* label) {
  for (int row = 0; row < selectionListCount; ++row)
    if (std::strcmp(selectionPtr[selectionListIndexPtr[row]].label, label) == 0) return row;
  return -1;
}

TEST_F(SearchForms, UserSelectionListsTheUserCatalogOrSaysThereIsNone) {
  // No user catalog: the alert, and an empty list.
  StartProgram();
  formtest::ClearAlerts();
  formtest::Tap(homeUserSelection);
  EXPECT_TRUE(formtest::AlertShown("No personal object found.\n")) << ::testing::PrintToString(formtest::Alerts());
  for (int i = 0; i < selectionRecordCount; ++i) EXPECT_NE(selectionPtr[i].catalog, kCatUser);
  StopProgram();
  // Two objects, one up and one far below the horizon: the visible one only.
  WriteUserCatalog(Path(std::string("home/usercatalogs/") + kDefaultUserCatalogName),
                   {UserObject(0, "Up here", 10.0, 70.0), UserObject(1, "Down under", 10.0, -80.0)});
  StartProgram();
  formtest::ClearAlerts();
  formtest::Tap(homeUserSelection);
  EXPECT_TRUE(formtest::Alerts().empty()) << ::testing::PrintToString(formtest::Alerts());
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_EQ(selectionRecordCount, 1);
  EXPECT_STREQ(selectionPtr[0].label, "Up here");
  EXPECT_EQ(selectionPtr[0].catalog, kCatUser);
  EXPECT_FLOAT_EQ(chartObject.ra, 10.0f);
  EXPECT_FLOAT_EQ(chartObject.dec, 70.0f);
}

// A user object whose line names a Messier number is the user's own object
// in the list, on the chart and in Object Info: its name, place and
// magnitude, not those of the program's entry of that number (M43).
TEST_F(SearchForms, AUserObjectNamedByAMessierNumberKeepsItsOwnNamePlaceAndMagnitude) {
  ObjectRecord mine = UserObject(42, "Great Orion Nebula", 10.0, 70.0);
  mine.catalog = kCatMessier;
  mine.kind = 25;  // BRTNB
  mine.magnitude = 4.0f;
  WriteUserCatalog(Path(std::string("home/usercatalogs/") + kDefaultUserCatalogName), {mine});
  StartProgram();
  formtest::Tap(homeUserSelection);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_EQ(selectionRecordCount, 1);
  const SelectionRecord& e = selectionPtr[0];
  EXPECT_STREQ(e.label, "Great Orion Ne");
  EXPECT_FLOAT_EQ(e.ra, 10.0f);
  EXPECT_FLOAT_EQ(e.dec, 70.0f);
  EXPECT_EQ(e.magnitude, 40);
  EXPECT_FLOAT_EQ(chartObject.ra, 10.0f);
  EXPECT_FLOAT_EQ(chartObject.dec, 70.0f);
  // The observing list's panel.
  formtest::Open(kVazevOzerperFormId);
  formtest::TapRow(kTripList, 0);
  EXPECT_EQ(formtest::Text(kTripName), "Great Orion Nebula");
  EXPECT_EQ(formtest::Text(kTripMag), "4.0");
  formtest::Open(kSkyChartFormId);
  currentSelection = 0;
  ChartShowInfo();
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  EXPECT_EQ(formtest::Text(kObjInfoMagField), "4.0");
  // The place of date, 24 years of precession from the catalog's 10h00 +70 (M43 stands at 05h35 -05).
  EXPECT_EQ(formtest::Text(kObjInfoRaField).substr(0, 4), "10h0") << formtest::Text(kObjInfoRaField);
  EXPECT_EQ(formtest::Text(kObjInfoDecField).substr(0, 3), "69\xB0") << formtest::Text(kObjInfoDecField);
  EXPECT_STREQ(objInfoName, "Great Orion Nebula");
}

// The criteria form, worked as a user does: the catalog popup's Messier row
// (below the rows the open list shows) and N build the Messier list.
TEST_F(SearchForms, TheMessierCatalogChosenOnTheFormListsM1ToM110Only) {
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  const int row = RowStartingWith(kCritCatalogList, "Messier");
  ASSERT_GT(row, 0);
  formtest::Pick(kCritCatalogTrigger, kCritCatalogList, row);
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_EQ(selectionCriteria.catalog, kCatMessier);
  std::set<std::string> labels;
  for (int i = 0; i < selectionRecordCount; ++i) {
    EXPECT_EQ(selectionPtr[i].category, kCategoryMessier) << selectionPtr[i].label;
    labels.insert(selectionPtr[i].label);
  }
  std::set<std::string> messier;
  for (int m = 1; m <= 110; ++m) messier.insert("M" + std::to_string(m));
  EXPECT_EQ(labels, messier);
  EXPECT_EQ(selectionRecordCount, 110);
  // The image button shows for an entry with a picture on hand (M31), not
  // for one without (the shipped pictures have no M40).
  formtest::TapRow(kTripList, ListRowOf("M31"));
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kTripImage)));
  formtest::TapRow(kTripList, ListRowOf("M40"));
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kTripImage)));
}

// The list's log button opens a new log of the chosen entry, also under a kind
// filter (where the shown row is not the entry's place in the selection) and
// in the time view; Cancel and Save both come back to the list.
TEST_F(SearchForms, TheLogButtonOpensANewLogOfTheChosenEntryAndComesBack) {
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Pick(kCritCatalogTrigger, kCritCatalogList, RowStartingWith(kCritCatalogList, "Messier"));
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  formtest::Pick(kTripCategoryTrigger, kTripCategoryList, 4);  // Galaxy
  const int m51 = ListRowOf("M51");
  ASSERT_GE(m51, 0);
  ASSERT_NE(selectionListIndexPtr[m51], m51);
  const SelectionRecord entry = selectionPtr[selectionListIndexPtr[m51]];
  formtest::TapRow(kTripList, m51);
  const std::string shown = formtest::Text(kTripName);
  formtest::Tap(kTripLog);
  ASSERT_EQ(GetActiveFormId(), kObserverLogFormId);
  EXPECT_EQ(obsLogMode, 2);
  EXPECT_EQ(formtest::Text(kObsLogObject), "M51");
  EXPECT_EQ(formtest::Text(kObsLogTime), "21:30 LT");  // the device clock
  EXPECT_EQ(formtest::Text(kObsLogLocation), currentLocation.name);
  ASSERT_NE(obsLogRecord, nullptr);
  EXPECT_EQ(obsLogRecord->kind, entry.kind);
  EXPECT_EQ(obsLogRecord->magnitude, entry.magnitude / 10);
  EXPECT_FLOAT_EQ(obsLogRecord->ra, entry.ra);
  EXPECT_FLOAT_EQ(obsLogRecord->dec, entry.dec);
  formtest::Tap(kObsLogCancel);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_EQ(GetListSelection(kTripList), m51);
  EXPECT_EQ(formtest::Text(kTripName), shown);

  formtest::Tap(kTripTimeView);
  ASSERT_EQ(tripperTimeView, 1);
  formtest::TapRow(kTripTimeList, ListRowOf("M81"));
  formtest::Tap(kTripLog);
  ASSERT_EQ(GetActiveFormId(), kObserverLogFormId);
  EXPECT_EQ(formtest::Text(kObsLogObject), "M81");
  formtest::Tap(kObsLogSave);
  EXPECT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_EQ(obsLogMode, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("home/userlogs/m81.log")));
  tripperTimeView = 0;
}

// N without any criterion: the ten bodies, the 110 Messier entries, the
// Caldwell entries, then the best-NGC and Herschel entries up to the 500 of
// the list, each object once (the shipped records of those two lists are
// counted, not named).
TEST_F(SearchForms, WithoutCriteriaTheListTakesThePlanetsThenTheFixedListsInTurn) {
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  ASSERT_EQ(selectionRecordCount, 500);
  // An object already listed (a best-NGC entry that is a Messier object) is
  // not listed again.
  std::set<std::pair<int, int>> objects;
  ObjectRecord o;
  for (int i = 0; i < kMessierCount; ++i)
    if (GetMessierRecord(i, &o)) objects.insert({o.catalog, o.number});
  int caldwell = 0, bestNgc = 0;
  for (int i = 0; i < kCaldwellCount; ++i)
    if (GetCaldwellRecord(i, &o)) caldwell += objects.insert({o.catalog, o.number}).second;
  for (int i = 0; i < kBestNgcCount; ++i)
    if (GetBestNgcRecord(i, &o)) bestNgc += objects.insert({o.catalog, o.number}).second;
  const struct {
    int category, count;
  } runs[] = {{kCategoryPlanet, 10}, {kCategoryMessier, 110}, {kCategoryCaldwell, caldwell}};
  int at = 0;
  for (const auto& run : runs)
    for (int k = 0; k < run.count; ++k, ++at) ASSERT_EQ(selectionPtr[at].category, run.category) << at;
  int best = 0, herschel = 0;
  for (; at < selectionRecordCount; ++at) {
    best += selectionPtr[at].category == kCategoryBestNgc;
    herschel += selectionPtr[at].category == kCategoryHerschel;
  }
  EXPECT_EQ(best, bestNgc);
  EXPECT_EQ(herschel, 500 - 10 - 110 - caldwell - bestNgc);
}

// The criteria lists read as they are meant: every kind's name fits whole in
// the dropped list (measured with the list's own font), so no two look the
// same; the constellations are in the order of the full names they show, and
// a chosen one is the criterion.
TEST_F(SearchForms, KindNamesFitTheirListAndConstellationsAreInTheOrderTheyShow) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    formtest::Open(kSelectionCriteriaFormId);
    HWND types = formtest::Control(kCritTypeList);
    const int width = static_cast<int>(SendMessage(types, LVM_GETCOLUMNWIDTH, 0, 0));
    ASSERT_GT(width, 0);
    Dc* dc = GetDC(types);
    ASSERT_NE(dc, nullptr);
    SelectFont(dc, reinterpret_cast<Font*>(SendMessage(types, WM_GETFONT, 0, 0)));
    std::set<std::string> seen;
    char entry[64];
    for (int row = 1; row < ListViewGetItemCount(types); ++row) {
      ListViewGetItemText(types, row, entry, sizeof entry);
      EXPECT_TRUE(seen.insert(entry).second) << entry;
      // The row's text starts 2 pixels (scaled) in.
      EXPECT_LE(GetTextExtent(dc, entry, static_cast<int>(std::strlen(entry))).cx + 2 * dpi / 96, width) << entry;
    }
    ReleaseDC(types, dc);
    EXPECT_EQ(static_cast<int>(seen.size()), kObjectKindCount - 1);
    EXPECT_GE(RowStartingWith(kCritTypeList, "Open Cluster"), 1);  // the plain kinds keep their names

    HWND constellations = formtest::Control(kCritConstList);
    // The 88 constellations once each (the table holds Cancer twice).
    ASSERT_EQ(ListViewGetItemCount(constellations), 88 + 1);
    std::string previous;
    for (int row = 1; row <= 88; ++row) {
      ListViewGetItemText(constellations, row, entry, sizeof entry);
      EXPECT_LT(previous, entry) << row;
      previous = entry;
    }
    const int ursaMajor = RowStartingWith(kCritConstList, "Ursa Major");
    ASSERT_GT(ursaMajor, 0);
    formtest::Pick(kCritConstTrigger, kCritConstList, ursaMajor);
    ReadSelectionCriteria();
    ASSERT_GT(selectionCriteria.constellation, 0);
    EXPECT_STREQ(constellationTable[selectionCriteria.constellation - 1].abbr, "UMa");
    // Cancer is the row the places carry.
    formtest::Pick(kCritConstTrigger, kCritConstList, RowStartingWith(kCritConstList, "Cancer"));
    ReadSelectionCriteria();
    EXPECT_EQ(selectionCriteria.constellation - 1, GetConstellation(8.5, 20.0, 2451545.0));
    StopProgram();
  }
}

// An arrow key held while the search runs stops the object-database pass;
// what the passes before it found stays in the list.
TEST_F(SearchForms, AHeldArrowKeyStopsTheDatabasePassKeepingWhatWasFound) {
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  const int galaxies = RowStartingWith(kCritTypeList, "Galax");
  ASSERT_GT(galaxies, 0);
  formtest::Pick(kCritTypeTrigger, kCritTypeList, galaxies);
  InjectKeyDown(VK_DOWN);
  RunUntilIdle();
  formtest::Tap(kCritNew);
  InjectKeyUp(VK_DOWN);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  const int held = selectionRecordCount;
  ASSERT_GT(held, 0);
  for (int i = 0; i < held; ++i) {
    const int category = selectionPtr[i].category;
    EXPECT_TRUE(category == kCategoryMessier || category == kCategoryCaldwell || category == kCategoryHerschel ||
                category == kCategoryBestNgc)
        << selectionPtr[i].label << " category " << category;
  }
  // Without the key the database's galaxies follow.
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_GT(selectionRecordCount, held);
  bool fromDatabase = false;
  for (int i = 0; i < selectionRecordCount; ++i) fromDatabase |= selectionPtr[i].category == kCategoryGalaxy;
  EXPECT_TRUE(fromDatabase);
}

// GoTo from the observing list, with an LX200 on a pseudo-terminal behind
// COM3:: an object 1.5 degrees up at the device clock is refused, one 2.5
// degrees up is slewed to, the Sun never is.
TEST_F(SearchForms, GotoRefusesBelowTwoDegreesAndTheSunAndSlewsAbove) {
  ScopeSim sim;
  ASSERT_TRUE(sim.Ok());
  const std::string deg = "\xDF";
  sim.On("#:GD#", "+22" + deg + "01:00#");
  sim.OnTerminated("#:Sr", '#', "1");
  sim.OnTerminated(":Sd", '#', "1");
  sim.On("#:MS#", "0");
  SetSerialDevicePath("COM3:", sim.SlavePath());
  prefs.scopeDrive = 5;  // LX200
  prefs.horizonChoice = 0;  // a flat horizon: both objects are in the user selection
  prefs.scopePort = 3;
  const double low = RaAtAltitude(20.0, 1.5), high = RaAtAltitude(20.0, 2.5);
  ASSERT_NEAR(AltitudeNowByDeviceClock(low, 20.0), 1.5, 0.01);
  ASSERT_NEAR(AltitudeNowByDeviceClock(high, 20.0), 2.5, 0.01);
  WriteUserCatalog(Path(std::string("home/usercatalogs/") + kDefaultUserCatalogName),
                   {UserObject(0, "Low", low, 20.0), UserObject(1, "High", high, 20.0)});
  StartProgram();
  sim.AnswerWithinPauses();
  formtest::Tap(homeUserSelection);
  formtest::Open(kVazevOzerperFormId);
  ASSERT_EQ(selectionListCount, 2);

  formtest::TapRow(kTripList, ListRowOf("Low"));
  ASSERT_EQ(formtest::Text(kTripName), "Low");
  formtest::ClearAlerts();
  formtest::Tap(kTripGoto);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"This object is below the horizon\n"});
  EXPECT_TRUE(sim.Commands().empty());

  formtest::TapRow(kTripList, ListRowOf("High"));
  ASSERT_EQ(formtest::Text(kTripName), "High");
  formtest::ClearAlerts();
  formtest::Tap(kTripGoto);
  EXPECT_FALSE(formtest::AlertShown("This object is below the horizon\n"));
  const std::vector<std::string> slew = sim.Commands();
  ASSERT_FALSE(slew.empty());
  EXPECT_EQ(slew.back(), "#:MS#");
  StopProgram();

  // The Sun, high at noon: refused, and the telescope hears nothing.
  SetClock({2024, 3, 5, 13, 0, 0});
  sim.ClearRecord();
  StartProgram();
  sim.AnswerWithinPauses();
  formtest::Tap(homePlanets);
  formtest::Open(kVazevOzerperFormId);
  const int sun = ListRowOf("Sun");
  ASSERT_GE(sun, 0);
  formtest::TapRow(kTripList, sun);
  ASSERT_EQ(formtest::Text(kTripName), "Sun");
  formtest::ClearAlerts();
  formtest::Tap(kTripGoto);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Sorry, GoTo to Sun is disable.\n"});
  EXPECT_TRUE(sim.Commands().empty());
  CloseSerialPort();
  ClearSerialDevicePaths();
}

// The time view starts the criteria's day at 00:00: its axis runs from noon
// to noon. On the Sun's row (the list made at 1 pm) the day's bar runs from
// the left edge to sunset, the night's bands to sunrise, the bar again after.
TEST_F(SearchForms, TheTimeViewRunsFromNoonToNoon) {
  SetClock({2024, 3, 5, 13, 0, 0});
  StartProgram();
  formtest::Tap(homePlanets);
  formtest::Open(kVazevOzerperFormId);
  const int sun = ListRowOf("Sun");
  ASSERT_GE(sun, 0);
  ASSERT_EQ(tripperTimeView, 0);
  formtest::Tap(kTripTimeView);
  EXPECT_EQ(tripperTimeView, 1);
  // The list's day from its midnight, a moment of the list's own.
  EXPECT_EQ(ListMoment().hour, 0);
  EXPECT_EQ(ListMoment().minute, 0);
  EXPECT_EQ(formtest::Text(kTripMoment).substr(formtest::Text(kTripMoment).find(' ') + 1), "00:00 set");
  HWND list = formtest::Control(kTripTimeList);
  ASSERT_TRUE(IsWindowVisible(list));
  Rect r;
  ASSERT_TRUE(ListViewGetItemRect(list, sun, &r));
  const double perHour = (r.right - r.left) / 24.0;
  // The colour at a time of day, on the row's middle line.
  const auto at = [&](double hour) {
    const double afterNoon = std::fmod(hour + 12.0, 24.0);
    const Point p = ClientToScreen(list, Point{r.left + static_cast<int>(afterNoon * perHour), (r.top + r.bottom) / 2});
    return ScreenPixel(p.x, p.y);
  };
  double rise = 0, transit = 0, set = 0, dusk = 0;
  SunRiseSet(2024, 3, 5, &rise, &transit, &set, &dusk);
  const uint16_t day = at(15.3), twilight = at(set + 0.2), night = at(0.0), morning = at(rise + 0.5);
  EXPECT_NE(day, twilight);
  EXPECT_NE(twilight, night);
  EXPECT_EQ(at(rise - 0.2), twilight);
  EXPECT_EQ(morning, day);
  EXPECT_EQ(at(set - 0.3), day);
  // Leaving the time view gives the list its moment back: the program's.
  formtest::Tap(kTripTimeView);
  EXPECT_EQ(tripperTimeView, 0);
  EXPECT_FALSE(ListMomentIsOwn());
  EXPECT_EQ(ListMoment().hour, 14);
}

namespace {

struct Level {
  int r, g, b;
  int Max() const { return std::max({r, g, b}); }
};
// A pixel of the screen as composed once (composing it for each pixel made
// a row's grab take seconds).
Level LevelAt(const Surface* screen, int x, int y) {
  const uint16_t p = GetSurfacePixel(screen, x, y);
  return Level{((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31};
}
int Difference(const Level& a, const Level& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

// Each row of the time view writes its object's name so that it can be read,
// on the chosen row as on the others, by day and at night: of the pixels that
// change when the name is taken away, at least 3 a letter (at 96 dpi) stand
// out from the most common colour around them by a third of the page's text
// level.
// At night the bands stay dim: none is brighter than half the text's level.
TEST_F(SearchForms, TheTimeViewsNamesCanBeReadAndItsNightBandsStayDim) {
  for (bool night : {false, true}) {
    for (int dpi : {96, 192}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (night ? "night" : "day"));
      SetClock({2024, 3, 5, 13, 0, 0});
      tripperTimeView = 0;
      StartIn({night, dpi});
      formtest::Tap(homePlanets);
      formtest::Open(kVazevOzerperFormId);
      formtest::Tap(kTripTimeView);
      ASSERT_EQ(tripperTimeView, 1);
      HWND list = formtest::Control(kTripTimeList);
      ASSERT_TRUE(IsWindowVisible(list));
      const int sun = ListRowOf("Sun");
      ASSERT_EQ(GetListSelection(kTripTimeList), sun);
      const int textLevel = night ? GetNightRedLevel() : 255;
      const Rect client = GetClientRect(list);
      std::vector<Rect> rows;
      for (int row = 0; row < selectionListCount; ++row) {
        Rect r;
        if (!ListViewGetItemRect(list, row, &r) || r.bottom > client.bottom) break;
        const Point topLeft = ClientToScreen(list, Point{r.left, r.top});
        rows.push_back(Rect{topLeft.x, topLeft.y, topLeft.x + RectWidth(r), topLeft.y + RectHeight(r)});
      }
      ASSERT_GE(rows.size(), 4u);
      auto grab = [&] {
        std::vector<std::vector<Level>> all;
        const Surface* screen = Framebuffer();
        for (const Rect& r : rows) {
          std::vector<Level> px;
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) px.push_back(LevelAt(screen, x, y));
          all.push_back(px);
        }
        return all;
      };
      // Both pictures of the rows are the list's own repaint.
      InvalidateRect(list, nullptr, true);
      UpdateWindow(list);
      const auto named = grab();
      std::vector<std::string> labels;
      for (int i = 0; i < selectionRecordCount; ++i) {
        labels.push_back(selectionPtr[i].label);
        selectionPtr[i].label[0] = '\0';
      }
      InvalidateRect(list, nullptr, true);
      UpdateWindow(list);
      const auto bare = grab();
      for (int i = 0; i < selectionRecordCount; ++i)
        std::snprintf(selectionPtr[i].label, sizeof selectionPtr[i].label, "%s", labels[static_cast<std::size_t>(i)].c_str());
      InvalidateRect(list, nullptr, true);
      UpdateWindow(list);

      for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string name = selectionListPtr[row]->label;
        // The box of the pixels the name changed, and its most common colour
        // (the paper the reader sees the name on); the name's ink is what it
        // changed that stands out from that paper.
        const int w = RectWidth(rows[row]);
        int left = w, right = -1, top = 1 << 20, bottom = -1;
        for (std::size_t i = 0; i < named[row].size(); ++i) {
          if (Difference(named[row][i], bare[row][i]) == 0) continue;
          const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
        ASSERT_GE(right, left) << name << ": no pixel of the name is drawn";
        std::map<int, int> counts;
        auto key = [](const Level& l) { return (l.r << 16) | (l.g << 8) | l.b; };
        for (int y = top; y <= bottom; ++y)
          for (int x = left; x <= right; ++x) ++counts[key(named[row][static_cast<std::size_t>(y * w + x)])];
        int paperKey = 0, most = 0;
        for (const auto& [k, n] : counts)
          if (n > most) most = n, paperKey = k;
        const Level paper{paperKey >> 16, (paperKey >> 8) & 255, paperKey & 255};
        int ink = 0;
        for (int y = top; y <= bottom; ++y)
          for (int x = left; x <= right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            ink += Difference(named[row][i], bare[row][i]) > 0 && Difference(named[row][i], paper) >= textLevel / 3;
          }
        EXPECT_GE(ink, 3 * static_cast<int>(name.size()) * (dpi / 96) * (dpi / 96))
            << name << (static_cast<int>(row) == sun ? " (the chosen row)" : "") << " cannot be read: " << ink
            << " pixels stand out from " << paper.r << "," << paper.g << "," << paper.b;
      }

      // The bands on the Sun's row: the evening's twilight, the dark night and
      // the Sun's bar in the morning, on the row's middle line.
      if (night) {
        Rect r;
        ASSERT_TRUE(ListViewGetItemRect(list, sun, &r));
        const double perHour = (r.right - r.left) / 24.0;
        double rise = 0, transit = 0, set = 0, dusk = 0;
        SunRiseSet(2024, 3, 5, &rise, &transit, &set, &dusk);
        for (const auto& [band, hour] : {std::pair<const char*, double>{"twilight", set + 0.2}, {"dark", 0.0},
                                         {"bar", rise + 0.5}}) {
          const double afterNoon = std::fmod(hour + 12.0, 24.0);
          const Point p = ClientToScreen(list, Point{r.left + static_cast<int>(afterNoon * perHour), (r.top + r.bottom) / 2});
          const Level l = LevelAt(Framebuffer(), p.x, p.y);
          EXPECT_LE(l.Max(), textLevel / 2) << "the " << band << " band is bright: " << l.r << "," << l.g << "," << l.b;
          EXPECT_EQ(l.g + l.b, 0) << "the " << band << " band is not red";
        }
      }
      StopProgram();
    }
  }
  prefs.nightMode = 0;
}

// With no entry (a list emptied with Clr, or none yet) the panel shows no
// gauge: no empty button under Add and Del, and nothing drawn where it was.
TEST_F(SearchForms, AnEmptyListShowsNoGauge) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    StartIn({night, 96});
    formtest::Tap(homePlanets);
    formtest::Open(kVazevOzerperFormId);
    ASSERT_GT(selectionListCount, 0);
    HWND gauge = formtest::Control(kTripGauge);
    ASSERT_TRUE(IsWindowVisible(gauge));
    const Rect g = GetWindowRect(gauge);
    formtest::Tap(kTripEmpty);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
    ASSERT_EQ(selectionListCount, 0);
    EXPECT_FALSE(IsWindowVisible(formtest::Control(kTripGauge)));
    // The gauge's place and its caption's strip are the page's background.
    const uint16_t back = ScreenPixel(g.left - 2, g.top);
    int drawn = 0;
    for (int y = g.top; y < g.bottom + 14; ++y)
      for (int x = g.left - 5; x < g.right + 5; ++x) drawn += ScreenPixel(x, y) != back;
    EXPECT_EQ(drawn, 0) << "pixels drawn where the gauge and its caption were";
    StopProgram();
  }
  prefs.nightMode = 0;

  // A program that has made no list yet.
  StartProgram();
  formtest::Open(kVazevOzerperFormId);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  ASSERT_EQ(selectionListCount, 0);
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kTripGauge)));
}

// Clr empties the whole list in one tap: it asks first, and No keeps every
// entry.
TEST_F(SearchForms, ClrAsksBeforeTheListIsEmptied) {
  StartProgram();
  formtest::Tap(homePlanets);
  formtest::Open(kVazevOzerperFormId);
  const int count = selectionListCount;
  ASSERT_GT(count, 0);
  formtest::ClearAlerts();
  formtest::Answer(BoxAnswer::No);
  formtest::Tap(kTripEmpty);
  RunUntilIdle();
  EXPECT_EQ(formtest::Alerts(),
            std::vector<std::string>{"Clear the observing list?\nEvery object of the list is removed."});
  EXPECT_EQ(selectionListCount, count);
  EXPECT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kTripEmpty);
  RunUntilIdle();
  EXPECT_EQ(selectionListCount, 0);
  // An empty list has nothing to lose: no question.
  formtest::ClearAlerts();
  formtest::Tap(kTripEmpty);
  RunUntilIdle();
  EXPECT_TRUE(formtest::Alerts().empty());
}

// The night trip started in daylight moves the list's time to the sunset of
// its date and lists tonight's best objects for it; the program's time stays
// the clock's, and the observing list says which moment it shows.
TEST_F(SearchForms, ANightTripInDaylightMovesToSunset) {
  SetClock({2024, 3, 5, 12, 0, 0});  // 13:00 at Lyon
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNightTrip);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  double rise = 0, transit = 0, set = 0, dusk = 0;
  SunRiseSet(2024, 3, 5, &rise, &transit, &set, &dusk);
  const int minutes = static_cast<int>(set * 60.0);
  EXPECT_EQ(ListMoment().hour, minutes / 60);
  EXPECT_EQ(ListMoment().minute, minutes % 60);
  EXPECT_GT(selectionRecordCount, 0);
  char sunset[16];
  std::snprintf(sunset, sizeof sunset, "%02d:%02d set", minutes / 60, minutes % 60);
  const std::string foot = formtest::Text(kTripMoment);
  EXPECT_EQ(foot.substr(foot.find(' ') + 1), sunset);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().hour, 13);
}

namespace {

// A tap on the control opens the date dialog; another day is chosen in it
// (the rows of its year, month and day lists), then Ok.
void ChooseDayInDateDialog(int control, int year, int month, int day) {
  uitest::ModalProbe probe([year, month, day] {
    HWND box = GetActiveForm();
    RunUntilIdle();
    const auto choose = [box](int trigger, int list, int row) {
      SetListSelection(list, row);
      SendMessage(box, WM_COMMAND, MakeWParam(trigger, list), 0);
    };
    choose(dtYearTrigger, dtYearList, year - 1885);
    choose(dtMonthTrigger, dtMonthList, month - 1);
    choose(dtDayTrigger, dtDayList, day - 1);
    SendMessage(box, WM_COMMAND, static_cast<WPARAM>(dtOkButton), 0);
  });
  InjectTapOn(formtest::Control(control));
  RunUntilIdle();
}

std::string DateText(int year, int month, int day) {
  char text[kDateTextSize];
  FormatDate(text, sizeof text, day, month, year);
  return text;
}

}  // namespace

// A date typed in the criteria form is the list's own: the program's time
// stays the clock's, the list is searched and shown for the typed date, and
// the form keeps it from one opening to the next while the clock runs on. A
// moment then set on the home form is the list's again.
TEST_F(SearchForms, ACriteriaDateIsTheListsOwnUntilTheProgramsMomentChanges) {
  SetClock({2024, 3, 5, 20, 0, 0});  // 21:00 at Lyon
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  EXPECT_EQ(formtest::Text(kCritDateLabel), DateText(2024, 3, 5));
  ChooseDayInDateDialog(kCritDateLabel, 2025, 7, 15);
  ASSERT_EQ(GetActiveFormId(), kSelectionCriteriaFormId);
  EXPECT_EQ(formtest::Text(kCritDateLabel), DateText(2025, 7, 15));
  EXPECT_EQ(formtest::Text(kCritTimeLabel), "21:00");
  EXPECT_TRUE(ProgramMomentIsNow());
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_EQ(formtest::Text(kTripMoment), DateText(2025, 7, 15) + " 21:00 set");

  // Home, and the clock on by 7 minutes: the program's time follows it, the
  // list keeps its day.
  formtest::Open(kHomeFormId);
  UseManualClock({2024, 3, 5, 20, 7, 0}, TickCountMs());
  AdvanceTime(1500);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().minute, 7);
  formtest::Open(kSelectionCriteriaFormId);
  EXPECT_EQ(formtest::Text(kCritDateLabel), DateText(2025, 7, 15));
  EXPECT_EQ(formtest::Text(kCritTimeLabel), "21:00");

  // The home form's date box: 21 November 2027. The criteria and the list
  // take the program's new moment.
  formtest::Open(kHomeFormId);
  ChooseDayInDateDialog(homeClock, 2027, 11, 21);
  ASSERT_EQ(ProgramMoment().year, 2027);
  formtest::Open(kSelectionCriteriaFormId);
  EXPECT_EQ(formtest::Text(kCritDateLabel), DateText(2027, 11, 21));
  EXPECT_EQ(formtest::Text(kCritTimeLabel), "21:07");
  formtest::Tap(kCritBack);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_EQ(formtest::Text(kTripMoment), DateText(2027, 11, 21) + " 21:07 set");
}

// The observing list at 96 and 192 dpi, in the list and the time view: every
// control within the screen, the bottom row in the bottom band, and the
// entry's day bar, its year chart and the gauge's caption within the screen
// and over no control.
TEST_F(SearchForms, TheObservingListKeepsToTheScreenAndNothingOverlaps) {
  for (bool night : {false, true})
  for (int dpi : {96, 192}) {
    for (int timeView : {0, 1}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (night ? "night, " : "day, ")
                                      << (timeView ? "time view" : "list view"));
      tripperTimeView = timeView;
      StartIn({night, dpi});
      formtest::Open(kSelectionCriteriaFormId);
      formtest::Tap(kCritNew);
      ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
      formtest::TapRow(timeView ? kTripTimeList : kTripList, 2);
      const DisplayMetrics screen = GetDisplayMetrics();
      struct Area {
        std::string name;
        Rect r;
      };
      std::vector<Area> controls;
      HWND children[96];
      const int count = GetChildren(GetActiveForm(), children, 96);
      for (int i = 0; i < count; ++i)
        if (IsWindowVisible(children[i]))
          controls.push_back({"control " + std::to_string(GetDlgCtrlID(children[i])), GetWindowRect(children[i])});
      auto inside = [&](const Rect& r) {
        return r.left >= 0 && r.top >= 0 && r.right <= screen.width && r.bottom <= screen.height;
      };
      auto text = [](const Rect& r) {
        return std::to_string(r.left) + ".." + std::to_string(r.right) + " x " + std::to_string(r.top) + ".." +
               std::to_string(r.bottom);
      };
      std::vector<Area> drawn;
      if (!timeView) {
        Rectangle day{}, year{};
        TripperWidgetAreas(&day, &year);
        drawn.push_back({"day bar", Rect{day.x, day.y, day.x + day.width, day.y + day.height}});
        drawn.push_back({"year chart", Rect{year.x, year.y, year.x + year.width, year.y + year.height}});
        const Rect g = GetWindowRect(formtest::Control(kTripGauge));
        const int u = dpi / 96;
        drawn.push_back({"gauge caption", Rect{g.left - 5 * u, g.bottom - u, g.right + 5 * u, g.bottom + 14 * u}});
      }
      for (const Area& a : controls) {
        EXPECT_TRUE(inside(a.r)) << a.name << " leaves the screen: " << text(a.r);
        if (a.name == "control " + std::to_string(kTripGauge)) continue;  // its caption is under it
        for (const Area& d : drawn)
          EXPECT_TRUE(RectEmpty(IntersectRects(a.r, d.r))) << d.name << " " << text(d.r) << " over " << a.name << " " << text(a.r);
      }
      for (const Area& d : drawn) EXPECT_TRUE(inside(d.r)) << d.name << " leaves the screen: " << text(d.r);
      // The bottom row sits in the bottom band, as on every form, and its last
      // button keeps at least the margin its first keeps at the left edge.
      const Rect back = GetWindowRect(formtest::Control(kTripBack));
      EXPECT_GE(back.top, screen.height - 22 * dpi / 96) << text(back);
      const Rect last = GetWindowRect(formtest::Control(kTripEmpty));
      EXPECT_GE(screen.width - last.right, back.left) << "Clr " << text(last) << ", < " << text(back);
      StopProgram();
    }
  }
  tripperTimeView = 0;
  prefs.nightMode = 0;
}

// By day the rise and set bar and the year chart lie on the form's white,
// not on a black band that hides their hour and month letters.
TEST_F(SearchForms, TheDayBarAndTheYearChartAreDrawnOnTheFormsBackground) {
  tripperTimeView = 0;
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    StartIn({false, dpi});
    formtest::Open(kSelectionCriteriaFormId);
    formtest::Tap(kCritNew);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
    Rectangle day{}, year{};
    TripperWidgetAreas(&day, &year);
    for (const Rectangle& area : {day, year}) {
      int black = 0;
      for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) black += ScreenPixel(x, y) == 0;
      EXPECT_LT(4 * black, area.width * area.height) << area.x << "," << area.y << " mostly black";
    }
  }
}

// Switching between the list and the time view clears the page: the bottom
// row and the labels that stay shown are drawn again, both ways.
TEST_F(SearchForms, TheTimeViewButtonKeepsTheFormsControlsDrawn) {
  tripperTimeView = 0;
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  for (int view : {1, 0}) {
    formtest::Tap(kTripTimeView);
    ASSERT_EQ(tripperTimeView, view);
    for (int id : std::initializer_list<int>{kTripBack, kTripChart, kTripGoto, kTripLog, kTripListManager,
                                             kTripCriteria, kTripSlideShow, kTripEmpty, 140, 141, kTripMagLabel,
                                             kTripEyepieceLabel}) {
      EXPECT_GT(formtest::ColoursIn(id), 1) << "control " << id << " erased, " << (view ? "time view" : "list view");
    }
  }
  tripperTimeView = 0;
}

// The Sun, the Moon and the planets in the list where the sky has them: the
// entry's RA, Dec, Az, Alt and altitude at transit against PyEphem's
// topocentric places of date at Paris (make_list_places.py), with the
// corrections from the site: Mars low in the east, the Moon a few minutes
// after it set (a place precessed twice put Mars 20' off and the Moon up).
TEST_F(SearchForms, TheListsBodiesStandWhereTheSkyHasThem) {
  const struct {
    int body, year, month, day, hour, minute;
    double ra, dec, alt, az, transitAlt;
  } kPlaces[] = {
#include "list_places.inc"
  };
  for (const auto& p : kPlaces) {
    SCOPED_TRACE(p.body);
    SetClock({p.year, p.month, p.day, p.hour, p.minute, 0});
    UsePreset("lyon");
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "Paris");
    SetLocationLatitude(48.8566f);
    currentLocation.longitude = -2.3522f;
    currentLocation.height = 35;
    prefs.correctionMode = 2;  // topocentric, no refraction
    prefs.chartType = 2;       // the whole sky: the set Moon stays listed
    prefs.maxSelectedItems = 10;
    StartProgram();
    formtest::Open(kSelectionCriteriaFormId);
    formtest::Tap(kCritNew);
    ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
    const int row = ListRowOf(p.body == kBodyMars ? "Mars" : "Moon");
    ASSERT_GE(row, 0);
    formtest::TapRow(kTripList, row);
    // Within 2" of time, 20" of arc (the fields show whole seconds) and 1'
    // in altitude and azimuth; the transit altitude rounded to the degree.
    EXPECT_NEAR(HMSStrToHours(formtest::Text(kTripRa).c_str()), p.ra, 2.0 / 3600);
    EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripDec).c_str()), p.dec, 20.0 / 3600);
    EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripAlt).c_str()), p.alt, 1.0 / 60);
    EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripAz).c_str()), p.az, 1.0 / 60);
    EXPECT_EQ(formtest::Text(kTripTransitAlt), std::to_string(static_cast<int>(std::lround(p.transitAlt))) + "\xB0");
    StopProgram();
    ResetProgramState();
  }
}

// One magnitude for one object at one moment: Jupiter at Paris on
// 2026-12-13 at 22:58 (-2.26 by the planet's formula) read -2.2 on the
// chart's info bar, its list record's tenths cut, and -2.3 in the list.
TEST_F(SearchForms, TheChartAndTheListGiveJupiterOneMagnitude) {
  SetClock({2026, 12, 13, 21, 58, 0});
  std::snprintf(currentLocation.name, sizeof currentLocation.name, "Paris");
  SetLocationLatitude(48.8566f);
  currentLocation.longitude = -2.3522f;
  currentLocation.height = 35;
  prefs.chartType = 0;  // the sky map, centred on the list's entry
  prefs.maxSelectedItems = 10;
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  const int row = ListRowOf("Jupiter");
  ASSERT_GE(row, 0);
  formtest::TapRow(kTripList, row);
  const std::string listed = formtest::Text(kTripMag);
  BodyData jupiter{};
  ASSERT_TRUE(GetBodyData(&jupiter, kBodyJupiter, 2026, 12, 13, 22, 58, 0));
  char rounded[16];
  FormatDouble(rounded, sizeof rounded, BodyDisplayMagnitude(kBodyJupiter, &jupiter), 1);
  EXPECT_EQ(listed, rounded);
  formtest::Tap(kTripChart);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_EQ(chartObject.catalog, kCatPlanet);
  ASSERT_EQ(chartObject.number, kBodyJupiter);
  char line1[96], line2[96];
  FormatChartInfoLines(chartLst, &chartObject, line1, sizeof line1, line2, sizeof line2);
  const std::string place = line1;
  EXPECT_EQ(place.substr(place.rfind(' ') + 1), listed) << place;
}

// Pluto listed on the last afternoon its series covers, at Santiago (four
// hours west of UT): it stands in the list with its place, but its transit
// that evening falls on the first day past the series, so the altitude at
// transit shows "-", not a figure worked out from a place of zeros.
TEST_F(SearchForms, AnAltitudeAtTransitPastThePlanetsTheoryIsADash) {
  SetClock({2099, 12, 31, 16, 0, 0});  // 12:00 at Santiago
  UsePreset("santiago");
  prefs.chartType = 2;  // the whole sky: Pluto listed whether up or not
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  const int row = ListRowOf("Pluto");
  ASSERT_GE(row, 0);
  formtest::TapRow(kTripList, row);
  EXPECT_EQ(formtest::Text(kTripPositionLabel), "Position");
  EXPECT_NE(formtest::Text(kTripRa), "-");
  EXPECT_EQ(formtest::Text(kTripTransitAlt), "-");
}

// A comet and a minor planet in the list and on the chart where the sky has
// them: the solver gives their places on the equinox of the date, which were
// precessed a second time as if J2000 (20' off in 2027). The elements, the
// moment and PyEphem's places at Paris are in comet_places.csv
// (make_comet_places.py); the program's comet database holds only these two.
TEST_F(SearchForms, TheListsCometAndMinorPlanetStandWhereTheSkyHasThem) {
  const auto rows = ReadCsv(std::string(NOCT_SOURCE_DIR) + "/tests/mkdata/comet_places.csv");
  ASSERT_EQ(rows.size(), 2u);
  std::vector<uint8_t> bytes(rows.size() * kCometRecordSize, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    ASSERT_EQ(r.size(), 21u);
    CometRecord c;
    c.kind = static_cast<uint32_t>(std::stoi(r[1]));
    std::snprintf(c.name, sizeof c.name, "%s", r[0].c_str());
    c.perihelionYear = static_cast<int16_t>(std::stoi(r[2]));
    c.perihelionMonth = static_cast<int16_t>(std::stoi(r[3]));
    c.perihelionDay = std::stof(r[4]);
    c.q = std::stof(r[5]), c.e = std::stof(r[6]), c.incl = std::stof(r[7]);
    c.peri = std::stof(r[8]), c.node = std::stof(r[9]), c.h = std::stof(r[10]), c.g = std::stof(r[11]);
    CometRecordToBytes(c, bytes.data() + i * kCometRecordSize);
  }
  // The shipped files, the comet database replaced by the two.
  const std::string data = Path("home/data");
  std::filesystem::remove(data);
  std::filesystem::create_directory(data);
  for (const auto& e : std::filesystem::directory_iterator(RealData::home + "/data"))
    if (e.path().filename() != "noctivane_comet.ppc") std::filesystem::create_symlink(e.path(), data / e.path().filename());
  std::string error;
  ASSERT_TRUE(mkdata::WriteDatabase(data + "/noctivane_comet.ppc", "pl11", 24, kCometRecordSize, bytes, &error)) << error;

  const auto& first = rows[0];
  SetClock({std::stoi(first[12]), std::stoi(first[13]), std::stoi(first[14]), std::stoi(first[15]),
            std::stoi(first[16]), 0});
  std::snprintf(currentLocation.name, sizeof currentLocation.name, "Paris");
  SetLocationLatitude(48.8566f);
  currentLocation.longitude = -2.3522f;
  currentLocation.height = 35;
  prefs.correctionMode = 2;  // topocentric, no refraction
  prefs.chartType = 0;       // the sky map: both are up
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Pick(kCritCatalogTrigger, kCritCatalogList, RowStartingWith(kCritCatalogList, "Comet"));
  formtest::Tap(kCritNew);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  for (const auto& r : rows) {
    SCOPED_TRACE(r[0]);
    const int row = ListRowOf(r[0].c_str());
    ASSERT_GE(row, 0);
    formtest::TapRow(kTripList, row);
    // Within 1' (the solver leaves out light time, aberration and nutation,
    // under 0.5' here) and the fields' whole seconds.
    EXPECT_NEAR(HMSStrToHours(formtest::Text(kTripRa).c_str()), std::stod(r[17]), 4.0 / 3600);
    EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripDec).c_str()), std::stod(r[18]), 1.0 / 60);
    EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripAlt).c_str()), std::stod(r[19]), 1.0 / 60);
    EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripAz).c_str()), std::stod(r[20]), 1.0 / 60);
  }
  // The chart centred on the first says the same in its info line.
  formtest::TapRow(kTripList, ListRowOf(first[0].c_str()));
  formtest::Tap(kTripChart);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_EQ(chartObject.catalog, kCatComet);
  char line1[96], line2[96];
  FormatChartInfoLines(chartLst, &chartObject, line1, sizeof line1, line2, sizeof line2);
  char raText[32] = {}, decText[32] = {};
  ASSERT_EQ(std::sscanf(line1, "of date %31s %31s", raText, decText), 2) << line1;
  EXPECT_NEAR(HMSStrToHours(raText), std::stod(first[17]), 4.0 / 3600) << line1;
  EXPECT_NEAR(DMSStrToDeg(decText), std::stod(first[18]), 1.0 / 60) << line1;
  EXPECT_NEAR(centreAltitude, std::stod(first[19]), 1.0 / 60);
  EXPECT_NEAR(centreAzimuth, std::stod(first[20]), 1.0 / 60);
}

// A damaged star index met while the criteria form is being built (its
// catalog list opens each catalog's index) is said in a box over the whole
// form: the box's own message loop paints the form, and every list of it must
// be there by then.
TEST_F(SearchForms, ACatalogDamagedWhileTheCriteriaFormIsBuiltIsSaidOverTheWholeForm) {
  const std::string data = Path("home/data");
  std::filesystem::remove(data);
  std::filesystem::create_directory(data);
  const char* damaged = "noctivane_hip_110k_idx.ppc";
  for (const auto& e : std::filesystem::directory_iterator(RealData::home + "/data"))
    if (e.path().filename() != damaged) std::filesystem::create_symlink(e.path(), data / e.path().filename());
  {  // cut short: its header promises more records than follow
    std::ifstream in(RealData::home + "/data/" + damaged, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    std::ofstream(data + "/" + damaged, std::ios::binary).write(bytes.data(), 4096);
  }
  StartProgram();
  const int reports = InternalReportCount();
  platform::SetMessageBoxHandler([](const char* title, const char* text, platform::BoxButtons buttons) {
    // The form under the box is whole when the box comes.
    HWND form = GetActiveForm();
    EXPECT_TRUE(form == nullptr || GetActiveFormId() != kSelectionCriteriaFormId ||
                GetPopupCtl(form, kCritConstTrigger) != nullptr)
        << "a box over a criteria form without its lists";
    return platform::WindowedMessageBox(title, text, buttons);
  });
  formtest::Open(kSelectionCriteriaFormId);
  RunUntilIdle();
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(InternalReportCount(), reports) << "a list of the criteria form was set before it was made";
  EXPECT_EQ(GetActiveFormId(), kSelectionCriteriaFormId);
  EXPECT_GT(GetListItemCount(kCritConstList), 80);
}

TEST_F(SearchForms, Screenshots) {
  formtest::Screenshot("criteria", "form", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kSelectionCriteriaFormId);
  });
  formtest::Screenshot("tripper", "list", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    tripperTimeView = 0;
    StartIn(mode);
    formtest::Open(kSelectionCriteriaFormId);
    formtest::Tap(kCritNew);
    RunUntilIdle();
    shoot("list");
    formtest::Tap(kTripTimeView);
    RunUntilIdle();
    shoot("time");
  });
  tripperTimeView = 0;
}

}  // namespace

namespace {

TEST(TripperTexts, SizesPeriodsShowerDatesAndTimeViewColours) {
  char out[kTripTextSize];
  FormatTripperSize(out, 12.5f, 6.25f, 0);
  EXPECT_STREQ(out, "12'30x6'15");
  FormatTripperSize(out, 0.5f, 0.5f, 1);
  EXPECT_STREQ(out, "0'30");
  FormatTripperSize(out, 8.8f / 60, 8.8f / 60, 1);  // Mars' 8.8", rounded
  EXPECT_STREQ(out, "0'09");
  FormatTripperSize(out, 5.9999f, 59.99f / 60, 0);
  EXPECT_STREQ(out, "6'00x1'00");
  FormatCometPeriod(out, 33, 8.0f);
  EXPECT_STREQ(out, "3.3 years");
  FormatCometPeriod(out, 0, 8.0f);
  EXPECT_STREQ(out, "-");
  FormatShowerDate(out, 0, 0);
  EXPECT_STREQ(out, "Var.");
  FormatShowerDate(out, 4, 2);
  EXPECT_STREQ(out, "04-Feb");
  const struct {
    int part, r, g, b, level;
  } colours[] = {{kTimeTwilight, 60, 60, 120, 120}, {kTimeDark, 0, 0, 30, 30}, {kTimeBar, 240, 240, 255, 100},
                 {kTimeGrid, 100, 100, 100, 200}};
  for (const auto& c : colours) {
    const RgbColor day = TimeViewColor(c.part, 0), night = TimeViewColor(c.part, 255);
    EXPECT_EQ(day.red, c.r);
    EXPECT_EQ(day.green, c.g);
    EXPECT_EQ(day.blue, c.b);
    EXPECT_EQ(night.red, c.level);
    EXPECT_EQ(night.green, 0);
  }
}

}  // namespace

