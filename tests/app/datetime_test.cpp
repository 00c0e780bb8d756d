// The date and time form run modally: the calendar, UT entry, the Julian date,
// time-only mode, Ok, Cancel and Now, and its screenshots.
#include "app/datetime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "state/globals.h"
#include "state/prefs.h"
#include "state/moment.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/startup.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

struct Moment {
  int year, month, day, hour, minute, second;
  bool operator==(const Moment&) const = default;
};

class DateTimeTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    currentLocation.gmtOffset = 0;
    dateTimeFormUT = 0;
    prefs.timeUpdate = 0;
    weekStartsSunday = 1;
  }
  void TearDown() override {
    dateTimeFormUT = 0;
    currentLocation.gmtOffset = 0;
    UiTest::TearDown();
  }

  // Runs the form modally on m; inside runs `inside` with the open dialog.
  // The dialog closes by Done when `inside` leaves it open.
  Moment Run(Moment m, const std::function<void(HWND)>& inside) {
    uitest::ModalProbe probe([&] {
      HWND form = GetActiveForm();
      ASSERT_NE(form, nullptr);
      ASSERT_EQ(GetDlgCtrlID(GetDlgItem(form, dtTitle)), dtTitle);
      RunUntilIdle();  // the first paint
      inside(form);
      if (IsWindow(form) && dateTimeFormModal && GetActiveForm() == form)
        SendMessage(form, WM_COMMAND, cmdTitleTap, 0);
    });
    DateTimeDialog(&m.year, &m.month, &m.day, &m.hour, &m.minute, &m.second);
    return m;
  }
  static std::string Text(HWND form, int id) { return GetWindowTextString(GetDlgItem(form, id)); }
  static void Choose(HWND form, int trigger, int list, int row) {
    SetListSelection(list, row);
    SendMessage(form, WM_COMMAND, MakeWParam(trigger, list), 0);
  }
  // The year list runs from 1885 (row 0) to 2099.
  static int YearRow(int year) { return year - 1885; }
  static void Press(HWND form, int id) { SendMessage(form, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // Screen point of calendar cell (row, column).
  static Point Cell(int row, int column) {
    const int sx = static_cast<int>(21 * screenScaleX), sy = static_cast<int>(24 * screenScaleY);
    return Point{dateTimeCalendarRect.x + static_cast<int>(2 * screenScaleX) + sx * column + sx / 2,
                 dateTimeCalendarRect.y + sy * row + sy};
  }
};

TEST_F(DateTimeTest, ALeapDayMovedToACommonYearBecomesThe28th) {
  const Moment out = Run({2024, 2, 29, 10, 20, 30}, [](HWND form) {
    EXPECT_EQ(Text(form, dtJdField), "2460369.930903");
    Choose(form, dtYearTrigger, dtYearList, YearRow(2023));
    EXPECT_EQ(dateTimeFormDay, 28);
    EXPECT_EQ(GetPopupCtl(form, dtDayTrigger)->count, 28);
    Choose(form, dtMonthTrigger, dtMonthList, 3);  // April keeps the 28th
    EXPECT_EQ(dateTimeFormDay, 28);
  });
  EXPECT_EQ(out, (Moment{2023, 4, 28, 10, 20, 30}));
  EXPECT_EQ(dateTimeFormModal, 0);
  EXPECT_EQ(controlRegistry.count, 0);  // every control released
  EXPECT_EQ(dateTimeCalendarBitmap, nullptr);
}

TEST_F(DateTimeTest, UtEntryShowsUtAndGivesLocalTimeBack) {
  currentLocation.gmtOffset = 120;
  dateTimeFormUT = 1;
  // Accepted: shown as UT on the last day of February, given back as local time.
  Moment out = Run({2024, 3, 1, 0, 30, 0}, [](HWND form) {
    EXPECT_EQ(dateTimeFormDay, 29);
    EXPECT_EQ(dateTimeFormMonth, 2);
    EXPECT_EQ(Text(form, dtHourField), "22");
    EXPECT_EQ(Text(form, dtMinuteField), "30");
    EXPECT_EQ(GetListSelection(dtHourPmList), 10);
    EXPECT_EQ(GetListSelection(dtHourAmList), -1);
  });
  EXPECT_EQ(out, (Moment{2024, 3, 1, 0, 30, 0}));
  // Ok converts once too.
  out = Run({2024, 3, 1, 0, 30, 0}, [](HWND form) { Press(form, dtOkButton); });
  EXPECT_EQ(out, (Moment{2024, 3, 1, 0, 30, 0}));
  // Cancel gives back the entry values whatever was chosen.
  out = Run({2024, 3, 1, 0, 30, 0}, [](HWND form) {
    Choose(form, dtYearTrigger, dtYearList, YearRow(1999));
    SetListSelection(dtMinuteList, 3);
    Press(form, dtMinuteList);
    Press(form, dtCancelButton);
  });
  EXPECT_EQ(out, (Moment{2024, 3, 1, 0, 30, 0}));
}

TEST_F(DateTimeTest, SwitchingToUtAndBackKeepsTheMoment) {
  currentLocation.gmtOffset = -300;
  const Moment out = Run({2023, 12, 31, 21, 15, 5}, [](HWND form) {
    Choose(form, dtModeTrigger, dtModeList, 1);
    EXPECT_EQ(dateTimeFormUT, 1);
    EXPECT_EQ(dateTimeFormYear, 2024);
    EXPECT_EQ(Text(form, dtHourField), "02");
    Choose(form, dtModeTrigger, dtModeList, 1);  // the current mode: nothing
    EXPECT_EQ(dateTimeFormHour, 2);
    Choose(form, dtModeTrigger, dtModeList, 0);
    EXPECT_EQ(dateTimeFormUT, 0);
  });
  EXPECT_EQ(out, (Moment{2023, 12, 31, 21, 15, 5}));
  // The mode is kept for the next opening.
  dateTimeFormUT = 1;
  Run({2023, 6, 1, 12, 0, 0}, [](HWND) { EXPECT_EQ(dateTimeFormHour, 17); });
}

// The form keeps to the years every body is worked out for: the planets'
// theory starts on 1694-08-08 (JD 2340000.5) and Pluto's series holds from
// 1885 to 2099. Earlier or later Julian dates are refused with the reason, and
// the year list runs from 1885 to 2099.
TEST_F(DateTimeTest, JulianDateEntryAndItsRange) {
  dateTimeFormUT = 1;
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"2451545.0", true},  {"2409542.4", false}, {"2488069.5", false}, {"abc", false},
               {"2409542.5", true},  {"2488069.4", true},  {"2340000.0", false}, {"1721057.5", false},
               {"2500000.0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearRecordedBoxes();
    const Moment out = Run({2010, 5, 6, 7, 8, 9}, [&](HWND form) {
      SetField(dtJdField, c.typed);
      Press(form, dtJdButton);
    });
    EXPECT_EQ(BoxShown("Invalid JD date\nThe dates go from 1885 to 2099, the years every planet and Pluto are "
                       "worked out for."),
              !c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(out, (Moment{2010, 5, 6, 7, 8, 9}));
    }
  }
  Run({2010, 5, 6, 7, 8, 9}, [](HWND form) {
    EXPECT_EQ(GetPopupCtl(form, dtYearTrigger)->count, 2099 - 1885 + 1);
    Choose(form, dtYearTrigger, dtYearList, 0);
    EXPECT_EQ(dateTimeFormYear, 1885);
    EXPECT_STREQ(GetPopupCtl(form, dtYearTrigger)->label, "1885");
  });
  // A date outside those years (a moment kept from before) opens at the clock's.
  Run({1700, 5, 6, 7, 8, 9}, [](HWND) { EXPECT_GE(dateTimeFormYear, 2000); });
  // In UT mode the Julian date is the shown moment: noon of 1 January 2000.
  currentLocation.gmtOffset = 60;
  const Moment out = Run({2010, 5, 6, 7, 8, 9}, [](HWND form) {
    SetField(dtJdField, "2451545.0");
    Press(form, dtJdButton);
    EXPECT_EQ((Moment{dateTimeFormYear, dateTimeFormMonth, dateTimeFormDay, dateTimeFormHour, dateTimeFormMinute,
                      dateTimeFormSecond}),
              (Moment{2000, 1, 1, 12, 0, 0}));
    EXPECT_EQ(Text(form, dtJdField), "2451545.000000");
  });
  EXPECT_EQ(out, (Moment{2000, 1, 1, 13, 0, 0}));  // local time at +60 minutes
  // In local mode the typed date is UT too.
  dateTimeFormUT = 0;
  const Moment local = Run({2010, 5, 6, 7, 8, 9}, [](HWND form) {
    SetField(dtJdField, "2451545.0");
    Press(form, dtJdButton);
    EXPECT_EQ(Text(form, dtJdField), "2451545.000000");
  });
  EXPECT_EQ(local, (Moment{2000, 1, 1, 13, 0, 0}));
}

TEST_F(DateTimeTest, CalendarTapsChooseADayOrNothing) {
  // October 2023 starts on a Sunday.
  const Moment out = Run({2023, 10, 15, 20, 0, 0}, [&](HWND form) {
    const Point first = Cell(0, 0);
    InjectTap(first.x, first.y);
    RunUntilIdle();
    EXPECT_EQ(dateTimeFormDay, 1);
    EXPECT_EQ(dateTimeDayRect.x, static_cast<int>(1 * screenScaleX));
    EXPECT_EQ(GetListSelection(dtDayList), 0);
    // Row 2, column 3: the 18th.
    Point p = Cell(2, 3);
    InjectTap(p.x, p.y);
    RunUntilIdle();
    EXPECT_EQ(dateTimeFormDay, 18);
    // The top 12 units (the week letters), right of the seventh column, and a
    // cell after the month's end choose nothing.
    const int sx = static_cast<int>(21 * screenScaleX);
    const Point misses[] = {{first.x, dateTimeCalendarRect.y + static_cast<int>(5 * screenScaleY)},
                            {dateTimeCalendarRect.x + static_cast<int>(2 * screenScaleX) + 7 * sx + 1, first.y},
                            Cell(4, 3)};
    for (const Point& m : misses) {
      EXPECT_EQ(DateTimeCalendarTap(m.x, m.y), 0) << m.x << "," << m.y;
      EXPECT_EQ(dateTimeFormDay, 18);
    }
    (void)form;
  });
  EXPECT_EQ(out.day, 18);
  // With weeks starting on Monday the Sunday 1st sits in column 6 of row 0.
  weekStartsSunday = 0;
  EXPECT_EQ(DateTimeCalendarColumn(2023, 10, 1), 6);
  const Moment monday = Run({2023, 10, 15, 20, 0, 0}, [&](HWND) {
    Point p = Cell(0, 6);
    InjectTap(p.x, p.y);
    RunUntilIdle();
    EXPECT_EQ(dateTimeFormDay, 1);
    p = Cell(1, 0);
    InjectTap(p.x, p.y);
    RunUntilIdle();
    EXPECT_EQ(dateTimeFormDay, 2);
  });
  EXPECT_EQ(monday.day, 2);
}

TEST_F(DateTimeTest, OkTakesTheTypedFieldsAndRefusesATimeOutOfRange) {
  Moment out = Run({2021, 1, 2, 3, 4, 5}, [](HWND form) {
    SetField(dtMinuteField, "75");
    Press(form, dtOkButton);
    EXPECT_TRUE(BoxShown("Invalid time\nHours go from 0 to 23, minutes and seconds from 0 to 59."));
    EXPECT_EQ(GetActiveForm(), form);  // still open
    // A date change redraws the field from the state: the 75 is gone.
    Choose(form, dtMonthTrigger, dtMonthList, 1);
    EXPECT_EQ(Text(form, dtMinuteField), "04");
    SetField(dtMinuteField, "59");
    SetField(dtSecondField, "58");
    Press(form, dtOkButton);
  });
  EXPECT_EQ(out, (Moment{2021, 2, 2, 3, 59, 58}));
  // Typed text counts only with Ok: Done takes the state.
  out = Run({2021, 1, 2, 3, 4, 5}, [](HWND) { SetField(dtMinuteField, "30"); });
  EXPECT_EQ(out, (Moment{2021, 1, 2, 3, 4, 5}));
}

// The box never changes where the program's time comes from: it answers its
// caller, and tells whether the answer was Now's moment.
TEST_F(DateTimeTest, NowThenCancelLeavesTheTimeModeAsItWas) {
  UseManualClock({2030, 7, 8, 9, 10, 11});
  prefs.timeUpdate = 1;
  Moment out = Run({2021, 1, 2, 3, 4, 5}, [](HWND form) {
    Press(form, dtNowButton);
    EXPECT_EQ(prefs.timeUpdate, 1);
    EXPECT_EQ(dateTimeFormYear, 2030);
    Press(form, dtCancelButton);
  });
  EXPECT_EQ(prefs.timeUpdate, 1);
  EXPECT_EQ(out, (Moment{2021, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(DateTimeDialogCancelled());
  EXPECT_FALSE(DateTimeDialogTookNow());
  // Accepting any date leaves the time's source as it was.
  prefs.timeUpdate = 0;
  out = Run({2021, 1, 2, 3, 4, 5}, [](HWND) {});
  EXPECT_EQ(prefs.timeUpdate, 0);
  EXPECT_FALSE(DateTimeDialogTookNow());
  // Now, accepted, gives the device's time, and says so.
  prefs.timeUpdate = 1;
  out = Run({2021, 1, 2, 3, 4, 5}, [](HWND form) { Press(form, dtNowButton); });
  EXPECT_EQ(out, (Moment{2030, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(DateTimeDialogTookNow());
  EXPECT_EQ(prefs.timeUpdate, 1);
  // A moment moved after Now is not Now's.
  out = Run({2021, 1, 2, 3, 4, 5}, [](HWND form) {
    Press(form, dtNowButton);
    Choose(form, dtMonthTrigger, dtMonthList, 1);
  });
  EXPECT_EQ(out.month, 2);
  EXPECT_FALSE(DateTimeDialogTookNow());
}

// The computer's clock keeps Universal Time; the form's Now is the site's
// local time (Paris, one hour east), and its UT mode shows the clock itself.
TEST_F(DateTimeTest, NowIsTheSitesLocalTimeAndUtModeShowsTheClock) {
  UseManualClock({2030, 7, 8, 23, 10, 11});
  currentLocation.gmtOffset = 60;
  Moment out = Run({2021, 1, 2, 3, 4, 5}, [](HWND form) {
    Press(form, dtNowButton);
    EXPECT_EQ(dateTimeFormDay, 9);
    EXPECT_EQ(dateTimeFormHour, 0);
    EXPECT_EQ(Text(form, dtHourField), "00");
    Choose(form, dtModeTrigger, dtModeList, 1);
    EXPECT_EQ(dateTimeFormDay, 8);
    EXPECT_EQ(Text(form, dtHourField), "23");
    EXPECT_EQ(Text(form, dtMinuteField), "10");
  });
  EXPECT_EQ(out, (Moment{2030, 7, 9, 0, 10, 11}));
  dateTimeFormUT = 0;
}

TEST_F(DateTimeTest, MoonPhasesAdvanceOneDayPerDay) {
  Run({2024, 1, 15, 12, 0, 0}, [](HWND) {
    // The full Moon of 25 January 2024 (index 7 is the full Moon).
    EXPECT_GE(dateTimeFormMoonPhase[24], 6);
    EXPECT_LE(dateTimeFormMoonPhase[24], 8);
    // New Moon on 11 January: index 0 or 12 around it.
    EXPECT_TRUE(dateTimeFormMoonPhase[10] <= 1 || dateTimeFormMoonPhase[10] == 12);
    for (int i = 0; i < 31; ++i) EXPECT_TRUE(dateTimeFormMoonPhase[i] >= 0 && dateTimeFormMoonPhase[i] <= 12);
  });
}

TEST_F(DateTimeTest, TheSwitcherOpensItAsAnOrdinaryForm) {
  InstallFrame();  // the frame registers its forms, as the program's start-up does
  SetProgramMoment(2022, 6, 30, 18, 45, 0);
  HWND form = CreateFormById(kDateTimeFormId);
  ASSERT_NE(form, nullptr);
  RunUntilIdle();
  EXPECT_EQ(currentFormWnd, form);
  EXPECT_EQ(dateTimeFormYear, 2022);
  EXPECT_EQ(formHistory[6], kDateTimeFormId);
  EXPECT_EQ(GetWindowTextString(GetDlgItem(form, dtTitle)), "DateTime");
  EXPECT_EQ(GetWindowTextString(GetDlgItem(form, dtHourField)), "18");
  SendMessage(form, WM_COMMAND, cmdCloseForm, 0);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_EQ(controlRegistry.count, 0);
  ResetFormHistory();
}

}  // namespace
