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

// The place of the last GoTo the peer took, as the program sent it: the
// text of "#:Sr ...#" and ":Sd ...#" (empty when none came).
inline void SentPlace(const ScopeSim& sim, std::string* ra, std::string* dec) {
  ra->clear();
  dec->clear();
  for (const std::string& command : sim.Commands()) {
    if (command.rfind("#:Sr ", 0) == 0) *ra = command.substr(5, command.size() - 6);
    if (command.rfind(":Sd ", 0) == 0) *dec = command.substr(4, command.size() - 5);
  }
}

inline void Disconnect() {
  SetSerialKeepOpen(0);
  CloseSerialPort();
  ResetSerialTimings();
  platform::ClearSerialDevicePaths();
}

}  // namespace lx200peer
