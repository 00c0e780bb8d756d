// An LX200 drive on a pseudo-terminal for the program's GoTo tests: the
// scripted device answers the probe and takes every goto; the program's
// port COM3 reaches it.
#pragma once

#include <string>

#include "platform/serial/serial_port.h"
#include "scope/serial.h"
#include "state/prefs.h"
#include "tests/support/scope_sim.h"

namespace lx200peer {

// probeReply answers "#:GD#": its length sets the precision the program
// talks in (10 bytes high, 7 low).
inline void Connect(ScopeSim& sim, const std::string& probeReply) {
  sim.On("#:GD#", probeReply);
  sim.OnTerminated("#:Sr", '#', "1");
  sim.OnTerminated(":Sd", '#', "1");
  sim.On("#:MS#", "0");
  sim.AnswerWithinPauses();
  SetSerialTimeouts({60, 1, 60, 1, 400});
  platform::SetSerialDevicePath("COM3:", sim.SlavePath());
  prefs.scopePort = 3;
  prefs.scopeDrive = 5;
}

inline void Disconnect() {
  SetSerialKeepOpen(0);
  CloseSerialPort();
  ResetSerialTimings();
  platform::ClearSerialDevicePaths();
}

}  // namespace lx200peer
