// The common start and end of the telescope serial tests: a device played on
// a pseudo-terminal (PtyPeer or ScopeSim) stands behind "COM3:".
#pragma once

#include <gtest/gtest.h>

#include <type_traits>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"

// Default preferences, quiet recorded message boxes, a manual clock (so the
// 3.5 s settle and the write pauses are counted, not waited for), short
// time-outs, a closed port, no emulation, and "COM3:" opening the device's
// slave side. A ScopeSim answers within the program's pauses, so the short
// time-outs only run out on silence; a PtyPeer is played by the test thread
// itself, which sends before the program reads. Call it as
// ASSERT_NO_FATAL_FAILURE(StartSerialTest(device)).
template <class Device>
void StartSerialTest(const Device& device) {
  SetDefaultPrefs();
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  platform::UseManualClock({2024, 1, 1, 20, 0, 0}, 0);
  if constexpr (std::is_base_of_v<ScopeSim, Device>) device.AnswerWithinPauses();
  SetSerialTimeouts({60, 1, 60, 1, 400});
  SetSerialKeepOpen(0);
  CloseSerialPort();
  emulationMode = 0;
  ASSERT_TRUE(device.Ok());
  platform::SetSerialDevicePath("COM3:", device.SlavePath());
}

// Closes the port and puts the timings, device paths and clock back.
inline void EndSerialTest() {
  SetSerialKeepOpen(0);
  CloseSerialPort();
  ResetSerialTimings();
  platform::ClearSerialDevicePaths();
  platform::ResetClock();
}
