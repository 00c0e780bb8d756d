// The program's serial ports: telescope controllers, encoder boxes, the GPS
// receiver and the camera release all go through this module. Calls block the user
// interface thread: an open settles for 3.5 s; every write drops the stale
// input already there (without waiting for more) and pauses afterwards, a
// pause that ends as soon as the controller's answer begins to arrive; a read
// returns when its bytes (or its end mark) are in, else at its time-outs.
#pragma once

#include <cstdint>

#include "platform/serial/serial_port.h"

// Telescope emulation: on while no port is chosen; the drive layer owns its meaning.
extern int emulationMode;

int OpenSerialPort(int portIndex, int baud);  // 1 open, 0 not open
// "Fail to open serial connection" with why the last OpenSerialPort failed
// (the port, its device and the system's reason: no such device, busy, no
// permission, a port no longer in the list).
void SayFailedSerialConnection();
void CloseSerialPort();                        // leaves the port open while keep-open is set
void SetSerialKeepOpen(int on);
uint8_t IsSerialPortOpen();
int WriteSerial(const uint8_t* bytes, int length);  // 1 written, 0 not
int WriteSerial(const char* text);                  // the text without its terminator
int ReadSerial(uint8_t* buffer, int maxBytes);      // bytes read, 0 when none
// A reply that ends with endMark (the LX200's and NexStar's '#'): read until
// that byte arrives, maxBytes are in or the time-outs run out. -> bytes read,
// the end mark included.
int ReadSerialReply(uint8_t* buffer, int maxBytes, uint8_t endMark);
// Drops the input that has arrived; does not wait, and never drops output
// still on its way to the device.
void FlushSerialInput();
int SetSerialLineFlags(int flags);  // 1 applied, 0 not

// The port file of the program folder: which device stands behind each
// "COMn:" name.
constexpr char kSerialPortsFileName[] = "serial_ports.conf";
// Reads the port file into the port mapping (without the file the default
// mapping applies) and reports the refused lines in one alert, kept for
// later when no window can show it yet: a single line as
// "serial_ports.conf line 3: /tmp/x is not a device under /dev/", more as
// their number and the first two. A file that cannot be read leaves the
// mapping as it was. -> the number of alerts (0 or 1).
int LoadSerialPortsFile();

int BuildSerialPortList();
int GetSerialPortCount();
void GetSerialPortName(int index, char* out, int outSize);

// The pause after each write, in milliseconds, for the current preferences.
int SerialWritePauseMs();

// Tests shorten the waits; the defaults are the real ones (3500 ms settle,
// 400 ms time-outs).
void SetSerialSettleMs(uint32_t ms);  // the telescope's port and the device ports
void SetSerialTimeouts(const platform::SerialTimeouts& timeouts);
void ResetSerialTimings();

// ---- the port of a device beside the telescope ------------------------------------
// The GPS receiver and the camera release hold a port of their own while they
// work, apart from the telescope's connection (which may stay open the whole
// session). It is named, mapped, configured and timed as the telescope's port,
// and is never the telescope's.

// What a device says when no port is chosen for it, or the telescope's.
struct SerialDeviceAlerts {
  const char* noPort;
  const char* noPortHint;
  const char* telescopePort;
  const char* telescopePortHint;
};

// True when portIndex is the telescope's port: the port of the selected drive,
// or the port the telescope's connection holds open.
bool IsTelescopePort(int portIndex);

class SerialDevicePort {
 public:
  explicit SerialDevicePort(const SerialDeviceAlerts& alerts) : alerts_(alerts) {}
  SerialDevicePort(const SerialDevicePort&) = delete;
  SerialDevicePort& operator=(const SerialDevicePort&) = delete;

  // Opens port portIndex (1..9) as OpenSerialPort does, with its messages and
  // its settle; 1 open (also when already open), 0 with a message. No port
  // chosen and the telescope's port are refused with the device's alerts.
  int Open(int portIndex, int baud);
  void Close();
  bool IsOpen() const { return port_.IsOpen(); }
  // As ReadSerial: up to maxBytes within the time-outs; 0 when none or not open.
  int Read(uint8_t* buffer, int maxBytes);
  // As SetSerialLineFlags, failure included (the message, the port closed).
  int SetLineFlags(int flags);
  // The lines as the open left them: DTR and RTS off, no handshake.
  void ResetLines();

 private:
  platform::SerialPort port_;
  SerialDeviceAlerts alerts_;
  int baud_ = 0;
};
