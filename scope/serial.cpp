#include "scope/serial.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/arrays.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

int emulationMode = 0;

namespace {

platform::SerialPort serialPort;
uint8_t serialPortOpen = 0;
int openPortIndex = 0;  // the index of the open port, 0 when none
int serialKeepOpen = 0;

constexpr uint32_t kDefaultSettleMs = 3500;
uint32_t settleMs = kDefaultSettleMs;
platform::SerialTimeouts timeouts;  // 400 ms interval, 1 ms/byte + 400 ms totals

// Bounds of the input drain: a device that streams without pause must not
// hold the program forever.
constexpr int kDrainMaxBytes = 4096;
constexpr uint32_t kDrainMaxMs = 2000;

// The write pause is taken in steps of this length, so that it ends as soon
// as the controller's answer has begun to arrive.
constexpr uint32_t kPauseStepMs = 5;

// A port file holds a line a port; anything longer is not one.
constexpr size_t kPortsFileMaxBytes = 64 * 1024;

// Why the last open of a port failed, for the drivers' own message.
std::string serialOpenFailure;

const char* PortText(int index) { return OwnedStringText(StringArrayAt(&serialPortList, index)); }

// "line 3: /tmp/x is not a device under /dev/", short enough that two fit
// in a message, with control bytes of a binary file shown as '?'.
std::string RefusedLineText(const platform::SerialConfigProblem& p) {
  constexpr size_t kReasonMax = 100;
  std::string reason = p.reason;
  if (reason.size() > kReasonMax) reason = reason.substr(0, kReasonMax - 3) + "...";
  for (char& c : reason)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "line " + std::to_string(p.line) + ": " + reason;
}

void ClosePortCompletely() {
  serialPort.Close();
  serialPortOpen = 0;
  openPortIndex = 0;
}

// Opens the port of that name with the configuration every open applies (the
// caller's speed, 8 data bits, no parity, one stop bit, no flow control, DTR
// and RTS off), the time-outs and the settle. False with the message shown;
// *settingsRead false when the device's own settings had to stay.
bool OpenConfigured(platform::SerialPort& port, const char* name, int baud, bool* settingsRead) {
  const std::string device = platform::SerialDevicePath(name);
  if (device.empty() || !port.Open(device)) {
    // The port, the device it stands for and the system's reason.
    std::string line2 = std::string(name) + " ";
    if (device.empty()) {
      line2 += "stands for no device";
    } else {
      const std::string& why = port.ErrorText();
      line2 += why.compare(0, device.size(), device) == 0 ? why : device + ": " + (why.empty() ? "unknown error" : why);
    }
    serialOpenFailure = line2;
    ShowAlert("Can't open serial port", line2.c_str());
    return false;
  }
  platform::SerialLineSettings s;
  *settingsRead = port.GetSettings(&s);
  if (*settingsRead) {
    s = platform::SerialLineSettings{};
    s.baud = baud;
    errno = 0;
    if (!port.Apply(s)) {
      serialOpenFailure = std::string(name) + " " + device + ": its parameters can't be set (" +
                          (errno != 0 ? std::strerror(errno) : "the speed is not supported") + ")";
      ShowAlert("Can't set serial port parameters", serialOpenFailure.c_str());
      port.Close();
      return false;
    }
  }
  port.SetTimeouts(timeouts);
  platform::SleepMs(settleMs);
  return true;
}

// The line flags of SetSerialLineFlags applied to the settings the port has.
bool ApplyLineFlags(platform::SerialPort& port, int flags) {
  platform::SerialLineSettings s;
  if (!port.GetSettings(&s)) return false;
  s.dtrActive = true;
  s.rtsActive = true;
  s.ctsFlowControl = (flags & 0x20) != 0;
  // Bits only switch things on: stop bits, parity and data bits stay as
  // they were unless a flag asks for a change.
  if (flags & 0x01) s.twoStopBits = true;
  if (flags & 0x02) s.parityEnabled = true;
  if (flags & 0x04) s.evenParity = true;
  s.rtsHandshake = (flags & 0x10) != 0;
  switch (flags & 0xC0) {
    case 0xC0: s.dataBits = 8; break;
    case 0x80: s.dataBits = 7; break;
    case 0x40: s.dataBits = 6; break;
    default: break;
  }
  return port.Apply(s);
}

// True when input is waiting at the port now.
bool InputWaiting() {
  const int fd = serialPort.Fd();
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// The pause after a write: it gives a controller the time it needs before
// the next command, and ends early once its answer is arriving (a controller
// that answers is ready).
void PauseAfterWrite(uint32_t ms) {
  uint32_t waited = 0;
  while (waited < ms && !InputWaiting()) {
    const uint32_t step = ms - waited < kPauseStepMs ? ms - waited : kPauseStepMs;
    platform::SleepMs(step);
    waited += step;
  }
}

uint32_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int LoadSerialPortsFile() {
  const std::string path = platform::ProgramPath(kSerialPortsFileName);
  if (!platform::FileExists(path)) {
    platform::LoadSerialPortConfig("");
    return 0;
  }
  const std::string name = kSerialPortsFileName;
  std::vector<uint8_t> bytes;
  const long long size = platform::FileSize(path);
  const char* failure = nullptr;
  if (size > static_cast<long long>(kPortsFileMaxBytes))
    failure = " is larger than 64 KB; the ports stay as they were";
  else if (size < 0 || !platform::ReadWholeFile(path, &bytes, kPortsFileMaxBytes))
    failure = " can't be read; the ports stay as they were";
  if (failure) {
    ShowAlertOrHold((name + failure).c_str(), "");
    return 1;
  }
  const auto problems = platform::LoadSerialPortConfig(std::string(bytes.begin(), bytes.end()));
  if (problems.empty()) return 0;
  // One message whatever the number of refused lines: a file full of junk
  // must not stand between the user and the home form.
  if (problems.size() == 1) {
    ShowAlertOrHold((name + " " + RefusedLineText(problems[0])).c_str(), "");
  } else {
    const std::string head = name + ": " + std::to_string(problems.size()) + " lines refused" +
                             (problems.size() > 2 ? ", the first two:" : ":");
    const std::string lines = RefusedLineText(problems[0]) + "\n" + RefusedLineText(problems[1]);
    ShowAlertOrHold(head.c_str(), lines.c_str());
  }
  return 1;
}

int BuildSerialPortList() {
  for (int i = 0; i < serialPortList.count; ++i) OwnedStringFree(&serialPortList.items[i]);
  serialPortList.count = 0;
  OwnedStringAssign(StringArrayAt(&serialPortList, 0), "None");
  for (int n = 1; n <= 9; ++n) {
    std::snprintf(txtBuffer, sizeof txtBuffer, "COM%d:", n);
    OwnedStringAssign(StringArrayAt(&serialPortList, n), txtBuffer);
  }
  return serialPortList.count;
}

int GetSerialPortCount() { return serialPortList.count; }

void GetSerialPortName(int index, char* out, int outSize) {
  if (!out || outSize <= 0) return;
  out[0] = 0;
  if (index < 0 || index >= serialPortList.count) return;
  std::snprintf(out, static_cast<size_t>(outSize), "%s", PortText(index));
}

int OpenSerialPort(int portIndex, int baud) {
  if (serialPortOpen) return 1;
  serialOpenFailure.clear();
  if (serialPortList.count < 2) BuildSerialPortList();
  if (portIndex < 0 || portIndex >= serialPortList.count) {
    // A port number the list does not have (damaged preferences).
    serialOpenFailure = "The chosen port (number " + std::to_string(portIndex) +
                        ") is not in the port list; choose one in Preference 1/6";
    return 0;
  }
  if (portIndex == 0) {
    serialOpenFailure = "No communication port is selected";
    if (!emulationMode)
      ShowAlert("No communication port is selected.\n", "Please select one using Preference 1/6.");
    emulationMode = 1;
    return 0;
  }
  bool settingsRead = false;
  if (!OpenConfigured(serialPort, PortText(portIndex), baud, &settingsRead)) {
    serialKeepOpen = 0;
    return 0;
  }
  if (!settingsRead) serialKeepOpen = 0;
  serialPortOpen = 1;
  openPortIndex = portIndex;
  return 1;
}

void SayFailedSerialConnection() {
  ShowAlert("Fail to open serial connection", serialOpenFailure.empty() ? "" : (serialOpenFailure + ".").c_str());
}

void CloseSerialPort() {
  if (serialKeepOpen == 0 && serialPortOpen) ClosePortCompletely();
}

void SetSerialKeepOpen(int on) { serialKeepOpen = on; }

uint8_t IsSerialPortOpen() { return serialPortOpen; }

int SerialWritePauseMs() {
  if (prefs.serialDelay != 0) return (prefs.serialDelay * 100) % 65536;
  const int ticks = 1000;  // TicksPerSecond
  switch (prefs.scopeDrive) {
    case 8:
    case 9:
    case 20:
      return ticks / 4;
    case 19:
      return ticks / 6;
    default:
      return ticks / 8;
  }
}

int WriteSerial(const uint8_t* bytes, int length) {
  if (!serialPortOpen) return 0;
  FlushSerialInput();
  if (length < 0 || !serialPort.Write(bytes, static_cast<size_t>(length))) {
    serialKeepOpen = 0;
    return 0;
  }
  PauseAfterWrite(static_cast<uint32_t>(SerialWritePauseMs()));
  return 1;
}

int WriteSerial(const char* text) {
  return WriteSerial(reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
}

int ReadSerial(uint8_t* buffer, int maxBytes) {
  if (!serialPortOpen || !buffer || maxBytes <= 0) return 0;
  return static_cast<int>(serialPort.Read(buffer, static_cast<size_t>(maxBytes)));
}

int ReadSerialReply(uint8_t* buffer, int maxBytes, uint8_t endMark) {
  if (!serialPortOpen || !buffer || maxBytes <= 0) return 0;
  // Byte by byte under the usual time-out rule, so that the end mark ends the
  // read at once instead of a wait on the silence after it.
  const uint32_t start = SteadyMs();
  const uint32_t total = timeouts.readTotalMultiplierMs * static_cast<uint32_t>(maxBytes) + timeouts.readTotalConstantMs;
  int got = 0;
  while (got < maxBytes) {
    const uint32_t elapsed = SteadyMs() - start;
    uint32_t wait = elapsed >= total ? 0 : total - elapsed;
    if (got > 0 && timeouts.readIntervalMs && wait > timeouts.readIntervalMs) wait = timeouts.readIntervalMs;
    platform::SerialTimeouts one = timeouts;
    one.readIntervalMs = 0;
    one.readTotalMultiplierMs = 0;
    one.readTotalConstantMs = wait;
    serialPort.SetTimeouts(one);
    const bool read = serialPort.Read(buffer + got, 1) == 1;
    serialPort.SetTimeouts(timeouts);
    if (!read) break;
    if (buffer[got++] == endMark) break;
  }
  return got;
}

void FlushSerialInput() {
  if (!serialPortOpen) return;
  // What has arrived is read and dropped; the drain does not wait for more,
  // so a command costs no time-out when nothing is pending.
  platform::SerialTimeouts now{};
  now.readIntervalMs = 0;
  now.readTotalMultiplierMs = 0;
  now.readTotalConstantMs = 0;
  serialPort.SetTimeouts(now);
  const uint32_t start = SteadyMs();
  uint8_t chunk[256];
  for (int n = 0; n < kDrainMaxBytes;) {
    const size_t got = serialPort.Read(chunk, sizeof chunk);
    if (got == 0) break;
    n += static_cast<int>(got);
    if (SteadyMs() - start > kDrainMaxMs) break;
  }
  // The output side is left alone: a command written just before may still
  // be on its way to the controller.
  serialPort.SetTimeouts(timeouts);
}

int SetSerialLineFlags(int flags) {
  if (!serialPortOpen) return 0;
  if (!ApplyLineFlags(serialPort, flags)) {
    ShowAlert("Can't set serial port parameters", "");
    serialKeepOpen = 0;
    ClosePortCompletely();
    return 0;
  }
  return 1;
}

void SetSerialSettleMs(uint32_t ms) { settleMs = ms; }
void SetSerialTimeouts(const platform::SerialTimeouts& t) {
  timeouts = t;
  if (serialPortOpen) serialPort.SetTimeouts(t);
}
void ResetSerialTimings() {
  settleMs = kDefaultSettleMs;
  SetSerialTimeouts(platform::SerialTimeouts{});
}

bool IsTelescopePort(int portIndex) {
  if (portIndex <= 0) return false;
  return (prefs.scopeDrive != 0 && portIndex == prefs.scopePort) || (serialPortOpen && portIndex == openPortIndex);
}

int SerialDevicePort::Open(int portIndex, int baud) {
  if (port_.IsOpen()) return 1;
  if (serialPortList.count < 2) BuildSerialPortList();
  if (portIndex < 1 || portIndex >= serialPortList.count) {
    ShowAlert(alerts_.noPort, alerts_.noPortHint);
    return 0;
  }
  if (IsTelescopePort(portIndex)) {
    ShowAlert(alerts_.telescopePort, alerts_.telescopePortHint);
    return 0;
  }
  bool settingsRead = false;
  if (!OpenConfigured(port_, PortText(portIndex), baud, &settingsRead)) return 0;
  baud_ = baud;
  return 1;
}

void SerialDevicePort::Close() { port_.Close(); }

int SerialDevicePort::Read(uint8_t* buffer, int maxBytes) {
  if (!port_.IsOpen() || !buffer || maxBytes <= 0) return 0;
  return static_cast<int>(port_.Read(buffer, static_cast<size_t>(maxBytes)));
}

int SerialDevicePort::SetLineFlags(int flags) {
  if (!port_.IsOpen()) return 0;
  if (ApplyLineFlags(port_, flags)) return 1;
  ShowAlert("Can't set serial port parameters", "");
  port_.Close();
  return 0;
}

void SerialDevicePort::ResetLines() {
  if (!port_.IsOpen()) return;
  platform::SerialLineSettings s;
  s.baud = baud_;
  port_.Apply(s);
}
