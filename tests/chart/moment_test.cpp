// The sky of the program's moment on every road a user takes to another
// moment or place: the chart opened again after a date set elsewhere, a list
// loaded from the list manager, the object information after the ephemeris
// assistant, a change of location, and the date and time form itself. The
// places are checked against PyEphem's apparent topocentric places of date at
// Sydney (data/moment_places_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/home.h"
#include "app/location.h"
#include "astro/altaz.h"
#include "astro/angletext.h"
#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "catalog/ui/listmanager.h"
#include "catalog/ui/tripper_form.h"
#include "catalog/tables.h"
#include "chart/chartform.h"
#include "chart/view.h"
#include "assist/objinfo.h"
#include "assist/ui/objinfo_form.h"
#include "catalog/object.h"
#include "chart_program_fixture.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

struct MomentPlace {
  int body, year, month, day, hour, minute;
  double ra, dec, alt, az;
  const char* constellation;
  double transitAlt;
};
const MomentPlace kMomentPlaces[] = {
#include "data/moment_places_reference.inc"
};

const MomentPlace& MomentPlaceOf(int body, int month, int day) {
  for (const MomentPlace& p : kMomentPlaces)
    if (p.body == body && p.month == month && p.day == day) return p;
  ADD_FAILURE() << "no reference for body " << body << " on " << month << "-" << day;
  return kMomentPlaces[0];
}

// The angle between two places of the sky, in degrees.
double MomentSeparation(double ra1Hours, double dec1, double ra2Hours, double dec2) {
  const double k = M_PI / 180.0;
  const double c = std::sin(dec1 * k) * std::sin(dec2 * k) +
                   std::cos(dec1 * k) * std::cos(dec2 * k) * std::cos((ra1Hours - ra2Hours) * 15.0 * k);
  return std::acos(std::min(1.0, std::max(-1.0, c))) / k;
}

const SelectionRecord* BodyRecord(int body) {
  for (int i = 0; i < selectionRecordCount; ++i)
    if (selectionPtr[i].catalog == kCatPlanet && selectionPtr[i].index == body) return &selectionPtr[i];
  return nullptr;
}

// The program at Sydney (eleven hours east of UT in December), its clock at
// 2026-12-13 12:00 UT, the chart showing the whole sky (every body listed,
// up or not).
class MomentTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetClock({2026, 12, 13, 12, 0, 0});
    UseSydney();
  }
  void UseSydney() {
    UsePreset("lyon");
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "Sydney");
    SetLocationLatitude(-33.8688f);
    currentLocation.longitude = -151.2093f;
    currentLocation.gmtOffset = 660;
    currentLocation.height = 0;
    int second = 0;
    GetLocalDateTime(&prefs.savedDateTime[0], &prefs.savedDateTime[1], &prefs.savedDateTime[2],
                     &prefs.savedDateTime[3], &prefs.savedDateTime[4], &second);
    prefs.chartType = 2;
  }
  // The home form's clock button: the date and time box, worked inside by
  // `inside` on the open box, which then closes by Ok.
  static void SetDateOnHome(const std::function<void(HWND)>& inside) {
    ASSERT_EQ(GetActiveFormId(), kHomeFormId);
    uitest::ModalProbe probe([&] {
      HWND dialog = GetActiveForm();
      RunUntilIdle();
      inside(dialog);
      SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(dtOkButton), 0);
    });
    InjectTapOn(GetDlgItem(currentFormWnd, homeClock));
    RunUntilIdle();
  }
  // That day of the month at 23:00 (Sydney), set in the box.
  static void SetDayAtElevenPm(int day) {
    SetDateOnHome([day](HWND dialog) {
      ChooseIn(dialog, dtDayTrigger, dtDayList, day - 1);
      PressIn(dialog, dtHourPmList, 11);
      PressIn(dialog, dtMinuteList, 0);
    });
  }
  static void ChooseIn(HWND dialog, int trigger, int list, int row) {
    SetListSelection(list, row);
    SendMessage(dialog, WM_COMMAND, MakeWParam(trigger, list), 0);
  }
  static void PressIn(HWND dialog, int list, int row) {
    SetListSelection(list, row);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(list), 0);
  }
  // The body's place in the list and its altitude against the chart's own
  // sidereal time, against the reference: within 30" and 2'.
  static void ExpectBodyAt(int body, const MomentPlace& p) {
    const SelectionRecord* rec = BodyRecord(body);
    ASSERT_NE(rec, nullptr) << "body " << body << " not listed";
    EXPECT_LT(MomentSeparation(rec->ra, rec->dec, p.ra, p.dec) * 3600.0, 30.0)
        << "listed at " << rec->ra << "h " << rec->dec << " deg";
    float lst = 0;
    GetChartLst(&lst);
    EXPECT_NEAR(AltitudeFromEQ(lst, rec->ra, rec->dec, currentLocation.latitude), p.alt, 2.0 / 60);
  }
};

// Open the chart, leave it, set another day on the home form, open the chart
// again: the Sun and the Moon stand where the new moment has them, not where
// they stood when the list was made (the Moon on the horizon in Capricornus
// instead of 30 degrees up in Aries).
TEST_F(MomentTest, TheChartOpenedAgainAfterADateSetOnHomeShowsTheBodiesOfTheNewMoment) {
  StartProgram();
  formtest::Tap(homeSky);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_NE(BodyRecord(1), nullptr);
  formtest::Open(kHomeFormId);
  SetDayAtElevenPm(20);  // 12:00 UT
  ASSERT_EQ(curDay, 20);
  ASSERT_EQ(curHour, 23);
  formtest::Tap(homeSky);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ExpectBodyAt(1, MomentPlaceOf(1, 12, 20));
  ExpectBodyAt(0, MomentPlaceOf(0, 12, 20));
}

// A list saved on the 13th and loaded from the list manager once the program
// is at the 27th: its Moon stands where the 27th has it (Leo, not Capricornus
// where it stood when the list was saved), in its constellation, with the
// altitude of its own transit that day.
TEST_F(MomentTest, AListLoadedFromTheListManagerShowsTheBodiesOfTheProgramsMoment) {
  // The list's places are from the site whatever the Correction: here the
  // default, Geocentric (the Moon's would be most of a degree off).
  prefs.correctionMode = 0;
  StartProgram();
  formtest::Tap(homeSky);
  ASSERT_NE(BodyRecord(1), nullptr);
  SetListManagerPage(0);
  formtest::Open(kListManagerFormId);
  formtest::Type(kLmName, "trip");
  formtest::Tap(kLmSave);
  formtest::Open(kHomeFormId);
  SetDayAtElevenPm(27);  // 12:00 UT
  ASSERT_EQ(curDay, 27);
  formtest::Open(kListManagerFormId);
  SetListSelection(kLmList, 0);
  SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(kLmList), 0);
  RunUntilIdle();
  ASSERT_EQ(formtest::Text(kLmName), "trip");
  formtest::Tap(kLmLoad);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  int row = -1;
  for (int i = 0; i < selectionListCount; ++i)
    if (std::strcmp(selectionPtr[selectionListIndexPtr[i]].label, "Moon") == 0) row = i;
  ASSERT_GE(row, 0);
  formtest::TapRow(kTripList, row);
  const MomentPlace& p = MomentPlaceOf(1, 12, 27);
  EXPECT_NEAR(HMSStrToHours(formtest::Text(kTripRa).c_str()), p.ra, 2.0 / 3600);
  EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripDec).c_str()), p.dec, 20.0 / 3600);
  EXPECT_NEAR(DMSStrToDeg(formtest::Text(kTripAlt).c_str()), p.alt, 1.0 / 60);
  EXPECT_EQ(formtest::Text(kTripConst), p.constellation);
  EXPECT_EQ(formtest::Text(kTripTransitAlt), std::to_string(std::lround(p.transitAlt)) + "\xB0");
  // The chart opened on that list draws the Moon of the same moment.
  formtest::Open(kSkyChartFormId);
  ExpectBodyAt(1, p);
}

// The Moon's information page, then its rise and set table, then Escape: the
// page shows the Moon again, on the planets' page, at the same moment (not the
// table's object as a Finder choice, with a "?" picture and a place from the
// centre of the Earth).
TEST_F(MomentTest, ObjectInfoShowsTheSameMoonAtTheSameMomentAfterTheEphemerisTable) {
  SetClock({2026, 12, 14, 11, 25, 0});
  UseSydney();
  prefs.correctionMode = 2;
  StartProgram();
  formtest::Tap(homeSky);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  int row = -1;
  for (int i = 0; i < selectionListCount; ++i)
    if (GetSelectionItem(i) >= 0 && selectionPtr[GetSelectionItem(i)].catalog == kCatPlanet &&
        selectionPtr[GetSelectionItem(i)].index == 1)
      row = i;
  ASSERT_GE(row, 0);
  ChooseIn(currentFormWnd, chartObjTrigger, chartObjList, row);
  RunUntilIdle();
  formtest::Tap(chartInfoButton);
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  // The page shown (the Finder's while an object is chosen there), the entry
  // and its place.
  struct Shown {
    int page;
    std::string object, ra, dec, alt;
  };
  auto shown = [] {
    return Shown{IsObjectSelected() ? static_cast<int>(objInfoFinder) : objInfoPage, objInfoName,
                 formtest::Text(kObjInfoRaField), formtest::Text(kObjInfoDecField), formtest::Text(kObjInfoAltField)};
  };
  const Shown before = shown();
  EXPECT_EQ(before.page, objInfoPlanets);
  EXPECT_EQ(before.object, "Moon");
  const MomentPlace& p = MomentPlaceOf(1, 12, 14);
  EXPECT_NEAR(HMSStrToHours(before.ra.c_str()), p.ra, 2.0 / 3600);
  EXPECT_NEAR(DMSStrToDeg(before.dec.c_str()), p.dec, 20.0 / 3600);
  EXPECT_NEAR(DMSStrToDeg(before.alt.c_str()), p.alt, 2.0 / 60);

  formtest::Tap(kObjInfoRiseSetButton);
  ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
  SendMessage(currentFormWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  const Shown after = shown();
  EXPECT_EQ(after.page, before.page);
  EXPECT_EQ(after.object, "Moon");
  EXPECT_EQ(after.ra, before.ra);
  EXPECT_EQ(after.dec, before.dec);
  EXPECT_EQ(after.alt, before.alt);
  EXPECT_EQ(curHour, 22);
  EXPECT_EQ(curMinute, 25);
}

// At 11:25 UT a Paris observer types Sydney's place and zone: the program's
// time, the clock's (the date box accepted unchanged leaves it so), stays the
// same instant and reads in Sydney's zone (22:25, not 12:25), and the chart
// follows. A time set by hand to another moment keeps its local reading.
TEST_F(MomentTest, AnotherPlaceKeepsTheClocksInstantAndAHandSetTimesReading) {
  for (const bool byHand : {false, true}) {
    SCOPED_TRACE(byHand ? "time set by hand" : "the clock's time");
    SetClock({2026, 12, 14, 11, 25, 0});
    UsePreset("lyon");
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "Paris");
    SetLocationLatitude(48.8566f);
    currentLocation.longitude = -2.3522f;
    currentLocation.height = 0;
    int second = 0;
    GetLocalDateTime(&prefs.savedDateTime[0], &prefs.savedDateTime[1], &prefs.savedDateTime[2],
                     &prefs.savedDateTime[3], &prefs.savedDateTime[4], &second);
    prefs.chartType = 2;
    prefs.correctionMode = 2;
    StartProgram();
    ASSERT_EQ(curHour, 12);
    if (byHand) {
      // 09:25 the same day, set in the date and time box.
      SetDateOnHome([](HWND dialog) { PressIn(dialog, dtHourAmList, 9); });
      ASSERT_EQ(prefs.timeUpdate, 1);
      ASSERT_EQ(curHour, 9);
    } else {
      // Accepting the box unchanged leaves the time the clock's.
      SetDateOnHome([](HWND) {});
      ASSERT_EQ(prefs.timeUpdate, 0);
    }
    formtest::Tap(homeSky);
    formtest::Open(kLocationFormId);
    formtest::Type(kLocNameField, "Sydney");
    formtest::Type(kLocLatField, "33\xB0" "52'08 S");
    formtest::Type(kLocLonField, "151\xB0" "12'33 E");
    formtest::Type(kLocGmtField, "660");
    formtest::Tap(kLocOkButton);
    // Back on the chart it was opened from.
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    ASSERT_EQ(currentLocation.gmtOffset, 660);
    EXPECT_EQ(curDay, 14);
    EXPECT_EQ(curHour, byHand ? 9 : 22);
    EXPECT_EQ(curMinute, 25);
    // The chart draws the Moon of that instant at Sydney.
    if (!byHand) ExpectBodyAt(1, MomentPlaceOf(1, 12, 14));
    StopProgram();
    ResetProgramState();
  }
}

// The date and time box after Now: a day and an hour chosen next are kept by
// Ok (the clock does not read them over), and a minute typed into its field
// shows at once in the minute list and the Julian date.
TEST_F(MomentTest, TheDateBoxKeepsWhatIsChosenAfterNowAndShowsTypedMinutes) {
  StartProgram();
  // The clock: 2026-12-13 23:00:00 at Sydney. Now, then the 20th at 21h.
  SetDateOnHome([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(dtNowButton), 0);
    ChooseIn(dialog, dtDayTrigger, dtDayList, 19);
    PressIn(dialog, dtHourPmList, 9);
  });
  EXPECT_EQ(curDay, 20);
  EXPECT_EQ(curHour, 21);
  EXPECT_EQ(prefs.timeUpdate, 1);
  // Now alone, accepted: the clock's time again.
  SetDateOnHome([](HWND dialog) { SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(dtNowButton), 0); });
  EXPECT_EQ(curDay, 13);
  EXPECT_EQ(curHour, 23);
  EXPECT_EQ(prefs.timeUpdate, 0);

  // 22:58 typed on the 20th: 2026-12-20 11:58 UT is JD 2461394.998611
  // (PyEphem; the list's 22:50 would be .993056).
  std::string jd;
  int minuteRow = -1;
  SetDateOnHome([&](HWND dialog) {
    ChooseIn(dialog, dtDayTrigger, dtDayList, 19);
    PressIn(dialog, dtHourPmList, 10);
    PressIn(dialog, dtMinuteList, 10);  // 22:50
    formtest::Type(dtMinuteField, "58");
    jd = GetWindowTextString(GetDlgItem(dialog, dtJdField));
    minuteRow = GetListSelection(dtMinuteList);
  });
  EXPECT_EQ(jd, "2461394.998611");
  EXPECT_EQ(minuteRow, 11);  // the row of 55 to 59
  EXPECT_EQ(curHour, 22);
  EXPECT_EQ(curMinute, 58);
}

}  // namespace
