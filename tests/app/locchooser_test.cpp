// The location database (its sign convention, reads, writes and the first-use
// copy) and the location chooser handing a place to the location form.
#include "app/locchooser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "catalog/dbfile.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/location_db.h"

using namespace platform;

namespace {

LocationRecord Place(const char* country, const char* town, float lat, float lonEast, int16_t zone) {
  LocationRecord r;
  snprintf(r.country, sizeof r.country, "%s", country);
  snprintf(r.town, sizeof r.town, "%s", town);
  r.latitude = lat;
  r.longitude = lonEast;
  r.gmtOffset = zone;
  return r;
}

class LocationChooserTest : public StandInHomeTest {
 protected:
  void SetUp() override {
    StandInHomeTest::SetUp();
    chosenLocationIndex = -1;
  }
  // data/noctivane_location.ppc with these records.
  void WriteDatabase(const std::vector<LocationRecord>& places) {
    WriteLocationDatabase(Path("home/data/noctivane_location.ppc"), places);
  }
  // The location form open on a stored place, then the chooser from its List.
  HWND OpenChooser(int dpi = 96, int night = 0) {
    LoadPrefsFromBytes(nullptr, 0);
    std::strcpy(currentLocation.name, "Lyon");
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 120;
    currentLocation.daylightSaving = 1;
    currentLocation.height = 170;
    currentLocation.temperature = 7;
    currentLocation.pressure = 990;
    currentLocation.humidity = 80;
    currentLocation.siteCondition = 2;
    std::memcpy(currentLocation.savedSlots[0].name, "Lyon", 5);
    currentLocation.savedSlots[0].latitude = 45.75f;
    currentLocation.savedSlots[0].longitude = -4.85f;
    currentLocation.savedSlots[0].gmtOffset = 120;
    currentLocation.savedSlots[0].daylightSaving = 1;
    currentLocation.savedSlots[0].height = 170;
    currentLocation.savedSlots[0].siteCondition = 2;
    prefs.decFormat = 2;
    prefs.nightMode = night;
    SavePrefs();
    StartHeadless(dpi);
    EXPECT_EQ(HeadlessProgramStart(), 1);
    locationSlotIndex = -1;
    SwitchToForm(kLocationFormId);
    RunUntilIdle();
    SendMessage(currentFormWnd, WM_COMMAND, kLocListButton, 0);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kLocationListFormId);
    return currentFormWnd;
  }
  static void ChooseRow(HWND form, int row) {
    SetListSelection(kLocListList, row);
    SendMessage(form, WM_COMMAND, kLocListList, 0);
    RunUntilIdle();
  }
  static std::string Field(HWND form, int id) { return GetWindowTextString(GetDlgItem(form, id)); }
};

std::vector<LocationRecord> Places() {
  return {Place("France", "Paris", 48.8567f, 2.35f, 60), Place("United States", "New York", 40.7167f, -74.0f, -300),
          Place("Australia", "Sydney", -33.8667f, 151.2f, 600)};
}

// The chooser in the real program, reached as a user does: the settings
// menu's Location, then its List.
class LocationListInProgram : public ProgramTest {
 protected:
  // In the order of the shipped list: by country.
  static std::vector<LocationRecord> World() {
    return {Place("Afghanistan", "Kabul", 34.5167f, 69.1833f, 270),   Place("Australia", "Sydney", -33.8667f, 151.2f, 600),
            Place("France", "Lyon", 45.75f, 4.85f, 60),                Place("France", "Paris", 48.85f, 2.35f, 60),
            Place("Kazakhstan", "Astana", 51.1667f, 71.4333f, 300),
            Place("Kiribati", "Betio", 1.36f, 172.93f, 720),           Place("Kiribati", "Paris", 1.93f, -157.48f, 840),          Place("Latvia", "Riga", 56.95f, 24.1f, 120),
            Place("Paraguay", "Asuncion", -25.2667f, -57.6667f, -240), Place("Syria", "Damascus", 33.5f, 36.3f, 120)};
  }
  void OpenList() {
    WriteLocationDatabase(Path("home/data/noctivane_location.ppc"), World());
    StartProgram();
    formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
    ASSERT_EQ(GetActiveFormId(), kLocationFormId);
    formtest::Tap(kLocListButton);
    ASSERT_EQ(GetActiveFormId(), kLocationListFormId);
  }
  static void Key(int key) {
    InjectKey(key);
    RunUntilIdle();
    AdvanceTime(100);
  }
};

}  // namespace

// The keys that move in a list move in the chooser from the start, before
// any tap on it, as they do after one: a row, a page, to an end.
TEST_F(LocationListInProgram, ListKeysWorkBeforeTheFirstTap) {
  OpenList();
  const struct {
    int key;
    int row;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1},  {VK_NEXT, 9},
               {VK_PRIOR, 0}, {VK_END, 9}, {VK_UP, 8},   {VK_HOME, 0}, {VK_DOWN, 1}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(chosenLocationIndex, s.row) << "key " << s.key;
    EXPECT_EQ(GetListSelection(kLocListList), s.row) << "key " << s.key;
  }
  EXPECT_EQ(formtest::Text(kLocListLatField), "33\xB0" "52'00 S");  // Sydney's
  formtest::Tap(kLocListOkButton);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Tap(kLocOkButton);
  EXPECT_STREQ(currentLocation.name, "Sydney");
}

// Typing in the chooser finds a place by its town as by its country (typed
// letters once went to the first country that began with them: "Paris" to
// Paraguay, "Sydney" to Syria).
TEST_F(LocationListInProgram, TypingFindsATownOrACountry) {
  OpenList();
  const struct {
    const char* typed;
    int row;
  } steps[] = {{"Paris", 3}, {"Sydney", 1}, {"Lyon", 2}, {"Kabul", 0},
               {"syria", 9}, {"Latvia", 7}, {"Astana", 4}, {"Paris", 3}};
  for (const auto& step : steps) {
    AdvanceTime(1500);  // a pause: the next letters start a new search
    InjectText(step.typed);
    RunUntilIdle();
    EXPECT_EQ(chosenLocationIndex, step.row) << step.typed;
  }
  formtest::Tap(kLocListOkButton);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Tap(kLocOkButton);
  EXPECT_STREQ(currentLocation.name, "Paris");
  EXPECT_NEAR(currentLocation.latitude, 48.85, 1e-3);
  EXPECT_NEAR(currentLocation.longitude, -2.35, 1e-3);
}

// A new word is looked for from the first row, whatever row is highlighted:
// with Betio of Kiribati highlighted, "Paris" finds the first Paris of the
// list (France's), not Paris of Kiribati, the next one from the highlight; "p"
// typed twice steps on to the next row with it. Escape leaves the list as it was:
// the place stays the one set before the list opened.
TEST_F(LocationListInProgram, ANewWordIsLookedForFromTheTopAndEscapeKeepsThePlace) {
  OpenList();
  const std::string before = currentLocation.name;
  InjectText("Kiribati");
  RunUntilIdle();
  ASSERT_EQ(chosenLocationIndex, 5);
  AdvanceTime(1500);
  InjectText("Paris");
  RunUntilIdle();
  EXPECT_EQ(chosenLocationIndex, 3);
  AdvanceTime(1500);
  InjectText("pp");
  RunUntilIdle();
  EXPECT_EQ(chosenLocationIndex, 6);  // Paris of Kiribati, the next row with a "P"
  Key(VK_ESCAPE);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Tap(kLocOkButton);
  EXPECT_EQ(std::string(currentLocation.name), before);
}

TEST_F(LocationChooserTest, DatabaseReadTurnsLongitudeWestPositive) {
  StartHeadless();
  WriteDatabase({Place("United Kingdom", "Somewhere", 51.5f, -2.35f, 0), Place("France", "Paris", 48.8567f, 2.35f, 60)});
  LocationRecord r;
  ASSERT_EQ(LocationDbRead(0, &r), 1);
  EXPECT_FLOAT_EQ(r.longitude, 2.35f);
  ASSERT_EQ(LocationDbRead(1, &r), 1);
  EXPECT_FLOAT_EQ(r.longitude, -2.35f);
  EXPECT_STREQ(r.town, "Paris");
  EXPECT_EQ(r.gmtOffset, 60);
  EXPECT_EQ(LocationDbRead(2, &r), 0);   // past the end
  EXPECT_EQ(LocationDbRead(-1, &r), 0);
  // The first open made the writable copy; later opens use it.
  const std::string copy = Path("home/usercatalogs/data/noctivane_location.ppc");
  EXPECT_TRUE(std::filesystem::exists(copy));
  std::filesystem::remove(Path("home/data/noctivane_location.ppc"));
  EXPECT_EQ(LocationDbRead(1, &r), 1);
  std::filesystem::remove(copy);
  EXPECT_EQ(LocationDbRead(0, &r), 0);  // no file at all
}

TEST_F(LocationChooserTest, ImportOperationsWriteAppendAndDelete) {
  StartHeadless();
  EXPECT_EQ(LocationDbOpen(""), -1);
  EXPECT_EQ(LocationDbOpen(nullptr), -1);
  ASSERT_EQ(DbFileCreate(0, "mine.ppc", kCreatorQRW1, kLocationDbType), 0);
  ASSERT_NE(LocationDbOpen("mine.ppc"), 0);
  const auto places = Places();
  for (const auto& p : places) EXPECT_EQ(LocationDbWriteRecord(kDbAppend, &p), 1);
  EXPECT_EQ(LocationDbNumRecords(), 3u);
  EXPECT_EQ(LocationDbDeleteRecord(0), 1);
  EXPECT_EQ(LocationDbNumRecords(), 2u);
  uint8_t bytes[kLocationRecordSize];
  ASSERT_EQ(DbReadRecord(&locationDbSlots, 0, bytes, kLocationRecordSize), 1);
  LocationRecord back;
  LocationRecordFromBytes(bytes, &back);
  EXPECT_STREQ(back.town, "New York");
  EXPECT_FLOAT_EQ(back.longitude, -74.0f);  // stored as given: east positive
  LocationDbClose();
}

TEST_F(LocationChooserTest, ChosenPlaceArrivesInTheLocationForm) {
  WriteDatabase({Place("United Kingdom", "Somewhere", 51.5f, -2.35f, 0), Place("France", "Paris", 48.8567f, 2.35f, 60)});
  HWND form = OpenChooser();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(locationRecordCount, 2);
  ChooseRow(form, 0);
  EXPECT_EQ(Field(form, kLocListLonField), "02\xB0" "21'00 W");
  EXPECT_EQ(Field(form, kLocListLatField), "51\xB0" "30'00 N");
  EXPECT_EQ(chosenLocationIndex, 0);
  SendMessage(form, WM_COMMAND, cmdTitleTap, 0);  // Done chooses
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  EXPECT_EQ(chosenLocationIndex, -1);  // consumed
  EXPECT_STREQ(currentLocation.name, "Somewhere");
  EXPECT_NEAR(currentLocation.longitude, 2.35, 1e-4);
  EXPECT_NEAR(currentLocation.latitude, 51.5, 1e-4);
  EXPECT_EQ(currentLocation.gmtOffset, 60);  // standard offset 0 plus the daylight hour
  EXPECT_EQ(currentLocation.height, 0);
  EXPECT_EQ(currentLocation.temperature, 7);
  EXPECT_EQ(currentLocation.pressure, 990);
  EXPECT_EQ(currentLocation.humidity, 80);
  EXPECT_EQ(currentLocation.siteCondition, 2);

  // Cancel on the location form puts back the place it was opened with.
  SendMessage(currentFormWnd, WM_COMMAND, kLocCancelButton, 0);
  RunUntilIdle();
  EXPECT_STREQ(currentLocation.name, "Lyon");
  EXPECT_FLOAT_EQ(currentLocation.longitude, -4.85f);
}

TEST_F(LocationChooserTest, CancelAndPageKeys) {
  WriteDatabase(Places());
  HWND form = OpenChooser();
  ChooseRow(form, 1);
  EXPECT_EQ(chosenLocationIndex, 1);
  // Page Down goes down a page (the whole short list: its last row), Page Up
  // up a page, the arrows a row; each row reached is chosen.
  const struct {
    int key;
    int row;
  } steps[] = {{VK_NEXT, 2}, {VK_PRIOR, 0}, {VK_DOWN, 1}, {VK_UP, 0}, {VK_UP, 0}, {VK_END, 2}, {VK_HOME, 0}};
  for (const auto& s : steps) {
    SendMessage(form, WM_KEYDOWN, static_cast<WPARAM>(s.key), 0);
    RunUntilIdle();
    EXPECT_EQ(chosenLocationIndex, s.row) << s.key;
  }
  SendMessage(form, WM_COMMAND, kLocListCancelButton, 0);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);
  EXPECT_STREQ(currentLocation.name, "Lyon");  // nothing chosen
}

// The world list is long: letters typed in it go to the first place whose row
// (country, then town) starts with them, and the place's coordinates follow.
TEST_F(LocationChooserTest, TypingInTheListGoesToThePlace) {
  WriteDatabase(Places());
  HWND form = OpenChooser();
  HWND list = GetDlgItem(form, kLocListList);
  InjectTapAt(list, 20, 2);  // the first row, and the focus
  RunUntilIdle();
  const struct {
    const char* typed;
    int row;
    const char* latitude;
  } steps[] = {{"uni", 1, "40\xB0" "43'00 N"}, {"AU", 2, "33\xB0" "52'00 S"}, {"f", 0, "48\xB0" "51'24 N"}};
  for (const auto& step : steps) {
    AdvanceTime(1500);
    InjectText(step.typed);
    RunUntilIdle();
    EXPECT_EQ(chosenLocationIndex, step.row) << step.typed;
    EXPECT_EQ(Field(form, kLocListLatField), step.latitude) << step.typed;
  }
}

TEST_F(LocationChooserTest, EmptyAndMissingDatabasesChooseNothing) {
  WriteDatabase({});
  HWND form = OpenChooser();
  EXPECT_EQ(locationRecordCount, 0);
  SendMessage(form, WM_KEYDOWN, 34, 0);
  SendMessage(form, WM_KEYDOWN, 33, 0);
  EXPECT_EQ(chosenLocationIndex, -1);
  SendMessage(form, WM_COMMAND, kLocListOkButton, 0);
  RunUntilIdle();
  EXPECT_STREQ(currentLocation.name, "Lyon");
  BindFormAsDrawTarget(nullptr);
  HeadlessProgramStop();
  HeadlessStop();
  headless_ = false;

  std::filesystem::remove_all(Path("home/data"));
  std::filesystem::remove_all(Path("home/usercatalogs"));
  OpenChooser();
  bool said = false;
  for (const auto& a : Alerts()) said = said || a == "Could not retrieve noctivane_location.ppc database.\n";
  EXPECT_TRUE(said);
  SendMessage(currentFormWnd, WM_COMMAND, kLocListOkButton, 0);
  RunUntilIdle();
  EXPECT_STREQ(currentLocation.name, "Lyon");
}

TEST_F(LocationChooserTest, Screenshots) {
  WriteDatabase(Places());
  formtest::Screenshot("locchooser", "list", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    HWND form = OpenChooser(mode.dpi, mode.night);
    ChooseRow(form, 2);
    shoot("list");
    BindFormAsDrawTarget(nullptr);
    HeadlessProgramStop();
    HeadlessStop();
    headless_ = false;
  });
}
