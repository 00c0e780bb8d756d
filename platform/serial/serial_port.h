// Serial ports over termios, with the time-out behaviour the program's drivers
// expect: a read returns when the wanted bytes have arrived, when the gap
// between two bytes passes the interval time-out, or when the total time-out
// (per-byte multiplier times the count plus a constant) runs out.
//
// Port names "COM1:".."COM9:" map to device paths through the file
// "serial_ports.conf" in the program folder (lines "COM3: /dev/ttyACM0"),
// else by default COM1:..COM4: -> /dev/ttyUSB0..3 and COM5:..COM9: -> /dev/ttyS0..4.
//
// A port is only ever a character device under /dev/: a path is resolved
// (symbolic links, "..") before it is trusted, both when the file is read and
// again when the port is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SerialTimeouts {
  uint32_t readIntervalMs = 400;
  uint32_t readTotalMultiplierMs = 1;
  uint32_t readTotalConstantMs = 400;
  uint32_t writeTotalMultiplierMs = 1;
  uint32_t writeTotalConstantMs = 400;
};

// The line settings the program changes.
struct SerialLineSettings {
  int baud = 9600;
  int dataBits = 8;      // 5..8
  bool twoStopBits = false;
  bool parityEnabled = false;
  bool evenParity = false;
  bool ctsFlowControl = false;  // output waits for CTS
  bool rtsHandshake = false;    // RTS follows the input flow (hardware handshake)
  bool dtrActive = false;
  bool rtsActive = false;
};

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens a device path in raw mode, exclusive. Only a path that resolves to a
  // character device under /dev/ is opened. Returns false with errorText set.
  bool Open(const std::string& devicePath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  bool GetSettings(SerialLineSettings* out) const;
  bool Apply(const SerialLineSettings& settings);
  void SetTimeouts(const SerialTimeouts& t) { timeouts_ = t; }
  const SerialTimeouts& Timeouts() const { return timeouts_; }

  // Reads up to maxBytes with the time-out rule above; returns the count (0 on nothing).
  size_t Read(uint8_t* buffer, size_t maxBytes);
  // Writes everything within the write time-out; false when it failed or timed out.
  bool Write(const uint8_t* bytes, size_t length);
  // Discards pending input and output.
  void Purge();

  const std::string& ErrorText() const { return errorText_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  SerialTimeouts timeouts_;
  std::string errorText_;
};

// Why devicePath cannot be a serial port, "" when it can: it must be an
// absolute path without ".." that resolves to a character device under /dev/.
// With allowMissing a path under /dev/ that does not exist yet (an adapter not
// plugged in) passes; the open checks it again.
std::string SerialDeviceProblem(const std::string& devicePath, bool allowMissing);

// The device path of a program port name ("COM3:"), or "" when none is known:
// an override, else the port file's line, else the default.
std::string SerialDevicePath(const std::string& portName);
// Overrides the mapping for one port (tests point ports at pseudo-terminals).
void SetSerialDevicePath(const std::string& portName, const std::string& devicePath);
// Forgets the overrides and the port file's lines.
void ClearSerialDevicePaths();

// A refused line of the port file: its number (from 1) and why.
struct SerialConfigProblem {
  int line;
  std::string reason;
};
// Reads "serial_ports.conf" text: one "COMn: /path" per line (n 1..9), '#'
// starts a comment. The accepted lines replace those of the text read before;
// every other non-empty line is refused and reported, and changes nothing.
std::vector<SerialConfigProblem> LoadSerialPortConfig(const std::string& configText);

}  // namespace platform
