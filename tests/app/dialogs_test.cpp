// Alerts, the Yes/No wrappers, the three modal boxes driven by scripted taps
// from inside their loops, their screenshots, and the field help texts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/controls.h"
#include "app/dialogs.h"
#include "catalog/tables.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/screens/reference.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Tests the program's message boxes and modal dialogs, either by replacing the box handler, by
// queueing box answers, or by scripting taps from a ModalProbe that runs inside the dialog's loop
// once its box is open. Each modal test builds its probe before calling the dialog function,
// because that call blocks until the probe's taps close the box. Results are read from recorded
// boxes, from captured standard error, or from the buffers and prefs the dialog writes.
// Screenshots are written under the binary directory at 96 and 192 dpi and compared with reference
// images. The last test drives the object field help texts with no window at all.
class DialogsTest : public UiTest {
 protected:
  // Creates the screens folder on every call so that WriteScreenshot always has a place to write;
  // ("night_mode_box", 192) gives <binary dir>/screens/night_mode_box_192.png.
  static std::string ScreenPath(const char* name, int dpi) {
    std::filesystem::create_directories(std::string(NOCT_BINARY_DIR) + "/screens");
    return std::string(NOCT_BINARY_DIR) + "/screens/" + name + "_" + std::to_string(dpi) + ".png";
  }
};

TEST_F(DialogsTest, WaitingAlertsShowInTheOrderADCBAndTheSixthGoesToStandardError) {
  // The first alert's box raises six more while it is open.
  static std::string seen;
  static int raised = 0;
  seen.clear();
  raised = 0;
  SetMessageBoxHandler([](const char*, const char* text, BoxButtons) {
    // The first call is the box for "first"; it raises A to F while it is open, and every later
    // call records only the first letter of the text it shows.
    if (raised++ == 0)
      for (const char* line : {"A", "B", "C", "D", "E", "F"}) ShowAlert(line, "");
    else
      seen += text[0];
    return BoxAnswer::Ok;
  });
  testing::internal::CaptureStderr();
  ShowAlert("first", "");
  SetMessageBoxHandler(nullptr);
  // A shows first and the rest follow newest first (E, D, C, B); F, the sixth raised while the box
  // was open, is printed to standard error with the program's prefix instead.
  EXPECT_EQ(seen, "AEDCB");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "noctivane: F\n");
}

TEST_F(DialogsTest, WaitingAlertKeepsItsPercentSign) {
  static std::string seen;
  seen.clear();
  static int calls = 0;
  calls = 0;
  SetMessageBoxHandler([](const char*, const char* text, BoxButtons) {
    // Both the title and the text hold per cent signs; the expected result shows them joined by a
    // newline and passed through as plain text, not used as a format.
    if (calls++ == 0) ShowAlert("100% done", "%d%s");
    else seen = text;
    return BoxAnswer::Ok;
  });
  ShowAlert("first", "");
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(seen, "100% done\n%d%s");
}

TEST_F(DialogsTest, YesNoWrappersReadTheAnswerTheRightWayRound) {
  struct Case {
    BoxAnswer answer;
    bool askYesNo, confirmYes, answeredNo;
  } cases[] = {{BoxAnswer::Yes, false, true, false}, {BoxAnswer::No, true, false, true}};
  for (const Case& c : cases) {
    QueueBoxAnswer(c.answer);
    EXPECT_EQ(AskYesNo("Delete?", "x"), c.askYesNo);
    QueueBoxAnswer(c.answer);
    EXPECT_EQ(ConfirmYes("Delete?", "x"), c.confirmYes);
    QueueBoxAnswer(c.answer);
    EXPECT_EQ(AnsweredNo("Delete?", "x"), c.answeredNo);
  }
  // The box text is the title and the message joined by a newline, shown under the title
  // "Information".
  EXPECT_EQ(RecordedBoxes().back().title, "Information");
  EXPECT_EQ(RecordedBoxes().back().text, "Delete?\nx");
}

TEST_F(DialogsTest, TextEntryCancelKeepsAndOkReplacesTheField) {
  HWND form = OpenForm();
  SetField(uitest::kField, "M 31");
  struct Case {
    const char* typed;
    int button;
    const char* expected;
  } cases[] = {{"xyz", IDCANCEL, "M 31"}, {"", IDOK, ""}, {"Andromeda Galaxy", IDOK, "Androme"}};
  for (const Case& c : cases) {
    uitest::ModalProbe probe([&] {
      HWND box = GetActiveWindow();
      HWND edit = GetDlgItem(box, 137);
      SetWindowText(edit, c.typed);
      InjectTapOn(GetDlgItem(box, c.button));
    });
    EditFieldInDialog(form, uitest::kField, "Name", 8);
    char text[64];
    GetField(uitest::kField, text, sizeof text);
    EXPECT_STREQ(text, c.expected) << c.typed;
  }
}

// A label wider than its column ("Object/Event" of the observer log) is
// shown whole, and the entry field beside it starts after it.
TEST_F(DialogsTest, TextEntryShowsALongLabelWhole) {
  HWND form = OpenForm();
  // Starts as a fault, so the check fails if the probe never runs.
  std::string faults = "not opened";
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveWindow();
    HWND label = GetDlgItem(box, 136), edit = GetDlgItem(box, 137);
    Dc* dc = GetDC(label);
    SelectFont(dc, reinterpret_cast<Font*>(SendMessage(label, WM_GETFONT, 0, 0)));
    // 12 is the length of "Object/Event", measured in the label's own font.
    const int width = GetTextExtent(dc, "Object/Event", 12).cx;
    ReleaseDC(label, dc);
    faults.clear();
    if (width > RectWidth(GetClientRect(label))) faults += "the label is cut; ";
    // The edit field must start no earlier than the label's left edge plus the text width.
    if (GetWindowRect(edit).left < GetWindowRect(label).left + width) faults += "the field covers the label; ";
    InjectTapOn(GetDlgItem(box, IDCANCEL));
  });
  EditFieldInDialog(form, uitest::kField, "Object/Event", 71);
  EXPECT_EQ(faults, "");
}

TEST_F(DialogsTest, PositionInputShowsAzAltAndReturnsTheChosenType) {
  HWND form = OpenForm();
  std::string captions, topRow;
  int rows = 0;
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveForm();
    // With mode 0, these two captions read "Az/Alt".
    captions = GetWindowTextString(GetDlgItem(box, 2951)) + "/" + GetWindowTextString(GetDlgItem(box, 2953));
    HWND list = GetDlgItem(box, 2959);
    rows = ListViewGetItemCount(list);
    char text[32];
    ListViewGetItemText(list, 0, text, sizeof text);
    topRow = text;
    SetWindowText(GetDlgItem(box, 2957), "A very long object name");
    SetWindowText(GetDlgItem(box, 2952), "123.5");
    InjectTapOn(GetDlgItem(box, 2958));  // open the type list
    Point comet = RowPoint(list, 3);
    InjectTap(comet.x, comet.y, 30);
    InjectTapOn(GetDlgItem(box, 2955), 60);
  });
  char name[kPositionTextSize] = "old", ra[kPositionTextSize] = "1", dec[kPositionTextSize] = "45.0";
  int type = -1;
  // Tapping 2955 accepts the box and returns 1, and the typed texts and the chosen type row are
  // written back.
  EXPECT_EQ(PositionInputDialog(form, 0, name, ra, dec, &type), 1);
  EXPECT_EQ(captions, "Az/Alt");
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(topRow, "None");
  EXPECT_EQ(type, 3);  // None, Globular Cluster, Open Cluster, Comet
  EXPECT_STREQ(name, "A very long obj");  // 15 characters and the terminator
  EXPECT_STREQ(ra, "123.5");
  EXPECT_STREQ(dec, "45.0");
  EXPECT_EQ(GetActiveForm(), form);

  // Tapping 2956 in mode 1 returns 0 and leaves every buffer as it was.
  uitest::ModalProbe cancel([&] { InjectTapOn(GetDlgItem(GetActiveForm(), 2956)); });
  strcpy(name, "kept");
  EXPECT_EQ(PositionInputDialog(form, 1, name, ra, dec, &type), 0);
  EXPECT_STREQ(name, "kept");
}

TEST_F(DialogsTest, NightModeButtonTurnsTheDisplayRedAtOnce) {
  OpenForm();
  ColorRef duringWindow = 0;
  int duringMode = -1;
  std::string modeText;
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveForm();
    // The mode takes effect while the box is still open: prefs and the system window colour are
    // read before OK is tapped.
    SendMessage(box, WM_COMMAND, 139, 0);  // "2"
    duringMode = prefs.nightMode;
    duringWindow = GetSysColor(kColorWindow);
    modeText = GetWindowTextString(GetDlgItem(box, 136));
    InjectTapOn(GetDlgItem(box, IDOK));
  });
  NightModeDialog();
  EXPECT_EQ(duringMode, 2);
  EXPECT_EQ(modeText, "Current Mode: <Medium> mode");
  EXPECT_EQ(ColorRefGreen(duringWindow), 0);
  EXPECT_EQ(ColorRefBlue(duringWindow), 0);
  EXPECT_EQ(prefs.nightMode, 2);  // OK keeps it
  // Puts the day colours back so that later tests do not inherit the red palette.
  SetNightSystemColors(0);
}

TEST_F(DialogsTest, NightModePresetButtonsTurnNightModeOffWithThePreset) {
  OpenForm();
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveForm();
    SendMessage(box, WM_COMMAND, 143, 0);  // "2005"
    InjectTapOn(GetDlgItem(box, IDOK));
  });
  // Night mode starts on, so the preset visibly turns it off.
  prefs.nightMode = 1;
  NightModeDialog();
  EXPECT_EQ(prefs.nightMode, 0);
  EXPECT_EQ(sysColorSaved[0], 0xe9dcc9u);
}

TEST_F(DialogsTest, ScreenshotsOfTheThreeBoxes) {
  for (int dpi : {96, 192}) {
    // Restarts the program at each dpi so that every box is drawn at that scale.
    Stop();
    Start(dpi);
    HWND form = OpenForm();
    SetField(uitest::kField, "NGC 7000");
    bool written[3] = {};
    {
      uitest::ModalProbe probe([&] {
        RunUntilIdle();
        written[0] = WriteScreenshot(ScreenPath("text_entry_box", dpi));
        formtest::MatchesReference(ScreenPath("text_entry_box", dpi));
        InjectTapOn(GetDlgItem(GetActiveWindow(), IDCANCEL));
      });
      EditFieldInDialog(form, uitest::kField, "Name:", 40);
    }
    {
      uitest::ModalProbe probe([&] {
        RunUntilIdle();
        written[1] = WriteScreenshot(ScreenPath("position_input_box", dpi));
        formtest::MatchesReference(ScreenPath("position_input_box", dpi));
        InjectTapOn(GetDlgItem(GetActiveForm(), 2956));
      });
      char name[kPositionTextSize] = "Target", ra[kPositionTextSize] = "05:35:17", dec[kPositionTextSize] = "-05:23";
      int type = 0;
      PositionInputDialog(form, 1, name, ra, dec, &type);
    }
    {
      uitest::ModalProbe probe([&] {
        RunUntilIdle();
        written[2] = WriteScreenshot(ScreenPath("night_mode_box", dpi));
        formtest::MatchesReference(ScreenPath("night_mode_box", dpi));
        InjectTapOn(GetDlgItem(GetActiveForm(), IDOK));
      });
      NightModeDialog();
    }
    // Each flag is checked after all three boxes have closed, so a missing file is reported
    // together with its dpi.
    for (bool w : written) EXPECT_TRUE(w) << dpi;
  }
}

TEST(ObjectFieldHelp, ShowsTheFieldsHelpLines) {
  ClearRecordedBoxes();
  // Stops the recorded boxes from being echoed anywhere else.
  SetBoxEcho(false);
  ObjectRecord object;
  object.constellation = 0;
  object.kind = 0;
  // Only kinds whose names start with 'o' or 'g' are checked: the index 1 help puts "an" before a
  // name starting with 'o' and "a" before one starting with 'g'.
  for (int k = 0; k < kObjectKindCount; ++k) {
    char c = static_cast<char>(tolower(objectKindTable[k].name[0]));
    if (c == 'o' || c == 'g') {
      object.kind = k;
      ClearRecordedBoxes();
      ShowObjectFieldHelp(1, &object);
      std::string expected = std::string(c == 'o' ? "The current object is an\n" : "The current object is a\n") +
                             objectKindTable[k].name;
      ASSERT_EQ(RecordedBoxes().size(), 1u);
      EXPECT_EQ(RecordedBoxes()[0].text, expected);
    }
  }
  struct Case {
    int index;
    const char* text;
  } cases[] = {
      {3, "Transit Time\n"},
      {11, "Magnitude:\nThe larger the value, the fainter the object."},
      {16, "Best Eyepiece computed to observe the object considering:\n\x95 Object Magnitude\n\x95 Object "
           "Dimensions\n\x95 Sky Brightness\n\x95 Scope Diameter\n\x95 Scope Focal Length"},
      {18, "NType\n"},
  };
  for (const Case& c : cases) {
    ClearRecordedBoxes();
    ShowObjectFieldHelp(c.index, &object);
    ASSERT_EQ(RecordedBoxes().size(), 1u) << c.index;
    EXPECT_EQ(RecordedBoxes()[0].text, c.text) << c.index;
  }
  ClearRecordedBoxes();
  // Index 19 has no help text, so no box is shown.
  ShowObjectFieldHelp(19, &object);
  EXPECT_TRUE(RecordedBoxes().empty());
  // A constellation of -1 leaves the parentheses empty.
  object.constellation = -1;
  ShowObjectFieldHelp(0, &object);
  EXPECT_EQ(RecordedBoxes().back().text, "Constellation ()\n");
}

}  // namespace
