// The observer log form worked through the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/arrays.h"
#include "state/getters.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/obslog.h"
#include "assist/ui/obslog_form.h"
#include "astro/numtext.h"
#include "catalog/images.h"
#include "catalog/selection.h"
#include "chart/chartform.h"
#include "drawing/colors.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/win/win.h"
#include "tests/assistui/obslog_fixture.h"
#include "tests/support/forms/ui_fixture.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class ObsLogFormTest : public AssistFormTest {
 protected:
  // The log form's globals outlive a test, so TearDown restores them: mode 0 and the last-save
  // memory, with the visual limit reset to -1 rather than 0. Without this, a later New would
  // repeat an earlier test's filter, seeing or limit.
  void TearDown() override {
    obsLogMode = 0;
    obsLogReturnBack = 0;
    obsLogLastTransparency = obsLogLastSeeing = obsLogLastEyepiece = 0;
    obsLogLastVisualLimit = -1;
    obsLogLastFilter[0] = '\0';
    AssistFormTest::TearDown();
  }
  // The program started at the given dpi by day, on a new log's form.
  void OpenANewLogIn(int dpi) {
    StartIn({false, dpi});
    formtest::Tap(homeObserverLog);
    // Mode is forced to 0, the list mode the tests see after Close or Save, so the New tap always
    // starts from the same state and leads to mode 2.
    obsLogMode = 0;
    formtest::Tap(kObsLogNew);
  }
  static bool Visible(int id) {
    HWND c = formtest::Control(id);
    return c != nullptr && IsWindowVisible(c);
  }
  // Only names longer than four characters that end in ".log" count, so an export such as
  // logs_1.txt is left out; the order is the one ListFolder gives.
  std::vector<std::string> LogFiles() {
    std::vector<std::string> r;
    for (const std::string& f : ListFolder(Path("home/userlogs")))
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".log") == 0) r.push_back(f);
    return r;
  }
  // Returns the index of the listed file with exactly this name, or -1 when no row matches.
  static int Row(const std::string& name) {
    for (int i = 0; i < obsLogFileList.count; ++i)
      if (ObsLogListedName(i) == name) return i;
    return -1;
  }
  // Selecting a row alone opens nothing; the Edit tap loads the selected log, which the tests then
  // see in mode 3.
  static void ChooseRow(int row) {
    SetListSelection(kObsLogList, row);
    formtest::Tap(kObsLogEdit);
  }
  // The field's entry box with its text typed key by key, as a user does:
  // the old text goes with End and Backspaces, OK closes the box.
  static void TypeKeys(int field, const std::string& text) {
    HWND form = GetActiveForm();
    bool boxSeen = false;
    // The probe runs while a modal window is up and acts only on a window other than the form that
    // holds control 137, the entry box's text field.
    uitest::ModalProbe probe([&] {
      HWND box = GetActiveWindow();
      if (box == nullptr || box == form || GetDlgItem(box, 137) == nullptr) return;
      boxSeen = true;
      InjectTapOn(GetDlgItem(box, 137));
      InjectKey(VK_END);
      // Three hundred backspaces after End clear any earlier text, longer than the 287 characters
      // the comment box keeps.
      for (int i = 0; i < 300; ++i) InjectKey(VK_BACK);
      InjectText(text.c_str());
      InjectTapOn(GetDlgItem(box, IDOK));
    });
    // The tap opens the modal entry box; RunUntilIdle lets the probe type and close it before the
    // expectation checks that a box was seen at all.
    InjectTapOn(formtest::Control(field));
    RunUntilIdle();
    EXPECT_TRUE(boxSeen) << "no text entry box for field " << field;
  }
  // The list row is set before the command is sent, so the form reads the new choice; the
  // command's low word names the trigger and its high word the list.
  static void Choose(int trigger, int list, int row) {
    SetListSelection(list, row);
    SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(trigger, list), 0);
    RunUntilIdle();
  }
};

}  // namespace

// From home the form opens on the list with Save hidden; from the chart's log button it opens
// straight on a new log (mode 2), and Cancel goes back to the chart, not home.
TEST_F(ObsLogFormTest, HomeShowsTheListAndTheChartsButtonOpensANewLogThatReturns) {
  StartProgram();
  formtest::Tap(homeObserverLog);
  ASSERT_EQ(GetActiveFormId(), kObserverLogFormId);
  EXPECT_TRUE(Visible(kObsLogList));
  EXPECT_TRUE(Visible(kObsLogMemo));
  EXPECT_FALSE(Visible(kObsLogSave));
  formtest::Tap(kObsLogClose);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);

  formtest::Open(kSkyChartFormId);
  formtest::Tap(chartLogButton);
  ASSERT_EQ(GetActiveFormId(), kObserverLogFormId);
  EXPECT_EQ(obsLogMode, 2);
  EXPECT_TRUE(Visible(kObsLogSave));
  EXPECT_FALSE(Visible(kObsLogList));
  formtest::Tap(kObsLogCancel);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(obsLogMode, 0);
  // The form opened again from home shows the list; the stop frees the record.
  EXPECT_NE(obsLogRecord, nullptr);
  StopProgram();
  EXPECT_EQ(obsLogRecord, nullptr);
}

TEST_F(ObsLogFormTest, ANewLogIsFilledFromTheSkyAndRepeatsTheLastSave) {
  SetClock({2024, 3, 5, 20, 59, 0});  // 21:59 at Lyon
  StartProgram();
  formtest::Tap(homeObserverLog);
  formtest::Tap(kObsLogNew);
  ASSERT_EQ(obsLogMode, 2);
  EXPECT_EQ(formtest::Text(kObsLogObject), "");
  EXPECT_EQ(formtest::Text(kObsLogLocation), "Lyon");
  EXPECT_EQ(formtest::Text(kObsLogScope), std::to_string(GetApertureMm()) + "mm");
  EXPECT_EQ(formtest::Text(kObsLogFilter), "None");
  EXPECT_EQ(formtest::Text(kObsLogTime), "21:59 LT");  // the place's local time, and it says so
  SkyBrightnessRecord sky{};
  SkyBrightnessLimit(&sky, 2024, 3, 5, 21, 59);
  char limit[kFormatDoubleSize];
  // The expected limit is cut, not rounded, to one decimal: a limit of 5.47 gives 54, then 5.4.
  FormatDouble(limit, sizeof limit, static_cast<int>(sky.visualLimit * 10.0) * 0.1, 1);
  EXPECT_EQ(formtest::Text(kObsLogVisualLimit), limit);
  // The Moon for the whole hour, 21 h.
  int age = 0;
  // The phase is taken at 21.0 rather than 21:59, and the percentage is truncated, so 0.237 would
  // be 23.
  EXPECT_EQ(obsLogRecord->moonPercent, static_cast<int>(MoonPhase(2024, 3, 5, 21.0, &age) * 100.0));
  EXPECT_LT(obsLogRecord->sunAltitude, -10);

  formtest::Type(kObsLogObject, "M42");
  formtest::Type(kObsLogFilter, "UHC");
  formtest::Type(kObsLogVisualLimit, "5.4");
  Choose(kObsLogTransparencyTrigger, kObsLogTransparencyList, 1);
  Choose(kObsLogSeeingTrigger, kObsLogSeeingList, 2);
  formtest::Tap(kObsLogSave);
  ASSERT_EQ(obsLogMode, 0);
  // The saved file takes the object's name in lower case: "M42" becomes m42.log.
  EXPECT_EQ(LogFiles(), std::vector<std::string>{"m42.log"});

  // A second new log starts with an empty object but repeats the filter, visual limit,
  // transparency and seeing of the last save; choices[0] stays 0.
  formtest::Tap(kObsLogNew);
  EXPECT_EQ(formtest::Text(kObsLogObject), "");
  EXPECT_EQ(formtest::Text(kObsLogFilter), "UHC");
  EXPECT_EQ(formtest::Text(kObsLogVisualLimit), "5.4");
  EXPECT_EQ(GetListSelection(kObsLogTransparencyList), 1);
  EXPECT_EQ(GetListSelection(kObsLogSeeingList), 2);
  EXPECT_EQ(obsLogRecord->choices[0], 0);
}

TEST_F(ObsLogFormTest, ASelectionEntryGivesTheObjectAndTheClockRefillsOnlyANewLog) {
  StartProgram();
  ASSERT_EQ(AllocSelection(), 1);
  SelectionRecord& e = selectionPtr[0];
  e = SelectionRecord{};
  std::strcpy(e.label, "NGC 2392");
  e.kind = 5;
  // A catalog magnitude of 84 is expected on the log as 8.
  e.magnitude = 84;
  e.ra = 7.48f;
  e.dec = 20.9f;
  // One selection record, listed and current, is what New picks up as the log's object.
  selectionListIndexPtr[0] = 0;
  selectionRecordCount = 1;
  selectionListCount = 1;
  currentSelection = 0;
  formtest::Tap(homeObserverLog);
  formtest::Tap(kObsLogNew);
  EXPECT_EQ(formtest::Text(kObsLogObject), "NGC 2392");
  EXPECT_EQ(obsLogRecord->magnitude, 8);
  EXPECT_EQ(obsLogRecord->kind, 5);
  EXPECT_FLOAT_EQ(obsLogRecord->ra, 7.48f);

  // A new date starts the new log afresh.
  formtest::Type(kObsLogFilter, "Red");
  UseManualClock({2024, 6, 20, 22, 10, 0}, 5000000);  // 23:10 at Lyon
  // With the date moved, Now on a new log refills it from scratch, so the typed filter "Red" falls
  // back to None.
  formtest::Tap(kObsLogNow);
  EXPECT_EQ(formtest::Text(kObsLogTime), "23:10 LT");
  EXPECT_EQ(formtest::Text(kObsLogFilter), "None");
  formtest::Tap(kObsLogSave);

  // An edited log keeps its object, whatever the current entry, and takes
  // the new date into the file.
  std::strcpy(selectionPtr[0].label, "M 97");
  // The list is reread so the file just saved, "ngc 2392.log" with its space kept, can be found by
  // name.
  ObsLogListFiles();
  ChooseRow(Row("ngc 2392.log"));
  ASSERT_EQ(obsLogMode, 3);
  EXPECT_EQ(formtest::Text(kObsLogObject), "NGC 2392");
  UseManualClock({2024, 7, 1, 0, 5, 0}, 6000000);
  formtest::Tap(kObsLogNow);
  EXPECT_EQ(formtest::Text(kObsLogTime), "01:05 LT");
  EXPECT_EQ(formtest::Text(kObsLogObject), "NGC 2392");
  formtest::Type(kObsLogComments, "ring");
  formtest::Tap(kObsLogSave);
  ObsLogListFiles();
  ChooseRow(Row("ngc 2392.log"));
  // The reopened file holds the date and hour that Now put in before the save.
  EXPECT_EQ(obsLogRecord->month, 7);
  EXPECT_EQ(obsLogRecord->hour, 1);
  EXPECT_STREQ(obsLogRecord->logText, "ring");
}

TEST_F(ObsLogFormTest, TheShotsLinkNamesThePictureOfTheDayAndObject) {
  StartProgram();
  formtest::Tap(homeObserverLog);
  formtest::Tap(kObsLogNew);
  formtest::ClearAlerts();
  formtest::Tap(kObsLogShots);
  // Shots with no object name only alerts, naming no picture.
  EXPECT_TRUE(formtest::AlertShown("You should type an object (or event) name\n"));
  char date[kDateTextSize];
  FormatDate(date, sizeof date, 15, 12, 2013);  // in the device's date order
  SetField(kObsLogDate, date);
  // The picture name joins the date as year, month, day with the object's text up to the comma:
  // "M42, Orion" on 15 December 2013 gives 20131215M42.jpg.
  formtest::Type(kObsLogObject, "M42, Orion");
  formtest::Tap(kObsLogShots);
  EXPECT_TRUE(formtest::AlertShown(
      "20131215M42.jpg\nfile should be stored in shots/ folder to be linked to this observation log."));
  // The image path lowers the name and puts it under the shots folder with a backslash.
  EXPECT_EQ(ObjectImagePath("20131215M42", 1, 0), "shots\\20131215m42.jpg");
}

TEST_F(ObsLogFormTest, AUserMakesRenamesExportsAndDeletesALog) {
  StartProgram();
  formtest::Tap(homeObserverLog);
  formtest::ClearAlerts();
  // Delete with no row chosen alerts and removes nothing.
  formtest::Tap(kObsLogDelete);
  EXPECT_TRUE(formtest::AlertShown("Please select an observation log.\n"));

  formtest::Tap(kObsLogNew);
  formtest::Type(kObsLogObject, "M13");
  formtest::Type(kObsLogComments, "resolved; many stars");
  formtest::Tap(kObsLogSave);
  ASSERT_EQ(obsLogFileList.count, 1);
  ChooseRow(0);
  ASSERT_EQ(obsLogMode, 3);
  EXPECT_EQ(formtest::Text(kObsLogObject), "M13");
  // Saving an edited log under a new object name renames its file, so only "m 13.log" remains.
  formtest::Type(kObsLogObject, "M 13");
  formtest::Tap(kObsLogSave);
  EXPECT_EQ(LogFiles(), std::vector<std::string>{"m 13.log"});

  formtest::ClearAlerts();
  // The answer is queued before the tap because the confirmation box is modal.
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kObsLogMemo);
  EXPECT_TRUE(formtest::AlertShown("1 Observer log exported to userlogs/logs_1.txt.\n"));
  EXPECT_TRUE(fs::exists(Path("home/userlogs/logs_1.txt")));

  formtest::Tap(kObsLogNew);
  formtest::Type(kObsLogObject, "M92");
  formtest::Tap(kObsLogSave);
  ASSERT_EQ(obsLogFileList.count, 2);
  // The trash icon asks first: No keeps the log, Yes deletes it.
  SetListSelection(kObsLogList, Row("m 13.log"));
  formtest::ClearAlerts();
  formtest::Answer(BoxAnswer::No);
  formtest::Tap(kObsLogDelete);
  EXPECT_TRUE(formtest::AlertShown("Delete this observer log?\nm 13.log"))
      << ::testing::PrintToString(formtest::Alerts());
  EXPECT_EQ(LogFiles(), (std::vector<std::string>{"m 13.log", "m92.log"}));
  // The row is selected again before the second delete, the one answered Yes.
  SetListSelection(kObsLogList, Row("m 13.log"));
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kObsLogDelete);
  EXPECT_EQ(LogFiles(), std::vector<std::string>{"m92.log"});
  // The list is refreshed after the delete, leaving one row.
  EXPECT_EQ(GetListItemCount(kObsLogList), 1);
  // A second delete has no row chosen.
  formtest::ClearAlerts();
  // After the delete no row stays selected, so a second delete alerts again and removes nothing.
  formtest::Tap(kObsLogDelete);
  EXPECT_TRUE(formtest::AlertShown("Please select an observation log.\n"));
  EXPECT_EQ(LogFiles(), std::vector<std::string>{"m92.log"});
}

// A new log at 96 and 192 dpi: every label shows its whole text on one
// line, no two controls shown lie over each other, and the bottom row (close,
// save) sits in the screen's bottom band.
TEST_F(ObsLogFormTest, ANewLogShowsEveryLabelWholeAndItsRowsApart) {
  // Each pass restarts the program at that dpi, so the layout is checked at both scales.
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    OpenANewLogIn(dpi);
    std::vector<platform::HWND> shown;
    for (platform::HWND child : ChildrenOf(GetActiveForm()))
      if (platform::IsWindowVisible(child)) shown.push_back(child);
    for (platform::HWND child : shown) {
      const std::string text = platform::GetWindowTextString(child);
      // Only static labels with text are measured; other controls and empty labels are skipped.
      if (platform::GetClassName(child) != platform::kStaticClass || text.empty()) continue;
      platform::Dc* dc = platform::GetDC(child);
      ASSERT_NE(dc, nullptr);
      // The label's own font is selected into the DC so the measured width matches what is drawn.
      platform::SelectFont(dc, reinterpret_cast<platform::Font*>(platform::SendMessage(child, platform::WM_GETFONT, 0, 0)));
      const int width = platform::GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())).cx;
      platform::ReleaseDC(child, dc);
      EXPECT_LE(width, platform::RectWidth(platform::GetClientRect(child))) << text;
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        // Neighbours placed edge to edge in dialog units may share a pixel.
        const platform::Rect both =
            platform::IntersectRects(platform::GetWindowRect(shown[i]), platform::GetWindowRect(shown[j]));
        // An overlap one pixel wide or one pixel high is allowed; anything larger is reported with
        // both control ids.
        EXPECT_TRUE(platform::RectWidth(both) <= 1 || platform::RectHeight(both) <= 1)
            << platform::GetDlgCtrlID(shown[i]) << " over " << platform::GetDlgCtrlID(shown[j]);
      }
    const platform::Rect screen = platform::GetClientRect(GetActiveForm());
    for (int id : {kObsLogCancel, kObsLogSave}) {
      const platform::Rect r = platform::GetWindowRect(formtest::Control(id));
      // The bottom band is 22 units scaled by screenScaleY: 44 pixels when that scale is 2.
      EXPECT_GE(r.top, screen.bottom - static_cast<int>(22 * screenScaleY)) << id;
      EXPECT_LE(r.bottom, screen.bottom) << id;
    }
  }
}

// A comment of several lines is written on the comment box's ruled lines, at
// 96 and 192 dpi: no rule through or against a line of text, a rule under
// the last one.
TEST_F(ObsLogFormTest, ALongCommentKeepsItsLinesOnTheRules) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    OpenANewLogIn(dpi);
    formtest::Type(kObsLogComments,
                   "Bright core, dusty lanes to the south; a faint companion glimpsed with averted vision at 180x");
    // An empty string means no rule was found through or against a line of the comment.
    EXPECT_EQ(formtest::RulesAgainstText(kObsLogComments), "");
  }
}

TEST_F(ObsLogFormTest, Screens) {
  // Each lambda runs once per screen mode, starting the program afresh in that mode.
  formtest::Screenshot("obslog", "list", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    // The userlogs folder is created before the save writes the log the list shot shows.
    fs::create_directories(Path("home/userlogs"));
    formtest::Tap(homeObserverLog);
    formtest::Tap(kObsLogNew);
    formtest::Type(kObsLogObject, "M42");
    formtest::Tap(kObsLogSave);
  });
  formtest::Screenshot("obslog", "new", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Tap(homeObserverLog);
    obsLogMode = 0;
    formtest::Tap(kObsLogNew);
  });
  formtest::Screenshot("obslog", "edit", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    obsLogMode = 0;
    formtest::Tap(homeObserverLog);
    // The list is reread before its first row is opened for the edit shot.
    ObsLogListFiles();
    ChooseRow(0);
  });
}

TEST_F(ObsLogFormTest, ChoicesOutsideThePopupsReadAsNone) {
  StartProgram();
  // The record is built by hand with values no popup offers and written as the program's own
  // bytes, so only the form's reading of them is tested.
  ObserverLogRecord r{};
  r.ident = kObserverLogIdent;
  std::strcpy(r.objectName, "M57");
  r.year = 2024;
  r.month = 3;
  r.day = 5;
  r.transparency = 7;
  r.seeing = -5;
  r.choices[0] = 99;
  r.choices[1] = 3;
  r.choices[2] = 2;
  std::vector<uint8_t> bytes(kObserverLogRecordSize);
  ObserverLogRecordToBytes(r, bytes.data());
  fs::create_directories(Path("home/userlogs"));
  WriteFile(Path("home/userlogs/m57.log"), bytes);
  formtest::Tap(homeObserverLog);
  ChooseRow(0);
  ASSERT_EQ(obsLogMode, 3);
  // Transparency 7 and seeing -5 lie outside their popups and read as -1; choices[0] of 99 reads
  // as 0, while choices[1] and choices[2], at 3 and 2, read as -1.
  EXPECT_EQ(obsLogRecord->transparency, -1);
  EXPECT_EQ(obsLogRecord->seeing, -1);
  EXPECT_EQ(obsLogRecord->choices[0], 0);
  EXPECT_EQ(obsLogRecord->choices[1], -1);
  EXPECT_EQ(obsLogRecord->choices[2], -1);
  EXPECT_STREQ(GetPopupCtl(GetActiveForm(), kObsLogEyepieceTrigger)->label, "None");
  // Saved again, the choices stay none.
  formtest::Tap(kObsLogSave);
  ObsLogListFiles();
  ChooseRow(0);
  EXPECT_EQ(obsLogRecord->transparency, -1);
  EXPECT_EQ(obsLogRecord->choices[1], -1);
  EXPECT_EQ(obsLogRecord->choices[2], -1);
}

// Typed key by key: each box takes what the log holds, the log keeps every
// character typed there (Windows-1252 letters too), and a visual limit no sky
// has is refused before anything is written.
TEST_F(ObsLogFormTest, EachBoxTakesWhatTheLogHoldsAndTheLogKeepsItWhole) {
  OpenANewLogIn(96);
  // The Windows-1252 bytes for é and à must come back unchanged from the saved file.
  TypeKeys(kObsLogObject, "V\xE9nus \xE0 l'est");
  formtest::Tap(kObsLogSave);
  ASSERT_EQ(obsLogFileList.count, 1);
  ChooseRow(0);
  EXPECT_EQ(formtest::Text(kObsLogObject), "V\xE9nus \xE0 l'est");

  formtest::Tap(kObsLogCancel);
  formtest::Tap(kObsLogNew);
  // 22 characters for a name of at most 19.
  TypeKeys(kObsLogObject, "Jupiter; GRS, \"test\" \xE9");
  // The object box keeps 19 characters: the 22 typed lose the closing quote, the space and é.
  EXPECT_EQ(formtest::Text(kObsLogObject), "Jupiter; GRS, \"test");
  const std::string comment = std::string(250, 'c') + "; then \xE9\xE8\xB0 and more text after the end";
  TypeKeys(kObsLogComments, comment);
  // The comment box keeps the first 287 characters of the 250 c's and the text after them.
  EXPECT_EQ(formtest::Text(kObsLogComments), comment.substr(0, 287));
  TypeKeys(kObsLogScope, "Dobson 300/1500 f5 truss");
  TypeKeys(kObsLogLocation, "Plateau de Calern, observatoire");
  TypeKeys(kObsLogFilter, "Baader UHC-S 2 inch");
  formtest::Tap(kObsLogSave);
  ASSERT_EQ(obsLogFileList.count, 2);
  ChooseRow(Row("jupiter; grs, %22test.log"));  // the quote a file name may not hold, escaped
  ASSERT_EQ(obsLogMode, 3);
  EXPECT_EQ(formtest::Text(kObsLogObject), "Jupiter; GRS, \"test");
  EXPECT_EQ(formtest::Text(kObsLogComments), comment.substr(0, 287));
  // The scope keeps 19 characters, the location 29 and the filter 14, as checked below.
  EXPECT_EQ(formtest::Text(kObsLogScope), std::string("Dobson 300/1500 f5 truss").substr(0, 19));
  EXPECT_EQ(formtest::Text(kObsLogLocation), std::string("Plateau de Calern, observatoire").substr(0, 29));
  EXPECT_EQ(formtest::Text(kObsLogFilter), std::string("Baader UHC-S 2 inch").substr(0, 14));

  formtest::Tap(kObsLogCancel);
  formtest::Tap(kObsLogNew);
  TypeKeys(kObsLogObject, "M57");
  // "622222222" is far outside -30 to 30, so Save alerts and writes no file.
  TypeKeys(kObsLogVisualLimit, "622222222");
  formtest::ClearAlerts();
  formtest::Tap(kObsLogSave);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"The visual limit is out of range.\n"
                                                         "Please type a magnitude from -30 to 30."});
  EXPECT_EQ(LogFiles().size(), 2u);
  EXPECT_EQ(obsLogMode, 2);  // the log stays open to be mended
}
