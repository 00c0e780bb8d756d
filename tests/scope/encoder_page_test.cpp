// The encoder page: its texts and positions for a known box state, its
// drawing on a small surface (erased value areas, night colours, nothing when
// the box cannot be connected), and the refresh rows driving the form's timer.
#include "scope/ui/encoder_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/angleprefs.h"
#include "state/arrays.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/serial.h"
#include "tests/support/screens/reference.h"

using namespace platform;

namespace {

constexpr int kPageFormId = 9710;
std::vector<uint32_t> timerTicks;  // tick of each WM_TIMER 1 the form got

LRESULT PageFormProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_TIMER && wParam == static_cast<WPARAM>(kEncoderTimerId)) timerTicks.push_back(TickCountMs());
  return msg == WM_INITDIALOG ? 1 : 0;
}

const DialogTemplate* PageFormTemplate() {
  constexpr uint32_t list = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
  static const DialogItem items[] = {
      {kButtonClass, "", kEncoderRefreshTrigger, WS_VISIBLE, 59, 14, 34, 9},
      {kListViewClass, "", kEncoderRefreshList, list, 59, 23, 34, 100},
  };
  static const DialogTemplate form{kPageFormId, 0, 0, 0, 160, 213, "", items, sizeof items / sizeof items[0]};
  return &form;
}

int formRequested = 0;
void RecordForm(int formId) { formRequested = formId; }

// An emulated NGC-Max box, 8192 counts per turn, pointing at azimuth 90 and
// altitude 45; the clock stands at 20:00:00.
class EncoderPage : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessOptions o;
    o.start = UtcDateTime{2024, 1, 1, 20, 0, 0};
    HeadlessStart(o);
    SetBoxEcho(false);
    ClearRecordedBoxes();
    SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
    SetDefaultPrefs();
    ComputeScreenScale();
    CreateColorSet();
    EncoderReset();
    ClearAlignment();
    emulationMode = 1;
    prefs.scopeDrive = 11;
    prefs.encoderStepsAz = 8192;
    prefs.encoderStepsAlt = 8192;
    encoderSimCountAz = 2048;
    encoderSimCountAlt = 1024;
    formRequested = 0;
    // No frame here: the form the encoder asks for is recorded instead of opened.
    scopeFrame.switchToForm = RecordForm;
    timerTicks.clear();
  }
  void TearDown() override {
    ResetScopeFrameServices();
    if (target != nullptr) {
      SetDrawWindow(nullptr);
      DeleteDrawWindow(target);
    }
    ReleaseDrawWindow();
    controlRegistry.count = 0;
    activeFormPtr = nullptr;
    HeadlessStop();
    SetResourceDir("");
    ClearRecordedBoxes();
    ClearAlignment();
    EncoderReset();
    emulationMode = 0;
    prefs.nightMode = 0;
    CreateColorSet();
  }

  // Any valid alignment gives a target: the identity model with no mount errors.
  static void AlignAndTarget() {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) alignMatrix[i][j] = i == j ? 1.0 : 0.0;
    alignValid = 1;
    mountErrors[0] = mountErrors[1] = mountErrors[2] = 0.0;
    SetEncoderTarget(5.0, 20.0);
  }

  // The page's test form, shown and active; null when it cannot be made.
  static HWND OpenPageForm() {
    RegisterDialogTemplate(PageFormTemplate());
    HWND form = CreateDialogFromTemplate(kPageFormId, nullptr, PageFormProc, 0);
    if (form == nullptr) return nullptr;
    ShowWindow(form, SW_SHOW);
    activeFormPtr = form;
    return form;
  }

  // A white 240 x 160 offscreen as the drawing target.
  void UseSurface() {
    target = CreateDibWindow(240, 160, 16, nullptr);
    ASSERT_NE(target, nullptr);
    FillSurface(target->bitmap, 0x7FFF);
    SetDrawWindow(target);
  }
  uint16_t Pixel(int x, int y) const { return GetSurfacePixel(target->bitmap, x, y); }
  // Pixels in the band [y0, y1) that differ from value.
  int CountOther(int x0, int x1, int y0, int y1, uint16_t value) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Pixel(x, y) != value;
    return n;
  }

  static std::string Deg(double v) {
    char text[40];
    DegToStr(text, sizeof text, v);
    return text;
  }

  DrawWindow* target = nullptr;
};

struct Expected {
  std::string text;
  int x, y, font;
};

std::vector<Expected> Texts(const EncoderPageLayout& layout) {
  std::vector<Expected> out;
  for (int i = 0; i < layout.count; ++i)
    if (!layout.items[i].erase)
      out.push_back({layout.items[i].text, layout.items[i].x, layout.items[i].y, layout.items[i].font});
  return out;
}

void ExpectTexts(const EncoderPageLayout& layout, const std::vector<Expected>& want) {
  std::vector<Expected> got = Texts(layout);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << i;
    EXPECT_EQ(got[i].x, want[i].x) << want[i].text;
    EXPECT_EQ(got[i].y, want[i].y) << want[i].text;
    EXPECT_EQ(got[i].font, want[i].font) << want[i].text;
  }
}

}  // namespace

TEST_F(EncoderPage, LaysOutTheBoxStateWithoutATarget) {
  EncoderInfo info;
  ASSERT_EQ(EncoderInfoCompute(&info), 1);
  EncoderPageLayout layout;
  EncoderPageBuildLayout(&info, &layout);
  // 8192 counts per turn: 2048 counts are 90 degrees, 1024 are 45; 20 h is 300 degrees.
  ExpectTexts(layout, {
                          {"Refresh Rate", 5, 24, 0},
                          {"Time", 5, 46, 0},
                          {"20:00:00", 104, 46, 0},
                          {Deg(300.0), 170, 46, 0},
                          {"Encoder Information", 5, 59, 1},
                          {"Encoder positions", 5, 72, 0},
                          {"2048", 104, 72, 0},
                          {"1024", 172, 72, 0},
                          {"Current Scope Position", 5, 85, 1},
                          {"Hor & Elv", 5, 98, 0},
                          {Deg(90.0), 104, 98, 0},
                          {Deg(45.0), 172, 98, 0},
                      });
  // Every value row and heading row is preceded by the erase of its value area.
  for (int i = 0; i < layout.count; ++i) {
    const EncoderPageItem& item = layout.items[i];
    if (item.erase || item.x != 5 || item.y == 24) continue;
    ASSERT_GT(i, 0);
    const EncoderPageItem& before = layout.items[i - 1];
    EXPECT_EQ(before.erase, 1) << item.text;
    EXPECT_EQ(before.rect.x, 104);
    EXPECT_EQ(before.rect.y, item.y);
    EXPECT_EQ(before.rect.width, 136);
    EXPECT_EQ(before.rect.height, 13);
  }
}

TEST_F(EncoderPage, TargetRowsAndScaledPositions) {
  AlignAndTarget();
  EncoderInfo info;
  ASSERT_EQ(EncoderInfoCompute(&info), 1);
  ASSERT_EQ(info.targetValid, 1);
  EncoderPageLayout layout;
  EncoderPageBuildLayout(&info, &layout);
  std::vector<Expected> got = Texts(layout);
  ASSERT_EQ(got.size(), 19u);  // twelve texts of the page and seven of the target rows
  const std::vector<Expected> tail = {
      {"Target Scope Position", 5, 111, 1},
      {"Hor & Elv", 5, 124, 0},
      {Deg(info.targetAz), 104, 124, 0},
      {Deg(info.targetAlt), 172, 124, 0},
      {"Delta Hor & Elv", 5, 137, 0},
      {Deg(info.deltaAz), 104, 137, 0},
      {Deg(info.deltaAlt), 172, 137, 0},
  };
  for (size_t i = 0; i < tail.size(); ++i) {
    const Expected& g = got[got.size() - tail.size() + i];
    EXPECT_EQ(g.text, tail[i].text);
    EXPECT_EQ(g.x, tail[i].x) << tail[i].text;
    EXPECT_EQ(g.y, tail[i].y) << tail[i].text;
    EXPECT_EQ(g.font, tail[i].font) << tail[i].text;
  }

  // A display at 1.5 times the design density: positions and erased areas
  // scale, truncated.
  const double sx = screenScaleX, sy = screenScaleY;
  screenScaleX = screenScaleY = 1.5;
  EncoderPageBuildLayout(&info, &layout);
  screenScaleX = sx;
  screenScaleY = sy;
  std::vector<Expected> scaled = Texts(layout);
  ASSERT_EQ(scaled.back().text, tail.back().text);
  EXPECT_EQ(scaled.back().x, 258);
  EXPECT_EQ(scaled.back().y, 205);  // 137 x 1.5 = 205.5
  EXPECT_EQ(layout.items[layout.count - 4].rect.width, 204);
  EXPECT_EQ(layout.items[layout.count - 4].rect.height, 19);
}

TEST_F(EncoderPage, LayoutStopsAfterTheClockWhenTheBoxIsNotRead) {
  EncoderInfo info{};
  info.hour = 7;
  info.minute = 5;
  info.second = 9;
  info.clockDeg = 106.2875;
  info.positionValid = 0;
  info.targetValid = 1;  // ignored without a reading
  EncoderPageLayout layout;
  EncoderPageBuildLayout(&info, &layout);
  std::vector<Expected> got = Texts(layout);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].text, "07:05:09");
}

TEST_F(EncoderPage, DrawsRowsAndErasesValueAreas) {
  UseSurface();
  const uint16_t white = 0x7FFF, green = ColorRefToPixel(MakeColorRef(0, 255, 0));
  // Old values left on the current position row must go.
  for (int y = 98; y < 111; ++y)
    for (int x = 104; x < 240; ++x) SetSurfacePixel(target->bitmap, x, y, green);
  EncoderInfoDraw();
  EXPECT_GT(CountOther(5, 100, 24, 37, white), 0);   // "Refresh Rate"
  EXPECT_GT(CountOther(104, 160, 46, 59, white), 0);  // the clock
  EXPECT_GT(CountOther(5, 100, 59, 72, white), 0);   // heading
  EXPECT_GT(CountOther(104, 240, 98, 111, white), 0);  // the angles
  int greenLeft = 0;
  for (int y = 98; y < 111; ++y)
    for (int x = 104; x < 240; ++x) greenLeft += Pixel(x, y) == green;
  EXPECT_EQ(greenLeft, 0);
  EXPECT_EQ(CountOther(0, 240, 112, 160, white), 0);  // no target: nothing below
  EXPECT_EQ(CountOther(0, 240, 0, 24, white), 0);     // the title band is the form's

  // With a target the three target rows follow.
  AlignAndTarget();
  EncoderInfoDraw();
  EXPECT_GT(CountOther(5, 100, 111, 124, white), 0);
  EXPECT_GT(CountOther(104, 240, 137, 150, white), 0);
}

TEST_F(EncoderPage, NightModeDrawsRedOnBlack) {
  prefs.nightMode = 1;
  CreateColorSet();
  UseSurface();
  EncoderInfoDraw();
  int red = 0, other = 0;
  for (int y = 98; y < 111; ++y)
    for (int x = 104; x < 240; ++x) {
      ColorRef c = PixelToColorRef(Pixel(x, y));
      const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      if (g != 0 || b != 0) ++other;
      else if (r != 0) ++red;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(other, 0);
}

TEST_F(EncoderPage, NothingIsDrawnWhenTheBoxCannotConnect) {
  UseSurface();
  prefs.encoderStepsAlt = 0;
  EncoderInfoDraw();
  EXPECT_EQ(CountOther(0, 240, 0, 160, 0x7FFF), 0);
  ASSERT_FALSE(RecordedBoxes().empty());
  EXPECT_EQ(RecordedBoxes().back().text.rfind("Please check the encoder's resolutions.", 0), 0u);
  EXPECT_EQ(formRequested, 1400);

  // Connected, but the status check fails (drive 21): only the clock rows.
  prefs.encoderStepsAlt = 8192;
  emulationMode = 0;
  prefs.scopeDrive = 21;
  encoderOpen = 1;
  FillSurface(target->bitmap, 0x7FFF);
  EncoderInfoDraw();
  EXPECT_GT(CountOther(104, 160, 46, 59, 0x7FFF), 0);
  EXPECT_EQ(CountOther(0, 240, 59, 160, 0x7FFF), 0);
  EXPECT_EQ(RecordedBoxes().back().text.rfind("Bad encoder status", 0), 0u);
}

TEST_F(EncoderPage, RefreshRowsRestartTheFormTimer) {
  HWND form = OpenPageForm();
  ASSERT_NE(form, nullptr);
  InitPopup(form, kEncoderRefreshTrigger, kEncoderRefreshList, 9, 9, 0);
  RunUntilIdle();

  const int periods[] = {125, 250, 500, 1000, 2000, 3000, 4000, 5000, 6000};
  for (int row = 0; row < 9; ++row) {
    EXPECT_EQ(SetEncoderRefreshRate(form, row), periods[row]) << row;
    EXPECT_EQ(encoderRefreshIndex, row);
    EXPECT_EQ(GetPopupCtl(form, kEncoderRefreshTrigger)->selection, row);
  }
  // A row outside the list keeps the period.
  EXPECT_EQ(SetEncoderRefreshRate(form, 9), 6000);
  EXPECT_EQ(SetEncoderRefreshRate(form, -1), 6000);
  EXPECT_EQ(encoderRefreshIndex, 8);

  // The timer runs at the chosen period and restarts at a new choice.
  timerTicks.clear();
  const uint32_t start = TickCountMs();
  SetEncoderRefreshRate(form, 2);
  AdvanceTime(1600);
  ASSERT_EQ(timerTicks.size(), 3u);
  EXPECT_EQ(timerTicks[0] - start, 500u);
  EXPECT_EQ(timerTicks[2] - start, 1500u);
  timerTicks.clear();
  const uint32_t restart = TickCountMs();
  SetEncoderRefreshRate(form, 0);
  AdvanceTime(500);
  ASSERT_EQ(timerTicks.size(), 4u);
  EXPECT_EQ(timerTicks[0] - restart, 125u);

  EXPECT_EQ(SetEncoderRefreshRate(nullptr, 1), 0);
  ReleaseControl(form, kEncoderRefreshTrigger);
  DestroyWindow(form);
}

TEST_F(EncoderPage, Screenshot) {
  HWND form = OpenPageForm();
  ASSERT_NE(form, nullptr);
  for (const char* row : {"Real Time", " 1/4s", " 1/2s", " 1s ", " 2s ", " 3s ", " 4s "})
    AddListItem(form, kEncoderRefreshList, row);
  InitPopup(form, kEncoderRefreshTrigger, kEncoderRefreshList, 7, 7, 0);
  SetEncoderRefreshRate(form, 3);
  RunUntilIdle();
  Dc* dc = GetDC(form);
  SetDrawWindowDC(form, dc);
  // The stand-in form has no title: its whole face is the page's background.
  FillRect(dc, GetClientRect(form), GetBackBrush());
  AlignAndTarget();
  EncoderInfoDraw();
  RedrawObject(form, kEncoderRefreshTrigger);
  RunUntilIdle();
  std::filesystem::create_directories(std::string(NOCT_BINARY_DIR) + "/screens");
  const std::string shot = std::string(NOCT_BINARY_DIR) + "/screens/encoder_page.png";
  EXPECT_TRUE(WriteScreenshot(shot));
  formtest::MatchesReference(shot);
  ReleaseDrawWindow();
  ReleaseDC(form, dc);
  ReleaseControl(form, kEncoderRefreshTrigger);
  DestroyWindow(form);
}
