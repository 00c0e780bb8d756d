// The seven preference pages and the picture synchronisation, driven headless.
#include "app/prefpages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "state/moment.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/prefpages2.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "catalog/download.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/serial/serial_port.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"
#include "tests/support/http_server.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string Jpeg(size_t size) {
  std::string body(size, 'j');
  body[0] = '\xFF';
  body[1] = '\xD8';
  body[2] = '\xFF';
  return body;
}

// The picture server's answers: the file named by the request decides.
std::string PictureAnswer(const std::string& path) {
  using S = LoopbackHttpServer;
  if (path.find("getdata.php") == std::string::npos) return S::Ok("");  // the connection check
  if (path.find("img%2Fplanet%2Fsun.jpg") != std::string::npos) return S::Ok(Jpeg(3000));
  if (path.find("img%2Fplanet%2Fmoon.jpg") != std::string::npos) return S::Ok(Jpeg(2000));  // too small
  if (path.find("img%2Fplanet%2Fvenus.jpg") != std::string::npos) return S::Ok(std::string(3000, 'x'));  // no JPEG
  if (path.find("img%2Fmessier%2Fm2.jpg") != std::string::npos) return S::Ok(Jpeg(2001));
  return S::NotFound();
}

// One program run serves every test of the suite; each test opens its pages
// and puts the synchronisation state back.
class PrefPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One folder per process: ctest runs the tests of this suite in parallel.
    root_ = std::string(NOCT_BINARY_DIR) + "/tests/app/tmp/PrefPagesTest." + std::to_string(::getpid());
    fs::remove_all(root_);
    fs::create_directories(root_ + "/home/userlists");
    runtime_ = MakeRuntimeFolder("/tmp/noct-prefs-XXXXXX", root_ + "/run");
    prefsPath_ = root_ + "/config/noctivane/prefs.bin";
    SetPrefsFilePath(prefsPath_);
    SetProgramFolder(root_ + "/home");
    SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
    SetBoxEcho(false);
    StartAt(96);
  }
  // The suite's program on a display of that dpi.
  static void StartAt(int dpi) {
    HeadlessOptions options;
    options.display.width = 240 * dpi / 96;
    options.display.height = 320 * dpi / 96;
    options.display.dpiX = options.display.dpiY = dpi;
    options.start = {2024, 3, 5, 21, 30, 17};
    HeadlessStart(options);
    started_ = HeadlessProgramStart() == 1;
  }
  // The suite's program stopped and started again at that dpi.
  static void RestartAt(int dpi) {
    if (IsWindow(mainWindow)) HeadlessProgramStop();
    HeadlessStop();
    StartAt(dpi);
  }
  // The suite's program started afresh at that dpi, as on a first start: no
  // preference file and nothing an earlier test of the suite chose.
  static void RestartFreshAt(int dpi) {
    if (IsWindow(mainWindow)) HeadlessProgramStop();
    HeadlessStop();
    ResetProgramState();
    fs::remove(prefsPath_);
    StartAt(dpi);
  }
  static void TearDownTestSuite() {
    if (IsWindow(mainWindow)) HeadlessProgramStop();
    HeadlessStop();
    SetPrefsFilePath("");
    SetProgramFolder("");
    SetResourceDir("");
    std::error_code ec;
    fs::remove_all(runtime_, ec);
    fs::remove_all(root_, ec);
  }
  void SetUp() override {
    // Each test's program as a first start has it, whichever test of the
    // suite ran before (the addresses, ports and pages an earlier one saved).
    RestartFreshAt(96);
    ASSERT_TRUE(started_);
    ClearRecordedBoxes();
    dataServerBase.clear();
  }
  void TearDown() override {
    SetDataServerAddress("");
    SetNetworkUp(0);
    imageSyncStopped = 1;
    imageSyncRequested = 0;
    planetSyncIndex = 0;
    messierSyncIndex = moonSyncIndex = marsSyncIndex = objectSyncIndex = 1;
    if (prefs.nightMode != 0) {
      prefs.nightMode = 0;
      SetNightSystemColors(0);
      CreateColorSet();
    }
    SwitchToForm(kHomeFormId);
    RunUntilIdle();
  }
  static std::string Path(const std::string& name) { return root_ + "/" + name; }
  static std::vector<std::string> Alerts() {
    std::vector<std::string> out;
    for (const auto& box : RecordedBoxes()) out.push_back(box.text);
    return out;
  }
  static inline std::string root_, runtime_, prefsPath_;
  static inline bool started_ = false;

  HWND Open(int formId) {
    SwitchToForm(formId);
    RunUntilIdle();
    EXPECT_TRUE(IsWindow(currentFormWnd));
    EXPECT_EQ(GetActiveForm(), currentFormWnd);
    return currentFormWnd;
  }
  // Leaves the page by its title, which saves it.
  void Done() {
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
  }
  static std::string Text(int id) {
    char text[kTypedAddressSize];
    GetField(id, text, sizeof text);
    return text;
  }
  // Types text into a field of the open page through its text entry box.
  void Type(int id, const std::string& text) { formtest::Type(id, text); }
  bool Visible(int id) { return IsWindowVisible(GetDlgItem(currentFormWnd, id)); }
  bool Shown(const std::string& text) { return formtest::AlertContaining(text); }
  // The stored value read back into the records.
  PrefsBlock Stored() {
    std::vector<uint8_t> bytes = ReadFile(prefsPath_);
    EXPECT_EQ(bytes.size(), kPrefsBlobSize);
    PrefsBlob blob{};
    std::memcpy(blob.bytes, bytes.data(), bytes.size() < kPrefsBlobSize ? bytes.size() : kPrefsBlobSize);
    CurrentLocationRecord location;
    PrefsBlock block;
    DecodePrefsBlob(blob, &location, &block);
    return block;
  }
};

const int kAllPages[7] = {1400, 1430, 1450, 1620, 1476, 1337, 1357};

TEST_F(PrefPagesTest, EveryPageOpensSavesAndIsPhotographedDayAndNight) {
  for (int page = 0; page < 7; ++page) {
    SCOPED_TRACE(kAllPages[page]);
    const std::string name = "page" + std::to_string(page + 1);
    formtest::Screenshot("prefs", name, [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
      if (GetDisplayMetrics().dpiX != mode.dpi) RestartAt(mode.dpi);
      ASSERT_TRUE(started_);
      prefs.nightMode = mode.night;
      SetNightSystemColors(mode.night);
      CreateColorSet();
      fs::remove(prefsPath_);
      ClearRecordedBoxes();
      const int before = GetActiveFormId();
      Open(kAllPages[page]);
      for (int id = kPrefPageButtonFirst; id <= kPrefPageButtonLast; ++id) EXPECT_TRUE(Visible(id)) << id;
      shoot(name);
      Done();
      EXPECT_EQ(GetActiveFormId(), before);
      EXPECT_TRUE(fs::exists(prefsPath_));
      EXPECT_TRUE(Alerts().empty());
    });
  }
  RestartAt(96);
}

// The addresses of page 7 are longer than their one-line fields: each field
// shows what it holds whole above its rule, day and night at 96 and 192 dpi,
// with no part of a wrapped second line under the rule or cut at the foot.
TEST_F(PrefPagesTest, TheAddressFieldsOfPage7KeepTheirTextAboveTheirRules) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    SCOPED_TRACE(testing::Message() << (mode.night ? "night " : "day ") << mode.dpi << " dpi");
    if (GetDisplayMetrics().dpiX != mode.dpi) RestartAt(mode.dpi);
    ASSERT_TRUE(started_);
    prefs.nightMode = mode.night;
    SetNightSystemColors(mode.night);
    CreateColorSet();
    Open(1357);
    for (int id : {kCometUrlField, kAsteroidUrlField, kIridiumUrlField, kSatelliteUrlField, kDataUrlField}) {
      ASSERT_GT(formtest::Text(id).size(), 30u);
      EXPECT_EQ(formtest::RulesAgainstText(id), "");
    }
    Done();
  }
  prefs.nightMode = 0;
  SetNightSystemColors(false);
  CreateColorSet();
  RestartAt(96);
}

// The width a text takes in a window's own font.
int TextWidthIn(HWND window, const std::string& text, bool ownFont) {
  Dc* dc = GetDC(window);
  if (dc == nullptr) return 0;
  if (ownFont) SelectFont(dc, reinterpret_cast<Font*>(SendMessage(window, WM_GETFONT, 0, 0)));
  const int width = GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())).cx;
  ReleaseDC(window, dc);
  return width;
}

// On every page at 96 and 192 dpi, every label and every popup's chosen row
// fits on one line of its control, and no control passes the screen's edge.
TEST_F(PrefPagesTest, EveryLabelAndChoiceFitsItsControl) {
  for (int dpi : {96, 192}) {
    RestartAt(dpi);
    ASSERT_TRUE(started_);
    for (int page : kAllPages) {
      SCOPED_TRACE(std::to_string(page) + " at " + std::to_string(dpi) + " dpi");
      Open(page);
      const Rect screen = GetClientRect(currentFormWnd);
      for (HWND child : ChildrenOf(currentFormWnd)) {
        if (!IsWindowVisible(child)) continue;
        const Rect r = GetWindowRect(child);
        const std::string text = GetWindowTextString(child);
        if (const PopupCtl* p = GetPopupCtl(currentFormWnd, GetDlgCtrlID(child));
            p != nullptr && GetWindowProc(child) == PopupTriggerProc) {
          if (p->drawFunc != nullptr || p->selection < 0) continue;
          char row[64] = "";
          if (p->label[0] != '\0')
            std::snprintf(row, sizeof row, "%s", p->label);
          else
            ListViewGetItemText(p->list, p->selection, row, sizeof row);
          const int textLeft = static_cast<int>(p->textX * screenScaleX);
          EXPECT_LE(textLeft + TextWidthIn(child, row, false), RectWidth(r)) << row;
          EXPECT_LE(r.right, screen.right + 3) << row;  // the fit's right edge is mended apart
        } else if (GetClassName(child) == kStaticClass && !text.empty() && (GetWindowLongPtr(child, GWL_STYLE) & WS_BORDER) == 0 &&
                   RectHeight(r) < 2 * 13 * screenScaleY) {  // a label, not a field (an address may scroll)
          EXPECT_LE(TextWidthIn(child, text, true), RectWidth(r)) << text;
        }
      }
      Done();
    }
  }
  RestartAt(96);
}

TEST_F(PrefPagesTest, PageButtonsSaveAndSwitchAndInfoButtonsExplain) {
  prefs.mountType = 0;
  Open(1430);
  SetListSelection(kMountList, 2);
  SendMessage(currentFormWnd, WM_COMMAND, 1359 + 2, 0);  // "3"
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), 1450);
  EXPECT_EQ(prefs.mountType, 2);
  EXPECT_EQ(Stored().mountType, 2);
  // The current page's own button saves it and builds it anew.
  HWND before = currentFormWnd;
  SendMessage(currentFormWnd, WM_COMMAND, 1359 + 2, 0);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), 1450);
  EXPECT_NE(currentFormWnd, before);
  SendMessage(currentFormWnd, WM_COMMAND, 1469, 0);
  RunUntilIdle();
  ASSERT_FALSE(RecordedBoxes().empty());
  EXPECT_EQ(RecordedBoxes().back().text.rfind("\x95 Set Rendering to Precision", 0), 0u);
}

TEST_F(PrefPagesTest, DriveChoiceShowsOrEmptiesTheEncoderRow) {
  prefs.scopeDrive = 3;  // BBox
  prefs.encoderStepsAz = 4000;
  prefs.encoderStepsAlt = -2000;
  Open(1400);
  EXPECT_TRUE(Visible(kEncoderAzField));
  EXPECT_EQ(Text(kEncoderAzField), "4000");
  EXPECT_EQ(Text(kEncoderAltField), "-2000");
  // Another choice elsewhere on the page survives the drive change.
  SetListSelection(kCorrectionList, 3);
  SetListSelection(kDriveList, 5);  // LX200
  SendMessage(currentFormWnd, WM_COMMAND, kDriveTrigger | (kDriveList << 16), 0);
  EXPECT_EQ(prefs.scopeDrive, 5);
  EXPECT_FALSE(Visible(kEncoderAzField));
  EXPECT_EQ(Text(kEncoderAzField), "");
  EXPECT_EQ(GetListSelection(kCorrectionList), 3);
  Done();
  EXPECT_EQ(prefs.encoderStepsAz, 0);
  EXPECT_EQ(prefs.encoderStepsAlt, 0);
  EXPECT_EQ(prefs.correctionMode, 3);
  EXPECT_EQ(Stored().scopeDrive, 5);
}

// Page 1/7 as a user sets up a telescope: every drive row of its popup, then
// the telescope, GPS and camera ports, each from a popup of its own that lists
// "None" and COM1: to COM9:.
TEST_F(PrefPagesTest, DriveAndPortsArePickedFromTheirPopups) {
  prefs.scopeDrive = 0;
  prefs.scopePort = prefs.gpsPort = prefs.cameraPort = 0;
  Open(1400);
  for (int row = 0; row < 21; ++row) {
    formtest::Pick(kDriveTrigger, kDriveList, row);
    EXPECT_EQ(prefs.scopeDrive, row);
  }
  formtest::Pick(kDriveTrigger, kDriveList, 5);  // LX200
  const struct {
    int trigger, list, row;
    int32_t PrefsBlock::*pref;
  } ports[] = {{kScopePortTrigger, kScopePortList, 3, &PrefsBlock::scopePort},
               {kGpsPortTrigger, kGpsPortList, 5, &PrefsBlock::gpsPort},
               {kCameraPortTrigger, kCameraPortList, 9, &PrefsBlock::cameraPort}};
  for (const auto& p : ports) {
    SCOPED_TRACE(p.trigger);
    HWND list = GetDlgItem(currentFormWnd, p.list);
    ASSERT_EQ(ListViewGetItemCount(list), 10);
    char first[16] = "", last[16] = "";
    ListViewGetItemText(list, 0, first, sizeof first);
    ListViewGetItemText(list, 9, last, sizeof last);
    EXPECT_STREQ(first, "None");
    EXPECT_STREQ(last, "COM9:");
    formtest::Pick(p.trigger, p.list, p.row);
    EXPECT_EQ(GetListSelection(p.list), p.row);
  }
  Done();
  for (const auto& p : ports) {
    EXPECT_EQ(prefs.*p.pref, p.row);
    EXPECT_EQ(Stored().*p.pref, p.row);
  }
  EXPECT_EQ(prefs.scopeDrive, 5);
  // The page opens again on the chosen rows.
  Open(1400);
  for (const auto& p : ports) EXPECT_EQ(GetPopupCtl(currentFormWnd, p.trigger)->selection, p.row);
  Done();
}

// Picking the telescope or the GPS port reads the port file again: an edited
// file takes effect then, and its refused lines are reported.
TEST_F(PrefPagesTest, PickingAPortReadsThePortFileAgain) {
  const std::string file = Path("home/serial_ports.conf");
  Open(1400);
  const struct {
    int trigger, list;
    bool reads;
  } picks[] = {{kScopePortTrigger, kScopePortList, true},
               {kGpsPortTrigger, kGpsPortList, true},
               {kDriveTrigger, kDriveList, false}};
  int n = 0;
  for (const auto& p : picks) {
    SCOPED_TRACE(p.trigger);
    const std::string device = "/dev/ttyACM" + std::to_string(++n);
    { std::ofstream(file) << "COM2: " << device << "\n# comment\nCOM3: /tmp/x\n"; }
    ClearRecordedBoxes();
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(p.trigger | (p.list << 16)), 0);
    if (p.reads) {
      EXPECT_EQ(SerialDevicePath("COM2:"), device);
      EXPECT_EQ(Alerts(), std::vector<std::string>{"serial_ports.conf line 3: /tmp/x is not a device under /dev/\n"});
    } else {
      EXPECT_NE(SerialDevicePath("COM2:"), device);
      EXPECT_TRUE(Alerts().empty());
    }
  }
  // A file that is no port file (too large) changes nothing and says so.
  { std::ofstream(file) << "COM2: /dev/ttyACM9\n" << std::string(70000, '#') << "\n"; }
  ClearRecordedBoxes();
  SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(kScopePortTrigger | (kScopePortList << 16)), 0);
  EXPECT_EQ(SerialDevicePath("COM2:"), "/dev/ttyACM2");
  EXPECT_EQ(Alerts(),
            std::vector<std::string>{"serial_ports.conf is larger than 64 KB; the ports stay as they were\n"});
  // Without the file the defaults are back.
  fs::remove(file);
  SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(kGpsPortTrigger | (kGpsPortList << 16)), 0);
  EXPECT_EQ(SerialDevicePath("COM2:"), "/dev/ttyUSB1");
}

TEST_F(PrefPagesTest, Page2ApertureAndFocalRatioConversions) {
  struct Case {
    const char* diameter;
    const char* ratio;
    int wantDiameter, wantRatio;
    const char* alert;  // "" for none
  } cases[] = {
      {"254", "6.35", 254, 63, ""},   // millimetres; ratio x 10 truncated
      {"19", "1.2", 19, 12, ""},      // the smallest typed values
      {"10", "6.35", 300, 63, "Diameter not changed."},   // would read back as row 10
      {"254", "0.9", 254, 80, "F-Ratio not changed."},    // would read back as row 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    prefs.scopeDiameter = 300;
    prefs.scopeFRatio = 80;
    ClearRecordedBoxes();
    Open(1430);
    EXPECT_TRUE(Visible(kDiameterField));
    EXPECT_EQ(Text(kDiameterField), "300");
    EXPECT_EQ(Text(kFRatioField), "8.0");
    SetField(kDiameterField, c.diameter);
    SetField(kFRatioField, c.ratio);
    Done();
    EXPECT_EQ(prefs.scopeDiameter, c.wantDiameter);
    EXPECT_EQ(prefs.scopeFRatio, c.wantRatio);
    if (c.alert[0] != '\0') {
      EXPECT_TRUE(Shown(c.alert));
    } else {
      EXPECT_TRUE(Alerts().empty());
    }
  }
  // A stored ratio of 63 shows 6.3; a list row hides the field.
  prefs.scopeFRatio = 63;
  prefs.scopeDiameter = 10;
  Open(1430);
  EXPECT_EQ(Text(kFRatioField), "6.3");
  EXPECT_FALSE(Visible(kDiameterField));
  EXPECT_EQ(GetListSelection(kDiameterList), 10);
  // Choosing "Other" shows the field; a list row hides it again.
  SetListSelection(kDiameterList, 19);
  SendMessage(currentFormWnd, WM_COMMAND, kDiameterTrigger | (kDiameterList << 16), 0);
  EXPECT_TRUE(Visible(kDiameterField));
  SetListSelection(kDiameterList, 4);
  SendMessage(currentFormWnd, WM_COMMAND, kDiameterTrigger | (kDiameterList << 16), 0);
  EXPECT_FALSE(Visible(kDiameterField));
  Done();
  EXPECT_EQ(prefs.scopeDiameter, 4);
}

TEST_F(PrefPagesTest, ViewChoiceOnPage4TakesEffectAtOnce) {
  prefs.zoomView[3] = 0;
  Open(1620);
  SetListSelection(kZoomViewTriggers[3] + 1, 2);
  SendMessage(currentFormWnd, WM_COMMAND, kZoomViewTriggers[3] | ((kZoomViewTriggers[3] + 1) << 16), 0);
  EXPECT_EQ(prefs.zoomView[3], 2);
  PopupCtl* p = GetPopupCtl(currentFormWnd, kZoomViewTriggers[3]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->bitmapId, kViewIconBase + 2);
  SetListSelection(kZoomObjectTriggers[9] + 1, 5);
  Done();
  EXPECT_EQ(Stored().zoomObjectLimit[9], 5);
  EXPECT_EQ(Stored().zoomView[3], 2);
}

// The View popups open under the pen and a row tapped is the view taken.
TEST_F(PrefPagesTest, Page4ViewPopupsOpenAndTakeTheRowTapped) {
  prefs.zoomView[7] = 0;
  Open(1620);
  ASSERT_EQ(GetListItemCount(kZoomViewTriggers[7] + 1), 4);
  formtest::Pick(kZoomViewTriggers[7], kZoomViewTriggers[7] + 1, 3);
  EXPECT_EQ(prefs.zoomView[7], 3);
  EXPECT_EQ(GetPopupCtl(currentFormWnd, kZoomViewTriggers[7])->bitmapId, kViewIconBase + 3);
}

TEST_F(PrefPagesTest, TelradAndDeltaTFieldTexts) {
  prefs.chartTelradCircles[0] = 125;
  prefs.chartTelradCircles[1] = 1234;
  prefs.chartTelradCircles[2] = 5;
  prefs.serialDelay = 3;
  Open(1476);
  EXPECT_EQ(Text(kTelradField1), "12.5");
  EXPECT_EQ(Text(kTelradField2), "123.");
  EXPECT_EQ(Text(kTelradField3), "0.5");
  SetField(kTelradField1, "2.25");
  SetCheck(currentFormWnd, 1531, 1);
  Done();
  EXPECT_EQ(prefs.chartTelradCircles[0], 23);
  EXPECT_EQ(prefs.chartTelradCircles[1], 1230);
  EXPECT_EQ(prefs.chartEcliptic, 1);
  EXPECT_EQ(Stored().serialDelay, 0);

  struct Case {
    float deltaT, grs;
    const char* deltaText;
    const char* grsText;
  } cases[] = {{65.5f, 173.0f, "65.500", "173.0"}, {105.5f, 12.25f, "105.50", "12.25"}};
  for (const Case& c : cases) {
    prefs.deltaTUser = c.deltaT;
    prefs.deltaTUserYear = static_cast<int16_t>(curYear);
    prefs.grsLongitude = c.grs;
    prefs.eqPlatformDelay = 1234;
    Open(1337);
    EXPECT_EQ(Text(kDeltaTField), c.deltaText);
    EXPECT_EQ(Text(kGrsField), c.grsText);
    EXPECT_EQ(Text(kEqDelayField), "123");
    Done();
  }
  // Without a value of the user's own for the current year the page shows
  // the table's, and saving it untouched sets none.
  // The date is set by hand so that going home between the visits keeps it
  // (with the device clock's time the home form reads the clock again).
  const CivilTime savedMoment = ProgramMoment();
  const auto savedTimeUpdate = prefs.timeUpdate;
  SetProgramMoment(2000, 1, 1, savedMoment.hour, savedMoment.minute, savedMoment.second);
  prefs.deltaTUserYear = 1999;
  prefs.deltaTUser = 65.5f;
  Open(1337);
  EXPECT_EQ(Text(kDeltaTField), "63.801");
  Done();
  EXPECT_EQ(Stored().deltaTUserYear, 1999);
  EXPECT_FLOAT_EQ(Stored().deltaTUser, 65.5f);
  // A value typed holds for the current year.
  Open(1337);
  SetField(kDeltaTField, "69.2");
  SetField(kEqDelayField, "15.9");
  SetListSelection(kDistFormatList, 1);
  Done();
  EXPECT_FLOAT_EQ(Stored().deltaTUser, 69.2f);
  EXPECT_EQ(Stored().deltaTUserYear, 2000);
  SetProgramMoment(savedMoment);
  prefs.timeUpdate = savedTimeUpdate;
  EXPECT_EQ(Stored().eqPlatformDelay, 15);
  EXPECT_EQ(Stored().distanceFormat, 1);
}

TEST_F(PrefPagesTest, UrlFieldsKeepAtMost127Characters) {
  Open(1357);
  const std::string longUrl = "http://example.org/" + std::string(111, 'a');  // 130 characters
  SetField(kCometUrlField, longUrl.c_str());
  SetField(kDataUrlField, "http://data.example.org/");
  Done();
  EXPECT_EQ(std::string(Stored().cometUrl), longUrl.substr(0, 127));
  EXPECT_EQ(Stored().cometUrl[127], '\0');
  EXPECT_EQ(std::string(Stored().dataUrl), "http://data.example.org/");
}

TEST(DataServerAddress, TypedTextsAreTakenOrRefusedWithTheReason) {
  const char* const kForm =
      "The address must be http:// or https:// followed by a host name, an optional :port and a path.";
  const char* const kCharacters = "Spaces, control and non-ASCII characters are not allowed in the address.";
  const char* const kLong = "The address is too long (at most 255 characters).";
  const std::string longest = "https://data.example.org/" + std::string(230, 'd');  // 255 characters
  const struct {
    std::string typed;
    const char* problem;  // nullptr: taken
  } cases[] = {
      {"", nullptr},  // no server
      {"http://data.example.org", nullptr},
      {"https://127.0.0.1:8443/noct/", nullptr},
      {longest, nullptr},
      {longest + "d", kLong},
      {"data.example.org", kForm},
      {"ftp://data.example.org/", kForm},
      {"http://", kForm},
      {"http://host:99999/", kForm},
      {"http://host/getdata.php?param1=1", kForm},
      {" http://data.example.org", kCharacters},
      {"http://data.example.org/my data/", kCharacters},
      {"http://data.example.org/\r\n", kCharacters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const char* got = DataServerAddressProblem(c.typed.c_str());
    if (c.problem == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      EXPECT_STREQ(got, c.problem);
    }
  }
}

TEST_F(PrefPagesTest, DataServerAddressTypedOnPage7IsCheckedStoredAndUsed) {
  LoopbackHttpServer server([](const std::string& path) {
    return path.rfind("/srv/getdata.php?", 0) == 0 ? LoopbackHttpServer::Ok("served") : LoopbackHttpServer::NotFound();
  });
  const std::string address = server.Url("/srv");
  Open(1357);
  EXPECT_TRUE(Visible(kDataServerField));
  EXPECT_EQ(Text(kDataServerField), "");

  // A bad entry is refused with its reason; the field and the server stay.
  Type(kDataServerField, "ftp://data.example.org/");
  EXPECT_EQ(Alerts(), std::vector<std::string>{"The address must be http:// or https:// followed by a host name, an "
                                               "optional :port and a path.\nThe previous address is kept."});
  EXPECT_EQ(Text(kDataServerField), "");
  EXPECT_EQ(dataServerBase, "");

  // A good one takes effect at once.
  ClearRecordedBoxes();
  Type(kDataServerField, address);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(Text(kDataServerField), address);
  EXPECT_EQ(dataServerBase, address);

  // Too long: refused whole, never cut to fit.
  Type(kDataServerField, "http://data.example.org/" + std::string(300, 'x'));
  EXPECT_TRUE(Shown("The address is too long (at most 255 characters)."));
  EXPECT_EQ(Text(kDataServerField), address);
  Done();
  EXPECT_EQ(std::string(Stored().dataServerUrl), address);

  // A data-server request now reaches the server.
  ClearRecordedBoxes();
  std::vector<uint8_t> data;
  EXPECT_EQ(GetData(1, "http://elements.example.org/visual.txt", &data), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "served");
  EXPECT_EQ(server.LastPath(), "/srv/getdata.php?param1=1&param2=65&param3=90817263&param4=30&param5=2&param6="
                               "http%3A%2F%2Felements.example.org%2Fvisual.txt");
  EXPECT_TRUE(Alerts().empty());

  // Emptied: no server again, also after a save.
  Open(1357);
  EXPECT_EQ(Text(kDataServerField), address);
  Type(kDataServerField, "");
  EXPECT_EQ(dataServerBase, "");
  Done();
  EXPECT_EQ(Stored().dataServerUrl[0], '\0');
}

// ---- pictures ----------------------------------------------------------------------------------

TEST_F(PrefPagesTest, SyncRunsStopsResumesAndFinishes) {
  LoopbackHttpServer server(PictureAnswer);
  dataServerBase = server.Url("/");
  SetDataServerAddress(server.Url("/").c_str());  // the check asks the data server
  fs::create_directories(Path("home/img/planet"));
  fs::create_directories(Path("home/img/messier"));
  WriteFile(Path("home/img/messier/m1.jpg"), {1, 2, 3});  // already there: no fetch

  HWND form = Open(1357);
  SendMessage(form, WM_COMMAND, kSyncButton, 0);
  EXPECT_EQ(imageSyncStopped, 0);
  EXPECT_FALSE(Visible(kSyncButton));
  EXPECT_TRUE(Visible(kStopButton));
  AdvanceTime(10);  // the first step: the plug-in alert and the Sun
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts()[0].rfind("Please plug your PDA", 0), 0u);
  EXPECT_EQ(Text(kSyncCategoryField), "Planet");
  EXPECT_EQ(Text(kSyncProgressField), "0/10");
  EXPECT_EQ(Text(kSyncNameField), "Sun ok");
  EXPECT_EQ(ReadFile(Path("home/img/planet/sun.jpg")).size(), 3000u);

  // A short answer and a body that is no JPEG are not stored.
  AdvanceTime(10);
  EXPECT_EQ(Text(kSyncNameField), "Moon ko");
  AdvanceTime(10);
  AdvanceTime(10);
  EXPECT_EQ(Text(kSyncNameField), "Venus ko");
  EXPECT_FALSE(fs::exists(Path("home/img/planet/moon.jpg")));
  EXPECT_FALSE(fs::exists(Path("home/img/planet/venus.jpg")));
  EXPECT_EQ(planetSyncIndex, 4);

  // Stop, then Sync goes on with the next picture.
  SendMessage(form, WM_COMMAND, kStopButton, 0);
  EXPECT_TRUE(Shown("Synchronization is stopped. You can restart it later."));
  AdvanceTime(100);
  EXPECT_EQ(planetSyncIndex, 4);
  SendMessage(form, WM_COMMAND, kSyncButton, 0);
  AdvanceTime(10);
  EXPECT_EQ(Text(kSyncNameField), "Mars ko");
  AdvanceTime(10 * 6);
  EXPECT_EQ(Text(kSyncProgressField), "10/10");
  EXPECT_EQ(Text(kSyncNameField), "Earth ko");
  AdvanceTime(10);
  EXPECT_EQ(Text(kSyncCategoryField), "Messier");
  EXPECT_EQ(Text(kSyncProgressField), "1/110");
  EXPECT_EQ(Text(kSyncNameField), "m1 ok");
  AdvanceTime(10);
  EXPECT_EQ(Text(kSyncNameField), "m2 ok");
  EXPECT_EQ(ReadFile(Path("home/img/messier/m2.jpg")).size(), 2001u);

  // No databases are open here: after m110 the run ends, once.
  ClearRecordedBoxes();
  AdvanceTime(10 * 108);
  EXPECT_EQ(Text(kSyncProgressField), "110/110");
  AdvanceTime(10 * 5);
  EXPECT_EQ(imageSyncStopped, 1);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Synchronization of the images is finished.\n"});
  Done();
}

TEST_F(PrefPagesTest, SyncWithoutServerOrNetworkChangesNothing) {
  Open(1357);
  // No data server configured.
  SendMessage(currentFormWnd, WM_COMMAND, kSyncButton, 0);
  AdvanceTime(50);
  EXPECT_EQ(imageSyncStopped, 1);
  EXPECT_TRUE(Visible(kSyncButton));
  EXPECT_EQ(planetSyncIndex, 0);
  EXPECT_TRUE(Shown("The Noctivane web site and/or Internet access are not available."));
  // A server but no connection.
  ClearRecordedBoxes();
  dataServerBase = "http://127.0.0.1:9/";
  SetDataServerAddress("http://127.0.0.1:9/");
  SendMessage(currentFormWnd, WM_COMMAND, kSyncButton, 0);
  EXPECT_TRUE(Shown("The data server http://127.0.0.1:9/ can't be reached: the connection was refused (no server listens there)."));
  EXPECT_EQ(imageSyncStopped, 1);
  // The network lost during a run stops it with both alerts.
  ClearRecordedBoxes();
  imageSyncStopped = 0;
  SetNetworkUp(0);
  SyncImages();
  EXPECT_EQ(imageSyncStopped, 1);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"The Noctivane web site and/or Internet access are not available.\n",
                                                "Synchronization is stopped. You can restart it later.\n"}));
}

TEST_F(PrefPagesTest, ClearAsksAndDeletesOnlyFilesOfThePictureFolders) {
  for (const char* f : {"img/messier/m31.jpg", "img/ngc/ngc224.jpg", "moon/tycho.jpg", "mars/mons_olympus.jpg",
                        "img/abell/abell1.jpg", "img/ngc/keep/inner.jpg"})
    WriteFile(Path(std::string("home/") + f), {1});
  planetSyncIndex = 11;
  messierSyncIndex = 50;
  Open(1357);
  QueueBoxAnswer(BoxAnswer::No);
  SendMessage(currentFormWnd, WM_COMMAND, kClearButton, 0);
  EXPECT_TRUE(fs::exists(Path("home/img/messier/m31.jpg")));
  EXPECT_EQ(messierSyncIndex, 50);
  QueueBoxAnswer(BoxAnswer::Yes);
  SendMessage(currentFormWnd, WM_COMMAND, kClearButton, 0);
  for (const char* gone : {"img/messier/m31.jpg", "img/ngc/ngc224.jpg", "moon/tycho.jpg", "mars/mons_olympus.jpg"})
    EXPECT_FALSE(fs::exists(Path(std::string("home/") + gone))) << gone;
  EXPECT_TRUE(fs::exists(Path("home/img/abell/abell1.jpg")));     // not a synchronised folder
  EXPECT_TRUE(fs::exists(Path("home/img/ngc/keep/inner.jpg")));  // subfolders are not entered
  EXPECT_EQ(planetSyncIndex, 0);
  EXPECT_EQ(messierSyncIndex, 1);
}

}  // namespace
