// The real program with a controller behind the telescope port: a ScopeSim on
// a pseudo-terminal answers as "COM3:" within the program's pauses, on the
// harness's manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "scope/align.h"
#include "scope/serial.h"
#include "tests/support/forms/harness.h"
#include "tests/support/scope_sim.h"

namespace scopetest {

constexpr double kD2R = 0.017453292519943295;

// The local sidereal time of the harness's device clock at the site.
inline double ClockLst() {
  int y, mo, d, h, mi, s;
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
  return LocalSiderealTime(y, mo, d, h, mi, s, currentLocation.longitude, currentLocation.gmtOffset);
}

// A bright star of the selection at that altitude and azimuth now.
inline SelectionRecord StarAt(const char* label, int number, double altDeg, double azDeg) {
  const double lat = currentLocation.latitude * kD2R, h = altDeg * kD2R, a = azDeg * kD2R;
  const double dec = std::asin(std::sin(lat) * std::sin(h) + std::cos(lat) * std::cos(h) * std::cos(a));
  const double ha = std::atan2(-std::sin(a) * std::cos(h), std::cos(lat) * std::sin(h) - std::sin(lat) * std::cos(h) * std::cos(a));
  SelectionRecord r{};
  std::snprintf(r.label, sizeof r.label, "%s", label);
  r.number = number;
  r.index = static_cast<int16_t>(number);
  r.catalog = kCatBrightStars;
  r.kind = 30;
  r.category = kCategoryStar;
  r.ra = static_cast<float>(std::fmod(ClockLst() - ha / kD2R / 15.0 + 48.0, 24.0));
  r.dec = static_cast<float>(dec / kD2R);
  r.magnitude = 20;
  return r;
}

inline void FillSelection(const std::vector<SelectionRecord>& records) {
  if (selectionPtr == nullptr) {
    ASSERT_EQ(AllocSelection(), 1);
  }
  for (size_t i = 0; i < records.size(); ++i) selectionPtr[i] = records[i];
  selectionRecordCount = static_cast<int32_t>(records.size());
  selectionListCount = SetKindFilter(0, selectionPtr, selectionRecordCount);
  currentSelection = -1;
}

inline int PositionOf(const char* label) {
  for (int p = 0; p < selectionListCount; ++p) {
    const int i = GetSelectionItem(p);
    if (i >= 0 && std::strcmp(selectionPtr[i].label, label) == 0) return p;
  }
  return -1;
}

}  // namespace scopetest

class ScopeProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePreset("lyon");
    ASSERT_TRUE(sim.Ok());
    ResetAlignmentModel();
  }
  void TearDown() override {
    SetSerialKeepOpen(0);
    CloseSerialPort();
    emulationMode = 0;
    ProgramTest::TearDown();
    ResetSerialTimings();
    platform::ClearSerialDevicePaths();
    ResetAlignmentModel();
  }
  // The alignment model's program-wide state as at the start of a process.
  static void ResetAlignmentModel() {
    ClearAlignment();
    for (double& z : mountErrors) z = 0.0;
    axis1ZeroOffset = axis2ZeroOffset = 0.0;
    SetPlatformMode(0);
  }
  // An LX200 (high precision) at RA 5h34m33s, Dec +22 01'.
  void AnswerAsLx200(ScopeSim::Responder ra = nullptr, ScopeSim::Responder dec = nullptr) {
    const std::string deg = "\xDF";
    if (ra)
      sim.OnFixed("#:GR#", 0, ra);
    else
      sim.On("#:GR#", "05:34:33#");
    if (dec) {
      sim.OnFixed("#:GD#", 0, dec);
      sim.OnFixed(":GD#", 0, dec);
    } else {
      sim.On("#:GD#", "+22" + deg + "01:00#");
      sim.On(":GD#", "+22" + deg + "01:00#");
    }
    sim.On("#:GC#", "03/20/24#");
    sim.OnTerminated("#:Sr", '#', "1");
    sim.OnTerminated(":Sd", '#', "1");
    sim.On("#:MS#", "0");
    sim.On("#:CM#", "M31#");
    sim.OnTerminated("#:M", '#', "");
    sim.OnTerminated("#:Q", '#', "");
    sim.OnTerminated("#:R", '#', "");
  }
  // The program started with that drive on COM3, at that dpi.
  void StartWithDrive(int drive, int dpi = 96) {
    prefs.scopeDrive = drive;
    prefs.scopePort = 3;
    platform::SetSerialDevicePath("COM3:", sim.SlavePath());
    SetSerialTimeouts({60, 1, 60, 1, 400});
    StartProgram(dpi);
    sim.AnswerWithinPauses();
  }
  // The commands the device matched, without the position reads.
  std::vector<std::string> Moves() const {
    std::vector<std::string> out;
    for (const std::string& c : sim.Commands())
      if (c != "#:GR#" && c != "#:GD#" && c != ":GD#") out.push_back(c);
    return out;
  }
  int Count(const std::string& command) const {
    int n = 0;
    for (const std::string& c : sim.Commands()) n += c == command;
    return n;
  }
  ScopeSim sim;
};

// The composed screen, to compare before and after.
inline std::vector<uint16_t> ScreenDigest() {
  const platform::Surface* s = platform::Framebuffer();
  return s ? s->memory : std::vector<uint16_t>{};
}

// The text of a row of a list of the active form.
inline std::string ListRowText(int listId, int row) {
  char text[64] = "";
  platform::ListViewGetItemText(formtest::Control(listId), row, text, sizeof text);
  return text;
}

// The row a popup trigger of the active form shows.
inline int PopupRow(int triggerId) {
  const PopupCtl* popup = GetPopupCtl(currentFormWnd, triggerId);
  return popup ? popup->selection : -2;
}

// Holds the pen on the centre of a control for ms (moving it every 25 ms), then lifts it.
inline void HoldControl(int id, uint32_t ms) {
  const platform::Rect r = platform::GetWindowRect(formtest::Control(id));
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  platform::InjectPenDown(x, y);
  for (uint32_t t = 25; t < ms; t += 25) platform::InjectPenMove(x, y, 25);
  platform::InjectPenUp(x, y, 25);
  platform::RunUntilIdle();
}
